// The training screens laid out in the program's window: what stands centred, what stands at
// the right, and what stays on its card or in the window.
#include "QmlHarness.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"
#include "training/flashcards/QuizScreenState.h"
#include "training/qcm/QcmQuizScreenState.h"

#include <QFont>
#include <QQuickItem>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Maps to scene coordinates so that items with different parents can be compared with each other
// and with the window's edges.
QRectF box(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The right option is index 1 for all three questions and the answers are 1, 0, 0, so one is right
// and two are mistakes. The score is set by hand and must be changed together with the answers.
// The categories are split at ", ", and every question takes the first one.
ExamRecord finishedExam(const QString& categories)
{
    ExamRecord r;
    r.id = u"exam_1709632800000"_s;
    r.date = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    r.durationMinutes = 30;
    r.categories = categories.split(u", "_s);
    for (int i = 0; i < 3; ++i) {
        r.questions.append({r.categories.first(), u"Question %1 ?"_s.arg(i + 1), {u"a"_s, u"b"_s, u"c"_s}, 1});
        r.userAnswers.append(i == 0 ? 1 : 0);
    }
    r.total = 3;
    r.score = 1;
    r.completed = true;
    return r;
}

// Every item under `root`, depth first.
void eachItem(QQuickItem* root, const std::function<void(QQuickItem*)>& visit)
{
    visit(root);
    for (QQuickItem* child : root->childItems())
        eachItem(child, visit);
}

// Opacity has to be checked on each ancestor, because an item's own value stays 1 inside a parent
// that has faded to 0. Position plays no part: an item scrolled out of view still counts as shown.
bool shownOnScreen(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() == 0)
            return false;
    return true;
}

// The visible texts under `root` (icons aside) whose family is not `family`.
QStringList textsNotIn(QQuickItem* root, const QString& family, const QStringList& except = {})
{
    QStringList out;
    eachItem(root, [&](QQuickItem* item) {
        if (!item->inherits("QQuickText") || !shownOnScreen(item))
            return;
        const QString text = item->property("text").toString();
        // This is the family the text asks for, not the fallback font that may have drawn it, so
        // the check does not depend on the fonts installed.
        const QString shown = item->property("font").value<QFont>().family();
        if (text.isEmpty() || except.contains(text) || shown.startsWith(u"Font Awesome"_s) || shown == family)
            return;
        out << text + u" ("_s + shown + u")"_s;
    });
    return out;
}

// A value from 0 for black to 255 for white, read at a pixel of the grabbed image.
int lightness(const QImage& image, const QPoint& at)
{
    return image.pixelColor(at).lightness();
}

// The picture marker follows the caption in the question text, with a space between the marker and
// the path. The tests that use it need the caption, the picture, or simply one bookmark to show.
const QcmQuestion kPictureQuestion{u"Droit aérien"_s,
                                   u"Ce signal est exposé dans l'aire à signaux. Que signifie-t-il ? IMG::: assets/qcm/haltere.png"_s,
                                   {u"Atterrissages interdits"_s, u"Pistes et voies de circulation seulement"_s},
                                   1};

} // namespace

// Every test gets a fresh cloud, window and navigator. It pushes a page with open(), fetches items
// with laidOut(), which waits for their layout, and compares their boxes in scene coordinates. Any
// warning the harness collects on the way fails the test in cleanup().
class TrainingLayout : public QObject, TrainingCloud {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    // Comes from the harness and is not deleted here. It is valid from init() until the harness is
    // reset.
    RootNavigator* nav = nullptr;

    QQuickItem* page() const { return nav->top() ? nav->top()->item() : nullptr; }
    // The page's content area: the window inside the page's padding of 16.
    qreal centre() const { return harness->view.width() / 2.0; }
    // At the default width of 1280 this is 1264, and centre() is 640. Both follow the current
    // width, so they stay right after a test resizes the window.
    qreal right() const { return harness->view.width() - 16.0; }

    void open(Page target, const QVariantMap& properties = {})
    {
        nav->push(Pages::url(target), properties);
        QTRY_COMPARE(urlOf(page()), Pages::url(target));
        // The url matches as soon as the page is on top, while it may still be fading or sliding
        // in. Measuring before it is opaque and at y 0 would give positions from the middle of the
        // movement.
        QTRY_VERIFY(page()->opacity() == 1.0 && page()->y() == 0);
    }
    // The item of that name or text on the page on top, once laid out.
    QQuickItem* laidOut(const QString& name, QQuickItem* root = nullptr)
    {
        QQuickItem* item = nullptr;
        // Searches again on each poll, since the page may still be creating its items. The object
        // name is tried first and the text second, so callers can pass either. An item of zero
        // width counts as not laid out yet, and a timeout gives null.
        const bool found = QTest::qWaitFor([&] {
            QQuickItem* in = root ? root : page();
            item = findItem(in, name);
            if (!item)
                item = findText(in, name);
            return item && item->isVisible() && item->width() > 0;
        });
        if (found)
            QTest::qWait(50);  // the layouts settle
        return found ? item : nullptr;
    }
    // Starts with the item itself and climbs to the nearest Flickable. The result is null when
    // there is none.
    static QQuickItem* scrollerOf(QQuickItem* item)
    {
        while (item && !item->inherits("QQuickFlickable"))
            item = item->parentItem();
        return item;
    }
    // The button of that tooltip on the page on top (or under `root`).
    QQuickItem* buttonWithTip(const QString& tip, QQuickItem* root = nullptr)
    {
        QQuickItem* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            eachItem(root ? root : page(), [&](QQuickItem* item) {
                // Takes the first match in depth-first order. An item without a toolTip property
                // reads as an empty string, so it cannot match the tips asked for here.
                if (!found && item->property("toolTip").toString() == tip && shownOnScreen(item))
                    found = item;
            });
            return found != nullptr;
        });
        return shown ? found : nullptr;
    }
    // Sends a real mouse press and release to the window at the item's centre, so the item has to
    // lie inside the window with nothing on top of it.
    void click(QQuickItem* item) { QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item)); }
    // A one-card Q/R run answered to its end: the final dialog is open.
    QObject* finishedOneCardRun()
    {
        // With a single card the "knew" answer ends the run directly. Any step that does not
        // appear gives null, which the calling test checks before it goes on.
        QuizScreenState::setSlideDurationMs(1);
        const QVariantList cards{QVariantMap{{u"category"_s, u"NAVIGATION"_s}, {u"question"_s, u"Q ?"_s}, {u"answer"_s, u"R"_s}}};
        open(Page::Quiz, {{u"cards"_s, cards}});
        QQuickItem* reveal = laidOut(u"reveal"_s);
        if (!reveal)
            return nullptr;
        click(reveal);
        QQuickItem* knew = laidOut(u"knew"_s);
        if (!knew)
            return nullptr;
        click(knew);
        // The dialog is looked up as a plain QObject because it is not an item in the page's
        // visual tree, where laidOut() searches.
        QObject* dialog = page()->findChild<QObject*>(u"finalDialog"_s);
        if (!dialog || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }))
            return nullptr;
        return dialog;
    }
    // Allows 1.5 pixels for positions that fall between whole pixels: 641 passes for an expected
    // 640, 642 does not. A miss is recorded as a failure of the running test.
    void compareNear(qreal actual, qreal expected, const char* what)
    {
        QVERIFY2(std::abs(actual - expected) <= 1.5,
                 qPrintable(u"%1: %2 instead of %3"_s.arg(QLatin1StringView(what)).arg(actual).arg(expected)));
    }

private slots:
    void init()
    {
        // The cloud is started before any page can load and, in cleanup(), stopped only after the
        // window is gone.
        startCloud();
        harness = std::make_unique<QmlHarness>();
        harness->view.resize(1280, 720);
        nav = harness->showNavigator();
        QVERIFY(nav);
    }
    void cleanup()
    {
        // The warnings are copied first because they go away with the harness. They are checked
        // last because a failed check returns at once, and the window and the cloud must be taken
        // down by then.
        const QStringList warnings = harness->warnings;
        harness.reset();
        nav = nullptr;
        stopCloud();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void cplHubTitleAndTilesCentred_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("side by side") << 1280 << false;
        QTest::newRow("wrapped") << 600 << true;
    }
    void cplHubTitleAndTilesCentred()
    {
        QFETCH(int, width);
        QFETCH(bool, wrapped);
        // Resized before the page is pushed, so the page is laid out at the row's width from the
        // start.
        harness->view.resize(width, 720);
        open(Page::Cpl);
        for (const QString& text : {u"CPL"_s, u"Licence de Pilote Commercial"_s}) {
            QQuickItem* title = laidOut(text);
            QVERIFY2(title, qPrintable(text));
            compareNear(box(title).center().x(), centre(), qPrintable(text));
        }
        QQuickItem* qcm = laidOut(u"qcmTile"_s);
        QQuickItem* qr = laidOut(u"qrTile"_s);
        QVERIFY(qcm && qr);
        if (wrapped) {
            // The second tile has dropped below the first, and each one is centred on its own
            // line.
            QVERIFY(box(qr).top() >= box(qcm).bottom());
            compareNear(box(qcm).center().x(), centre(), "QCMs tile");
            compareNear(box(qr).center().x(), centre(), "Q/R tile");
        } else {
            compareNear(box(qr).top(), box(qcm).top(), "tiles on one line");
            // Neither tile is centred by itself here. The middle between the left edge of the
            // first and the right edge of the second has to fall on the window's centre.
            compareNear((box(qcm).left() + box(qr).right()) / 2, centre(), "the two tiles");
        }
    }

    void categoryChoiceTitleCentredButtonsRight()
    {
        open(Page::QcmCategory);
        QQuickItem* title = laidOut(u"QCM"_s);
        QVERIFY(title);
        // Between the back button (at the left) and the two buttons (at the right).
        QQuickItem* exams = laidOut(u"examsButton"_s);
        QVERIFY(exams);
        // The buttons at the right take more room than the back button, which pushes the title
        // left of the window's centre, by less than 60. At 1280 its centre lies between 580 and
        // 640.
        QVERIFY(box(title).center().x() > centre() - 60 && box(title).center().x() < centre());
        QQuickItem* block = laidOut(u"titleBlock"_s);
        compareNear(box(block).center().x(), box(title).center().x(), "title in its block");
        QVERIFY(box(block).right() <= box(exams).left());
        // More than 1024 of the 1280 pixels: the block has to fill the free space of its row and
        // not just wrap its text.
        QVERIFY(box(block).width() > 0.8 * harness->view.width());
        QQuickItem* buttons = laidOut(u"titleBarButtons"_s);
        QVERIFY(buttons);
        compareNear(box(buttons).right(), right(), "title bar buttons");
        QQuickItem* barTitle = laidOut(u"Questions à choix multiples (QCM)"_s);
        compareNear(box(barTitle).left(), 16, "title bar title");
        // Button texts as written.
        QQuickItem* selectAll = laidOut(u"selectAllButton"_s);
        // Guards against a style that turns button texts into capitals.
        QCOMPARE(selectAll->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }

    void studyRunShowsItsControlsAfterAnAnswer()
    {
        // The question is long on purpose. It makes the page tall enough that the controls
        // appearing after an answer could end up below the visible area.
        QList<QcmQuestion> questions;
        for (int i = 0; i < 3; ++i)
            questions.append({u"Navigation"_s,
                              u"En croisière au FL 85, la variation magnétique locale étant de 2° Ouest et la déviation "
                              u"du compas de 3° Est, le vent soufflant du 240° pour 25 kt, quelle est la route magnétique "
                              u"à suivre pour rejoindre le terrain de dégagement situé au 095° vrai à 42 NM, compte tenu "
                              u"de la dérive calculée au départ ?"_s,
                              {u"La route vraie corrigée de la déclinaison"_s, u"La route vraie"_s,
                               u"Le cap compas"_s, u"Le cap magnétique corrigé de la dérive"_s},
                              0});
        open(Page::QcmQuiz, {{u"questions"_s, questionsToVariant(questions)}, {u"mode"_s, u"study"_s}});
        QQuickItem* option = laidOut(u"option:1"_s);
        QVERIFY(option);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(option));
        for (const QString& text : {u"Réinitialiser"_s, u"Suivant"_s}) {
            QQuickItem* button = laidOut(text);
            QVERIFY2(button, qPrintable(text));
            // Cuts the button's box down to the part its scroller shows. If the height is
            // unchanged, no part of the button is hidden above or below; a button of 40 with 10
            // cut off would give 30.
            const QRectF shown = box(button).intersected(box(scrollerOf(button)));
            QVERIFY2(shown.height() == box(button).height(), qPrintable(text));
        }
    }

    void resultsChipsCentredButtonsInBlack()
    {
        const ExamRecord record = finishedExam(u"Navigation"_s);
        open(Page::QcmResults, {{u"score"_s, 1}, {u"total"_s, 3}, {u"record"_s, record.toVariant()}});
        QQuickItem* chips = laidOut(u"statChips"_s);
        QVERIFY(chips);
        // The chips' boxes are joined and measured in place of their container, which may be wider
        // than its content and centred while the chips are not. The empty start rectangle adds
        // nothing to the union.
        QRectF line;
        for (QQuickItem* chip : chips->childItems())
            line = line.united(box(chip));
        compareNear(line.center().x(), centre(), "chips");
        QQuickItem* percent = laidOut(u"percent"_s);
        compareNear(box(percent).center().x(), centre(), "percentage");
        for (const QString& text : {u"Try Again"_s, u"Re-test mistakes"_s, u"Review this exam"_s}) {
            QQuickItem* button = laidOut(text);
            QVERIFY2(button, qPrintable(text));
            // The colour belongs to a label inside the button, so the label is picked out by its
            // text. An icon in the same button has another text and is passed over.
            const QList<QQuickItem*> inside = button->findChildren<QQuickItem*>();
            const auto label = std::find_if(inside.begin(), inside.end(), [&](QQuickItem* i) {
                return i->property("text").toString() == text;
            });
            QVERIFY2(label != inside.end(), qPrintable(text));
            QCOMPARE((*label)->property("color").value<QColor>(), QColor(Qt::black));
        }
    }

    void historyStatusAtTheRight()
    {
        // Stored before the page opens, so the history already has an entry when it loads.
        ExamStorageService().upsert(finishedExam(u"Navigation"_s));
        open(Page::MyExams);
        QQuickItem* pill = laidOut(u"statusPill"_s);
        QVERIFY(pill);
        QQuickItem* card = pill->parentItem();
        // The card is recognised by its "history" property, which keeps the test independent of
        // how deep the pill is nested in it.
        while (card && !card->property("history").isValid())
            card = card->parentItem();
        QVERIFY(card);
        // Inside the card's margin of 14.
        compareNear(box(pill).right(), box(card).right() - 14, "status pill");
    }

    void reviewBadgeAtTheRightChipOnTheCard_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("470") << 470;
    }
    void reviewBadgeAtTheRightChipOnTheCard()
    {
        QFETCH(int, width);
        harness->view.resize(width, 720);
        // Three long category names, to give the chip every reason to run past the card's edge,
        // above all at the width of 470.
        const ExamRecord record = finishedExam(
            u"Réglementation aérienne, Météorologie et climatologie, Navigation générale et radionavigation"_s);
        open(Page::ExamReview, {{u"record"_s, record.toVariant()}});
        QQuickItem* badge = laidOut(u"scoreBadge"_s);
        QVERIFY(badge);
        // The summary card spans the content; its margin is 14.
        compareNear(box(badge).right(), right() - 14, "score badge");
        QQuickItem* chip = laidOut(u"categoriesChip"_s);
        QVERIFY(chip);
        // At a width of 470 the limit is 470 - 16 - 14 = 440, plus half a pixel for rounding. A
        // chip that is narrower passes.
        QVERIFY2(box(chip).right() <= right() - 14 + 0.5, qPrintable(QString::number(box(chip).right())));
    }

    void qrSelectionTitlePanel_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("one row") << 1280;
        QTest::newRow("stacked") << 560;
    }
    void qrSelectionTitlePanel()
    {
        QFETCH(int, width);
        harness->view.resize(width, 720);
        open(Page::Qr);
        QQuickItem* title = laidOut(u"panelTitle"_s);
        QQuickItem* selectAll = laidOut(u"selectAll"_s);
        QVERIFY(title && selectAll);
        // The panel has no name to look up, so it is reached by going two levels up from the
        // title. Wrapping the title in one more item in the QML would make this point at the wrong
        // item.
        QQuickItem* panel = title->parentItem()->parentItem();
        // The panel goes from stacked to one row at a width of 600, and the page's padding takes
        // 16 on each side, hence 632 for the window. The 1280 row takes this branch, the 560 row
        // the other.
        if (width >= 600 + 32) {
            compareNear(box(title).left(), box(panel).left() + 16, "title");
            compareNear(box(selectAll).right(), box(panel).right() - 16, "Tout sélectionner");
            compareNear(box(selectAll).center().y(), box(panel).center().y(), "buttons in the row");
        } else {
            compareNear(box(title).center().x(), box(panel).center().x(), "title");
            compareNear(box(selectAll).center().x(), box(panel).center().x(), "Tout sélectionner");
            QVERIFY(box(selectAll).top() > box(title).bottom());
        }
    }

    void qrFinalDialogIsOnePanel()
    {
        QObject* dialog = finishedOneCardRun();
        QVERIFY(dialog);
        // Searched from the window's content item, because the dialog is shown above the page and
        // not inside it.
        QQuickItem* title = laidOut(u"Quiz Complete!"_s, harness->view.contentItem());
        QVERIFY(title);
        QQuickItem* panel = dialog->property("background").value<QQuickItem*>();
        QVERIFY(panel);
        // The title is drawn on the dialog's one panel: nothing of its own behind it.
        QVERIFY(box(panel).contains(box(title)));
        // Climbs from the title to the item that holds the panel. On the way only the panel itself
        // may appear as a background; a header with its own would be a second panel.
        for (QQuickItem* i = title; i && i != panel->parentItem(); i = i->parentItem())
            QVERIFY2(!i->property("background").value<QQuickItem*>() || i->property("background").value<QQuickItem*>() == panel,
                     qPrintable(i->objectName()));
        // The dialog's colour, the same over the title as over the text.
        QVERIFY(harness->waitForFrame());
        const QImage frame = harness->grab();
        // Both samples are taken 12 pixels inside the panel's left edge, one at the title's height
        // and one at the panel's middle, so that only the vertical position differs.
        const int x = int(box(panel).left()) + 12;
        const QPoint overTitle(x, int(box(title).top()) + 8);
        const QPoint overBody(x, int(box(panel).center().y()));
        const QColor a = frame.pixelColor(overTitle);
        const QColor b = frame.pixelColor(overBody);
        // The page behind the translucent panel differs by a shade at most.
        QVERIFY2(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12,
                 qPrintable(a.name() + u" over the title, "_s + b.name() + u" over the text"_s));
    }

    // The final dialog darkens the page around it, as every other dialog does.
    void qrFinalDialogDarkensThePage()
    {
        QObject* dialog = finishedOneCardRun();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->property("opacity").toReal(), 1.0);  // the overlay fades in with it
        QVERIFY(harness->waitForFrame());
        // The same page is grabbed twice, with the dialog and without it, so that at each sampled
        // point the dialog is the only difference.
        const QImage open = harness->grab();
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        // The dialog has to be fully gone before the second grab, or the page would still be
        // partly darkened in it.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(harness->waitForFrame());
        const QImage closed = harness->grab();
        // Beside the dialog, at the page's left edge and over the answer buttons.
        const int w = harness->view.width();
        const int h = harness->view.height();
        // At 1280 by 720 these are (20, 360) and (1240, 680). Each must be strictly darker with
        // the dialog open, and a failure prints both values.
        for (const QPoint at : {QPoint(20, h / 2), QPoint(w - 40, h - 40)}) {
            QVERIFY2(lightness(open, at) < lightness(closed, at),
                     qPrintable(u"(%1, %2): %3 under the dialog, %4 without"_s.arg(at.x()).arg(at.y())
                                    .arg(lightness(open, at)).arg(lightness(closed, at))));
        }
    }

    // The flash-card screens set their texts in Montserrat; only the answer is in Lato.
    void qrScreensSetTheirTextsInMontserrat()
    {
        open(Page::Qr);
        QQuickItem* tile = laidOut(u"METEOROLOGIE"_s);
        QVERIFY(tile);
        // Choosing a category brings up the count panel, whose texts are then checked along with
        // the rest of the page.
        click(tile);
        QVERIFY(laidOut(u"countPanel"_s));
        QStringList wrong = textsNotIn(page(), u"Montserrat"_s);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));

        QuizScreenState::setSlideDurationMs(1);
        const QVariantList cards{QVariantMap{{u"category"_s, u"NAVIGATION"_s}, {u"question"_s, u"Q ?"_s}, {u"answer"_s, u"R"_s}},
                                 QVariantMap{{u"category"_s, u"NAVIGATION"_s}, {u"question"_s, u"Q2 ?"_s}, {u"answer"_s, u"R2"_s}}};
        open(Page::Quiz, {{u"cards"_s, cards}});
        QQuickItem* reveal = laidOut(u"reveal"_s);
        QVERIFY(reveal);
        click(reveal);
        QQuickItem* answer = laidOut(u"answer"_s);
        QVERIFY(answer);
        QCOMPARE(answer->property("font").value<QFont>().family(), u"Lato"_s);
        // The quiz is on top by now, so page() means the new screen. The answer is left out by its
        // exact text, "R", which is why the question texts must differ from it.
        wrong = textsNotIn(page(), u"Montserrat"_s, {u"R"_s});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", "_s)));
    }

    // Favoris shows the text before a question's picture marker, never the marker.
    void favouritesShowTheCaptionOfAPictureQuestion()
    {
        // Bookmarked before the page opens, so the card is there when the list is first built.
        BookmarksService().toggleBookmark(kPictureQuestion);
        open(Page::Bookmarks);
        QVERIFY(laidOut(u"Ce signal est exposé dans l'aire à signaux. Que signifie-t-il ?"_s));
        QStringList raw;
        // Goes through every text shown on the page, since the marker could also turn up outside
        // the question's own label.
        eachItem(page(), [&](QQuickItem* item) {
            if (item->inherits("QQuickText") && shownOnScreen(item) && item->property("text").toString().contains(u"IMG:::"_s))
                raw << item->property("text").toString();
        });
        QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u", "_s)));
        QQuickItem* picture = laidOut(u"questionImage"_s);
        QVERIFY(picture);
        // The picture can have its size before its file has finished loading, so the status is
        // polled.
        QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
    }

    // The clear-all button stands at the right whatever the subtitle says.
    void favouritesClearAllAtTheRight_data()
    {
        // Without bookmarks and with three the subtitle differs in length, which must not move the
        // button.
        QTest::addColumn<int>("bookmarks");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
    }
    void favouritesClearAllAtTheRight()
    {
        QFETCH(int, bookmarks);
        // Each bookmark needs its own question text: toggling the same question a second time
        // would take the bookmark away again.
        for (int i = 0; i < bookmarks; ++i)
            BookmarksService().toggleBookmark({u"Navigation"_s, u"Question %1 ?"_s.arg(i), {u"a"_s, u"b"_s}, 0});
        open(Page::Bookmarks);
        QQuickItem* button = laidOut(u"clearAllButton"_s);
        QVERIFY(button);
        compareNear(box(button).right(), right(), "Tout effacer");
    }

    // The clear-all dialog is 32 % of the window's height, everything in it reachable.
    void favouritesClearAllDialogHeight()
    {
        BookmarksService().toggleBookmark(kPictureQuestion);
        open(Page::Bookmarks);
        QQuickItem* button = laidOut(u"clearAllButton"_s);
        QVERIFY(button);
        click(button);
        QQuickItem* panel = laidOut(u"clearAllPanel"_s);
        QVERIFY(panel);
        // At a window height of 720 this is 230.4 pixels. That is little room, hence the check
        // below that both controls still lie wholly inside the panel.
        compareNear(box(panel).height(), 0.32 * harness->view.height(), "dialog height");
        for (const QString& name : {u"understood"_s, u"clearAll"_s}) {
            QQuickItem* control = laidOut(name, panel);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(box(panel).contains(box(control)), qPrintable(name));
        }
    }

    // In Favoris the note dialog stands 24 from the window's edges, 55 % of its height, its
    // counter clear of its buttons.
    void favouritesNoteDialogFillsTheWindow()
    {
        // The note gives the counter something to count and the dialog something to clear.
        BookmarksService().toggleBookmark(kPictureQuestion, u"seize caractères"_s);
        open(Page::Bookmarks);
        QQuickItem* edit = buttonWithTip(u"Éditer la note"_s);
        QVERIFY(edit);
        click(edit);
        QQuickItem* panel = laidOut(u"notePanel"_s);
        QVERIFY(panel);
        // In a window of 1280 by 720 the panel runs from 24 to 1256 and is 396 high.
        compareNear(box(panel).left(), 24, "left edge");
        compareNear(box(panel).right(), harness->view.width() - 24, "right edge");
        compareNear(box(panel).height(), 0.55 * harness->view.height(), "height");
        QQuickItem* counter = laidOut(u"noteCounter"_s, panel);
        QQuickItem* clear = laidOut(u"clearNote"_s, panel);
        QVERIFY(counter && clear);
        compareNear(box(counter).center().y(), box(clear).center().y(), "footer row");
        // The counter item may be wider than its text, so its end is taken from the width of the
        // text as drawn. The item's own right edge could overlap the button with nothing visible
        // touching.
        QVERIFY(box(counter).left() + counter->property("contentWidth").toReal() <= box(clear).left());
    }

    // In a run, with a note, the note dialog's counter stays clear of "Effacer" (the dialog as
    // the run opens it, for a question whose bookmark has a note).
    void runNoteCounterClearOfItsButtons()
    {
        // The dialog is pushed on its own with the properties set by hand, so no run has to be
        // played first. It is then on top of the navigator, where laidOut() looks.
        nav->push(Pages::url(Page::BookmarkNoteDialog), {{u"note"_s, u"seize caractères"_s}, {u"canDelete"_s, true}},
                  RouteOptions::dialog());
        QQuickItem* panel = laidOut(u"notePanel"_s);
        QVERIFY(panel);
        QQuickItem* counter = laidOut(u"noteCounter"_s, panel);
        QQuickItem* clear = laidOut(u"clearNote"_s, panel);
        QVERIFY(counter && clear);
        // "seize caractères" has 16 characters with its space, so the text also shows that the
        // note reached the dialog.
        QCOMPARE(counter->property("text").toString(), u"16 caractères"_s);
        QVERIFY2(box(counter).left() + counter->property("contentWidth").toReal() <= box(clear).left(),
                 qPrintable(u"counter ends at %1, Effacer starts at %2"_s
                                .arg(box(counter).left() + counter->property("contentWidth").toReal())
                                .arg(box(clear).left())));
        // Every button of the footer inside the panel.
        for (const QString& text : {u"Effacer"_s, u"Supprimer la note"_s, u"Enregistrer"_s}) {
            // Searched under the panel only, so a button with the same text elsewhere could not be
            // taken for one of the footer's.
            QQuickItem* button = laidOut(text, panel);
            QVERIFY2(button && box(panel).contains(box(button)), qPrintable(text));
        }
    }

    // The review's filter is a chip that shows a check mark when on; the answer line carries a
    // person and a check icon.
    void reviewFilterChipAndAnswerIcons()
    {
        open(Page::ExamReview, {{u"record"_s, finishedExam(u"Navigation"_s).toVariant()}});
        QQuickItem* filter = laidOut(u"mistakesFilter"_s);
        QVERIFY(filter);
        // The filter's state is read from the object that holds it, so each click is known to have
        // taken effect before the check marks are counted.
        QObject* review = page()->findChild<QObject*>(u"reviewState"_s);
        QVERIFY(review);
        // Counts the check glyphs shown inside the chip only. The answer lines use the same glyph
        // and would otherwise be counted too.
        const auto checkMarks = [&] {
            int shown = 0;
            eachItem(filter, [&](QQuickItem* item) {
                shown += item->property("text").toString() == u"\uf00c"_s && shownOnScreen(item);
            });
            return shown;
        };
        QCOMPARE(checkMarks(), 0);
        click(filter);
        QTRY_VERIFY(review->property("onlyMistakes").toBool());
        QCOMPARE(checkMarks(), 1);
        QVERIFY(harness->waitForFrame());  // the list has made its new cards
        click(filter);
        QTRY_VERIFY(!review->property("onlyMistakes").toBool());
        QCOMPARE(checkMarks(), 0);
        QVERIFY(harness->waitForFrame());

        // The filter is off again, so the first question is back in the list. It was answered with
        // index 1, shown as B, and its right option is index 1 as well, so both lines end in B.
        for (const auto& [line, glyph] : {std::pair{u"Votre réponse: B"_s, u"\uf007"_s}, std::pair{u"Réponse correcte: B"_s, u"\uf00c"_s}}) {
            QQuickItem* text = laidOut(line);
            QVERIFY2(text, qPrintable(line));
            QQuickItem* icon = nullptr;
            // Only the row that holds the line is searched, so an icon of another card cannot
            // match.
            eachItem(text->parentItem(), [&](QQuickItem* item) {
                if (!icon && item->property("text").toString() == glyph && shownOnScreen(item))
                    icon = item;
            });
            QVERIFY2(icon, qPrintable(line));
            QVERIFY(box(icon).right() <= box(text).left());
            // The icon and the text differ in height, so their centres may lie up to 3 pixels
            // apart.
            QVERIFY(std::abs(box(icon).center().y() - box(text).center().y()) <= 3);
        }
    }

    // The confirm dialog's two buttons are of one height.
    void confirmDialogButtonsOfOneHeight()
    {
        nav->push(Pages::url(Page::GlassConfirmDialog),
                  {{u"title"_s, u"Supprimer l'examen"_s}, {u"message"_s, u"Cette action est définitive."_s},
                   {u"icon"_s, u"\uf1f8"_s}, {u"confirmLabel"_s, u"Supprimer"_s}},
                  RouteOptions::dialog());
        QQuickItem* cancel = laidOut(u"cancelButton"_s);
        QQuickItem* confirm = laidOut(u"confirmButton"_s);
        QVERIFY(cancel && confirm);
        // The backgrounds are compared because they are the shapes one sees. Two controls can have
        // the same height while their backgrounds do not.
        QQuickItem* a = cancel->property("background").value<QQuickItem*>();
        QQuickItem* b = confirm->property("background").value<QQuickItem*>();
        QVERIFY(a && b);
        compareNear(box(a).height(), box(b).height(), "button heights");
        // Equal heights alone would let one button sit lower than the other, so the tops must line
        // up too.
        compareNear(box(a).top(), box(b).top(), "button tops");
    }
};

// The class is declared in this source file, so its generated moc code has to be included below,
// after the declaration.
SKYVANE_TEST_MAIN(TrainingLayout)
#include "tst_training_layout.moc"
