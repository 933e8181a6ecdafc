/*
 * Supplies a test program's main(): it points the process at a throwaway home, builds the
 * application and the test object, runs the tests, does a closing step and returns the tests'
 * result code. The environment is set first because Qt picks its platform plugin while the
 * application is constructed. The home folder is declared before the application and the test
 * object, so it is removed after both are gone.
 */
#pragma once
#include "cloud/CloudApp.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include "PatientWaits.h"

// Every test runs in a home of its own, so no test touches the user's files.
inline void useTemporaryHome(const QTemporaryDir& home)
{
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
    qputenv("TMPDIR", root + "/tmp");
    // TMPDIR only names the folder; temporary files cannot be created in it until it exists.
    QDir(home.path()).mkpath(QStringLiteral("tmp"));
    // Settings a developer has set in the shell do not reach the tests.
    for (const QString& variable : QProcess::systemEnvironment()) {
        // Entries have the form NAME=value, so "SKYVANE_X=a=b" gives "SKYVANE_X". The list is a
        // copy, so unsetting variables does not disturb the loop.
        const QString name = variable.section(u'=', 0, 0);
        if (name.startsWith(QStringLiteral("SKYVANE_")))
            qunsetenv(name.toLatin1().constData());
    }
    // A platform already chosen in the shell is kept; otherwise the tests need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// atEnd runs after the tests, before the application object goes.
#define SKYVANE_TEST_MAIN_THEN(AppClass, TestObject, atEnd)                                          \
    int main(int argc, char** argv)                                                                 \
    {                                                                                               \
        QTemporaryDir home;                                                                         \
        useTemporaryHome(home);                                                                     \
        AppClass app(argc, argv);                                                                   \
        app.setApplicationName(QStringLiteral("Skyvane"));                                                      \
        TestObject tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                  \
        const int code = QTest::qExec(&tc, argc, argv);                                             \
        atEnd;                                                                                      \
        return code;                                                                                \
    }

// For tests that need another application class, such as QApplication for widgets. The closing
// step takes the installed cloud out.
#define SKYVANE_TEST_MAIN_WITH(AppClass, TestObject)                                                 \
    SKYVANE_TEST_MAIN_THEN(AppClass, TestObject, CloudApp::install(nullptr))

#define SKYVANE_TEST_MAIN(TestObject) SKYVANE_TEST_MAIN_WITH(QGuiApplication, TestObject)
