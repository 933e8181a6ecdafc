// The local archive: dossiers.json beside the PDFs, in a temporary documents folder.
#include "AwaitTask.h"
#include "TestMain.h"
#include "core/AppException.h"
#include "dossier/DossierService.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Fills in a record without touching the disk: the path may name a file that was never made, which
// several tests rely on. The en-route codes stay empty, and the default name differs from the file
// names, so a record rebuilt from its file can be recognised by its name.
DossierInfo record(const QString& id, const QDateTime& date, const QString& path, const QString& name = u"GMMN - GMME"_s)
{
    DossierInfo info;
    info.id = id;
    info.productionDate = date;
    info.name = name;
    info.category = u"NATIONAL"_s;
    info.filePath = path;
    info.departAirportCodes = {u"GMMN"_s};
    info.arriveeAirportCodes = {u"GMME"_s};
    info.selectedOptions = {u"NOTAMs"_s};
    return info;
}

// Gives empty bytes for a missing file as well as for an empty one, so tests that care about the
// difference check for existence or size separately.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. A failed QVERIFY marks the test as failed but leaves only this
// helper, so the calling test goes on. The file is closed, and its bytes written out, when the
// function returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The tests work on real files: they save through the service, then look both at what it lists and
// at the raw index. One service object serves them all, and init() empties the folder before each
// test or data row. Calls go through awaitTask, which gives the test the result or the exception
// of the coroutine.
class TestDossierArchive : public QObject {
    Q_OBJECT

    DossierService service;
    QString folder;
    // The 120 milliseconds show that the stored date keeps its fraction, written as .120.
    const QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(9, 5, 0, 120));

    // Makes a file in the dossiers folder and returns its full path, ready for record(). A second
    // call with the same name overwrites the first file.
    QString pdf(const QString& name, const QByteArray& bytes = "%PDF-1.4 test")
    {
        const QString path = folder + u'/' + name;
        writeFile(path, bytes);
        return path;
    }

private slots:
    void init()
    {
        // Asked for twice: the first call gives the path to remove, and the second makes the
        // folder again, which the tests need before they write into it.
        folder = DossierService::dossiersFolder();
        QDir(folder).removeRecursively();
        folder = DossierService::dossiersFolder();
        // A notice waits in static state until it is taken, so one left by an earlier test would
        // otherwise appear in the next.
        DossierService::takeDamageNotice();
    }

    void theIndexSitsInTheDocumentsFolder()
    {
        QCOMPARE(DossierService::indexPath(), QDir::homePath() + u"/Documents/dossiers/dossiers.json"_s);
        QVERIFY(QFileInfo(folder).isDir());
    }

    void jsonKeepsItsKeysInOrderAndReadsBack()
    {
        const DossierInfo info = record(u"29035-GMMN,GMME-1"_s, base, pdf(u"a.pdf"_s));
        awaitTask(service.saveDossierInfo(info));
        const QByteArray stored = readAll(DossierService::indexPath());
        // QJsonObject sorts its keys, which would put arriveeAirportCodes first. The exact start
        // of the text shows that the index is written in the record's own order.
        QVERIFY(stored.startsWith("[{\"id\":\"29035-GMMN,GMME-1\",\"productionDate\":\"2026-03-01T09:05:00.120\",\"name\""));
        // In alphabetical order these two would be the other way round.
        QVERIFY(stored.indexOf("\"filePath\"") < stored.indexOf("\"departAirportCodes\""));
        QVERIFY(!stored.contains('\n'));
        // The index names the user's flights: nobody else on the machine reads it.
        QCOMPARE(QFile::permissions(DossierService::indexPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFile::Permissions());
        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first(), info);
    }

    void fromJsonRequiresTheTextKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // Holds the five keys that are required, all text. The other rows each change one thing in
        // it.
        const QByteArray good = R"({"id":"a","productionDate":"2026-03-01T09:05:00.000","name":"n","category":"c","filePath":"/x.pdf"})";
        QTest::newRow("complete, lists missing") << good << true;
        // A fraction of six digits is read as well as one of three.
        QTest::newRow("microseconds") << QByteArray(good).replace(".000", ".000123") << true;
        QTest::newRow("no id") << QByteArray(good).replace("\"id\":\"a\",", "") << false;
        // A value of the wrong type is refused just as a missing key is.
        QTest::newRow("name not text") << QByteArray(good).replace("\"name\":\"n\"", "\"name\":3") << false;
        QTest::newRow("bad date") << QByteArray(good).replace("2026-03-01T09:05:00.000", "yesterday") << false;
    }
    void fromJsonRequiresTheTextKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        try {
            const DossierInfo info = DossierInfo::fromJson(object);
            // Both ways out are checked: coming here with a row marked false is a failure, and so
            // is an exception for a row marked true.
            QVERIFY(ok);
            // The sample has no lists at all, and a missing list reads as an empty one.
            QVERIFY(info.enRouteAirportCodes.isEmpty());
        } catch (const AppException&) {
            QVERIFY(!ok);
        }
    }

    void listingDropsRecordsWhosePdfIsGoneAndSortsNewestFirst()
    {
        const DossierInfo old = record(u"old"_s, base, pdf(u"old.pdf"_s));
        // Only the record exists; no file is made at this path.
        const DossierInfo gone = record(u"gone"_s, base.addDays(1), folder + u"/gone.pdf"_s);
        const DossierInfo recent = record(u"recent"_s, base.addDays(2), pdf(u"recent.pdf"_s));
        for (const DossierInfo& info : {recent, gone, old})
            awaitTask(service.saveDossierInfo(info));
        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.at(0).id, u"recent"_s);
        QCOMPARE(listed.at(1).id, u"old"_s);
        // The record of the missing file is gone from the stored index too, so listing can rewrite
        // the file and is not a pure read.
        QVERIFY(!readAll(DossierService::indexPath()).contains("gone"));
    }

    void savingAnExistingIdReplacesItAtTheEnd()
    {
        awaitTask(service.saveDossierInfo(record(u"a"_s, base, pdf(u"a.pdf"_s))));
        awaitTask(service.saveDossierInfo(record(u"b"_s, base.addDays(-1), pdf(u"b.pdf"_s))));
        // Same id as the first record. The old entry is taken out and the new one added at the
        // end, so the stored order goes from a, b to b, a.
        awaitTask(service.saveDossierInfo(record(u"a"_s, base, pdf(u"a.pdf"_s), u"renamed"_s)));
        const QJsonArray stored = QJsonDocument::fromJson(readAll(DossierService::indexPath())).array();
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored.at(1).toObject().value(u"name"_s).toString(), u"renamed"_s);
        // The listing goes by date, not by stored order: b is a day older, so a comes first
        // although it is stored last.
        QCOMPARE(awaitTask(service.listDossiers()).first().id, u"a"_s);
    }

    void emptyOrMissingIndexListsEmptyAndWritesNothing()
    {
        QVERIFY(awaitTask(service.listDossiers()).isEmpty());
        QVERIFY(!QFile::exists(DossierService::indexPath()));
        // An index of zero bytes counts as an empty archive, not as a damaged one, and it stays at
        // zero bytes after the listing.
        writeFile(DossierService::indexPath(), "");
        QVERIFY(awaitTask(service.listDossiers()).isEmpty());
        QCOMPARE(QFileInfo(DossierService::indexPath()).size(), 0);
    }

    // An index that cannot be decoded is kept aside, and the next save does not overwrite it.
    void anUndecodableIndexIsKeptAside()
    {
        writeFile(DossierService::indexPath(), "[{\"id\": broken");
        // Besides keeping the warning out of the output, this makes the test fail if the warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: "_s));
        QVERIFY(awaitTask(service.listDossiers()).isEmpty());
        // The name has a changing end, so the file is found by its pattern.
        const QStringList aside = QDir(folder).entryList({u"dossiers.json.unreadable-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(folder + u'/' + aside.first()), QByteArray("[{\"id\": broken"));
        awaitTask(service.saveDossierInfo(record(u"new"_s, base, pdf(u"new.pdf"_s))));
        // The save has written a new index by now, and the copy kept aside must still hold the
        // original bytes.
        QCOMPARE(readAll(folder + u'/' + aside.first()), QByteArray("[{\"id\": broken"));
        QCOMPARE(awaitTask(service.listDossiers()).size(), 1);
    }

    // An index cut short loses no dossier from view: its PDFs are listed again from their file
    // names and dates, and the damage waits to be told to the user.
    void aDamagedIndexListsItsPdfsAgain()
    {
        const DossierInfo a = record(u"a"_s, base, pdf(u"Dossier_GMMN,GMME_20260301_090500.pdf"_s));
        const DossierInfo b = record(u"b"_s, base.addDays(1), pdf(u"Vol du matin.pdf"_s));
        awaitTask(service.saveDossierInfo(a));
        awaitTask(service.saveDossierInfo(b));
        // An intact index leaves no notice, so the one taken further down comes from the damage
        // made here.
        QVERIFY(DossierService::takeDamageNotice().isEmpty());
        QByteArray index = readAll(DossierService::indexPath());
        // Cuts off the closing bracket and the end of the last record, after which the text no
        // longer parses as JSON.
        index.chop(5);
        writeFile(DossierService::indexPath(), index);
        // Two days ahead of today, so that this file is newer than the other one, just written,
        // and must be listed first.
        const QDateTime touched = QDateTime(QDate::currentDate().addDays(2), QTime(8, 30));
        QFile touch(b.filePath);
        // Opened for reading and writing because write-only would empty the file, and the time can
        // be set only on an open file.
        QVERIFY(touch.open(QIODevice::ReadWrite));
        QVERIFY(touch.setFileTime(touched, QFileDevice::FileModificationTime));
        touch.close();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: "_s));
        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 2);
        // The name comes from the file name without its ending. The saved record said "GMMN -
        // GMME", which is lost with the index.
        QCOMPARE(listed.first().name, u"Vol du matin"_s);
        // This file name holds no date, so the date is the file's modification time and not the
        // one in the lost record.
        QCOMPARE(listed.first().productionDate, touched);
        QCOMPARE(listed.first().filePath, b.filePath);
        QCOMPARE(listed.first().category, u"NATIONAL"_s);
        QCOMPARE(listed.last().name, u"Dossier_GMMN,GMME_20260301_090500"_s);
        QVERIFY(listed.first().id != listed.last().id);
        const QString notice = DossierService::takeDamageNotice();
        QVERIFY2(notice.contains(u"dossiers.json.unreadable-"_s), qPrintable(notice));
        // Taking the notice clears it, so the user is told once.
        QVERIFY(DossierService::takeDamageNotice().isEmpty());

        // They are in the index now, and stay as they are.
        QCOMPARE(QJsonDocument::fromJson(readAll(DossierService::indexPath())).array().size(), 2);
        // Equal in every field, ids included: the second listing reads the stored records and does
        // not make them afresh.
        QCOMPARE(awaitTask(service.listDossiers()), listed);
        // A record saved afterwards for one of those files takes the place of its rebuilt one.
        const DossierInfo real = record(u"29035-GMMN,GMME-7"_s, base, b.filePath, u"Le vrai"_s);
        awaitTask(service.saveDossierInfo(real));
        QStringList names;
        for (const DossierInfo& info : awaitTask(service.listDossiers()))
            names.append(info.name);
        names.sort();
        QCOMPARE(names, (QStringList{u"Dossier_GMMN,GMME_20260301_090500"_s, u"Le vrai"_s}));
    }

    // A PDF that no record names is listed again; other files and links are not.
    void unlistedPdfsAreListedAgain()
    {
        const DossierInfo a = record(u"a"_s, base, pdf(u"a.pdf"_s));
        awaitTask(service.saveDossierInfo(a));
        // Written after the save, with no record of its own.
        pdf(u"orphan.pdf"_s);
        pdf(u"notes.txt"_s);
        QDir(QDir::homePath()).mkpath(u"elsewhere"_s);
        writeFile(QDir::homePath() + u"/elsewhere/thesis.pdf"_s, "%PDF-1.4 mine");
        // One link leads out of the folder and the next one to a PDF inside it. Following the
        // first would list a stranger's file, and following the second would list the orphan
        // twice.
        QVERIFY(QFile::link(QDir::homePath() + u"/elsewhere/thesis.pdf"_s, folder + u"/link.pdf"_s));
        QVERIFY(QFile::link(folder + u"/orphan.pdf"_s, folder + u"/inner.pdf"_s));
        QStringList names;
        for (const DossierInfo& info : awaitTask(service.listDossiers()))
            names.append(info.name);
        names.sort();
        // The first name is the one from the saved record, the second comes from the orphan's file
        // name.
        QCOMPARE(names, (QStringList{u"GMMN - GMME"_s, u"orphan"_s}));

        // The record saved for that file afterwards takes the place of the rebuilt one.
        const DossierInfo real = record(u"29035-GMMN,GMME-7"_s, base, folder + u"/orphan.pdf"_s, u"Le vrai"_s);
        awaitTask(service.saveDossierInfo(real));
        names.clear();
        for (const DossierInfo& info : awaitTask(service.listDossiers()))
            names.append(info.id);
        names.sort();
        // Two ids for two files: the rebuilt record's own id has disappeared with it.
        QCOMPARE(names, (QStringList{u"29035-GMMN,GMME-7"_s, u"a"_s}));
    }

    // A rename stopped after its file moved and before the index was written: the next
    // operation finds the dossier under its new name, with its record.
    void anInterruptedRenameIsFinished()
    {
        const DossierInfo info = record(u"a"_s, base, pdf(u"Dossier_GMMN,GMME_1.pdf"_s));
        awaitTask(service.saveDossierInfo(info));
        const QByteArray before = readAll(DossierService::indexPath());
        // The rename as far as the move, and no further.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Erreur lors du renommage du dossier: "_s));
        // A static switch that makes the rename fail once the file has moved. It is turned off
        // again below, since later renames would fail as well.
        DossierService::failAfterRenameMove = true;
        try {
            awaitTask(service.renameDossier(info, u"Vol du matin"_s));
        } catch (const AppException&) {
        }
        DossierService::failAfterRenameMove = false;
        // The disk is now in the half-done state: the index still names the old path, and the file
        // is already at the new one.
        QCOMPARE(readAll(DossierService::indexPath()), before);
        QVERIFY(QFile::exists(folder + u"/Vol du matin.pdf"_s));

        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 1);
        // The old id and the airport codes show that this is the original record brought up to
        // date, not one rebuilt from the file name, which would have lost them.
        QCOMPARE(listed.first().id, u"a"_s);
        QCOMPARE(listed.first().name, u"Vol du matin"_s);
        QCOMPARE(listed.first().filePath, folder + u"/Vol du matin.pdf"_s);
        QCOMPARE(listed.first().departAirportCodes, info.departAirportCodes);
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        // Nothing else may remain in the folder once the rename is finished. The sort is by
        // character code, so the capital V comes before the small d.
        QCOMPARE(files, (QStringList{u"Vol du matin.pdf"_s, u"dossiers.json"_s}));
    }

    // A bad record is skipped, the others list, and it stays in the file through later writes.
    void aBadRecordIsSkippedAndKept()
    {
        const DossierInfo good = record(u"good"_s, base, pdf(u"good.pdf"_s));
        // The second object has a number for its id and lacks the other keys, so it cannot be read
        // as a dossier.
        QJsonArray array{good.toJson(), QJsonObject{{u"id"_s, 7}}};
        writeFile(DossierService::indexPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
        // Registered twice because each registration takes one message, and both the listing and
        // the save below read the index and warn.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: skipped a record"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: skipped a record"_s));
        QCOMPARE(awaitTask(service.listDossiers()).size(), 1);
        awaitTask(service.saveDossierInfo(record(u"other"_s, base, pdf(u"other.pdf"_s))));
        const QJsonArray stored = QJsonDocument::fromJson(readAll(DossierService::indexPath())).array();
        // The good record, the unreadable one and the new one. Saving writes back what it could
        // not read, where dropping it would lose data for good.
        QCOMPARE(stored.size(), 3);
        QVERIFY(stored.contains(QJsonObject{{u"id"_s, 7}}));
    }

    void deleteRemovesTheFileAndTheRecord()
    {
        const DossierInfo info = record(u"a"_s, base, pdf(u"a.pdf"_s));
        awaitTask(service.saveDossierInfo(info));
        awaitTask(service.saveDossierInfo(record(u"b"_s, base, pdf(u"b.pdf"_s))));
        awaitTask(service.deleteDossier(info));
        QVERIFY(!QFile::exists(info.filePath));
        // The record leaves the stored index itself, not only the listing.
        const QJsonArray stored = QJsonDocument::fromJson(readAll(DossierService::indexPath())).array();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().toObject().value(u"id"_s).toString(), u"b"_s);
        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().id, u"b"_s);
    }

    void deleteAllRemovesEveryIndexedFile()
    {
        const DossierInfo a = record(u"a"_s, base, pdf(u"a.pdf"_s));
        const DossierInfo b = record(u"b"_s, base, pdf(u"b.pdf"_s));
        awaitTask(service.saveDossierInfo(a));
        awaitTask(service.saveDossierInfo(b));
        // Written after the last save and never listed, so no record names it. Deleting all goes
        // by the index, not by what lies in the folder, and this file stays.
        const QString stranger = pdf(u"stranger.pdf"_s);
        awaitTask(service.deleteAllDossiers());
        QVERIFY(!QFile::exists(a.filePath));
        QVERIFY(!QFile::exists(b.filePath));
        QVERIFY(QFile::exists(stranger));
        QCOMPARE(readAll(DossierService::indexPath()), QByteArray("[]"));
    }

    // The index left by "delete all" is empty: a record kept aside as unreadable goes too.
    void deleteAllLeavesAnEmptyIndex()
    {
        const DossierInfo good = record(u"good"_s, base, pdf(u"good.pdf"_s));
        const QJsonArray array{good.toJson(), QJsonObject{{u"id"_s, 7}}};
        writeFile(DossierService::indexPath(), QJsonDocument(array).toJson(QJsonDocument::Compact));
        // One warning this time, as the index is read once before it is emptied.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: skipped a record"_s));
        awaitTask(service.deleteAllDossiers());
        QVERIFY(!QFile::exists(good.filePath));
        // Differs from a save, which carries the unreadable record along: after deleting
        // everything, nothing of it may be left.
        QCOMPARE(readAll(DossierService::indexPath()), QByteArray("[]"));
    }

    // A record naming a file outside the dossiers folder loses its record, never that file.
    void filesOutsideTheFolderAreNeverTouched()
    {
        QDir(QDir::homePath()).mkpath(u"elsewhere"_s);
        const QString outside = QDir::homePath() + u"/elsewhere/thesis.pdf"_s;
        writeFile(outside, "%PDF-1.4 mine");
        // The link's own path lies inside the folder, so looking at the path alone would let it
        // through; its target is what lies outside.
        const QString link = folder + u"/link.pdf"_s;
        QVERIFY(QFile::link(outside, link));
        const DossierInfo a = record(u"a"_s, base, outside);
        const DossierInfo b = record(u"b"_s, base, link);
        // Saving accepts both records. The limits apply when a file is to be renamed or deleted.
        awaitTask(service.saveDossierInfo(a));
        awaitTask(service.saveDossierInfo(b));

        bool refused = false;
        try {
            awaitTask(service.renameDossier(a, u"renamed"_s));
        } catch (const AppException&) {
            refused = true;
        }
        // A rename outside the folder is refused with an exception, while the two deletions below
        // go through and drop the records.
        QVERIFY(refused);
        QVERIFY(!QFile::exists(QDir::homePath() + u"/elsewhere/renamed.pdf"_s));

        awaitTask(service.deleteDossier(a));
        awaitTask(service.deleteAllDossiers());
        // One deletion named the file directly and the other reached its record through the link;
        // the bytes are unchanged after both.
        QCOMPARE(readAll(outside), QByteArray("%PDF-1.4 mine"));
        QCOMPARE(readAll(DossierService::indexPath()), QByteArray("[]"));
    }

    void renameMovesTheFileAndKeepsTheId()
    {
        const DossierInfo info = record(u"a"_s, base, pdf(u"Dossier_GMMN,GMME_1.pdf"_s));
        awaitTask(service.saveDossierInfo(info));
        awaitTask(service.renameDossier(info, u"Vol du matin"_s));
        const QList<DossierInfo> listed = awaitTask(service.listDossiers());
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().id, u"a"_s);
        QCOMPARE(listed.first().name, u"Vol du matin"_s);
        // The new name gets the .pdf ending added and replaces the whole file name, while the
        // folder stays the same.
        QCOMPARE(listed.first().filePath, folder + u"/Vol du matin.pdf"_s);
        QVERIFY(!QFile::exists(info.filePath));
        QCOMPARE(listed.first().productionDate, info.productionDate);
    }

    void renameRefuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // Both kinds of slash are refused, even the backslash, which is an ordinary character in
        // Linux file names.
        QTest::newRow("slash") << u"../escape"_s << u"Le nom ne peut pas contenir de séparateur de chemin."_s;
        QTest::newRow("backslash") << u"a\\b"_s << u"Le nom ne peut pas contenir de séparateur de chemin."_s;
        QTest::newRow("dot dot") << u".."_s << u"Ce nom n'est pas permis."_s;
        QTest::newRow("dot") << u"."_s << u"Ce nom n'est pas permis."_s;
        QTest::newRow("nul") << QString(u"a"_s + QChar(0) + u"b"_s) << u"Le nom ne peut pas contenir de caractère de contrôle."_s;
        QTest::newRow("newline") << u"a\nb"_s << u"Le nom ne peut pas contenir de caractère de contrôle."_s;
        // The ending is added before the check, so "other" collides with the other.pdf that the
        // test makes.
        QTest::newRow("other dossier's file") << u"other"_s << u"Un fichier de ce nom existe déjà."_s;
    }
    void renameRefuses()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The two files hold different bytes, so a rename that overwrote or swapped them would
        // show below.
        const DossierInfo info = record(u"a"_s, base, pdf(u"a.pdf"_s, "%PDF-mine"));
        const DossierInfo other = record(u"b"_s, base, pdf(u"other.pdf"_s, "%PDF-other"));
        awaitTask(service.saveDossierInfo(info));
        awaitTask(service.saveDossierInfo(other));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Erreur lors du renommage du dossier: "_s));
        try {
            awaitTask(service.renameDossier(info, name));
            QFAIL("the name was accepted");
        } catch (const AppException& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(readAll(info.filePath), QByteArray("%PDF-mine"));
        QCOMPARE(readAll(other.filePath), QByteArray("%PDF-other"));
        // Both records are still listed, so the refusal has changed neither the files nor the
        // index.
        QCOMPARE(awaitTask(service.listDossiers()).size(), 2);
    }

    void renameFailsForAMissingFileOrRecord()
    {
        // Has neither a file nor a record. The message expected is the one about the file, so that
        // check comes before the search in the index.
        const DossierInfo missing = record(u"m"_s, base, folder + u"/missing.pdf"_s);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Erreur lors du renommage du dossier: "_s));
        try {
            awaitTask(service.renameDossier(missing, u"x"_s));
            QFAIL("renamed a missing file");
        } catch (const AppException& e) {
            QCOMPARE(e.message(), u"Le fichier original du dossier n'existe pas."_s);
        }
        // The opposite case: the file is there, but the index has no record of it.
        const DossierInfo unknown = record(u"u"_s, base, pdf(u"unknown.pdf"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Erreur lors du renommage du dossier: "_s));
        try {
            awaitTask(service.renameDossier(unknown, u"y"_s));
            QFAIL("renamed an unknown record");
        } catch (const AppException& e) {
            QCOMPARE(e.message(), u"Dossier non trouvé dans les métadonnées."_s);
        }
        // The file is still under its old name, so a rename without a record leaves nothing moved.
        QVERIFY(QFile::exists(unknown.filePath));
        QVERIFY(!QFile::exists(folder + u"/y.pdf"_s));
    }

    // Operations started together run one after the other: none loses another's change.
    void overlappingSavesKeepEveryRecord()
    {
        // A QCoro task starts running when it is called, so all twenty saves are under way before
        // the first is awaited.
        std::vector<QCoro::Task<>> saves;
        for (int i = 0; i < 20; ++i)
            saves.push_back(service.saveDossierInfo(record(u"id"_s + QString::number(i), base.addSecs(i),
                                                        pdf(QString::number(i) + u".pdf"_s))));
        for (auto& save : saves)
            awaitTask(std::move(save));
        QCOMPARE(awaitTask(service.listDossiers()).size(), 20);
    }
};

SKYVANE_TEST_MAIN(TestDossierArchive)
#include "tst_dossier_archive.moc"
