// The update manifest and the decision it leads to (declared in UpdateService.h).
#include "UpdateService.h"

#include "core/AppException.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>
#include <limits>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// The key of the installer address that this platform reads in place of installer_url.
#ifdef Q_OS_WIN
constexpr QLatin1StringView kPlatformInstallerKey("windows_installer_url");
#else
constexpr QLatin1StringView kPlatformInstallerKey("linux_installer_url");
#endif

AppException typeError(QLatin1StringView key, const char* expected)
{
    return AppException(u"update.json: \"%1\" must be %2"_s.arg(key, QLatin1StringView(expected)));
}

// A text, or "" when absent or null; another type is an error.
QString optionalText(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        throw typeError(key, "a text");
    return value.toString();
}

// A whole number given as a JSON integer or as a text holding one. A JSON fraction (15.0) is
// not one; Qt's reader keeps no difference between 15 and 15.0, so the value is read here from
// the document as written.
std::optional<qint64> wholeNumberValue(const nlohmann::json& document, const char* key)
{
    const auto it = document.find(key);
    if (it == document.end())
        return std::nullopt;
    // "15" and " 15 " both give 15, while the text "15.0" gives none.
    if (it->is_string())
        return UpdateService::wholeNumber(QString::fromStdString(it->get<std::string>()));
    // An unsigned value above the qint64 maximum, such as 9223372036854775808, would turn negative
    // in the conversion, so it counts as no number.
    if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
        return it->get<qint64>();
    // Another type counts as absent here, where optionalText would throw.
    return std::nullopt;
}

} // namespace

namespace UpdateService {

QString Version::toString() const
{
    return u"%1.%2.%3+%4"_s.arg(major).arg(minor).arg(patch).arg(build);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    bool ok = false;
    // Base 10 is fixed, so "010" is ten and "0x1F" is refused. A sign is allowed, and a value too
    // large for qint64 gives none.
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Never fails: each piece that is missing or not a number counts as 0. "1.4.2+37" gives 1, 4, 2
// and build 37, or build 40 with an override of 40; "1.4" gives patch 0. The override wins even
// when it is 0.
Version _parseVersion(const QString& text, std::optional<qint64> overrideBuild)
{
    const QStringList pieces = text.split(u'+');
    Version version;
    if (overrideBuild)
        version.build = *overrideBuild;
    else if (pieces.size() >= 2)
        version.build = wholeNumber(pieces.at(1)).value_or(0);
    const QStringList parts = pieces.first().split(u'.');
    const auto part = [&parts](qsizetype i) { return i < parts.size() ? wholeNumber(parts.at(i)).value_or(0) : 0; };
    version.major = part(0);
    version.minor = part(1);
    version.patch = part(2);
    return version;
}

// Reads the body twice: Qt's reader checks the syntax and the types of the texts and the flag,
// then nlohmann's reads the two build numbers, because it tells 15 from 15.0. A wrong type throws
// for the former and counts as absent for the latter.
Manifest Manifest::parse(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppException(u"update.json is not JSON: "_s + error.errorString());
    if (!document.isObject())
        throw AppException(u"update.json is not a JSON object"_s);
    const QJsonObject object = document.object();

    Manifest manifest;
    const QJsonValue latest = object.value("latest_version"_L1);
    if (!latest.isString())
        throw typeError("latest_version"_L1, "a text");
    manifest.latestVersion = latest.toString().trimmed();

    const QJsonValue mandatory = object.value("mandatory"_L1);
    if (!mandatory.isUndefined() && !mandatory.isNull() && !mandatory.isBool())
        throw typeError("mandatory"_L1, "a boolean");
    manifest.mandatory = mandatory.toBool(false);

    // Stays in force when the platform's own key is absent, null or blank.
    manifest.installerUrl = optionalText(object, "installer_url"_L1);
    // Only this platform's key is read: what another platform's says is no concern here.
    if (const QString platformUrl = optionalText(object, kPlatformInstallerKey).trimmed(); !platformUrl.isEmpty())
        manifest.installerUrl = platformUrl;
    manifest.notes = optionalText(object, "notes"_L1);

    // With exceptions off, a body that this reader refuses becomes a discarded value in which no
    // key is found, so both build numbers count as absent.
    const nlohmann::json exact = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    const std::optional<qint64> build = wholeNumberValue(exact, "latest_build");
    const QStringList pieces = manifest.latestVersion.split(u'+');
    // latest_build wins over the version's suffix: "1.4.2+37" gives 37 only when latest_build
    // gives no number. With neither, the build is 0.
    manifest.latestBuild = build ? *build : pieces.size() >= 2 ? wholeNumber(pieces.at(1)).value_or(0) : 0;
    // Stays empty when absent, unlike latestBuild, so that decide() can skip the minimum test.
    manifest.minSupportedBuild = wholeNumberValue(exact, "min_supported_build");
    return manifest;
}

// The order of the tests is the rule: a manifest that is not mandatory ends the matter, then the
// minimum build, then an unknown running build, and last the full comparison. Each early return
// sets its own log line.
Decision decide(const Running& running, const Manifest& manifest)
{
    Decision decision;
    if (!manifest.mandatory) {
        decision.log = u"[UpdateService] Not mandatory, skipping."_s;
        return decision;
    }
    // A missing or unreadable build becomes 0, which stands for unknown.
    const qint64 build = wholeNumber(running.build).value_or(0);
    const bool knownBuild = build > 0;
    // A known build replaces the suffix of the running version; otherwise that suffix, if there is
    // one, is used.
    decision.current = _parseVersion(running.version, knownBuild ? std::optional<qint64>(build) : std::nullopt);
    decision.latest = _parseVersion(manifest.latestVersion, manifest.latestBuild);
    const Version& current = decision.current;
    const Version& latest = decision.latest;
    const QString both = u"current=%1 latest=%2"_s.arg(current.toString(), latest.toString());

    // Comes before the version comparison, so it can overrule it: 2.0.0+30 is forced to update
    // under a minimum of 35, even when the latest is 1.9.0+40.
    if (manifest.minSupportedBuild && knownBuild && current.build < *manifest.minSupportedBuild) {
        decision.outcome = Decision::Outcome::Required;
        decision.log = u"[UpdateService] Current build %1 < min supported %2 (build known): forcing update"_s.arg(current.build).arg(*manifest.minSupportedBuild);
        return decision;
    }
    const bool sameCore = current.major == latest.major && current.minor == latest.minor && current.patch == latest.patch;
    // With the build unknown, 1.4.2 against 1.4.2+37 is settled by the three core numbers alone,
    // so a missing build number does not force an update.
    if (build == 0 && sameCore) {
        decision.outcome = Decision::Outcome::UpToDate;
        decision.log = u"[UpdateService] Core version equals latest and build unknown; treating as up to date. "_s + both;
        return decision;
    }
    if (current >= latest) {
        decision.outcome = Decision::Outcome::UpToDate;
        decision.log = u"[UpdateService] App is up to date (>= latest). "_s + both;
        return decision;
    }
    // What remains is an older version; no log line is set on this path.
    decision.outcome = Decision::Outcome::Required;
    return decision;
}

} // namespace UpdateService
