/*
 * Runs the archive page: a first load and a delayed local reload fill m_all, the search narrows it
 * into m_shown, and the row actions act on what is shown. An action copies the record out of its
 * row and hands it to a coroutine, so a reload in the meantime cannot change what it works on.
 * Rename and both deletions end with a fresh load instead of editing the lists in place. The
 * coroutines that touch the page after a wait take a screen guard before it and test the guard
 * afterwards, because the page may have gone.
 */
#include "DossiersScreenState.h"

#include "CloudDossierService.h"
#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/Logging.h"
#include "core/UserMessage.h"
#include "core/Zone.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/FileOpener.h"
#include "platform/ShareSheet.h"
#include "platform/TickSource.h"
#include "ui/MessageBar.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kWarningGlyph = u"\uf071"_s;
const QColor kRed(Qt::red);

// Empty both when the cloud is not ready and when nobody is signed in, so callers treat the two
// alike and stay local. Readiness is tested first, before auth() is touched.
std::optional<QString> signedInUid()
{
    if (!CloudApp::isReady())
        return std::nullopt;
    if (const std::optional<CloudUser> user = CloudApp::auth().currentUser())
        return user->uid;
    return std::nullopt;
}

void log(const QString& line)
{
    qCInfo(lcDossier).noquote() << line;
}

void logDeleteAll(const QString& line)
{
    log(u"[Dossiers] _deleteAllDossiers: "_s + line);
}

QString quoted(const QString& name)
{
    return u"\""_s + name + u"\""_s;
}

} // namespace

DossiersScreenState::DossiersScreenState(QObject* parent) : QObject(parent) {}

// Has to be set before the component completes: componentComplete reads it to decide on the cloud
// pull and the success dialog, and a later change only notifies bindings.
void DossiersScreenState::setFromGeneration(bool value)
{
    if (value == m_fromGeneration)
        return;
    m_fromGeneration = value;
    emit changed();
}

// Emits changed even when the value stays the same. _loadDossiers relies on this single signal to
// announce the new m_all (hasDossiers) together with the end of loading.
void DossiersScreenState::setLoading(bool loading)
{
    m_loading = loading;
    emit changed();
}

void DossiersScreenState::componentComplete()
{
    // The first load starts once the page is on its route: one that ended while the page was
    // still being made (its index read on a worker thread can be that quick) would be dropped
    // by the screen guard, and the list would wait for the reload.
    QTimer::singleShot(0, this, [this] {
        if (ScreenGuard::of(this))
            Zone::spawn(_loadDossiers(m_fromGeneration));
    });
    // Runs alongside the first load and waits out its own delay, so a page that stays open is
    // loaded twice.
    Zone::spawn(_reloadLater());
    // Put off like the first load: the dialog is pushed through the page's navigator, and without
    // one _showGenerationSuccessDialog returns without showing anything.
    if (m_fromGeneration)
        QTimer::singleShot(0, this, [this] {
            if (ScreenGuard::of(this))
                Zone::spawn(_showGenerationSuccessDialog());
        });
}

void DossiersScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // The text is stored and the model refiltered before the signal, so whoever reacts to changed
    // finds rows that match the text.
    m_searchText = text;
    _filterDossiers();
    emit changed();
}

void DossiersScreenState::toggleSearch()
{
    m_searching = !m_searching;
    // Closing the search drops its text, so the filtering below brings back the whole list;
    // opening it keeps the list as it is.
    if (!m_searching)
        m_searchText.clear();
    _filterDossiers();
    emit changed();
}

// Rebuilds the shown rows from m_all, keeping its order. The match is a case-insensitive substring
// of the name, category or id: "LF" finds a dossier named "Vol lfpg". The query is not trimmed, so
// a space typed at the end has to match too. An empty query shows everything.
void DossiersScreenState::_filterDossiers()
{
    const QString query = m_searchText.toLower();
    QList<DossierInfo> shown;
    for (const DossierInfo& info : m_all)
        if (query.isEmpty() || info.name.toLower().contains(query) || info.category.toLower().contains(query)
            || info.id.toLower().contains(query))
            shown.append(info);
    m_shown.setDossiers(shown);
}

// Rows count in the filtered list, not in m_all: with a search that leaves two dossiers, row 1 is
// the second of those two and row 2 gives nothing. Returns a copy, which stays valid when the
// model is refilled.
std::optional<DossierInfo> DossiersScreenState::at(int row) const
{
    if (row < 0 || row >= m_shown.dossiers().size())
        return std::nullopt;
    return m_shown.dossiers().at(row);
}

QCoro::Task<> DossiersScreenState::_reloadLater()
{
    // The reload after the route is pushed, local only.
    const auto alive = ScreenGuard::of(this);
    co_await Ticks::sleepFor(std::chrono::milliseconds(kReloadDelayMs));
    // Nothing of the object is touched before this test, as the page may have closed during the
    // sleep. The true skips the cloud pull.
    if (alive)
        co_await _loadDossiers(true);
}

// Pulls from the cloud unless skipCloud is set or nobody is signed in, then lists the local index.
// The pull comes first so that what it brings down is already in the list shown. Notices gathered
// on the way are shown as one message, after the list is in place.
QCoro::Task<> DossiersScreenState::_loadDossiers(bool skipCloud)
{
    const auto alive = ScreenGuard::of(this);
    if (alive)
        setLoading(true);
    const std::optional<QString> uid = signedInUid();
    log(u"[Dossiers] _loadDossiers: start"_s);
    log(u"[Dossiers] _loadDossiers: currentUser="_s + uid.value_or(u"null"_s));
    try {
        QStringList notices;
        if (!skipCloud && uid) {
            try {
                CloudDossierService cloud;
                const QStringList tooLarge = co_await cloud.syncFromCloud(*uid);
                for (const QString& name : tooLarge)
                    notices.append(u"Le dossier \""_s + name
                                   + u"\" dépasse 10 Mio : il reste dans le cloud et n'a pas été téléchargé."_s);
            } catch (const DocumentError& e) {
                // A refused cloud access does not stop the load: the local list is still read.
                // Other errors go on to the outer handler, which leaves m_all as it was.
                if (e.code() != u"permission-denied"_s)
                    throw;
            }
        }
        QList<DossierInfo> list = co_await m_service.listDossiers();
        // Asked for after the listing, since reading the index is what discovers the damage. The
        // notice is handed out once, and goes ahead of the size notices.
        if (const QString damage = DossierService::takeDamageNotice(); !damage.isEmpty())
            notices.prepend(damage);
        // Ends without the loaded signal, as there is no page left to update.
        if (!alive)
            co_return;
        // Order matters: the records, then the filtered rows, then setLoading, whose changed
        // signal makes the page read both.
        m_all = list;
        _filterDossiers();
        setLoading(false);
        if (!notices.isEmpty())
            MessageBar::instance()->show(notices.join(u'\n'), kRed);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (alive)
            setLoading(false);
        qCWarning(lcDossier).noquote() << u"[Dossiers] === ERROR IN _loadDossiers ==="_s;
        qCWarning(lcDossier).noquote() << u"[Dossiers] Error: "_s + text;
        qCWarning(lcDossier).noquote() << u"[Dossiers] Stack: unavailable"_s;
        if (alive)
            MessageBar::instance()->show(u"Erreur de chargement des dossiers: "_s + UserMessage::of(std::current_exception(), lcDossier()), kRed);
    }
    // Sent after a failed load as well, so a waiter is not left hanging by an error.
    if (alive)
        emit loaded();
}

void DossiersScreenState::open(int row)
{
    const std::optional<DossierInfo> info = at(row);
    if (!info)
        return;
    // The path comes from a stored record, so it is checked against the dossiers folder before the
    // file is handed to another application.
    if (!DossierService::isArchivedPdf(info->filePath)) {
        MessageBar::instance()->showError(u"Ce fichier ne peut pas être ouvert."_s);
        return;
    }
    Zone::spawn(_openDossier(info->filePath));
}

// Takes the path by value because open() returns at the first suspension, and its local record
// goes with it. The record parameters of the other actions are copies for the same reason.
QCoro::Task<> DossiersScreenState::_openDossier(QString filePath)
{
    const auto alive = ScreenGuard::of(this);
    const bool opened = co_await FileOpener::instance().open(filePath);
    if (!opened && alive)
        MessageBar::instance()->showError(u"Aucune application ne peut ouvrir ce fichier."_s);
}

void DossiersScreenState::share(int row)
{
    const std::optional<DossierInfo> info = at(row);
    if (!info)
        return;
    if (!QFileInfo(info->filePath).isFile()) {
        MessageBar::instance()->show(u"Fichier introuvable pour le partage."_s, kRed);
        return;
    }
    Zone::spawn(_shareDossier(*info));
}

QCoro::Task<> DossiersScreenState::_shareDossier(DossierInfo info)
{
    const auto alive = ScreenGuard::of(this);
    // Named values only: g++ 12 frees temporaries inside a co_await twice.
    ShareSheet::Item item{info.filePath, u"application/pdf"_s, u"Dossier de vol: "_s + info.name,
                          u"Veuillez trouver ci-joint le PDF du dossier: "_s + info.name};
    try {
        const QString said = co_await ShareSheet::instance().share(std::move(item));
        if (alive)
            MessageBar::instance()->show(said);
    } catch (...) {
        if (alive)
            MessageBar::instance()->show(u"Erreur lors du partage: "_s + UserMessage::of(std::current_exception(), lcDossier()), kRed);
    }
}

void DossiersScreenState::rename(int row)
{
    if (const std::optional<DossierInfo> info = at(row))
        Zone::spawn(_renameDossier(*info));
}

void DossiersScreenState::remove(int row)
{
    if (const std::optional<DossierInfo> info = at(row))
        Zone::spawn(_deleteDossier(*info));
}

void DossiersScreenState::removeAll()
{
    Zone::spawn(_deleteAllDossiers());
}

QCoro::Task<> DossiersScreenState::_renameDossier(DossierInfo info)
{
    const auto alive = ScreenGuard::of(this);
    RootNavigator* navigator = ScreenGuard::navigatorOf(this);
    if (!navigator)
        co_return;
    QVariantMap properties;
    properties.insert(u"name"_s, info.name);
    const QVariant answer =
        co_await navigator->pushForResult(Pages::url(Page::DossierRenameDialog), properties, RouteOptions::dialog());
    // Only a string counts as an answer; a dialog that ends with anything else changes nothing.
    if (!alive || answer.typeId() != QMetaType::QString)
        co_return;
    // Trimmed before comparing, so "  Vol 12 " given for "Vol 12" counts as unchanged and never
    // reaches the service.
    const QString name = answer.toString().trimmed();
    if (name.isEmpty() || name == info.name)
        co_return;
    try {
        co_await m_service.renameDossier(info, name);
    } catch (...) {
        // Shows the error's own text, unlike the load, share and delete messages, because
        // renameDossier throws with the reason for its refusal.
        if (alive)
            MessageBar::instance()->show(u"Erreur lors du renommage: "_s + errorText(std::current_exception()), kRed);
        co_return;
    }
    if (!alive)
        co_return;
    MessageBar::instance()->show(u"Dossier renommé en "_s + quoted(name));
    co_await _loadDossiers();
}

// Deletes locally first and in the cloud second, so a local failure leaves the cloud copy
// untouched. A cloud failure does not undo the local deletion; it changes the final message and
// makes the reload skip the pull.
QCoro::Task<> DossiersScreenState::_deleteDossier(DossierInfo info)
{
    const auto alive = ScreenGuard::of(this);
    const std::optional<bool> confirmed = co_await showGlassConfirmDialog(
        u"Confirmer la suppression"_s,
        u"Voulez-vous vraiment supprimer le dossier "_s + quoted(info.name) + u" ? Cette action est irréversible."_s,
        kWarningGlyph, u"Supprimer"_s);
    // A dialog closed without an answer gives an empty optional, which counts as a no.
    if (!confirmed.value_or(false) || !alive)
        co_return;
    try {
        co_await m_service.deleteDossier(info);
    } catch (...) {
        if (alive)
            MessageBar::instance()->show(u"Erreur lors de la suppression: "_s + UserMessage::of(std::current_exception(), lcDossier()), kRed);
        co_return;
    }
    bool cloudFailed = false;
    if (const std::optional<QString> uid = signedInUid()) {
        try {
            CloudDossierService cloud;
            co_await cloud.deleteFromCloud(info.id, *uid);
        } catch (...) {
            cloudFailed = true;
            log(u"[Dossiers] cloud delete failed for id="_s + info.id + u": "_s + errorText(std::current_exception()));
        }
    }
    // Tested only now: once confirmed, the cloud deletion goes ahead even if the user has left the
    // page, and just the messages and the reload are dropped.
    if (!alive)
        co_return;
    if (cloudFailed)
        MessageBar::instance()->show(u"Dossier "_s + quoted(info.name)
                                         + u" supprimé sur cet appareil, mais pas dans le cloud."_s,
                                     kRed);
    else
        MessageBar::instance()->show(u"Dossier "_s + quoted(info.name) + u" supprimé."_s);
    // A copy still in the cloud would come straight back with a pull.
    co_await _loadDossiers(cloudFailed);
}

QCoro::Task<> DossiersScreenState::_deleteAllDossiers()
{
    const auto alive = ScreenGuard::of(this);
    const std::optional<bool> confirmed = co_await showGlassConfirmDialog(
        u"Supprimer tous les dossiers ?"_s, u"Cette action est irréversible et supprimera tous les dossiers stockés."_s,
        kWarningGlyph, u"Tout supprimer"_s);
    if (!confirmed.value_or(false) || !alive)
        co_return;
    logDeleteAll(u"user confirmed, starting deletion"_s);
    int cloudFailures = 0;
    try {
        // Listed before the deletion, because the ids are needed for the cloud and the index no
        // longer has them afterwards.
        const QList<DossierInfo> local = co_await m_service.listDossiers();
        logDeleteAll(u"local count before delete="_s + QString::number(local.size()));
        co_await m_service.deleteAllDossiers();
        logDeleteAll(u"local deleteAll completed"_s);
        if (const std::optional<QString> uid = signedInUid()) {
            CloudDossierService cloud;
            // Every dossier of the user in the cloud, listed here or not.
            QStringList ids;
            for (const DossierInfo& info : local)
                ids.append(info.id);
            // If the cloud cannot be listed, the local ids are still deleted there. The failure is
            // counted, which keeps the final reload from pulling.
            try {
                ids += co_await cloud.cloudIds(*uid);
            } catch (...) {
                ++cloudFailures;
                logDeleteAll(u"error during bulk cloud deletions: "_s + errorText(std::current_exception()));
            }
            // Local and cloud ids overlap: a, b here and b, c there become a, b, c, so b is
            // deleted once.
            ids.removeDuplicates();
            logDeleteAll(u"deleting "_s + QString::number(ids.size()) + u" dossiers from cloud for uid="_s + *uid);
            // QCoro tasks start when they are created, so the deletions overlap and the next loop
            // only collects their results. Task i belongs to ids[i], so ids must not change in
            // between. Each failure is caught inside the loop, so all tasks are awaited before
            // `cloud` goes out of scope.
            std::vector<QCoro::Task<>> deletions;
            for (const QString& id : ids)
                deletions.push_back(cloud.deleteFromCloud(id, *uid));
            for (size_t i = 0; i < deletions.size(); ++i) {
                const QString& id = ids.at(qsizetype(i));
                try {
                    co_await std::move(deletions[i]);
                    logDeleteAll(u"cloud deleted id="_s + id);
                } catch (...) {
                    ++cloudFailures;
                    logDeleteAll(u"cloud delete failed for id="_s + id + u": "_s
                                 + errorText(std::current_exception()));
                }
            }
            logDeleteAll(u"cloud deletions completed"_s);
        }
        // Serves the log only. A PDF left in the folder would get a rebuilt record from this
        // listing and so show up in the count.
        const QList<DossierInfo> after = co_await m_service.listDossiers();
        logDeleteAll(u"local count after delete="_s + QString::number(after.size()));
    } catch (...) {
        logDeleteAll(u"error="_s + errorText(std::current_exception()));
        if (alive)
            MessageBar::instance()->show(u"Erreur lors de la suppression de tous les dossiers: "_s
                                             + UserMessage::of(std::current_exception(), lcDossier()),
                                         kRed);
        co_return;
    }
    if (!alive)
        co_return;
    if (cloudFailures > 0)
        MessageBar::instance()->show(u"Les dossiers de cet appareil ont été supprimés, mais "_s
                                         + QString::number(cloudFailures)
                                         + u" n'ont pas pu être supprimés du cloud."_s,
                                     kRed);
    else
        MessageBar::instance()->show(u"Tous les dossiers ont été supprimés."_s);
    co_await _loadDossiers(cloudFailures > 0);
}

QCoro::Task<> DossiersScreenState::_showGenerationSuccessDialog()
{
    RootNavigator* navigator = ScreenGuard::navigatorOf(this);
    if (!navigator)
        co_return;
    const QVariantMap none;
    co_await navigator->pushForResult(Pages::url(Page::GenerationSuccessDialog), none, RouteOptions::dialog());
}
