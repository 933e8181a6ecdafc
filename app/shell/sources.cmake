skyvane_screen_sources(
    HomeScreenState.cpp HomeScreenState.h
    PulseController.cpp PulseController.h
    SplashScreenState.cpp SplashScreenState.h
)
