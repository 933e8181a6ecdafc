import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// "Mes examens": the exam history.
BackgroundContainer {
    id: page

    padding: 16

    MyExamsScreenState {
        id: history
        objectName: "examsState"
        Component.onCompleted: start()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            IconButton {
                glyph: "\uf060"
                accessibleName: "Retour"
                onClicked: Navigation.maybePopRoute()
            }

            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Mes examens"
                color: Tokens.textPrimary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.pageTitleSize
                font.bold: true
            }

            IconButton {
                objectName: "deleteAllButton"
                glyph: "\uf1f8"
                toolTip: "Supprimer tous"
                onClicked: history.deleteAll()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyRing {
                anchors.centerIn: parent
                visible: history.loading
                running: visible
                Material.accent: Tokens.textPrimary
            }

            Text {
                anchors.centerIn: parent
                visible: !history.loading && history.empty
                text: "Aucun examen enregistré"
                color: Tokens.textSecondary
                font.family: Tokens.titleFont
                font.pixelSize: Tokens.bodyLargeSize
            }

            ListView {
                id: list
                anchors.fill: parent
                visible: !history.loading && !history.empty
                clip: true
                spacing: 12
                model: history.exams

                delegate: ExamCard {
                    width: ListView.view.width
                }
            }
        }
    }
}
