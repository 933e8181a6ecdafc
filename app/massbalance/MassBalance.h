#pragma once
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <utility>

// Mass and balance of the school's two aircraft types: units that cannot be mixed up, the types'
// stations, limits and envelopes, the reading of the load form and the computation itself.
namespace MassBalance {

// A quantity of one unit. Only quantities of the same unit add up or compare; the products
// that make sense between units are spelt out below.
template <typename Unit> class Quantity {
public:
    constexpr Quantity() = default;
    constexpr explicit Quantity(double value) : m_value(value) {}
    constexpr double value() const { return m_value; }

    constexpr Quantity operator+(Quantity other) const { return Quantity(m_value + other.m_value); }
    constexpr Quantity operator-(Quantity other) const { return Quantity(m_value - other.m_value); }
    constexpr Quantity operator-() const { return Quantity(-m_value); }
    Quantity& operator+=(Quantity other)
    {
        m_value += other.m_value;
        return *this;
    }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    double m_value = 0;
};

struct KilogramUnit;
struct MillimetreUnit;
struct UsGallonUnit;
struct MomentUnit;  // kg·mm
using Kilograms = Quantity<KilogramUnit>;
using Millimetres = Quantity<MillimetreUnit>;
using UsGallons = Quantity<UsGallonUnit>;
using Moment = Quantity<MomentUnit>;

constexpr Moment operator*(Kilograms mass, Millimetres arm) { return Moment(mass.value() * arm.value()); }
constexpr Millimetres operator/(Moment moment, Kilograms mass) { return Millimetres(moment.value() / mass.value()); }

// Litres per US gallon, then kilograms per litre of fuel, multiplied in that order.
constexpr double kLitresPerUsGallon = 3.78541;
constexpr double kFuelKgPerLitre = 0.81;
constexpr Kilograms fuelMass(UsGallons fuel) { return Kilograms(fuel.value() * kLitresPerUsGallon * kFuelKgPerLitre); }

enum class AircraftType { Da40Ng, Da42Vi };

// One aircraft of a fleet; "CUSTOM" marks the row of an aircraft entered by hand.
struct Aircraft {
    QString registration;
    Kilograms emptyWeight;
    Millimetres emptyArm;  // arm of the empty mass

    bool isCustomRow() const;
};
inline const QString kCustomRegistration = QStringLiteral("CUSTOM");

// A point of a CG envelope.
struct EnvelopePoint {
    Millimetres cg;
    Kilograms mass;
};

// What a mass station adds to the summary of the load.
enum class StationRole { FrontSeat, RearSeat, NoseBaggage, Baggage };

struct MassStation {
    QString label;
    Millimetres arm;
    StationRole role;
};

// The axis bounds of a type's envelope chart: CG in metres, mass in kg.
struct ChartRange {
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;

    bool operator==(const ChartRange&) const = default;
};

// Everything that is fixed about one aircraft type.
struct AircraftSpec {
    AircraftType type;
    QString name;  // "DA40 NG"
    QString key;   // "da40"
    QList<Aircraft> fleet;  // the CUSTOM row first, then the registrations
    // Shown in this order, then the fuel on board and the fuel to be consumed (US gallons).
    QList<MassStation> massStations;
    Millimetres fuelArm;
    Kilograms maxMass;  // take-off and landing alike
    QList<EnvelopePoint> envelope;
    ChartRange chartRange;

    // The form's fields: the mass stations, then the two fuel fields.
    QStringList fieldLabels() const;
    QStringList fieldUnits() const;
    int fuelField() const { return int(massStations.size()); }
    int burnField() const { return int(massStations.size()) + 1; }
    int fieldCount() const { return int(massStations.size()) + 2; }
};

const AircraftSpec& specOf(AircraftType type);
const AircraftSpec& da40Ng();
const AircraftSpec& da42Vi();

// True when the point lies inside the polygon or on one of its edges (the last vertex joined
// to the first); false for an empty polygon.
bool isPointInPolygon(QPointF point, const QList<QPointF>& polygon);
bool isWithinEnvelope(Millimetres cg, Kilograms mass, const QList<EnvelopePoint>& envelope);

// Why a field of the load form is marked; a marked field counts as 0 when it is not a number,
// and as its value otherwise.
enum class FieldIssue { None, NotANumber, Negative, AboveFuelOnBoard };
QString issueText(FieldIssue issue);

// A field's text as a number: white space around it ignored, an optional sign, a decimal point
// or a decimal comma, an optional exponent. Empty text is 0; "nan", "inf" and numbers too large
// for a double are not numbers.
struct FieldReading {
    double value = 0;
    FieldIssue issue = FieldIssue::None;
};
FieldReading readField(QStringView text);

// The load of one aircraft.
struct Loading {
    QList<Kilograms> masses;  // one per mass station, in the type's order
    UsGallons fuel;           // on board at take-off
    UsGallons burn;           // to be consumed before landing
};

// The form of a type read: the load and one issue per field.
struct FormReading {
    Loading loading;
    QList<FieldIssue> issues;

    bool marked() const;
};
// `texts` holds one text per field of the type; missing ones count as empty.
FormReading readForm(const AircraftSpec& spec, const QStringList& texts);

inline const QString kWithinLimits = QStringLiteral("Within Limits");
inline const QString kOverweight = QStringLiteral("OVERWEIGHT");
inline const QString kCgOutOfLimits = QStringLiteral("CG OUT OF LIMITS");

// The mass and CG at one moment of the flight, checked against the type's limits.
struct CheckedPoint {
    Kilograms mass;
    Millimetres cg;  // 0 when the mass is not above 0
    bool massWithinLimit = true;
    bool withinEnvelope = true;
    QString status = kWithinLimits;
};

// The results map as the report reads it, its keys in their fixed order.
using ResultsMap = QList<std::pair<QString, QVariant>>;

struct Computation {
    Kilograms frontSeats;
    Kilograms rearSeats;
    Kilograms noseBaggage;
    Kilograms baggage;
    CheckedPoint takeoff;
    CheckedPoint landing;

    ResultsMap results(const AircraftSpec& spec) const;
};

Computation compute(const AircraftSpec& spec, const Aircraft& aircraft, const Loading& loading);

} // namespace MassBalance
