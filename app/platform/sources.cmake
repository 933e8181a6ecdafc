skyvane_domain_sources(
    AppAssets.cpp AppAssets.h
    AppDirectories.cpp AppDirectories.h
    DesktopHandler.cpp DesktopHandler.h
    FileOpener.cpp FileOpener.h
    Http.cpp Http.h
    LocalFile.cpp LocalFile.h
    NetworkImageCache.cpp NetworkImageCache.h
    PackageInfo.cpp PackageInfo.h
    PreferenceStore.cpp PreferenceStore.h
    ProcessControl.cpp ProcessControl.h
    SecureStorage.cpp SecureStorage.h
    Settings.cpp Settings.h
    ShareSheet.cpp ShareSheet.h
    SqlDatabase.cpp SqlDatabase.h
    TickSource.cpp TickSource.h
    UrlLauncher.cpp UrlLauncher.h
    WindowManager.cpp WindowManager.h
)
skyvane_screen_sources(
    FileDialogs.cpp FileDialogs.h
    ImagePicker.cpp ImagePicker.h
    QmlNetworkAccess.cpp QmlNetworkAccess.h
)
skyvane_module_sources(player
    MediaPlayer.cpp MediaPlayer.h
)
