// The skyvane-cloud command on a user's data folder, run as an operator runs it, while the
// program's local cloud is open on the same folder: a verified address lets the configured
// administrator take the role, granted and withdrawn roles open and close the user list, and a
// code from the outbox sets a new password once.
#include "AwaitTask.h"
#include "cloud/CallableHelper.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "CloudErrorCode.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// What one run of the command left behind. The exit code stays -1 when the program did not start,
// ran out of time or crashed, which differs from the 0, 1 and 2 the tests expect.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Turns the outcome of an action into text that QCOMPARE can show: the error's code, or "ok" when
// nothing was thrown.
QString codeOf(const std::function<void()>& action)
{
    return errorCode<FunctionHttpError, AuthError, DocumentError>(action);
}

} // namespace

// Each test gets a new data folder from init, with the program's cloud open in this process and
// the command run on it as a separate process. Since the backend is not reopened after a run, the
// checks that follow also prove that it notices what another process changed in its files.
class SkyvaneCloudTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The folder given to the command with --data. The cloud lies in its subfolder "cloud" and the
    // messages in "outbox", so the backend and the command are given different paths.
    QString m_data;
    CloudBackend* m_cloud = nullptr;  // installed as the program's cloud
    int m_folders = 0;

    CloudAuth* auth() { return m_cloud->auth(); }

    // Runs the command to its end and collects its output. `input` becomes its standard input, and
    // an empty `data` means the folder of the current test.
    Run tool(QStringList args, const QByteArray& input = {}, const QString& data = {})
    {
        QProcess process;
        // The folder is put in front first and the option before it, so {"verify", address}
        // becomes --data, folder, verify, address.
        args.prepend(data.isEmpty() ? m_data : data);
        args.prepend(u"--data"_s);
        process.start(QStringLiteral(SKYVANE_BUILD_DIR "/tools/skyvane-cloud"), args);
        if (!process.waitForStarted(30000))
            return {};
        process.write(input);
        // Closing the channel gives the command an end of input, so it cannot wait for more even
        // when `input` is empty.
        process.closeWriteChannel();
        if (!process.waitForFinished(120000))
            return {};
        // QProcess gives a meaningful exit code for a normal end only, so a crash is reported as
        // -1.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // The new account is signed in, so it may write its own user document. The document keeps the
    // address as it was typed, capitals included.
    QString signUp(const QString& email, const QString& password)
    {
        const QString uid = awaitTask(auth()->createUser(email, password)).uid;
        awaitTask(m_cloud->documents()->set(u"users/"_s + uid, {{u"email"_s, email}}, true));
        return uid;
    }
    void signIn(const QString& email, const QString& password) { awaitTask(auth()->signIn(email, password)); }
    // Returns the code of the attempt, not the users: "ok" for an administrator,
    // "permission-denied" for others. The tests use it to see whether the role has taken effect.
    QString listUsers()
    {
        return codeOf([&] { awaitTask(m_cloud->documents()->query(u"users"_s, {})); });
    }
    // The code of the newest reset message for `email` in the outbox.
    QString lastResetCode()
    {
        QDirIterator it(m_data + u"/outbox"_s, QDir::Files);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Newest means last by file name, so this depends on outbox names that sort in the order
        // of writing.
        files.sort();
        if (files.isEmpty())
            return {};
        QFile file(files.last());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The code is expected alone on a line, indented by four spaces and between CRLF line
        // ends. If the message looks different the result is empty, which the caller checks for.
        return QRegularExpression(u"\r\n    ([A-Za-z0-9]+)\r\n"_s).match(QString::fromUtf8(file.readAll())).captured(1);
    }

private slots:
    void init()
    {
        m_data = m_dir.filePath(QString::number(++m_folders));
        CloudApp::install(createLocalCloud(m_data + u"/cloud"_s));
        m_cloud = &CloudApp::backend();
    }
    // Runs after a failed test as well, so an administrator address set by one test does not carry
    // over to the next.
    void cleanup()
    {
        m_cloud = nullptr;
        CloudApp::install(nullptr);
        qunsetenv("SKYVANE_ADMIN_EMAIL");
    }

    // The configured administrator may give themself the role once their address is
    // verified; the role opens the user list.
    void verifiedAdministratorTakesTheRole()
    {
        qputenv("SKYVANE_ADMIN_EMAIL", "chief@example.com");
        // The account is made with capitals while the variable and the command use small letters;
        // the test passes only if addresses are matched without regard to case.
        const QString uid = signUp(u"Chief@Example.com"_s, u"secret-chief"_s);
        const auto selfGrant = [&] {
            return codeOf([&] {
                awaitTask(CallableHelper::callAdminSetUserAdminRole(uid, true));
            });
        };
        // The same call is made before and after the verification. Nothing but the command runs in
        // between, so the change from refusal to "ok" is its doing.
        QCOMPARE(selfGrant(), u"permission-denied"_s);
        QCOMPARE(listUsers(), u"permission-denied"_s);

        const Run run = tool({u"verify"_s, u"chief@example.com"_s});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, u"The address chief@example.com is verified.\n"_s);
        QCOMPARE(selfGrant(), u"ok"_s);
        QCOMPARE(listUsers(), u"ok"_s);
    }

    void rolesGrantedAndWithdrawn()
    {
        signUp(u"alice@example.com"_s, u"secret-alice"_s);
        QCOMPARE(listUsers(), u"permission-denied"_s);
        // The address is again spelled differently from the account's, this time on the command
        // line.
        QCOMPARE(tool({u"grant-admin"_s, u"ALICE@example.com"_s}).exitCode, 0);
        // Alice has been signed in since signUp. Both the grant and the later withdrawal must
        // reach her open session without a new sign-in.
        QCOMPARE(listUsers(), u"ok"_s);
        QCOMPARE(awaitTask(auth()->idTokenClaims()).value(u"admin"_s), QJsonValue(true));
        const Run withdrawn = tool({u"withdraw-admin"_s, u"alice@example.com"_s});
        QCOMPARE(withdrawn.exitCode, 0);
        QCOMPARE(withdrawn.out, u"alice@example.com is no longer an administrator.\n"_s);
        QCOMPARE(listUsers(), u"permission-denied"_s);
    }

    void passwordResetWithTheOutboxCode()
    {
        signUp(u"alice@example.com"_s, u"secret-alice"_s);
        signUp(u"bob@example.com"_s, u"secret-bob"_s);
        // The reset is requested with nobody signed in, the position of a user who has forgotten
        // the password.
        awaitTask(auth()->signOut());
        awaitTask(auth()->sendPasswordResetEmail(u"alice@example.com"_s));
        const QString code = lastResetCode();
        QVERIFY(!code.isEmpty());

        // Bob cannot use Alice's code; a short password is refused; neither uses the code.
        Run run = tool({u"reset-password"_s, u"bob@example.com"_s, code}, "new-secret-bob\n");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(u"This code does not reset the password of bob@example.com"_s), qPrintable(run.err));
        // The password is five characters long, and the line end would make six. The refusal shows
        // that the command does not count the line end as part of it.
        run = tool({u"reset-password"_s, u"alice@example.com"_s, code}, "short\n");
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, u"skyvane-cloud: The new password must have at least 6 characters.\n"_s);
        // Both old passwords still work, so neither of the refused runs changed an account.
        signIn(u"bob@example.com"_s, u"secret-bob"_s);
        signIn(u"alice@example.com"_s, u"secret-alice"_s);
        awaitTask(auth()->signOut());

        run = tool({u"reset-password"_s, u"alice@example.com"_s, code}, "new-secret-alice\n");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, u"The password of alice@example.com is changed.\n"_s);
        // The password arrives on standard input, and the command must not repeat it in either of
        // its outputs.
        QVERIFY(!run.err.contains(u"new-secret-alice"_s) && !run.out.contains(u"new-secret-alice"_s));
        QCOMPARE(codeOf([&] { signIn(u"alice@example.com"_s, u"secret-alice"_s); }), u"wrong-password"_s);
        signIn(u"alice@example.com"_s, u"new-secret-alice"_s);
        awaitTask(auth()->signOut());

        // The code is used up.
        run = tool({u"reset-password"_s, u"alice@example.com"_s, code}, "third-secret\n");
        QCOMPARE(run.exitCode, 1);
        // The third password was valid in itself, so the refusal was due to the code; the second
        // password still being accepted shows that nothing was changed.
        signIn(u"alice@example.com"_s, u"new-secret-alice"_s);
    }

    // Exit code 1 stands for a well-formed command that could not be carried out, 2 for a wrong
    // command line, which is answered with the usage text.
    void operatorErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown address") << QStringList{u"verify"_s, u"nobody@example.com"_s} << 1
                                         << u"skyvane-cloud: There is no account with the address nobody@example.com.\n"_s;
        QTest::newRow("no command") << QStringList{} << 2 << u"usage: "_s;
        QTest::newRow("unknown command") << QStringList{u"delete"_s, u"alice@example.com"_s} << 2 << u"usage: "_s;
        QTest::newRow("code missing") << QStringList{u"reset-password"_s, u"alice@example.com"_s} << 2 << u"usage: "_s;
    }
    void operatorErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // Alice's account exists in every row, so the rows that name her fail for the form of the
        // command and not for an unknown address.
        signUp(u"alice@example.com"_s, u"secret-alice"_s);
        const Run run = tool(args);
        QCOMPARE(run.exitCode, exitCode);
        // Compares the beginning only, because the usage rows give just the first word of the
        // text. Errors must leave standard output empty.
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }

    // A folder without a local cloud is left as it was.
    void noCloudIsMadeByMistake()
    {
        // This path lies beside the numbered folders and is not created by the test, so its
        // existence after the run would mean that the command made it.
        const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
        const Run run = tool({u"grant-admin"_s, u"alice@example.com"_s}, {}, elsewhere);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(u"skyvane-cloud: there is no local cloud in "_s), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(elsewhere));
    }
};

SKYVANE_TEST_MAIN(SkyvaneCloudTest)
#include "tst_skyvane_cloud.moc"
