#pragma once
#include "CgChart.h"
#include "LoadStationModel.h"
#include "MassBalance.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// One tab of the mass-and-balance step: the aircraft of one type, its load form, the take-off
// and landing results and the chart they make. Every change of a field's text, of the aircraft
// or of the custom aircraft computes the type again.
class AircraftLoadSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString selectorTitle READ selectorTitle CONSTANT)
    // The fleet rows as the drop-down lists them.
    Q_PROPERTY(QStringList fleetNames READ fleetNames CONSTANT)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY aircraftChanged)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY aircraftChanged)
    Q_PROPERTY(LoadStationModel* stations READ stations CONSTANT)

    Q_PROPERTY(QString takeoffWeightText READ takeoffWeightText NOTIFY computed)
    Q_PROPERTY(QString takeoffCgText READ takeoffCgText NOTIFY computed)
    Q_PROPERTY(bool takeoffWeightOk READ takeoffWeightOk NOTIFY computed)
    Q_PROPERTY(bool takeoffCgOk READ takeoffCgOk NOTIFY computed)
    Q_PROPERTY(QString takeoffStatus READ takeoffStatus NOTIFY computed)
    Q_PROPERTY(QString landingWeightText READ landingWeightText NOTIFY computed)
    Q_PROPERTY(QString landingCgText READ landingCgText NOTIFY computed)
    Q_PROPERTY(bool landingWeightOk READ landingWeightOk NOTIFY computed)
    Q_PROPERTY(bool landingCgOk READ landingCgOk NOTIFY computed)
    Q_PROPERTY(QString landingStatus READ landingStatus NOTIFY computed)
    // Some field is marked: the results stand on a load that cannot be right.
    Q_PROPERTY(bool marked READ marked NOTIFY computed)

    // The chart of the results (a CgChartData) and its identity: a new identity is a new chart.
    Q_PROPERTY(QVariant chart READ chart NOTIFY computed)
    Q_PROPERTY(QString chartKey READ chartKey NOTIFY chartKeyChanged)
public:
    // The step's state makes one per type; a sheet made on its own is a DA40 NG's.
    explicit AircraftLoadSheet(QObject* parent = nullptr);
    AircraftLoadSheet(MassBalance::AircraftType type, QObject* parent);

    const MassBalance::AircraftSpec& spec() const { return m_spec; }
    QString name() const { return m_spec.name; }
    QString selectorTitle() const;
    QStringList fleetNames() const;
    int selectedRow() const { return m_selectedRow; }
    QString selectedText() const;
    LoadStationModel* stations() const { return m_stations; }
    // The custom aircraft when one is set, else the selected row.
    MassBalance::Aircraft aircraft() const;

    Q_INVOKABLE void setStationText(int row, const QString& text);
    // A fleet row becomes the aircraft; the CUSTOM row asks for the custom dialog instead.
    Q_INVOKABLE void chooseRow(int row);
    // The custom dialog's "Save": the field names ("registration", "emptyWeight", "emptyCg")
    // whose text is refused, each with why; nothing is refused when the aircraft is saved.
    Q_INVOKABLE QVariantMap saveCustomAircraft(const QString& registration, const QString& emptyWeight,
                                               const QString& emptyCg);

    void compute();
    const MassBalance::Computation& computation() const { return m_computation; }
    // Empty until the first computation.
    const MassBalance::ResultsMap& results() const { return m_results; }

    QString takeoffWeightText() const;
    QString takeoffCgText() const;
    bool takeoffWeightOk() const { return m_computation.takeoff.massWithinLimit; }
    bool takeoffCgOk() const { return m_computation.takeoff.withinEnvelope; }
    QString takeoffStatus() const { return m_computation.takeoff.status; }
    QString landingWeightText() const;
    QString landingCgText() const;
    bool landingWeightOk() const { return m_computation.landing.massWithinLimit; }
    bool landingCgOk() const { return m_computation.landing.withinEnvelope; }
    QString landingStatus() const { return m_computation.landing.status; }
    bool marked() const { return m_marked; }

    QVariant chart() const { return QVariant::fromValue(chartData()); }
    CgChartData chartData() const;
    QString chartKey() const;
    void setChartVersion(int version);

    // What the balance sheet is made of, with the chart's picture; "doubts" names each marked
    // field and why.
    QVariantMap reportInput(const QByteArray& chartPng) const;

signals:
    void aircraftChanged();
    void computed();
    void chartKeyChanged();
    void customDialogRequested();
    void customAircraftSaved();

private:
    const MassBalance::AircraftSpec& m_spec;
    LoadStationModel* m_stations;
    int m_selectedRow = 1;
    std::optional<MassBalance::Aircraft> m_custom;
    MassBalance::Computation m_computation;
    MassBalance::ResultsMap m_results;
    bool m_marked = false;
    QList<MassBalance::FieldIssue> m_issues;
    int m_chartVersion = 0;
};
