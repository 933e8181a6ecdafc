// The training screens laid out in the program's window: what stands centred, what stands at
// the right, and what stays on its card or in the window.
#include "QmlHarness.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "training/exams/ExamStorageService.h"
#include "training/flashcards/QuizScreenState.h"
#include "training/qcm/QcmQuizScreenState.h"

#include <QFont>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

QRectF box(QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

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

} // namespace

class TrainingLayout : public QObject, TrainingCloud {
    Q_OBJECT
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;

    QQuickItem* page() const { return nav->top() ? nav->top()->item() : nullptr; }
    // The page's content area: the window inside the page's padding of 16.
    qreal centre() const { return harness->view.width() / 2.0; }
    qreal right() const { return harness->view.width() - 16.0; }

    void open(Page target, const QVariantMap& properties = {})
    {
        nav->push(Pages::url(target), properties);
        QTRY_COMPARE(urlOf(page()), Pages::url(target));
        QTRY_VERIFY(page()->opacity() == 1.0 && page()->y() == 0);
    }
    // The item of that name or text on the page on top, once laid out.
    QQuickItem* laidOut(const QString& name, QQuickItem* root = nullptr)
    {
        QQuickItem* item = nullptr;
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
    static QQuickItem* scrollerOf(QQuickItem* item)
    {
        while (item && !item->inherits("QQuickFlickable"))
            item = item->parentItem();
        return item;
    }
    void compareNear(qreal actual, qreal expected, const char* what)
    {
        QVERIFY2(std::abs(actual - expected) <= 1.5,
                 qPrintable(u"%1: %2 instead of %3"_s.arg(QLatin1StringView(what)).arg(actual).arg(expected)));
    }

private slots:
    void init()
    {
        startCloud();
        harness = std::make_unique<QmlHarness>();
        harness->view.resize(1280, 720);
        nav = harness->showNavigator();
        QVERIFY(nav);
    }
    void cleanup()
    {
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
            QVERIFY(box(qr).top() >= box(qcm).bottom());
            compareNear(box(qcm).center().x(), centre(), "QCMs tile");
            compareNear(box(qr).center().x(), centre(), "Q/R tile");
        } else {
            compareNear(box(qr).top(), box(qcm).top(), "tiles on one line");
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
        QVERIFY(box(title).center().x() > centre() - 60 && box(title).center().x() < centre());
        QQuickItem* block = laidOut(u"titleBlock"_s);
        compareNear(box(block).center().x(), box(title).center().x(), "title in its block");
        QVERIFY(box(block).right() <= box(exams).left());
        QVERIFY(box(block).width() > 0.8 * harness->view.width());
        QQuickItem* buttons = laidOut(u"titleBarButtons"_s);
        QVERIFY(buttons);
        compareNear(box(buttons).right(), right(), "title bar buttons");
        QQuickItem* barTitle = laidOut(u"Questions à choix multiples (QCM)"_s);
        compareNear(box(barTitle).left(), 16, "title bar title");
        // Button texts as written.
        QQuickItem* selectAll = laidOut(u"selectAllButton"_s);
        QCOMPARE(selectAll->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }

    void studyRunShowsItsControlsAfterAnAnswer()
    {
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
        QRectF line;
        for (QQuickItem* chip : chips->childItems())
            line = line.united(box(chip));
        compareNear(line.center().x(), centre(), "chips");
        QQuickItem* percent = laidOut(u"percent"_s);
        compareNear(box(percent).center().x(), centre(), "percentage");
        for (const QString& text : {u"Try Again"_s, u"Re-test mistakes"_s, u"Review this exam"_s}) {
            QQuickItem* button = laidOut(text);
            QVERIFY2(button, qPrintable(text));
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
        ExamStorageService().upsert(finishedExam(u"Navigation"_s));
        open(Page::MyExams);
        QQuickItem* pill = laidOut(u"statusPill"_s);
        QVERIFY(pill);
        QQuickItem* card = pill->parentItem();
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
        const ExamRecord record = finishedExam(
            u"Réglementation aérienne, Météorologie et climatologie, Navigation générale et radionavigation"_s);
        open(Page::ExamReview, {{u"record"_s, record.toVariant()}});
        QQuickItem* badge = laidOut(u"scoreBadge"_s);
        QVERIFY(badge);
        // The summary card spans the content; its margin is 14.
        compareNear(box(badge).right(), right() - 14, "score badge");
        QQuickItem* chip = laidOut(u"categoriesChip"_s);
        QVERIFY(chip);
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
        QQuickItem* panel = title->parentItem()->parentItem();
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
        QuizScreenState::setSlideDurationMs(1);
        const QVariantList cards{QVariantMap{{u"category"_s, u"NAVIGATION"_s}, {u"question"_s, u"Q ?"_s}, {u"answer"_s, u"R"_s}}};
        open(Page::Quiz, {{u"cards"_s, cards}});
        QQuickItem* reveal = laidOut(u"reveal"_s);
        QVERIFY(reveal);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(reveal));
        QQuickItem* knew = laidOut(u"knew"_s);
        QVERIFY(knew);
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(knew));
        QObject* dialog = page()->findChild<QObject*>(u"finalDialog"_s);
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem* title = laidOut(u"Quiz Complete!"_s, harness->view.contentItem());
        QVERIFY(title);
        QQuickItem* panel = dialog->property("background").value<QQuickItem*>();
        QVERIFY(panel);
        // The title is drawn on the dialog's one panel: nothing of its own behind it.
        QVERIFY(box(panel).contains(box(title)));
        for (QQuickItem* i = title; i && i != panel->parentItem(); i = i->parentItem())
            QVERIFY2(!i->property("background").value<QQuickItem*>() || i->property("background").value<QQuickItem*>() == panel,
                     qPrintable(i->objectName()));
        // The dialog's colour, the same over the title as over the text.
        QVERIFY(harness->waitForFrame());
        const QImage frame = harness->grab();
        const int x = int(box(panel).left()) + 12;
        const QPoint overTitle(x, int(box(title).top()) + 8);
        const QPoint overBody(x, int(box(panel).center().y()));
        const QColor a = frame.pixelColor(overTitle);
        const QColor b = frame.pixelColor(overBody);
        // The page behind the translucent panel differs by a shade at most.
        QVERIFY2(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12,
                 qPrintable(a.name() + u" over the title, "_s + b.name() + u" over the text"_s));
    }
};

SKYVANE_TEST_MAIN(TrainingLayout)
#include "tst_training_layout.moc"
