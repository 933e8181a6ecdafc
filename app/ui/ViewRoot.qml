import QtQuick
import QtQuick.Templates as T

// The root of the application's view. Every control under it takes its font from here: the
// texts of buttons stay as written (the Material style would upper-case them all). A bare
// template control: the first page uses no control, and the controls' styles load with the
// first page that does.
T.Control {
    font.capitalization: Font.MixedCase
}
