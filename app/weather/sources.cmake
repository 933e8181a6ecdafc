skyvane_domain_sources(
    AvwxMetar.cpp AvwxMetar.h
    AvwxService.cpp AvwxService.h
)
skyvane_screen_sources(
    AddStationDialogState.cpp AddStationDialogState.h
    MetarStationCards.cpp MetarStationCards.h
    MetarStationsScreenState.cpp MetarStationsScreenState.h
)
