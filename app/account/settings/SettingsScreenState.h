/*
 * Declares an object that QML creates and binds to. Its getters read either the latest user or the
 * theme service, and each of the two sources has its own change signal, so a theme change does not
 * make QML read the document properties again. Without a user or a theme the string getters return
 * empty values.
 */
#pragma once
#include "account/AppUser.h"
#include "navigation/Pages.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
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

    explicit SettingsScreenState(QObject* parent = nullptr);
    // Defined in the .cpp, where DocumentListener is a complete type; the unique_ptr below cannot
    // delete the forward-declared class.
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
    // Gives -1 when the selected path is not among the available ones, as happens without a theme,
    // where the list is empty.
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
    void openDialog(Page dialog);

    QVariantMap m_given;
    // Holds back listen() until QML has set the initial properties.
    bool m_complete = false;
    Status m_status = Status::Loading;
    // Filled only together with Status::Ready; Loading and Error clear it.
    std::optional<AppUser> m_latest;
    std::unique_ptr<DocumentListener> m_listener;
    // Not owned; turns null by itself if the service is destroyed first.
    QPointer<ThemeService> m_theme;
};
