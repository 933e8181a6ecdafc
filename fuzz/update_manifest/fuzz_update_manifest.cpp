// The update manifest (update.json) as the mandatory-update check reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "update/UpdateService.h"

void fuzz_update_manifest(const QByteArray& input)
{
    UpdateService::Manifest manifest;
    try {
        manifest = UpdateService::Manifest::parse(input);
    } catch (const AppException&) {
        return;
    }
    // The running program is fixed at version 7.0.0, build 14, and only the manifest varies.
    const UpdateService::Decision decision = UpdateService::decide({QStringLiteral("7.0.0"), QStringLiteral("14")}, manifest);
    // This fails only when an update is required although the log is empty, the latest version is
    // not above the current one and no minimum build is given.
    fuzzRequire(decision.outcome != UpdateService::Decision::Outcome::Required || !decision.log.isEmpty()
                    || decision.latest > decision.current || manifest.minSupportedBuild,
                "a required update is a newer one");
    UpdateService::_parseVersion(manifest.latestVersion);
}
