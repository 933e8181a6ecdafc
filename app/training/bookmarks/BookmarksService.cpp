/*
 * Reads and edits bookmarks in the shared store and queues the matching change for the cloud. An
 * edit takes the whole list, alters it, writes it back locally and only then calls sendLater or
 * removeLater, so a write that throws queues nothing. Ids are built from the content of a
 * question, which lets a run screen find its bookmark without keeping a reference. Service objects
 * hold no list of their own, so short-lived instances see the same data.
 */
#include "BookmarksService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "training/TrainingStores.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString sanitize(const QString& part)
{
    QString out = part;
    return out.replace(u'/', u'_');
}

// The older QCM id: category|question|options|index, without a prefix, "/" left as it was.
bool isOlderQcmId(const QString& id)
{
    // "Cat|Q|x||y|1" fits, while "qcm|Cat|Q|x||y|1" is kept out by its prefix. The dot also has to
    // match line breaks, as a question may span several lines.
    static const QRegularExpression form(uR"(^(?!qcm\||qr\|).*\|-?\d+$)"_s, QRegularExpression::DotMatchesEverythingOption);
    return form.match(id).hasMatch();
}

} // namespace

// Ids in the older form are accepted beside the valid ones, so bookmarks saved under them are not
// refused.
void BookmarkTraits::check(const BookmarkItem& item)
{
    if (!TrainingMirror::isValidId(item.id) && !isOlderQcmId(item.id))
        throw AppException(u"its id cannot name a document: \""_s + item.id + u"\""_s);
}

TrainingMirror& BookmarksService::mirror()
{
    return TrainingStores::instance().bookmarks();
}

BookmarksService::BookmarksService() : RecordStoreHandle(TrainingStores::instance().bookmarks()) {}

QList<BookmarkItem> BookmarksService::items()
{
    return TrainingStores::instance().bookmarks().list();
}

bool BookmarksService::isBookmarked(const QString& id)
{
    const QList<BookmarkItem> list = m_store.list();
    return std::any_of(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == id; });
}

// No value means either that the question is not bookmarked or that its bookmark has no note;
// isBookmarked tells the two apart.
std::optional<QString> BookmarksService::noteFor(const QString& id)
{
    for (const BookmarkItem& b : m_store.list())
        if (b.id == id)
            return b.note;
    return std::nullopt;
}

// Category "A/B", question "Q", options "x" and "y" and index 1 give "qcm|A_B|Q|x||y|1". Any
// change to the wording, the order of options or the index makes another id, so the bookmark is no
// longer found under it.
QString BookmarksService::qidFor(const QcmQuestion& q)
{
    QStringList options;
    for (const QString& o : q.options)
        options.append(sanitize(o));
    return u"qcm|"_s + sanitize(q.category) + u'|' + sanitize(q.question) + u'|' + options.join(u"||"_s) + u'|'
           + QString::number(q.correctOptionIndex);
}

QString BookmarksService::qidForQr(const Question& card)
{
    return u"qr|"_s + sanitize(card.category) + u'|' + sanitize(card.question) + u'|' + sanitize(card.answer);
}

// Has to reproduce the older form exactly, "/" included, because toggle compares it with stored
// ids: the same question gives "A/B|Q|x||y|1".
QString BookmarksService::legacyQcmIdFor(const QcmQuestion& q)
{
    return q.category + u'|' + q.question + u'|' + q.options.join(u"||"_s) + u'|' + QString::number(q.correctOptionIndex);
}

// The current id is looked up first, the older one only if that fails. A match is removed when
// fresh has no note and replaced in place when it has one; without a match, fresh goes to the
// front. Replacing an item found under its older id also moves it to the current id.
void BookmarksService::toggle(const BookmarkItem& fresh, const QString& older)
{
    QList<BookmarkItem> list = m_store.list();
    auto found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == fresh.id; });
    if (found == list.end() && !older.isEmpty())
        found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == older; });
    const bool removing = found != list.end() && (!fresh.note || fresh.note->isEmpty());
    const QString matched = found != list.end() ? found->id : QString();
    if (removing)
        list.erase(found);
    else if (found != list.end())
        *found = fresh;
    else
        list.prepend(fresh);
    m_store.write(list);
    // The cloud follows the item that was matched, under whichever id it had.
    if (!matched.isEmpty() && matched != fresh.id)
        m_store.removeLater(matched);
    // A bookmark matched under its older id is removed from the cloud under both ids, the older
    // one just above and the current one here.
    if (removing)
        m_store.removeLater(fresh.id);
    else
        m_store.sendLater(fresh);
}

void BookmarksService::toggleBookmark(const QcmQuestion& question, const std::optional<QString>& note)
{
    BookmarkItem item;
    item.id = qidFor(question);
    item.category = question.category;
    item.question = question.question;
    item.options = question.options;
    item.correctIndex = question.correctOptionIndex;
    item.dateAdded = QDateTime::currentDateTime();
    item.note = note;
    item.type = u"qcm"_s;
    toggle(item, legacyQcmIdFor(question));
}

void BookmarksService::toggleBookmarkQr(const Question& card, const std::optional<QString>& note)
{
    BookmarkItem item;
    item.id = qidForQr(card);
    item.category = card.category;
    item.question = card.question;
    item.correctIndex = -1;
    item.dateAdded = QDateTime::currentDateTime();
    item.note = note;
    item.type = u"qr"_s;
    item.answerText = card.answer;
    // Q/R cards have no older id, and the empty text makes toggle skip that second search.
    toggle(item, {});
}

// A known id keeps its place in the list; a new one goes to the front.
void BookmarksService::upsert(const BookmarkItem& item)
{
    QList<BookmarkItem> list = m_store.list();
    const auto found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == item.id; });
    if (found != list.end())
        *found = item;
    else
        list.prepend(item);
    m_store.write(list);
    emit m_store.changed();
    m_store.sendLater(item);
}

void BookmarksService::updateNote(const QString& id, const std::optional<QString>& note)
{
    QList<BookmarkItem> list = m_store.list();
    const auto found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == id; });
    if (found == list.end())
        return;
    found->note = note;
    // Keeps the changed item for the queue, apart from the list being written.
    const BookmarkItem updated = *found;
    m_store.write(list);
    emit m_store.changed();
    m_store.sendLater(updated);
}

void BookmarksService::remove(const QString& id)
{
    QList<BookmarkItem> list = m_store.list();
    list.removeIf([&](const BookmarkItem& b) { return b.id == id; });
    m_store.write(list);
    // Queued even when the list held no such id, so a copy that exists only in the cloud is
    // removed too.
    m_store.removeLater(id);
}

void BookmarksService::startRealtime()
{
    // Comes first, so a listener from an earlier start is ended even when nobody is signed in now.
    // A failure to listen is only logged, and the local list stays usable.
    m_store.stopListening();
    if (const std::optional<QString> uid = m_store.signedInUid()) {
        try {
            m_store.listen(*uid);
        } catch (const std::exception& e) {
            qCInfo(lcTraining).noquote() << "The bookmarks mirror could not start:" << e.what();
        }
    }
}

void BookmarksService::stopRealtime()
{
    m_store.stopListening();
}
