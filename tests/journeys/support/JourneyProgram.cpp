/*
 * Runs the program as a child process and drives its window with numbered JSON requests, one per
 * line, over a local socket. The constructor prepares the environment and listens first, so that
 * start() can launch the program, wait for the driver to connect and then for a first good answer.
 * Queries and actions meet in call(), which keeps the event loop turning until readAnswers() has
 * stored the answer with the same id; act() repeats a call until it succeeds. Waiting steps look
 * at the window again and again and give up early when the process ends. Failures leave their text
 * in m_lastError, from which why() builds the report.
 */
#include "JourneyProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <utility>

using namespace Qt::StringLiterals;

JourneyProgram::JourneyProgram()
{
    m_env = QProcessEnvironment::systemEnvironment();
    const QStringList keys = m_env.keys();
    // The loop walks a copy of the keys, so removing entries from m_env does not disturb it.
    // Without the XDG_ variables the data folder follows HOME, which is where dataDir() looks for
    // it.
    for (const QString& key : keys)
        if (key.startsWith(u"SKYVANE_"_s) || key.startsWith(u"XDG_"_s) || key == u"QT_QPA_PLATFORM"_s
            || key == u"TMPDIR"_s)
            m_env.remove(key);
    m_env.insert(u"HOME"_s, m_home.path());
    // No journey reaches the network: every outside service points at a closed loopback port
    // until the journey names its fixture.
    for (const char* base : {"avwx_base", "checkwx_base", "notam_api_base", "chart_server_base", "document_repository_base",
                             "code_hosting_base", "code_hosting_raw_host", "video_archive_base",
                             "video_archive_item_server", "update_manifest_host", "flight_plan_site",
                             "author_credit_link", "firebase_auth_base", "firebase_token_base", "firestore_base",
                             "firebase_storage_base"})
        setSetting(QString::fromLatin1(base), u"http://127.0.0.1:9/"_s);
    // Only the child's environment gets the preload; the test process itself runs without the
    // driver.
    m_env.insert(u"LD_PRELOAD"_s, QStringLiteral(JOURNEY_DRIVER_PATH));
    // The access option takes effect when the server starts to listen, so it has to come before
    // listen().
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    const QString socket = m_home.path() + u"/journey.sock"_s;
    QLocalServer::removeServer(socket);
    // A failure here only warns: the journey sees it later, when start() finds that no driver
    // connected.
    if (!m_server.listen(socket))
        qWarning("cannot listen on %s: %s", qPrintable(socket), qPrintable(m_server.errorString()));
    m_env.insert(u"SKYVANE_JOURNEY_SOCKET"_s, m_server.fullServerName());
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection()) {
            // The newest connection wins. The half-read line of the old one is dropped with it, or
            // its bytes would be glued to the first answer of the new one.
            if (m_socket)
                m_socket->deleteLater();
            m_socket = socket;
            m_pending.clear();
            connect(socket, &QLocalSocket::readyRead, this, &JourneyProgram::readAnswers);
        }
    });
}

// The process has to end here, while the members still exist: the temporary home is removed when
// m_home is destroyed after this body.
JourneyProgram::~JourneyProgram()
{
    if (isRunning())
        kill();
}

// The name is upper-cased behind the prefix: "avwx_base" becomes SKYVANE_AVWX_BASE. A later value
// replaces an earlier one, which is how a journey puts its fixture in place of the closed port.
void JourneyProgram::setSetting(const QString& name, const QString& value)
{
    m_env.insert(u"SKYVANE_"_s + name.toUpper(), value);
}

void JourneyProgram::setEnv(const QString& name, const QString& value)
{
    m_env.insert(name, value);
}

bool JourneyProgram::start()
{
    if (isRunning())
        return false;
    // A socket left from the last run would satisfy the wait for the driver below at once, before
    // the new process has connected.
    if (m_socket) {
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_env);
    m_process->setWorkingDirectory(m_workingDirectory.isEmpty() ? m_home.path() : m_workingDirectory);
    // With the channels merged, one readAll() collects stdout and stderr in m_output.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_process.get(), &QProcess::readyRead, this, [this] {
        const QByteArray bytes = m_process->readAll();
        m_output += bytes;
        if (qEnvironmentVariableIsSet("SKYVANE_JOURNEY_ECHO"))
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    });
    // m_output is kept across restarts; these marks show where each run begins and how it ended.
    m_output += "=== start\n";
    m_process->start(m_program, {});
    if (!m_process->waitForStarted(30000)) {
        m_lastError = u"the program did not start: "_s + m_process->errorString();
        return false;
    }
    // An early exit also ends this wait, so a program that dies at startup does not cost the full
    // 90 seconds. On a timeout the process is left running, until stop(), kill() or the destructor
    // ends it.
    if (!QTest::qWaitFor([this] { return m_socket || !isRunning(); }, 90000)) {
        m_lastError = u"the driver did not connect"_s;
        return false;
    }
    // The window answers once it is shown.
    const bool shown = QTest::qWaitFor(
        [this] {
            // True here only means that waiting is over; the isRunning() in the return below turns
            // an early exit into a failure.
            if (!isRunning())
                return true;
            const QJsonObject answer = call({{u"op"_s, u"items"_s}});
            return answer.value(u"ok"_s).toBool();
        },
        90000);
    return shown && isRunning();
}

void JourneyProgram::kill()
{
    if (!m_process)
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    // Waiting reaps the process before the rest of its output is read, so the last lines before
    // the kill are kept.
    m_process->waitForFinished(30000);
    m_output += m_process->readAll();
    m_output += "=== killed\n";
}

// SIGTERM gets 60 seconds, then SIGKILL follows. In that case the output carries both the killed
// and the stopped mark, and the result is -1 because the exit was not a normal one.
int JourneyProgram::stop()
{
    if (!m_process)
        return -1;
    if (isRunning()) {
        m_process->terminate();
        if (!QTest::qWaitFor([this] { return !isRunning(); }, 60000))
            kill();
    }
    m_output += m_process->readAll();
    m_output += "=== stopped\n";
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

int JourneyProgram::waitExit(int timeoutMs)
{
    if (!m_process || !QTest::qWaitFor([this] { return !isRunning(); }, timeoutMs))
        return -1;
    m_output += m_process->readAll();
    m_output += "=== ended\n";
    return m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : -1;
}

// The control must show first, so a name that never appears gives -1 without a click. After the
// click only the exit code counts, not what act() returned.
int JourneyProgram::endWith(const QString& name)
{
    if (!waitFor(name))
        return -1;
    // The answer may never come: the program ends while it handles the click.
    (void)act({{u"op"_s, u"click"_s}, {u"name"_s, name}});
    return waitExit();
}

bool JourneyProgram::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QString JourneyProgram::output() const
{
    return QString::fromUtf8(m_output);
}

// Searches the console output of all runs so far together with the log file. When the log cannot
// be opened, the console output is searched alone.
QStringList JourneyProgram::missingPieces() const
{
    // The program writes what the QML engine refuses to its error log, the rest to the console.
    QFile log(dataDir() + u"/logs/app.log"_s);
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    static const QRegularExpression pattern(
        uR"(is not installed|failed to load|module .* not found|cannot load library|could not load the qt platform plugin|plugin .* not found)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    const QStringList all = (output() + logged).split(u'\n');
    for (const QString& line : all)
        if (pattern.match(line).hasMatch())
            lines << line;
    return lines;
}

void JourneyProgram::readAnswers()
{
    if (!m_socket)
        return;
    m_pending += m_socket->readAll();
    qsizetype end;
    // One read may bring several answers or only part of one. From {"id":4}\n{"id" the first line
    // becomes an answer and {"id" stays in m_pending until the rest arrives.
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_answers << QJsonDocument::fromJson(m_pending.left(end)).object();
        m_pending.remove(0, end + 1);
    }
}

// Sends one request and waits for its own answer. The result is never empty: when none comes, an
// object with ok false and an error stands in, so callers can read it without checking.
QJsonObject JourneyProgram::call(QJsonObject request, int timeoutMs)
{
    if (!m_socket || !isRunning())
        return {{u"ok"_s, false}, {u"error"_s, u"the program is not running"_s}};
    // Ids go on counting across restarts, so a late answer to a request that timed out cannot be
    // taken for the answer to a newer one.
    const int id = m_nextId++;
    request.insert(u"id"_s, id);
    // Compact JSON escapes line breaks inside strings, so the newline added here is the only one
    // and marks the end of the request.
    m_socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
    QJsonObject answer;
    // The fixture servers of the journey answer on this thread meanwhile.
    (void)QTest::qWaitFor(
        [&] {
            // Stored answers are searched before the exit check, so an answer that arrived just
            // before the program ended still counts. An answer without an id reads as 0 and
            // matches no request, as ids start at 1.
            for (qsizetype i = 0; i < m_answers.size(); ++i)
                if (m_answers[i].value(u"id"_s).toInt() == id) {
                    answer = m_answers.takeAt(i);
                    return true;
                }
            return !m_socket || !isRunning();
        },
        timeoutMs);
    if (answer.isEmpty())
        answer = {{u"ok"_s, false}, {u"error"_s, isRunning() ? u"no answer from the driver"_s : u"the program ended"_s}};
    if (!answer.value(u"ok"_s).toBool())
        m_lastError = answer.value(u"error"_s).toString();
    return answer;
}

QJsonArray JourneyProgram::items()
{
    return call({{u"op"_s, u"items"_s}}).value(u"items"_s).toArray();
}

QStringList JourneyProgram::names()
{
    QStringList list;
    const QJsonArray all = items();
    for (const QJsonValue& value : all)
        list << value[u"name"_s].toString();
    return list;
}

QJsonObject JourneyProgram::item(const QString& name, bool contains)
{
    const QJsonArray all = items();
    for (const QJsonValue& value : all) {
        const QString shown = value[u"name"_s].toString();
        if (contains ? shown.contains(name) : shown == name)
            return value.toObject();
    }
    return {};
}

// Without a role, plain texts are passed over, so a label that has the same name as the button
// beside it is not returned in its place.
QJsonObject JourneyProgram::control(const QString& name, const QString& role)
{
    const QJsonArray all = items();
    for (const QJsonValue& value : all) {
        const QString shown = value[u"role"_s].toString();
        if (value[u"name"_s].toString() == name && (role.isEmpty() ? shown != u"text"_s : shown == role))
            return value.toObject();
    }
    return {};
}

// The wait also ends when the program does; the second isRunning() makes that a failure instead of
// a success.
bool JourneyProgram::waitFor(const QString& name, bool contains, int timeoutMs)
{
    if (QTest::qWaitFor([&] { return has(name, contains) || !isRunning(); }, timeoutMs) && isRunning())
        return true;
    m_lastError = u"\"%1\" never showed"_s.arg(name);
    return false;
}

// Each look takes one list of names and tests all wanted ones against it. When several show at
// once, the first in the order of `wanted` is reported in `found`, which may be null.
bool JourneyProgram::waitForAny(const QStringList& wanted, QString* found, int timeoutMs)
{
    const bool seen = QTest::qWaitFor(
        [&] {
            const QStringList shown = names();
            for (const QString& name : wanted)
                if (shown.contains(name)) {
                    if (found)
                        *found = name;
                    return true;
                }
            return !isRunning();
        },
        timeoutMs);
    if (seen && isRunning())
        return true;
    m_lastError = u"none of \"%1\" showed"_s.arg(wanted.join(u"\", \""_s));
    return false;
}

bool JourneyProgram::waitGone(const QString& name, bool contains, int timeoutMs)
{
    if (QTest::qWaitFor([&] { return !has(name, contains) || !isRunning(); }, timeoutMs) && isRunning())
        return true;
    m_lastError = u"\"%1\" stayed"_s.arg(name);
    return false;
}

// Any answer that is not ok is tried again, whatever its error, for up to 90 seconds. The last
// refusal stays in m_lastError.
bool JourneyProgram::act(const QJsonObject& request)
{
    bool done = false;
    // Until the control shows, is enabled and no page moves (the driver answers "busy"), the
    // request goes again, as a user waits for a greyed button.
    (void)QTest::qWaitFor(
        [&] {
            done = call(request).value(u"ok"_s).toBool();
            return done || !isRunning();
        },
        90000);
    return done;
}

bool JourneyProgram::settle(int timeoutMs)
{
    if (QTest::qWaitFor([&] { return !call({{u"op"_s, u"items"_s}}).value(u"moving"_s).toBool() || !isRunning(); }, timeoutMs)
        && isRunning())
        return true;
    m_lastError = u"the pages did not settle"_s;
    return false;
}

bool JourneyProgram::click(const QString& name, int index, bool contains)
{
    return act({{u"op"_s, u"click"_s}, {u"name"_s, name}, {u"index"_s, index}, {u"contains"_s, contains}});
}

bool JourneyProgram::clickRole(const QString& name, const QString& role, int index)
{
    return act({{u"op"_s, u"click"_s}, {u"name"_s, name}, {u"role"_s, role}, {u"index"_s, index}});
}

bool JourneyProgram::doubleClick(const QString& name, const QString& role, int index)
{
    QJsonObject request{{u"op"_s, u"doubleclick"_s}, {u"name"_s, name}, {u"index"_s, index}};
    if (!role.isEmpty())
        request.insert(u"role"_s, role);
    return act(request);
}

bool JourneyProgram::hover(const QString& name)
{
    return waitFor(name) && act({{u"op"_s, u"hover"_s}, {u"name"_s, name}});
}

bool JourneyProgram::scroll(const QString& name, int dy)
{
    return waitFor(name) && act({{u"op"_s, u"scroll"_s}, {u"name"_s, name}, {u"dy"_s, dy}});
}

bool JourneyProgram::fill(const QString& fieldName, const QString& text)
{
    if (!clickRole(fieldName, u"field"_s))
        return false;
    // The click has been answered, but the keys below name no field, so typing waits until this
    // field reports the focus.
    if (!QTest::qWaitFor([&] { return control(fieldName, u"field"_s).value(u"focus"_s).toBool(); }, 30000)) {
        m_lastError = u"\"%1\" took no focus"_s.arg(fieldName);
        return false;
    }
    // Ctrl+A and Delete clear the old text before the new one is typed; the chain stops at the
    // first key that is refused.
    return key(Qt::Key_A, Qt::ControlModifier) && key(Qt::Key_Delete) && keys(text);
}

// Sent once through call() and not repeated as act() does: a second sending could type the text
// twice.
bool JourneyProgram::keys(const QString& text)
{
    return call({{u"op"_s, u"keys"_s}, {u"text"_s, text}}).value(u"ok"_s).toBool();
}

bool JourneyProgram::key(int qtKey, int modifiers)
{
    return call({{u"op"_s, u"key"_s}, {u"key"_s, qtKey}, {u"modifiers"_s, modifiers}}).value(u"ok"_s).toBool();
}

// A failed call has no "value", so the result is then an undefined QJsonValue and lastError()
// holds the reason.
QJsonValue JourneyProgram::eval(const QString& expression)
{
    return call({{u"op"_s, u"eval"_s}, {u"expression"_s, expression}}).value(u"value"_s);
}

// The properties travel as JSON, so they should be values that JSON can carry.
bool JourneyProgram::push(const QUrl& page, const QVariantMap& properties)
{
    return call({{u"op"_s, u"push"_s}, {u"url"_s, page.toString()}, {u"properties"_s, QJsonObject::fromVariantMap(properties)}})
        .value(u"ok"_s)
        .toBool();
}

bool JourneyProgram::popToFirst()
{
    return call({{u"op"_s, u"popToFirst"_s}}).value(u"ok"_s).toBool();
}

QJsonArray JourneyProgram::tree()
{
    return call({{u"op"_s, u"tree"_s}}).value(u"tree"_s).toArray();
}

bool JourneyProgram::screenshot(const QString& path)
{
    return call({{u"op"_s, u"screenshot"_s}, {u"path"_s, path}}).value(u"ok"_s).toBool();
}

QString JourneyProgram::snap(const QString& step)
{
    const QString dir = QStringLiteral(SKYVANE_BUILD_DIR "/journeys/")
                        + QFileInfo(QString::fromLocal8Bit(QTest::currentAppName())).fileName() + u'/';
    // The pictures of an earlier run go at this run's first.
    static bool first = true;
    // The flag is static and so belongs to the test process, not to one JourneyProgram: the folder
    // is emptied once, before its first picture.
    if (std::exchange(first, false))
        QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    (void)settle(10000);
    // The padded counter keeps the files in the order taken: the third picture of a test starts
    // with 03-. Test name and step are filled in by one arg() call, so a % sign in the name is not
    // taken for a place marker.
    const QString path = dir + u"%1-%2-%3.png"_s.arg(++m_snaps, 2, 10, QChar(u'0'))
                                   .arg(QString::fromLatin1(QTest::currentTestFunction()), step);
    screenshot(path);
    return path;
}

QByteArray JourneyProgram::why()
{
    // Copied first, because the calls made for the screenshot and the item list can overwrite
    // m_lastError.
    const QString error = m_lastError;
    const QString picture = isRunning() ? snap(u"failure"_s) : QString();
    QString text = error;
    // Asked again, since the program may have ended while the picture was taken; the report then
    // shows the last 3000 characters of its output instead.
    if (isRunning())
        text += u"\n  shown: "_s + QString::fromUtf8(QJsonDocument(items()).toJson(QJsonDocument::Compact))
                + u"\n  screenshot: "_s + picture;
    else
        text += u"\n  the program ended; its last output:\n"_s + output().right(3000);
    return text.toUtf8();
}

// The steps are one && chain, so the first that fails ends it and m_lastError still tells of that
// step. The final wait for the hub is what proves that the account was accepted.
bool JourneyProgram::signUp(const QString& name, const QString& email, const QString& password)
{
    return waitFor(u"Content de vous revoir"_s) && click(u"Pas de compte ? S'inscrire"_s)
           && waitFor(u"Créer un compte"_s) && fill(u"Nom"_s, name) && fill(u"Email"_s, email)
           && fill(u"Mot de passe"_s, password) && fill(u"Confirmez le mot de passe"_s, password)
           && clickRole(u"S'inscrire"_s, u"button"_s) && waitFor(u"DOSSIER DE VOL"_s);
}

bool JourneyProgram::signIn(const QString& email, const QString& password)
{
    return waitFor(u"Content de vous revoir"_s) && fill(u"Email"_s, email) && fill(u"Mot de passe"_s, password)
           && clickRole(u"Connexion"_s, u"button"_s) && waitFor(u"DOSSIER DE VOL"_s);
}
