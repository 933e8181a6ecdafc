skyvane_domain_sources(
    Notam.cpp Notam.h
    NotamService.cpp NotamService.h
)
skyvane_screen_sources(
    NotamConfigScreenState.cpp NotamConfigScreenState.h
    NotamFilterModel.cpp NotamFilterModel.h
    NotamListModel.cpp NotamListModel.h
)
