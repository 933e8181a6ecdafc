#pragma once
// The services the account screens run on, as the program provides them: a local cloud
// installed as the cloud app, the preferences in a file, the theme on them and the account
// service, the last two handed to the screens. A test class derives from it, starts them in
// its set-up and stops them in its tear-down.
#include "account/AuthService.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppServices.h"
#include "platform/PreferenceStore.h"
#include "ui/ThemeService.h"

#include <memory>

class AccountServices {
protected:
    // A new cloud in `cloudFolder`, preferences in `prefsFile`; `manifest` lists the theme's
    // backgrounds (the program's own when empty).
    void startServices(const QString& cloudFolder, const QString& prefsFile, ThemeService::ManifestLoader manifest = {})
    {
        CloudApp::install(createLocalCloud(cloudFolder));
        prefs = std::make_unique<PreferenceStore>(prefsFile);
        theme = std::make_unique<ThemeService>(prefs.get(), std::move(manifest));
        auth = std::make_unique<AuthService>();
        AppServices::instance()->provide(theme.get(), auth.get());
    }

    // The screens lose the account service, then the cloud goes.
    void stopServices()
    {
        AppServices::instance()->provide(theme.get(), nullptr);
        auth.reset();
        CloudApp::install(nullptr);
    }

    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<AuthService> auth;
};
