skyvane_screen_sources(
    FlightPlanScreenState.cpp FlightPlanScreenState.h
)
