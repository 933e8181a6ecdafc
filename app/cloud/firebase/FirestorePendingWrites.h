#pragma once
#include "FirestoreDocuments.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

// The pending writes: the program's own writes from their call until every listener has read
// past their answer, what the documents and their listeners share to keep them, and what the
// listeners show with them.
namespace Firestore {

// A write of this program, from its call until a read made after its answer.
struct PendingWrite {
    enum class Kind { Replace, Merge, Update, Delete };
    quint64 seq = 0;
    QString path;
    Kind kind = Kind::Replace;
    QJsonObject data;      // update: dotted field paths
    quint64 ackStamp = 0;  // 0 while on its way
};

class Watch {
public:
    virtual ~Watch() = default;
    virtual bool touches(const QString& documentPath) const = 0;
    virtual void localChange() = 0;    // the pending writes changed
    virtual void writeAnswered() = 0;  // a write that touches it has its answer
    virtual quint64 baseStamp() const = 0;
};

// What the documents and their listeners share; it lives as long as any of them.
struct Shared {
    QUrl base;
    QString projectId;
    QPointer<CloudAuth> auth;
    FirestoreTimings timings;
    QList<PendingWrite> writes;
    std::vector<Watch*> watches;
    quint64 nextSeq = 1;
    quint64 ackStamp = 0;

    QString documentsName() const { return QStringLiteral("projects/") + projectId + QStringLiteral("/databases/(default)/documents"); }
    QString nameOf(const QString& path) const { return documentsName() + u'/' + path; }

    quint64 addWrite(const QString& path, PendingWrite::Kind kind, const QJsonObject& data)
    {
        const quint64 seq = nextSeq++;
        writes.append({seq, path, kind, data, 0});
        notify(path, false);
        return seq;
    }
    void endWrite(quint64 seq, bool succeeded)
    {
        for (qsizetype i = 0; i < writes.size(); ++i) {
            if (writes.at(i).seq != seq)
                continue;
            const QString path = writes.at(i).path;
            if (succeeded)
                writes[i].ackStamp = ++ackStamp;
            else
                writes.removeAt(i);
            notify(path, true);
            break;
        }
        collect();
    }
    // Answered writes that every listener has read past are dropped.
    void collect()
    {
        quint64 oldest = ackStamp;
        for (const Watch* w : watches)
            oldest = std::min(oldest, w->baseStamp());
        writes.removeIf([oldest](const PendingWrite& w) { return w.ackStamp != 0 && w.ackStamp <= oldest; });
    }
    // The writes a listener whose last read started at `base` does not see yet.
    QList<PendingWrite> writesAfter(quint64 base) const
    {
        QList<PendingWrite> out;
        for (const PendingWrite& w : writes)
            if (w.ackStamp == 0 || w.ackStamp > base)
                out.append(w);
        return out;
    }

private:
    void notify(const QString& path, bool answered)
    {
        const std::vector<Watch*> now = watches;
        for (Watch* w : now) {
            if (!w->touches(path))
                continue;
            if (answered)
                w->writeAnswered();
            w->localChange();
        }
    }
};

// The pending writes applied to one document, in their order.
void applyWrite(const PendingWrite& w, DocumentSnapshot& doc);

// A listened document as the writes make it.
DocumentSnapshot withWrites(const DocumentSnapshot& server, const QList<PendingWrite>& writes);
// A listened collection (`query` over `collection`) as the writes make it; none when a full
// window lost documents, as which come next only the service knows.
std::optional<QList<DocumentSnapshot>> withWrites(const QString& collection, const CollectionQuery& query,
                                                  const QList<DocumentSnapshot>& server,
                                                  const QList<PendingWrite>& writes);

} // namespace Firestore
