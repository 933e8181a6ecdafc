// The settings file (~/.config/Skyvane/settings.json) as the settings read it.
#include "FuzzSupport.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void fuzz_settings_file(const QByteArray& input)
{
    const QString path = Settings::filePath();
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        fuzzRequire(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "the file is written");
    }
    // The reload comes after the file is closed, so the values read below come from this input.
    Settings::reload();
    for (const QString& name : Settings::names())
        Settings::value(name);
}
