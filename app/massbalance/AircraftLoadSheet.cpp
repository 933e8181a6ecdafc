/*
 * Keeps the load sheet of one aircraft type: the chosen aircraft, the station fields and the mass
 * and balance computed from them. A change of field text, a chosen fleet row or a saved custom
 * aircraft each leads to compute(), which refreshes computation, results and issues together and
 * then emits computed(). The text, chart and report methods only read that stored state, so they
 * show the last computation. A custom aircraft, while set, takes precedence over the selected
 * fleet row.
 */
#include "AircraftLoadSheet.h"

using namespace MassBalance;
using namespace Qt::StringLiterals;

namespace {

const QString kCustomRowText = u"Custom / Enter Manually..."_s;
const QString kRequired = u"Required"_s;

QString kilograms(Kilograms mass)
{
    return QString::number(mass.value(), 'f', 1) + u" kg"_s;
}

// Centre of gravity is held in millimetres and shown in metres, so 2400 reads "2.400 m".
QString metres(Millimetres cg)
{
    return QString::number(cg.value() / 1000, 'f', 3) + u" m"_s;
}

} // namespace

AircraftLoadSheet::AircraftLoadSheet(QObject* parent) : AircraftLoadSheet(AircraftType::Da40Ng, parent) {}

// The station model is built from m_spec, so m_spec has to be initialised before m_stations.
AircraftLoadSheet::AircraftLoadSheet(AircraftType type, QObject* parent)
    : QObject(parent), m_spec(specOf(type)), m_stations(new LoadStationModel(m_spec, this))
{
    // One computation per change of a field's text.
    connect(m_stations, &LoadStationModel::textChanged, this, &AircraftLoadSheet::compute);
}

QString AircraftLoadSheet::selectorTitle() const
{
    return u"Select %1 Aircraft"_s.arg(m_spec.name);
}

// One name per fleet entry in the same order, so a position in this list can be passed to
// chooseRow() as it is.
QStringList AircraftLoadSheet::fleetNames() const
{
    QStringList names;
    for (const Aircraft& aircraft : m_spec.fleet)
        names.append(aircraft.isCustomRow() ? kCustomRowText : aircraft.registration);
    return names;
}

QString AircraftLoadSheet::selectedText() const
{
    if (m_custom)
        return u"Custom: "_s + m_custom->registration;
    return fleetNames().value(m_selectedRow);
}

Aircraft AircraftLoadSheet::aircraft() const
{
    // QList::value() returns a default-constructed Aircraft for a row outside the fleet, so an
    // empty fleet doesn't fail here.
    return m_custom ? *m_custom : m_spec.fleet.value(m_selectedRow);
}

void AircraftLoadSheet::setStationText(int row, const QString& text)
{
    m_stations->setText(row, text);
}

void AircraftLoadSheet::chooseRow(int row)
{
    if (row < 0 || row >= m_spec.fleet.size())
        return;
    // The custom row only asks for the dialog. The current aircraft stays selected until
    // saveCustomAircraft() succeeds, so cancelling needs no undo.
    if (m_spec.fleet[row].isCustomRow()) {
        emit customDialogRequested();
        return;
    }
    m_selectedRow = row;
    // Without this reset aircraft() would go on returning the custom aircraft and the chosen row
    // would have no effect.
    m_custom.reset();
    emit aircraftChanged();
    compute();
}

// Checks in two rounds, missing fields first and unreadable numbers second, and returns the
// messages keyed by field name. An empty map means the aircraft was saved; on a refusal nothing is
// changed and no signal is sent.
QVariantMap AircraftLoadSheet::saveCustomAircraft(const QString& registration, const QString& emptyWeight,
                                                  const QString& emptyCg)
{
    QVariantMap refused;
    if (registration.trimmed().isEmpty())
        refused.insert(u"registration"_s, kRequired);
    if (emptyWeight.trimmed().isEmpty())
        refused.insert(u"emptyWeight"_s, kRequired);
    if (emptyCg.trimmed().isEmpty())
        refused.insert(u"emptyCg"_s, kRequired);
    if (!refused.isEmpty())
        return refused;

    const FieldReading weight = readField(emptyWeight);
    const FieldReading cg = readField(emptyCg);
    if (weight.issue == FieldIssue::NotANumber)
        refused.insert(u"emptyWeight"_s, u"Not a number"_s);
    if (cg.issue == FieldIssue::NotANumber)
        refused.insert(u"emptyCg"_s, u"Not a number"_s);
    if (!refused.isEmpty())
        return refused;

    // The centre of gravity is entered in metres and stored in millimetres: 2.4 becomes 2400. The
    // registration is trimmed and put in upper case.
    m_custom = Aircraft{registration.trimmed().toUpper(), Kilograms(weight.value), Millimetres(cg.value * 1000)};
    m_selectedRow = 0;
    emit aircraftChanged();
    compute();
    // Sent after compute(), so whoever closes the dialog on it already finds the new results.
    emit customAircraftSaved();
    return refused;
}

void AircraftLoadSheet::compute()
{
    const FormReading form = readForm(m_spec, m_stations->texts());
    // The qualifier is needed: inside this class the plain name finds the member function, which
    // takes no arguments.
    m_computation = MassBalance::compute(m_spec, aircraft(), form.loading);
    m_results = m_computation.results(m_spec);
    m_marked = form.marked();
    m_issues = form.issues;
    m_stations->setIssues(form.issues);
    // Sent last, when all the stored values belong to the same reading of the form.
    emit computed();
}

QString AircraftLoadSheet::takeoffWeightText() const
{
    return kilograms(m_computation.takeoff.mass);
}

QString AircraftLoadSheet::takeoffCgText() const
{
    return metres(m_computation.takeoff.cg);
}

QString AircraftLoadSheet::landingWeightText() const
{
    return kilograms(m_computation.landing.mass);
}

QString AircraftLoadSheet::landingCgText() const
{
    return metres(m_computation.landing.cg);
}

CgChartData AircraftLoadSheet::chartData() const
{
    return CgChart::dataFor(m_spec, m_computation);
}

QString AircraftLoadSheet::chartKey() const
{
    // The version is part of the key, so a new version gives a new key for the same aircraft type.
    return u"cg-chart-%1-v%2"_s.arg(m_spec.key).arg(m_chartVersion);
}

void AircraftLoadSheet::setChartVersion(int version)
{
    if (version == m_chartVersion)
        return;
    m_chartVersion = version;
    emit chartKeyChanged();
}

// Gathers plain values for the report from the last computation. The envelope goes out in the
// stored units, with centre of gravity as x and mass as y, not in the metres used by the text
// methods.
QVariantMap AircraftLoadSheet::reportInput(const QByteArray& chartPng) const
{
    QVariantMap results;
    for (const auto& [key, value] : m_results)
        results.insert(key, value);
    QVariantList envelope;
    for (const EnvelopePoint& p : m_spec.envelope)
        envelope.append(QVariantMap{{u"x"_s, p.cg.value()}, {u"y"_s, p.mass.value()}});
    QStringList doubts;
    const QStringList labels = m_spec.fieldLabels();
    // Issues and labels are matched by position, and the double bound keeps the loop inside both
    // lists, also when no issues are stored yet.
    for (qsizetype i = 0; i < m_issues.size() && i < labels.size(); ++i)
        if (m_issues[i] != FieldIssue::None)
            doubts.append(labels[i] + u": "_s + issueText(m_issues[i]));
    const Aircraft used = aircraft();
    return {{u"aircraftType"_s, m_spec.name},
            {u"doubts"_s, doubts},
            {u"registration"_s, used.registration},
            {u"results"_s, results},
            {u"cgEnvelope"_s, envelope},
            {u"chartImage"_s, chartPng},
            {u"emptyWeight"_s, used.emptyWeight.value()}};
}
