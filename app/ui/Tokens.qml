pragma Singleton
import QtQuick

// The colours, font families and text sizes that several views share. A value that one view
// alone uses stays in that view.
QtObject {
    // The application's accent, as the style file gives it to Material.
    readonly property color accent: "#FF1744"

    readonly property string titleFont: "Montserrat"
    readonly property string bodyFont: "Lato"
    // The colour face: Qt draws emoji in colour only from it.
    readonly property string emojiFont: "Noto Color Emoji"

    // Text and icons on the dark, glassy pages.
    readonly property color textSecondary: "#B3FFFFFF"
    readonly property color textTertiary: "#99FFFFFF"
    readonly property color placeholderText: "#99FFFFFF"
    readonly property color error: "#EF5350"
    // Error lines (ErrorText): light red on a dark backing, which reads over any page.
    readonly property color errorText: "#FF8A80"
    readonly property color errorBacking: "#CC000000"
    readonly property color dangerForeground: "#EF5350"
    readonly property color danger: "#E53935"
    // The glyph shown where an image could not be had.
    readonly property color placeholderIcon: "#9E9E9E"

    // Glass surfaces.
    readonly property color glassBorder: "#33FFFFFF"
    readonly property color glassCardBorder: "#4DFFFFFF"
    readonly property color glassGradientStart: "#33FFFFFF"
    readonly property color glassGradientEnd: "#1AFFFFFF"

    // Pointer feedback on dark surfaces.
    readonly property color hoverTint: "#14FFFFFF"
    readonly property color pressedTint: "#26FFFFFF"
    readonly property color iconHover: "#1AFFFFFF"
    // A card under the pointer grows to this scale; its list leaves it the room.
    readonly property real hoverGrowth: 1.03
    readonly property color outlinedButtonBorder: "#B3FFFFFF"
    readonly property color filledButtonPressed: "#D9FFFFFF"
    readonly property color playerButtonPressed: "#40FFFFFF"

    // Dialogs.
    readonly property color scrim: "#8A000000"
    readonly property color dialogSurface: "#FF1E1E1E"
    readonly property color dialogText: "#DDFFFFFF"
    readonly property color cancelButtonBorder: "#80FFFFFF"

    // Settings and account pages.
    readonly property color settingsAccent: "#50E3C2"
    readonly property color settingsSurface: "#1FFFFFFF"

    // The light pages of the briefing's chart steps and wizards.
    readonly property color briefingAccent: "#1976D2"
    readonly property color lightPageBackground: "#F4F6F8"
    readonly property color lightPageText: "#212121"
    readonly property color lightPageIcon: "#DE000000"
    readonly property color lightPageSecondaryFill: "#E0E0E0"
    readonly property color lightCardBorder: "#E3E6EA"
    readonly property color lightOutline: "#DADCE0"

    // Text sizes, in pixels.
    readonly property int captionSize: 12
    readonly property int labelSize: 13
    readonly property int bodySize: 14
    readonly property int itemSize: 15
    readonly property int bodyLargeSize: 16
    readonly property int buttonTextSize: 16
    readonly property int fieldTextSize: 16
    readonly property int sectionTitleSize: 18
    readonly property int dialogTitleSize: 20
    readonly property int pageTitleSize: 22
    readonly property int screenTitleSize: 24

    // training
    readonly property color qcmOptionNeutral: "#33FFFFFF"
    readonly property color qcmOptionChosen: "#5900FFFF"
    readonly property color qcmOptionRight: "#B24CAF50"
    readonly property color qcmOptionWrong: "#B2F44336"
}
