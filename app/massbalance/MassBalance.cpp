/*
 * Turns the texts of a load form into masses, centres of gravity and limit verdicts. readForm
 * parses each field into a number and an issue, and compute adds the resulting loading to the
 * empty aircraft to get the take-off and landing points, which check holds against the type's
 * maximum mass and envelope. Arms, limits and fleets come from two specs, each built on first use.
 * Fields are matched to stations by position, so labels, units, texts and masses must keep the
 * same order.
 */
#include "MassBalance.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MassBalance {

namespace {

// Absolute slack of the edge test, used both for the cross product and for the coordinates of an
// edge's ends.
constexpr double kTolerance = 1e-9;

Aircraft row(const char16_t* registration, double emptyWeight, double emptyArm)
{
    return {QString::fromUtf16(registration), Kilograms(emptyWeight), Millimetres(emptyArm)};
}

QList<EnvelopePoint> envelopeOf(std::initializer_list<std::pair<double, double>> points)
{
    QList<EnvelopePoint> envelope;
    for (const auto& [cg, mass] : points)
        envelope.append({Millimetres(cg), Kilograms(mass)});
    return envelope;
}

// First entry of both fleets, told apart by its registration. With zero weight and arm it adds
// neither mass nor moment in compute.
const Aircraft kCustomRow{kCustomRegistration, Kilograms(0), Millimetres(0)};

AircraftSpec makeDa40Ng()
{
    // Arms and envelope CGs are in millimetres, but the chart range gives its CGs in metres. Both
    // front seats must keep the same arm, because compute multiplies their summed mass by the arm
    // of the first one.
    AircraftSpec spec{
        .type = AircraftType::Da40Ng,
        .name = u"DA40 NG"_s,
        .key = u"da40"_s,
        .fleet = {kCustomRow,
                  row(u"QX-TBK", 974.3, 2470),
                  row(u"QX-TBM", 974.4, 2465),
                  row(u"QX-TBR", 978.4, 2474),
                  row(u"QX-TBS", 981, 2474),
                  row(u"QX-TBW", 979.5, 2474),
                  row(u"QX-TBZ", 977.52, 2471.4),
                  row(u"QX-TDF", 936.8, 2410),
                  row(u"QX-TDH", 944.4, 2410),
                  row(u"QX-TDJ", 944.3, 2410),
                  row(u"QX-TDM", 943.8, 2410),
                  row(u"QX-TDO", 945, 2410),
                  row(u"QX-TDU", 942.2, 2410),
                  row(u"QX-TDX", 941.8, 2410),
                  row(u"QX-TGA", 938.8, 2410),
                  row(u"QX-TGE", 945, 2410)},
        .massStations = {{u"Pilot"_s, Millimetres(2300), StationRole::FrontSeat},
                         {u"Co-pilot"_s, Millimetres(2300), StationRole::FrontSeat},
                         {u"Rear Passengers"_s, Millimetres(3250), StationRole::RearSeat},
                         {u"Baggage"_s, Millimetres(3890), StationRole::Baggage},
                         {u"Baggage Tube"_s, Millimetres(4540), StationRole::Baggage}},
        .fuelArm = Millimetres(2630),
        .maxMass = Kilograms(1310),
        .envelope = envelopeOf({{2400, 940}, {2400, 1080}, {2469, 1310}, {2530, 1310}, {2530, 940}}),
        .chartRange = {2.4, 2.55, 940, 1360},
    };
    return spec;
}

AircraftSpec makeDa42Vi()
{
    // The baggage stations lie at different arms, from 600 to 3970 mm, so their moments cannot be
    // taken from a summed mass as those of the seats are.
    AircraftSpec spec{
        .type = AircraftType::Da42Vi,
        .name = u"DA42 VI"_s,
        .key = u"da42"_s,
        .fleet = {kCustomRow,
                  row(u"QX-TKB", 1456, 2360),
                  row(u"QX-TKC", 1450, 2360),
                  row(u"QX-TKE", 1486.25, 2350),
                  row(u"QX-TKG", 1516.5, 2410),
                  row(u"QX-TKN", 1500, 2410),
                  row(u"QX-TKR", 1486.25, 2410),
                  row(u"QX-TKW", 1486.25, 2410)},
        .massStations = {{u"Pilot"_s, Millimetres(2300), StationRole::FrontSeat},
                         {u"Co-pilot"_s, Millimetres(2300), StationRole::FrontSeat},
                         {u"Rear Passengers"_s, Millimetres(3250), StationRole::RearSeat},
                         {u"Nose Baggage"_s, Millimetres(600), StationRole::NoseBaggage},
                         {u"Standard Baggage"_s, Millimetres(3650), StationRole::Baggage},
                         {u"Short Extension"_s, Millimetres(3970), StationRole::Baggage}},
        .fuelArm = Millimetres(3200),
        .maxMass = Kilograms(1999),
        // Already closed: the last point repeats the first.
        .envelope = envelopeOf({{2350, 1450}, {2350, 1468}, {2434, 1999}, {2480, 1999}, {2480, 1700},
                                {2454, 1450}, {2350, 1450}}),
        .chartRange = {2.35, 2.5, 1450, 2050},
    };
    return spec;
}

// The arm shared by the stations of a seat row.
Millimetres rowArm(const AircraftSpec& spec, StationRole role)
{
    for (const MassStation& station : spec.massStations)
        if (station.role == role)
            return station.arm;
    // Without such a station the seat sum in compute is 0 as well, so the zero arm loses no
    // moment.
    return Millimetres(0);
}

CheckedPoint check(const AircraftSpec& spec, Kilograms mass, Moment moment)
{
    CheckedPoint point;
    point.mass = mass;
    // A mass of zero or less has no meaningful CG; 0 mm stands in and the division is avoided.
    point.cg = mass > Kilograms(0) ? moment / mass : Millimetres(0);
    // The limit is inclusive: a DA40 NG at exactly 1310 kg passes.
    point.massWithinLimit = mass <= spec.maxMass;
    point.withinEnvelope = isWithinEnvelope(point.cg, point.mass, spec.envelope);
    // Mass is judged first. Both envelopes end at the maximum mass, so an overweight point is
    // outside the envelope too and would otherwise be reported as a CG problem.
    point.status = !point.massWithinLimit ? kOverweight : !point.withinEnvelope ? kCgOutOfLimits : kWithinLimits;
    return point;
}

// An exponent's digits as a number, held at ±10^15 beyond that (no double reaches it).
long long exponentOf(QStringView digits)
{
    constexpr long long kHeld = 1'000'000'000'000'000LL;
    const bool negative = digits.startsWith(u'-');
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        digits = digits.mid(1);
    long long value = 0;
    // Capping after each digit keeps value * 10 near 10^16 at most, so a long run of digits cannot
    // overflow the long long.
    for (const QChar c : digits)
        value = std::min(kHeld, value * 10 + c.digitValue());
    return negative ? -value : value;
}

// Whether a number too large or too small for a double is the former: the power of ten of its
// first significant digit is above 0.
bool overflows(const QString& number)
{
    const qsizetype e = number.indexOf(u'e', 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? number : number.left(e);
    const long long exponent = e < 0 ? 0 : exponentOf(QStringView(number).mid(e + 1));
    const qsizetype point = mantissa.indexOf(u'.');
    const qsizetype integerEnd = point < 0 ? mantissa.size() : point;
    for (qsizetype i = 0; i < mantissa.size(); ++i) {
        const QChar c = mantissa[i];
        if (!c.isDigit() || c == u'0')
            continue;
        // The digit's power of ten within the mantissa.
        const long long power = i < integerEnd ? integerEnd - i - 1 : integerEnd - i;
        // The first digit of 12.5 has power 1, the 5 of 0.05 has power -2. The sign of the sum is
        // enough because the caller asks only about numbers outside a double's range: 1e400 gives
        // 400, 1e-400 gives -400.
        return power + exponent > 0;
    }
    return false;
}

} // namespace

bool Aircraft::isCustomRow() const
{
    return registration == kCustomRegistration;
}

QStringList AircraftSpec::fieldLabels() const
{
    QStringList labels;
    for (const MassStation& station : massStations)
        labels.append(station.label);
    // The two fuel fields follow the stations, and fieldUnits must list its units in the same
    // order.
    labels << u"Fuel"_s << u"Fuel to be Consumed"_s;
    return labels;
}

QStringList AircraftSpec::fieldUnits() const
{
    QStringList units(massStations.size(), u"kg"_s);
    units << u"US Gal"_s << u"US Gal"_s;
    return units;
}

const AircraftSpec& da40Ng()
{
    // Initialised once, even with concurrent first calls, so the returned reference stays valid
    // and always names the same object.
    static const AircraftSpec spec = makeDa40Ng();
    return spec;
}

const AircraftSpec& da42Vi()
{
    static const AircraftSpec spec = makeDa42Vi();
    return spec;
}

const AircraftSpec& specOf(AircraftType type)
{
    return type == AircraftType::Da40Ng ? da40Ng() : da42Vi();
}

bool isPointInPolygon(QPointF point, const QList<QPointF>& polygon)
{
    const double px = point.x();
    const double py = point.y();
    bool inside = false;
    const qsizetype n = polygon.size();
    // j trails i by one and starts at the last point, so the closing edge is tested even when the
    // outline is left open. If the first point is repeated, that edge has no length and changes
    // nothing. An empty polygon contains no point.
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const QPointF a = polygon[i];
        const QPointF b = polygon[j];
        // The cross product is 0 when the point lies on the line through a and b, and the bounds
        // then confine it to the segment. Points on the outline therefore count as inside.
        const double cross = (b.x() - a.x()) * (py - a.y()) - (px - a.x()) * (b.y() - a.y());
        if (std::abs(cross) < kTolerance && std::min(a.x(), b.x()) - kTolerance <= px
            && px <= std::max(a.x(), b.x()) + kTolerance && std::min(a.y(), b.y()) - kTolerance <= py
            && py <= std::max(a.y(), b.y()) + kTolerance)
            return true;
        // Counts the edges crossed by a ray towards larger x. The strict comparison on both ends
        // counts a shared vertex consistently and rules out horizontal edges, so the division
        // below never has a zero divisor.
        if ((a.y() > py) != (b.y() > py)) {
            const double xCross = (b.x() - a.x()) * (py - a.y()) / (b.y() - a.y()) + a.x();
            // For (2410, 1200) in the DA40 NG envelope, the sloping edge is met at 2436 and the
            // right one at 2530: two flips, so outside. For (2450, 1000) only the right edge
            // counts: inside.
            if (px < xCross)
                inside = !inside;
        }
    }
    return inside;
}

bool isWithinEnvelope(Millimetres cg, Kilograms mass, const QList<EnvelopePoint>& envelope)
{
    QList<QPointF> polygon;
    polygon.reserve(envelope.size());
    for (const EnvelopePoint& p : envelope)
        polygon.append(QPointF(p.cg.value(), p.mass.value()));
    return isPointInPolygon(QPointF(cg.value(), mass.value()), polygon);
}

QString issueText(FieldIssue issue)
{
    switch (issue) {
    case FieldIssue::None:
        return {};
    case FieldIssue::NotANumber:
        return u"Not a number: counted as 0"_s;
    case FieldIssue::Negative:
        return u"Negative value"_s;
    case FieldIssue::AboveFuelOnBoard:
        return u"More than the fuel on board"_s;
    }
    return {};
}

FieldReading readField(QStringView text)
{
    // Accepts 12, 12., ,5 and 1e3. Two separators, as in 1,234.5, are refused, while 1,234 is read
    // as 1.234.
    static const QRegularExpression kNumber(u"^[+-]?(?:[0-9]+(?:[.,][0-9]*)?|[.,][0-9]+)(?:[eE][+-]?[0-9]+)?$"_s);
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return {};
    if (!kNumber.match(trimmed).hasMatch())
        return {0, FieldIssue::NotANumber};
    QString point = trimmed;
    // The byte array conversion expects a decimal point whatever the user's locale.
    point.replace(u',', u'.');
    // The text is a number by now: a failed conversion is an overflow (not a number) or an
    // underflow (0).
    bool ok = false;
    const double value = point.toLatin1().toDouble(&ok);
    // So 1e400 is marked as not a number, while 1e-400 counts as 0 without a mark.
    if (!std::isfinite(value) || (!ok && overflows(point)))
        return {0, FieldIssue::NotANumber};
    const double number = ok ? value : 0.0;
    // A negative number is marked but keeps its value, which goes on into the loading.
    return {number, number < 0 ? FieldIssue::Negative : FieldIssue::None};
}

bool FormReading::marked() const
{
    return std::any_of(issues.begin(), issues.end(), [](FieldIssue issue) { return issue != FieldIssue::None; });
}

FormReading readForm(const AircraftSpec& spec, const QStringList& texts)
{
    FormReading form;
    QList<double> values;
    for (int i = 0; i < spec.fieldCount(); ++i) {
        // A missing text is read like an empty field, so a short list is accepted.
        const FieldReading reading = readField(i < texts.size() ? QStringView(texts[i]) : QStringView());
        values.append(reading.value);
        form.issues.append(reading.issue);
    }
    for (qsizetype i = 0; i < spec.massStations.size(); ++i)
        form.loading.masses.append(Kilograms(values[i]));
    form.loading.fuel = UsGallons(values[spec.fuelField()]);
    form.loading.burn = UsGallons(values[spec.burnField()]);
    // An issue already found in this field is kept. Fuel is held at 0 or more here, so with fuel
    // -5 and burn 0 only the fuel is marked; burning exactly the fuel on board is allowed.
    if (form.issues[spec.burnField()] == FieldIssue::None && form.loading.burn > std::max(form.loading.fuel, UsGallons(0)))
        form.issues[spec.burnField()] = FieldIssue::AboveFuelOnBoard;
    return form;
}

Computation compute(const AircraftSpec& spec, const Aircraft& aircraft, const Loading& loading)
{
    Computation c;
    Moment baggageMoment;
    for (qsizetype i = 0; i < spec.massStations.size(); ++i) {
        const MassStation& station = spec.massStations[i];
        // A station without a mass in the loading counts as 0 kg.
        const Kilograms mass = i < loading.masses.size() ? loading.masses[i] : Kilograms(0);
        switch (station.role) {
        case StationRole::FrontSeat:
            c.frontSeats += mass;
            break;
        case StationRole::RearSeat:
            c.rearSeats += mass;
            break;
        case StationRole::NoseBaggage:
            c.noseBaggage += mass;
            baggageMoment += mass * station.arm;
            break;
        case StationRole::Baggage:
            c.baggage += mass;
            baggageMoment += mass * station.arm;
            break;
        }
    }
    const Kilograms fuel = fuelMass(loading.fuel);
    const Kilograms burn = fuelMass(loading.burn);

    const Kilograms takeoffMass = aircraft.emptyWeight + c.frontSeats + c.rearSeats + c.noseBaggage + c.baggage + fuel;
    // With 945 kg at 2410 mm, 160 kg in front, 80 kg in the rear of a DA40 NG and no fuel, the
    // moment is 2277450 + 368000 + 260000 = 2905450 over 1185 kg, a CG of about 2451.9 mm.
    const Moment takeoffMoment = aircraft.emptyWeight * aircraft.emptyArm
                                 + c.frontSeats * rowArm(spec, StationRole::FrontSeat)
                                 + c.rearSeats * rowArm(spec, StationRole::RearSeat) + baggageMoment
                                 + fuel * spec.fuelArm;
    c.takeoff = check(spec, takeoffMass, takeoffMoment);
    // Only fuel leaves between the two points, so its mass and its moment at the fuel arm are both
    // taken off; the same limits apply to landing.
    c.landing = check(spec, takeoffMass - burn, takeoffMoment - burn * spec.fuelArm);
    return c;
}

ResultsMap Computation::results(const AircraftSpec& spec) const
{
    ResultsMap map;
    map.append({u"frontSeatsWeight"_s, frontSeats.value()});
    map.append({u"rearSeatsWeight"_s, rearSeats.value()});
    // The DA40 NG has no nose station, so its sum stays 0 and the entry is left out.
    if (spec.type == AircraftType::Da42Vi)
        map.append({u"noseBaggageWeight"_s, noseBaggage.value()});
    map.append({u"baggageWeight"_s, baggage.value()});
    map.append({u"takeoffWeight"_s, takeoff.mass.value()});
    // CGs are passed on in millimetres and unrounded.
    map.append({u"takeoffCg"_s, takeoff.cg.value()});
    map.append({u"takeoffStatus"_s, takeoff.status});
    map.append({u"landingWeight"_s, landing.mass.value()});
    map.append({u"landingCg"_s, landing.cg.value()});
    map.append({u"landingStatus"_s, landing.status});
    return map;
}

} // namespace MassBalance
