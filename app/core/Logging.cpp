/*
 * Defines logging categories, the objects that qCWarning and its siblings test before writing; the
 * quoted names are what the filter rules match, so renaming one breaks users' rules.
 */
#include "Logging.h"

Q_LOGGING_CATEGORY(lcApp, "skyvane.app")
Q_LOGGING_CATEGORY(lcSettings, "skyvane.settings")
Q_LOGGING_CATEGORY(lcPlatform, "skyvane.platform")
Q_LOGGING_CATEGORY(lcCloud, "skyvane.cloud")
Q_LOGGING_CATEGORY(lcAccount, "skyvane.account")
Q_LOGGING_CATEGORY(lcAirports, "skyvane.airports")
Q_LOGGING_CATEGORY(lcBriefing, "skyvane.briefing")
Q_LOGGING_CATEGORY(lcCharts, "skyvane.charts")
Q_LOGGING_CATEGORY(lcLibrary, "skyvane.library")
Q_LOGGING_CATEGORY(lcPlayer, "skyvane.player")
Q_LOGGING_CATEGORY(lcDossier, "skyvane.dossier")
