#pragma once
#include <QByteArray>
#include <QString>

// The body of a CheckWX METAR or TAF answer ({"data": [{"raw_text": ...}, ...]}).
namespace CheckWxAnswer {

// The raw text of the first report, empty when the answer holds none; throws AppException
// when the body is not a JSON object or the text is longer than Avwx::kMaxReportLength.
QString reportText(const QByteArray& body);

} // namespace CheckWxAnswer
