#include "BookmarksService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "training/TrainingMerge.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void sortNewestFirst(QList<BookmarkItem>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const BookmarkItem& a, const BookmarkItem& b) { return a.dateAdded > b.dateAdded; });
}

QJsonArray toArray(const QList<BookmarkItem>& list)
{
    QJsonArray out;
    for (const BookmarkItem& b : list)
        out.append(b.toJson());
    return out;
}

// Writes the list sorted newest first.
void persistExact(TrainingMirror& m, QList<BookmarkItem> list)
{
    sortNewestFirst(list);
    m.writeArray(toArray(list));
}

QString sanitize(const QString& part)
{
    QString out = part;
    return out.replace(u'/', u'_');
}

// Cloud documents as items. One that cannot be read, is too large, or whose content names
// another id is skipped; the others are read.
QList<BookmarkItem> readDocuments(TrainingMirror& mirror, const QList<DocumentSnapshot>& docs)
{
    QList<BookmarkItem> out;
    for (const DocumentSnapshot& doc : docs) {
        try {
            BookmarkItem item = BookmarkItem::fromJson(doc.data);
            if (item.id.isEmpty())
                item.id = doc.id;
            if (item.id != doc.id) {
                qCInfo(lcTraining).noquote() << "The cloud bookmark" << doc.id << "names another id and is skipped";
                continue;
            }
            out.append(std::move(item));
        } catch (const AppException& e) {
            qCInfo(lcTraining).noquote() << "The cloud bookmark" << doc.id << "is skipped:" << e.message();
            // The cloud keeps it; a copy too large for the preferences is not made.
            if (!TrainingMirror::isTooLarge(doc.data))
                mirror.keepAside(doc.data);
        }
    }
    return out;
}

// The older QCM id: category|question|options|index, without a prefix, "/" left as it was.
bool isOlderQcmId(const QString& id)
{
    static const QRegularExpression form(uR"(^(?!qcm\||qr\|).*\|-?\d+$)"_s, QRegularExpression::DotMatchesEverythingOption);
    return form.match(id).hasMatch();
}

// The items that can be cloud documents (an older id that cannot stays on this machine).
QList<std::pair<QString, QJsonObject>> documentsOf(const QList<BookmarkItem>& items)
{
    QList<std::pair<QString, QJsonObject>> out;
    for (const BookmarkItem& b : items)
        if (TrainingMirror::isValidId(b.id))
            out.append({b.id, b.toJson()});
    return out;
}

void sendLater(TrainingMirror& m, const QString& uid, const BookmarkItem& item)
{
    if (TrainingMirror::isValidId(item.id))
        m.cloudSetLater(uid, item.id, item.toJson());
}

void removeLater(TrainingMirror& m, const QString& uid, const QString& id)
{
    if (TrainingMirror::isValidId(id))
        m.cloudRemoveLater(uid, id);
}

class BookmarkMirror : public TrainingMirror {
public:
    BookmarkMirror()
        : TrainingMirror(u"bookmarks"_s, QString::fromLatin1(BookmarksService::kKey), BookmarkItem::members())
    {
    }

protected:
    QCoro::Task<> pushLocal(QString uid) override { return cloudSetAll(uid, documentsOf(BookmarksService::items())); }

    void applySnapshot(const QList<DocumentSnapshot>& docs) override
    {
        const QList<BookmarkItem> local = BookmarksService::items();
        QList<BookmarkItem> result = TrainingMerge::snapshot(*this, readDocuments(*this, docs), local,
                                                             [](const BookmarkItem&, const BookmarkItem&) { return false; });
        // What the cloud cannot hold is never dropped for its absence there.
        for (const BookmarkItem& b : local)
            if (!isValidId(b.id))
                result.append(b);
        persistExact(*this, result);
        emit changed();
    }
};

} // namespace

TrainingMirror& BookmarksService::mirror()
{
    static BookmarkMirror* s_mirror = new BookmarkMirror;
    return *s_mirror;
}

BookmarksService::BookmarksService()
{
    mirror().ensureStarted();
}

QList<BookmarkItem> BookmarksService::items()
{
    TrainingMirror& m = mirror();
    bool readable = true;
    const QJsonArray array = m.readArray(&readable);
    if (!readable) {
        qCInfo(lcTraining).noquote() << "The stored bookmarks cannot be read";
        // The next write keeps the unreadable value aside before replacing it.
        return {};
    }
    QList<BookmarkItem> out;
    QJsonArray kept;
    for (const QJsonValue& v : array) {
        try {
            if (!v.isObject())
                throw AppException(u"not an object"_s);
            BookmarkItem item = BookmarkItem::fromJson(v.toObject());
            // Its id names its cloud document: one that cannot is set aside, never sent (the
            // older QCM form stays: the toggle finds it and moves it to the current id).
            if (!TrainingMirror::isValidId(item.id) && !isOlderQcmId(item.id))
                throw AppException(u"its id cannot name a document: \""_s + item.id + u"\""_s);
            out.append(std::move(item));
            kept.append(v);
        } catch (const AppException& e) {
            // One unreadable bookmark is set aside; the others stay.
            qCInfo(lcTraining).noquote() << "An unreadable bookmark is set aside:" << e.message();
            m.keepAside(v);
        }
    }
    if (kept.size() != array.size()) {
        try {
            m.writeArray(kept);
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The bookmarks could not be rewritten:" << e.message();
        }
    }
    sortNewestFirst(out);
    return out;
}

QList<BookmarkItem> BookmarksService::getAll()
{
    return items();
}

bool BookmarksService::isBookmarked(const QString& id)
{
    const QList<BookmarkItem> list = items();
    return std::any_of(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == id; });
}

std::optional<QString> BookmarksService::noteFor(const QString& id)
{
    for (const BookmarkItem& b : items())
        if (b.id == id)
            return b.note;
    return std::nullopt;
}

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

QString BookmarksService::legacyQcmIdFor(const QcmQuestion& q)
{
    return q.category + u'|' + q.question + u'|' + q.options.join(u"||"_s) + u'|' + QString::number(q.correctOptionIndex);
}

namespace {

// Adds, refreshes or removes the bookmark `fresh` (whose id is the current form); `older` is
// another id the same bookmark may be stored under.
void toggle(BookmarkItem fresh, const QString& older)
{
    TrainingMirror& m = BookmarksService::mirror();
    QList<BookmarkItem> list = BookmarksService::items();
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
    m.writeArray(toArray(list));
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        return;
    // The cloud follows the item that was matched, under whichever id it had.
    if (!matched.isEmpty() && matched != fresh.id)
        removeLater(m, *uid, matched);
    if (removing)
        removeLater(m, *uid, fresh.id);
    else
        sendLater(m, *uid, fresh);
}

} // namespace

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
    toggle(item, {});
}

void BookmarksService::upsert(const BookmarkItem& item)
{
    TrainingMirror& m = mirror();
    QList<BookmarkItem> list = items();
    const auto found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == item.id; });
    if (found != list.end())
        *found = item;
    else
        list.prepend(item);
    m.writeArray(toArray(list));
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid())
        sendLater(m, *uid, item);
}

void BookmarksService::updateNote(const QString& id, const std::optional<QString>& note)
{
    TrainingMirror& m = mirror();
    QList<BookmarkItem> list = items();
    const auto found = std::find_if(list.begin(), list.end(), [&](const BookmarkItem& b) { return b.id == id; });
    if (found == list.end())
        return;
    found->note = note;
    const BookmarkItem updated = *found;
    m.writeArray(toArray(list));
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid())
        sendLater(m, *uid, updated);
}

void BookmarksService::remove(const QString& id)
{
    TrainingMirror& m = mirror();
    QList<BookmarkItem> list = items();
    list.removeIf([&](const BookmarkItem& b) { return b.id == id; });
    m.writeArray(toArray(list));
    if (const std::optional<QString> uid = m.signedInUid())
        removeLater(m, *uid, id);
}

void BookmarksService::clearAll()
{
    TrainingMirror& m = mirror();
    const QList<BookmarkItem> list = items();
    m.removeList();
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid()) {
        for (const BookmarkItem& b : list)
            removeLater(m, *uid, b.id);
        m.cloudClearLater(*uid);
    }
}

QCoro::Task<> BookmarksService::syncFromCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        co_await withTimeout(m.idle(), TrainingMirror::timeLimit());
        const QList<BookmarkItem> cloud = readDocuments(m, co_await m.fetchAll(*uid));
        if (m.signedInUid() != uid)
            co_return;
        // By id: what only this machine holds stays; a local item newer than (or as new as)
        // the cloud's, or still on its way, stays.
        const QList<BookmarkItem> merged =
            TrainingMerge::pull(m, items(), cloud, [](const BookmarkItem& mine, const BookmarkItem& theirs) {
                return mine.dateAdded < theirs.dateAdded;
            });
        persistExact(m, merged);
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "The bookmarks pull failed:" << e.what();
    }
}

QCoro::Task<> BookmarksService::pushAllToCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        co_await m.cloudSetAll(*uid, documentsOf(items()));
    } catch (const std::exception&) {
        // each failure is logged by the queue; the items wait for the next sync
    }
}

void BookmarksService::startRealtime()
{
    TrainingMirror& m = mirror();
    m.stopListening();
    if (const std::optional<QString> uid = m.signedInUid()) {
        try {
            m.listen(*uid);
        } catch (const std::exception& e) {
            qCInfo(lcTraining).noquote() << "The bookmarks mirror could not start:" << e.what();
        }
    }
}

void BookmarksService::stopRealtime()
{
    mirror().stopListening();
}
