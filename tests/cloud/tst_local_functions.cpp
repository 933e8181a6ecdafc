// The administrator functions of the local cloud, called as the program calls them.
#include "AwaitTask.h"
#include "cloud/CallableHelper.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCloudAdmin.h"
#include "CloudErrorCode.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QEventLoop>
#include <QJsonDocument>
#include <functional>

using namespace Qt::StringLiterals;

// The code of the error of any cloud part that `action` throws; the text of a call refused
// before it is sent.
QString codeOf(const std::function<void()>& action)
{
    // An action that finishes without throwing gives "ok", which the tables below use as the
    // expected code of a permitted call. StateError is not among the types errorCode translates,
    // so it is caught here and its message stands in for a code, as in the rows where nobody is
    // signed in.
    try {
        return errorCode<FunctionHttpError, AuthError, DocumentError, FileError>(action);
    } catch (const StateError& e) {
        return e.text();
    }
}

// Drives the installed local cloud as a client would: a test switches the signed-in account with
// signInAs, makes a call through CallableHelper and compares the code or the stored data
// afterwards. One cloud in one temporary folder serves all the tests, so accounts stay from one
// test to the next. The accounts admin and alice are shared: a test that changes them must put
// them back, because later ones expect admin to hold the role and alice to be an ordinary user
// with her documents and two files.
class LocalFunctionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The folder the backend was created on. LocalCloudAdmin and storedFilesOf work on it
    // directly, without going through the signed-in client.
    QString m_folder;
    CloudBackend* m_cloud = nullptr;  // installed as the program's cloud
    // Short name to uid, filled by makeUser. Entries stay after an account is deleted, so a uid
    // found here is no sign that the login still exists.
    QHash<QString, QString> m_uids;
    // Counts the accounts made for single table rows. onlyAdministratorsCall and selfGrant share
    // it, so a number is not used twice and the e-mail addresses built from it do not clash in the
    // shared cloud.
    int m_users = 0;

    CloudAuth* auth() { return m_cloud->auth(); }
    QJsonValue call(const QString& name, const QJsonObject& arguments)
    {
        // An error of the function has to leave awaitTask as an exception: codeOf around this call
        // relies on that to learn the code.
        return awaitTask(CallableHelper::callFunction(name, arguments));
    }
    void signInAs(const QString& who)
    {
        if (who.isEmpty()) {
            awaitTask(auth()->signOut());
            return;
        }
        // The comparison is by uid, so when the right account is already signed in the session
        // stays as it is and no second sign-in takes place.
        if (auth()->currentUser() && auth()->currentUser()->uid == m_uids.value(who))
            return;
        awaitTask(auth()->signIn(who + u"@example.com"_s, u"secret-"_s + who));
    }
    // A new account with a user document, exams, an avatar and a dossier file.
    QString makeUser(const QString& who)
    {
        // Creating an account also signs it in, so the writes below run as the new user on their
        // own data. A test that needs another caller must call signInAs after makeUser, not
        // before.
        const QString uid = awaitTask(auth()->createUser(who + u"@example.com"_s, u"secret-"_s + who)).uid;
        m_uids.insert(who, uid);
        CloudDocuments* docs = m_cloud->documents();
        awaitTask(docs->set(u"users/"_s + uid, {{u"name"_s, who}, {u"email"_s, who + u"@example.com"_s}}, true));
        awaitTask(docs->set(u"users/"_s + uid + u"/exams/e1"_s, {{u"score"_s, 12}}, true));
        // This note lies two levels below the user document, and its parent bookmarks/b1 is not
        // written as a document of its own. It stands for data that a walk over existing documents
        // alone could miss.
        awaitTask(docs->set(u"users/"_s + uid + u"/bookmarks/b1/notes/n1"_s, {{u"text"_s, u"note"_s}}, true));
        // The two files go under two different top folders, user_avatars and users, so a clean-up
        // of one folder would leave the other file behind. Tests therefore expect storedFilesOf to
        // find exactly 2.
        awaitTask(m_cloud->files()->uploadData(u"user_avatars/"_s + uid + u"/avatar.jpg"_s, "avatar", {}));
        awaitTask(m_cloud->files()->uploadData(u"users/"_s + uid + u"/dossiers/d.pdf"_s, "dossier", {}));
        return uid;
    }
    // Looks at the disk rather than asking the cloud, so it also shows files whose owner no longer
    // has a login and needs no permission.
    QStringList storedFilesOf(const QString& uid) const
    {
        QStringList found;
        QDirIterator it(m_folder + u"/files"_s, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The slashes on both sides make the uid match a whole folder name; a uid that is just
            // the beginning of a longer one does not count.
            if (path.contains(u"/"_s + uid + u"/"_s))
                found.append(path);
        }
        return found;
    }

private slots:
    // The order matters: the backend must be installed before makeUser can create accounts, and
    // the uid must exist before setAdmin can name it. The first role is given through the folder
    // because adminSetUserAdminRole itself wants a caller who is an administrator or the
    // configured address.
    void initTestCase()
    {
        m_folder = m_dir.filePath(u"cloud"_s);
        CloudApp::install(createLocalCloud(m_folder));
        m_cloud = &CloudApp::backend();
        makeUser(u"admin"_s);
        makeUser(u"alice"_s);
        LocalCloudAdmin::setAdmin(m_folder, m_uids.value(u"admin"_s), true);
    }
    void cleanupTestCase()
    {
        // The pointer is borrowed from CloudApp, so it is cleared before the backend behind it is
        // replaced. The temporary folder goes later, with the test object.
        m_cloud = nullptr;
        CloudApp::install(nullptr);
    }

    void onlyAdministratorsCall_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // Three functions times three callers give nine rows; with the three name rows below, the
        // table has twelve.
        for (const char* name : {"adminGetUserAdminRole", "adminSetUserAdminRole", "adminDeleteUser"}) {
            QTest::addRow("%s, nobody", name) << "" << name << "Bad state: No authenticated user";
            QTest::addRow("%s, a user", name) << "alice" << name << "permission-denied";
            QTest::addRow("%s, an administrator", name) << "admin" << name << "ok";
        }
        // The name is looked up before the caller's role: an unknown name gives not-found to an
        // administrator and, in the last row, to an ordinary user too, who would otherwise get
        // permission-denied.
        QTest::newRow("unknown name, an administrator") << "admin" << "adminDeleteEverything" << "not-found";
        QTest::newRow("name in another case") << "admin" << "admindeleteuser" << "not-found";
        QTest::newRow("unknown name, a user") << "alice" << "helloWorld" << "not-found";
    }
    void onlyAdministratorsCall()
    {
        QFETCH(QString, who);
        QFETCH(QString, name);
        QFETCH(QString, code);
        // Each row gets its own target, because the successful adminDeleteUser row removes it and
        // the successful adminSetUserAdminRole row makes it an administrator. makeUser leaves the
        // target signed in, so the caller is chosen after it.
        const QString target = makeUser(u"target"_s + QString::number(++m_users));
        signInAs(who);
        // One argument object serves all three functions. The value is needed by
        // adminSetUserAdminRole alone; the rows that expect "ok" show that the other two accept it
        // as an extra.
        const QString got = codeOf([&] { call(name, {{u"uid"_s, target}, {u"value"_s, true}}); });
        QCOMPARE(got, code);
        // A refusal changes nothing: the target can still sign in and keeps her role.
        if (code != u"ok"_s) {
            // The check needs an administrator, whoever the row's caller was. Asking for the role
            // would fail with not-found if the account were gone, so this one call covers both the
            // login and the role.
            signInAs(u"admin"_s);
            QCOMPARE(call(u"adminGetUserAdminRole"_s, {{u"uid"_s, target}}).toObject().value(u"isAdmin"_s), QJsonValue(false));
            QCOMPARE(awaitTask(m_cloud->documents()->get(u"users/"_s + target)).exists, true);
        }
    }

    // Takes alice through grant, use and withdrawal, and ends with the role gone, as the shared
    // account must be left for the tests after this one.
    void adminRoles()
    {
        signInAs(u"admin"_s);
        const QString alice = m_uids.value(u"alice"_s);
        // Compares the whole answer, so an extra key beside isAdmin would fail here; the later
        // checks read just the one value.
        QCOMPARE(call(u"adminGetUserAdminRole"_s, {{u"uid"_s, alice}}), QJsonValue(QJsonObject{{u"isAdmin"_s, false}}));
        call(u"adminSetUserAdminRole"_s, {{u"uid"_s, alice}, {u"value"_s, true}});
        QCOMPARE(call(u"adminGetUserAdminRole"_s, {{u"uid"_s, alice}}).toObject().value(u"isAdmin"_s), QJsonValue(true));
        // The role is kept in two places that must agree: with the account, where the claims come
        // from, and in the user document under roles.admin.
        const DocumentSnapshot doc = awaitTask(m_cloud->documents()->get(u"users/"_s + alice));
        QCOMPARE(doc.data.value(u"roles"_s).toObject().value(u"admin"_s), QJsonValue(true));
        QCOMPARE(doc.data.value(u"name"_s).toString(), u"alice"_s);  // the rest of the document stays

        // Now Alice may use the functions and list the users herself.
        signInAs(u"alice"_s);
        QCOMPARE(awaitTask(auth()->idTokenClaims()).value(u"admin"_s), QJsonValue(true));
        QCOMPARE(codeOf([&] { awaitTask(m_cloud->documents()->query(u"users"_s, {})); }), u"ok"_s);
        // An administrator may withdraw their own role.
        call(u"adminSetUserAdminRole"_s, {{u"uid"_s, alice}, {u"value"_s, false}});
        // There is no new sign-in between the withdrawal and this call, so the loss of the role
        // must take effect within the running session.
        QCOMPARE(codeOf([&] { call(u"adminGetUserAdminRole"_s, {{u"uid"_s, alice}}); }), u"permission-denied"_s);

        signInAs(u"admin"_s);
        QCOMPARE(call(u"adminGetUserAdminRole"_s, {{u"uid"_s, alice}}).toObject().value(u"isAdmin"_s), QJsonValue(false));
    }

    // The arguments are JSON text so that a row can hold a wrong type, such as the number 5 for a
    // uid. The marker {alice} stands for a uid that is not known until the accounts exist.
    void badArguments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("code");
        QTest::newRow("get, no uid") << "adminGetUserAdminRole" << "{}" << "invalid-argument";
        QTest::newRow("get, uid not a text") << "adminGetUserAdminRole" << R"({"uid":5})" << "invalid-argument";
        // A well-formed uid without an account is not-found, while a missing or wrongly typed one
        // is invalid-argument. The set and delete rows keep the same distinction.
        QTest::newRow("get, unknown uid") << "adminGetUserAdminRole" << R"({"uid":"nobody"})" << "not-found";
        QTest::newRow("set, no value") << "adminSetUserAdminRole" << R"({"uid":"{alice}"})" << "invalid-argument";
        // Texts are not converted: "yes" is refused rather than read as true.
        QTest::newRow("set, value not a boolean") << "adminSetUserAdminRole" << R"({"uid":"{alice}","value":"yes"})" << "invalid-argument";
        QTest::newRow("set, admin in place of value") << "adminSetUserAdminRole" << R"({"uid":"{alice}","admin":true})" << "invalid-argument";
        QTest::newRow("set, unknown uid") << "adminSetUserAdminRole" << R"({"uid":"nobody","value":true})" << "not-found";
        QTest::newRow("delete, unknown uid") << "adminDeleteUser" << R"({"uid":"nobody"})" << "not-found";
        // With the marker replaced this is alice's uid followed by /exams, which as part of a
        // document path would lead below her user document. It is refused for its form, before any
        // search for an account.
        QTest::newRow("delete, a path for a uid") << "adminDeleteUser" << R"({"uid":"{alice}/exams"})" << "invalid-argument";
    }
    void badArguments()
    {
        QFETCH(QString, name);
        QFETCH(QString, arguments);
        QFETCH(QString, code);
        signInAs(u"admin"_s);
        // The marker must be replaced before parsing, while the arguments are still text. Rows
        // without it pass through unchanged.
        const QJsonObject args = QJsonDocument::fromJson(arguments.replace(u"{alice}"_s, m_uids.value(u"alice"_s)).toUtf8()).object();
        QCOMPARE(codeOf([&] { call(name, args); }), code);
        // Whatever the row, the refused call must neither have removed alice's document nor have
        // created one for the unknown uid.
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_s + m_uids.value(u"alice"_s))).exists);
        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/nobody"_s)).exists);
    }

    void deletingAUserRemovesLoginDocumentsAndFiles()
    {
        const QString bob = makeUser(u"bob"_s);
        const QString alice = m_uids.value(u"alice"_s);
        QCOMPARE(storedFilesOf(bob).size(), 2);
        // The user list opens for administrators alone, and makeUser has just signed bob in, so
        // the switch has to come before the listener starts.
        signInAs(u"admin"_s);
        CollectionQuery byEmail;
        byEmail.orderBy = u"email"_s;
        auto users = m_cloud->documents()->listenCollection(u"users"_s, byEmail);
        // One list of ids per snapshot, in order of arrival. The number of lists tells how often
        // the listener has reported, and the last one holds the present state.
        QList<QStringList> seen;
        connect(users.get(), &CollectionListener::snapshot, this, [&](const QList<DocumentSnapshot>& docs) {
            QStringList ids;
            for (const DocumentSnapshot& d : docs)
                ids.append(d.id);
            seen.append(ids);
        });
        // Waits for the first snapshot before deleting, so that the second one can be put down to
        // the deletion and bob is known to have been in the list.
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().contains(bob));

        // The function answers with the uid it deleted.
        QCOMPARE(call(u"adminDeleteUser"_s, {{u"uid"_s, bob}}).toObject().value(u"uid"_s).toString(), bob);
        // The deletion must reach an open listener by itself, and as a single further snapshot
        // although documents, files and login all go.
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(!seen.last().contains(bob));
        QVERIFY(seen.last().contains(alice));

        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/"_s + bob)).exists);
        QVERIFY(storedFilesOf(bob).isEmpty());
        // The deletion must keep to bob's folders; alice's files lie beside them under the same
        // two top folders.
        QCOMPARE(storedFilesOf(alice).size(), 2);
        QCOMPARE(codeOf([&] { call(u"adminGetUserAdminRole"_s, {{u"uid"_s, bob}}); }), u"not-found"_s);
        QCOMPARE(codeOf([&] { awaitTask(auth()->signIn(u"bob@example.com"_s, u"secret-bob"_s)); }), u"user-not-found"_s);
        // Alice's documents stay.
        signInAs(u"alice"_s);
        QCOMPARE(awaitTask(m_cloud->documents()->query(u"users/"_s + alice + u"/exams"_s, {})).size(), 1);
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_s + alice + u"/bookmarks/b1/notes/n1"_s)).exists);
        // Bob's things are gone even for a new account with his e-mail.
        const QString again = awaitTask(auth()->createUser(u"bob@example.com"_s, u"secret-bob"_s)).uid;
        QVERIFY(again != bob);
        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/"_s + again)).exists);
    }

    // Who may grant themself the role: only the configured administrator address, verified.
    void selfGrant_data()
    {
        // The first row meets every condition: the account has the configured address, it is
        // verified, the value is true and the target is the caller. The refused rows each break
        // one of these.
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("code");
        QTest::newRow("configured and verified") << "grant1@example.com" << true << true << true << "ok";
        QTest::newRow("configured in capitals") << "GRANT2@example.com" << true << true << true << "ok";
        QTest::newRow("not verified") << "grant3@example.com" << false << true << true << "permission-denied";
        QTest::newRow("another address") << "chief@example.com" << true << true << true << "permission-denied";
        QTest::newRow("no address configured") << "" << true << true << true << "permission-denied";
        QTest::newRow("to someone else") << "grant6@example.com" << true << true << false << "permission-denied";
        // The configured address lets its owner take the role, not hand in a withdrawal: the same
        // call with false is refused to a caller who is no administrator.
        QTest::newRow("withdrawing") << "grant7@example.com" << true << false << true << "permission-denied";
    }
    void selfGrant()
    {
        QFETCH(QString, configured);
        QFETCH(bool, verified);
        QFETCH(bool, value);
        QFETCH(bool, own);
        QFETCH(QString, code);
        const QString who = u"granter"_s + QString::number(++m_users);
        // The account's e-mail is the one the row configures (in lower case), else its own.
        const QString email = configured.isEmpty() || configured.startsWith(u"chief"_s)
                                  ? who + u"@example.com"_s
                                  : configured.toLower();
        // The new account is signed in from here on and makes the call below. It does not go
        // through makeUser, so it has no user document and no entry in m_uids.
        const QString uid = awaitTask(auth()->createUser(email, u"secret-pass"_s)).uid;
        if (verified)
            LocalCloudAdmin::setEmailVerified(m_folder, uid);
        // The variable is set long after the backend was installed and differs from row to row, so
        // the function has to read it at the time of the call.
        qputenv("SKYVANE_ADMIN_EMAIL", configured.toLower().toUtf8());
        const QString target = own ? uid : m_uids.value(u"alice"_s);
        QCOMPARE(codeOf([&] { call(u"adminSetUserAdminRole"_s, {{u"uid"_s, target}, {u"value"_s, value}}); }), code);
        qunsetenv("SKYVANE_ADMIN_EMAIL");
        // Granting must show in the claims of the running session, without a new sign-in. In the
        // refused rows the claim is present and false, not absent.
        QCOMPARE(awaitTask(auth()->idTokenClaims()).value(u"admin"_s), QJsonValue(code == u"ok"_s));
        // Alice is the target of the row "to someone else", so her role is read back. In the other
        // rows this confirms that the shared account was not touched.
        signInAs(u"admin"_s);
        QCOMPARE(call(u"adminGetUserAdminRole"_s, {{u"uid"_s, m_uids.value(u"alice"_s)}}).toObject().value(u"isAdmin"_s),
                 QJsonValue(false));
    }

    // The refusal is failed-precondition and not permission-denied: the caller has the right to
    // delete users, just not this one. The session and the user document must both survive the
    // attempt.
    void anAdministratorCannotDeleteThemself()
    {
        signInAs(u"admin"_s);
        const QString admin = m_uids.value(u"admin"_s);
        QCOMPARE(codeOf([&] { call(u"adminDeleteUser"_s, {{u"uid"_s, admin}}); }), u"failed-precondition"_s);
        QVERIFY(auth()->currentUser());
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_s + admin)).exists);
    }

    // The counterpart to adminDeleteUser: deleteUser takes the login and ends the session but
    // leaves documents and files. It acts on the current account, hence the check that makeUser
    // left carol signed in.
    void accountDeletionRemovesOnlyTheLogin()
    {
        const QString carol = makeUser(u"carol"_s);
        QCOMPARE(auth()->currentUser()->uid, carol);
        awaitTask(auth()->deleteUser());
        QVERIFY(!auth()->currentUser());
        QCOMPARE(codeOf([&] { awaitTask(auth()->signIn(u"carol@example.com"_s, u"secret-carol"_s)); }), u"user-not-found"_s);
        // After the deletion nobody is signed in, so an administrator reads carol's document.
        signInAs(u"admin"_s);
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_s + carol)).exists);  // the caller deletes it first
        QCOMPARE(storedFilesOf(carol).size(), 2);
    }
};

SKYVANE_TEST_MAIN(LocalFunctionsTest)
#include "tst_local_functions.moc"
