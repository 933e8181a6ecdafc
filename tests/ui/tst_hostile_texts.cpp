// The cards and screens that show texts from services, the cloud and stored records, fed the
// hostile texts: each shows them literally, as plain text, and fetches nothing they name.
#include "HostileTexts.h"
#include "NotamApiFixture.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "core/AppServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "notam/NotamConfigScreenState.h"
#include "platform/PreferenceStore.h"
#include "training/flashcards/QuizScreenState.h"
#include "training/qcm/QcmQuestion.h"
#include "training/qcm/QcmQuizScreenState.h"
#include "ui/ThemeService.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The text elements under `root` that show `text`, whole or within a longer text, each with
// whether it shows it as plain text.
QList<std::pair<QQuickItem*, bool>> showing(QQuickItem* root, const QString& text)
{
    QList<std::pair<QQuickItem*, bool>> out;
    QList<QQuickItem*> items{root};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        items += item->childItems();
        const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
        if (isText && item->isVisible() && item->property("text").toString().contains(text))
            out.append({item, item->property("textFormat").toInt() == 0 /* PlainText */});
    }
    return out;
}

// What is wrong with how `root` shows `text` at least `times` times, or nothing.
QString shownLiterally(QQuickItem* root, const QString& text, int times = 1)
{
    const auto shown = showing(root, text);
    if (shown.size() < times)
        return u"shown %1 times instead of %2"_s.arg(shown.size()).arg(times);
    for (const auto& [item, plain] : shown)
        if (!plain)
            return u"shown as markup by "_s + item->objectName() + u" "_s + QString::fromLatin1(item->metaObject()->className());
    return {};
}

QString hostileNamed(const QString& name)
{
    for (const auto& [n, value] : hostileTexts())
        if (name == QLatin1String(n))
            return value;
    return {};
}

// The row's hostile text: the data tag, or what follows its last ", ".
QString currentHostile()
{
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    return hostileNamed(tag.contains(u", "_s) ? tag.section(u", "_s, -1) : tag);
}

// Whether the displays are given the text. Not the megabyte without a break: Qt's word wrap
// looks for a break through the whole rest of such a text at every line, so one wrapped text of
// it takes about 90 s to lay out here (against 2 s for a megabyte of words). The services that
// bring such texts bound them where they read them.
bool displayed(const QString& text)
{
    return text.size() <= 1000 || text.contains(u' ');
}

void addHostileRows()
{
    QTest::addColumn<int>("unused");
    for (const auto& [name, text] : hostileTexts())
        if (displayed(text))
            QTest::newRow(name) << 0;
}

} // namespace

class HostileTextsTest : public QObject, TrainingCloud {
    Q_OBJECT
    QTemporaryDir home;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // The page of `target` on top, settled and drawn.
    QQuickItem* settled(Page target)
    {
        // A megabyte takes seconds to lay out.
        const bool shown = QTest::qWaitFor([&] {
            return urlOf(top()) == Pages::url(target) && top()->opacity() == 1.0 && top()->y() == 0;
        }, 60000);
        return shown && harness->waitForFrame() ? top() : nullptr;
    }
    QQuickItem* open(Page target, const QVariantMap& properties = {})
    {
        nav->push(Pages::url(target), properties);
        return settled(target);
    }

    // The window's content: an item holding `qml`, in which "hostile" stands for `hostile`.
    QQuickItem* showInside(QByteArray qml, const QString& hostile)
    {
        return harness->setContent("import QtQuick\nimport QtQuick.Controls\nimport Skyvane\nItem { width: 900; height: 700\n property string hostile\n "
                                       + qml.replace("hostile", "parent.hostile") + "\n}\n",
                                   {{u"hostile"_s, hostile}});
    }

    // Waits until the page on top (and its popups) shows the text literally, and says what it
    // shows if it never does.
    QString waitShownLiterally(const QString& text, int times = 1)
    {
        QString fault;
        (void)QTest::qWaitFor([&] {
            fault = shownLiterally(top(), text, times);
            return fault.isEmpty();
        });
        return fault;
    }

private slots:
    void initTestCase()
    {
        prefs = std::make_unique<PreferenceStore>(home.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    void init()
    {
        startCloud();
        harness = std::make_unique<QmlHarness>();
        harness->view.resize(1280, 900);
        nav = harness->showNavigator();
        QVERIFY(nav);
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
    }

    void cleanup()
    {
        const QStringList warnings = harness->warnings;
        harness.reset();
        nav = nullptr;
        stopCloud();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void cardsShowThemLiterally_data()
    {
        QTest::addColumn<QByteArray>("qml");  // "hostile" stands for the text under test
        const QList<std::pair<const char*, QByteArray>> cards{
            {"NOTAM card",
             "NotamCard { index: 0; selected: false; icaoLocation: hostile; title: hostile; classification: hostile; text: hostile }"},
            {"OPMET station card",
             "MetarStationCard { board: MetarStationsScreenState {} station: hostile; wind: hostile; metar: hostile; metarShown: true;"
             " metarNote: ''; qnh: hostile; temperature: hostile; taf: hostile; tafShown: true; tafNote: ''; flightRules: hostile;"
             " badgeColor: 'green' }"},
            {"exam review question",
             "ReviewQuestionCard { header: hostile; correct: false; yourAnswer: hostile; rightAnswer: hostile;"
             " review: ExamReviewScreenState {} options: [{kind: 'chosen', text: hostile}] }"},
            {"message dialog",
             "MessageDialog { anchors.fill: parent; title: hostile; text: hostile; buttons: [hostile] }"},
            {"confirmation dialog",
             "GlassConfirmDialog { anchors.fill: parent; icon: ''; title: hostile; message: hostile; confirmLabel: hostile }"},
            {"the kit's tab", "TabButton { id: tab; text: hostile; contentItem: ControlText { control: tab } }"},
            {"bookmark",
             "BookmarkCard { screen: BookmarksScreenState {} bookmarkId: 'b'; question: hostile; questionImage: ''; category: hostile;"
             " note: hostile; isQr: false; canShowAnswer: true; revealed: true; options: [{text: hostile, correct: true}]; answerText: ''; answerImages: [] }"},
        };
        for (const auto& [card, qml] : cards)
            for (const auto& [name, text] : hostileTexts())
                // A tab of a megabyte makes the style paint into an image too large to paint
                // (a QPainter warning, its source not traced); the names of tabs are short.
                if (displayed(text) && (!qml.startsWith("TabButton") || text.size() <= 1000))
                    QTest::addRow("%s, %s", card, name) << qml;
    }
    void cardsShowThemLiterally()
    {
        QFETCH(QByteArray, qml);
        const QString hostile = currentHostile();
        QQuickItem* root = showInside(qml, hostile);
        QVERIFY(root);
        QVERIFY(harness->waitForFrame());
        const QString fault = shownLiterally(harness->view.contentItem(), hostile);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A drop-down's list, open, and a tool tip of the kit, shown.
    void popupsShowThemLiterally_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QByteArray>("popup");
        const QList<std::tuple<const char*, QByteArray, QByteArray>> popups{
            {"drop-down list", "ChartDropDown { hint: 'All'; model: ['All', hostile] }", "popup"},
            {"tool tip", "IconButton { glyph: 'x'; toolTip: hostile; toolTipWanted: true }", "PlainToolTip"},
        };
        for (const auto& [popup, qml, name] : popups)
            for (const auto& [row, text] : hostileTexts())
                // A list row of a megabyte makes the style paint into an image too large to
                // paint (a QPainter warning, its source not traced); the lists' names are short.
                if (displayed(text) && (name != "popup" || text.size() <= 1000))
                    QTest::addRow("%s, %s", popup, row) << qml << name;
    }
    void popupsShowThemLiterally()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QByteArray, popup);
        const QString hostile = currentHostile();
        QQuickItem* root = showInside(qml, hostile);
        QVERIFY(root);
        QObject* control = root->childItems().value(0);
        QVERIFY(control);
        QObject* shown = popup == "popup" ? control->property("popup").value<QObject*>() : nullptr;
        for (QObject* child : control->findChildren<QObject*>())
            if (!shown && QByteArray(child->metaObject()->className()).startsWith(popup))
                shown = child;
        QVERIFY(shown);
        QMetaObject::invokeMethod(shown, "open");
        QTRY_VERIFY(shown->property("opened").toBool());
        const QString fault = shownLiterally(harness->view.contentItem(), hostile);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The NOTAMs step shows a NOTAM found by the service on its card, and its preview; a NOTAM
    // longer than any published is set aside as the service's answer is read, and the step says so.
    void notamStepShowsThemLiterally_data() { addHostileRows(); }
    void notamStepShowsThemLiterally()
    {
        const QString hostile = currentHostile();
        NotamApiFixture api;
        api.notams[u"GMMX"_s] = {{{u"id"_s, u"NOTAM_1"_s}, {u"series"_s, hostile}, {u"number"_s, u"0001/26"_s},
                                  {u"text"_s, hostile}, {u"icaoLocation"_s, hostile}, {u"classification"_s, hostile}}};
        qputenv("SKYVANE_NOTAM_API_BASE", api.base().toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_ID", NotamApiFixture::kClientId.toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_SECRET", NotamApiFixture::kClientSecret.toUtf8());
        WizardData data;
        data.selectedOptions = {u"NOTAMs"_s};
        QVERIFY(open(Page::NotamConfig, {{u"wizard"_s, QVariant::fromValue(data)}}));
        auto* state = top()->findChild<NotamConfigScreenState*>();
        QVERIFY(state);
        state->setCodesText(u"GMMX"_s);
        state->search();
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 20000);
        if (hostile.size() > 20000) {  // longer than any NOTAM: set aside, and the step says so
            QVERIFY(state->messageIsError());
            QCOMPARE(state->message(), u"1 NOTAM of GMMX could not be read and is not shown."_s);
            QVERIFY(findText(top(), state->message()));
            return;
        }
        QVERIFY(state->showList());
        // The location, the title, the classification and the text.
        QString fault = waitShownLiterally(hostile, 4);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        state->previewAt(0);
        QVERIFY(settled(Page::NotamPreviewDialog));
        fault = waitShownLiterally(hostile, 2);  // the title and the text
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A QCM run shows the question, its options, and the right one after an answer.
    void qcmRunShowsThemLiterally_data() { addHostileRows(); }
    void qcmRunShowsThemLiterally()
    {
        const QString hostile = currentHostile();
        const QList<QcmQuestion> questions{{u"Navigation"_s, hostile, {hostile, u"b"_s, u"c"_s}, 0}};
        QVERIFY(open(Page::QcmQuiz, {{u"questions"_s, questionsToVariant(questions)}, {u"mode"_s, u"study"_s}}));
        QString fault = waitShownLiterally(hostile, 2);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        auto* run = top()->findChild<QcmQuizScreenState*>();
        QVERIFY(run);
        run->answer(1);
        fault = waitShownLiterally(hostile, 3);  // "Réponse correcte: A - …"
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A flash card shows its category, question and answer; its note shows in the note dialog.
    void flashCardsShowThemLiterally_data() { addHostileRows(); }
    void flashCardsShowThemLiterally()
    {
        const QString hostile = currentHostile();
        const QVariantList cards{QVariantMap{{u"category"_s, hostile}, {u"question"_s, hostile}, {u"answer"_s, hostile}}};
        QVERIFY(open(Page::Quiz, {{u"cards"_s, cards}}));
        QString fault = waitShownLiterally(hostile, 2);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        auto* run = top()->findChild<QuizScreenState*>();
        QVERIFY(run);
        run->reveal();
        fault = waitShownLiterally(hostile, 3);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(open(Page::QrNoteDialog, {{u"note"_s, hostile}}));
        fault = waitShownLiterally(hostile);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

SKYVANE_TEST_MAIN(HostileTextsTest)
#include "tst_hostile_texts.moc"
