pragma Singleton
import QtQuick

// The colours, font families and text sizes of the views. Every colour a view shows comes from
// here (tests/ui/tst_colour_literals checks it), named by what it is for.
QtObject {
    // The application's accent, as the style file gives it to Material.
    readonly property color accent: "#FF1744"

    readonly property string titleFont: "Montserrat"
    readonly property string bodyFont: "Lato"
    // The colour face: Qt draws emoji in colour only from it.
    readonly property string emojiFont: "Noto Color Emoji"

    // Text and icons on the dark, glassy pages and on coloured fills; textOnBright on white and
    // other bright fills.
    readonly property color textPrimary: "white"
    readonly property color textOnBright: "black"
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

    // Behind a page or a picture until it is drawn, and around the player's video.
    readonly property color pageBackdrop: "black"

    // Shades and backings on the dark pages.
    readonly property color shade: "#80000000"
    readonly property color shadeSoft: "#59000000"
    readonly property color textShadow: "#66000000"
    readonly property color cardShadow: "#1A000000"
    readonly property color accountBar: "#66000000"
    readonly property color pageBadge: "#99000000"
    readonly property color suggestionsSurface: "#212121"
    readonly property color updatePanelSurface: "#E6121212"

    // Text on the dark pages.
    readonly property color emphasisText: "#E6FFFFFF"
    readonly property color descriptionText: "#CCFFFFFF"
    readonly property color taglineText: "#DDFFFFFF"
    readonly property color policyText: "#F2FFFFFF"
    readonly property color settingsPlaceholderText: "#80FFFFFF"
    readonly property color successText: "#66BB6A"

    // Surfaces, chips and controls on the dark pages.
    readonly property color cardSurface: "#26FFFFFF"
    readonly property color panelSurface: "#1AFFFFFF"
    readonly property color chipSurface: "#1FFFFFFF"
    readonly property color tileChipSurface: "#26FFFFFF"
    readonly property color optionSurface: "#0DFFFFFF"
    readonly property color selectedTileSurface: "#40FFFFFF"
    readonly property color selectedTileBorder: "#CCFFFFFF"
    readonly property color divider: "#26FFFFFF"
    readonly property color progressTrack: "#26FFFFFF"
    readonly property color progressTrackDark: "#424242"
    readonly property color iconPressed: "#33FFFFFF"
    readonly property color tilePressed: "#4DFFFFFF"
    readonly property color tileShadow: "black"
    readonly property color disabledFill: "#9E9E9E"
    readonly property color switchTrackOn: "#1E88E5"
    readonly property color switchTrackOff: "#4DFFFFFF"
    readonly property color switchKnob: "white"
    readonly property color airportChip: "#33FFFFFF"
    readonly property color airportChipBorder: "#66FFFFFF"
    readonly property color glassHighlightStart: "#4DFFFFFF"
    readonly property color glassHighlightEnd: "#33FFFFFF"
    readonly property color glassHighlightBorder: "#80FFFFFF"
    readonly property color folderIcon: "#FFC107"
    readonly property color success: "#4CAF50"
    readonly property color dangerPressed: "#C62828"
    readonly property color dangerIconBacking: "#26E53935"
    readonly property color dangerIconBackingStrong: "#33E53935"
    readonly property color dangerIconBorder: "#80E53935"

    // The account's avatar and the administrator's badge.
    readonly property color avatarPlaceholder: "#37474F"
    readonly property color avatarBadge: "#B3000000"
    readonly property color adminBadgeSurface: "#1F4CAF50"
    readonly property color userBadgeSurface: "#14FFFFFF"
    readonly property color userBadgeBorder: "#9E9E9E"
    readonly property color userBadgeText: "#E0E0E0"

    // The splash screen's lines.
    readonly property color splashText: "#BDBDBD"
    readonly property color splashMutedText: "#9E9E9E"
    readonly property color splashAuthorText: "#E0E0E0"

    // The title-bar buttons: on dark pages, and on light ones.
    readonly property color windowButtonHover: "#0FFFFFFF"
    readonly property color windowButtonPressed: "#1AFFFFFF"
    readonly property color windowButtonIcon: "#BFFFFFFF"
    readonly property color closeButtonHover: "#44D32F2F"
    readonly property color closeButtonPressed: "#66B71C1C"
    readonly property color closeButtonIconPressed: "lightgrey"
    readonly property color lightWindowButtonHover: "#1F000000"
    readonly property color lightWindowButtonPressed: "#42000000"
    readonly property color lightCloseButtonHover: "#FFE57373"
    readonly property color lightCloseButtonPressed: "#FFD32F2F"

    // The light pages: cards, chips, hints and pointer feedback.
    readonly property color lightCardSurface: "white"
    readonly property color lightCardHover: "#F8FAFD"
    readonly property color navLogCardSurface: "#F8F9FB"
    readonly property color lightButtonHover: "#F1F8FE"
    readonly property color lightButtonPressed: "#E3F2FD"
    readonly property color lightHoverTint: "#0F000000"
    readonly property color lightPressedTint: "#1F000000"
    readonly property color lightChip: "#E3F2FD"
    readonly property color lightChipBorder: "#BBDEFB"
    readonly property color lightChipOutline: "#BDBDBD"
    readonly property color lightChipText: "#0D47A1"
    readonly property color lightChipRemove: "#5C8BC7"
    readonly property color lightTabAccent: "#0D47A1"
    readonly property color lightDisabledFill: "#BDBDBD"
    readonly property color lightPageSecondaryText: "#616161"
    readonly property color lightPageHintText: "#757575"
    readonly property color lightPageError: "#D32F2F"
    readonly property color lightPageArrow: "#424242"
    readonly property color chartImageBackground: "#EEEEEE"
    // The last step's forward button.
    readonly property color finishAccent: "#2E7D32"

    // Mass and balance: the result against the limits and the chart's legend.
    readonly property color withinLimits: "#2E7D32"
    readonly property color outsideLimits: "#D32F2F"
    readonly property color cgEnvelope: "#42A5F5"
    readonly property color cgTakeoff: "#4CAF50"
    readonly property color cgLanding: "#F44336"

    // The generated dossier's backdrop, top to bottom.
    readonly property color dossierGradientTop: "#0F2027"
    readonly property color dossierGradientMiddle: "#203A43"
    readonly property color dossierGradientBottom: "#2C5364"

    // The PDF viewer, and the card it shows when a document cannot be read.
    readonly property color pdfViewerBackground: "#303030"
    readonly property color pdfViewerBar: "#212121"
    readonly property color errorCardSurface: "#F2FFFFFF"
    readonly property color errorCardBorder: "#33000000"
    readonly property color errorCardText: "#DE000000"
    readonly property color errorCardButtonBorder: "#61000000"

    // The video player: its backdrop and glows, its bars, menu, buttons and countdown.
    readonly property color playerBackdropTop: "#0D1222"
    readonly property color playerBackdropBottom: "#030407"
    readonly property color playerGlowViolet: "#664A2BD6"
    readonly property color playerGlowVioletEnd: "#004A2BD6"
    readonly property color playerGlowCyan: "#5500B8D4"
    readonly property color playerGlowCyanEnd: "#0000B8D4"
    readonly property color playerBarTop: "#8C1C2230"
    readonly property color playerBarBottom: "#A60B0E14"
    readonly property color playerMenuSurface: "#F2161B26"
    readonly property color filledButton: "white"
    readonly property color playerOutlineBorder: "#99FFFFFF"
    readonly property color playerPillHover: "#2EFFFFFF"
    readonly property color playerPillBorder: "#26FFFFFF"
    readonly property color playerRoundSurface: "#14FFFFFF"
    readonly property color playerRoundHover: "#26FFFFFF"
    readonly property color countdownRing: "#14000000"
    readonly property color countdownCardTop: "#37474F"
    readonly property color countdownCardBottom: "black"
    readonly property color countdownIcon: "#D9FFFFFF"
    readonly property color countdownDial: "#8C000000"

    // Training: the hub's tiles, the QCM and Q/R accents, the flash cards' accent.
    readonly property color qcmAccent: "#4DD0E1"
    readonly property color qcmCountChip: "#334DD0E1"
    readonly property color qcmSelectedSurface: "#664DD0E1"
    readonly property color qcmProgressTrack: "#33FFFFFF"
    readonly property color qrAccent: "#FFB74D"
    readonly property color qrSelection: "#50E3C2"
    readonly property color qrSelectionPill: "#3350E3C2"
    readonly property color qrTileBorder: "#59FFFFFF"
    readonly property color studyAccent: "#00E5FF"
    readonly property color studyChip: "#2600E5FF"
    readonly property color noteFieldSurface: "#66000000"
    readonly property color quizDialogSurface: "#E61A2B3A"
    // The flash cards' answer buttons and tallies: start and end of each gradient.
    readonly property color revealStart: "#00ACC1"
    readonly property color knownStart: "#00C853"
    readonly property color knownEnd: "#00E676"
    readonly property color notYetStart: "#D32F2F"
    readonly property color notYetEnd: "#FF5252"
    // A run's answers, right and wrong.
    readonly property color rightAnswerSurface: "#334CAF50"
    readonly property color rightAnswerBorder: "#804CAF50"
    readonly property color wrongAnswer: "#F44336"
    readonly property color wrongAnswerSurface: "#33F44336"
    readonly property color wrongAnswerBorder: "#80F44336"
    // Exams: results, review and history.
    readonly property color trainingAction: "#26C6DA"
    readonly property color retestTint: "#FFB300"
    readonly property color dateTint: "#AB47BC"
    readonly property color examTimeUp: "#FFA726"
    readonly property color examInProgressBadge: "#40FFA726"
    readonly property color examRightBadge: "#4066BB6A"
    readonly property color examWrongBadge: "#40EF5350"
    readonly property color examRightOption: "#3366BB6A"
    readonly property color examWrongOption: "#33EF5350"
    readonly property color examRightMark: "#69F0AE"
    readonly property color examWrongMark: "#FF5252"
    readonly property color examDialogIconBacking: "#2650E3C2"
    readonly property color examDialogIconBorder: "#8050E3C2"
    readonly property color filterChipChecked: "#40E53935"
    readonly property color filterChipCheckedHover: "#59E53935"

    // A colour at another opacity, as tinted surfaces and borders take their control's colour.
    function withAlpha(colour: color, alpha: real): color {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }
    // The dark pages' glass: white at the given opacity.
    function glassTint(alpha: real): color {
        return Qt.rgba(1, 1, 1, alpha)
    }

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
