#pragma once
#include "AvwxService.h"

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The OPMET board's cards: one per station in list order, each with the latest METAR and TAF
// that arrived for it and what its card shows of them.
class MetarStationCards : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The cards belong to the board")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        StationRole = Qt::UserRole + 1,
        WindRole,         // "250°  12 kt", empty unless the METAR gives both
        MetarRole,        // the raw METAR, or what stands in its place
        MetarShownRole,   // whether MetarRole is a report
        MetarNoteRole,    // why the report shown was not refreshed; empty otherwise
        QnhRole,          // "1013 hPa", empty when unknown
        TemperatureRole,  // "22°C", empty when unknown
        TafRole,
        TafShownRole,
        TafNoteRole,
        FlightRulesRole,  // as received; empty for no badge
        BadgeColorRole,
    };

    // The last report that arrived and why the latest request brought none, if it did not.
    template <typename Report> struct Slot {
        std::optional<Report> report;
        QString failure;
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList stations() const;
    bool contains(const QString& station) const { return indexOf(station) >= 0; }
    // Replaces the list; stations still listed keep their cards and what they showed.
    void setStations(QStringList stations);
    void append(const QString& station);
    void remove(const QString& station);
    // An answer for a station no longer listed is dropped.
    void setMetar(const QString& station, const AvwxAnswer<AvwxMetar>& answer);
    void setTaf(const QString& station, const AvwxAnswer<AvwxTaf>& answer);

    const Slot<AvwxMetar>* metar(const QString& station) const;
    const Slot<AvwxTaf>* taf(const QString& station) const;

    // What a card shows.
    static QString windText(const AvwxMetar& metar);
    static QString qnhText(const AvwxMetar& metar);
    static QString temperatureText(const AvwxMetar& metar);
    // A real rounded half away from zero, never "-0".
    static QString wholeNumber(double value);
    // The badge colour of a flight-rules text, whatever its case.
    static QColor _flightRulesColor(const QString& flightRules);

signals:
    void countChanged();

private:
    struct Card {
        QString station;
        Slot<AvwxMetar> metar;
        Slot<AvwxTaf> taf;
    };
    int indexOf(const QString& station) const;
    void changed(int row);

    QList<Card> m_cards;
};
