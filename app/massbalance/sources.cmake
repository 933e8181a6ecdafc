skyvane_domain_sources(
    BalanceSheetPdfService.cpp BalanceSheetPdfService.h
    CgChart.cpp CgChart.h
    MassBalance.cpp MassBalance.h
)
skyvane_screen_sources(
    AircraftLoadSheet.cpp AircraftLoadSheet.h
    CgChartItem.cpp CgChartItem.h
    LoadStationModel.cpp LoadStationModel.h
    WeightBalanceScreenState.cpp WeightBalanceScreenState.h
)
