// The administrator functions of the local cloud.
#include "AwaitTask.h"
#include "CloudErrorCode.h"
#include "TestMain.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCloudAdmin.h"

#include <QCoroTask>
#include <QDirIterator>
#include <QEventLoop>
#include <QJsonDocument>
#include <functional>

// The code of the error of any cloud part that `action` throws.
QString codeOf(const std::function<void()>& action)
{
    return errorCode<FunctionError, AuthError, DocumentError, FileError>(action);
}

class LocalFunctionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_folder;
    std::unique_ptr<CloudBackend> m_cloud;
    QHash<QString, QString> m_uids;
    int m_users = 0;

    CloudAuth* auth() { return m_cloud->auth(); }
    QJsonValue call(const QString& name, const QJsonObject& arguments)
    {
        return awaitTask(m_cloud->functions()->call(name, arguments));
    }
    void signInAs(const QString& who)
    {
        if (who.isEmpty()) {
            awaitTask(auth()->signOut());
            return;
        }
        if (auth()->currentUser() && auth()->currentUser()->uid == m_uids.value(who))
            return;
        awaitTask(auth()->signIn(who + u"@example.com"_qs, u"secret-"_qs + who));
    }
    // A new account with a user document, exams, an avatar and a dossier file.
    QString makeUser(const QString& who)
    {
        const QString uid = awaitTask(auth()->createUser(who + u"@example.com"_qs, u"secret-"_qs + who)).uid;
        m_uids.insert(who, uid);
        CloudDocuments* docs = m_cloud->documents();
        awaitTask(docs->set(u"users/"_qs + uid, {{u"name"_qs, who}, {u"email"_qs, who + u"@example.com"_qs}}, true));
        awaitTask(docs->set(u"users/"_qs + uid + u"/exams/e1"_qs, {{u"score"_qs, 12}}, true));
        awaitTask(docs->set(u"users/"_qs + uid + u"/bookmarks/b1/notes/n1"_qs, {{u"text"_qs, u"note"_qs}}, true));
        awaitTask(m_cloud->files()->uploadData(u"user_avatars/"_qs + uid + u"/avatar.jpg"_qs, "avatar", {}));
        awaitTask(m_cloud->files()->uploadData(u"users/"_qs + uid + u"/dossiers/d.pdf"_qs, "dossier", {}));
        return uid;
    }
    QStringList storedFilesOf(const QString& uid) const
    {
        QStringList found;
        QDirIterator it(m_folder + u"/files"_qs, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(u"/"_qs + uid + u"/"_qs))
                found.append(path);
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.filePath(u"cloud"_qs);
        m_cloud = createLocalCloud(m_folder);
        makeUser(u"admin"_qs);
        makeUser(u"alice"_qs);
        LocalCloudAdmin::setAdmin(m_folder, m_uids.value(u"admin"_qs), true);
    }

    void onlyAdministratorsCall_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        for (const char* name : {"adminGetUserAdminRole", "adminSetUserAdminRole", "adminDeleteUser"}) {
            QTest::addRow("%s, nobody", name) << "" << name << "permission-denied";
            QTest::addRow("%s, a user", name) << "alice" << name << "permission-denied";
            QTest::addRow("%s, an administrator", name) << "admin" << name << "ok";
        }
        QTest::newRow("unknown name, an administrator") << "admin" << "adminDeleteEverything" << "not-found";
        QTest::newRow("name in another case") << "admin" << "admindeleteuser" << "not-found";
        QTest::newRow("unknown name, a user") << "alice" << "helloWorld" << "not-found";
    }
    void onlyAdministratorsCall()
    {
        QFETCH(QString, who);
        QFETCH(QString, name);
        QFETCH(QString, code);
        const QString target = makeUser(u"target"_qs + QString::number(++m_users));
        signInAs(who);
        const QString got = codeOf([&] { call(name, {{u"uid"_qs, target}, {u"value"_qs, true}}); });
        QCOMPARE(got, code);
        // A refusal changes nothing: the target can still sign in and keeps her role.
        if (code != u"ok"_qs) {
            signInAs(u"admin"_qs);
            QCOMPARE(call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, target}}).toObject().value(u"admin"_qs), QJsonValue(false));
            QCOMPARE(awaitTask(m_cloud->documents()->get(u"users/"_qs + target)).exists, true);
        }
    }

    void adminRoles()
    {
        signInAs(u"admin"_qs);
        const QString alice = m_uids.value(u"alice"_qs);
        QCOMPARE(call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, alice}}),
                 QJsonValue(QJsonObject{{u"admin"_qs, false}, {u"isAdmin"_qs, false}}));
        // The panel's form {"uid", "value"} and the form {"uid", "admin"}.
        call(u"adminSetUserAdminRole"_qs, {{u"uid"_qs, alice}, {u"value"_qs, true}});
        QCOMPARE(call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, alice}}).toObject().value(u"isAdmin"_qs), QJsonValue(true));
        const DocumentSnapshot doc = awaitTask(m_cloud->documents()->get(u"users/"_qs + alice));
        QCOMPARE(doc.data.value(u"roles"_qs).toObject().value(u"admin"_qs), QJsonValue(true));
        QCOMPARE(doc.data.value(u"name"_qs).toString(), u"alice"_qs);  // the rest of the document stays

        // Now Alice may use the functions and list the users herself.
        signInAs(u"alice"_qs);
        QCOMPARE(awaitTask(auth()->idTokenClaims()).value(u"admin"_qs), QJsonValue(true));
        QCOMPARE(codeOf([&] { awaitTask(m_cloud->documents()->query(u"users"_qs, {})); }), u"ok"_qs);
        call(u"adminSetUserAdminRole"_qs, {{u"uid"_qs, alice}, {u"admin"_qs, false}});
        QCOMPARE(codeOf([&] { call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, alice}}); }), u"permission-denied"_qs);

        signInAs(u"admin"_qs);
        QCOMPARE(call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, alice}}).toObject().value(u"admin"_qs), QJsonValue(false));
    }

    void badArguments_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QString>("code");
        QTest::newRow("get, no uid") << "adminGetUserAdminRole" << "{}" << "invalid-argument";
        QTest::newRow("get, uid not a text") << "adminGetUserAdminRole" << R"({"uid":5})" << "invalid-argument";
        QTest::newRow("get, unknown uid") << "adminGetUserAdminRole" << R"({"uid":"nobody"})" << "not-found";
        QTest::newRow("set, no value") << "adminSetUserAdminRole" << R"({"uid":"{alice}"})" << "invalid-argument";
        QTest::newRow("set, value not a boolean") << "adminSetUserAdminRole" << R"({"uid":"{alice}","value":"yes"})" << "invalid-argument";
        QTest::newRow("set, unknown uid") << "adminSetUserAdminRole" << R"({"uid":"nobody","value":true})" << "not-found";
        QTest::newRow("delete, unknown uid") << "adminDeleteUser" << R"({"uid":"nobody"})" << "not-found";
        QTest::newRow("delete, a path for a uid") << "adminDeleteUser" << R"({"uid":"{alice}/exams"})" << "invalid-argument";
    }
    void badArguments()
    {
        QFETCH(QString, name);
        QFETCH(QString, arguments);
        QFETCH(QString, code);
        signInAs(u"admin"_qs);
        const QJsonObject args = QJsonDocument::fromJson(arguments.replace(u"{alice}"_qs, m_uids.value(u"alice"_qs)).toUtf8()).object();
        QCOMPARE(codeOf([&] { call(name, args); }), code);
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_qs + m_uids.value(u"alice"_qs))).exists);
        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/nobody"_qs)).exists);
    }

    void deletingAUserRemovesLoginDocumentsAndFiles()
    {
        const QString bob = makeUser(u"bob"_qs);
        const QString alice = m_uids.value(u"alice"_qs);
        QCOMPARE(storedFilesOf(bob).size(), 2);
        signInAs(u"admin"_qs);
        CollectionQuery byEmail;
        byEmail.orderBy = u"email"_qs;
        auto users = m_cloud->documents()->listenCollection(u"users"_qs, byEmail);
        QList<QStringList> seen;
        connect(users.get(), &CollectionListener::snapshot, this, [&](const QList<DocumentSnapshot>& docs) {
            QStringList ids;
            for (const DocumentSnapshot& d : docs)
                ids.append(d.id);
            seen.append(ids);
        });
        QTRY_COMPARE(seen.size(), 1);
        QVERIFY(seen.first().contains(bob));

        QCOMPARE(call(u"adminDeleteUser"_qs, {{u"uid"_qs, bob}}).toObject().value(u"uid"_qs).toString(), bob);
        QTRY_COMPARE(seen.size(), 2);
        QVERIFY(!seen.last().contains(bob));
        QVERIFY(seen.last().contains(alice));

        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/"_qs + bob)).exists);
        QVERIFY(storedFilesOf(bob).isEmpty());
        QCOMPARE(storedFilesOf(alice).size(), 2);
        QCOMPARE(codeOf([&] { call(u"adminGetUserAdminRole"_qs, {{u"uid"_qs, bob}}); }), u"not-found"_qs);
        QCOMPARE(codeOf([&] { awaitTask(auth()->signIn(u"bob@example.com"_qs, u"secret-bob"_qs)); }), u"user-not-found"_qs);
        // Alice's documents stay.
        signInAs(u"alice"_qs);
        QCOMPARE(awaitTask(m_cloud->documents()->query(u"users/"_qs + alice + u"/exams"_qs, {})).size(), 1);
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_qs + alice + u"/bookmarks/b1/notes/n1"_qs)).exists);
        // Bob's things are gone even for a new account with his e-mail.
        const QString again = awaitTask(auth()->createUser(u"bob@example.com"_qs, u"secret-bob"_qs)).uid;
        QVERIFY(again != bob);
        QVERIFY(!awaitTask(m_cloud->documents()->get(u"users/"_qs + again)).exists);
    }

    void accountDeletionRemovesOnlyTheLogin()
    {
        const QString carol = makeUser(u"carol"_qs);
        QCOMPARE(auth()->currentUser()->uid, carol);
        awaitTask(auth()->deleteUser());
        QVERIFY(!auth()->currentUser());
        QCOMPARE(codeOf([&] { awaitTask(auth()->signIn(u"carol@example.com"_qs, u"secret-carol"_qs)); }), u"user-not-found"_qs);
        signInAs(u"admin"_qs);
        QVERIFY(awaitTask(m_cloud->documents()->get(u"users/"_qs + carol)).exists);  // the caller deletes it first
        QCOMPARE(storedFilesOf(carol).size(), 2);
    }
};

SKYVANE_TEST_MAIN(LocalFunctionsTest)
#include "tst_local_functions.moc"
