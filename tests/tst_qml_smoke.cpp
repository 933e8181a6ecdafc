// Loads every QML file of the application and fails on any QML warning.
#include "QmlHarness.h"
#include "TestMain.h"
#include "services/AppServices.h"
#include "services/ThemeService.h"
#include "platform/PreferenceStore.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// Makes one test row for each .qml file found in the application's resources, then creates that
// view with a new theme service and harness and fails on the warnings the harness has gathered.
// Views with required properties take their values from a JSON file at the matching path, so a new
// view of that kind needs one too.
class QmlSmokeTest : public QObject {
    Q_OBJECT

    // Construction values of the views that require some: tests/qml_smoke/<path>.json.
    static QVariantMap requiredProperties(const QString& file)
    {
        const QString relative = file.mid(QStringLiteral(":/qt/qml/Skyvane/").size());
        QFile json(QStringLiteral(SKYVANE_SOURCE_DIR "/tests/qml_smoke/") + relative + u".json"_qs);
        // No file means no initial values, which suits views that require none; JSON that does not
        // parse also ends as an empty map.
        if (!json.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(json.readAll()).object().toVariantMap();
    }

private slots:
    void everyView_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator it(u":/qt/qml/Skyvane"_qs, {u"*.qml"_qs}, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // The first 16 characters are the resource root, so a row's name starts at the next
            // slash.
            QTest::newRow(qPrintable(path.mid(16))) << path;
            ++count;
        }
        QVERIFY2(count > 5, "the application's QML files are not in the resources");
    }

    void everyView()
    {
        QFETCH(QString, file);
        PreferenceStore prefs(QDir::tempPath() + u"/smoke-prefs.json"_qs);
        ThemeService theme(&prefs);
        // The theme and its store are declared before the harness, so they outlive the views shown
        // in it.
        AppServices::instance()->provide(&theme);

        QmlHarness harness;
        const QUrl url(u"qrc"_qs + file);
        QQuickItem* item = nullptr;
        QQmlComponent component(harness.view.engine(), url);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QObject* object = component.createWithInitialProperties(requiredProperties(file));
        QVERIFY2(object, qPrintable(component.errorString()));
        item = qobject_cast<QQuickItem*>(object);
        if (item) {
            harness.view.setContent(url, &component, item);
            harness.view.show();
            QVERIFY(harness.waitForFrame());
            // Let asynchronous images and first timers settle.
            QTest::qWait(300);
        } else {
            delete object;
        }
        // Checked last, so warnings from creation, the first frame and the wait all count.
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(QmlSmokeTest)
#include "tst_qml_smoke.moc"
