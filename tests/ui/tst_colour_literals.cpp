// No view holds a colour of its own: every colour in the QML under app/ comes from Tokens
// (app/ui/Tokens.qml). A hex colour, a colour built with Qt.rgba and its kin, or a named colour
// anywhere else is named with its file and line; "transparent", no fill at all, is no colour.
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Matches a quoted string that is a colour from quote to quote, or a call of one of Qt's colour
// functions. The pattern is built on the first call and shared by later ones, as colourLiterals
// asks for it on each line.
const QRegularExpression& colourLiteral()
{
    static const QRegularExpression pattern = [] {
        QStringList named;
        const QStringList names = QColor::colorNames();
        for (const QString& name : names) {
            // colorNames() lists "transparent" among the colours, so it has to be left out here
            // for views to be free to use it.
            if (name != u"transparent"_s)
                named << QRegularExpression::escape(name);
        }
        // The \1 asks for the same quote that opened the string, right after the colour. So
        // "#12345" fails, as three or four digits leave some over before the quote and six are not
        // there, and "Red alert" fails because more text follows the name. Ignoring case lets
        // "Orange" match "orange".
        return QRegularExpression(u"([\"'])(?:#(?:[0-9a-fA-F]{3,4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})|"_s
                                      + named.join(u'|') + u")\\1|\\bQt\\.(?:rgba|rgb|hsla|hsva|hsl|hsv)\\s*\\("_s,
                                  QRegularExpression::CaseInsensitiveOption);
    }();
    return pattern;
}

// The line without its trailing comment: from the first "//" that lies outside a string.
QString code(const QString& line)
{
    // Null outside a string; inside one, the quote that opened it, so that the other kind of quote
    // does not end it.
    QChar quote;
    // Stops one short of the end because line[i + 1] is read below; an empty line or a single
    // character comes back whole.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            // Steps over the escaped character. In 'it\'s // b' the middle quote would otherwise
            // end the string, the line would be cut at the slashes, and a colour after them would
            // be missed.
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'/' && line[i + 1] == u'/') {
            return line.left(i);
        }
    }
    return line;
}

// "<file>:<line>: <text>" for each line of a QML file under root that holds a colour literal;
// root's own ui/Tokens.qml is where they belong.
QStringList colourLiterals(const QString& root)
{
    QStringList found;
    const QDir base(root);
    QDirIterator files(root, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = base.relativeFilePath(path);
        if (name == u"ui/Tokens.qml"_s)
            continue;
        QFile file(path);
        // An unreadable file counts as a finding, so it fails the check instead of passing as free
        // of colours.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            found << name + u": cannot be read"_s;
            continue;
        }
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            ++number;
            // The match sees the line without its comment, but the report quotes it whole. A line
            // with several colours is reported once. The text goes in last, so a "%1" within it
            // stays as it is.
            if (colourLiteral().match(code(line)).hasMatch())
                found << u"%1:%2: %3"_s.arg(name).arg(number).arg(line);
        }
    }
    found.sort();
    return found;
}

// Makes the missing folders first, as opening a QFile does not. A failed QVERIFY returns from this
// helper alone: the calling slot runs on, though the test is already marked as failed. The file is
// closed, and so flushed, on return, before colourLiterals reads it.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class ColourLiteralsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row is one line of QML and whether it must be reported; the rows that must not be are
    // near misses of the pattern or colours inside comments.
    void eachKindIsNamed_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("named");
        QTest::newRow("rrggbb") << QByteArray("color: \"#FF1744\"") << true;
        QTest::newRow("aarrggbb") << QByteArray("color: \"#80ffffff\"") << true;
        QTest::newRow("rgb") << QByteArray("color: \"#abc\"") << true;
        QTest::newRow("argb") << QByteArray("color: \"#8abc\"") << true;
        QTest::newRow("in a condition") << QByteArray("color: pressed ? Tokens.danger : \"#C62828\"") << true;
        QTest::newRow("Qt.rgba") << QByteArray("color: Qt.rgba(1, 1, 1, 0.2)") << true;
        QTest::newRow("Qt.rgb") << QByteArray("color: Qt.rgb(0.5, 0.5, 0.5)") << true;
        QTest::newRow("Qt.hsla") << QByteArray("color: Qt.hsla(0.2, 1, 0.5, 1)") << true;
        QTest::newRow("named") << QByteArray("iconMouseDown: \"lightgrey\"") << true;
        QTest::newRow("single quotes") << QByteArray("color: '#FF1744'") << true;
        QTest::newRow("named, capitals") << QByteArray("color: \"Orange\"") << true;
        QTest::newRow("in a model") << QByteArray("model: [{\"label\": \"CG\", \"colour\": \"#42A5F5\"}]") << true;
        QTest::newRow("after a comment-like text") << QByteArray("text: \"a // b\"; color: \"#123456\"") << true;
        QTest::newRow("after an escaped quote") << QByteArray("text: 'it\\'s // b'; color: \"#123456\"") << true;
        QTest::newRow("token") << QByteArray("color: Tokens.cardSurface") << false;
        QTest::newRow("token function") << QByteArray("color: Tokens.withAlpha(tint, 0.35)") << false;
        QTest::newRow("white") << QByteArray("color: \"white\"") << true;
        QTest::newRow("black in a condition") << QByteArray("color: solid ? \"black\" : Tokens.textPrimary") << true;
        QTest::newRow("transparent") << QByteArray("color: \"transparent\"") << false;
        QTest::newRow("five digits") << QByteArray("text: \"#12345\"") << false;
        QTest::newRow("hash in a text") << QByteArray("text: \"Piste #12\"") << false;
        QTest::newRow("colour word in a text") << QByteArray("text: \"Red alert\"") << false;
        QTest::newRow("comment") << QByteArray("// was \"#FFFFFF\"") << false;
        QTest::newRow("trailing comment") << QByteArray("color: Tokens.shade // \"#80000000\"") << false;
    }

    void eachKindIsNamed()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, named);
        QTemporaryDir root;
        // The line under test is the third of the file and indented, so the expected report also
        // checks the line count from 1 and the trimming.
        write(root.filePath(u"feat/View.qml"_s), "import QtQuick\nItem {\n    " + line + "\n}\n");
        const QStringList expected = named ? QStringList{u"feat/View.qml:3: "_s + QString::fromUtf8(line)} : QStringList();
        QCOMPARE(colourLiterals(root.path()), expected);
    }

    // The tokens file holds the colours; a file of that name elsewhere, or deeper, does not.
    void onlyTheTokensFileMayHoldThem()
    {
        QTemporaryDir root;
        write(root.filePath(u"ui/Tokens.qml"_s), "QtObject {\n    readonly property color accent: \"#FF1744\"\n}\n");
        write(root.filePath(u"feat/Tokens.qml"_s), "QtObject {\n    property color accent: \"#FF1744\"\n}\n");
        write(root.filePath(u"feat/deep/ui/Tokens.qml"_s), "QtObject {\n\n    property color tint: Qt.rgba(0, 0, 0, 1)\n}\n");
        write(root.filePath(u"feat/Clean.qml"_s), "Rectangle {\n    color: Tokens.accent\n}\n");
        // "Tokens.qml" sorts before "deep" because capitals come before small letters in this
        // comparison.
        QCOMPARE(colourLiterals(root.path()),
                 (QStringList{u"feat/Tokens.qml:2: property color accent: \"#FF1744\""_s,
                              u"feat/deep/ui/Tokens.qml:3: property color tint: Qt.rgba(0, 0, 0, 1)"_s}));
    }

    void noViewHoldsAColourOfItsOwn()
    {
        const QString app = QStringLiteral(SKYVANE_SOURCE_DIR "/app");
        // A missing folder would yield no files and so no findings; this keeps a wrong path from
        // passing as a clean tree.
        QVERIFY(QFileInfo::exists(app + u"/ui/Tokens.qml"_s));
        const QStringList found = colourLiterals(app);
        QVERIFY2(found.isEmpty(), qPrintable(u"Colours outside Tokens (app/ui/Tokens.qml):\n"_s + found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(ColourLiteralsTest)
#include "tst_colour_literals.moc"
