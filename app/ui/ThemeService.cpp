/*
 * Holds the chosen background path in memory and in the preference store, and builds the list of
 * choices from the keys of a JSON asset manifest. The constructor runs the load, which reads the
 * store, writes the default back when nothing usable is there, and then builds the list. Later
 * changes set memory first, then the store, then emit changed(); they leave the list alone.
 */
#include "ThemeService.h"

#include "core/Zone.h"
#include "platform/PreferenceStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isNotSelected(const QString& path)
{
    return path.isEmpty() || path == u"assets/background.jpg"_s
           || path.contains(u"mobile backgrounds options/"_s);
}

QByteArray readAssetManifest()
{
    QFile file(u":/AssetManifest.json"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ThemeService::ThemeService(PreferenceStore* prefs, ManifestLoader manifest, QObject* parent)
    : QObject(parent), _prefs(prefs), m_manifest(manifest ? std::move(manifest) : readAssetManifest)
{
    // QCoro tasks start at once and this one never suspends, so the load is over, and its
    // changed() sent, before the constructor returns.
    Zone::spawn(_loadBackground());
}

QString ThemeService::selectedBackground() const
{
    // Needed after clearBackground(), which leaves the selection empty until the next load.
    return isNotSelected(m_selection) ? QString::fromLatin1(kDefaultImage) : m_selection;
}

QCoro::Task<> ThemeService::_loadBackground()
{
    m_selection = _prefs->getString(QString::fromLatin1(kPreferenceKey)).value_or(QString());
    if (isNotSelected(m_selection)) {
        m_selection = QString::fromLatin1(kDefaultImage);
        _prefs->setString(QString::fromLatin1(kPreferenceKey), m_selection);
    }
    _refreshAvailableBackgrounds();
    emit changed();
    co_return;
}

void ThemeService::_refreshAvailableBackgrounds()
{
    const QJsonDocument doc = QJsonDocument::fromJson(m_manifest());
    if (!doc.isObject()) {
        // An unreadable manifest keeps the list there was; an empty list gets the default, so
        // there is always one choice.
        if (m_available.isEmpty())
            m_available = {QString::fromLatin1(kDefaultImage)};
        return;
    }
    QStringList options;
    const QString folder = QString::fromLatin1(kOptionsFolder);
    for (const QString& key : doc.object().keys()) {
        if (!key.startsWith(folder))
            continue;
        // The endings are compared with case: "a.png" is listed, "a.PNG" is not.
        for (const char* ending : {".jpg", ".png", ".jpeg", ".webp"}) {
            if (key.endsWith(QLatin1String(ending))) {
                options << key;
                break;
            }
        }
    }
    std::sort(options.begin(), options.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    // The default lies outside the options folder, so it is put first here and cannot appear
    // twice.
    m_available = QStringList{QString::fromLatin1(kDefaultImage)} + options;
}

QCoro::Task<> ThemeService::setBackground(QString path)
{
    m_selection = path;
    _prefs->setString(QString::fromLatin1(kPreferenceKey), path);
    emit changed();
    co_return;
}

QCoro::Task<> ThemeService::clearBackground()
{
    m_selection.clear();
    _prefs->remove(QString::fromLatin1(kPreferenceKey));
    emit changed();
    co_return;
}
