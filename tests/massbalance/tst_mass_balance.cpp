// The mass-and-balance arithmetic: the worked examples and the envelope's boundaries of both
// types, the point-in-polygon test, the reading of the load form, and the step's state (its
// tabs, chart version, aircraft choice and custom-aircraft dialog).
#include "massbalance/AircraftLoadSheet.h"
#include "massbalance/MassBalance.h"
#include "massbalance/WeightBalanceScreenState.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <cmath>

using namespace MassBalance;
using namespace Qt::StringLiterals;

// Checks the path from typed text to reported status. Rows of load texts are read into a loading,
// computed against a type's limits and a fleet aircraft, and compared with masses, CGs and
// statuses written out beforehand. Later tests drive the same arithmetic through a sheet and
// through the screen state that owns one sheet per type, watching signals, display texts, marks
// and the chart version. The two enums are declared as metatypes because they travel as test data
// columns.
Q_DECLARE_METATYPE(MassBalance::AircraftType)
Q_DECLARE_METATYPE(MassBalance::FieldIssue)

namespace {

// Puts CG on x and mass on y and keeps the envelope's order, including a repeated closing point.
// Points tested against the result must use the same axis order, as {cg, mass}; swapped axes would
// still compile.
QList<QPointF> polygonOf(const QList<EnvelopePoint>& envelope)
{
    QList<QPointF> points;
    for (const EnvelopePoint& p : envelope)
        points.append(QPointF(p.cg.value(), p.mass.value()));
    return points;
}

// An aircraft that weighs `mass` with its CG at `cg`: with nothing loaded, its take-off point.
Aircraft pointAircraft(double mass, double cg)
{
    return {u"TEST"_s, Kilograms(mass), Millimetres(cg)};
}

// Keeps the entries in stored order, so comparing the result with an expected list checks the
// order of the report keys as well as their presence.
QStringList keysOf(const ResultsMap& map)
{
    QStringList keys;
    for (const auto& entry : map)
        keys.append(entry.first);
    return keys;
}

// Types the texts into a sheet's fields, one change each.
void fill(AircraftLoadSheet& sheet, const QStringList& texts)
{
    // Fields past the end of the list are left as they are, so a short list fills only the leading
    // stations. The sheet goes through each intermediate load on the way to the last one.
    for (int i = 0; i < texts.size(); ++i)
        sheet.setStationText(i, texts[i]);
}

// The bound is inclusive. A NaN on either side makes the comparison false, so a CG from a zero
// division fails the check instead of slipping through.
bool near(double actual, double expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, once per row. The class has no fields: each test builds what it needs, so no test depends
// on another having run.
class MassBalanceTest : public QObject {
    Q_OBJECT

private slots:
    // --- The computation.

    void workedExamples_data()
    {
        // The column names must equal the variable names in the QFETCH calls of workedExamples(),
        // with the same types, and each row must stream its values in this order. A mismatch shows
        // up only when the test runs.
        QTest::addColumn<AircraftType>("type");
        QTest::addColumn<int>("fleetRow");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<double>("takeoffMass");
        QTest::addColumn<double>("takeoffCg");
        QTest::addColumn<double>("landingMass");
        QTest::addColumn<double>("landingCg");

        // Pilot, Co-pilot, Rear Passengers, Baggage, Baggage Tube, Fuel, Fuel to be Consumed.
        QTest::newRow("DA40 NG QX-TBK, the worked example")
            << AircraftType::Da40Ng << 1 << QStringList{u"80"_s, u"70"_s, {}, u"10"_s, {}, u"20"_s, u"10"_s}
            << 1195.623642 << 2468.7553 << 1164.961821 << 2464.5113;
        // An empty text list stands for a form where nothing was typed: missing fields count as 0,
        // so both points stay at the empty mass and arm.
        QTest::newRow("DA40 NG QX-TBK, nothing loaded") << AircraftType::Da40Ng << 1 << QStringList{} << 974.3
                                                        << 2470.0 << 974.3 << 2470.0;
        // 936.8 + 90 + 100 + 5 + 10 gal (30.661821 kg); 5 gal (15.3309105 kg) burnt.
        QTest::newRow("DA40 NG QX-TDF, rear seats and tube")
            << AircraftType::Da40Ng << 7 << QStringList{u"90"_s, {}, u"100"_s, {}, u"5"_s, u"10"_s, u"5"_s}
            << 1162.461821 << 2488.7085 << 1147.1309105 << 2486.8202;
        // Pilot, Co-pilot, Rear Passengers, Nose Baggage, Standard Baggage, Short Extension, Fuel,
        // Fuel to be Consumed.
        QTest::newRow("DA42 VI QX-TKB, nothing loaded") << AircraftType::Da42Vi << 1 << QStringList{} << 1456.0
                                                        << 2360.0 << 1456.0 << 2360.0;
        // Take-off is 1456 + 80 + 75 + 10 + 20 + 5 = 1646 kg plus 40 gal, 122.647284 kg, giving
        // 1768.647284. Burning 20 gal takes off 61.323642 kg and leaves 1707.323642.
        QTest::newRow("DA42 VI QX-TKB, every kind of station")
            << AircraftType::Da42Vi << 1
            << QStringList{u"80"_s, u"75"_s, {}, u"10"_s, u"20"_s, u"5"_s, u"40"_s, u"20"_s} << 1768.647284
            << 2422.1796 << 1707.323642 << 2394.2418;
        // 1516.5 + 80 + 150 = 1746.5 kg. With no fuel on board and none burnt, landing repeats
        // take-off in both mass and CG.
        QTest::newRow("DA42 VI QX-TKG, rear seats")
            << AircraftType::Da42Vi << 4 << QStringList{u"80"_s, {}, u"150"_s, {}, {}, {}, {}, {}} << 1746.5
            << 2477.10564 << 1746.5 << 2477.10564;
    }

    void workedExamples()
    {
        QFETCH(AircraftType, type);
        QFETCH(int, fleetRow);
        QFETCH(QStringList, texts);
        QFETCH(double, takeoffMass);
        QFETCH(double, takeoffCg);
        QFETCH(double, landingMass);
        QFETCH(double, landingCg);
        const AircraftSpec& spec = specOf(type);
        // Only the loading of the form reading goes into the computation; the issues found in the
        // fields are dropped here and tested on their own in formMarks().
        const Computation c = compute(spec, spec.fleet[fleetRow], readForm(spec, texts).loading);
        // The masses are written out in full, so 1e-6 kg is enough. The CGs are rounded: the first
        // row's moment divided by its mass is about 2468.75528 against the written 2468.7553,
        // which is why the CG checks allow 1e-3 mm. On failure the actual value is printed with
        // enough digits to see the difference.
        QVERIFY2(near(c.takeoff.mass.value(), takeoffMass, 1e-6), qPrintable(QString::number(c.takeoff.mass.value(), 'f', 7)));
        QVERIFY2(near(c.takeoff.cg.value(), takeoffCg, 1e-3), qPrintable(QString::number(c.takeoff.cg.value(), 'f', 5)));
        QVERIFY2(near(c.landing.mass.value(), landingMass, 1e-6), qPrintable(QString::number(c.landing.mass.value(), 'f', 7)));
        QVERIFY2(near(c.landing.cg.value(), landingCg, 1e-3), qPrintable(QString::number(c.landing.cg.value(), 'f', 5)));
        QCOMPARE(c.takeoff.status, kWithinLimits);
        QCOMPARE(c.landing.status, kWithinLimits);
    }

    // Every row of both fleet tables, nothing loaded: the take-off and landing points are the
    // row's empty mass and arm.
    void fleetRows_data()
    {
        QTest::addColumn<AircraftType>("type");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("arm");
        // The rows must follow the order of each type's fleet table, and each type's rows must
        // stay together, because the row number is counted from the position here. Row 0 of both
        // fleets is the CUSTOM entry with no mass and no arm.
        const struct {
            AircraftType type;
            const char* registration;
            double mass;
            double arm;
        } rows[] = {
            {AircraftType::Da40Ng, "CUSTOM", 0, 0},        {AircraftType::Da40Ng, "QX-TBK", 974.3, 2470},
            {AircraftType::Da40Ng, "QX-TBM", 974.4, 2465}, {AircraftType::Da40Ng, "QX-TBR", 978.4, 2474},
            {AircraftType::Da40Ng, "QX-TBS", 981, 2474},   {AircraftType::Da40Ng, "QX-TBW", 979.5, 2474},
            {AircraftType::Da40Ng, "QX-TBZ", 977.52, 2471.4}, {AircraftType::Da40Ng, "QX-TDF", 936.8, 2410},
            {AircraftType::Da40Ng, "QX-TDH", 944.4, 2410}, {AircraftType::Da40Ng, "QX-TDJ", 944.3, 2410},
            {AircraftType::Da40Ng, "QX-TDM", 943.8, 2410}, {AircraftType::Da40Ng, "QX-TDO", 945, 2410},
            {AircraftType::Da40Ng, "QX-TDU", 942.2, 2410}, {AircraftType::Da40Ng, "QX-TDX", 941.8, 2410},
            {AircraftType::Da40Ng, "QX-TGA", 938.8, 2410}, {AircraftType::Da40Ng, "QX-TGE", 945, 2410},
            {AircraftType::Da42Vi, "CUSTOM", 0, 0},        {AircraftType::Da42Vi, "QX-TKB", 1456, 2360},
            {AircraftType::Da42Vi, "QX-TKC", 1450, 2360},  {AircraftType::Da42Vi, "QX-TKE", 1486.25, 2350},
            {AircraftType::Da42Vi, "QX-TKG", 1516.5, 2410}, {AircraftType::Da42Vi, "QX-TKN", 1500, 2410},
            {AircraftType::Da42Vi, "QX-TKR", 1486.25, 2410}, {AircraftType::Da42Vi, "QX-TKW", 1486.25, 2410},
        };
        int index = 0;
        AircraftType last = AircraftType::Da40Ng;
        for (const auto& r : rows) {
            // Restarts the count when the type changes. QX-TGE gets 15 and leaves index at 16; the
            // next row is the first DA42 VI, so index returns to 0 and QX-TKB gets 1. Going back
            // to an earlier type would restart at 0 too and give wrong row numbers.
            index = r.type == last ? index : 0;
            last = r.type;
            // The type is part of the row name because CUSTOM occurs in both fleets and would
            // otherwise name two rows alike.
            QTest::newRow(qPrintable(u"%1 %2"_s.arg(r.type == AircraftType::Da40Ng ? u"DA40 NG"_s : u"DA42 VI"_s,
                                                    QLatin1StringView(r.registration))))
                << r.type << index++ << QString::fromLatin1(r.registration) << r.mass << r.arm;
        }
        // These two rows reuse the columns differently: the empty registration tells fleetRows()
        // that the row number is the expected table size. They catch an aircraft added to a fleet
        // but not listed above, which the row by row checks cannot notice.
        QTest::newRow("DA40 NG table size") << AircraftType::Da40Ng << 16 << QString() << 0.0 << 0.0;
        QTest::newRow("DA42 VI table size") << AircraftType::Da42Vi << 8 << QString() << 0.0 << 0.0;
    }

    void fleetRows()
    {
        QFETCH(AircraftType, type);
        QFETCH(int, row);
        QFETCH(QString, registration);
        QFETCH(double, mass);
        QFETCH(double, arm);
        const AircraftSpec& spec = specOf(type);
        if (registration.isEmpty()) {
            QCOMPARE(int(spec.fleet.size()), row);
            return;
        }
        // QVERIFY leaves the test on failure, so a fleet shorter than expected is reported here
        // and is not indexed past its end.
        QVERIFY(row < int(spec.fleet.size()));
        const Aircraft& aircraft = spec.fleet[row];
        QCOMPARE(aircraft.registration, registration);
        QCOMPARE(aircraft.emptyWeight.value(), mass);
        QCOMPARE(aircraft.emptyArm.value(), arm);
        const Computation c = compute(spec, aircraft, readForm(spec, {}).loading);
        QCOMPARE(c.takeoff.mass.value(), mass);
        QCOMPARE(c.landing.mass.value(), mass);
        // The CG is a moment divided by a mass, so it may differ from the arm in the last digits.
        // For the CUSTOM row the mass is 0 and the CG must come out as 0, not as the NaN of 0 / 0.
        QVERIFY2(near(c.takeoff.cg.value(), arm, 1e-9), qPrintable(QString::number(c.takeoff.cg.value())));
        QVERIFY2(near(c.landing.cg.value(), arm, 1e-9), qPrintable(QString::number(c.landing.cg.value())));
    }

    void fuelMassAndMoment()
    {
        // 20 gal come to 61.323642 kg, the difference between the worked example's take-off mass
        // and its 1134.3 kg without fuel.
        QCOMPARE(fuelMass(UsGallons(20)).value(), 20 * 3.78541 * 0.81);
        // The computation is asked only for mass and CG, so the moment is recovered by multiplying
        // them. A tolerance of 1e-4 kg·mm on a mass of about 1196 kg pins the CG to roughly 1e-7
        // mm, far tighter than workedExamples() does.
        const Computation c = compute(da40Ng(), da40Ng().fleet[1],
                                      readForm(da40Ng(), {u"80"_s, u"70"_s, {}, u"10"_s, {}, u"20"_s, u"10"_s}).loading);
        // The moment of the worked example, 2951702.17846 kg·mm.
        QVERIFY(near(c.takeoff.cg.value() * c.takeoff.mass.value(), 2951702.17846, 1e-4));
    }

    // Each type's limits, as (mass, CG) points of an aircraft with nothing loaded.
    void envelopeBoundaries_data()
    {
        QTest::addColumn<AircraftType>("type");
        QTest::addColumn<double>("mass");
        QTest::addColumn<double>("cg");
        // The mass flag and the envelope flag are expected separately, since they can disagree: a
        // mass may respect the maximum while its point lies outside the polygon. The status sums
        // them up, and overweight takes precedence over a CG out of limits.
        QTest::addColumn<bool>("massWithin");
        QTest::addColumn<bool>("cgWithin");
        QTest::addColumn<QString>("status");

        const AircraftType da40 = AircraftType::Da40Ng;
        // Points on an edge or a corner count as inside, so a load of exactly the maximum mass is
        // accepted.
        QTest::newRow("DA40 exactly the maximum, on the top edge") << da40 << 1310.0 << 2500.0 << true << true << kWithinLimits;
        QTest::newRow("DA40 top edge's forward corner") << da40 << 1310.0 << 2469.0 << true << true << kWithinLimits;
        // The CG of 2500 mm would be fine at 1310 kg, but 0.01 kg more puts the point above the
        // top edge. Both flags are therefore false, and the status names the mass.
        QTest::newRow("DA40 1310.01 kg inside the CG range") << da40 << 1310.01 << 2500.0 << false << false << kOverweight;
        QTest::newRow("DA40 over the maximum and forward of the envelope") << da40 << 1400.0 << 2300.0 << false << false
                                                                         << kOverweight;
        QTest::newRow("DA40 on the forward limit") << da40 << 1000.0 << 2400.0 << true << true << kWithinLimits;
        // At 1200 kg the slanted limit lies at 2436 mm, as the next row shows, so 2430 is 6 mm too
        // far forward.
        QTest::newRow("DA40 forward of the slanted limit") << da40 << 1200.0 << 2430.0 << true << false << kCgOutOfLimits;
        // From this point to the top corner at 1310 kg and 2469 mm the limit moves 33 mm over 110
        // kg, that is 0.3 mm per kg.
        QTest::newRow("DA40 on the slanted limit") << da40 << 1200.0 << 2436.0 << true << true << kWithinLimits;
        QTest::newRow("DA40 on the aft limit") << da40 << 1100.0 << 2530.0 << true << true << kWithinLimits;
        QTest::newRow("DA40 aft of the envelope") << da40 << 1100.0 << 2530.5 << true << false << kCgOutOfLimits;
        // The mass flag looks at the maximum only, so too light an aircraft still passes it. The
        // envelope's lower edge is what refuses the point, and the status then speaks of the CG.
        QTest::newRow("DA40 below the minimum mass") << da40 << 930.0 << 2450.0 << true << false << kCgOutOfLimits;
        // The arm of 2450 mm given here is not what comes out: without mass the CG is reported as
        // 0, which lies outside the envelope.
        QTest::newRow("DA40 no mass at all") << da40 << 0.0 << 2450.0 << true << false << kCgOutOfLimits;

        const AircraftType da42 = AircraftType::Da42Vi;
        QTest::newRow("DA42 exactly the maximum, on the top edge") << da42 << 1999.0 << 2450.0 << true << true << kWithinLimits;
        QTest::newRow("DA42 1999.01 kg inside the CG range") << da42 << 1999.01 << 2450.0 << false << false << kOverweight;
        QTest::newRow("DA42 aft of the slanted aft limit") << da42 << 1451.0 << 2455.0 << true << false << kCgOutOfLimits;
        QTest::newRow("DA42 on the aft edge") << da42 << 1800.0 << 2480.0 << true << true << kWithinLimits;
        // This corner is in the DA42 VI list twice, as first and last point. It must still count
        // as inside and not be cancelled out by being met twice.
        QTest::newRow("DA42 the first vertex, repeated at the end") << da42 << 1450.0 << 2350.0 << true << true << kWithinLimits;
        QTest::newRow("DA42 on the bottom edge") << da42 << 1450.0 << 2400.0 << true << true << kWithinLimits;
        QTest::newRow("DA42 forward of the slanted forward limit") << da42 << 1700.0 << 2380.0 << true << false << kCgOutOfLimits;
        QTest::newRow("DA42 inside") << da42 << 1700.0 << 2400.0 << true << true << kWithinLimits;
    }

    void envelopeBoundaries()
    {
        QFETCH(AircraftType, type);
        QFETCH(double, mass);
        QFETCH(double, cg);
        QFETCH(bool, massWithin);
        QFETCH(bool, cgWithin);
        QFETCH(QString, status);
        const Computation c = compute(specOf(type), pointAircraft(mass, cg), Loading{});
        // With nothing loaded the moment is mass times arm, so dividing by the mass gives the arm
        // back. Zero mass has no quotient, and the CG is then defined as 0.
        if (mass > 0)
            QCOMPARE(c.takeoff.cg.value(), cg);
        else
            QCOMPARE(c.takeoff.cg.value(), 0.0);
        QCOMPARE(c.takeoff.massWithinLimit, massWithin);
        QCOMPARE(c.takeoff.withinEnvelope, cgWithin);
        QCOMPARE(c.takeoff.status, status);
        // Nothing burnt: the landing point is the take-off point.
        QCOMPARE(c.landing.status, status);
    }

    void landingOfMoreFuelThanOnBoard()
    {
        // 10 gal on board, 400 to be consumed: the landing mass falls to 0 or less.
        const AircraftSpec& spec = da40Ng();
        // Reading the form marks the impossible burn but does not refuse or cap it: the 400 gal go
        // into the loading as typed.
        const FormReading form = readForm(spec, {{}, {}, {}, {}, {}, u"10"_s, u"400"_s});
        const Computation c = compute(spec, spec.fleet[1], form.loading);
        // Take-off is 974.3 + 30.661821 kg, about 1005 kg, while 400 gal weigh about 1226.5 kg. A
        // landing mass that is not positive must give a CG of 0 and a status out of limits, never
        // a quotient with a negative divisor.
        QVERIFY(c.landing.mass.value() <= 0);
        QCOMPARE(c.landing.cg.value(), 0.0);
        QCOMPARE(c.landing.status, kCgOutOfLimits);
        QCOMPARE(form.issues[spec.burnField()], FieldIssue::AboveFuelOnBoard);
        QVERIFY(form.marked());
    }

    void resultsMapKeys()
    {
        const QStringList da40 = {u"frontSeatsWeight"_s, u"rearSeatsWeight"_s, u"baggageWeight"_s,
                                  u"takeoffWeight"_s,    u"takeoffCg"_s,       u"takeoffStatus"_s,
                                  u"landingWeight"_s,    u"landingCg"_s,       u"landingStatus"_s};
        QStringList da42 = da40;
        // The DA42 VI has one key more, placed before the baggage weight. This shifts every later
        // entry by one, so positions differ between the types and code that reads both should go
        // by key.
        da42.insert(2, u"noseBaggageWeight"_s);

        const Computation c40 = compute(da40Ng(), da40Ng().fleet[1],
                                        readForm(da40Ng(), {u"80"_s, u"70"_s, u"60"_s, u"10"_s, u"4"_s}).loading);
        const ResultsMap r40 = c40.results(da40Ng());
        // The order is checked first because the lines below read by position. A failure here ends
        // the test before a shorter map could be indexed out of range.
        QCOMPARE(keysOf(r40), da40);
        // Seats and baggage are reported as sums: 80 + 70 = 150 for the front seats and 10 + 4 =
        // 14 for baggage and tube together.
        QCOMPARE(r40[0].second.toDouble(), 150.0);
        QCOMPARE(r40[1].second.toDouble(), 60.0);
        QCOMPARE(r40[2].second.toDouble(), 14.0);
        QCOMPARE(r40[5].second.toString(), kWithinLimits);

        const Computation c42 = compute(da42Vi(), da42Vi().fleet[1],
                                        readForm(da42Vi(), {{}, {}, {}, u"12"_s, u"20"_s, u"5"_s}).loading);
        const ResultsMap r42 = c42.results(da42Vi());
        QCOMPARE(keysOf(r42), da42);
        // Nose baggage is kept out of the baggage sum: 12 is reported alone, and 20 + 5 = 25 for
        // the standard baggage and its extension.
        QCOMPARE(r42[2].second.toDouble(), 12.0);
        QCOMPARE(r42[3].second.toDouble(), 25.0);
    }

    // --- Point in polygon.

    void pointInPolygon_data()
    {
        QTest::addColumn<QList<QPointF>>("polygon");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<bool>("inside");

        // The square is left open, its last side from (10, 0) back to (0, 0) being implied. The
        // closed variant repeats the first point, as the DA42 VI envelope does, and must give the
        // same kind of answers.
        const QList<QPointF> square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
        QList<QPointF> closedSquare = square;
        closedSquare.append(square.first());
        QTest::newRow("empty list") << QList<QPointF>{} << QPointF(0, 0) << false;
        QTest::newRow("one point, the point itself") << QList<QPointF>{{3, 4}} << QPointF(3, 4) << true;
        QTest::newRow("one point, elsewhere") << QList<QPointF>{{3, 4}} << QPointF(3, 5) << false;
        QTest::newRow("inside") << square << QPointF(5, 5) << true;
        QTest::newRow("outside") << square << QPointF(15, 5) << false;
        QTest::newRow("a vertex") << square << QPointF(10, 10) << true;
        QTest::newRow("an edge") << square << QPointF(10, 4) << true;
        QTest::newRow("the implied closing edge") << square << QPointF(5, 0) << true;
        // This row and the next bracket the edge tolerance: a distance of 1e-11 is taken as
        // rounding and counts as on the edge, while 1e-6 is a real distance outside.
        QTest::newRow("beside an edge by 1e-11") << square << QPointF(10 + 1e-11, 4) << true;
        QTest::newRow("beside an edge by 1e-6") << square << QPointF(10 + 1e-6, 4) << false;
        // The point is collinear with the top edge but 2 units past its end, so an edge test must
        // check the span as well as the line.
        QTest::newRow("on the line of an edge, past its end") << square << QPointF(12, 10) << false;
        QTest::newRow("closed: inside") << closedSquare << QPointF(5, 5) << true;
        QTest::newRow("closed: outside") << closedSquare << QPointF(-1, 5) << false;
        QTest::newRow("closed: the repeated vertex") << closedSquare << QPointF(0, 0) << true;
        // At this height a horizontal ray runs through the repeated vertex and along the bottom
        // side, where counting crossings goes wrong most easily. The point must stay outside, and
        // the next row, on that side, inside.
        QTest::newRow("closed: at the repeated vertex's height, outside") << closedSquare << QPointF(-3, 0) << false;
        QTest::newRow("closed: at the repeated vertex's height, inside the span") << closedSquare << QPointF(4, 0) << true;
    }

    void pointInPolygon()
    {
        QFETCH(QList<QPointF>, polygon);
        QFETCH(QPointF, point);
        QFETCH(bool, inside);
        QCOMPARE(isPointInPolygon(point, polygon), inside);
    }

    // The DA42 VI list repeats its first point: the zero-length edge this makes never changes
    // a result, the list's open form gives the same answers everywhere.
    void zeroLengthClosingEdge()
    {
        const QList<QPointF> closed = polygonOf(da42Vi().envelope);
        // Guards the next step: if the list did not repeat its first point, dropping the last one
        // would remove a real corner and the two polygons would differ.
        QCOMPARE(closed.first(), closed.last());
        const QList<QPointF> open = closed.mid(0, closed.size() - 1);
        // The grid reaches past the envelope on all sides, so outside points are compared too. It
        // has 61 CGs by 77 masses, and steps of 2.5 and 7.5 are exact in binary, so the loops do
        // not drift and do reach their end values.
        for (double cg = 2340; cg <= 2490; cg += 2.5)
            for (double mass = 1440; mass <= 2010; mass += 7.5)
                QCOMPARE(isPointInPolygon({cg, mass}, closed), isPointInPolygon({cg, mass}, open));
    }

    // --- The load form.

    void readingFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<FieldIssue>("issue");

        // An empty or blank field is an unused station, not a mistake: it counts as 0 and carries
        // no mark.
        QTest::newRow("empty") << u""_s << 0.0 << FieldIssue::None;
        QTest::newRow("blank") << u"   "_s << 0.0 << FieldIssue::None;
        QTest::newRow("spaces around") << u"  80  "_s << 80.0 << FieldIssue::None;
        QTest::newRow("decimal point") << u"82.5"_s << 82.5 << FieldIssue::None;
        QTest::newRow("decimal comma") << u"82,5"_s << 82.5 << FieldIssue::None;
        QTest::newRow("comma, one digit") << u"1,5"_s << 1.5 << FieldIssue::None;
        QTest::newRow("sign") << u"+5"_s << 5.0 << FieldIssue::None;
        QTest::newRow("exponent") << u"1e3"_s << 1000.0 << FieldIssue::None;
        QTest::newRow("leading point") << u".5"_s << 0.5 << FieldIssue::None;
        QTest::newRow("trailing point") << u"5."_s << 5.0 << FieldIssue::None;
        // Too small for a double is read as 0 without a mark, since nothing is lost for a load.
        // Too large, as in 1e400 below, is marked, because no usable number stands for it.
        QTest::newRow("underflow") << u"1e-400"_s << 0.0 << FieldIssue::None;
        // A negative number keeps its value along with its mark, whereas text that is not a number
        // gives 0. Code using the value alone would therefore subtract a negative load.
        QTest::newRow("negative") << u"-5"_s << -5.0 << FieldIssue::Negative;
        QTest::newRow("letters") << u"abc"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("number and unit") << u"80kg"_s << 0.0 << FieldIssue::NotANumber;
        // The words for NaN and infinity are refused although number parsers often take them: a
        // NaN would spread through mass and CG and make every limit comparison false.
        QTest::newRow("nan") << u"nan"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("inf") << u"inf"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("-infinity") << u"-infinity"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("overflowing exponent") << u"1e400"_s << 0.0 << FieldIssue::NotANumber;
        // The value is -5e308, beyond the range of a double. Overflow wins over the sign: the
        // field is marked as not a number and reads 0, not as negative.
        QTest::newRow("overflowing, negative") << u"-0.5e309"_s << 0.0 << FieldIssue::NotANumber;
        // The exponent itself exceeds a 64-bit integer. Its sign still decides the outcome: a
        // positive one overflows and is marked, the negative one in the next row underflows to a
        // plain 0.
        QTest::newRow("an exponent too long for an integer") << u"1e99999999999999999999"_s << 0.0
                                                             << FieldIssue::NotANumber;
        QTest::newRow("a negative exponent too long for an integer") << u"1e-99999999999999999999"_s << 0.0
                                                                     << FieldIssue::None;
        // The exponent alone is within reach of a double, but the value is 1e-325, below the
        // smallest one, so the digits have to be taken into account to see the underflow.
        QTest::newRow("underflow written with digits") << u"0.001e-322"_s << 0.0 << FieldIssue::None;
        // A comma is a decimal mark here, never a thousands separator, so this text is refused
        // rather than read as 1234.5 or 1.234.
        QTest::newRow("thousands and decimals") << u"1,234.5"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("two points") << u"1.2.3"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("hexadecimal") << u"0x10"_s << 0.0 << FieldIssue::NotANumber;
        QTest::newRow("a lone sign") << u"-"_s << 0.0 << FieldIssue::NotANumber;
    }

    void readingFields()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(FieldIssue, issue);
        const FieldReading reading = readField(text);
        QCOMPARE(reading.value, value);
        QCOMPARE(reading.issue, issue);
    }

    void formMarks_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("markedFields");

        QTest::newRow("a sound load") << QStringList{u"80"_s, {}, {}, {}, {}, u"20"_s, u"10"_s} << QList<int>{};
        // Burning exactly what is on board is allowed; the mark needs strictly more, as with 20.5
        // out of 20 in the next row. The mark goes on field 6, the burn, and not on the fuel.
        QTest::newRow("all the fuel burnt") << QStringList{{}, {}, {}, {}, {}, u"20"_s, u"20"_s} << QList<int>{};
        QTest::newRow("more burnt than on board") << QStringList{{}, {}, {}, {}, {}, u"20"_s, u"20.5"_s} << QList<int>{6};
        QTest::newRow("burn without fuel") << QStringList{{}, {}, {}, {}, {}, {}, u"1"_s} << QList<int>{6};
        QTest::newRow("a negative pilot") << QStringList{u"-80"_s} << QList<int>{0};
        // Only the fuel is marked. The empty burn field stays clean even though its 0 is more than
        // -5.
        QTest::newRow("negative fuel") << QStringList{{}, {}, {}, {}, {}, u"-5"_s} << QList<int>{5};
        // The unreadable fuel counts as 0, so a burn of 3 gal exceeds it and both fields are
        // marked.
        QTest::newRow("not a number, and burn above it") << QStringList{{}, {}, {}, {}, {}, u"x"_s, u"3"_s}
                                                         << QList<int>{5, 6};
    }

    void formMarks()
    {
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, markedFields);
        const FormReading form = readForm(da40Ng(), texts);
        // Collects the marked field numbers in ascending order, so the expected lists must be
        // ascending as well.
        QList<int> marked;
        for (int i = 0; i < form.issues.size(); ++i)
            if (form.issues[i] != FieldIssue::None)
                marked.append(i);
        QCOMPARE(marked, markedFields);
        QCOMPARE(form.marked(), !markedFields.isEmpty());
    }

    // --- The step's state.

    void openingResults()
    {
        WeightBalanceScreenState state;
        // Row 1, the first real aircraft, is selected at the start, not the CUSTOM entry in row 0.
        // Both sheets are already computed when the constructor returns.
        QCOMPARE(state.da40()->selectedText(), u"QX-TBK"_s);
        QCOMPARE(state.da40()->takeoffWeightText(), u"974.3 kg"_s);
        QCOMPARE(state.da40()->takeoffCgText(), u"2.470 m"_s);
        QCOMPARE(state.da40()->landingWeightText(), u"974.3 kg"_s);
        QCOMPARE(state.da40()->takeoffStatus(), kWithinLimits);
        QCOMPARE(state.da42()->selectedText(), u"QX-TKB"_s);
        QCOMPARE(state.da42()->takeoffWeightText(), u"1456.0 kg"_s);
        QCOMPARE(state.da42()->landingCgText(), u"2.360 m"_s);
        QCOMPARE(state.da42()->landingStatus(), kWithinLimits);
        QCOMPARE(state.da40()->results().size(), 9);
        QCOMPARE(state.da42()->results().size(), 10);
        // The DA40 NG's first computation has counted once.
        QCOMPARE(state.chartVersion(), 1);
        QCOMPARE(state.da40()->chartKey(), u"cg-chart-da40-v1"_s);
    }

    void aSheetBeforeItsFirstComputation()
    {
        AircraftLoadSheet sheet;
        // Empty results are the sign of a sheet not yet computed. The statuses and flags below
        // already read as within limits, so they say nothing about a load until compute() or a
        // change of a field has run.
        QVERIFY(sheet.results().isEmpty());
        QCOMPARE(sheet.takeoffWeightText(), u"0.0 kg"_s);
        QCOMPARE(sheet.takeoffStatus(), kWithinLimits);
        QVERIFY(sheet.takeoffWeightOk());
        QVERIFY(sheet.landingCgOk());
    }

    void chartVersionRules()
    {
        WeightBalanceScreenState state;
        // The spies are attached after the state is built, so their counts leave out the opening
        // computations, while the chart version already stands at 1.
        QSignalSpy da40Computed(state.da40(), &AircraftLoadSheet::computed);
        QSignalSpy da42Computed(state.da42(), &AircraftLoadSheet::computed);
        QCOMPARE(state.chartVersion(), 1);

        // Each change of a DA40 NG field's text counts once; the same text again is no change.
        state.da40()->setStationText(0, u"8"_s);
        state.da40()->setStationText(0, u"80"_s);
        state.da40()->setStationText(0, u"80"_s);
        // 1 at the start, 2 after the 8, 3 after the 80. The repeated 80 neither computes nor
        // counts.
        QCOMPARE(state.chartVersion(), 3);
        QCOMPARE(da40Computed.size(), 2);
        QCOMPARE(state.da40()->takeoffWeightText(), u"1054.3 kg"_s);

        // Typing in a DA42 VI field computes it but leaves the version.
        state.da42()->setStationText(0, u"90"_s);
        QCOMPARE(state.chartVersion(), 3);
        QCOMPARE(da42Computed.size(), 1);

        // A settled switch to the DA42 VI tab computes it and counts once.
        state.setCurrentTab(1);
        // The switch computes the sheet again although no field has changed since the typing
        // above.
        QCOMPARE(da42Computed.size(), 2);
        QCOMPARE(state.chartVersion(), 4);
        // The key takes the version shared by the whole screen, not a count of its own sheet, so a
        // new version gives the chart a new name.
        QCOMPARE(state.da42()->chartKey(), u"cg-chart-da42-v4"_s);
        state.da42()->setStationText(1, u"70"_s);
        QCOMPARE(state.chartVersion(), 4);

        // Back on the DA40 NG tab: its computation counts, and so does the switch.
        state.setCurrentTab(0);
        QCOMPARE(da40Computed.size(), 3);
        // 4 becomes 6: one step for the computation that the switch causes on the DA40 NG sheet,
        // one for the switch itself. A switch to the DA42 VI tab counts one only, since that
        // sheet's computations do not count.
        QCOMPARE(state.chartVersion(), 6);

        // One more redraw after the frame.
        QSignalSpy redraw(&state, &WeightBalanceScreenState::redrawRequested);
        state.setCurrentTab(1);
        // wait() sees only signals emitted while it runs the event loop. A request sent directly
        // inside setCurrentTab() would be missed here, so this also shows that the redraw comes
        // later.
        QVERIFY(redraw.wait());
    }

    void choosingAircraft()
    {
        AircraftLoadSheet sheet(AircraftType::Da40Ng, nullptr);
        // A sheet built on its own has no screen state to start it, so the first computation is
        // asked for here, before the spies begin to count.
        sheet.compute();
        QSignalSpy dialog(&sheet, &AircraftLoadSheet::customDialogRequested);
        QSignalSpy computed(&sheet, &AircraftLoadSheet::computed);

        sheet.chooseRow(3);  // QX-TBR, 978.4 kg
        QCOMPARE(sheet.selectedRow(), 3);
        QCOMPARE(sheet.takeoffWeightText(), u"978.4 kg"_s);
        QCOMPARE(computed.size(), 1);

        // CUSTOM opens the dialog and changes nothing until it is saved.
        sheet.chooseRow(0);
        QCOMPARE(dialog.size(), 1);
        QCOMPARE(sheet.selectedRow(), 3);
        QCOMPARE(sheet.aircraft().registration, u"QX-TBR"_s);
        QCOMPARE(computed.size(), 1);

        // Rows that are not there change nothing.
        sheet.chooseRow(-1);
        // Valid rows run from 0 to 15, so 16 is the first one past the end.
        sheet.chooseRow(16);
        QCOMPARE(sheet.selectedRow(), 3);
        QCOMPARE(computed.size(), 1);
        // The list shows a prompt in row 0, while the fleet table holds the registration CUSTOM
        // there. The number of rows stays the same, so list rows and fleet rows match.
        QCOMPARE(sheet.fleetNames().first(), u"Custom / Enter Manually..."_s);
        QCOMPARE(sheet.fleetNames().size(), 16);
    }

    void customAircraftDialog_data()
    {
        QTest::addColumn<AircraftType>("type");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QString>("emptyWeight");
        QTest::addColumn<QString>("emptyCg");
        // Maps each refused field to its message; an empty map means the aircraft was saved. The
        // three saved columns are read only in that case.
        QTest::addColumn<QVariantMap>("refused");
        QTest::addColumn<QString>("savedRegistration");
        QTest::addColumn<double>("savedWeight");
        QTest::addColumn<double>("savedArm");

        const QString required = u"Required"_s;
        const AircraftType da40 = AircraftType::Da40Ng;
        const AircraftType da42 = AircraftType::Da42Vi;
        // All the faults are reported together, so the dialog can mark every field in one go
        // instead of stopping at the first.
        QTest::newRow("all empty") << da40 << u""_s << u""_s << u""_s
                                   << QVariantMap{{u"registration"_s, required}, {u"emptyWeight"_s, required},
                                                  {u"emptyCg"_s, required}}
                                   << QString() << 0.0 << 0.0;
        QTest::newRow("a blank registration") << da40 << u"   "_s << u"900"_s << u"2.4"_s
                                              << QVariantMap{{u"registration"_s, required}} << QString() << 0.0 << 0.0;
        // Blank means missing here, unlike in the load form, where a blank field is a sound 0: an
        // aircraft cannot do without its empty weight or CG.
        QTest::newRow("a weight of spaces") << da42 << u"F-ABCD"_s << u"   "_s << u"2.4"_s
                                            << QVariantMap{{u"emptyWeight"_s, required}} << QString() << 0.0 << 0.0;
        QTest::newRow("a CG of spaces") << da40 << u"F-ABCD"_s << u"900"_s << u" \t "_s
                                        << QVariantMap{{u"emptyCg"_s, required}} << QString() << 0.0 << 0.0;
        QTest::newRow("a weight of a huge exponent")
            << da40 << u"F-ABCD"_s << u"1e99999999999999999999"_s << u"2.4"_s
            << QVariantMap{{u"emptyWeight"_s, u"Not a number"_s}} << QString() << 0.0 << 0.0;
        QTest::newRow("no weight") << da42 << u"F-ABCD"_s << u""_s << u"2.4"_s << QVariantMap{{u"emptyWeight"_s, required}}
                                   << QString() << 0.0 << 0.0;
        QTest::newRow("no CG") << da40 << u"F-ABCD"_s << u"900"_s << u""_s << QVariantMap{{u"emptyCg"_s, required}}
                               << QString() << 0.0 << 0.0;
        QTest::newRow("a weight that is not a number")
            << da40 << u"F-ABCD"_s << u"heavy"_s << u"2.4"_s << QVariantMap{{u"emptyWeight"_s, u"Not a number"_s}}
            << QString() << 0.0 << 0.0;
        QTest::newRow("a CG that is not a number") << da42 << u"F-ABCD"_s << u"900"_s << u"2.4 m"_s
                                                   << QVariantMap{{u"emptyCg"_s, u"Not a number"_s}} << QString() << 0.0
                                                   << 0.0;
        // The dialog takes the CG in metres and the sheet keeps it in millimetres, so 2.36 becomes
        // 2360.
        QTest::newRow("DA42, trimmed and upper-cased") << da42 << u"  cn-abc "_s << u"1400"_s << u"2.36"_s
                                                       << QVariantMap{} << u"CN-ABC"_s << 1400.0 << 2360.0;
        QTest::newRow("DA40, decimal commas") << da40 << u"f-gxyz"_s << u"950,5"_s << u"2,45"_s << QVariantMap{}
                                              << u"F-GXYZ"_s << 950.5 << 2450.0;
    }

    void customAircraftDialog()
    {
        QFETCH(AircraftType, type);
        QFETCH(QString, registration);
        QFETCH(QString, emptyWeight);
        QFETCH(QString, emptyCg);
        QFETCH(QVariantMap, refused);
        QFETCH(QString, savedRegistration);
        QFETCH(double, savedWeight);
        QFETCH(double, savedArm);

        AircraftLoadSheet sheet(type, nullptr);
        sheet.compute();
        // A copy, not a reference, so that it still holds the old aircraft if saving changes the
        // sheet's own.
        const Aircraft before = sheet.aircraft();
        QSignalSpy saved(&sheet, &AircraftLoadSheet::customAircraftSaved);
        QCOMPARE(sheet.saveCustomAircraft(registration, emptyWeight, emptyCg), refused);
        if (!refused.isEmpty()) {
            // A refusal must leave no trace: no signal, the same row and the same aircraft, even
            // when only one of the three fields was wrong.
            QCOMPARE(saved.size(), 0);
            QCOMPARE(sheet.selectedRow(), 1);
            QCOMPARE(sheet.aircraft().registration, before.registration);
            return;
        }
        QCOMPARE(saved.size(), 1);
        // Saving is what selects row 0; choosing that row only opens the dialog, as
        // choosingAircraft() checks.
        QCOMPARE(sheet.selectedRow(), 0);
        QCOMPARE(sheet.aircraft().registration, savedRegistration);
        QCOMPARE(sheet.aircraft().emptyWeight.value(), savedWeight);
        // Converting metres to millimetres may round in the last digits, so the arm is not
        // compared exactly.
        QVERIFY(near(sheet.aircraft().emptyArm.value(), savedArm, 1e-9));
        // The computation uses it, and the report names it.
        QCOMPARE(sheet.takeoffWeightText(), QString::number(savedWeight, 'f', 1) + u" kg"_s);
        QCOMPARE(sheet.reportInput({}).value(u"registration"_s).toString(), savedRegistration);
        QCOMPARE(sheet.reportInput({}).value(u"emptyWeight"_s).toDouble(), savedWeight);

        // A fleet row drops the custom aircraft.
        sheet.chooseRow(2);
        QCOMPARE(sheet.aircraft().registration, sheet.spec().fleet[2].registration);
        QCOMPARE(sheet.selectedText(), sheet.spec().fleet[2].registration);
    }

    void impossibleLoadsAreMarked()
    {
        AircraftLoadSheet sheet(AircraftType::Da40Ng, nullptr);
        sheet.compute();
        // 10 gal on board and 15 to be burnt: the numbers stay within limits, the form says why
        // they cannot be trusted.
        fill(sheet, {u"80"_s, {}, {}, {}, {}, u"10"_s, u"15"_s});
        QCOMPARE(sheet.takeoffStatus(), kWithinLimits);
        QVERIFY(sheet.marked());
        QCOMPARE(sheet.stations()->issueAt(6), FieldIssue::AboveFuelOnBoard);
        QCOMPARE(sheet.stations()->index(6).data(LoadStationModel::MarkRole).toString(),
                 u"More than the fuel on board"_s);
        // Lowering the burn to 5 of 10 gal clears the mark at once: the marks are worked out again
        // from the whole form at each change.
        sheet.setStationText(6, u"5"_s);
        QVERIFY(!sheet.marked());
        QCOMPARE(sheet.stations()->index(6).data(LoadStationModel::MarkRole).toString(), QString());

        sheet.setStationText(0, u"eighty"_s);
        QVERIFY(sheet.marked());
        QCOMPARE(sheet.stations()->issueAt(0), FieldIssue::NotANumber);
        // The unreadable pilot counts as 0, leaving 974.3 + 30.661821 kg, shown as 1005.0 kg. The
        // display looks normal, and only the mark tells that a weight is missing.
        QCOMPARE(sheet.takeoffWeightText(), QString::number(974.3 + 10 * 3.78541 * 0.81, 'f', 1) + u" kg"_s);
        sheet.setStationText(0, u"-80"_s);
        QCOMPARE(sheet.stations()->issueAt(0), FieldIssue::Negative);
        QVERIFY(sheet.marked());
    }

    void reportInputOfASheet()
    {
        AircraftLoadSheet sheet(AircraftType::Da42Vi, nullptr);
        // No call of compute() is needed before the report: each change of a field computes the
        // sheet.
        fill(sheet, {u"80"_s, {}, {}, u"10"_s});
        const QVariantMap input = sheet.reportInput("png");
        QCOMPARE(input.value(u"aircraftType"_s).toString(), u"DA42 VI"_s);
        QCOMPARE(input.value(u"registration"_s).toString(), u"QX-TKB"_s);
        QCOMPARE(input.value(u"emptyWeight"_s).toDouble(), 1456.0);
        QCOMPARE(input.value(u"chartImage"_s).toByteArray(), QByteArray("png"));
        const QVariantList envelope = input.value(u"cgEnvelope"_s).toList();
        QCOMPARE(envelope.size(), 7);
        // The envelope goes to the report with CG in millimetres as x and mass in kilograms as y.
        // Its 7 points include the repeated closing one, and the third is the forward end of the
        // top edge at 1999 kg.
        QCOMPARE(envelope[2].toMap(), (QVariantMap{{u"x"_s, 2434.0}, {u"y"_s, 1999.0}}));
        const QVariantMap results = input.value(u"results"_s).toMap();
        QCOMPARE(results.size(), 10);
        QCOMPARE(results.value(u"noseBaggageWeight"_s).toDouble(), 10.0);
        // 1456 + 80 + 10 = 1546 kg. The doubts entry is an empty list when no field is marked.
        QCOMPARE(results.value(u"takeoffWeight"_s).toDouble(), 1546.0);
        QCOMPARE(input.value(u"doubts"_s).toStringList(), QStringList());
    }

    // Each marked field goes to the report with why it is marked.
    void doubtsOfASheet()
    {
        AircraftLoadSheet sheet(AircraftType::Da40Ng, nullptr);
        // The pilot's text is an 8 followed by the letter O, which looks like 80 but is not a
        // number.
        fill(sheet, {u"8O"_s, {}, {}, {}, {}, u"10"_s, u"15"_s});
        // The status judges the numbers alone and stays within limits with a pilot counted as 0,
        // so the doubts are the report's only hint that the load is not to be relied on.
        QCOMPARE(sheet.takeoffStatus(), kWithinLimits);
        // One line per marked field, in the order of the form: the station's name, then the
        // reason. For unreadable text the line also says that 0 was used in its place.
        QCOMPARE(sheet.reportInput("png").value(u"doubts"_s).toStringList(),
                 (QStringList{u"Pilot: Not a number: counted as 0"_s, u"Fuel to be Consumed: More than the fuel on board"_s}));
        sheet.setStationText(0, u"80"_s);
        sheet.setStationText(6, u"5"_s);
        QCOMPARE(sheet.reportInput("png").value(u"doubts"_s).toStringList(), QStringList());
    }
};

// The class is defined in a .cpp file, so the moc output has to be included below it; without that
// the build lacks the meta-object code that Q_OBJECT declares.
SKYVANE_TEST_MAIN(MassBalanceTest)
#include "tst_mass_balance.moc"
