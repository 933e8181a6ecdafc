#pragma once
#include "Airport.h"
#include "ui/RowListModel.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One airport field of the briefing screen: the typed text, the airports picked and the
// suggestions searched once typing has paused.
class AirportFieldState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // Several airports (en route) or at most one.
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    // "name", "icaoCode" and "country" of each airport, in the order picked.
    Q_PROPERTY(RowListModel* airports READ airports CONSTANT)
    // The same of each suggestion, in the order the search gave them.
    Q_PROPERTY(RowListModel* suggestions READ suggestions CONSTANT)
public:
    static constexpr int kPauseMs = 300;
    using Search = std::function<QCoro::Task<QList<Airport>>(QString)>;
    // ICAO codes that must not be offered (those picked in any field).
    using Picked = std::function<QStringList()>;

    explicit AirportFieldState(QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool multiple() const { return m_multiple; }
    void setMultiple(bool multiple);

    const QList<Airport>& airportList() const { return m_airports; }
    void setAirportList(const QList<Airport>& airports);
    QStringList icaoCodes() const;
    RowListModel* airports() { return &m_airportRows; }
    // The suggestions shown: the last search's answer without the airports picked anywhere.
    QList<Airport> suggestionList() const;
    RowListModel* suggestions() { return &m_suggestionRows; }

    void setSearch(Search search) { m_search = std::move(search); }
    void setPicked(Picked picked) { m_picked = std::move(picked); }
    // Picks in any field changed: the suggestions are filtered again.
    void refilter();

    // Picks the suggestion at `index`.
    Q_INVOKABLE void choose(int index);
    void choose(const Airport& airport);
    // The chip's delete mark.
    Q_INVOKABLE void remove(const QString& icaoCode);

signals:
    void textChanged();
    void multipleChanged();
    void airportsChanged();
    void suggestionsChanged();

private:
    QStringList excluded() const;
    void setAnswer(QList<Airport> answer);
    QCoro::Task<> _search(QString pattern, int request);

    QString m_text;
    bool m_multiple = false;
    QList<Airport> m_airports;
    QList<Airport> m_answer;
    QTimer m_pause;
    int m_request = 0;
    Search m_search;
    Picked m_picked;
    RowListModel m_airportRows;
    RowListModel m_suggestionRows;
};
