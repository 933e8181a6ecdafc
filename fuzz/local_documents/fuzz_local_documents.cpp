// One stored document of the local cloud as the local store reads it, and the field
// operations that queries and merges apply to it.
#include "FuzzSupport.h"
#include "cloud/local/LocalJson.h"
#include "cloud/local/LocalStore.h"

#include <QJsonArray>

namespace {
int sign(int v)
{
    // Only the sign of a comparison matters, so 5 becomes 1 and -3 becomes -1. That lets a
    // reversed comparison be checked by negation whatever its magnitude.
    return (v > 0) - (v < 0);
}
} // namespace

void fuzz_local_documents(const QByteArray& input)
{
    QJsonObject data;
    try {
        data = LocalStore::parseDocument(QStringLiteral("users/u1/exams/e1"), input);
    } catch (const StoreError&) {
        return;
    }
    fuzzRequire(LocalJson::deepMerge(data, data) == data, "a document merged into itself stays");
    fuzzRequire(LocalJson::deepMerge(QJsonObject(), data) == data, "a document merged into nothing stays");

    // Queries sort by these values: the order must be one.
    QList<QJsonValue> values;
    // The cap of 12 keeps the triple loop below to at most 12 × 12 × 12 = 1728 combinations.
    for (auto it = data.begin(); it != data.end() && values.size() < 12; ++it) {
        values.append(*it);
        // Field names are passed as dotted paths, as the ".x" below shows, so a key that is empty
        // or has a dot of its own is left out.
        if (!it.key().isEmpty() && !it.key().contains(u'.')) {
            fuzzRequire(LocalJson::field(data, it.key()) == *it, "a field reads back");
            QJsonObject copy = data;
            // The key may hold a number, a list or anything else, and the nested value must still
            // read back. Working on a copy leaves the iterated document unchanged.
            LocalJson::setField(copy, it.key() + QStringLiteral(".x"), true);
            fuzzRequire(LocalJson::field(copy, it.key() + QStringLiteral(".x")) == QJsonValue(true), "a set field reads back");
        }
        // List items join the values one level deep, which widens the mix of types being ordered.
        if (it->isArray())
            for (const QJsonValue& item : it->toArray())
                if (values.size() < 12)
                    values.append(item);
    }
    for (const QJsonValue& a : values) {
        fuzzRequire(LocalJson::compare(a, a) == 0, "a value equals itself");
        for (const QJsonValue& b : values) {
            const int ab = sign(LocalJson::compare(a, b));
            fuzzRequire(ab == -sign(LocalJson::compare(b, a)), "the order is antisymmetric");
            // Only triples with a <= b and b <= c say anything about a and c; the others are
            // passed over.
            for (const QJsonValue& c : values)
                if (ab <= 0 && sign(LocalJson::compare(b, c)) <= 0)
                    fuzzRequire(LocalJson::compare(a, c) <= 0, "the order is transitive");
        }
    }
}
