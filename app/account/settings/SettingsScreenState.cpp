/*
 * Keeps a page in step with one user document and with the current theme, and opens the dialogs
 * that act on the account. The uid arrives through setUser(), componentComplete() starts the first
 * listener, and its snapshots pass through setStatus(), which replaces status and user together. A
 * new name takes the reverse path: the dialog returns it, it is written to the store, and the page
 * shows it once the listener reports the document again.
 */
#include "SettingsScreenState.h"

#include "cloud/FirestoreService.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"
#include "ui/ThemeService.h"

#include <QJsonObject>
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

SettingsScreenState::SettingsScreenState(QObject* parent) : QObject(parent)
{
    connect(AppServices::instance(), &AppServices::changed, this, &SettingsScreenState::followTheme);
    followTheme();
}

SettingsScreenState::~SettingsScreenState() = default;

// Runs at construction and whenever AppServices signals a change; when the theme service is still
// the same object, nothing is reconnected or emitted.
void SettingsScreenState::followTheme()
{
    ThemeService* theme = AppServices::instance()->theme();
    if (theme == m_theme)
        return;
    // Without this, a replaced theme that still lives would go on triggering themeChanged here.
    if (m_theme)
        disconnect(m_theme, nullptr, this, nullptr);
    m_theme = theme;
    if (m_theme)
        connect(m_theme, &ThemeService::changed, this, &SettingsScreenState::themeChanged);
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
    // Compared before m_given is overwritten. A new map with the same uid keeps the running
    // listener, and before completion the start is left to componentComplete().
    const bool newUid = user.value(u"uid"_s) != m_given.value(u"uid"_s);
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
    m_latest = std::move(user);
    emit documentChanged();
}

void SettingsScreenState::listen()
{
    // The old listener goes first, so no snapshot of the previous user can arrive after the reset
    // to Loading.
    m_listener.reset();
    setStatus(Status::Loading, std::nullopt);
    const QString uid = m_given.value(u"uid"_s).toString();
    try {
        if (uid.isEmpty())
            throw AppException(u"No user"_s);
        m_listener = AppServices::instance()->firestore()->listenUser(uid);
    } catch (...) {
        // An empty uid and a throwing listenUser() both end here, with no listener to connect.
        setStatus(Status::Error, std::nullopt);
        return;
    }
    connect(m_listener.get(), &DocumentListener::snapshot, this, [this](const DocumentSnapshot& snapshot) {
        if (!snapshot.exists) {
            setStatus(Status::Error, std::nullopt);
            return;
        }
        try {
            // A document that cannot be converted becomes Error instead of an exception leaving
            // the slot. The listener stays, so a later good snapshot restores Ready.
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

// Takes the user by value: a snapshot may replace m_latest while the dialog is open, but the old
// name and the uid must stay those of the opening.
QCoro::Task<> SettingsScreenState::_showEditNameDialog(AppUser user)
{
    const auto alive = ScreenGuard::of(this);
    RootNavigator* nav = ScreenGuard::navigatorOf(this);
    if (!nav)
        co_return;
    QVariantMap properties;
    properties.insert(u"name"_s, user.name);
    properties.insert(u"owner"_s, QVariant::fromValue<QObject*>(this));
    const QVariant result = co_await nav->pushForResult(Pages::url(Page::EditNameDialog), properties, RouteOptions::dialog());
    if (result.typeId() != QMetaType::QString)
        co_return;
    const QString name = result.toString();
    // Exact comparison: a name that differs only by spaces is a new name.
    if (name.isEmpty() || name == user.name)
        co_return;
    // From here on only the copied user is used, so the write goes ahead even if the page has
    // closed; the guard matters just for the message.
    try {
        // A longer name would set the whole document aside at its next reading.
        if (name.size() > AppUser::kMaxName)
            throw AppException(u"Un nom ne peut pas dépasser %1 caractères."_s.arg(AppUser::kMaxName));
        QJsonObject fields;
        fields.insert(u"name"_s, name);
        co_await AppServices::instance()->firestore()->updateUserData(user.uid, fields);
    } catch (...) {
        if (alive)
            MessageBar::instance()->show(u"Erreur: "_s + UserMessage::of(std::current_exception(), lcAccount()), Qt::red);
    }
}

void SettingsScreenState::openDialog(Page dialog)
{
    try {
        if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
            nav->push(Pages::url(dialog), {{u"owner"_s, QVariant::fromValue<QObject*>(this)}}, RouteOptions::dialog());
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

void SettingsScreenState::changePassword()
{
    openDialog(Page::ChangePasswordDialog);
}

void SettingsScreenState::deleteAccount()
{
    openDialog(Page::DeleteAccountDialog);
}
