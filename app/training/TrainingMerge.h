#pragma once
#include "TrainingMirror.h"

#include <QHash>
#include <QList>
#include <QSet>

// How a training store folds cloud items into its local list (items have an `id`).
namespace TrainingMerge {

// A live snapshot: the cloud's items, except that a local write still on its way (or failed)
// keeps the local item, a removal on its way drops the item, and `keepLocal(mine, theirs)`
// may keep a local item over the cloud's.
template <typename T, typename KeepLocal>
QList<T> snapshot(const TrainingMirror& m, const QList<T>& cloud, const QList<T>& localList, KeepLocal keepLocal)
{
    QHash<QString, T> local;
    for (const T& item : localList)
        local.insert(item.id, item);
    QList<T> result;
    QSet<QString> seen;
    for (const T& item : cloud) {
        seen.insert(item.id);
        if (m.isRemovalPending(item.id))
            continue;
        const auto mine = local.constFind(item.id);
        const bool ours = mine != local.cend() && (m.isUnsent(item.id) || keepLocal(*mine, item));
        result.append(ours ? *mine : item);
    }
    for (const T& item : localList)
        if (!seen.contains(item.id) && m.isUnsent(item.id) && !m.isRemovalPending(item.id))
            result.append(item);
    return result;
}

// A pull: by id, what only this machine holds stays, new cloud items are added, and a cloud
// item replaces the local one when `replaces(mine, theirs)` and no local write is on its way.
template <typename T, typename Replaces>
QList<T> pull(const TrainingMirror& m, QList<T> merged, const QList<T>& cloud, Replaces replaces)
{
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < merged.size(); ++i)
        position.insert(merged[i].id, i);
    for (const T& item : cloud) {
        if (m.isRemovalPending(item.id))
            continue;
        const auto at = position.constFind(item.id);
        if (at == position.cend()) {
            position.insert(item.id, merged.size());
            merged.append(item);
        } else if (!m.isUnsent(item.id) && replaces(merged[*at], item)) {
            merged[*at] = item;
        }
    }
    return merged;
}

} // namespace TrainingMerge
