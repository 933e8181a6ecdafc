#pragma once
// The real Skyvane, started as a user starts it, in a home of its own, on the X display the
// journeys run on, with the journey driver preloaded. The journey finds controls by their
// accessible names and checks what the window shows and what the program writes.
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalServer>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class QLocalSocket;

class JourneyProgram : public QObject {
    Q_OBJECT
public:
    // A fresh home, kept between restarts of the program.
    JourneyProgram();
    ~JourneyProgram() override;

    QString home() const { return m_home.path(); }
    QString dataDir() const { return home() + QStringLiteral("/.local/share/Skyvane"); }
    QString documentsDir() const { return home() + QStringLiteral("/Documents"); }

    // A setting of the program (SKYVANE_<NAME> in its environment), for the next start.
    void setSetting(const QString& name, const QString& value);
    // An environment variable of the program, for the next start.
    void setEnv(const QString& name, const QString& value);
    // Another program file than the build's, for the next start (an installed one).
    void setProgram(const QString& path) { m_program = path; }
    // Another working folder than the home, for the next start (a program started from a
    // terminal somewhere else).
    void setWorkingDirectory(const QString& path) { m_workingDirectory = path; }

    // Starts the program and waits until its window answers the driver.
    bool start();
    // Ends it as a crash does, with SIGKILL.
    void kill();
    // Closes it with SIGTERM and waits; the exit code, or -1 when it crashed.
    int stop();
    bool isRunning() const;
    // The process id of the running program, or 0.
    qint64 processId() const { return m_process ? m_process->processId() : 0; }
    // Waits for the program to end by itself; its exit code, or -1 when it crashed or stayed.
    int waitExit(int timeoutMs = 60000);
    // Clicks the named control that ends the program and waits for its exit code.
    int endWith(const QString& name);

    // Everything the program printed so far, stdout and stderr together.
    QString output() const;
    // The lines of the output that tell of a QML module, plugin or file that is missing.
    QStringList missingPieces() const;

    // The visible items with an accessible name: {name, role, enabled, shown, focus, x, y, w, h,
    // value?, checked?}.
    QJsonArray items();
    QStringList names();
    // The first visible item named so, or an empty object.
    QJsonObject item(const QString& name, bool contains = false);
    bool has(const QString& name, bool contains = false) { return !item(name, contains).isEmpty(); }
    // The first visible control named so (not a plain text; of this role when one is given).
    QJsonObject control(const QString& name, const QString& role = {});

    // Waits until an item with this name is visible (or gone). Failing, it leaves a
    // screenshot and the names shown in the test's log.
    bool waitFor(const QString& name, bool contains = false, int timeoutMs = 90000);
    bool waitForAny(const QStringList& names, QString* found = nullptr, int timeoutMs = 90000);
    bool waitGone(const QString& name, bool contains = false, int timeoutMs = 90000);
    // Waits until no page slides in or out.
    bool settle(int timeoutMs = 30000);
    // Waits for the named item and clicks it (the index-th of that name).
    bool click(const QString& name, int index = 0, bool contains = false);
    bool clickRole(const QString& name, const QString& role, int index = 0);
    // A double click on the named item (of this role, when one is given).
    bool doubleClick(const QString& name, const QString& role = {}, int index = 0);
    bool hover(const QString& name);
    bool scroll(const QString& name, int dy);
    // Clicks the named field, empties it and types the text.
    bool fill(const QString& fieldName, const QString& text);
    bool keys(const QString& text);
    bool key(int qtKey, int modifiers = 0);
    QJsonValue eval(const QString& expression);
    // The program's own navigation: a page pushed with its construction values, or all popped.
    bool push(const QUrl& page, const QVariantMap& properties);
    bool popToFirst();
    // Every visible item, named or not: {depth, class, objectName, role, name, invisible, color, text}.
    QJsonArray tree();
    bool screenshot(const QString& path);
    // A screenshot into the journeys' output folder, named by the test and `step`, once the
    // pages are still.
    QString snap(const QString& step);

    // From the sign-in card (after the splash) through the sign-up form to the home hub.
    bool signUp(const QString& name, const QString& email, const QString& password);
    // From the sign-in card to the home hub.
    bool signIn(const QString& email, const QString& password);

    // The last error the driver gave.
    QString lastError() const { return m_lastError; }
    // A line for a failure message: the error and the names shown.
    QByteArray why();

private:
    QJsonObject call(QJsonObject request, int timeoutMs = 30000);
    // A request that acts on an item, sent again while the driver answers "busy".
    bool act(const QJsonObject& request);
    void readAnswers();

    QTemporaryDir m_home;
    QString m_program = QStringLiteral(SKYVANE_BUILD_DIR "/Skyvane");
    QString m_workingDirectory;
    QProcessEnvironment m_env;
    std::unique_ptr<QProcess> m_process;
    QLocalServer m_server;
    QPointer<QLocalSocket> m_socket;
    QByteArray m_output;
    QByteArray m_pending;
    QList<QJsonObject> m_answers;
    int m_nextId = 1;
    int m_snaps = 0;
    QString m_lastError;
};

// Fails the journey with what the window showed when the step did not succeed.
#define JOURNEY(program, step)                                                                                      \
    do {                                                                                                           \
        if (!(step)) {                                                                                             \
            const QByteArray why_ = (program).why();                                                               \
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QStringLiteral(#step), QString::fromUtf8(why_))));       \
        }                                                                                                          \
    } while (false)
