#include "UserAvatarState.h"

#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "core/Console.h"
#include "core/Zone.h"
#include "navigation/ScreenGuard.h"
#include "platform/FileDialogs.h"
#include "platform/Http.h"
#include "platform/ImagePicker.h"
#include "ui/MessageBar.h"
#include "ui/NetworkImageProvider.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

using Console::say;

QCoro::Task<> clearAvatarUrl(QString uid)
{
    try {
        QJsonObject fields;
        fields.insert(u"avatarUrl"_s, QJsonValue::Null);
        co_await AppServices::instance()->firestore()->updateUserData(uid, fields);
    } catch (...) {
        // Its outcome is not reported.
    }
}

// Why the file at `path` is no picture that can be shown; empty when it is one, or when it
// cannot be read at all (the upload then says so).
QString unreadablePicture(const QString& path)
{
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (!image.isNull())
        return {};
    const QString reason = reader.errorString();
    return reason.isEmpty() ? u"Unknown error"_s : reason;
}

} // namespace

UserAvatarState::UserAvatarState(QObject* parent) : QObject(parent)
{
    connect(NetworkImageCache::instance(), &NetworkImageCache::evicted, this, [this](const QString& address) {
        if (address != m_avatarUrl)
            return;
        m_failed = false;
        emit imageSourceChanged();
    });
}

void UserAvatarState::classBegin()
{
    NetworkImageProvider::install(qmlEngine(this));
}

void UserAvatarState::setAvatarUrl(const QString& url)
{
    if (url == m_avatarUrl)
        return;
    m_avatarUrl = url;
    // An address known not to load is not tried again (each try would say so in the error
    // log): it is cleared once more.
    m_failed = !url.isEmpty() && NetworkImageCache::instance()->failure(url).missing;
    if (m_failed)
        QMetaObject::invokeMethod(this, &UserAvatarState::reportFailure, Qt::QueuedConnection);
    emit avatarUrlChanged();
    emit imageSourceChanged();
}

void UserAvatarState::setUid(const QString& uid)
{
    if (uid == m_uid)
        return;
    m_uid = uid;
    emit uidChanged();
}

void UserAvatarState::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

void UserAvatarState::setUploading(bool uploading)
{
    if (uploading == m_uploading)
        return;
    m_uploading = uploading;
    emit uploadingChanged();
}

QUrl UserAvatarState::imageSource() const
{
    if (!showsImage())
        return {};
    return NetworkImageCache::instance()->sourceFor(m_avatarUrl, NetworkImageCache::Shape::Circle);
}

void UserAvatarState::imageFailed()
{
    if (m_avatarUrl.isEmpty() || m_failed)
        return;
    m_failed = true;
    emit imageSourceChanged();
    reportFailure();
}

void UserAvatarState::reportFailure()
{
    if (m_avatarUrl.isEmpty())
        return;
    const NetworkImageCache::Failure failure = NetworkImageCache::instance()->failure(m_avatarUrl);
    // Only a file that is gone, or that holds no picture, clears the address; a passing
    // failure keeps it for the next time.
    if (failure.missing && !m_uid.isEmpty()) {
        say(u"Error loading avatar, clearing URL: "_s + failure.message);
        Zone::spawn(clearAvatarUrl(m_uid));
    } else {
        say(u"Error loading avatar: "_s + (failure.message.isEmpty() ? u"unknown error"_s : failure.message));
    }
}

void UserAvatarState::tap()
{
    if (!m_editable || m_busy)
        return;
    m_busy = true;
    Zone::spawn(_pickAndUploadImage());
}

QCoro::Task<> UserAvatarState::_pickAndUploadImage()
{
    const auto alive = ScreenGuard::of(this);
    const QString uid = m_uid;
    std::optional<QString> picked;
    try {
        picked = co_await ImagePicker::instance()->pickImage(qmlEngine(this));
    } catch (const FileDialogError& e) {
        say(u"Image picker error: "_s + e.message());
        if (alive)
            MessageBar::instance()->showError(e.message());
    } catch (...) {
        say(u"Image picker error: "_s + errorText(std::current_exception()));
    }
    if (!alive)
        co_return;
    if (!picked) {
        m_busy = false;
        co_return;
    }
    // A file that is no picture this program can show would only give an avatar that never
    // loads: it is refused before anything is sent.
    if (const QString problem = unreadablePicture(*picked); !problem.isEmpty()) {
        say(u"Image refused: "_s + *picked + u": "_s + problem);
        MessageBar::instance()->showError(QString::fromUtf8(kNotAPicture));
        m_busy = false;
        co_return;
    }
    setUploading(true);

    QString step = u"pick"_s;
    try {
        say(u"Image picked: "_s + *picked);
        const QString reference = storagePath(uid);
        say(u"Storage reference: "_s + reference);
        say(u"Starting upload..."_s);
        step = u"upload"_s;
        const qint64 transferred = co_await CloudApp::files().upload(reference, *picked, [](qint64 sent, qint64 total) {
            if (total > 0)
                say(u"Upload progress: "_s + QString::number(double(sent) / double(total) * 100.0) + u"%"_s);
        });
        say(u"Upload complete."_s);
        say(u"Bytes transferred: "_s + QString::number(transferred));
        say(u"Getting download URL..."_s);
        step = u"download address"_s;
        const QUrl url = co_await CloudApp::files().downloadUrl(reference);
        // The address may carry an access token: only its redacted form is written.
        say(u"Got download URL: "_s + Http::redacted(url));
        say(u"Updating Firestore..."_s);
        step = u"document update"_s;
        QJsonObject fields;
        fields.insert(u"avatarUrl"_s, url.toString());
        co_await AppServices::instance()->firestore()->updateUserData(uid, fields);
        say(u"Firestore updated."_s);
        say(u"Evicting image from cache..."_s);
        step = u"cache eviction"_s;
        NetworkImageCache::instance()->evict(url.toString());
        say(u"Cache evicted."_s);
    } catch (...) {
        say(u"----------- ERROR UPLOADING AVATAR -----------"_s);
        say(u"Error: "_s + errorText(std::current_exception()));
        say(u"Stack trace: at the "_s + step + u" step of the avatar upload"_s);
        say(u"----------------------------------------------"_s);
        if (alive)
            MessageBar::instance()->show(QString::fromUtf8(kUploadFailed));
    }
    if (!alive)
        co_return;
    m_busy = false;
    setUploading(false);
}
