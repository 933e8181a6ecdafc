import QtQuick
import QtQuick.Controls

// The root of the application's view. Every control under it takes its font from here: the
// texts of buttons stay as written (the Material style would upper-case them all).
Control {
    font.capitalization: Font.MixedCase
}
