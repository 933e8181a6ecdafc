#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QFont>
#include <QString>
#include <QVariantMap>

// The one-page "Weight & Balance Report" of one mass-and-balance calculation: the load
// stations, the take-off and landing summaries and the picture of the CG chart, on an A4 page
// turned to landscape. It keeps no state.
//
// Input keys: "aircraftType" (text), "registration" (text), "results" (map: the weights and CGs
// as numbers, the statuses as texts), "cgEnvelope" (list of maps {"x", "y"}), "chartImage"
// (PNG bytes), "emptyWeight" (number); optionally "doubts" (texts: the load entries that cannot
// be trusted, printed under the header, and no status then reads as a clean one). A missing key, a value of another type or an image that
// cannot be decoded fails the call with an AppException.
class BalanceSheetPdfService {
public:
    QCoro::Task<QByteArray> createBalanceSheetPdf(QVariantMap input) const;
    // The same, at once.
    QByteArray build(const QVariantMap& input) const;

    // The report's face: a stand-in for Helvetica with the same metrics, shipped with the program.
    static QString fontFamily();
    // `text` as the report's face can set it: a letter the face lacks becomes its base letter
    // when the face has that ("Ğ" reads "G"), else "?", so nothing goes missing unseen.
    static QString printable(const QString& text, const QFont& font);
};
