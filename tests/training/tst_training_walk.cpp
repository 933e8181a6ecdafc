// The training screens clicked through on the navigator as a user does, against the local
// cloud and a loopback document server: a Q/R run of ten cards to its final score, a card
// saved with a note and found in the bookmarks screen, an English level 4 video opened in the
// player and an IR document in the viewer.
#include "HttpFixtureServer.h"
#include "PdfFixture.h"
#include "PlayerFixture.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "navigation/Pages.h"
#include "pdf/PdfViewerController.h"
#include "pdf/PdfViewerScreenState.h"
#include "player/PlayerPlayback.h"
#include "player/PlayerShellState.h"
#include "training/flashcards/QrScreenState.h"
#include "training/flashcards/QuizScreenState.h"
#include "training/bookmarks/BookmarksService.h"

#include <QMediaPlayer>
#include <QQuickItem>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

class TrainingWalk : public QObject, TrainingCloud, PlayerFixture {
    Q_OBJECT
    std::unique_ptr<HttpFixtureServer> server;

    QQuickItem* topPage() const { return nav->top() ? nav->top()->item() : nullptr; }
    QUrl topUrl() const { return urlOf(topPage()); }

    // The item and everything around it visible and opaque (a button under the pointer may
    // have grown).
    static bool shown(QQuickItem* item)
    {
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() < 0.999)
                return false;
        return item && item->isEnabled() && item->width() > 0;
    }
    // Clicks the shown item of that name on the page on top (or anywhere in the window).
    void click(const QString& objectName, QQuickItem* root = nullptr)
    {
        QQuickItem* item = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            item = findItem(root ? root : topPage(), objectName);
            return shown(item);
        }), qPrintable(objectName));
        // A button just shown may wait for its row to be laid out: the next frame has it.
        QSignalSpy framed(&harness->view, &QQuickWindow::frameSwapped);
        harness->view.update();
        QVERIFY(framed.wait());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    // Clicks a tile by its text once the tiles are laid out.
    void clickText(const QString& text)
    {
        QQuickItem* item = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            item = findText(topPage(), text);
            return item && item->isVisible() && item->width() > 0;
        }), qPrintable(text));
        QTest::qWait(100);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    void waitForTop(Page page)
    {
        QTRY_COMPARE(topUrl(), Pages::url(page));
        QTRY_VERIFY(topPage()->opacity() == 1.0 && topPage()->x() == 0);
    }
    // The Q/R selection with every category ticked and the count at `count`.
    QrScreenState* openSelection(int count)
    {
        nav->push(Pages::url(Page::Qr));
        waitForTop(Page::Qr);
        auto* selection = topPage()->findChild<QrScreenState*>();
        if (!selection)
            return nullptr;
        if (!QTest::qWaitFor([&] { return !selection->loading(); }, 5000))
            return nullptr;
        click(u"selectAll"_s);
        if (!QTest::qWaitFor([&] { return selection->allSelected(); }))
            return nullptr;
        selection->setQuestionCount(count);
        return selection;
    }

private slots:
    void initTestCase() { QuizScreenState::setSlideDurationMs(1); }

    void init()
    {
        startCloud();
        setUpPlayer();
        QVERIFY(nav);
        harness->view.resize(1280, 900);
        server = std::make_unique<HttpFixtureServer>();
        const QString base = server->url(u"/"_s).toString();
        qputenv("SKYVANE_DOCUMENT_REPOSITORY_BASE", (base + u"repo/"_s).toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", (base + u"archive"_s).toUtf8());
        qputenv("SKYVANE_VIDEO_ARCHIVE_ITEM_SERVER", (base + u"items"_s).toUtf8());
    }

    void cleanup()
    {
        QStringList warnings = tearDownPlayer();
        // Without a sound server the audio output complains; the video opens all the same.
        warnings.removeIf([](const QString& w) {
            return w.contains(u"pa_context_connect"_s) || w.contains(u"Failed to connect: Connection refused"_s)
                || w.contains(u"No RHI backend. Using CPU conversion"_s);
        });
        server.reset();
        stopCloud();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void qrRunOfTenEndsWithItsScore()
    {
        QrScreenState* selection = openSelection(10);
        QVERIFY(selection);
        click(u"start"_s);
        waitForTop(Page::Quiz);
        auto* run = topPage()->findChild<QuizScreenState*>();
        QVERIFY(run);
        QCOMPARE(run->total(), 10);

        // Known on even cards, not yet on odd ones: five of ten.
        for (int i = 0; i < 10; ++i) {
            QTRY_COMPARE(run->currentIndex(), i);
            QTRY_VERIFY(!run->sliding());
            QVERIFY(findText(topPage(), u"%1 / 10"_s.arg(i + 1)));
            click(u"reveal"_s);
            QTRY_VERIFY(run->showAnswer());
            click(i % 2 == 0 ? u"knew"_s : u"notYet"_s);
        }
        QObject* dialog = topPage()->findChild<QObject*>(u"finalDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(dialog->property("text").toString(), u"Your final score is: 5 / 10"_s);
        QCOMPARE(run->percentText(), u"50%"_s);

        click(u"finalOk"_s, harness->view.contentItem());
        waitForTop(Page::Qr);
        QVERIFY(selection->allSelected());
        QCOMPARE(selection->questionCount(), 10.0);
    }

    void cardSavedWithANoteIsInTheBookmarks()
    {
        QVERIFY(openSelection(3));
        click(u"start"_s);
        waitForTop(Page::Quiz);
        auto* run = topPage()->findChild<QuizScreenState*>();
        QVERIFY(run);
        const QString question = run->question();
        QVERIFY(!run->bookmarked());

        click(u"note"_s);
        waitForTop(Page::QrNoteDialog);
        QQuickItem* field = findItem(topPage(), u"noteField"_s);
        QVERIFY(field);
        QTRY_VERIFY(field->hasActiveFocus());
        for (const QChar ch : u"  Revoir la TAF  "_s)
            QTest::sendKeyEvent(QTest::Click, &harness->view, Qt::Key_unknown, ch, Qt::NoModifier);
        QTRY_COMPARE(findItem(topPage(), u"noteCounter"_s)->property("text").toString(), u"17/1000"_s);
        click(u"saveNote"_s);
        waitForTop(Page::Quiz);
        QTRY_VERIFY(run->bookmarked());
        QCOMPARE(run->currentNote(), u"Revoir la TAF"_s);

        click(u"close"_s);
        waitForTop(Page::Qr);
        click(u"bookmarks"_s);
        waitForTop(Page::Bookmarks);
        QTRY_VERIFY(findText(topPage(), question));
        QVERIFY(findText(topPage(), u"Note: Revoir la TAF"_s));
        // The card's buttons act on the page it is on.
        clickText(u"Afficher la réponse"_s);
        QTRY_VERIFY(findText(topPage(), u"Masquer la réponse"_s));
    }

    void runOpenedOnABookmarkedCardShowsIt()
    {
        const Question card{u"NAVIGATION"_s, u"Que vaut un mille nautique ?"_s, u"1852 m"_s};
        BookmarksService().toggleBookmarkQr(card, u"Par cœur"_s);
        const QVariantList cards{QVariantMap{{u"category"_s, card.category}, {u"question"_s, card.question}, {u"answer"_s, card.answer}}};
        nav->push(Pages::url(Page::Quiz), {{u"cards"_s, cards}});
        waitForTop(Page::Quiz);
        auto* run = topPage()->findChild<QuizScreenState*>();
        QVERIFY(run);
        QTRY_VERIFY(run->bookmarked());
        QCOMPARE(run->currentNote(), u"Par cœur"_s);
        QTRY_COMPARE(findItem(topPage(), u"bookmark"_s)->property("toolTip").toString(), u"Retirer des favoris"_s);

        // The keys reach the run as soon as it is shown.
        QTest::keyClick(&harness->view, Qt::Key_Space, Qt::ShiftModifier);
        QVERIFY(!run->showAnswer());
        QTest::keyClick(&harness->view, Qt::Key_Space);
        QVERIFY(run->showAnswer());
    }

    void englishVideoOpensInThePlayer()
    {
        const QString path = u"/repo/ENGLISH L4/last/TASK 1 PICTURES/2.mp4"_s;
        server->addRoute("GET", path, HttpFixtureServer::Response().withHeader("Content-Type", "video/mp4").withBody("x"));
        nav->push(Pages::url(Page::EnglishL4));
        waitForTop(Page::EnglishL4);
        clickText(u"TASK 1 PICTURES"_s);
        waitForTop(Page::EnglishL4Task);
        clickText(u"Video 2"_s);
        waitForTop(Page::Player);

        auto* player = topPage()->findChild<PlayerShellState*>();
        QVERIFY(player);
        const QString address = server->url(u"/"_s).toString() + u"repo/ENGLISH%20L4/last/TASK%201%20PICTURES/2.mp4"_s;
        QCOMPARE(player->url(), address);
        QCOMPARE(player->title(), u"Video 2"_s);
        QCOMPARE(player->index(), 1);
        QCOMPARE(player->playlistUrls().size(), 53);
        QTRY_COMPARE(player->playback()->lastAttemptedAddress(), address);
        if (!QMediaPlayer().isAvailable())
            QSKIP("QtMultimedia has no media back-end on this machine: the video is not fetched");
        // The media back-end asks the document server for the file.
        QVERIFY(server->waitForRequests(1, 15000));
        QCOMPARE(server->requests().first().path, path);
    }

    void irDocumentOpensInTheViewer()
    {
        server->addRoute("GET", u"/repo/IR/JEPPESEN 1.pdf"_s,
                         HttpFixtureServer::Response().withBody(PdfFixture::numbered(3)));
        nav->push(Pages::url(Page::Ir));
        waitForTop(Page::Ir);
        clickText(u"JEPPESEN 1"_s);
        waitForTop(Page::PdfViewer);

        auto* viewer = topPage()->findChild<PdfViewerScreenState*>();
        QVERIFY(viewer);
        QCOMPARE(viewer->source(), server->url(u"/"_s).toString() + u"repo/IR/JEPPESEN%201.pdf"_s);
        QTRY_VERIFY_WITH_TIMEOUT(viewer->controller()->isReady(), 10000);
        QVERIFY(findText(topPage(), u"JEPPESEN 1"_s));
        QCOMPARE(server->requests().first().path, u"/repo/IR/JEPPESEN 1.pdf"_s);
    }
};

SKYVANE_TEST_MAIN(TrainingWalk)
#include "tst_training_walk.moc"
