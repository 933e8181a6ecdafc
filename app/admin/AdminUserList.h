#pragma once
#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The rows of the administrator's user list, in the order the store gave them.
class AdminUserList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by AdminUsersScreenState")
public:
    struct Row {
        QString uid;
        QString email;  // the document's e-mail, else the uid
        bool isAdmin = false;
        bool loading = false;  // the role is still being asked
    };
    enum Role { UidRole = Qt::UserRole + 1, EmailRole, IsAdminRole, LoadingRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(QList<Row> rows);
    // The role asked of the server has come for this user.
    void setRole(const QString& uid, bool isAdmin);

private:
    QList<Row> m_rows;
};
