#pragma once
#include "AirportFieldState.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The flight-dossier entry: the three airport fields, the dossier options and the start of
// the wizard.
class BriefingScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AirportFieldState* departure READ departure CONSTANT)
    Q_PROPERTY(AirportFieldState* arrival READ arrival CONSTANT)
    Q_PROPERTY(AirportFieldState* enRoute READ enRoute CONSTANT)
    // "title", "glyph" and "ticked", in the wizard's order.
    Q_PROPERTY(RowListModel* options READ options CONSTANT)
    Q_PROPERTY(QString creditText READ creditText CONSTANT)
public:
    static const QString kNothingSelected;
    static const QString kNoAirport;

    explicit BriefingScreenState(QObject* parent = nullptr);

    // Where briefing screens search their airports (tests); empty: the airports database.
    static void setAirportSearch(AirportFieldState::Search search);

    AirportFieldState* departure() { return &m_departure; }
    AirportFieldState* arrival() { return &m_arrival; }
    AirportFieldState* enRoute() { return &m_enRoute; }
    RowListModel* options() { return &m_options; }
    QString creditText() const;

    // The titles of the options that are on, in the wizard's order.
    QStringList selectedOptions() const;
    // Departure, arrival and en-route ICAO codes; the empty groups left out.
    QString airportsCsv() const;

    Q_INVOKABLE void setOption(int index, bool on);
    // Departure and arrival exchange their airports.
    Q_INVOKABLE void swap();
    // "Générer Dossier De VOL": checks, then pushes the first page of the wizard.
    Q_INVOKABLE void generate();
    // "Dossiers Générés".
    Q_INVOKABLE void openArchive();
    Q_INVOKABLE void openCredit();

signals:
    void optionsChanged();

private:
    QStringList picked() const;
    void pickedChanged();
    QList<QVariantMap> optionRows() const;

    AirportFieldState m_departure;
    AirportFieldState m_arrival;
    AirportFieldState m_enRoute;
    QList<bool> m_on;
    RowListModel m_options;
};
