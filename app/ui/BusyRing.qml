import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Skyvane

// The toolkit's busy ring, its arc drawn at a beat of its own rather than at every refresh of
// the screen: a page that waits draws a few frames a second. With `ownSurface`, a ring over a
// still page turns on a small window of its own, and the page draws nothing while it waits.
BusyIndicator {
    id: control

    property bool ownSurface: false

    contentItem: BusyArc {
        implicitWidth: control.Material.touchTarget
        implicitHeight: control.Material.touchTarget
        color: control.Material.accentColor
        running: control.running
        ownSurface: control.ownSurface
        opacity: control.running ? 1 : 0

        Behavior on opacity {
            OpacityAnimator {
                duration: 250
            }
        }
    }
}
