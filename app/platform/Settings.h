#pragma once
#include <QString>
#include <QStringList>

// Deployment settings. A value comes from the environment (SKYVANE_<NAME>), else from
// settings.json in the user's configuration folder, else from the compiled-in default.
// Secrets have no default and are never logged or shown.
namespace Settings {

QString value(const QString& name);
bool isSecret(const QString& name);
QStringList names();
// Where the settings file is read from.
QString filePath();
// Reads the file again (after a test changed it).
void reload();

} // namespace Settings
