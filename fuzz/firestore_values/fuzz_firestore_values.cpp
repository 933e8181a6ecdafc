// The document service's answers as the real cloud's documents read them: one document, a
// list's page ({"documents": [...], "nextPageToken"}) or a runQuery's list ([{"document"}, ...]),
// and the typed values inside them, both ways and in the service's order.
#include "FuzzSupport.h"
#include "cloud/firebase/FirestoreDocuments.h"
#include "cloud/firebase/FirestoreValues.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kDocuments = QStringLiteral("projects/demo/databases/(default)/documents");

int sign(int v)
{
    return (v > 0) - (v < 0);
}

void readDocument(const QJsonValue& value)
{
    DocumentSnapshot snapshot;
    try {
        snapshot = FirestoreAnswers::document(kDocuments, value);
    } catch (const DocumentError&) {
        return;
    }
    fuzzRequire(snapshot.exists && snapshot.path.endsWith(snapshot.id), "a read document names itself");
    // The data read goes back as typed fields and reads the same again.
    const QJsonObject fields = FirestoreValues::toFields(snapshot.data);
    const QJsonObject again = FirestoreValues::fromFields(fields);
    fuzzRequire(QJsonDocument(again).toJson() == QJsonDocument(snapshot.data).toJson(), "the data goes both ways");

    QList<QJsonObject> values;
    for (auto it = fields.begin(); it != fields.end() && values.size() < 8; ++it)
        values.append(it->toObject());
    for (const QJsonObject& a : values) {
        fuzzRequire(FirestoreValues::compare(a, a) == 0, "a value equals itself");
        for (const QJsonObject& b : values)
            fuzzRequire(sign(FirestoreValues::compare(a, b)) == -sign(FirestoreValues::compare(b, a)),
                        "the order is antisymmetric");
    }
}

// The typed value as it came, read and ordered: unreadable ones are refused, never a crash.
void readValue(const QJsonValue& value)
{
    const QJsonObject typed = value.toObject();
    try {
        FirestoreValues::fromValue(typed);
        FirestoreValues::compare(typed, typed);
    } catch (const DocumentError&) {
    }
}
} // namespace

void fuzz_firestore_values(const QByteArray& input)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        return;
    if (document.isArray()) {
        for (const QJsonValue& item : document.array()) {
            const QJsonValue found = item.toObject().value(QStringLiteral("document"));
            if (!found.isUndefined())
                readDocument(found);
        }
        return;
    }
    const QJsonObject answer = document.object();
    readDocument(answer);
    for (const QJsonValue& found : answer.value(QStringLiteral("documents")).toArray())
        readDocument(found);
    readValue(answer);
    for (const QJsonValue& field : answer.value(QStringLiteral("fields")).toObject())
        readValue(field);
    try {
        FirestoreValues::fromFields(answer.value(QStringLiteral("fields")));
    } catch (const DocumentError&) {
    }
    if (const QJsonValue path = answer.value(QStringLiteral("fieldPath")); path.isString())
        if (const auto segments = FirestoreValues::parseFieldPath(path.toString()))
            fuzzRequire(FirestoreValues::parseFieldPath(FirestoreValues::fieldPath(*segments)) == segments,
                        "a field path reads back");
}
