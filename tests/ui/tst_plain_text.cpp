// Every text element of the program's QML shows its text as plain text, unless its text is one
// of the program's own fixed texts: a text bound to anything else may come from outside.
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Element {
    QString type;
    int line = 0;
    QString own;  // the element's own text, nested blocks left out
};

// Skips a string literal or a comment starting at i; returns the index after it, or i.
qsizetype skipped(const QString& src, qsizetype i)
{
    const qsizetype n = src.size();
    if (src.mid(i, 2) == u"//"_s) {
        const qsizetype end = src.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (src.mid(i, 2) == u"/*"_s) {
        const qsizetype end = src.indexOf(u"*/"_s, i + 2);
        return end < 0 ? n : end + 2;
    }
    const QChar quote = src[i];
    if (quote == u'"' || quote == u'\'' || quote == u'`') {
        qsizetype j = i + 1;
        while (j < n && src[j] != quote)
            j += src[j] == u'\\' ? 2 : 1;
        return std::min(j + 1, n);
    }
    return i;
}

// The text, rich-text and editable elements of one QML source, each with its own text.
QList<Element> textElements(const QString& src)
{
    static const QStringList types{u"Text"_s, u"Label"_s, u"TextEdit"_s, u"TextArea"_s};
    static const QRegularExpression typeBefore(u"(?<![\\w.])(\\w+)\\s*$"_s);
    QList<Element> out;
    struct Open { qsizetype at; QString type; QString own; };
    QList<Open> stack;
    for (qsizetype i = 0; i < src.size();) {
        if (const qsizetype next = skipped(src, i); next != i) {
            if (!stack.isEmpty())
                stack.last().own += src.mid(i, next - i);
            i = next;
            continue;
        }
        const QChar c = src[i];
        if (c == u'{') {
            const qsizetype from = std::max<qsizetype>(0, i - 80);
            const auto match = typeBefore.match(src.mid(from, i - from));
            stack.append({i, match.hasMatch() ? match.captured(1) : QString(), {}});
        } else if (c == u'}' && !stack.isEmpty()) {
            const Open open = stack.takeLast();
            if (types.contains(open.type))
                out.append({open.type, int(src.left(open.at).count(u'\n')) + 1, open.own});
        } else if (!stack.isEmpty()) {
            stack.last().own += c;
        }
        ++i;
    }
    return out;
}

// A text fixed in the program: one string literal, maybe translated.
bool isFixedText(const QString& value)
{
    static const QRegularExpression literal(
        u"^(qsTr\\()?(\"([^\"\\\\]|\\\\.)*\"|'([^'\\\\]|\\\\.)*')\\)?;?$"_s);
    return literal.match(value.trimmed()).hasMatch();
}

// What is wrong with the element, or nothing.
QString fault(const Element& e)
{
    static const QRegularExpression format(u"(^|[;\\n])\\s*textFormat\\s*:\\s*([\\w.]+)"_s);
    static const QRegularExpression text(u"(^|[;\\n])\\s*text\\s*:\\s*([^\\n;]*)"_s);
    const auto f = format.match(e.own);
    const auto t = text.match(e.own);
    const bool fixed = t.hasMatch() && isFixedText(t.captured(2));
    if (fixed)
        return {};
    if (!f.hasMatch())
        return u"shows a text that is not one of the program's own without textFormat PlainText"_s;
    if (!f.captured(2).endsWith(u".PlainText"_s))
        return u"shows a text that is not one of the program's own as "_s + f.captured(2);
    return {};
}

QStringList faultsIn(const QString& src)
{
    QStringList out;
    for (const Element& e : textElements(src))
        if (const QString why = fault(e); !why.isEmpty())
            out << u"%1 at line %2 %3"_s.arg(e.type).arg(e.line).arg(why);
    return out;
}

} // namespace

class PlainTextTest : public QObject {
    Q_OBJECT

private slots:
    // The rule itself, on small sources: what it lets through and what it stops.
    void rule_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("fixed text") << u"Text { text: \"Bonjour\"; color: \"red\" }"_s << true;
        QTest::newRow("fixed rich text") << u"Text {\n textFormat: Text.RichText\n text: \"<b>Note</b>\"\n}"_s << true;
        QTest::newRow("translated fixed text") << u"Label { text: qsTr(\"Fermer\") }"_s << true;
        QTest::newRow("bound text, plain") << u"Text {\n textFormat: Text.PlainText\n text: card.text\n}"_s << true;
        QTest::newRow("bound text, one line") << u"Text { textFormat: Text.PlainText; text: card.text }"_s << true;
        QTest::newRow("bound text") << u"Text {\n text: card.text\n}"_s << false;
        QTest::newRow("bound label") << u"Label { text: model.note }"_s << false;
        QTest::newRow("joined text") << u"Text { text: \"Score: \" + state.score }"_s << false;
        QTest::newRow("bound text, rich") << u"Text {\n textFormat: Text.StyledText\n text: notam.text\n}"_s << false;
        QTest::newRow("bound text, auto") << u"Text {\n textFormat: Text.AutoText\n text: notam.text\n}"_s << false;
        QTest::newRow("text given by the user of a component") << u"Text {\n color: \"white\"\n}"_s << false;
        QTest::newRow("editable area") << u"TextArea { text: state.note }"_s << false;
        QTest::newRow("editable area, plain") << u"TextArea { textFormat: TextEdit.PlainText; text: state.note }"_s << true;
        // The format of an inner element is not the outer one's.
        QTest::newRow("nested plain text does not count")
            << u"Text {\n text: card.text\n Text { textFormat: Text.PlainText; text: \"x\" }\n}"_s << false;
        QTest::newRow("inside a control")
            << u"Button {\n contentItem: Text {\n text: button.label\n }\n}"_s << false;
        QTest::newRow("braces in strings and comments")
            << u"Item {\n // Text {\n property string s: \"Text { }\"\n Text { text: \"}\" }\n}"_s << true;
    }
    void rule()
    {
        QFETCH(QString, qml);
        QFETCH(bool, accepted);
        const QStringList faults = faultsIn(qml);
        QVERIFY2(faults.isEmpty() == accepted, qPrintable(faults.join(u"; "_s)));
    }

    void everyScreenFollowsTheRule()
    {
        QStringList faults;
        int elements = 0;
        QDirIterator it(QStringLiteral(SKYVANE_SOURCE_DIR "/app"), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString src = QString::fromUtf8(file.readAll());
            elements += int(textElements(src).size());
            for (const QString& f : faultsIn(src))
                faults << QDir(QStringLiteral(SKYVANE_SOURCE_DIR)).relativeFilePath(file.fileName()) + u": "_s + f;
        }
        QVERIFY(elements > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(u"\n"_s + faults.join(u"\n"_s)));
    }
};

SKYVANE_TEST_MAIN(PlainTextTest)
#include "tst_plain_text.moc"
