skyvane_domain_sources(
    Aerodrome.cpp Aerodrome.h
)
skyvane_screen_sources(
    AerodromeCategoryList.cpp AerodromeCategoryList.h
    AerodromeChartsScreenState.cpp AerodromeChartsScreenState.h
    AerodromeList.cpp AerodromeList.h
    AerodromesScreenState.cpp AerodromesScreenState.h
)
