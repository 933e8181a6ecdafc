skyvane_domain_sources(
    InstallerCheck.cpp InstallerCheck.h
    InstallerDownload.cpp InstallerDownload.h
    UpdateManifest.cpp
    UpdateService.cpp UpdateService.h
    UpdateSignature.cpp UpdateSignature.h
)
skyvane_screen_sources(
    UpdateRequiredPageState.cpp UpdateRequiredPageState.h
)
