// The preference file as the preference store reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "platform/PreferenceStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

void fuzz_preferences(const QByteArray& input)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/prefs");
    QDir().mkpath(folder);
    // The folder starts empty so that the count of files kept aside, further down, covers this run
    // alone.
    fuzzEmptyFolder(folder);
    const QString path = folder + QStringLiteral("/preferences.json");
    {
        // The file closes at the end of this block, which flushes the bytes before the store reads
        // the path.
        QFile file(path);
        fuzzRequire(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "the file is written");
    }
    const QJsonDocument json = QJsonDocument::fromJson(input);
    // Anything but an object gives no keys, so both loops over them do nothing.
    const QStringList keys = json.isObject() ? json.object().keys() : QStringList();
    PreferenceStore store(path);
    // The values are noted before the change, as the store itself reads them, and serve as the
    // expected ones afterwards.
    QList<std::optional<QString>> before;
    for (const QString& key : keys)
        before.append(store.getString(key));
    store.setString(QStringLiteral("fuzz_key"), QStringLiteral("value"));

    // A change keeps every other preference; a file that could not be read is kept aside whole.
    PreferenceStore again(path);
    fuzzRequire(again.getString(QStringLiteral("fuzz_key")) == QStringLiteral("value"), "a change is kept");
    // The input may contain "fuzz_key" itself; its old value was just replaced, so it is exempt.
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys[i] != QStringLiteral("fuzz_key"))
            fuzzRequire(again.getString(keys[i]) == before[i], "a change keeps the other preferences");
    // Valid JSON that is not an object, such as a list, also counts as unreadable. Empty input is
    // exempt from the check for a kept copy.
    if (!json.isObject() && !input.isEmpty()) {
        const QStringList aside = QDir(folder).entryList({QStringLiteral("preferences.json.unreadable-*")}, QDir::Files);
        fuzzRequire(aside.size() == 1, "an unreadable file is kept aside");
        QFile kept(folder + u'/' + aside.first());
        fuzzRequire(kept.open(QIODevice::ReadOnly) && kept.readAll() == input, "the file kept aside is whole");
    }
    fuzzEmptyFolder(folder);
}
