#pragma once
#include "AvwxService.h"
#include "MetarStationCards.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PreferenceStore;

// The OPMET board: the stations the user chose, kept in the preference store under
// live_metar_stations, each card with its latest METAR and TAF from AVWX. The reports are never
// stored; they are asked for again at every opening and refresh.
class MetarStationsScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(MetarStationCards* cards READ cards CONSTANT)
public:
    static constexpr auto kStationsKey = "live_metar_stations";

    // On the process's preference store and the AVWX service of the settings.
    explicit MetarStationsScreenState(QObject* parent = nullptr);
    MetarStationsScreenState(PreferenceStore* store, AvwxService avwx, QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    MetarStationCards* cards() { return &m_cards; }
    QStringList stations() const { return m_cards.stations(); }

    // Reads the station list again and asks for every station's reports, all at once; the
    // reports shown stay until their answers replace them.
    Q_INVOKABLE void load();
    // Asks for a station in a dialog, then adds it.
    Q_INVOKABLE void addStation();
    // Adds the station (trimmed, upper-cased) at the end unless it is empty or listed, then
    // asks for its reports.
    void add(const QString& station);
    Q_INVOKABLE void removeStation(const QString& station);

    // The stored list, as written by this board.
    static QStringList readStations(const PreferenceStore& store);

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void loadingChanged();

private:
    void setLoading(bool loading);
    void save();
    void request(const QString& station);
    QCoro::Task<> _addStation();
    QCoro::Task<> _fetchMetar(QString station);
    QCoro::Task<> _fetchTaf(QString station);

    PreferenceStore* m_store;
    AvwxService m_avwx;
    MetarStationCards m_cards;
    bool m_loading = false;
};
