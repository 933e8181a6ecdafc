import QtQuick
import QtQuick.Templates as T

// What the view root holds once a page may show a control: every control under it takes its
// font from here, so the texts of buttons stay as written (the Material style would upper-case
// them all). A bare template control: the controls' styles load with the first page that uses
// one.
T.Control {
    font.capitalization: Font.MixedCase
}
