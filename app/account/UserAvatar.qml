import QtQuick
import QtQuick.Controls.Material
import Skyvane

// The user's circular picture; the editable form lets a tap upload a new one.
Item {
    id: avatar

    property var avatarUrl: null
    required property string uid
    required property real radius
    property bool editable: false
    readonly property alias uploading: avatarState.uploading

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    UserAvatarState {
        id: avatarState
        objectName: "avatarState"
        avatarUrl: avatar.avatarUrl ? avatar.avatarUrl : ""
        uid: avatar.uid
        editable: avatar.editable
    }

    Rectangle {
        objectName: "avatarPlaceholder"
        anchors.fill: parent
        radius: width / 2
        color: Tokens.avatarPlaceholder
        visible: !avatarState.showsImage

        FaIcon {
            anchors.centerIn: parent
            text: "\uf007"
            color: Tokens.textPrimary
            font.pixelSize: avatar.radius
        }
    }

    Image {
        id: image
        objectName: "avatarImage"
        Accessible.role: Accessible.Graphic
        Accessible.name: "Photo de profil"
        anchors.fill: parent
        visible: avatarState.showsImage
        source: avatarState.imageSource
        sourceSize.width: Math.round(avatar.radius * 2)
        sourceSize.height: Math.round(avatar.radius * 2)
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        smooth: true
        onStatusChanged: if (status === Image.Error) avatarState.imageFailed()
    }

    BusyRing {
        anchors.centerIn: parent
        width: Math.min(48, avatar.radius)
        height: width
        running: visible
        visible: avatarState.showsImage && image.status === Image.Loading
        Material.accent: Tokens.textPrimary
    }

    Rectangle {
        objectName: "editBadge"
        visible: avatar.editable
        width: Math.max(24, avatar.radius * 0.5)
        height: width
        radius: width / 2
        // On the circle's edge, towards the bottom right.
        x: avatar.radius * 1.7071 - width / 2
        y: x
        color: Tokens.avatarBadge

        FaIcon {
            anchors.centerIn: parent
            text: "\uf303"
            color: Tokens.textPrimary
            font.pixelSize: parent.width * 0.5
        }
    }

    Rectangle {
        objectName: "uploadOverlay"
        anchors.fill: parent
        radius: width / 2
        color: Tokens.shade
        visible: avatarState.uploading

        BusyRing {
            anchors.centerIn: parent
            width: Math.min(48, avatar.radius)
            height: width
            running: parent.visible
            Material.accent: Tokens.textPrimary
        }
    }

    MouseArea {
        objectName: "avatarTapArea"
        Accessible.role: Accessible.Button
        Accessible.name: avatar.editable ? "Changer la photo de profil" : ""
        Accessible.onPressAction: avatarState.tap()
        anchors.fill: parent
        cursorShape: avatar.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: avatarState.tap()
    }
}
