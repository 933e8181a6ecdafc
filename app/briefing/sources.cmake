skyvane_domain_sources(
    Airport.cpp Airport.h
    DatabaseService.cpp DatabaseService.h
    WizardData.h
)
skyvane_screen_sources(
    AirportFieldState.cpp AirportFieldState.h
    BriefingScreenState.cpp BriefingScreenState.h
    NavigationService.cpp NavigationService.h
    PdfStepState.cpp PdfStepState.h
)
