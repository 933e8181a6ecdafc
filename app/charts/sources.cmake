skyvane_domain_sources(
    ChartCatalogue.cpp ChartCatalogue.h
    ChartChoice.h
    ChartDataService.cpp ChartDataService.h
    ChartSelection.h
    ChartServer.h
    TemsiDataService.cpp TemsiDataService.h
    WintemDataService.cpp WintemDataService.h
    WizardCharts.cpp WizardCharts.h
)
skyvane_screen_sources(
    ChartCardState.cpp ChartCardState.h
    ChartImage.cpp ChartImage.h
    ChartStepState.cpp ChartStepState.h
    FullScreenImageViewerState.cpp FullScreenImageViewerState.h
    TemsiConfigScreenState.cpp TemsiConfigScreenState.h
    TemsiRegionCardState.cpp TemsiRegionCardState.h
    WintemChartCardState.cpp WintemChartCardState.h
    WintemConfigScreenState.cpp WintemConfigScreenState.h
)
