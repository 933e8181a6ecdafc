#pragma once
#include "CloudFunctions.h"

#include <QUrl>

// The functions of a cloud deployment, at their HTTPS endpoints:
// https://<functions_region>-<functions_project_id>.<functions_domain>/<endpoint>, or, when
// the setting functions_emulator_host names a local emulator ("127.0.0.1:5001"),
// http://<host>/<project>/<region>/<endpoint>.
class HttpsFunctions : public CloudFunctions {
public:
    static QUrl endpointUrl(const QString& endpoint);

    QCoro::Task<FunctionResponse> post(QString endpoint, QByteArray body, QString idToken) override;
};
