// The cloud copy of the archive, on the real local cloud backend and on the Firebase one over
// the loopback fakes.
#include "AwaitTask.h"
#include "FirebaseTestCloud.h"
#include "PdfFixture.h"
#include "TestMain.h"
#include "cloud/ServerTime.h"
#include "cloud/local/LocalCloud.h"
#include "dossier/CloudDossierService.h"
#include "dossier/DossierService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// Runs the upload, pull and delete of CloudDossierService on the backend the current row installs,
// and checks the outcome in the cloud and in the local archive. init() gives a test a backend, a
// new user and an emptied dossier folder; cleanup() takes the backend down and reports what the
// Firebase fakes objected to. Tests bring in data through generated(), which writes a PDF and its
// local record, or through putInCloud(), which goes round the service so that a document can hold
// odd fields. CountingDocuments sits between service and store where the number of reads matters.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the collection reads of the documents it wraps.
class CountingDocuments : public CloudDocuments {
public:
    explicit CountingDocuments(CloudDocuments* inner) : m_inner(inner) {}
    // Raised by query() alone; single-document reads and listeners leave it as it is.
    int queries = 0;
    QCoro::Task<DocumentSnapshot> get(QString path) override { co_return co_await m_inner->get(path); }
    QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields) override
    {
        co_await m_inner->set(path, data, merge, serverTimeFields);
    }
    QCoro::Task<> update(QString path, QJsonObject fields) override { co_await m_inner->update(path, fields); }
    QCoro::Task<> remove(QString path) override { co_await m_inner->remove(path); }
    QCoro::Task<QList<DocumentSnapshot>> query(QString collection, CollectionQuery q) override
    {
        // Counted before the inner read is awaited, so a read that fails counts too.
        ++queries;
        co_return co_await m_inner->query(collection, q);
    }
    std::unique_ptr<DocumentListener> listenDocument(QString path) override { return m_inner->listenDocument(path); }
    std::unique_ptr<CollectionListener> listenCollection(QString c, CollectionQuery q) override
    {
        return m_inner->listenCollection(c, q);
    }

private:
    // Not owned: the wrapped documents must outlive this object.
    CloudDocuments* m_inner;
};

} // namespace

class TestDossierCloud : public QObject {
    Q_OBJECT

    QTemporaryDir cloudDir;
    // Numbers the local cloud folders (cloud1, cloud2, ...), so no test finds the documents or
    // users of an earlier one in the shared temporary directory.
    int clouds = 0;
    // Null on the local row, so tests also use it to ask which backend they run on.
    std::unique_ptr<FirebaseTestCloud> firebase;  // the fakes of the Firebase row
    QString uid;
    QString folder;
    DossierService local;
    // The content of each generated dossier; a restored or untouched file is compared with it byte
    // for byte.
    const QByteArray pdf = PdfFixture::build({{u"CLOUD COPY"_s}});

    // Puts a dossier into the archive the way a finished generation leaves it: the PDF in the
    // folder and its record saved through DossierService. The returned info is what the tests
    // upload and later compare with.
    DossierInfo generated(const QString& id, const QString& fileName)
    {
        const QString path = folder + u'/' + fileName;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        // Closing flushes the bytes to disk before the record is saved and the file is uploaded.
        file.close();
        DossierInfo info;
        info.id = id;
        // The same moment as the 20260301_090500 in the file names, and the source of the text
        // 2026-03-01T09:05:00.000 expected in the cloud.
        info.productionDate = QDateTime(QDate(2026, 3, 1), QTime(9, 5));
        info.name = u"GMMN - GMME"_s;
        info.category = u"NATIONAL"_s;
        info.filePath = path;
        info.departAirportCodes = {u"GMMN"_s};
        info.arriveeAirportCodes = {u"GMME"_s};
        info.selectedOptions = {u"NOTAMs"_s};
        awaitTask(local.saveDossierInfo(info));
        return info;
    }

    // A cloud document with its file, written directly.
    void putInCloud(const QString& docId, QJsonObject fields, const QByteArray& bytes)
    {
        // The file goes to the user's own path for docId whatever storagePath the fields state, so
        // a test can make the two disagree. It goes up before the document, so the document is not
        // there without it.
        awaitTask(CloudApp::files().uploadData(u"users/"_s + uid + u"/dossiers/"_s + docId + u".pdf"_s, bytes, {}));
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/dossiers/"_s + docId, fields, false));
    }

    // A complete record whose storagePath is the dossier's own. It has no size field, and the
    // tests change or add single fields from here to reach one case at a time.
    QJsonObject fieldsFor(const QString& id, const QString& fileName)
    {
        return {{u"id"_s, id}, {u"name"_s, u"From cloud"_s}, {u"category"_s, u"NATIONAL"_s},
                {u"productionDate"_s, u"2026-02-01T10:00:00.000"_s},
                {u"storagePath"_s, u"users/"_s + uid + u"/dossiers/"_s + id + u".pdf"_s},
                {u"fileName"_s, fileName}};
    }

    QList<DossierInfo> listed() { return awaitTask(local.listDossiers()); }

private slots:
    // Rows added here are global data in Qt Test: each test function runs once per backend row,
    // and one with its own data table runs each of its rows on each backend.
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        if (backendRow() == TestBackend::Firebase) {
            // The fakes are kept in the member because the installed backend talks to them for the
            // whole test, and cleanup() reads their complaints.
            firebase = std::make_unique<FirebaseTestCloud>();
            CloudApp::install(firebase->backend());
        } else {
            CloudApp::install(createLocalCloud(cloudDir.filePath(u"cloud%1"_s.arg(++clouds))));
        }
        // Needs the backend installed above. The uid is part of the cloud paths used below, so it
        // is read again for each test.
        uid = awaitTask(CloudApp::auth().createUser(u"pilot@example.test"_s, u"secret-pass-1"_s)).uid;
        QDir(DossierService::dossiersFolder()).removeRecursively();
        // generated() opens its files here without creating directories, so the folder must exist
        // again after the removal above.
        folder = DossierService::dossiersFolder();
    }

    void cleanup()
    {
        // The backend goes before the fakes it talks to.
        CloudApp::install(nullptr);
        if (firebase) {
            // The messages are copied out before the reset destroys the fakes that hold them.
            const QStringList faults = firebase->fake.violations() + firebase->firestore.problems();
            firebase.reset();
            // Checked last, because a failing QVERIFY2 returns at once and would otherwise leave
            // the fakes alive for the next test.
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    // Takes a dossier up, looks at the stored document, then empties the local folder and expects
    // the pull to bring back the same record and the same bytes.
    void uploadThenRestoreAfterTheFolderIsEmptied()
    {
        const DossierInfo info = generated(u"29035-GMMN,GMME-1"_s, u"Dossier_GMMN,GMME_20260301_090500.pdf"_s);
        // before and after bracket the upload on this machine's clock; the local backend's
        // uploadedAt has to fall between them.
        const QString before = ServerTime::now();
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        const QString after = ServerTime::now();
        const QString docPath = u"users/"_s + uid + u"/dossiers/"_s + info.id;
        const DocumentSnapshot doc = awaitTask(CloudApp::documents().get(docPath));
        QVERIFY(doc.exists);
        // The comma of the id stays in the storage path as it is.
        QCOMPARE(doc.data.value(u"storagePath"_s).toString(), u"users/"_s + uid + u"/dossiers/29035-GMMN,GMME-1.pdf"_s);
        QCOMPARE(doc.data.value(u"size"_s).toInteger(), pdf.size());
        QCOMPARE(doc.data.value(u"fileName"_s).toString(), u"Dossier_GMMN,GMME_20260301_090500.pdf"_s);
        // The production date is stored as local time with milliseconds and no zone, so it reads
        // the same wherever it is pulled.
        QCOMPARE(doc.data.value(u"productionDate"_s).toString(), u"2026-03-01T09:05:00.000"_s);
        // uploadedAt: the store's time of the write, in the one text form of both backends.
        const QString uploadedAt = doc.data.value(u"uploadedAt"_s).toString();
        // Normalising must change nothing, which shows the text is already in the common form.
        // That form also lets the plain string comparisons below order times correctly.
        QCOMPARE(ServerTime::normalized(uploadedAt), std::optional<QString>(uploadedAt));
        if (firebase) {
            // A timestamp of the fake's own clock (not this machine's): the time of the write.
            const QJsonObject stored = *firebase->firestore.storedDocument(docPath);
            QCOMPARE(stored[u"fields"_s][u"uploadedAt"_s].toObject(), QJsonObject({{u"timestampValue"_s, uploadedAt}}));
            QCOMPARE(uploadedAt, stored.value(u"updateTime"_s).toString());
            // The fake's clock lies outside the bracket, so a time taken from this machine would
            // fail here.
            QVERIFY(!(before <= uploadedAt && uploadedAt <= after));
        } else {
            QVERIFY2(before <= uploadedAt && uploadedAt <= after, qPrintable(uploadedAt));
        }

        // The PDF is gone from disk, so the file found after the pull can only have come from the
        // cloud.
        QDir(folder).removeRecursively();
        awaitTask(CloudDossierService().syncFromCloud(uid));
        const QList<DossierInfo> restored = listed();
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.first().id, info.id);
        QCOMPARE(restored.first().name, info.name);
        QCOMPARE(restored.first().productionDate, info.productionDate);
        QCOMPARE(restored.first().selectedOptions, info.selectedOptions);
        QCOMPARE(QFileInfo(restored.first().filePath).fileName(), u"Dossier_GMMN,GMME_20260301_090500.pdf"_s);
        QCOMPARE(fileBytes(restored.first().filePath), pdf);
    }

    // The pull has to know a dossier by its id, not by its file name: after the rename no a.pdf is
    // left, yet the cloud document still says a.pdf.
    void aRenamedDossierIsNotFetchedAgain()
    {
        const DossierInfo info = generated(u"29035-A,B-2"_s, u"a.pdf"_s);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        awaitTask(local.renameDossier(info, u"Mon vol"_s));
        awaitTask(CloudDossierService().syncFromCloud(uid));
        const QList<DossierInfo> all = listed();
        QCOMPARE(all.size(), 1);
        // The new local name stays, although the cloud still holds the name from before the
        // rename.
        QCOMPARE(all.first().name, u"Mon vol"_s);
        // The whole folder is listed, so a second copy under the old name would show.
        QCOMPARE(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files), QStringList{u"Mon vol.pdf"_s});
    }

    // A lost index lists the PDF again from its file alone; the pull then gives it back its
    // record instead of fetching a second copy.
    void aListedAgainDossierTakesItsCloudRecord()
    {
        const DossierInfo info = generated(u"29035-GMMN,GMME-3"_s, u"Dossier_GMMN,GMME_20260301_090500.pdf"_s);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        QVERIFY(QFile::remove(DossierService::indexPath()));
        const QList<DossierInfo> rebuilt = listed();
        QCOMPARE(rebuilt.size(), 1);
        // The file alone cannot tell the airports; the empty list proves that the codes found
        // after the pull came from the cloud.
        QVERIFY(rebuilt.first().departAirportCodes.isEmpty());

        awaitTask(CloudDossierService().syncFromCloud(uid));
        const QList<DossierInfo> all = listed();
        QCOMPARE(all.size(), 1);
        // The id is the uploaded one again, so later pulls and deletes address the same cloud
        // document.
        QCOMPARE(all.first().id, info.id);
        QCOMPARE(all.first().departAirportCodes, info.departAirportCodes);
        QCOMPARE(all.first().arriveeAirportCodes, info.arriveeAirportCodes);
        QCOMPARE(all.first().selectedOptions, info.selectedOptions);
        QCOMPARE(all.first().filePath, info.filePath);
        QCOMPARE(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files), QStringList{u"Dossier_GMMN,GMME_20260301_090500.pdf"_s});
        // A later pull has nothing more to add.
        awaitTask(CloudDossierService().syncFromCloud(uid));
        QCOMPARE(listed().size(), 1);
    }

    void missingFieldsTakeTheirDefaults()
    {
        // No id, name, category or fileName, and a date that does not parse: only the storagePath
        // is usable.
        putInCloud(u"doc-only"_s, {{u"storagePath"_s, u"users/"_s + uid + u"/dossiers/doc-only.pdf"_s},
                                   {u"productionDate"_s, u"not a date"_s}}, pdf);
        // Without a storagePath the document is passed over, even though its PDF is there.
        putInCloud(u"no-path"_s, {{u"id"_s, u"no-path"_s}}, pdf);
        // Set a second back, so a production date kept with less precision than the clock still
        // counts as later.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        awaitTask(CloudDossierService().syncFromCloud(uid));
        const QList<DossierInfo> all = listed();
        QCOMPARE(all.size(), 1);
        // The document's own id stands in for the missing field, and also gives the file name
        // doc-only.pdf below.
        QCOMPARE(all.first().id, u"doc-only"_s);
        QCOMPARE(all.first().name, u"Dossier"_s);
        QCOMPARE(all.first().category, QString());
        // An unreadable date becomes the time of the pull.
        QVERIFY(all.first().productionDate >= before);
        QCOMPARE(QFileInfo(all.first().filePath).fileName(), u"doc-only.pdf"_s);
    }

    // Pairs the name a cloud document asks for with the name the file gets on disk. Directories
    // are cut off, with slashes or backslashes, and .pdf is added where it is not the ending.
    void cloudFileNamesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("stored");
        QTest::newRow("path") << u"../../outside.pdf"_s << u"outside.pdf"_s;
        QTest::newRow("windows path") << u"C:\\Users\\x\\evil.pdf"_s << u"evil.pdf"_s;
        // With .pdf added, the pulled file cannot replace the index that lists the archive.
        QTest::newRow("the index") << u"dossiers.json"_s << u"dossiers.json.pdf"_s;
        QTest::newRow("no extension") << u"vol"_s << u"vol.pdf"_s;
        // Nothing usable is left of the name, so the id gives it: c1.pdf.
        QTest::newRow("dots only") << u".."_s << u"c1.pdf"_s;
        // mine.pdf already belongs to a local dossier, so the pulled one falls back to its id as
        // well.
        QTest::newRow("another record's file") << u"mine.pdf"_s << u"c1.pdf"_s;
    }
    void cloudFileNamesAreMadeSafe()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, stored);
        const DossierInfo mine = generated(u"mine"_s, u"mine.pdf"_s);
        // Other bytes than mine.pdf has, so writing over that file would show in the comparison
        // below.
        putInCloud(u"c1"_s, fieldsFor(u"c1"_s, fileName), PdfFixture::build({{u"OTHER"_s}}));
        awaitTask(CloudDossierService().syncFromCloud(uid));
        const QList<DossierInfo> all = listed();
        QCOMPARE(all.size(), 2);
        // The order of the list is not assumed; with two entries, the one that is not first is
        // last.
        const DossierInfo pulled = all.first().id == u"c1"_s ? all.first() : all.last();
        // The file lies directly in the dossier folder, neither above it nor in a subfolder.
        QCOMPARE(QFileInfo(pulled.filePath).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(QFileInfo(pulled.filePath).fileName(), stored);
        QCOMPARE(fileBytes(mine.filePath), pdf);
        QVERIFY(QFileInfo(DossierService::indexPath()).isFile());
        QVERIFY(!QFile::exists(QDir::homePath() + u"/outside.pdf"_s));
    }

    // Each row breaks one condition for a download: the path must be the one for this user and
    // this id, and the content must be a PDF. %1 is filled in with the uid, which does not exist
    // yet when the rows are built.
    void foreignOrFakeFilesAreNotFetched_data()
    {
        QTest::addColumn<QString>("storagePath");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another id's file") << u"users/%1/dossiers/other.pdf"_s << pdf;
        QTest::newRow("another user's file") << u"users/someone/dossiers/c2.pdf"_s << pdf;
        QTest::newRow("not a PDF") << u"users/%1/dossiers/c2.pdf"_s << QByteArray("<html>nope</html>");
    }
    void foreignOrFakeFilesAreNotFetched()
    {
        QFETCH(QString, storagePath);
        QFETCH(QByteArray, bytes);
        QJsonObject fields = fieldsFor(u"c2"_s, u"c2.pdf"_s);
        // replace() changes the string in place, hence the copy. A row without %1 comes through
        // unchanged.
        fields.insert(u"storagePath"_s, QString(storagePath).replace(u"%1"_s, uid));
        putInCloud(u"c2"_s, fields, bytes);
        // A real PDF is stored where the first row points, so that row is refused for its path and
        // not because the file is missing.
        awaitTask(CloudApp::files().uploadData(u"users/"_s + uid + u"/dossiers/other.pdf"_s, pdf, {}));
        awaitTask(CloudDossierService().syncFromCloud(uid));
        // A refused document leaves no record and no file.
        QVERIFY(listed().isEmpty());
        QVERIFY(QDir(folder).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
    }

    // A dossier over the download limit stays in the cloud, and the pull names it.
    void dossiersOverTheLimitAreNamed_data()
    {
        QTest::addColumn<bool>("statedSize");
        QTest::newRow("by its stated size") << true;
        QTest::newRow("by what came") << false;
    }
    void dossiersOverTheLimitAreNamed()
    {
        QFETCH(bool, statedSize);
        QJsonObject big = fieldsFor(u"big"_s, u"big.pdf"_s);
        big.insert(u"name"_s, u"GMMN - GMAD"_s);
        QByteArray bytes = pdf;
        // One byte over in the document's size field while the file itself stays small: the stated
        // size alone is enough to refuse. In the other row no size is stated, and the file is the
        // PDF plus kMaxDownloadBytes spaces, so it is over the limit by the length of the PDF.
        if (statedSize)
            big.insert(u"size"_s, double(CloudDossierService::kMaxDownloadBytes + 1));
        else
            bytes.append(QByteArray(CloudDossierService::kMaxDownloadBytes, ' '));
        putInCloud(u"big"_s, big, bytes);
        // A dossier within the limit beside the big one shows that the refusal does not end the
        // pull.
        putInCloud(u"small"_s, fieldsFor(u"small"_s, u"small.pdf"_s), pdf);

        // The pull returns the name field of what it left behind, not the id, ready to be shown to
        // the user.
        QCOMPARE(awaitTask(CloudDossierService().syncFromCloud(uid)), QStringList{u"GMMN - GMAD"_s});
        const QList<DossierInfo> all = listed();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().id, u"small"_s);
        // Told again at the next pull, and nothing else is.
        QCOMPARE(awaitTask(CloudDossierService().syncFromCloud(uid)), QStringList{u"GMMN - GMAD"_s});
    }

    void overlappingPullsAreOne()
    {
        putInCloud(u"c3"_s, fieldsFor(u"c3"_s, u"c3.pdf"_s), pdf);
        CountingDocuments counting(&CloudApp::documents());
        // Both pulls go through one service, on the counting documents. counting is declared
        // first, so it outlives the service that points to it.
        CloudDossierService cloud(&counting, &CloudApp::files());
        auto first = cloud.syncFromCloud(uid);
        // Started before the first pull is awaited, so the two overlap; the second has to join the
        // first instead of reading the collection again.
        auto second = cloud.syncFromCloud(uid);
        awaitTask(std::move(first));
        awaitTask(std::move(second));
        QCOMPARE(counting.queries, 1);
        QCOMPARE(listed().size(), 1);
        awaitTask(cloud.syncFromCloud(uid));
        // Joining lasts only as long as a pull is running: one started afterwards reads the cloud
        // again.
        QCOMPARE(counting.queries, 2);
    }

    void deleteFromCloudRemovesTheDocumentAndItsFile()
    {
        const DossierInfo info = generated(u"d1"_s, u"d1.pdf"_s);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        awaitTask(CloudDossierService().deleteFromCloud(info.id, uid));
        QVERIFY(!awaitTask(CloudApp::documents().get(u"users/"_s + uid + u"/dossiers/d1"_s)).exists);
        bool gone = false;
        try {
            // Reading a file that is gone throws FileError; another kind of exception would not be
            // caught here and fails the test.
            awaitTask(CloudApp::files().read(u"users/"_s + uid + u"/dossiers/d1.pdf"_s));
        } catch (const FileError&) {
            gone = true;
        }
        QVERIFY(gone);
        // Deleting an id the cloud does not have must end without an exception.
        awaitTask(CloudDossierService().deleteFromCloud(u"never-there"_s, uid));
    }

    // A storage path that is not the dossier's own is not deleted.
    void deleteLeavesAForeignFile()
    {
        awaitTask(CloudApp::files().uploadData(u"users/"_s + uid + u"/dossiers/keep.pdf"_s, pdf, {}));
        QJsonObject fields = fieldsFor(u"d2"_s, u"d2.pdf"_s);
        fields.insert(u"storagePath"_s, u"users/"_s + uid + u"/dossiers/keep.pdf"_s);
        // Set directly, without putInCloud(), so no d2.pdf exists and keep.pdf is the sole file in
        // question.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/dossiers/d2"_s, fields, false));
        // Must come before the call. Qt Test also fails the test if the announced warning does not
        // appear, so the warning itself is checked.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"storagePath of d2 is not its own"_s));
        awaitTask(CloudDossierService().deleteFromCloud(u"d2"_s, uid));
        // The document goes all the same; just the file it wrongly points to is spared.
        QVERIFY(!awaitTask(CloudApp::documents().get(u"users/"_s + uid + u"/dossiers/d2"_s)).exists);
        QCOMPARE(awaitTask(CloudApp::files().read(u"users/"_s + uid + u"/dossiers/keep.pdf"_s)), pdf);
    }
};

SKYVANE_TEST_MAIN(TestDossierCloud)
#include "tst_dossier_cloud.moc"
