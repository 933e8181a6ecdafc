skyvane_domain_sources(
    CheckWxAnswer.cpp CheckWxAnswer.h
    CheckWxClient.cpp CheckWxClient.h
    CloudDossierService.cpp CloudDossierService.h
    DossierGeneration.cpp DossierGeneration.h
    DossierInfo.cpp DossierInfo.h
    DossierListModel.cpp DossierListModel.h
    DossierPageRenderer.cpp DossierPageRenderer.h
    DossierService.cpp DossierService.h
    PdfFlow.cpp PdfFlow.h
    PdfMergeLoader.cpp PdfMergeLoader.h
    PdfService.cpp PdfService.h
)
skyvane_screen_sources(
    DossiersScreenState.cpp DossiersScreenState.h
    GeneratedDossierScreenState.cpp GeneratedDossierScreenState.h
)
