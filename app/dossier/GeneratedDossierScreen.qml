import QtQuick
import QtQuick.Controls.Material
import Skyvane

// The end of the wizard: a waiting view while the dossier is built, then the archive.
Item {
    id: page

    // The carried wizard data.
    property var wizard
    // Whole from its first frame: its work starts at once and may hold the window still, which
    // must never stop on a half-drawn page (its title bar half-way down the window).
    readonly property bool entersAtOnce: true

    GeneratedDossierScreenState {
        id: generation
        objectName: "generationState"
        wizard: page.wizard
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Tokens.dossierGradientTop
            }
            GradientStop {
                position: 0.5
                color: Tokens.dossierGradientMiddle
            }
            GradientStop {
                position: 1
                color: Tokens.dossierGradientBottom
            }
        }
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: windowBar.height / 2
        spacing: 20
        visible: generation.isGenerating

        BusyRing {
            anchors.horizontalCenter: parent.horizontalCenter
            running: generation.isGenerating
            Material.accent: Tokens.textPrimary
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Génération du dossier en cours..."
            color: Tokens.textPrimary
            font.pixelSize: Tokens.bodyLargeSize
        }
    }

    AppWindowBar {
        id: windowBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }
}
