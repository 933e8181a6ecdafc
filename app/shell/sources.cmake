skyvane_screen_sources(
    HomeScreenState.cpp HomeScreenState.h
    SplashScreenState.cpp SplashScreenState.h
)
