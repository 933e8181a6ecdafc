skyvane_domain_sources(
    WizardData.h
    WizardStep.cpp WizardStep.h
)
skyvane_screen_sources(
    CentredFlow.cpp CentredFlow.h
    ChartStep.cpp ChartStep.h
    NavigationService.cpp NavigationService.h
)
