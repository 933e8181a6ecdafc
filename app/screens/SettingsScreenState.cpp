/*
 * Runs a settings page, its dialogs and its background previews. The page state listens to one
 * user's Firestore document and republishes the theme service's background choice; its listener
 * starts when the QML component is complete and restarts on a new uid. Dialogs are pushed as
 * routes that carry the page as owner, and the password and deletion dialogs do their work in
 * coroutines. Such a coroutine can outlive both dialog and page, so it takes a guarded pointer and
 * a page check before its first await and consults them afterwards.
 */
#include "SettingsScreenState.h"

#include "Zone.h"
#include "services/AppException.h"
#include "services/AppServices.h"
#include "services/ThemeService.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QCache>
#include <QColor>
#include <QImageReader>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

namespace {

const QColor kRed(Qt::red);
const QColor kGreen(0x4C, 0xAF, 0x50);

// Not opaque, so the page beneath can stay visible behind the dialog.
RouteOptions dialogOptions()
{
    RouteOptions options;
    options.opaque = false;
    options.animated = false;
    return options;
}

// Whether the page that holds `object` (or is `object`) is still a route of the navigator.
bool isOnScreen(const QObject* object)
{
    RootNavigator* nav = RootNavigator::root();
    if (!object || !nav)
        return false;
    // Starts at the object itself, because the dialogs' check may be given a page item and not
    // just a state object inside one.
    for (const QObject* o = object; o; o = o->parent())
        if (auto* item = qobject_cast<const QQuickItem*>(o); item && nav->routeOf(item))
            return true;
    return false;
}

AuthService& authService()
{
    AuthService* auth = AppServices::instance()->auth();
    // Throwing lets callers report a missing service through the same catch block as a failed
    // request.
    if (!auth)
        throw AppException(u"The account service is not ready"_qs);
    return *auth;
}

} // namespace

const QUrl SettingsScreenState::kAuthWrapper(u"qrc:/qt/qml/Skyvane/screens/AuthWrapper.qml"_qs);
const QUrl SettingsScreenState::kNameDialog(u"qrc:/qt/qml/Skyvane/screens/settings/EditNameDialog.qml"_qs);
const QUrl SettingsScreenState::kPasswordDialog(u"qrc:/qt/qml/Skyvane/screens/settings/ChangePasswordDialog.qml"_qs);
const QUrl SettingsScreenState::kDeleteDialog(u"qrc:/qt/qml/Skyvane/screens/settings/DeleteAccountDialog.qml"_qs);

SettingsScreenState::SettingsScreenState(QObject* parent) : QObject(parent)
{
    connect(AppServices::instance(), &AppServices::changed, this, &SettingsScreenState::followTheme);
    // The signal tells of later changes only, so a theme service that already exists is picked up
    // here.
    followTheme();
}

SettingsScreenState::~SettingsScreenState() = default;

void SettingsScreenState::followTheme()
{
    ThemeService* theme = AppServices::instance()->theme();
    if (theme == m_theme)
        return;
    // Without this, the replaced service would go on triggering themeChanged.
    if (m_theme)
        disconnect(m_theme, nullptr, this, nullptr);
    m_theme = theme;
    if (m_theme)
        connect(m_theme, &ThemeService::changed, this, &SettingsScreenState::themeChanged);
    // Sent for a null service too, so the bindings fall back to an empty list and an empty
    // selection.
    emit themeChanged();
}

QStringList SettingsScreenState::backgrounds() const
{
    return m_theme ? m_theme->availableBackgrounds() : QStringList();
}

QString SettingsScreenState::selectedBackground() const
{
    return m_theme ? m_theme->selectedBackground() : QString();
}

void SettingsScreenState::selectBackground(const QString& path)
{
    if (m_theme)
        Zone::spawn(m_theme->setBackground(path));
}

void SettingsScreenState::setUser(const QVariantMap& user)
{
    // Has to be read before m_given is replaced. A new map with the same uid keeps the running
    // listener.
    const bool newUid = user.value(u"uid"_qs) != m_given.value(u"uid"_qs);
    m_given = user;
    emit userChanged();
    if (newUid && m_complete)
        listen();
}

void SettingsScreenState::componentComplete()
{
    m_complete = true;
    listen();
}

QVariant SettingsScreenState::avatarUrl() const
{
    if (!m_latest || !m_latest->avatarUrl)
        return QVariant::fromValue(nullptr);
    return *m_latest->avatarUrl;
}

void SettingsScreenState::setStatus(Status status, std::optional<AppUser> user)
{
    m_status = status;
    // Status and user are both stored before the one signal, so a binding cannot see the new
    // status paired with the old user.
    m_latest = std::move(user);
    emit documentChanged();
}

void SettingsScreenState::listen()
{
    // Dropping the old listener first keeps its late snapshots from overwriting the new user's
    // state.
    m_listener.reset();
    setStatus(Status::Loading, std::nullopt);
    const QString uid = m_given.value(u"uid"_qs).toString();
    try {
        // Thrown inside the try so that an empty uid ends in the same Error status as a listener
        // that cannot be created.
        if (uid.isEmpty())
            throw AppException(u"No user"_qs);
        m_listener = AppServices::instance()->firestore()->listenUser(uid);
    } catch (...) {
        setStatus(Status::Error, std::nullopt);
        return;
    }
    connect(m_listener.get(), &DocumentListener::snapshot, this, [this](const DocumentSnapshot& snapshot) {
        // A missing document is an error here, and the last known user is cleared with it. The
        // listener stays connected, so a later valid snapshot brings the status back to Ready.
        if (!snapshot.exists) {
            setStatus(Status::Error, std::nullopt);
            return;
        }
        try {
            setStatus(Status::Ready, AppUser::fromFirestore(snapshot));
        } catch (...) {
            setStatus(Status::Error, std::nullopt);
        }
    });
    connect(m_listener.get(), &DocumentListener::failed, this, [this] { setStatus(Status::Error, std::nullopt); });
}

void SettingsScreenState::editName()
{
    if (m_latest)
        Zone::spawn(_showEditNameDialog(*m_latest));
}

// The user is taken by value: the copy lives in the coroutine and keeps its uid and old name even
// if a snapshot replaces m_latest while the dialog is open.
QCoro::Task<> SettingsScreenState::_showEditNameDialog(AppUser user)
{
    QPointer self(this);
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        co_return;
    QVariantMap properties;
    properties.insert(u"name"_qs, user.name);
    properties.insert(u"owner"_qs, QVariant::fromValue<QObject*>(this));
    const QVariant result = co_await nav->pushForResult(kNameDialog, properties, dialogOptions());
    // A dialog closed without a result returns an invalid variant, which is not a string and so
    // changes nothing.
    if (result.typeId() != QMetaType::QString)
        co_return;
    const QString name = result.toString();
    // Exact comparison: a name that differs only by spaces is a new name.
    if (name.isEmpty() || name == user.name)
        co_return;
    try {
        QJsonObject fields;
        fields.insert(u"name"_qs, name);
        // Nothing is updated locally on success; the displayed name changes when the listener
        // delivers the new document.
        co_await AppServices::instance()->firestore()->updateUserData(user.uid, fields);
    } catch (...) {
        if (isOnScreen(self))
            MessageBar::instance()->show(u"Erreur: "_qs + errorText(std::current_exception()), kRed);
    }
}

void SettingsScreenState::openDialog(const QUrl& dialog)
{
    try {
        if (RootNavigator* nav = RootNavigator::root())
            nav->push(dialog, {{u"owner"_qs, QVariant::fromValue<QObject*>(this)}}, dialogOptions());
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

void SettingsScreenState::changePassword()
{
    openDialog(kPasswordDialog);
}

void SettingsScreenState::deleteAccount()
{
    openDialog(kDeleteDialog);
}

// ---- dialogs

void SettingsDialogState::setPage(QQuickItem* page)
{
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}

void SettingsDialogState::setOwner(QObject* owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    // The guarded pointer turns null when the owner is destroyed, so this flag records that there
    // was one.
    m_hasOwner = owner != nullptr;
    emit ownerChanged();
}

SettingsDialogState::PageCheck SettingsDialogState::pageCheck() const
{
    // A destroyed owner must yield a null page, and thus "off screen", instead of falling back to
    // the dialog. The dialog's own item is used when no owner was set.
    return {m_hasOwner ? m_owner : QPointer<QObject>(m_page.data())};
}

bool SettingsDialogState::PageCheck::onScreen() const
{
    return isOnScreen(page);
}

bool SettingsDialogState::close(const QVariant& result)
{
    if (m_closed)
        return false;
    RootNavigator* nav = RootNavigator::root();
    Route* route = nav ? nav->routeOf(m_page) : nullptr;
    // The navigator pops its top route, so closing from lower down would remove some other page.
    if (!route || nav->top() != route)
        return false;
    // Set before the pop, so a close() triggered during the pop returns false.
    m_closed = true;
    nav->pop(result);
    return true;
}

void ChangePasswordDialogState::setCurrentPassword(const QString& value)
{
    if (value == m_current)
        return;
    m_current = value;
    emit fieldsChanged();
}

void ChangePasswordDialogState::setNewPassword(const QString& value)
{
    if (value == m_new)
        return;
    m_new = value;
    emit fieldsChanged();
}

QString ChangePasswordDialogState::currentPasswordRule(const QString& value)
{
    return value.isEmpty() ? QString::fromUtf8(kRequired) : QString();
}

QString ChangePasswordDialogState::newPasswordRule(const QString& value)
{
    // Five code units are refused and six accepted; an empty value gets the same message.
    return value.size() < 6 ? QString::fromUtf8(kTooShort) : QString();
}

void ChangePasswordDialogState::save()
{
    if (m_running || isClosed())
        return;
    // Both rules run before the decision, so two faulty fields show their messages together, and
    // messages from an earlier attempt are cleared.
    m_currentError = currentPasswordRule(m_current);
    m_newError = newPasswordRule(m_new);
    emit errorsChanged();
    if (!m_currentError.isEmpty() || !m_newError.isEmpty())
        return;
    m_running = true;
    emit runningChanged();
    // The new password comes first, then the current one. Both are strings, so swapping them would
    // still compile.
    Zone::spawn(_change(m_new, m_current));
}

QCoro::Task<> ChangePasswordDialogState::_change(QString newPassword, QString currentPassword)
{
    QPointer self(this);
    // Taken while the dialog surely exists; after the await its members may be gone, but this copy
    // remains usable.
    const PageCheck page = pageCheck();
    try {
        co_await authService().changePassword(newPassword, currentPassword);
        // The success message depends on the opening page, not the dialog, so it still appears if
        // the dialog was dismissed during the request.
        if (page.onScreen()) {
            // A dialog dismissed meanwhile is not closed again.
            if (self)
                self->close();
            MessageBar::instance()->show(QString::fromUtf8(kChanged), kGreen);
        }
    } catch (...) {
        if (page.onScreen())
            MessageBar::instance()->show(u"Erreur: "_qs + errorText(std::current_exception()), kRed);
    }
    // Runs after success and failure alike, so the dialog accepts another attempt if it still
    // exists.
    if (self) {
        m_running = false;
        emit runningChanged();
    }
}

void DeleteAccountDialogState::setPassword(const QString& value)
{
    if (value == m_password)
        return;
    m_password = value;
    emit changed();
}

void DeleteAccountDialogState::setConfirmed(bool value)
{
    if (value == m_confirmed)
        return;
    m_confirmed = value;
    emit changed();
}

void DeleteAccountDialogState::togglePasswordHidden()
{
    m_hidden = !m_hidden;
    emit changed();
}

void DeleteAccountDialogState::cancel()
{
    // Once the deletion is running, the dialog can no longer be cancelled through here.
    if (!m_deleting)
        close();
}

QString DeleteAccountDialogState::failureText(const QString& error)
{
    QString text = error;
    const qsizetype at = text.indexOf(u"Exception: "_qs);
    // The marker is 11 characters long with its trailing space, so "Exception: refus" becomes
    // "Erreur: refus". Text before the marker is kept.
    if (at >= 0)
        text.remove(at, 11);
    return u"Erreur: "_qs + text;
}

void DeleteAccountDialogState::remove()
{
    // Repeats the button's condition, since QML can call this directly: box ticked, password not
    // empty, no deletion running.
    if (!canDelete())
        return;
    m_deleting = true;
    emit changed();
    // The password is copied into the coroutine, so later edits of the field do not affect the
    // request.
    Zone::spawn(_delete(m_password));
}

QCoro::Task<> DeleteAccountDialogState::_delete(QString password)
{
    QPointer self(this);
    const PageCheck page = pageCheck();
    try {
        co_await authService().deleteAccount(password);
        // A true page check implies that the root navigator exists, so it is used without a null
        // test.
        if (page.onScreen())
            RootNavigator::root()->pushAndRemoveUntil(SettingsScreenState::kAuthWrapper, {}, keepNoRoute);
    } catch (...) {
        if (page.onScreen())
            MessageBar::instance()->show(failureText(errorText(std::current_exception())), kRed);
    }
    // Replacing the routes can destroy the dialog, hence the test before its members are written.
    if (self) {
        m_deleting = false;
        emit changed();
    }
}

// ---- thumbnails

BackgroundThumbnail::BackgroundThumbnail(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void BackgroundThumbnail::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    update();
}

void BackgroundThumbnail::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void BackgroundThumbnail::paint(QPainter* painter)
{
    const QSizeF box = size();
    if (box.isEmpty() || m_source.isEmpty())
        return;
    // Painting works in logical units while the image is prepared in device pixels: an 80x60 box
    // at ratio 2 needs 160x120 pixels. Without a window the ratio is taken as 1.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (box * dpr).toSize();
    // Shared by the thumbnails and limited to 32 images, as each is inserted at the default cost
    // of 1.
    static QCache<QString, QImage> cache(32);
    // The pixel size is part of the key, so a resize or another screen ratio decodes a fresh image
    // instead of stretching the old one.
    const QString key = m_source + u'@' + QString::number(pixels.width()) + u'x' + QString::number(pixels.height());
    QImage* image = cache.object(key);
    if (!image) {
        QImageReader reader(u":/"_qs + m_source);
        const QSize original = reader.size();
        if (original.isValid()) {
            // Decode only as large as needed to cover the box.
            reader.setScaledSize(original.scaled(pixels, Qt::KeepAspectRatioByExpanding));
        }
        QImage decoded = reader.read();
        // A failed read is not cached, so the next paint tries again.
        if (decoded.isNull())
            return;
        // Brings the image to the covering size even when the reader could not report its original
        // size and no scaled decode was requested.
        decoded = decoded.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Cuts the overflow equally from both sides. A 400x200 source covering 160x120 becomes
        // 240x120, so the copy starts at x = 40, y = 0.
        image = new QImage(decoded.copy((decoded.width() - pixels.width()) / 2,
                                        (decoded.height() - pixels.height()) / 2, pixels.width(), pixels.height()));
        // The cache takes ownership and may evict older images; this one costs less than the
        // limit, so the pointer stays valid for the drawing below.
        cache.insert(key, image);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), box), m_radius, m_radius);
    // The corners come from this clip and not from the cached image, so a new radius needs a
    // repaint but no new decode.
    painter->setClipPath(path);
    painter->drawImage(QRectF(QPointF(0, 0), box), *image);
}
