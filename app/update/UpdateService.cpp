/*
 * Fetches the update manifest, compares it with the running program through decide(), and returns
 * the release to install when one is required. A missing setting, a failed request, a status other
 * than 200 and an unreadable manifest each end in a console line and an empty result, so the
 * caller sees no difference between "no update" and "could not tell".
 */
#include "UpdateService.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "platform/Http.h"
#include "platform/PackageInfo.h"
#include "platform/Settings.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using std::nullopt;

namespace {

// Counts checks as they start, so those that are skipped or fail are included.
int s_checks = 0;

using Console::say;

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

namespace UpdateService {

QCoro::Task<std::optional<RequiredUpdate>> checkForMandatoryUpdate()
{
    ++s_checks;
    say(u"[UpdateService] Starting mandatory update check…"_s);
    // Names the phase in progress; the outer handler prints it to show where an exception came
    // from.
    QString step = u"package information"_s;
    try {
        const Running running{PackageInfo::version(), PackageInfo::buildNumber()};
        // An unreadable build number becomes 0, which the log line reports as knownBuild=false.
        const qint64 build = wholeNumber(running.build).value_or(0);
        say(u"[UpdateService] Current app version: %1 (+%2, knownBuild=%3)"_s.arg(running.version, QString::number(build), boolText(build > 0)));

        step = u"manifest request"_s;
        QString base = Settings::value(u"update_manifest_host"_s).trimmed();
        // Removes every trailing slash, so "host//" gives "host/update.json" and not a doubled
        // separator.
        while (base.endsWith(u'/'))
            base.chop(1);
        if (base.isEmpty()) {
            say(u"[UpdateService] Update check not configured (update_manifest_host is empty): skipping."_s);
            co_return nullopt;
        }
        const QUrl manifestUrl(base + u"/update.json"_s);
        QUrl requestUrl = manifestUrl;
        // The current time in milliseconds makes the address differ between requests, so a cache
        // keyed by address does not answer with an old manifest. The log lines use the address
        // without it.
        requestUrl.setQuery(u"t="_s + QString::number(QDateTime::currentMSecsSinceEpoch()));
        Http::Response response;
        try {
            Http::Options options;
            // Bounds the wait and the size of the answer, here 1024 × 1024 bytes, for a file
            // expected to be small.
            options.timeout = 10s;
            options.maxBytes = 1024 * 1024;
            response = co_await Http::get(QNetworkRequest(requestUrl), options);
        } catch (const Http::Error& e) {
            say(u"[UpdateService] HTTP error fetching %1: %2"_s.arg(Http::redacted(manifestUrl), e.message()));
            co_return nullopt;
        }
        if (response.status != 200) {
            say(u"[UpdateService] HTTP %1 from %2"_s.arg(QString::number(response.status), Http::redacted(manifestUrl)));
            co_return nullopt;
        }

        step = u"manifest reading"_s;
        const Manifest manifest = Manifest::parse(response.body);
        say(u"[UpdateService] Remote latest: %1 (+%2), mandatory: %3, minSupportedBuild=%4"_s.arg(
            manifest.latestVersion, QString::number(manifest.latestBuild), boolText(manifest.mandatory),
            manifest.minSupportedBuild ? QString::number(*manifest.minSupportedBuild) : u"n/a"_s));
        const Decision decision = decide(running, manifest);
        if (!decision.log.isEmpty())
            say(decision.log);
        // Being up to date or not mandatory is a normal result; decide() has already supplied the
        // line that explains it.
        if (decision.outcome != Decision::Outcome::Required)
            co_return nullopt;
        say(u"[UpdateService] Update required. Navigating to UpdateRequiredPage…"_s);
        co_return RequiredUpdate{decision.latest.toString(), manifest.notes, manifest.installerUrl};
    } catch (...) {
        say(u"[UpdateService] Unexpected error during update check: "_s + errorText(std::current_exception()));
        say(u"[UpdateService] Stack: at the "_s + step + u" step of the update check"_s);
    }
    co_return nullopt;
}

int checkCount()
{
    return s_checks;
}

} // namespace UpdateService
