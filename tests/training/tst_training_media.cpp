// The training media: the English level 4 addresses, order and search, and the IR tiles'
// requests to the viewer and the player.
#include "TestMain.h"
#include "library/CatalogueScreenState.h"
#include "navigation/Pages.h"
#include "training/media/EnglishL4State.h"
#include "training/media/TrainingMedia.h"

using namespace Qt::StringLiterals;

namespace {

// This base ends in a slash while the archive and item bases below do not, so expected addresses
// append "English/..." here but "/download/..." there.
const QString kRepo = u"https://raw.fixture.test/skyvane/library/main/"_s;
const QString kArchive = u"https://archive.fixture.test"_s;
const QString kItems = u"https://items.fixture.test"_s;
// Must stay below kItems: constants of one file are initialised in the order they are written, and
// this one is built from it.
const QString kIrVideo =
    kItems + u"/26/items/lecture-carte-approche-jeppesen_202508/Lecture%20Carte%20Approche%20Jeppesen.mp4"_s;

// Matches the name exactly and returns an empty list for an unknown one, so a misspelt folder
// shows up as a wrong count in the tests that use it.
QStringList folderFiles(const QString& folder)
{
    for (const TrainingMedia::EnglishFolder& f : TrainingMedia::englishFolders())
        if (f.name == folder)
            return f.files;
    return {};
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the rows for the
// slot it is named after, and init runs again before each row.
class TestTrainingMedia : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The expected addresses are built from the same three constants, so these variables have
        // to be set before a test asks for an address.
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", kRepo.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", kArchive.toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_ITEM_SERVER", kItems.toUtf8());
    }

    void homeEntriesOpenTheScreens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        // The page travels as an int column and is cast back in the test, which spares the enum a
        // metatype declaration.
        QTest::newRow("IR") << u"IrScreen"_s << int(Page::Ir);
        QTest::newRow("ENGLISH L4") << u"EnglishL4Screen"_s << int(Page::EnglishL4);
    }

    void homeEntriesOpenTheScreens()
    {
        QFETCH(QString, screen);
        QFETCH(int, page);
        QCOMPARE(Pages::name(Page(page)), screen);
    }

    // Pins the folder names and their order. The order matters because the hub's requests are made
    // by position in this same list.
    void folders()
    {
        QStringList names;
        int files = 0;
        for (const TrainingMedia::EnglishFolder& f : TrainingMedia::englishFolders()) {
            names << f.name;
            files += int(f.files.size());
        }
        QCOMPARE(names, (QStringList{u"TASK 1 PICTURES"_s, u"TASK 2 DIALOGUES & QUESTIONS"_s, u"TASK 3 PRONOUNCIATION"_s,
                                     u"TASK 4 READBACKS"_s, u"TASK 5 SHORT STORIES"_s, u"TASK 6 TRAFFIC ANIMATION"_s,
                                     u"TASK 7 SHORT QUESTIONS"_s, u"TASK_Announcements"_s}));
        // One term per folder, in the order of the names above, 171 in all. Just the sum is
        // compared here; the counts for tasks 1, 2 and 7 are also checked one by one in this
        // class.
        QCOMPARE(files, 53 + 7 + 21 + 14 + 6 + 35 + 29 + 6);
        // The hub's tiles, in that order.
        QCOMPARE(EnglishL4HubState().folders(), names);
        // Positions start at 0, so 1 is the second folder, and its request must carry that
        // folder's 7 files.
        const PageRequest request = EnglishL4HubState::requestFor(1);
        QCOMPARE(request.url, Pages::url(Page::EnglishL4Task));
        QCOMPARE(request.properties.value(u"folderName"_s).toString(), u"TASK 2 DIALOGUES & QUESTIONS"_s);
        QCOMPARE(request.properties.value(u"fileNames"_s).toStringList().size(), 7);
        // Eight folders take positions 0 to 7, so 8 is the first one past the end. It must give a
        // request with an empty url rather than read outside the list.
        QVERIFY(EnglishL4HubState::requestFor(8).url.isEmpty());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("address");
        // Task 1 is split between two hosts by file: 9.mp4 comes from the repository, while 10.mp4
        // and 0.mp4 in the next rows come from the archive.
        QTest::newRow("task 1 from the repository")
            << u"TASK 1 PICTURES"_s << u"9.mp4"_s << kRepo + u"ENGLISH%20L4/last/TASK%201%20PICTURES/9.mp4"_s;
        QTest::newRow("task 1 from the archive") << u"TASK 1 PICTURES"_s << u"10.mp4"_s
                                                 << kArchive + u"/download/13_20250828/10.ia.mp4"_s;
        QTest::newRow("task 1, zero is no repository file") << u"TASK 1 PICTURES"_s << u"0.mp4"_s
                                                           << kArchive + u"/download/13_20250828/0.ia.mp4"_s;
        // In this folder the archive name gains a suffix before the extension, so 5.mp4 is asked
        // for as 5.ia.mp4. Tasks 6 and 7 below use the archive too but keep the name as it is.
        QTest::newRow("task 2 suffix") << u"TASK 2 DIALOGUES & QUESTIONS"_s << u"5.mp4"_s
                                       << kArchive + u"/download/7_20250829_20250829_1808/5.ia.mp4"_s;
        // The extension is recognised whatever its case and replaced as a whole: 5.MP4 becomes
        // 5.ia.mp4, in lower case.
        QTest::newRow("task 3 upper-case extension") << u"TASK 3 PRONOUNCIATION"_s << u"5.MP4"_s
                                                     << kArchive + u"/download/9_20250829_20250829_2255/5.ia.mp4"_s;
        QTest::newRow("task 4 suffix") << u"TASK 4 READBACKS"_s << u"14.mp4"_s
                                       << kArchive + u"/download/3_20250830_20250830_1235/14.ia.mp4"_s;
        // The repository path is not the folder's shown name: it has its own case and two blanks
        // before "Short", hence %20%20. The announcements row also has a path of its own.
        QTest::newRow("task 5 repository path") << u"TASK 5 SHORT STORIES"_s << u"2.mp4"_s
                                                << kRepo + u"English/TASK%205%20%20Short%20stories/2.mp4"_s;
        QTest::newRow("task 6 keeps its name") << u"TASK 6 TRAFFIC ANIMATION"_s << u"5.mp4"_s
                                               << kArchive + u"/download/9_20250830_20250830/5.mp4"_s;
        QTest::newRow("task 7 keeps its name") << u"TASK 7 SHORT QUESTIONS"_s << u"29.mp4"_s
                                               << kArchive + u"/download/25_20250830/29.mp4"_s;
        QTest::newRow("announcements") << u"TASK_Announcements"_s << u"1.mp4"_s
                                       << kRepo + u"English/Task%20annoucements/1.mp4"_s;
        // A folder outside the list falls back to the repository, under its own name. The name is
        // percent-encoded, so "A & B" becomes A%20%26%20B.
        QTest::newRow("unknown folder, encoded") << u"A & B"_s << u"x y.mp4"_s
                                                 << kRepo + u"ENGLISH%20L4/last/A%20%26%20B/x%20y.mp4"_s;
        // The marks !~*'() stay as they are, and é becomes its two UTF-8 bytes, %C3%A9. Left bare,
        // # would start a fragment and ? a query, cutting the file name short.
        QTest::newRow("marks kept, others encoded") << u"TASK 6 TRAFFIC ANIMATION"_s << u"a!~*'()é#?.mp4"_s
                                                    << kArchive + u"/download/9_20250830_20250830/a!~*'()%C3%A9%23%3F.mp4"_s;
    }

    void addresses()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QString, address);
        QCOMPARE(TrainingMedia::englishVideoAddress(folder, file), address);
    }

    void order_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");
        // Sorted as text, 10.mp4 would come before 2.mp4; the number in the name has to decide.
        QTest::newRow("by number") << QStringList{u"10.mp4"_s, u"2.mp4"_s, u"1.mp4"_s}
                                   << QStringList{u"1.mp4"_s, u"2.mp4"_s, u"10.mp4"_s};
        QTest::newRow("by text without numbers") << QStringList{u"b.mp4"_s, u"a.mp4"_s}
                                                 << QStringList{u"a.mp4"_s, u"b.mp4"_s};
        // Files that are not .mp4 are dropped, including a name with no extension. 3.MP4 counts as
        // a video and keeps its spelling in the result.
        QTest::newRow("only videos, any case") << QStringList{u"3.MP4"_s, u"1.pdf"_s, u"2.mp4"_s, u"notes"_s}
                                               << QStringList{u"2.mp4"_s, u"3.MP4"_s};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }

    void order()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        QCOMPARE(TrainingMedia::sortedVideos(files), expected);
    }

    void taskOneShowsFiftyThreeVideos()
    {
        EnglishL4TaskState state;
        state.setFolderName(u"TASK 1 PICTURES"_s);
        state.setFileNames(folderFiles(u"TASK 1 PICTURES"_s));
        QCOMPARE(state.title(), u"TASK 1 PICTURES"_s);
        QCOMPARE(state.searchHint(), u"Search..."_s);
        QCOMPARE(state.shownCount(), 53);
        QCOMPARE(state.shownTitles().first(), u"Video 1"_s);
        // Position 9 holding "Video 10" shows that the numeric order reaches the titles; in text
        // order it would come second.
        QCOMPARE(state.shownTitles().at(9), u"Video 10"_s);
        state.setSearchText(u"1"_s);
        // The search finds its text anywhere in the title: "1" matches 1, 10 to 19, 21, 31, 41 and
        // 51, which makes 15 of the 53.
        QCOMPARE(state.shownTitles(), (QStringList{u"Video 1"_s, u"Video 10"_s, u"Video 11"_s, u"Video 12"_s, u"Video 13"_s,
                                                   u"Video 14"_s, u"Video 15"_s, u"Video 16"_s, u"Video 17"_s, u"Video 18"_s,
                                                   u"Video 19"_s, u"Video 21"_s, u"Video 31"_s, u"Video 41"_s, u"Video 51"_s}));
        // The word stands in each title as "Video", so all 53 remain, which shows that case is
        // ignored.
        state.setSearchText(u"VIDEO"_s);
        QCOMPARE(state.shownCount(), 53);
        state.setSearchText(u"none"_s);
        QCOMPARE(state.shownCount(), 0);
    }

    void searchedTapPlaysTheMatches()
    {
        EnglishL4TaskState state;
        state.setFolderName(u"TASK 7 SHORT QUESTIONS"_s);
        state.setFileNames(folderFiles(u"TASK 7 SHORT QUESTIONS"_s));
        state.toggleSearch();
        state.setSearchText(u"2"_s);
        // Among videos 1 to 29, "2" matches 2, 12 and 20 to 29, which makes 12.
        QCOMPARE(state.shownCount(), 12);
        const int index = int(state.shownTitles().indexOf(u"Video 20"_s));
        // The matches begin 2, 12, 20, so Video 20 is at position 2. In the unfiltered list that
        // position holds Video 3, so the request has to be read against the filtered one.
        QCOMPARE(index, 2);
        const PageRequest request = state.requestFor(index);
        QCOMPARE(request.url, Pages::url(Page::Player));
        QCOMPARE(request.properties.value(u"index"_s).toInt(), 2);
        QCOMPARE(request.properties.value(u"title"_s).toString(), u"Video 20"_s);
        QCOMPARE(request.properties.value(u"url"_s).toString(), kArchive + u"/download/25_20250830/20.mp4"_s);
        // The player receives the matches as its playlist, not the folder's 29 files, so that the
        // index of 2 points at the same video in both lists.
        QCOMPARE(request.properties.value(u"playlistTitles"_s).toStringList(), state.shownTitles());
        QCOMPARE(request.properties.value(u"playlistUrls"_s).toStringList().size(), 12);
        // The second toggle closes the search and must also clear its text; otherwise the list
        // would stay filtered with no field to show why.
        state.toggleSearch();
        QCOMPARE(state.searchText(), QString());
        QCOMPARE(state.shownCount(), 29);
    }

    void irTitles_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("shown");
        QTest::newRow("all") << u""_s << 10;
        QTest::newRow("jeppesen") << u"jeppesen"_s << 3;
        QTest::newRow("ifr") << u"ifr"_s << 6;
        // The blank is searched for, not trimmed. "Lecture Carte Approche Jeppesen" ends with the
        // word and so drops out, leaving 2 of the 3 matches above.
        QTest::newRow("trailing blank") << u"jeppesen "_s << 2;
        QTest::newRow("nothing") << u"zzz"_s << 0;
    }

    void irTitles()
    {
        QFETCH(QString, search);
        QFETCH(int, shown);
        CatalogueScreenState state(CatalogueScreenState::Kind::Ir);
        QCOMPARE(state.title(), u"IR"_s);
        state.setSearchText(search);
        QCOMPARE(state.shownCount(), shown);
    }

    void irDocumentOpensTheViewer()
    {
        CatalogueScreenState state(CatalogueScreenState::Kind::Ir);
        // Pins the tile order, on which the position passed to requestFor depends.
        QCOMPARE(state.shownTitles().at(5), u"IFR APP"_s);
        const PageRequest request = state.requestFor(0);
        QCOMPARE(request.url, Pages::url(Page::PdfViewer));
        // The address is the tile's title with its blanks encoded and .pdf added, under the IR
        // folder of the repository.
        QCOMPARE(request.properties.value(u"source"_s).toString(), kRepo + u"IR/2%20APP%20PBN.pdf"_s);
        QCOMPARE(request.properties.value(u"title"_s).toString(), u"2 APP PBN"_s);
    }

    void irVideoPlaysAlone()
    {
        CatalogueScreenState state(CatalogueScreenState::Kind::Ir);
        state.setSearchText(u"jeppesen"_s);
        const int index = int(state.shownTitles().indexOf(u"Lecture Carte Approche Jeppesen"_s));
        // The search leaves three tiles and the video is the last of them, so the request is made
        // from position 2 of the filtered list.
        QCOMPARE(index, 2);
        const PageRequest request = state.requestFor(index);
        QCOMPARE(request.url, Pages::url(Page::Player));
        QCOMPARE(request.properties.value(u"url"_s).toString(), kIrVideo);
        // Unlike the English videos, an IR video gets a playlist holding just itself, so its index
        // is 0 although it was tapped at position 2.
        QCOMPARE(request.properties.value(u"index"_s).toInt(), 0);
        QCOMPARE(request.properties.value(u"playlistUrls"_s).toStringList(), QStringList{kIrVideo});
        QCOMPARE(request.properties.value(u"playlistTitles"_s).toStringList(),
                 QStringList{u"Lecture Carte Approche Jeppesen"_s});
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so its generated moc file
// has to be included below or the link fails.
SKYVANE_TEST_MAIN(TestTrainingMedia)
#include "tst_training_media.moc"
