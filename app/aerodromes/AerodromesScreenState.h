#pragma once
#include "AerodromeList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The aerodrome list: the rows of the table whose name or code holds the search text, the row
// under the pointer, and the chart screen a tap opens. Each opening starts with an empty search.
class AerodromesScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(AerodromeList* shown READ shown CONSTANT)
    // Position in the shown list of the row under the pointer; -1 for none.
    Q_PROPERTY(int hoveredIndex READ hoveredIndex NOTIFY hoveredChanged)
public:
    explicit AerodromesScreenState(QObject* parent = nullptr);

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    AerodromeList* shown() { return &m_shown; }
    int hoveredIndex() const { return _hoveredIndex; }

    Q_INVOKABLE void enter(int index);
    // A row left after the pointer already entered the next one keeps the new highlight.
    Q_INVOKABLE void leave(int index);
    // Pushes the chart screen of the shown row at `index`.
    Q_INVOKABLE void open(int index);

signals:
    void searchTextChanged();
    void hoveredChanged();

private:
    void _filterAerodromes();

    QString m_searchText;
    AerodromeList m_shown;
    int _hoveredIndex = -1;
};
