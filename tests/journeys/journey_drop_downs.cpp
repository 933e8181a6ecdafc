// The drop-downs of the light wizard pages, opened in the real window: their lists read dark on
// light like the page around them, though they open in the window's dark layer of popups.
#include "JourneyProgram.h"
#include "navigation/Pages.h"

#include <QImage>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The lightest and the darkest pixel inside the item's rectangle, in a screenshot.
bool inkAndGround(JourneyProgram& program, const QString& name, int* darkest, int* lightest, QString* path)
{
    const QJsonObject row = program.control(name);
    *path = program.snap(name);
    const QImage shot(*path);
    if (row.isEmpty() || shot.isNull())
        return false;
    const QRect rect(row.value(u"x"_s).toInt(), row.value(u"y"_s).toInt(), row.value(u"w"_s).toInt(), row.value(u"h"_s).toInt());
    *darkest = 255;
    *lightest = 0;
    for (int y = rect.top() + 2; y < rect.bottom() - 2; ++y)
        for (int x = rect.left() + 2; x < rect.right() - 2; ++x) {
            if (!shot.rect().contains(x, y))
                continue;
            const int lightness = shot.pixelColor(x, y).lightness();
            *darkest = std::min(*darkest, lightness);
            *lightest = std::max(*lightest, lightness);
        }
    return true;
}

} // namespace

class JourneyDropDowns : public QObject {
    Q_OBJECT
private slots:
    void listsReadDarkOnLight_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("row");
        QTest::newRow("TEMSI region") << Pages::url(Page::TemsiConfig) << u"Select a Region"_s << u"Europe"_s;
        QTest::newRow("WINTEM area") << Pages::url(Page::WintemConfig) << u"Select an Area"_s << u"Europe"_s;
    }
    void listsReadDarkOnLight()
    {
        QFETCH(QUrl, page);
        QFETCH(QString, box);
        QFETCH(QString, row);
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Salma"_s, u"salma@example.com"_s, u"cumulonimbus"_s));
        JOURNEY(program, program.push(page, {}));
        JOURNEY(program, program.click(box));
        JOURNEY(program, program.waitFor(row));
        int darkest = 0;
        int lightest = 0;
        QString path;
        JOURNEY(program, inkAndGround(program, row, &darkest, &lightest, &path));
        // A light row with dark letters.
        QVERIFY2(lightest > 200, qPrintable(u"the row's ground is dark (%1), see %2"_s.arg(lightest).arg(path)));
        QVERIFY2(darkest < 110, qPrintable(u"the row's letters are light (%1), see %2"_s.arg(darkest).arg(path)));
        JOURNEY(program, program.key(Qt::Key_Escape));
        JOURNEY(program, program.waitGone(row));
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
        program.stop();
    }
};

QTEST_GUILESS_MAIN(JourneyDropDowns)
#include "journey_drop_downs.moc"
