// Loads every QML file of the application and fails on any QML warning.
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppServices.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

using namespace Qt::StringLiterals;

// Creates one row per QML file found in the module's resources, so a new view is tested without
// being listed anywhere. Each file is built in a QmlHarness, which collects the engine's warnings,
// and a single warning fails the row. Singletons take a separate path through a small item that
// refers to them. Views with required properties get their values from JSON fixtures matched by
// file name.
class QmlSmokeTest : public QObject {
    Q_OBJECT

    // Construction values of the views that require some: qml_smoke/<file name>.json. A value
    // {"$qml": "<QML text>"} is the object that text creates.
    static QString fixtureDir() { return QStringLiteral(SKYVANE_SOURCE_DIR "/tests/core/qml_smoke/"); }

    // Reads the fixture of one view; a view without one gets an empty map. Objects made from QML
    // text are given to `owner`, because they must outlive both this function and the component
    // that made them.
    static QVariantMap requiredProperties(const QString& file, QQmlEngine* engine, QObject* owner)
    {
        QFile json(fixtureDir() + QFileInfo(file).fileName() + u".json"_s);
        if (!json.open(QIODevice::ReadOnly))
            return {};
        QVariantMap properties;
        const QJsonObject values = QJsonDocument::fromJson(json.readAll()).object();
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QJsonValue value = it.value();
            if (value.isObject() && value.toObject().contains(u"$qml"_s)) {
                QQmlComponent component(engine);
                // The URL makes the text count as a file of the module's folder, so it can use the
                // types there without an import.
                component.setData(value.toObject().value(u"$qml"_s).toString().toUtf8(), QUrl(u"qrc:/qt/qml/Skyvane/Value.qml"_s));
                QObject* object = component.create();
                if (object)
                    object->setParent(owner);
                properties.insert(it.key(), QVariant::fromValue(object));
            } else {
                properties.insert(it.key(), value.toVariant());
            }
        }
        return properties;
    }

    // The module's singletons by file, as its qmldir declares them: the engine makes those,
    // never a component.
    static QHash<QString, QString> singletons()
    {
        QHash<QString, QString> names;
        QFile qmldir(u":/qt/qml/Skyvane/qmldir"_s);
        if (!qmldir.open(QIODevice::ReadOnly | QIODevice::Text))
            return names;
        while (!qmldir.atEnd()) {
            const QStringList words = QString::fromUtf8(qmldir.readLine()).simplified().split(u' ');
            // A singleton line has four words: keyword, type name, version, file. For "singleton
            // Name 1.0 Name.qml" the entry is :/qt/qml/Skyvane/Name.qml with the value Name, the
            // same form of path that everyView receives.
            if (words.size() == 4 && words[0] == u"singleton"_s)
                names.insert(u":/qt/qml/Skyvane/"_s + words[3], words[1]);
        }
        return names;
    }

    static bool declaresSingleton(const QString& file)
    {
        QFile qml(file);
        // A plain text search, which does not parse the file; a file that cannot be opened counts
        // as no singleton.
        return qml.open(QIODevice::ReadOnly) && qml.readAll().contains("pragma Singleton");
    }

private slots:
    void initTestCase()
    {
        CloudApp::install(createLocalCloud(QDir::tempPath() + u"/smoke-cloud"_s));
    }

    // A fixture whose view was renamed or moved away would silently stop being used.
    void everyFixtureHasItsView()
    {
        QSet<QString> views;
        // Views are collected by file name without folder, the same way requiredProperties finds a
        // fixture.
        QDirIterator it(u":/qt/qml/Skyvane"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            views.insert(QFileInfo(it.next()).fileName());
        const QStringList fixtures = QDir(fixtureDir()).entryList({u"*.qml.json"_s}, QDir::Files);
        QVERIFY(!fixtures.isEmpty());
        // Cutting five characters removes ".json", so Name.qml.json must find Name.qml.
        for (const QString& fixture : fixtures)
            QVERIFY2(views.contains(fixture.chopped(5)), qPrintable(fixture + u" names no view of the module"_s));
    }

    void everyView_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator it(u":/qt/qml/Skyvane"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
        int count = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            // The prefix :/qt/qml/Skyvane has 16 characters, so the row for a file Name.qml in the
            // module's root is called /Name.qml.
            QTest::newRow(qPrintable(path.mid(16))) << path;
            ++count;
        }
        // A search that finds nothing would leave the test without rows; this makes missing
        // resources a failure.
        QVERIFY2(count > 5, "the application's QML files are not in the resources");
    }

    void everyView()
    {
        QFETCH(QString, file);
        // The preferences and the theme are declared before the harness, so they are destroyed
        // after it and the views can use the theme to the end.
        PreferenceStore prefs(QDir::tempPath() + u"/smoke-prefs.json"_s);
        ThemeService theme(&prefs);
        AppServices::instance()->provide(&theme);

        QmlHarness harness;
        const QString singleton = singletons().value(file);
        // qmllint and the views find a singleton only through the qmldir.
        QCOMPARE(!singleton.isEmpty(), declaresSingleton(file));
        if (!singleton.isEmpty()) {
            // Binding a property to the singleton makes the engine create it, so its warnings
            // appear as they would for a view. The check for a null instance below catches one
            // that could not be made.
            QObject* user = harness.setContent("import QtQuick\nimport Skyvane\nItem { property QtObject instance: "
                                               + singleton.toUtf8() + " }\n");
            QVERIFY2(user, qPrintable(harness.warnings.join(u'\n')));
            QVERIFY(user->property("instance").value<QObject*>());
            QVERIFY(harness.waitForFrame());
            QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
            return;
        }
        // The path begins with a colon, so adding "qrc" in front gives a complete qrc:/ URL.
        const QUrl url(u"qrc"_s + file);
        QQuickItem* item = nullptr;
        QQmlComponent component(harness.view.engine(), url);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // Required properties must be there at creation; set afterwards they would come too late
        // and the object would not be created.
        QObject* object = component.createWithInitialProperties(requiredProperties(file, harness.view.engine(), &harness.view));
        QVERIFY2(object, qPrintable(component.errorString()));
        item = qobject_cast<QQuickItem*>(object);
        // Only visual items can be put into the view and drawn. For other objects creation alone
        // is the test, and they are deleted here because no view takes them.
        if (item) {
            harness.view.setContent(url, &component, item);
            harness.view.show();
            QVERIFY(harness.waitForFrame());
            // Let asynchronous images and first timers settle.
            QTest::qWait(300);
        } else {
            delete object;
        }
        // Checked last, so that warnings from the first frame and from the waiting time count as
        // well as those from creation.
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(QmlSmokeTest)
#include "tst_qml_smoke.moc"
