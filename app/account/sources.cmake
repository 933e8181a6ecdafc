skyvane_domain_sources(
    AppUser.cpp AppUser.h
    AuthService.cpp AuthService.h
)
skyvane_screen_sources(
    AccountScreenState.cpp AccountScreenState.h
    AuthCardState.cpp AuthCardState.h
    AuthWrapperState.cpp AuthWrapperState.h
    ProfileScreenState.cpp ProfileScreenState.h
    UserAvatarState.cpp UserAvatarState.h
    settings/BackgroundThumbnail.cpp settings/BackgroundThumbnail.h
    settings/ChangePasswordDialogState.cpp settings/ChangePasswordDialogState.h
    settings/DeleteAccountDialogState.cpp settings/DeleteAccountDialogState.h
    settings/SettingsDialogState.cpp settings/SettingsDialogState.h
    settings/SettingsScreenState.cpp settings/SettingsScreenState.h
)
