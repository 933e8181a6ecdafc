/*
 * Runs the user search and the role changes and deletions, each as a coroutine started from a
 * plain method. A search fills the rows first and then asks the server for the roles the documents
 * do not state. Role changes and deletions do not edit the rows; they search again after success.
 * Since several reads can overlap, a shared generation number decides whose answers still count.
 */
#include "AdminUsersScreenState.h"

#include "account/AppUser.h"

#include "AdminAccess.h"
#include "cloud/CallableHelper.h"
#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/Zone.h"
#include "navigation/Navigation.h"
#include "navigation/ScreenGuard.h"
#include "ui/MessageBar.h"
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

namespace {

void showError(const QString& text)
{
    MessageBar::instance()->show(u"Erreur: "_s + text, QColor(Qt::red));
}

} // namespace

AdminUsersScreenState::AdminUsersScreenState(QObject* parent) : QObject(parent), m_users(this) {}

void AdminUsersScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void AdminUsersScreenState::search()
{
    Zone::spawn(_queryUsers());
}

QCoro::Task<> AdminUsersScreenState::_queryUsers()
{
    const auto alive = ScreenGuard::of(this);
    // If search 1 is still waiting when search 2 starts, m_generation becomes 2; the late answer
    // to 1 compares 1 with 2 and is dropped, leaving the loading flag to search 2.
    const int generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    emit changed();

    const QString term = m_searchText.trimmed();
    CollectionQuery query;
    query.limit = kLimit;
    if (!term.isEmpty()) {
        // A prefix match on the stored address, letter case included.
        query.orderBy = u"email"_s;
        query.startAt = term;
        // The end bound is the term plus a very high code point: "ann" spans "ann" to "ann"
        // followed by U+F8FF, which takes in "anna" but not "bob". An empty term sets no bounds
        // and no order.
        query.endAt = term + QChar(char16_t(0xF8FF));
    }
    QList<DocumentSnapshot> documents;
    try {
        documents = co_await CloudApp::documents().query(u"users"_s, query);
    } catch (...) {
        // The guard is tested before m_generation, because that member may be read only while this
        // object lives.
        if (alive && generation == m_generation) {
            m_error = UserMessage::of(std::current_exception(), lcAccount());
            m_loading = false;
            m_users.setRows({});
            emit changed();
        }
        co_return;
    }
    if (!alive || generation != m_generation)
        co_return;

    QList<AdminUserList::Row> rows;
    QStringList asked;
    for (const DocumentSnapshot& doc : std::as_const(documents)) {
        AdminUserList::Row row;
        row.uid = doc.id;
        const QJsonValue email = doc.data.value(u"email"_s);
        row.email = email.isString() ? email.toString() : doc.id;
        if (row.email.size() > AppUser::kMaxEmail) {
            // Never laid out: the row names the account by its id.
            qCWarning(lcAccount).noquote() << u"The e-mail of users/"_s + doc.id + u" is set aside: it holds "_s
                                                  + QString::number(row.email.size()) + u" characters"_s;
            row.email = doc.id;
        }
        const QJsonObject roles = doc.data.value(u"roles"_s).toObject();
        // Only a missing key leads to a question to the server. A stored value that is not exactly
        // true, including null or a string, counts as no administrator.
        if (roles.contains(u"admin"_s)) {
            row.isAdmin = roles.value(u"admin"_s) == QJsonValue(true);
        } else {
            row.loading = true;
            asked.append(row.uid);
        }
        rows.append(row);
    }
    // The rows must be in place before the role questions start, since setRole() looks them up by
    // uid. With the limit of 50 there are at most 50 such questions.
    m_users.setRows(rows);
    m_loading = false;
    emit changed();
    for (const QString& uid : std::as_const(asked))
        Zone::spawn(_askRole(uid, generation));
}

// The uid is taken by value because the coroutine outlives the string of the caller's loop. The
// generation is that of the search that listed the row.
QCoro::Task<> AdminUsersScreenState::_askRole(QString uid, int generation)
{
    const auto alive = ScreenGuard::of(this);
    bool isAdmin = false;
    try {
        const QJsonObject arguments{{u"uid"_s, uid}};
        const QJsonValue answer = co_await CallableHelper::callFunction(u"adminGetUserAdminRole"_s, arguments);
        const QJsonValue member = answer.toObject().value(u"isAdmin"_s);
        // Anything but an object with a boolean isAdmin counts as false, just like a failed call;
        // either way setRole() ends the row's loading state.
        isAdmin = answer.isObject() && member.isBool() && member.toBool();
    } catch (...) {
        // Shown as a user, with the usual buttons.
    }
    if (alive && generation == m_generation)
        m_users.setRole(uid, isAdmin);
}

void AdminUsersScreenState::toggleAdmin(const QString& uid, bool value)
{
    Zone::spawn(_toggleAdmin(uid, value));
}

QCoro::Task<> AdminUsersScreenState::_toggleAdmin(QString uid, bool value)
{
    const auto alive = ScreenGuard::of(this);
    try {
        co_await CallableHelper::callAdminSetUserAdminRole(uid, value);
    } catch (...) {
        if (alive)
            showError(UserMessage::of(std::current_exception(), lcAccount()));
        co_return;
    }
    if (!alive)
        co_return;
    MessageBar::instance()->show(value ? u"Admin accordé"_s : u"Admin retiré"_s);
    // Reads the list again with the current search text, which may have changed since the last
    // search. This also raises the generation, so role answers still under way for the old rows
    // are dropped.
    search();
}

void AdminUsersScreenState::confirmDeleteUser(const QString& uid, const QString& email)
{
    Zone::spawn(_confirmDeleteUser(uid, email));
}

QCoro::Task<> AdminUsersScreenState::_confirmDeleteUser(QString uid, QString email)
{
    const auto alive = ScreenGuard::of(this);
    // Refused before the dialog opens, so no confirmation is asked for the own account.
    if (uid == AdminAccess::signedInUid()) {
        MessageBar::instance()->show(u"Vous ne pouvez pas supprimer votre propre compte."_s, QColor(Qt::red));
        co_return;
    }
    const std::optional<bool> confirmed = co_await showGlassConfirmDialog(
        u"Confirmer la suppression"_s, u"Supprimer définitivement l'utilisateur\n"_s + email + u'?', u"\uf1f8"_s,
        u"Supprimer"_s);
    // Both an empty optional and an explicit false differ from true, so only a clear yes goes on
    // to the deletion.
    if (!alive || confirmed != true)
        co_return;
    try {
        const QJsonObject arguments{{u"uid"_s, uid}};
        co_await CallableHelper::callFunction(u"adminDeleteUser"_s, arguments);
    } catch (...) {
        if (alive)
            showError(UserMessage::of(std::current_exception(), lcAccount()));
        co_return;
    }
    if (!alive)
        co_return;
    MessageBar::instance()->show(u"Utilisateur supprimé"_s);
    search();
}
