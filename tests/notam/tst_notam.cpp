// The NOTAM record: how it is read from one "notam" object of an answer, its JSON form, and
// when two records are the same NOTAM.
#include "core/AppException.h"
#include "notam/Notam.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QSet>

// These tests pin how a JSON object turns into a Notam, which JSON a Notam gives back, and what
// equality and hashing look at. Small helpers build the inputs, so each row of a table states just
// the JSON or the fields that matter to it. A slot ending in _data fills a table, and Qt Test then
// runs the slot of the same name once per row. Declaring Notam as a metatype lets the identity
// table hold whole records as columns. The tests share no state, so they can run in any order.
Q_DECLARE_METATYPE(Notam)

using namespace Qt::StringLiterals;

namespace {

// Text that does not parse gives an empty object, not an error, so a typing slip in a row's JSON
// shows up as the fallback values of the "empty object" row.
QJsonObject objectOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

// An object of one text field.
QByteArray oneField(const char* key, const QByteArray& value)
{
    // The value is pasted in without escaping, so it must hold no quote, backslash or control
    // character. For example "text" and WW give {"text":"WW"}.
    return "{\"" + QByteArray(key) + "\":\"" + value + "\"}";
}

// Fills the record directly, without fromJson, so the identity and JSON form tests do not depend
// on the parsing rules or length bounds.
Notam notamOf(const QString& id, const QString& location, const QString& title, const QString& text,
              const QString& classification = u"INTL"_s)
{
    Notam notam;
    notam.id = id;
    notam.icaoLocation = location;
    notam.title = title;
    notam.text = text;
    notam.classification = classification;
    return notam;
}

} // namespace

class NotamTest : public QObject {
    Q_OBJECT

private slots:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("classification");
        // The title is made by joining series and number: "A" and "0123/26" give "A0123/26".
        QTest::newRow("every field")
            << QByteArray(R"({"id":"NOTAM_1_123","series":"A","number":"0123/26","text":"RWY 08/26 CLSD","icaoLocation":"GMMX","classification":"INTL"})")
            << u"NOTAM_1_123"_s << u"A0123/26"_s << u"RWY 08/26 CLSD"_s << u"GMMX"_s << u"INTL"_s;
        QTest::newRow("only series and number")
            << QByteArray(R"({"series":"A","number":"0123/24"})")
            << u"No ID"_s << u"A0123/24"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        // A missing number reads as "Unknown" and a missing series as nothing, which is why the
        // title here is "Unknown" and not "No Title Available".
        QTest::newRow("empty object")
            << QByteArray("{}") << u"No ID"_s << u"Unknown"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        QTest::newRow("nulls count as missing")
            << QByteArray(R"({"id":null,"series":null,"number":null,"text":null,"icaoLocation":null,"classification":null})")
            << u"No ID"_s << u"Unknown"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        QTest::newRow("series with an empty number")
            << QByteArray(R"({"series":"A","number":""})") << u"No ID"_s << u"A"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        // An empty number is present, so it does not turn into "Unknown". The joined title is then
        // empty, and only that case gives "No Title Available".
        QTest::newRow("no series, empty number")
            << QByteArray(R"({"number":""})") << u"No ID"_s << u"No Title Available"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        QTest::newRow("empty series, empty number")
            << QByteArray(R"({"series":"","number":""})") << u"No ID"_s << u"No Title Available"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        QTest::newRow("series without a number")
            << QByteArray(R"({"series":"B"})") << u"No ID"_s << u"BUnknown"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        QTest::newRow("number without a series")
            << QByteArray(R"({"number":"0042/26","id":"X"})") << u"X"_s << u"0042/26"_s << u"No Body Available"_s << u"N/A"_s << u"Unknown"_s;
        // The fallbacks are for missing or null fields only. A field sent as empty text stays
        // empty, and a null QString compares equal to an empty one.
        QTest::newRow("empty texts stay empty")
            << QByteArray(R"({"id":"","text":"","icaoLocation":"","classification":"","number":"1"})")
            << QString() << u"1"_s << QString() << QString() << QString();
        // In the raw literal the line break is still a JSON escape, which the parser decodes; the
        // expected text holds a real line break.
        QTest::newRow("accents and line breaks")
            << QByteArray(R"({"id":"é","text":"PISTE FERMÉE\nSAUF URGENCE","number":"7"})")
            << u"é"_s << u"7"_s << u"PISTE FERMÉE\nSAUF URGENCE"_s << u"N/A"_s << u"Unknown"_s;
        // 20000 characters are the most a text may hold; fieldNotText refuses 20001.
        QTest::newRow("text at its bound")
            << oneField("text", QByteArray(20000, 'W'))
            << u"No ID"_s << u"Unknown"_s << QString(20000, u'W') << u"N/A"_s << u"Unknown"_s;
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        const Notam notam = Notam::fromJson(objectOf(json));
        QTEST(notam.id, "id");
        QTEST(notam.title, "title");
        QTEST(notam.text, "text");
        QTEST(notam.icaoLocation, "location");
        QTEST(notam.classification, "classification");
    }

    // Unlike null, which counts as missing, a value of another type or over its length bound makes
    // fromJson throw.
    void fieldNotText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::newRow("id a number") << QByteArray(R"({"id":12})") << u"id"_s;
        QTest::newRow("series a boolean") << QByteArray(R"({"series":true})") << u"series"_s;
        QTest::newRow("number a number") << QByteArray(R"({"number":123})") << u"number"_s;
        QTest::newRow("text an object") << QByteArray(R"({"text":{"en":"x"}})") << u"text"_s;
        QTest::newRow("location a list") << QByteArray(R"({"icaoLocation":["GMMX"]})") << u"icaoLocation"_s;
        QTest::newRow("classification a number") << QByteArray(R"({"classification":1})") << u"classification"_s;
        QTest::newRow("text of a megabyte") << oneField("text", QByteArray(1000 * 1000, 'W')) << u"text"_s;
        QTest::newRow("text a character too long") << oneField("text", QByteArray(20001, 'W')) << u"text"_s;
        QTest::newRow("location of a kilobyte") << oneField("icaoLocation", QByteArray(1000, 'G')) << u"icaoLocation"_s;
        QTest::newRow("number too long") << oneField("number", QByteArray(201, '1')) << u"number"_s;
    }
    void fieldNotText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        try {
            Notam::fromJson(objectOf(json));
            // QFAIL records the failure and leaves the slot, so the handler below never mistakes
            // it for the expected exception.
            QFAIL("a field that is not text was taken");
        } catch (const AppException& e) {
            // The name is looked for with its quotes, because the message may also hold the bare
            // word text, as in "is not text".
            QVERIFY2(e.message().contains(u'"' + field + u'"'), qPrintable(e.message()));
        }
    }

    // The dossier reads the records back by these names.
    void jsonForm()
    {
        const Notam notam = notamOf(u"N1"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s, u"DOM"_s);
        const QJsonObject json = notam.toJson();
        // QJsonObject gives its keys sorted, so this list is alphabetical whatever order toJson
        // inserts them in. Comparing the whole list also catches an added key.
        QCOMPARE(json.keys(), (QStringList{u"classification"_s, u"icaoLocation"_s, u"id"_s, u"text"_s, u"title"_s}));
        QCOMPARE(json.value(u"id"_s).toString(), u"N1"_s);
        QCOMPARE(json.value(u"title"_s).toString(), u"A0001/26"_s);
        QCOMPARE(json.value(u"text"_s).toString(), u"TWY B CLSD"_s);
        QCOMPARE(json.value(u"icaoLocation"_s).toString(), u"GMMX"_s);
        QCOMPARE(json.value(u"classification"_s).toString(), u"DOM"_s);
    }

    void identity_data()
    {
        QTest::addColumn<Notam>("a");
        QTest::addColumn<Notam>("b");
        QTest::addColumn<bool>("same");
        const Notam base = notamOf(u"N1"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s);
        QTest::newRow("itself") << base << base << true;
        QTest::newRow("same id, other fields")
            << base << notamOf(u"N1"_s, u"GMAD"_s, u"A0009/26"_s, u"other text"_s, u"DOM"_s) << true;
        QTest::newRow("other id, same fields") << base << notamOf(u"N2"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s) << false;
        QTest::newRow("ids differ in case") << base << notamOf(u"n1"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s) << false;
        // "No ID" is what fromJson puts in for a missing id, so it identifies nothing. Two such
        // records are compared by location, title and text; classification is left out, as the
        // next row shows with INTL against DOM.
        const Notam noId = notamOf(u"No ID"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s);
        QTest::newRow("no id, same location, title and text")
            << noId << notamOf(u"No ID"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s, u"DOM"_s) << true;
        QTest::newRow("no id, other location") << noId << notamOf(u"No ID"_s, u"GMAD"_s, u"A0001/26"_s, u"TWY B CLSD"_s) << false;
        QTest::newRow("no id, other title") << noId << notamOf(u"No ID"_s, u"GMMX"_s, u"A0002/26"_s, u"TWY B CLSD"_s) << false;
        QTest::newRow("no id, other text") << noId << notamOf(u"No ID"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY C CLSD"_s) << false;
        QTest::newRow("no id against an id") << noId << notamOf(u"N1"_s, u"GMMX"_s, u"A0001/26"_s, u"TWY B CLSD"_s) << false;
    }
    void identity()
    {
        QFETCH(Notam, a);
        QFETCH(Notam, b);
        QFETCH(bool, same);
        // Equality is checked both ways round, since an id on one side only could make the answer
        // depend on the order.
        QCOMPARE(a == b, same);
        QCOMPARE(b == a, same);
        // Equal records must hash alike or a QSet would keep both. Unequal ones may collide, so
        // nothing is asked of their hashes.
        if (same)
            QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(QSet<Notam>({a, b}).size(), same ? 1 : 2);
    }

    // Records read without an id are each one NOTAM: a set keeps all of them.
    void recordsWithoutIdStayApart()
    {
        // The second record differs from the first in location only and the third in number only.
        // The first is put in twice, so four insertions leave three records.
        const QJsonObject first = objectOf(R"({"series":"A","number":"0001/26","text":"RWY CLSD","icaoLocation":"GMMX"})");
        const QJsonObject second = objectOf(R"({"series":"A","number":"0001/26","text":"RWY CLSD","icaoLocation":"GMAD"})");
        const QJsonObject third = objectOf(R"({"series":"A","number":"0002/26","text":"RWY CLSD","icaoLocation":"GMMX"})");
        const QSet<Notam> set{Notam::fromJson(first), Notam::fromJson(second), Notam::fromJson(third), Notam::fromJson(first)};
        QCOMPARE(set.size(), 3);
        for (const Notam& notam : set)
            QCOMPARE(notam.id, u"No ID"_s);
    }
};

SKYVANE_TEST_MAIN(NotamTest)
#include "tst_notam.moc"
