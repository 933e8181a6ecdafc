// The table of page addresses: every page it names exists in the module and compiles, and every
// screen of the module is in it.
#include "navigation/Pages.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>

using namespace Qt::StringLiterals;

class PagesTest : public QObject {
    Q_OBJECT

private slots:
    void everyPageCompiles_data()
    {
        QTest::addColumn<Page>("page");
        for (Page page : Pages::all())
            QTest::newRow(qPrintable(Pages::name(page))) << page;
    }

    void everyPageCompiles()
    {
        QFETCH(Page, page);
        const QUrl url = Pages::url(page);
        QVERIFY2(QFileInfo::exists(u':' + url.path()), qPrintable(url.toString()));
        QmlHarness harness;
        QQmlComponent component(harness.view.engine(), url);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    void namesFindTheirPage()
    {
        QSet<QUrl> urls;
        for (Page page : Pages::all()) {
            const std::optional<Page> found = Pages::named(Pages::name(page));
            QVERIFY2(found && *found == page, qPrintable(Pages::name(page)));
            urls.insert(Pages::url(page));
        }
        QCOMPARE(urls.size(), Pages::all().size());
        QVERIFY(!Pages::named(u"NoSuchScreen"));
        QVERIFY(!Pages::named(u""));
    }

    // A screen added to the module but not to the table could not be opened by name.
    void everyScreenIsInTheTable()
    {
        QDirIterator it(u":/qt/qml/Skyvane"_s, {u"*Screen.qml"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        int screens = 0;
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).completeBaseName();
            QVERIFY2(Pages::named(name), qPrintable(name + u" is not in the page table"_s));
            ++screens;
        }
        QVERIFY(screens > 10);
    }
};

SKYVANE_TEST_MAIN(PagesTest)
#include "tst_pages.moc"
