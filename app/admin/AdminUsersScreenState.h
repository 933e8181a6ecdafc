#pragma once
#include "AdminUserList.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The administrator's user list: a prefix search on the stored e-mail addresses (at most 50
// users), each user's role, and the role changes and deletions.
class AdminUsersScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(AdminUserList* users READ users CONSTANT)
public:
    static constexpr int kLimit = 50;

    explicit AdminUsersScreenState(QObject* parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool loading() const { return m_loading; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    AdminUserList* users() { return &m_users; }

    // Reads the list again for the search text ("Rechercher").
    Q_INVOKABLE void search();
    Q_INVOKABLE void toggleAdmin(const QString& uid, bool value);
    Q_INVOKABLE void confirmDeleteUser(const QString& uid, const QString& email);

    void classBegin() override {}
    void componentComplete() override { search(); }

signals:
    void searchTextChanged();
    void changed();

private:
    QCoro::Task<> _queryUsers();
    QCoro::Task<> _askRole(QString uid, int generation);
    QCoro::Task<> _toggleAdmin(QString uid, bool value);
    QCoro::Task<> _confirmDeleteUser(QString uid, QString email);

    QString m_searchText;
    bool m_loading = true;
    std::optional<QString> m_error;
    AdminUserList m_users;
    int m_generation = 0;  // the latest read; answers to earlier ones are dropped
};
