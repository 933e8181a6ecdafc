import QtQuick
import QtQuick.Layouts

// A column inside a row or a grid that takes the width it is given. A plain ColumnLayout is
// never wider than its widest child that does not fill, so texts aligned in it (centred, or
// pushed to the right by it) would stay at its left.
ColumnLayout {
    Layout.fillWidth: true
    Layout.maximumWidth: Infinity
}
