skyvane_domain_sources(
    Airport.cpp Airport.h
    DatabaseService.cpp DatabaseService.h
)
skyvane_screen_sources(
    AirportFieldState.cpp AirportFieldState.h
    BriefingScreenState.cpp BriefingScreenState.h
    PdfStepState.cpp PdfStepState.h
)
