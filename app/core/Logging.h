#pragma once
#include <QLoggingCategory>

// One category per area, so a user can switch an area's diagnostics on or off with
// QT_LOGGING_RULES (for example "skyvane.cloud.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // skyvane.app: start-up, fonts, QML errors, uncaught errors
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // skyvane.settings: the settings file and the preferences
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // skyvane.platform: dialogs and other system facilities
Q_DECLARE_LOGGING_CATEGORY(lcCloud)     // skyvane.cloud
Q_DECLARE_LOGGING_CATEGORY(lcAccount)   // skyvane.account
Q_DECLARE_LOGGING_CATEGORY(lcAirports)  // skyvane.airports
Q_DECLARE_LOGGING_CATEGORY(lcBriefing)  // skyvane.briefing: the wizard's pages
Q_DECLARE_LOGGING_CATEGORY(lcCharts)    // skyvane.charts
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)   // skyvane.library
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)    // skyvane.player
Q_DECLARE_LOGGING_CATEGORY(lcNotam)     // skyvane.notam: the NOTAM searches (never their credentials)
Q_DECLARE_LOGGING_CATEGORY(lcTraining)  // skyvane.training: the QCM runs and the training stores
Q_DECLARE_LOGGING_CATEGORY(lcWeather)   // skyvane.weather: the AVWX client and the OPMET board
Q_DECLARE_LOGGING_CATEGORY(lcAerodromes) // skyvane.aerodromes
Q_DECLARE_LOGGING_CATEGORY(lcDossier)   // skyvane.dossier: the dossier archive, its PDF and its cloud copy
