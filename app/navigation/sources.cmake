skyvane_screen_sources(
    Navigation.cpp Navigation.h
    Pages.cpp Pages.h
    RootNavigator.cpp RootNavigator.h
    ScreenGuard.cpp ScreenGuard.h
    ViewRoot.cpp ViewRoot.h
)
