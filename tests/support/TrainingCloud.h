#pragma once
// A scripted cloud installed as the cloud app, with accounts to sign in, for the training
// stores (whose state is the process's). The cloud is the local one, or the Firebase one over
// the loopback fakes: a test class whose tests run on both gives initTestCase_data() the rows
// of addBackendRows() and starts its cloud with startCloud(backendRow()).
#include "AwaitTask.h"
#include "FirebaseTestCloud.h"
#include "cloud/local/LocalCloud.h"
#include "platform/AppDirectories.h"
#include "platform/PreferenceStore.h"
#include "ScriptedCloud.h"
#include "training/TrainingMirror.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"

#include <QTemporaryDir>

class TrainingCloud {
protected:
    void startCloud(TestBackend backend = TestBackend::Local)
    {
        std::unique_ptr<CloudBackend> inner;
        if (backend == TestBackend::Firebase) {
            firebase = std::make_unique<FirebaseTestCloud>();
            // Changes made elsewhere show at the next poll: a short one for the tests.
            FirestoreTimings timings;
            timings.pollInterval = std::chrono::milliseconds(100);
            timings.firstRetry = std::chrono::milliseconds(50);
            inner = firebase->backend(std::make_shared<FakeSecureStorage>(), timings);
        } else {
            inner = createLocalCloud(dir.filePath(QStringLiteral("cloud%1").arg(++n)));
        }
        auto cloud = std::make_unique<ScriptedCloud>(std::move(inner));
        scripted = cloud.get();
        CloudApp::install(std::move(cloud));
        // Long enough for a busy machine: a test of the limit itself sets a short one.
        TrainingMirror::setTimeLimit(std::chrono::seconds(60));
        for (const char* key : {"exam_records_v1", "bookmarks_v1"})
            for (const char* suffix : {"", "_owner", "_unreadable", "_removals"})
                PreferenceStore::instance().remove(QString::fromLatin1(key) + QString::fromLatin1(suffix));
        // No running exam of any account is left from another test.
        ExamStorageService::waitForRunningWrites();
        QFile::remove(AppDirectories::applicationSupport() + QStringLiteral("/exam_running.json"));
        ExamStorageService::reloadRunning();
    }

    void stopCloud()
    {
        if (scripted) {
            scripted->scriptedDocuments.hangAllSets = false;
            scripted->scriptedDocuments.failAllSets = false;
        }
        // What is still on its way to this cloud ends before it goes.
        for (TrainingMirror* mirror : {&ExamStorageService::mirror(), &BookmarksService::mirror()})
            awaitTask(mirror->idle());
        QTest::qWait(20);
        for (TrainingMirror* mirror : {&ExamStorageService::mirror(), &BookmarksService::mirror()})
            mirror->stopListening();
        CloudApp::install(nullptr);
        scripted = nullptr;
        if (firebase) {
            const QStringList faults = firebase->fake.violations() + firebase->firestore.problems();
            firebase.reset();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    QString signUp(const QString& email)
    {
        const CloudUser user = awaitTask(CloudApp::auth().createUser(email, QStringLiteral("secret1")));
        return user.uid;
    }
    QString signIn(const QString& email)
    {
        return awaitTask(CloudApp::auth().signIn(email, QStringLiteral("secret1"))).uid;
    }
    void signOut() { awaitTask(CloudApp::auth().signOut()); }

    QList<DocumentSnapshot> cloudDocs(const QString& uid, const QString& collection)
    {
        return awaitTask(CloudApp::documents().query(QStringLiteral("users/") + uid + u'/' + collection, {}));
    }

    QTemporaryDir dir;
    int n = 0;
    ScriptedCloud* scripted = nullptr;
    std::unique_ptr<FirebaseTestCloud> firebase;  // the fakes behind the Firebase row
};

