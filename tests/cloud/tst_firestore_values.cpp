// The typed values of the document service and their JSON counterparts.
#include "CloudErrorCode.h"
#include "TestMain.h"
#include "cloud/firebase/FirestoreValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// A JSON document has a list or an object at its top, so a bare scalar is wrapped in brackets
// first: 2.5 becomes [2.5], whose first item is the value. Text that does not parse gives an empty
// list, whose first() is Undefined.
QJsonValue parse(const QByteArray& text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().first();
}

// The reverse of parse(), by the same detour: the value prints as [2.5], then the last and the
// first byte are cut off. Comparing this text shows differences in how a number is written that
// value equality can miss.
QByteArray print(const QJsonValue& value)
{
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
}

// Integers and doubles are told apart by the variant type Qt keeps for them.
QString shape(const QJsonValue& value)
{
    // JSON has one number type, and Qt compares an integer and a double by their numeric value, so
    // 3 and 3.0 pass as equal. This text keeps them apart: [1,2.5] becomes "[int,double]".
    switch (value.type()) {
    case QJsonValue::Double:
        return value.toVariant().typeId() == QMetaType::LongLong ? u"int"_s : u"double"_s;
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& v : value.toArray())
            parts.append(shape(v));
        return u"["_s + parts.join(u',') + u"]"_s;
    }
    case QJsonValue::Object: {
        QStringList parts;
        const QJsonObject o = value.toObject();
        // QJsonObject iterates in key order, so two equal objects give the same text whatever the
        // order of insertion. {"b":1.5,"c":[]} becomes "{b:double,c:[]}".
        for (auto it = o.begin(); it != o.end(); ++it)
            parts.append(it.key() + u":"_s + shape(*it));
        return u"{"_s + parts.join(u',') + u"}"_s;
    }
    // Null, booleans and texts stand for themselves. The UTF-8 bytes are read one character per
    // byte, which is enough because the result is only compared with another one made the same
    // way.
    default:
        return QString::fromLatin1(print(value));
    }
}
} // namespace

// The tables separate two contracts: bothWays holds values that survive writing and reading
// unchanged, kindsReadOnly holds typed forms that are accepted on reading but are not what writing
// the result would give back in general. Refusals, field paths and ordering have tables of their
// own.
class FirestoreValuesTest : public QObject {
    Q_OBJECT
private slots:
    void bothWays_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("null") << QByteArray("null") << QByteArray(R"({"nullValue":null})");
        QTest::newRow("true") << QByteArray("true") << QByteArray(R"({"booleanValue":true})");
        QTest::newRow("false") << QByteArray("false") << QByteArray(R"({"booleanValue":false})");
        // An integer travels as text inside integerValue, so that no JSON reader on the way can
        // round it to a double.
        QTest::newRow("zero") << QByteArray("0") << QByteArray(R"({"integerValue":"0"})");
        QTest::newRow("negative integer") << QByteArray("-42") << QByteArray(R"({"integerValue":"-42"})");
        // This is 2^53 + 1, the first positive integer that no double can hold. A detour through
        // double anywhere would return 9007199254740992.
        QTest::newRow("integer past 2^53") << QByteArray("9007199254740993") << QByteArray(R"({"integerValue":"9007199254740993"})");
        // The upper limit of a signed 64-bit integer, 2^63 - 1. The next number up is refused in
        // badInput_data.
        QTest::newRow("largest integer") << QByteArray("9223372036854775807") << QByteArray(R"({"integerValue":"9223372036854775807"})");
        QTest::newRow("fraction") << QByteArray("2.5") << QByteArray(R"({"doubleValue":2.5})");
        QTest::newRow("small double") << QByteArray("1e-300") << QByteArray(R"({"doubleValue":1e-300})");
        QTest::newRow("text") << QByteArray(R"("Vol d'été ✈")") << QByteArray(R"({"stringValue":"Vol d'été ✈"})");
        QTest::newRow("empty text") << QByteArray(R"("")") << QByteArray(R"({"stringValue":""})");
        // Writing does not guess a timestamp from the look of a text. Were it to, a user's string
        // that happens to be a date would change its kind and its sort position.
        QTest::newRow("ISO date stays text") << QByteArray(R"("2026-01-02T03:04:05.678Z")")
                                             << QByteArray(R"({"stringValue":"2026-01-02T03:04:05.678Z"})");
        // An empty list is written without its "values" key, not with an empty one. The exact
        // comparison in bothWays depends on that form; the empty map likewise leaves out "fields".
        QTest::newRow("empty list") << QByteArray("[]") << QByteArray(R"({"arrayValue":{}})");
        QTest::newRow("list") << QByteArray(R"([1,"a",null,[true]])")
                              << QByteArray(R"({"arrayValue":{"values":[{"integerValue":"1"},{"stringValue":"a"},{"nullValue":null},)"
                                            R"({"arrayValue":{"values":[{"booleanValue":true}]}}]}})");
        QTest::newRow("empty map") << QByteArray("{}") << QByteArray(R"({"mapValue":{}})");
        // The key "x.y" contains a dot and must stay a single key. Dots separate segments only in
        // field paths, which fieldPath() and parseFieldPath() handle.
        QTest::newRow("nested map") << QByteArray(R"({"a":{"b":1.5,"c":[]},"x.y":"dot"})")
                                    << QByteArray(R"({"mapValue":{"fields":{"a":{"mapValue":{"fields":{"b":{"doubleValue":1.5},)"
                                                  R"("c":{"arrayValue":{}}}}},"x.y":{"stringValue":"dot"}}}})");
    }
    void bothWays()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, typed);
        const QJsonValue value = parse(json);
        const QJsonObject expected = QJsonDocument::fromJson(typed).object();
        // A typing error in a row's own JSON would parse to an empty object. This check reports it
        // here instead of as a puzzling difference in the conversion.
        QVERIFY(!expected.isEmpty());
        const QJsonObject written = FirestoreValues::toValue(value);
        QCOMPARE(written, expected);
        // The exact text too: an integer is never written as a double.
        QCOMPARE(QJsonDocument(written).toJson(QJsonDocument::Compact), QJsonDocument(expected).toJson(QJsonDocument::Compact));
        // Reads what was just written, not the expected text, so the two functions are tested as a
        // chain.
        const QJsonValue read = FirestoreValues::fromValue(written);
        QCOMPARE(read, value);
        // Equality alone would accept an integer that came back as an equal double, so the shape
        // and the printed text are compared as well.
        QCOMPARE(shape(read), shape(value));
        QCOMPARE(print(read), print(value));
    }

    void integersBuiltInCodeStayIntegers()
    {
        // These numbers come from C++ constructors and not from the JSON parser as in bothWays,
        // and must be told apart just as well: qint64 and int give integers, 2.5 a double.
        const QJsonObject data{{u"size"_s, qint64(123456789012345)}, {u"count"_s, 3}, {u"ratio"_s, 2.5}};
        const QJsonObject fields = FirestoreValues::toFields(data);
        QCOMPARE(fields.value(u"size"_s).toObject(), QJsonObject({{u"integerValue"_s, u"123456789012345"_s}}));
        QCOMPARE(fields.value(u"count"_s).toObject(), QJsonObject({{u"integerValue"_s, u"3"_s}}));
        QCOMPARE(fields.value(u"ratio"_s).toObject(), QJsonObject({{u"doubleValue"_s, 2.5}}));
        const QJsonObject back = FirestoreValues::fromFields(fields);
        QCOMPARE(back, data);
        // 123456789012345 is below 2^53, so a double would hold it exactly and the comparison
        // above would pass. Only the shape shows that it is still an integer.
        QCOMPARE(shape(back), shape(data));
    }

    // The columns are in the opposite order to those of bothWays_data: the typed form comes first,
    // because it is the input here.
    void kindsReadOnly_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("timestamp as its text") << QByteArray(R"({"timestampValue":"2026-03-04T05:06:07.123456Z"})")
                                               << QByteArray(R"("2026-03-04T05:06:07.123456Z")");
        // Every timestamp in the one form: UTC, microseconds, "Z" (ServerTime).
        QTest::newRow("timestamp without a fraction") << QByteArray(R"({"timestampValue":"2026-03-04T05:06:07Z"})")
                                                      << QByteArray(R"("2026-03-04T05:06:07.000000Z")");
        QTest::newRow("timestamp in milliseconds") << QByteArray(R"({"timestampValue":"2026-03-04T05:06:07.12Z"})")
                                                   << QByteArray(R"("2026-03-04T05:06:07.120000Z")");
        // Digits past the sixth are cut, not rounded: .123456789 becomes .123456 and not .123457.
        QTest::newRow("timestamp in nanoseconds") << QByteArray(R"({"timestampValue":"2026-03-04T05:06:07.123456789Z"})")
                                                  << QByteArray(R"("2026-03-04T05:06:07.123456Z")");
        // Half past midnight at +01:00 is 23:30 UTC on the day before, so the conversion carries
        // into the previous day, month and year.
        QTest::newRow("timestamp with an offset") << QByteArray(R"({"timestampValue":"2026-01-01T00:30:00.5+01:00"})")
                                                  << QByteArray(R"("2025-12-31T23:30:00.500000Z")");
        QTest::newRow("bytes as base64") << QByteArray(R"({"bytesValue":"AAEC"})") << QByteArray(R"("AAEC")");
        // Everything up to and including "/documents/" is dropped, which leaves the path relative
        // to the database: users/u1.
        QTest::newRow("reference as its path")
            << QByteArray(R"({"referenceValue":"projects/p/databases/(default)/documents/users/u1"})") << QByteArray(R"("users/u1")");
        QTest::newRow("geo point") << QByteArray(R"({"geoPointValue":{"latitude":48.5,"longitude":-2.25}})")
                                   << QByteArray(R"({"latitude":48.5,"longitude":-2.25})");
        // A coordinate that is left out counts as 0, so an empty point is valid and reads with
        // both keys present.
        QTest::newRow("geo point at zero") << QByteArray(R"({"geoPointValue":{}})") << QByteArray(R"({"latitude":0,"longitude":0})");
        QTest::newRow("null as its enum") << QByteArray(R"({"nullValue":"NULL_VALUE"})") << QByteArray("null");
        // A plain JSON number is tolerated in integerValue as long as it is whole; 1.5 is refused
        // in badInput_data.
        QTest::newRow("integer as a number") << QByteArray(R"({"integerValue":7})") << QByteArray("7");
        // Qt's JSON keeps an integral double as an integer: the same number, the same text.
        QTest::newRow("integral double") << QByteArray(R"({"doubleValue":3})") << QByteArray("3");
        QTest::newRow("map without fields") << QByteArray(R"({"mapValue":{}})") << QByteArray("{}");
    }
    // One direction only. A timestamp reads as plain text, for instance, and writing that text
    // again would give a stringValue.
    void kindsReadOnly()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, json);
        const QJsonValue read = FirestoreValues::fromValue(QJsonDocument::fromJson(typed).object());
        QCOMPARE(read, parse(json));
    }

    // JSON has no number for infinity or NaN, so doubleValue carries them as the texts "Infinity",
    // "-Infinity" and "NaN".
    void nonFiniteDoubles()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(FirestoreValues::toValue(inf), QJsonObject({{u"doubleValue"_s, u"Infinity"_s}}));
        QCOMPARE(FirestoreValues::toValue(-inf), QJsonObject({{u"doubleValue"_s, u"-Infinity"_s}}));
        QCOMPARE(FirestoreValues::toValue(std::nan("")), QJsonObject({{u"doubleValue"_s, u"NaN"_s}}));
        QCOMPARE(FirestoreValues::fromValue(QJsonObject{{u"doubleValue"_s, u"-Infinity"_s}}).toDouble(), -inf);
        // NaN is unequal even to itself, so the result is tested with isnan and not compared.
        QVERIFY(std::isnan(FirestoreValues::fromValue(QJsonObject{{u"doubleValue"_s, u"NaN"_s}}).toDouble()));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::newRow("not an object") << QByteArray(R"("text")");
        // A typed value has exactly one key, which names its kind. This row has none and the next
        // has two; neither says which kind is meant.
        QTest::newRow("no kind") << QByteArray("{}");
        QTest::newRow("two kinds") << QByteArray(R"({"stringValue":"a","integerValue":"1"})");
        QTest::newRow("unknown kind") << QByteArray(R"({"decimalValue":"1"})");
        QTest::newRow("integer text") << QByteArray(R"({"integerValue":"12a"})");
        // 9223372036854775808 is 2^63, one past the largest signed 64-bit integer. It must be
        // refused, not clamped or wrapped to a negative number.
        QTest::newRow("integer too large") << QByteArray(R"({"integerValue":"9223372036854775808"})");
        QTest::newRow("integer fraction") << QByteArray(R"({"integerValue":1.5})");
        // doubleValue accepts text for special names such as "NaN", but a number spelled as text
        // is an error.
        QTest::newRow("double text") << QByteArray(R"({"doubleValue":"1.5"})");
        QTest::newRow("boolean text") << QByteArray(R"({"booleanValue":"true"})");
        QTest::newRow("string number") << QByteArray(R"({"stringValue":5})");
        QTest::newRow("timestamp number") << QByteArray(R"({"timestampValue":5})");
        QTest::newRow("timestamp text") << QByteArray(R"({"timestampValue":"yesterday"})");
        // Without a zone the text names no single instant, so it is refused and not taken as local
        // time or UTC.
        QTest::newRow("timestamp without its zone") << QByteArray(R"({"timestampValue":"2026-03-04T05:06:07"})");
        QTest::newRow("timestamp of month 13") << QByteArray(R"({"timestampValue":"2026-13-04T05:06:07Z"})");
        // At -01:00 this is 10000-01-01T00:30:00 in UTC. The year is valid as written but needs
        // five digits once converted, which would break the fixed-width form.
        QTest::newRow("timestamp past year 9999") << QByteArray(R"({"timestampValue":"9999-12-31T23:30:00-01:00"})");
        QTest::newRow("null with a value") << QByteArray(R"({"nullValue":0})");
        QTest::newRow("map not an object") << QByteArray(R"({"mapValue":[]})");
        QTest::newRow("map fields not a map") << QByteArray(R"({"mapValue":{"fields":[]}})");
        // The fault sits two maps down. It has to fail the whole value, not drop or blank the one
        // field.
        QTest::newRow("bad value deep in a map") << QByteArray(R"({"mapValue":{"fields":{"a":{"mapValue":{"fields":{"b":{"x":1}}}}}}})");
        QTest::newRow("array values not a list") << QByteArray(R"({"arrayValue":{"values":{}}})");
        QTest::newRow("bad item in a list") << QByteArray(R"({"arrayValue":{"values":[{"stringValue":"a"},7]}})");
        QTest::newRow("geo point coordinate text") << QByteArray(R"({"geoPointValue":{"latitude":"1"}})");
    }
    void badInput()
    {
        QFETCH(QByteArray, typed);
        // parse() keeps the row's own type. Taking object() of the document, as other tests do,
        // would turn the text of the first row into an empty object and test something else.
        const QJsonValue value = parse(typed);
        QCOMPARE(errorCode<DocumentError>([&] { FirestoreValues::fromValue(value); }), u"invalid-argument"_s);
        // The same value placed in a field must fail with the same code, so reading a document is
        // as strict as reading a single value.
        QCOMPARE(errorCode<DocumentError>([&] { FirestoreValues::fromFields(QJsonObject{{u"f"_s, value}}); }), u"invalid-argument"_s);
    }

    void fieldsNotAMap()
    {
        QCOMPARE(errorCode<DocumentError>([] { FirestoreValues::fromFields(QJsonArray()); }), u"invalid-argument"_s);
        // Looking up a missing key in a QJsonObject gives Undefined. A document without "fields"
        // therefore reads as empty, whereas a value of the wrong type, as above, is an error.
        QCOMPARE(FirestoreValues::fromFields(QJsonValue(QJsonValue::Undefined)), QJsonObject());
    }

    // A segment stays bare if it begins with a letter or underscore and goes on with letters,
    // digits or underscores. The other rows go between backticks, and the accented one shows that
    // only ASCII letters count as plain.
    void fieldPaths_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringList{"roles", "admin"} << "roles.admin";
        QTest::newRow("underscore and digits") << QStringList{"_a1", "b_2"} << "_a1.b_2";
        QTest::newRow("leading digit") << QStringList{"1st"} << "`1st`";
        QTest::newRow("dot inside") << QStringList{"x.y", "z"} << "`x.y`.z";
        QTest::newRow("blank, accent") << QStringList{"a b", "été"} << "`a b`.`été`";
        // The segment is it, a backtick, s and one backslash. Inside the quotes both special
        // characters get a backslash in front, so the closing backtick cannot be mistaken for part
        // of the name.
        QTest::newRow("backtick and backslash") << QStringList{"it`s\\"} << "`it\\`s\\\\`";
    }
    void fieldPaths()
    {
        QFETCH(QStringList, segments);
        QFETCH(QString, path);
        QCOMPARE(FirestoreValues::fieldPath(segments), path);
        // Parsing must undo the quoting exactly, so each row also serves as a test of the reverse
        // direction.
        QCOMPARE(FirestoreValues::parseFieldPath(path), std::optional<QStringList>(segments));
    }

    // A malformed path gives an empty optional and no exception, unlike a malformed value.
    void malformedFieldPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("empty segment") << "a..b";
        QTest::newRow("trailing dot") << "a.";
        QTest::newRow("unquoted blank") << "a b";
        QTest::newRow("unclosed quote") << "`a";
        QTest::newRow("empty quotes") << "``";
        QTest::newRow("text after quotes") << "`a`b";
    }
    void malformedFieldPaths()
    {
        QFETCH(QString, path);
        QVERIFY(!FirestoreValues::parseFieldPath(path));
    }

    // The rows between kinds form a chain: null, booleans, numbers, timestamps, texts, bytes, and
    // further on lists before maps. A kind's place decides before any content does, so true sorts
    // below -5.
    void order_data()
    {
        QTest::addColumn<QByteArray>("lower");
        QTest::addColumn<QByteArray>("higher");
        QTest::newRow("null before false") << QByteArray(R"({"nullValue":null})") << QByteArray(R"({"booleanValue":false})");
        QTest::newRow("booleans before numbers") << QByteArray(R"({"booleanValue":true})") << QByteArray(R"({"integerValue":"-5"})");
        // 2^53 and 2^53 + 1 become the same double. Comparing integers as doubles would call them
        // equal.
        QTest::newRow("integers exactly") << QByteArray(R"({"integerValue":"9007199254740992"})")
                                          << QByteArray(R"({"integerValue":"9007199254740993"})");
        QTest::newRow("integer and double") << QByteArray(R"({"integerValue":"2"})") << QByteArray(R"({"doubleValue":2.5})");
        // NaN is neither less nor greater than any number by the usual operators. It needs a fixed
        // place, below -Infinity, or sorting would have no consistent order.
        QTest::newRow("NaN first of numbers") << QByteArray(R"({"doubleValue":"NaN"})") << QByteArray(R"({"doubleValue":"-Infinity"})");
        QTest::newRow("numbers before timestamps") << QByteArray(R"({"doubleValue":1e300})")
                                                   << QByteArray(R"({"timestampValue":"1970-01-01T00:00:00Z"})");
        QTest::newRow("timestamps by instant") << QByteArray(R"({"timestampValue":"2026-01-01T00:00:00.9Z"})")
                                               << QByteArray(R"({"timestampValue":"2026-01-01T00:00:01Z"})");
        // Both instants lie in the same millisecond, which is the finest step a QDateTime keeps.
        // The comparison must use the microseconds as well.
        QTest::newRow("timestamps to the microsecond") << QByteArray(R"({"timestampValue":"2026-01-01T00:00:00.000001Z"})")
                                                       << QByteArray(R"({"timestampValue":"2026-01-01T00:00:00.000002Z"})");
        QTest::newRow("timestamps before texts") << QByteArray(R"({"timestampValue":"2026-01-01T00:00:00Z"})")
                                                 << QByteArray(R"({"stringValue":""})");
        // Z is byte 0x5A and a is 0x61. A comparison by locale or without regard to case would put
        // them the other way round.
        QTest::newRow("texts by UTF-8 bytes") << QByteArray(R"({"stringValue":"Z"})") << QByteArray(R"({"stringValue":"a"})");
        QTest::newRow("texts before references") << QByteArray(R"({"stringValue":"zzz"})") << QByteArray(R"({"bytesValue":""})");
        // When one list is the beginning of the other, the shorter is lower, even if the extra
        // item is null, the lowest of the kinds.
        QTest::newRow("lists by items") << QByteArray(R"({"arrayValue":{"values":[{"integerValue":"1"}]}})")
                                        << QByteArray(R"({"arrayValue":{"values":[{"integerValue":"1"},{"nullValue":null}]}})");
        QTest::newRow("lists before maps") << QByteArray(R"({"arrayValue":{}})") << QByteArray(R"({"mapValue":{}})");
    }
    void order()
    {
        QFETCH(QByteArray, lower);
        QFETCH(QByteArray, higher);
        const QJsonObject a = QJsonDocument::fromJson(lower).object();
        const QJsonObject b = QJsonDocument::fromJson(higher).object();
        // Checking both directions and each lower value against itself covers what a sort relies
        // on. The last check also demands that NaN compares equal to NaN.
        QVERIFY(FirestoreValues::compare(a, b) < 0);
        QVERIFY(FirestoreValues::compare(b, a) > 0);
        QCOMPARE(FirestoreValues::compare(a, a), 0);
    }
};

// The class with Q_OBJECT is defined in this source and not in a header, so the generated .moc has
// to be included below it.
SKYVANE_TEST_MAIN(FirestoreValuesTest)
#include "tst_firestore_values.moc"
