import QtQuick
import QtQuick.Controls.Material
import Skyvane

// A filled text field of the settings dialogs.
TextField {
    id: field

    property bool hasError: false

    color: Tokens.textPrimary
    font.pixelSize: 15
    leftPadding: 14
    rightPadding: 14
    topPadding: 12
    bottomPadding: 12
    selectByMouse: true
    placeholderTextColor: Tokens.settingsPlaceholderText

    background: Rectangle {
        radius: 10
        color: Tokens.settingsSurface
        border.width: field.activeFocus || field.hasError ? 2 : 1
        border.color: field.hasError ? Tokens.error : field.activeFocus ? Tokens.settingsAccent : Tokens.glassBorder
    }
}
