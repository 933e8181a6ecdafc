#pragma once
#include "models/AppUser.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

class DocumentListener;
class ThemeService;

// The settings page: the live users/<uid> document, its dialogs and the background choice.
class SettingsScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The user the page was opened with; only its uid is used.
    Q_PROPERTY(QVariantMap user READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(Status status READ status NOTIFY documentChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY documentChanged)
    Q_PROPERTY(QString name READ name NOTIFY documentChanged)
    Q_PROPERTY(QString email READ email NOTIFY documentChanged)
    Q_PROPERTY(QVariant avatarUrl READ avatarUrl NOTIFY documentChanged)
    Q_PROPERTY(QStringList backgrounds READ backgrounds NOTIFY themeChanged)
    Q_PROPERTY(QString selectedBackground READ selectedBackground NOTIFY themeChanged)
    Q_PROPERTY(int selectedBackgroundIndex READ selectedBackgroundIndex NOTIFY themeChanged)
public:
    enum class Status { Loading, Error, Ready };
    Q_ENUM(Status)

    static const QUrl kAuthWrapper;
    static const QUrl kNameDialog;
    static const QUrl kPasswordDialog;
    static const QUrl kDeleteDialog;

    explicit SettingsScreenState(QObject* parent = nullptr);
    ~SettingsScreenState() override;

    QVariantMap user() const { return m_given; }
    void setUser(const QVariantMap& user);
    Status status() const { return m_status; }
    QString uid() const { return m_latest ? m_latest->uid : QString(); }
    QString name() const { return m_latest ? m_latest->name : QString(); }
    QString email() const { return m_latest ? m_latest->email : QString(); }
    QVariant avatarUrl() const;
    std::optional<AppUser> latestUser() const { return m_latest; }
    QStringList backgrounds() const;
    QString selectedBackground() const;
    int selectedBackgroundIndex() const { return int(backgrounds().indexOf(selectedBackground())); }

    Q_INVOKABLE void editName();
    Q_INVOKABLE void changePassword();
    Q_INVOKABLE void deleteAccount();
    Q_INVOKABLE void selectBackground(const QString& path);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void userChanged();
    void documentChanged();
    void themeChanged();

private:
    void listen();
    void followTheme();
    void setStatus(Status status, std::optional<AppUser> user);
    QCoro::Task<> _showEditNameDialog(AppUser user);
    void openDialog(const QUrl& dialog);

    QVariantMap m_given;
    bool m_complete = false;
    Status m_status = Status::Loading;
    std::optional<AppUser> m_latest;
    std::unique_ptr<DocumentListener> m_listener;
    QPointer<ThemeService> m_theme;
};

// What the settings dialogs share: their route on the navigator, closed at most once, and the
// page that opened them.
class SettingsDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The dialog's own item (its route).
    Q_PROPERTY(QQuickItem* page READ page WRITE setPage NOTIFY pageChanged)
    // The page that opened the dialog; results after an await are applied only while it exists.
    Q_PROPERTY(QObject* owner READ owner WRITE setOwner NOTIFY ownerChanged)
public:
    using QObject::QObject;

    QQuickItem* page() const { return m_page; }
    void setPage(QQuickItem* page);
    QObject* owner() const { return m_owner; }
    void setOwner(QObject* owner);
    bool isClosed() const { return m_closed; }

    // Pops the dialog's route with `result` when it is the top route and has not been closed.
    Q_INVOKABLE bool close(const QVariant& result = {});

signals:
    void pageChanged();
    void ownerChanged();

protected:
    // Taken before an await: whether the page that opened the dialog (else the dialog itself)
    // is still on the navigator afterwards.
    struct PageCheck {
        QPointer<QObject> page;
        bool onScreen() const;
    };
    PageCheck pageCheck() const;

private:
    QPointer<QQuickItem> m_page;
    QPointer<QObject> m_owner;
    bool m_hasOwner = false;
    bool m_closed = false;
};

// The password dialog: two hidden fields, their rules and the change.
class ChangePasswordDialogState : public SettingsDialogState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString currentPasswordError READ currentPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(QString newPasswordError READ newPasswordError NOTIFY errorsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr const char* kRequired = "Champ requis";
    static constexpr const char* kTooShort = "6 caractères minimum";
    static constexpr const char* kChanged = "Mot de passe changé avec succès.";

    using SettingsDialogState::SettingsDialogState;

    QString currentPassword() const { return m_current; }
    void setCurrentPassword(const QString& value);
    QString newPassword() const { return m_new; }
    void setNewPassword(const QString& value);
    QString currentPasswordError() const { return m_currentError; }
    QString newPasswordError() const { return m_newError; }
    bool running() const { return m_running; }

    // The rules: empty current password, new password under 6 UTF-16 code units.
    static QString currentPasswordRule(const QString& value);
    static QString newPasswordRule(const QString& value);

    // "Enregistrer": validates, then changes the password; ignored while a change runs.
    Q_INVOKABLE void save();

signals:
    void fieldsChanged();
    void errorsChanged();
    void runningChanged();

private:
    QCoro::Task<> _change(QString newPassword, QString currentPassword);
    QString m_current;
    QString m_new;
    QString m_currentError;
    QString m_newError;
    bool m_running = false;
};

// The deletion dialog: password, confirmation box and the deletion.
class DeleteAccountDialogState : public SettingsDialogState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
public:
    using SettingsDialogState::SettingsDialogState;

    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool passwordHidden() const { return m_hidden; }
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool value);
    bool deleting() const { return m_deleting; }
    bool canDelete() const { return m_confirmed && !m_password.isEmpty() && !m_deleting; }

    Q_INVOKABLE void togglePasswordHidden();
    Q_INVOKABLE void cancel();
    // "Supprimer définitivement".
    Q_INVOKABLE void remove();

    // The bar's text of a failed deletion: the first "Exception: " taken out.
    static QString failureText(const QString& error);

signals:
    void changed();

private:
    QCoro::Task<> _delete(QString password);
    QString m_password;
    bool m_hidden = true;
    bool m_confirmed = false;
    bool m_deleting = false;
};

// A background thumbnail: the asset image cut to the item's size, with rounded corners.
class BackgroundThumbnail : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit BackgroundThumbnail(QQuickItem* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void radiusChanged();

private:
    QString m_source;
    qreal m_radius = 12;
};
