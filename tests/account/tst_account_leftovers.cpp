// A deleted account leaves nothing of its own on this machine: its lists, the lists set aside
// for it, the keys that name it as their owner; another account's lists stay. On both clouds.
#include "account/AuthService.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "training/TrainingStores.h"
#include "platform/AppDirectories.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kTen(QDate(2024, 3, 5), QTime(10, 0));

BookmarkItem bookmark(const QString& id)
{
    BookmarkItem b;
    b.id = id;
    b.category = u"Météo"_s;
    b.question = id;
    b.options = {u"a"_s, u"b"_s};
    b.correctIndex = 1;
    b.dateAdded = kTen;
    return b;
}

ExamRecord exam(const QString& id)
{
    ExamRecord r;
    r.id = id;
    r.date = kTen;
    r.durationMinutes = 20;
    r.total = 1;
    r.categories = {u"Météo"_s};
    r.questions = {QcmQuestion{u"Météo"_s, u"Q"_s, {u"a"_s, u"b"_s}, 1}};
    r.userAnswers = {1};
    r.score = 1;
    r.completed = true;
    return r;
}

// The preference file as it is on disk.
QJsonObject storedPreferences()
{
    QFile file(PreferenceStore::instance().filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class AccountLeftoversTest : public QObject, TrainingCloud {
    Q_OBJECT

    // The account's lists, written while it is signed in, mirrored to its cloud space.
    void fill(const QString& who)
    {
        BookmarksService().upsert(bookmark(u"qcm|"_s + who));
        ExamStorageService().upsert(exam(u"exam_"_s + who));
        ExamRecord running = exam(u"running_"_s + who);
        running.completed = false;
        ExamStorageService().saveRunning(running);
        awaitTask(BookmarksService::mirror().idle());
        awaitTask(ExamStorageService::mirror().idle());
    }

private slots:
    void initTestCase_data() { addBackendRows(); }
    void init()
    {
        startCloud(backendRow());
        installTrainingStores();
    }
    void cleanup()
    {
        TrainingSync::setForgetAccount({});
        stopCloud();
    }

    void aDeletedAccountLeavesNothingOfItsOwn()
    {
        AuthService auth(&CloudApp::auth(), &CloudApp::documents(), &CloudApp::files());
        const QString b = awaitTask(auth.signUp(u"b@example.org"_s, u"B"_s, u"secret1"_s)).uid;
        fill(u"b"_s);
        awaitTask(auth.signOut());
        const QString a = awaitTask(auth.signUp(u"a@example.org"_s, u"A"_s, u"secret1"_s)).uid;
        fill(u"a"_s);
        // B's lists wait for B aside, A's are the lists in use.
        QCOMPARE(PreferenceStore::instance().getString(u"bookmarks_v1_owner"_s), std::optional<QString>(a));
        QVERIFY(PreferenceStore::instance().getString(u"bookmarks_v1_of_"_s + b));

        awaitTask(auth.deleteAccount(u"secret1"_s));

        const QJsonObject stored = storedPreferences();
        QVERIFY(!stored.isEmpty());
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            QVERIFY2(!it.key().contains(a), qPrintable(it.key()));
            QVERIFY2(!it.value().toString().contains(a), qPrintable(it.key()));
            QVERIFY2(!it.value().toString().contains(u"qcm|a"_s), qPrintable(it.key()));
            QVERIFY2(!it.value().toString().contains(u"exam_a"_s), qPrintable(it.key()));
        }
        QVERIFY(!stored.contains(u"bookmarks_v1_owner"_s));
        QVERIFY(!stored.contains(u"exam_records_v1_owner"_s));
        QVERIFY(BookmarksService::items().isEmpty());
        // Its running exam goes too; B's waits for B.
        ExamStorageService::waitForRunningWrites();
        QFile running(AppDirectories::applicationSupport() + u"/exam_running.json"_s);
        QVERIFY(running.open(QIODevice::ReadOnly));
        const QByteArray runningText = running.readAll();
        QVERIFY2(!runningText.contains("running_a"), runningText.constData());
        QVERIFY(runningText.contains("running_b"));

        // B's lists stay, and come back at B's next sign-in.
        QVERIFY(stored.value(u"bookmarks_v1_of_"_s + b).toString().contains(u"qcm|b"_s));
        awaitTask(auth.signIn(u"b@example.org"_s, u"secret1"_s));
        QTRY_COMPARE(BookmarksService::items().size(), 1);
        QCOMPARE(BookmarksService::items().first().id, u"qcm|b"_s);
    }
};

SKYVANE_TEST_MAIN(AccountLeftoversTest)
#include "tst_account_leftovers.moc"
