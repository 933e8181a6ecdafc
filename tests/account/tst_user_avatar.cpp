// The user avatar: display from the network image provider with its disk cache, the clearing
// of an address whose file is gone, and the choice and upload of a new picture.
#include "account/UserAvatarState.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppServices.h"
#include "FakeImagePicker.h"
#include "HiddenQmlModule.h"
#include "HttpFixtureServer.h"
#include "ImageBytes.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "StdoutCapture.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "ui/MessageBar.h"
#include "ui/NetworkImageProvider.h"
#include "ui/ThemeService.h"

#include <QBuffer>
#include <QCoroTask>
#include <QImage>
#include <QQuickItem>
#include <QUrlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"secret-pass"_s;

} // namespace

// The cloud, the preferences and the theme live for the whole run; window, image picker and user
// are new for each test. A typical test gives the picker an answer, shows one UserAvatar, taps it,
// and then looks at the user's document, the stored file and the drawn picture. The avatar gets
// its address directly from the test and not from the document, so the two can differ, and a test
// that needs both sets both.
class UserAvatarTest : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    // The theme is built on a plain pointer to the preferences. Members are destroyed in reverse
    // order of declaration, so prefs must stay declared before theme.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    // Answers in place of the real file chooser and counts how often it was asked. The test of the
    // real chooser resets it first.
    std::unique_ptr<FakeImagePicker> picker;
    QString uid;
    int users = 0;
    // Goes on counting across tests, so two pictures picked in the same test are two files, such
    // as picked-1.png and picked-2.png, and neither overwrites the other.
    int files = 0;

    QString writeFile(const QByteArray& bytes, const QString& suffix)
    {
        const QString path = work.filePath(u"picked-%1.%2"_s.arg(++files).arg(suffix));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return path;
    }

    // Fetched from the store on each call. A new user's document has no avatarUrl field at all,
    // which is how the tests recognise that nothing was uploaded.
    QJsonObject userDocument() { return awaitTask(CloudApp::documents().get(u"users/"_s + uid)).data; }
    void setAvatarField(const QJsonValue& value)
    {
        awaitTask(CloudApp::documents().update(u"users/"_s + uid, {{u"avatarUrl"_s, value}}));
    }

    // The component is loaded with an empty uid and filled in from C++. The uid is set before
    // avatarUrl, so an address never reaches an avatar that has no owner. If the QML does not
    // load, the run is stopped with the collected warnings, because every later step would use a
    // null item.
    QQuickItem* showAvatar(const QVariant& avatarUrl, bool editable)
    {
        QQuickItem* root = harness->setContent("import QtQuick\nimport Skyvane\n"
                                               "Item { property alias avatar: avatar\n"
                                               "  UserAvatar { id: avatar; objectName: \"avatar\"; x: 40; y: 40; uid: \"\"; radius: 60 } }\n");
        if (!root)
            qFatal("%s", qPrintable(harness->warnings.join(u'\n')));
        QQuickItem* avatar = findItem(root, u"avatar"_s);
        avatar->setProperty("uid", uid);
        avatar->setProperty("editable", editable);
        avatar->setProperty("avatarUrl", avatarUrl);
        return avatar;
    }
    UserAvatarState* stateOf(QQuickItem* avatar) { return avatar->findChild<UserAvatarState*>(u"avatarState"_s); }
    QQuickItem* imageOf(QQuickItem* avatar) { return findItem(avatar, u"avatarImage"_s); }
    // Clicks the centre without asking whether the avatar accepts it, since some tests need the
    // tap to be ignored. Scene coordinates are used because the event goes to the window.
    void tap(QQuickItem* avatar)
    {
        const QPointF centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }
    // A grabbed image is measured in device pixels, so the scene position is multiplied by the
    // pixel ratio: the point (100, 100) at a ratio of 2 is pixel (200, 200). When no frame arrives
    // the colour is invalid and its channels are 0, so a check for a strong red or blue fails.
    QColor centreColour(QQuickItem* avatar)
    {
        if (!harness->waitForFrame())
            return {};
        const QPointF centre = avatar->mapToScene(QPointF(avatar->width() / 2, avatar->height() / 2));
        const QImage shot = harness->grab();
        const qreal dpr = shot.devicePixelRatio();
        return shot.pixelColor((centre * dpr).toPoint());
    }

private slots:
    void initTestCase()
    {
        // The cloud is installed ahead of everything else, because init() signs a user up in it
        // before each test.
        CloudApp::install(createLocalCloud(work.filePath(u"cloud"_s)));
        prefs = std::make_unique<PreferenceStore>(work.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    void cleanupTestCase()
    {
        // The cloud goes before the application does.
        CloudApp::install(nullptr);
    }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        picker = std::make_unique<FakeImagePicker>();
        // A new user per test brings an untouched document and, as the storage path contains the
        // uid, an untouched place for the file.
        uid = signedUpUser(u"avatar%1@example.com"_s.arg(++users), kPassword, u"Pilot"_s).uid;
    }

    void cleanup()
    {
        picker.reset();
        harness.reset();
    }

    // The picker has a valid picture ready, so a tap that got through would lead to an upload. The
    // test then rules out each trace of one: a call to the picker, the address in the document and
    // the stored file.
    void readOnlyAvatarIgnoresTaps()
    {
        picker->answer = writeFile(imageBytes(QSize(40, 40), Qt::red, "PNG"), u"png"_s);
        QQuickItem* avatar = showAvatar(QVariant(), false);
        QVERIFY(harness->waitForFrame());
        QVERIFY(!findItem(avatar, u"editBadge"_s)->isVisible());
        tap(avatar);
        QTest::qWait(50);
        QCOMPARE(picker->calls, 0);
        QVERIFY(!userDocument().contains(u"avatarUrl"_s));
        // Reading the path must throw, which shows that no file was stored there.
        QVERIFY_THROWS_EXCEPTION(FileError, awaitTask(CloudApp::files().read(UserAvatarState::storagePath(uid))));
        QVERIFY(harness->warnings.isEmpty());
    }

    // A QML null and an empty string both mean that the user has no picture, and they must look
    // the same on screen.
    void emptyAddressShowsThePlaceholder_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::newRow("none") << QVariant::fromValue(nullptr);
        QTest::newRow("empty") << QVariant(QString());
    }
    void emptyAddressShowsThePlaceholder()
    {
        QFETCH(QVariant, address);
        QQuickItem* avatar = showAvatar(address, false);
        QVERIFY(harness->waitForFrame());
        QVERIFY(findItem(avatar, u"avatarPlaceholder"_s)->isVisible());
        QVERIFY(!imageOf(avatar)->isVisible());
        // The image's source has to be empty and not merely hidden, so nothing is requested for a
        // user without a picture.
        QCOMPARE(imageOf(avatar)->property("source").toUrl(), QUrl());
        // Showing the placeholder is no failed load, so it must not write a cleared address into
        // the document.
        QVERIFY(!userDocument().contains(u"avatarUrl"_s));
    }

    // The upload must pass the bytes on without decoding or converting them, and the last row is
    // no picture at all to prove it. QByteArrayLiteral takes its size from the literal, so the
    // zero bytes stay in; a conversion from a plain C string would stop after "RIFF".
    void uploadStoresTheFileUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("png") << imageBytes(QSize(40, 40), Qt::red, "PNG") << u"png"_s;
        QTest::newRow("bmp") << imageBytes(QSize(40, 40), Qt::green, "BMP") << u"bmp"_s;
        QTest::newRow("not an image at all") << QByteArrayLiteral("RIFF\0\0\0\0WEBPVP8 opaque") << u"webp"_s;
    }
    void uploadStoresTheFileUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        picker->answer = writeFile(bytes, suffix);
        QQuickItem* avatar = showAvatar(QVariant(), true);
        QVERIFY(harness->waitForFrame());
        QVERIFY(findItem(avatar, u"editBadge"_s)->isVisible());

        // The capture begins before the tap, so the first lines of the upload are in it too.
        StdoutCapture console(work.filePath(u"console.txt"_s));
        tap(avatar);
        QTRY_VERIFY(userDocument().value(u"avatarUrl"_s).isString());
        const QString log = console.text();
        QTRY_VERIFY(!stateOf(avatar)->uploading());

        // The path depends on the uid alone: a PNG, a BMP or a WebP all land on avatar.jpg, and a
        // new picture replaces the previous one.
        const QString path = UserAvatarState::storagePath(uid);
        QCOMPARE(path, u"user_avatars/"_s + uid + u"/avatar.jpg"_s);
        QCOMPARE(awaitTask(CloudApp::files().read(path)), bytes);
        const QUrl download = awaitTask(CloudApp::files().downloadUrl(path));
        QCOMPARE(userDocument().value(u"avatarUrl"_s).toString(), download.toString());
        QCOMPARE(picker->calls, 1);

        // The steps are written, each a line as it stands, and the download address only
        // without its token.
        const QStringList lines = log.split(u'\n');
        // Compared as whole lines and not as parts of the text, so extra words before or after a
        // message make the check fail.
        for (const QString& line : {u"Image picked: "_s + *picker->answer, u"Storage reference: "_s + path,
                                    u"Starting upload..."_s, u"Upload complete."_s,
                                    u"Bytes transferred: "_s + QString::number(bytes.size()), u"Getting download URL..."_s,
                                    u"Updating Firestore..."_s, u"Firestore updated."_s, u"Evicting image from cache..."_s,
                                    u"Cache evicted."_s})
            QVERIFY2(lines.contains(line), qPrintable(line + u"\n---\n"_s + log));
        // Only the beginning is checked, because the printed address lacks the token and therefore
        // differs from the real one.
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(u"Got download URL: "_s); }));
        const QString token = QUrlQuery(download).queryItemValue(u"token"_s);
        // The search of the log proves something only if there is a token to look for.
        QVERIFY(!token.isEmpty());
        QVERIFY2(!log.contains(token), qPrintable(log));
    }

    // The chooser answers with a path where no file exists, so the failure comes after the choice.
    // The old address must survive in the document, which means it may not be touched before the
    // upload has succeeded.
    void failedUploadShowsTheBarAndKeepsTheAddress()
    {
        setAvatarField(u"https://images.example.com/old.png"_s);
        picker->answer = work.filePath(u"no-such-file.png"_s);
        QQuickItem* avatar = showAvatar(QVariant(), true);
        QVERIFY(harness->waitForFrame());
        MessageBar::instance()->hide();
        tap(avatar);
        QTRY_COMPARE(MessageBar::instance()->text(), QString::fromUtf8(UserAvatarState::kUploadFailed));
        QVERIFY(MessageBar::instance()->isVisible());
        // Not polled: by the time the bar shows its text, the upload must already count as
        // finished, leaving the avatar free for another try.
        QVERIFY(!stateOf(avatar)->uploading());
        QCOMPARE(userDocument().value(u"avatarUrl"_s).toString(), u"https://images.example.com/old.png"_s);
    }

    // The real chooser where the folder model it needs is not installed (nothing else here
    // loads it): the bar says so, nothing is uploaded, and the next tap tries again.
    void aChooserThatCannotOpenIsSaid()
    {
        picker.reset();
        const HiddenQmlModule module(u"Qt.labs.folderlistmodel"_s);
        QVERIFY(module.isValid());
        // A new window is made so that the module is hidden from its engine before any avatar is
        // loaded into it.
        harness = std::make_unique<QmlHarness>();
        module.applyTo(harness->view.engine());
        setAvatarField(u"https://images.example.com/old.png"_s);
        QQuickItem* avatar = showAvatar(QVariant(), true);
        harness->view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        QVERIFY(harness->waitForFrame());
        const QString said = u"Erreur: Le sélecteur de fichiers ne peut pas s'ouvrir : "
                             u"module \"Qt.labs.folderlistmodel\" is not installed"_s;
        // The second round shows that a failed opening leaves nothing behind that blocks the next
        // tap. The bar is hidden before each tap, so the message seen belongs to that tap.
        for (int attempt = 0; attempt < 2; ++attempt) {
            MessageBar::instance()->hide();
            tap(avatar);
            QTRY_VERIFY(MessageBar::instance()->isVisible());
            QCOMPARE(MessageBar::instance()->text(), said);
            QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
            QVERIFY(!stateOf(avatar)->uploading());
        }
        QCOMPARE(userDocument().value(u"avatarUrl"_s).toString(), u"https://images.example.com/old.png"_s);
        // The missing module is reported through the bar alone and must not also turn up as a QML
        // warning.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
    }

    // An answer without a value stands for a chooser closed without a choice. That is no error, so
    // neither a message nor a change to the document may follow.
    void cancelledChoiceDoesNothing()
    {
        picker->answer.reset();
        QQuickItem* avatar = showAvatar(QVariant(), true);
        QVERIFY(harness->waitForFrame());
        MessageBar::instance()->hide();
        tap(avatar);
        QCOMPARE(picker->calls, 1);
        QVERIFY(!stateOf(avatar)->uploading());
        QVERIFY(!MessageBar::instance()->isVisible());
        QVERIFY(!userDocument().contains(u"avatarUrl"_s));
        // The next tap opens the chooser again.
        tap(avatar);
        QCOMPARE(picker->calls, 2);
    }

    // Covers two phases: the chooser is open, and the upload is running. Three taps while the
    // chooser is held open count as one call.
    void tapsWhileBusyAreIgnored()
    {
        picker->hold = true;
        picker->answer = writeFile(imageBytes(QSize(40, 40), Qt::blue, "PNG"), u"png"_s);
        QQuickItem* avatar = showAvatar(QVariant(), true);
        QVERIFY(harness->waitForFrame());
        tap(avatar);
        QVERIFY(picker->open);
        tap(avatar);
        tap(avatar);
        QCOMPARE(picker->calls, 1);
        picker->release();
        QTRY_VERIFY(userDocument().value(u"avatarUrl"_s).isString());
        // The last tap needs the upload to be over. Having the address in the document is not
        // enough, since a tap made while uploading is still set would be ignored.
        QTRY_VERIFY(!stateOf(avatar)->uploading());
        // From here on the picker answers at once again, so the next tap is not held open.
        picker->hold = false;
        tap(avatar);
        QTRY_COMPARE(picker->calls, 2);
    }

    // Both uploads go to the same path and give the same address, so the address alone would never
    // make the view reload. The image source has to change although the address does not, or the
    // red picture would stay on screen.
    void newUploadOfTheSameAddressShowsTheNewPicture()
    {
        picker->answer = writeFile(imageBytes(QSize(40, 40), Qt::red, "PNG"), u"png"_s);
        QQuickItem* avatar = showAvatar(QVariant(), true);
        QVERIFY(harness->waitForFrame());
        tap(avatar);
        QTRY_VERIFY(userDocument().value(u"avatarUrl"_s).isString());
        const QString address = userDocument().value(u"avatarUrl"_s).toString();
        avatar->setProperty("avatarUrl", address);  // what the parent's live document does
        QTRY_COMPARE(imageOf(avatar)->property("status").toInt(), 1);  // Image.Ready
        QColor colour = centreColour(avatar);
        // Thresholds instead of exact values leave room for small differences from scaling and
        // drawing.
        QVERIFY2(colour.red() > 200 && colour.blue() < 50, qPrintable(colour.name()));
        const QUrl before = stateOf(avatar)->imageSource();

        picker->answer = writeFile(imageBytes(QSize(40, 40), Qt::blue, "PNG"), u"png"_s);
        tap(avatar);
        QTRY_VERIFY(!stateOf(avatar)->uploading());
        QCOMPARE(userDocument().value(u"avatarUrl"_s).toString(), address);
        QVERIFY(stateOf(avatar)->imageSource() != before);
        QTRY_COMPARE(imageOf(avatar)->property("status").toInt(), 1);
        // The image can be Ready before the new picture has reached the screen, so every attempt
        // grabs the window again. The assignment inside the condition keeps the last colour for
        // the next check.
        QTRY_VERIFY((colour = centreColour(avatar)).blue() > 200);
        QVERIFY2(colour.red() < 50, qPrintable(colour.name()));
    }

    // Only an answer that says the file is gone may clear the address: a 404, or a file removed
    // from the store. A server error, a dropped connection or a refused token says nothing about
    // the file, so the user's address must be kept.
    void unloadableAddress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("HTTP 404") << u"http404"_s << true;
        QTest::newRow("stored file removed") << u"fileRemoved"_s << true;
        QTest::newRow("HTTP 500") << u"http500"_s << false;
        QTest::newRow("connection dropped") << u"httpDropped"_s << false;
        QTest::newRow("refused token") << u"badToken"_s << false;
    }
    void unloadableAddress()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cleared);
        HttpFixtureServer server;
        const QString route = u"/avatars/"_s + uid + u".png"_s;
        // The query plays no part in the route. It is there so that the check of the warnings
        // below has a token to look for.
        QString address = server.url(route).toString() + u"?token=abc"_s;
        if (kind == u"http404"_s) {
            server.addRoute("GET", route, HttpFixtureServer::Response().withStatus(404).withBody("gone"));
        } else if (kind == u"http500"_s) {
            server.addRoute("GET", route, HttpFixtureServer::Response().withStatus(500).withBody("busy"));
        } else if (kind == u"httpDropped"_s) {
            // The body is a valid picture, so the load fails because of the broken connection and
            // not because of the content.
            server.addRoute("GET", route, HttpFixtureServer::Response().withBody(imageBytes(QSize(40, 40), Qt::red, "PNG")).withDropAfter(10));
        } else {
            // The two remaining kinds use the store itself: a picture is uploaded and its address
            // taken while the file is there. Then either the file is removed or the token in the
            // address is replaced.
            const QString path = UserAvatarState::storagePath(uid);
            awaitTask(CloudApp::files().uploadData(path, imageBytes(QSize(40, 40), Qt::red, "PNG"), {}));
            QUrl url = awaitTask(CloudApp::files().downloadUrl(path));
            if (kind == u"fileRemoved"_s) {
                awaitTask(CloudApp::files().remove(path));
            } else {
                url.setQuery(u"token=wrong"_s);
            }
            address = url.toString();
        }
        // The document gets the same address as the view, as it would in use, so it can be seen
        // whether that address is cleared or kept.
        setAvatarField(address);

        QQuickItem* avatar = showAvatar(address, false);
        // The avatar starts out trusting the address. Without this check, one that never tried to
        // load would pass the wait for the placeholder.
        QVERIFY(stateOf(avatar)->showsImage());
        // After the failed load the view falls back to the placeholder.
        QTRY_VERIFY(!stateOf(avatar)->showsImage());
        QVERIFY(findItem(avatar, u"avatarPlaceholder"_s)->isVisible());
        QVERIFY(!imageOf(avatar)->isVisible());
        // QJsonValue::isNull() is false for a missing field, so a cleared address must be stored
        // as an explicit null and not removed from the document.
        if (cleared)
            QTRY_VERIFY(userDocument().value(u"avatarUrl"_s).isNull());
        else
            QCOMPARE(userDocument().value(u"avatarUrl"_s).toString(), address);
        // The view's own warning names the address without its token.
        for (const QString& warning : std::as_const(harness->warnings)) {
            QVERIFY2(!warning.contains(u"token"_s), qPrintable(warning));
            QVERIFY2(warning.contains(u"Image"_s), qPrintable(warning));
        }
        harness->warnings.clear();
    }

    // The server changes its picture behind an unchanged address, so the colour received tells
    // where the bytes came from: red is the copy on disk, blue a new request.
    void diskCacheServesAndEvicts()
    {
        HttpFixtureServer server;
        server.addRoute("GET", u"/pic.png"_s, HttpFixtureServer::Response().withBody(imageBytes(QSize(40, 40), Qt::red, "PNG")));
        const QString address = server.url(u"/pic.png"_s).toString();
        QCOMPARE(awaitTask(NetworkImageProvider::fetch(address)), imageBytes(QSize(40, 40), Qt::red, "PNG"));
        QVERIFY(QFile::exists(NetworkImageCache::cacheFile(address)));
        QVERIFY(NetworkImageCache::cacheFile(address).startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
        server.addRoute("GET", u"/pic.png"_s, HttpFixtureServer::Response().withBody(imageBytes(QSize(40, 40), Qt::blue, "PNG")));
        QCOMPARE(awaitTask(NetworkImageProvider::fetch(address)), imageBytes(QSize(40, 40), Qt::red, "PNG"));
        // The second fetch gave the old red picture and the count is still 1, so the server was
        // not asked again.
        QCOMPARE(server.requests().size(), 1);

        // The number is kept per address and goes up by one with each eviction. It is compared
        // with its earlier value, not with a fixed one.
        const int generation = NetworkImageCache::instance()->generation(address);
        NetworkImageCache::instance()->evict(address);
        QCOMPARE(NetworkImageCache::instance()->generation(address), generation + 1);
        QVERIFY(!QFile::exists(NetworkImageCache::cacheFile(address)));
        QCOMPARE(awaitTask(NetworkImageProvider::fetch(address)), imageBytes(QSize(40, 40), Qt::blue, "PNG"));
        // After the eviction the next fetch has to go to the server again, which makes two
        // requests in all.
        QCOMPARE(server.requests().size(), 2);
    }

    // Each row must be turned down: a plain http address on another host, a file on this machine
    // outside the cloud's store, and a scheme that is not for the web.
    void onlyWebAndStoreAddressesAreRead_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("plain http elsewhere") << u"http://example.com/a.png"_s;
        QTest::newRow("local file outside the store") << QUrl::fromLocalFile(u"/etc/hostname"_s).toString();
        QTest::newRow("other scheme") << u"ftp://example.com/a.png"_s;
    }
    // The refusal must come as ImageLoadError with missing() false, so that an address which was
    // never read is not reported as a file that is gone. Nothing may be left in the disk cache for
    // it either.
    void onlyWebAndStoreAddressesAreRead()
    {
        QFETCH(QString, address);
        try {
            awaitTask(NetworkImageProvider::fetch(address));
            QFAIL("the address was read");
        } catch (const ImageLoadError& e) {
            QVERIFY(!e.missing());
        }
        QVERIFY(!QFile::exists(NetworkImageCache::cacheFile(address)));
    }
};

SKYVANE_TEST_MAIN(UserAvatarTest)
#include "tst_user_avatar.moc"
