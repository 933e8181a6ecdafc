// The QCM category choice opened as the program opens it: pushed on the navigator.
#include "QmlHarness.h"
#include "TestMain.h"
#include "core/AppServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "training/qcm/QcmCategoryScreenState.h"
#include "ui/ThemeService.h"

#include <QQuickItem>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class QcmCategoryPageTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;

private slots:
    void initTestCase()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    // The bank loads while the page is being pushed: it must still reach the page.
    void pushedPageShowsTheBank()
    {
        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        QVERIFY(nav);
        nav->push(Pages::url(Page::QcmCategory));
        QTRY_VERIFY(nav->top() && nav->top()->item());
        auto* choice = nav->top()->item()->findChild<QcmCategoryScreenState*>();
        QVERIFY(choice);
        QTRY_VERIFY_WITH_TIMEOUT(!choice->loading(), 5000);
        QVERIFY(choice->errorText().isEmpty());
        QVERIFY(choice->categories()->rowCount() > 0);
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(QcmCategoryPageTest)
#include "tst_qcm_category_page.moc"
