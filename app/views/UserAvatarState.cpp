/*
 * Backs the avatar view: it supplies the image source, reacts when the image cannot be loaded, and
 * lets the user replace the picture. A tap starts one coroutine that picks a file, uploads it,
 * fetches its download address, writes that to the user's document and evicts the address from the
 * image cache. The new address is not assigned to avatarUrl here; it has to come back through the
 * property. Coroutines may outlive the object, so they work on copies and test a QPointer before
 * touching members.
 */
#include "UserAvatarState.h"

#include "Zone.h"
#include "cloud/CloudApp.h"
#include "platform/Http.h"
#include "platform/ImagePicker.h"
#include "services/AppException.h"
#include "services/AppServices.h"
#include "views/MessageBar.h"
#include "views/NetworkImageProvider.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("[UserAvatar] %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Takes the uid by value so that the coroutine frame owns it: the avatar object may be destroyed
// while the update is under way. The field is written as null, not removed.
QCoro::Task<> clearAvatarUrl(QString uid)
{
    try {
        QJsonObject fields;
        fields.insert(u"avatarUrl"_qs, QJsonValue::Null);
        co_await AppServices::instance()->firestore()->updateUserData(uid, fields);
    } catch (...) {
        // Its outcome is not reported.
    }
}

} // namespace

UserAvatarState::UserAvatarState(QObject* parent) : QObject(parent)
{
    // An evicted address has to be loaded again although its text is unchanged, a case
    // setAvatarUrl ignores. Clearing m_failed also gives an image that failed earlier another try.
    connect(NetworkImageCache::instance(), &NetworkImageCache::evicted, this, [this](const QString& address) {
        if (address != m_avatarUrl)
            return;
        m_failed = false;
        emit imageSourceChanged();
    });
}

// QML calls this after creating the object and before setting its properties, so the provider is
// installed before avatarUrl can produce an image source. In the constructor the engine would not
// be known yet.
void UserAvatarState::classBegin()
{
    NetworkImageProvider::install(qmlEngine(this));
}

// A new address starts without the failure recorded for the previous one. Setting the same address
// again changes nothing, so a failed image is not retried that way.
void UserAvatarState::setAvatarUrl(const QString& url)
{
    if (url == m_avatarUrl)
        return;
    m_avatarUrl = url;
    m_failed = false;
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

// Acts once per failure: m_failed turns further reports away until the address changes or is
// evicted. The failure details are read before the signal, so they belong to the load that was
// just reported.
void UserAvatarState::imageFailed()
{
    if (m_avatarUrl.isEmpty() || m_failed)
        return;
    const NetworkImageCache::Failure failure = NetworkImageCache::instance()->failure(m_avatarUrl);
    m_failed = true;
    emit imageSourceChanged();
    // Only a file that is gone clears the address; a passing failure keeps it for the next time.
    if (failure.missing && !m_uid.isEmpty()) {
        say(u"Error loading avatar, clearing URL: "_qs + failure.message);
        Zone::spawn(clearAvatarUrl(m_uid));
    } else {
        say(u"Error loading avatar: "_qs + (failure.message.isEmpty() ? u"unknown error"_qs : failure.message));
    }
}

void UserAvatarState::tap()
{
    if (!m_editable || m_busy)
        return;
    // Set before the picker opens, so a second tap cannot start another one. m_uploading follows
    // only once a file is chosen, which keeps the upload display off while the user is still
    // picking.
    m_busy = true;
    Zone::spawn(_pickAndUploadImage());
}

QCoro::Task<> UserAvatarState::_pickAndUploadImage()
{
    QPointer self(this);
    // Copied at the start so that the storage path and the document update refer to the same user,
    // even if the property changes during the upload.
    const QString uid = m_uid;
    std::optional<QString> picked;
    try {
        picked = co_await ImagePicker::instance()->pickImage(qmlEngine(this));
    } catch (...) {
        say(u"Image picker error: "_qs + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    // Reached both when the user cancels and when the picker throws; either way taps are accepted
    // again.
    if (!picked) {
        m_busy = false;
        co_return;
    }
    setUploading(true);

    // Moved on before each phase, so the handler below can name the one that failed.
    QString step = u"pick"_qs;
    try {
        say(u"Image picked: "_qs + *picked);
        const QString reference = storagePath(uid);
        say(u"Storage reference: "_qs + reference);
        say(u"Starting upload..."_qs);
        step = u"upload"_qs;
        const qint64 transferred = co_await CloudApp::files().upload(reference, *picked, [](qint64 sent, qint64 total) {
            // Without a known total there is no percentage to print, and the test avoids dividing
            // by zero; 1 of 4 bytes prints 25%.
            if (total > 0)
                say(u"Upload progress: "_qs + QString::number(double(sent) / double(total) * 100.0) + u"%"_qs);
        });
        say(u"Upload complete."_qs);
        say(u"Bytes transferred: "_qs + QString::number(transferred));
        say(u"Getting download URL..."_qs);
        step = u"download address"_qs;
        const QUrl url = co_await CloudApp::files().downloadUrl(reference);
        // The address may carry an access token: only its redacted form is written.
        say(u"Got download URL: "_qs + Http::redacted(url));
        say(u"Updating Firestore..."_qs);
        step = u"document update"_qs;
        QJsonObject fields;
        fields.insert(u"avatarUrl"_qs, url.toString());
        co_await AppServices::instance()->firestore()->updateUserData(uid, fields);
        say(u"Firestore updated."_qs);
        say(u"Evicting image from cache..."_qs);
        step = u"cache eviction"_qs;
        // Done after the document is updated. The handler connected in the constructor then
        // refreshes the image if this is the address already shown.
        NetworkImageCache::instance()->evict(url.toString());
        say(u"Cache evicted."_qs);
    } catch (...) {
        say(u"----------- ERROR UPLOADING AVATAR -----------"_qs);
        say(u"Error: "_qs + errorText(std::current_exception()));
        say(u"Stack trace: at the "_qs + step + u" step of the avatar upload"_qs);
        say(u"----------------------------------------------"_qs);
        // The upload goes on even if the view has gone, but the message is shown only while it
        // still exists.
        if (self)
            MessageBar::instance()->show(QString::fromUtf8(kUploadFailed));
    }
    if (!self)
        co_return;
    // Runs after success and failure alike, so an error does not leave the avatar blocked for
    // further taps.
    m_busy = false;
    setUploading(false);
}
