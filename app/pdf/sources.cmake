skyvane_module_sources(pdfview
    PdfDocumentLoader.cpp PdfDocumentLoader.h
    PdfPageText.cpp PdfPageText.h
    PdfPageView.cpp PdfPageView.h
    PdfRenderQueue.cpp PdfRenderQueue.h
    PdfTextSearcher.cpp PdfTextSearcher.h
    PdfViewerController.cpp PdfViewerController.h
    PdfViewerParams.cpp PdfViewerParams.h
    PdfViewerScreenState.cpp PdfViewerScreenState.h
    PdfViewport.cpp PdfViewport.h
)
