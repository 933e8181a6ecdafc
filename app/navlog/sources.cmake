skyvane_domain_sources(
    NavLogCatalogue.cpp NavLogCatalogue.h
)
skyvane_screen_sources(
    NavLogScreenState.cpp NavLogScreenState.h
)
