skyvane_domain_sources(
    DocumentCatalogues.cpp DocumentCatalogues.h
)
skyvane_screen_sources(
    CatalogueHubState.cpp CatalogueHubState.h
    CatalogueScreenState.cpp CatalogueScreenState.h
    CatalogueShadow.cpp CatalogueShadow.h
    CatalogueWrap.cpp CatalogueWrap.h
)
