#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <compare>
#include <optional>

// The mandatory-update check run once after the application's first frame: it reads the
// update manifest and says whether the latest release is mandatory and newer than the running
// program (the update page then makes itself the only route).
namespace UpdateService {

// A release number: major.minor.patch+build.
struct Version {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
    qint64 build = 0;

    QString toString() const;
    friend auto operator<=>(const Version&, const Version&) = default;
};

// "7.1.2+3"; a missing or unreadable part counts as 0, parts after the third are ignored.
// `overrideBuild`, when given, replaces the build after the "+".
Version _parseVersion(const QString& text, std::optional<qint64> overrideBuild = std::nullopt);

// A whole number written as text, surrounding white space and a leading sign allowed.
std::optional<qint64> wholeNumber(const QString& text);

// The keys of update.json that the check reads.
struct Manifest {
    QString latestVersion;  // trimmed
    qint64 latestBuild = 0;
    bool mandatory = false;
    QString installerUrl;   // this platform's installer address when one is given
    QString notes;
    std::optional<qint64> minSupportedBuild;

    // Throws AppException for a body that is not a JSON object or a key of the wrong type.
    static Manifest parse(const QByteArray& body);
};

// What the running program says of itself.
struct Running {
    QString version;  // "7.0.0"
    QString build;    // "14"; 0 when empty or unreadable
};

struct Decision {
    enum class Outcome { NotMandatory, UpToDate, Required };
    Outcome outcome = Outcome::NotMandatory;
    Version current;
    Version latest;
    QString log;  // the console line that explains it; empty when an update is required
};

Decision decide(const Running& running, const Manifest& manifest);

// The release the update page asks for.
struct RequiredUpdate {
    QString latestVersion;  // "7.1.0+15"
    QString notes;
    QString installerUrl;
};

// Never throws: failures are written to the console and dropped. Nothing unless an update is
// required.
QCoro::Task<std::optional<RequiredUpdate>> checkForMandatoryUpdate();
// How many checks have started in this process.
int checkCount();

} // namespace UpdateService
