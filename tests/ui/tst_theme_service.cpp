// The background choice: stored, defaulted, listed from the asset manifest.
#include "platform/PreferenceStore.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Runs a ThemeService over a PreferenceStore in a temporary folder and follows the chosen
// background from the stored value, through loading, to what is stored afterwards. The manifest
// can be handed in as a function returning JSON, which lets a test decide what images exist.
// Results of loading are awaited with the QTRY macros, as they need not be ready when the
// constructor returns. Opening a second store on the same path checks what reached the file.
const QString kDefault = u"assets/background_desktop.jpg"_s;
const QString kKey = u"selected_background"_s;

// Each path becomes a key of a JSON object, with an array holding the same path as its value. The
// bytes are captured by copy, so the loader stays valid after this function returns.
ThemeService::ManifestLoader manifestOf(const QStringList& keys)
{
    QJsonObject o;
    for (const QString& k : keys)
        o.insert(k, QJsonArray{k});
    const QByteArray json = QJsonDocument(o).toJson();
    return [json] { return json; };
}
} // namespace

class ThemeServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int n = 0;
    // The counter gives every call a new file, p1.json, then p2.json, so no test or data row reads
    // what another one stored.
    QString freshPath() { return dir.filePath(u"p%1.json"_s.arg(++n)); }

private slots:
    void storedChoiceAtLoad_data()
    {
        QTest::addColumn<QString>("stored");   // "" = nothing stored
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("storedAfter");
        const QString option = u"assets/desktop backgrounds options/Night cockpit.jpg"_s;
        QTest::newRow("first start") << QString() << kDefault << kDefault;
        QTest::newRow("old default") << u"assets/background.jpg"_s << kDefault << kDefault;
        QTest::newRow("mobile image") << u"assets/mobile backgrounds options/m.jpg"_s << kDefault << kDefault;
        // The test's manifest is empty, yet this choice is kept: being absent from the manifest
        // does not undo a stored choice.
        QTest::newRow("a choice") << option << option << option;
    }
    void storedChoiceAtLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, storedAfter);
        PreferenceStore prefs(freshPath());
        if (!stored.isEmpty())
            prefs.setString(kKey, stored);
        ThemeService theme(&prefs, manifestOf({}));
        QTRY_COMPARE(theme.selectedBackground(), shown);
        QCOMPARE(prefs.getString(kKey), std::optional<QString>(storedAfter));
        PreferenceStore reread(prefs.filePath());
        QCOMPARE(reread.getString(kKey), std::optional<QString>(storedAfter));
    }

    void listsOptionsInCodeOrder()
    {
        PreferenceStore prefs(freshPath());
        const QString folder = u"assets/desktop backgrounds options/"_s;
        // Three entries must be dropped: the text file, the name with its extension in capitals
        // and the image in another folder.
        ThemeService theme(&prefs, manifestOf({folder + u"b.webp"_s, folder + u"A.png"_s, folder + u"notes.txt"_s,
                                               folder + u"UPPER.JPG"_s, u"assets/other/c.jpg"_s, kDefault}));
        QTRY_COMPARE(theme.availableBackgrounds(),
                     (QStringList{kDefault, folder + u"A.png"_s, folder + u"b.webp"_s}));
    }

    void unreadableManifestFallsBackToDefault()
    {
        PreferenceStore prefs(freshPath());
        // Valid JSON, but an array where an object is expected, so only the default is left to
        // list.
        ThemeService theme(&prefs, [] { return QByteArray("[1,2]"); });
        QTRY_COMPARE(theme.availableBackgrounds(), QStringList{kDefault});
    }

    void shippedManifestListsTheShippedImages()
    {
        PreferenceStore prefs(freshPath());
        ThemeService theme(&prefs);
        // No loader is passed, so the service reads its own manifest. Waiting for four entries
        // gets past a list holding only the default.
        QTRY_VERIFY(theme.availableBackgrounds().size() >= 4);
        for (const QString& path : theme.availableBackgrounds())
            QVERIFY2(!QImage(u":/"_s + path).isNull(), qPrintable(path));
    }

    void setAndClearNotifyAndPersist()
    {
        PreferenceStore prefs(freshPath());
        ThemeService theme(&prefs, manifestOf({}));
        // Waits for loading to store the default before the spy is attached, so that loading
        // cannot add to the signals counted below.
        QTRY_COMPARE(prefs.getString(kKey), std::optional<QString>(kDefault));
        QSignalSpy changed(&theme, &ThemeService::changed);
        const QString chosen = u"assets/desktop backgrounds options/Dawn runway.jpg"_s;
        theme.setBackground(chosen);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(theme.selectedBackground(), chosen);
        QCOMPARE(PreferenceStore(prefs.filePath()).getString(kKey), std::optional<QString>(chosen));

        theme.clearBackground();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(theme.selectedBackground(), kDefault);
        // Clearing removes the key and does not store the default. The next load then starts as in
        // the "first start" row and writes the default again.
        QCOMPARE(PreferenceStore(prefs.filePath()).getString(kKey), std::nullopt);
    }
};

SKYVANE_TEST_MAIN(ThemeServiceTest)
#include "tst_theme_service.moc"
