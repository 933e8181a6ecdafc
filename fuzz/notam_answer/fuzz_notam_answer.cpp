// One page of the FAA NOTAM API's answer as the NOTAM service reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "notam/NotamService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void fuzz_notam_answer(const QByteArray& input)
{
    NotamPage page;
    try {
        page = NotamService::readPage(input);
    } catch (const AppException&) {
        return;
    }
    // Every item is kept or set aside: one that cannot be read never takes the others with it.
    const QJsonArray items = QJsonDocument::fromJson(input).object().value(QStringLiteral("items")).toArray();
    fuzzRequire(page.notams.size() + page.setAside.size() == items.size(), "every item is kept or set aside");
    fuzzRequire(page.totalPages >= 1 && page.totalPages <= NotamService::kMaxPages + 1, "the page count is bounded");
    for (const Notam& notam : page.notams) {
        fuzzRequire(!notam.title.isEmpty(), "a NOTAM has a title");
        // 20,000 characters of text, 200 in each other field.
        fuzzRequire(notam.text.size() <= 20000, "a NOTAM's text is bounded");
        fuzzRequire(notam.title.size() <= 400 && notam.icaoLocation.size() <= 200 && notam.classification.size() <= 200
                        && notam.id.size() <= 200,
                    "a NOTAM's fields are bounded");
        fuzzRequire(notam == notam, "a NOTAM equals itself");
        notam.toJson();
    }
}
