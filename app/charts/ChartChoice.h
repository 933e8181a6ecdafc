#pragma once
#include <QList>
#include <QStringList>
#include <optional>

// The entry of a drop-down's list that the user chose, kept by value: its place is looked up
// in whichever list is shown. `T` has a `name`, the text the list shows.
template <typename T> class ChartChoice {
public:
    static QStringList namesOf(const QList<T>& list)
    {
        QStringList names;
        for (const T& entry : list)
            names.append(entry.name);
        return names;
    }

    const std::optional<T>& chosen() const { return m_chosen; }
    // Empty while nothing is chosen.
    QString name() const { return m_chosen ? m_chosen->name : QString(); }
    // -1 while nothing is chosen or `list` lacks the choice.
    int indexIn(const QList<T>& list) const { return m_chosen ? int(list.indexOf(*m_chosen)) : -1; }

    // The entry at `index` of `list` becomes the choice; false, and nothing changes, when
    // `index` lies outside `list`.
    bool choose(const QList<T>& list, int index)
    {
        if (index < 0 || index >= list.size())
            return false;
        m_chosen = list.at(index);
        return true;
    }
    void reset() { m_chosen.reset(); }

private:
    std::optional<T> m_chosen;
};
