// The cards that show texts from services, the cloud and stored records, fed the hostile
// texts: each shows them literally, as plain text, and fetches nothing they name.
#include "HostileTexts.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Every text element of the tree showing the text, with whether it shows it as plain text.
QList<std::pair<QQuickItem*, bool>> showing(QQuickItem* root, const QString& text)
{
    QList<std::pair<QQuickItem*, bool>> out;
    QList<QQuickItem*> items{root};
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        items += item->childItems();
        const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
        if (isText && item->property("text").toString() == text)
            out.append({item, item->property("textFormat").toInt() == 0 /* PlainText */});
    }
    return out;
}

} // namespace

class HostileTextsTest : public QObject {
    Q_OBJECT

private slots:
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
            {"bookmark",
             "BookmarkCard { screen: BookmarksScreenState {} bookmarkId: 'b'; question: hostile; questionImage: ''; category: hostile;"
             " note: hostile; isQr: false; canShowAnswer: true; revealed: true; options: [{text: hostile, correct: true}]; answerText: ''; answerImages: [] }"},
        };
        for (const auto& [card, qml] : cards)
            for (const auto& [name, text] : hostileTexts())
                if (text.size() <= 1000)  // laying out a megabyte takes the cards minutes here
                    QTest::addRow("%s, %s", card, name) << qml;
    }
    void cardsShowThemLiterally()
    {
        QFETCH(QByteArray, qml);
        const QString text = QString::fromUtf8(QTest::currentDataTag()).section(u", "_s, 1);
        QString hostile;
        for (const auto& [name, value] : hostileTexts())
            if (text == QLatin1String(name))
                hostile = value;
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\nimport Skyvane\nItem { width: 900; height: 700\n property string hostile\n "
                                                  + qml.replace("hostile", "parent.hostile") + "\n}\n",
                                              {{u"hostile"_s, hostile}});
        QVERIFY(root);
        QVERIFY(harness.waitForFrame());
        const auto shown = showing(root, hostile);
        QVERIFY2(!shown.isEmpty(), "the text is not shown as it is");
        for (const auto& [item, plain] : shown)
            QVERIFY2(plain, qPrintable(u"shown as markup by "_s + item->objectName() + u" "_s + QString::fromLatin1(item->metaObject()->className())));
    }
};

SKYVANE_TEST_MAIN(HostileTextsTest)
#include "tst_hostile_texts.moc"
