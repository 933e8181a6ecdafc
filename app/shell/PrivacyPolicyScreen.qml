import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Skyvane

// The privacy policy as fixed text under an app bar.
BackgroundContainer {
    id: page

    property string contactAddress

    padding: 16

    component Heading: Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: 16
        color: Tokens.textPrimary
        font.pixelSize: Tokens.sectionTitleSize
        font.bold: true
        wrapMode: Text.Wrap
    }

    component Body: Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.topMargin: 8
        color: Tokens.policyText
        font.pixelSize: Tokens.bodySize
        lineHeight: 1.5
        wrapMode: Text.Wrap
    }

    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Privacy Policy"
    }

    Flickable {
        id: scroll
        objectName: "policyScroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            objectName: "policyColumn"
            width: Math.min(900, scroll.width - 40)
            x: (scroll.width - width) / 2
            y: 20
            spacing: 0

            Text {
                Layout.fillWidth: true
                text: "Skyvane Privacy Policy"
                color: Tokens.textPrimary
                font.pixelSize: Tokens.screenTitleSize
                font.bold: true
                wrapMode: Text.Wrap
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: "Last updated: September 14, 2025"
                color: Tokens.textSecondary
                font.pixelSize: Tokens.captionSize
            }

            Heading {
                text: "1. Overview"
            }
            Body {
                text: "This Privacy Policy explains how Skyvane collects, uses, and protects your information when you use our applications and services on mobile and desktop."
            }

            Heading {
                text: "2. Information We Collect"
            }
            Body {
                text: "• Account information (email, name) when you sign in.\n• Usage data (basic analytics and crash diagnostics) to improve stability and features.\n• Files you explicitly select or upload inside the app (e.g., flight documents)."
            }

            Heading {
                text: "3. How We Use Information"
            }
            Body {
                text: "• To provide and improve core features (documents, charts, briefing, study content).\n• To manage authentication and keep access to your account secure.\n• To troubleshoot, prevent abuse, and ensure service reliability."
            }

            Heading {
                text: "4. Data Sharing"
            }
            Body {
                text: "We do not sell your personal information. We may share data with trusted providers strictly to operate the service (e.g., Firebase for authentication, storage, hosting, and analytics). Those providers process data on our behalf under appropriate safeguards."
            }

            Heading {
                text: "5. Data Storage & Security"
            }
            Body {
                text: "Data is stored using industry-standard providers and security practices. While we work hard to protect your data, no method of transmission or storage is 100% secure. Use a strong password and keep your devices up to date."
            }

            Heading {
                text: "6. Your Choices"
            }
            Body {
                text: "• You may access, update, or delete your account data within the app or by contacting us.\n• You can opt out of certain analytics on supported platforms.\n• If you uninstall the app, local data on that device will be removed."
            }

            Heading {
                text: "7. Children's Privacy"
            }
            Body {
                text: "Our service is not directed to children under the age required by local laws to provide consent. If you believe a child has provided us with personal information, contact us and we will take appropriate action."
            }

            Heading {
                text: "8. International Transfers"
            }
            Body {
                text: "Your information may be processed in countries other than your own, where data protection laws may differ. We use safeguards when transferring data internationally."
            }

            Heading {
                text: "9. Changes to This Policy"
            }
            Body {
                text: "We may update this policy from time to time. We will indicate the latest update date at the top of this page. Your continued use of the app after changes means you accept the updated policy."
            }

            Heading {
                text: "10. Contact Us"
            }
            Body {
                objectName: "contactText"
                text: "For privacy questions or requests, please contact: " + page.contactAddress
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 40
                text: "Thank you for flying with Skyvane."
                color: Tokens.textTertiary
                font.pixelSize: Tokens.bodySize
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
