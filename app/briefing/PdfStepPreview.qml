import QtQuick
import Skyvane

// The PDF a wizard step holds, or a grey hint while it holds none.
Item {
    id: preview

    required property PdfStepState stepState
    property string emptyText

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        visible: !preview.stepState.hasPdf && preview.emptyText !== ""
        text: preview.emptyText
        color: Tokens.lightPageHintText
        font.pixelSize: Tokens.bodyLargeSize
    }

    // Without a PDF it has no source and hides itself.
    AdPdfViewer {
        anchors.fill: parent
        Accessible.role: Accessible.Graphic
        Accessible.name: "PDF preview"
        sourceBytes: preview.stepState.pdfBytes
        sourceName: preview.stepState.hasPdf ? preview.stepState.previewName : ""
    }
}
