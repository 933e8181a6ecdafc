// Renders Skyvane's image assets (backgrounds, logos and tile posters) into a folder.
//
//   render_assets <assets-dir> [wordmark-font.ttf]
//
// Everything is drawn procedurally from fixed seeds, so the output is the
// same on every run. The wordmark font defaults to Montserrat SemiBold from
// node_modules/ next to the assets folder (run `npm ci` first).

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Paints a fixed set of pictures in code and writes them as JPEG or PNG files. The wide scenes
// work in two passes: a shader lambda gives shadeImage a colour for each pixel, then a QPainter
// lays lights, runways and aircraft over the result. Noise from fbm and random draws from Rng
// depend on seeds written into the code. Logos, posters and question images skip the shader and
// draw shapes on a plain canvas. main needs a QGuiApplication and a loaded font before it draws
// text, and it goes on to the next image when one cannot be saved.
constexpr int kWidth = 1920;
// The scenes place most things as fractions of these sizes, but some widths and offsets are plain
// pixels and would not follow a change.
constexpr int kHeight = 1080;
const QColor kAccent(0xFF, 0x17, 0x44);

// ---------------------------------------------------------------- maths

// SplitMix64: tiny and identical everywhere, unlike the std distributions.
class Rng {
public:
    // Scenes make their own Rng, so a change in one does not move the points of another. Within a
    // scene the draws form one sequence: an added or removed draw shifts whatever is drawn after
    // it.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // can be 0 but never 1.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t m_state;
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double smoothstep(double e0, double e1, double x)
{
    // e0 and e1 must differ, or this divides by zero. Outside them the result is held at 0 or 1.
    // smoothstep(0.5, 0.7, 0.55) has t = 0.25 and gives 0.0625 * 2.5 = 0.156.
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

std::uint32_t hash3(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // The casts to unsigned make negative coordinates and overflow wrap in a defined way. The
    // products are formed first and then combined by xor, so x, y and seed each get a multiplier
    // of their own.
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The hash's low 24 bits over their largest value, so both 0 and 1 can occur. Equal arguments give
// equal values, which lets neighbouring noise cells share their corners.
double lattice(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    return double(hash3(x, y, seed) & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise in [0, 1] with quintic interpolation.
double valueNoise(double x, double y, std::uint32_t seed)
{
    // floor, not a cast, so negative coordinates work: x = -0.25 falls in cell -1 with tx = 0.75.
    // A cast would round towards zero and break the pattern at the axes.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    const double tx = x - fx, ty = y - fy;
    // Runs from 0 to 1 with slope and curvature zero at both ends, so cell borders do not show as
    // creases in the shading. tx = 0.5 gives 0.125 * 4 = 0.5.
    const double ux = tx * tx * tx * (tx * (tx * 6.0 - 15.0) + 10.0);
    const double uy = ty * ty * ty * (ty * (ty * 6.0 - 15.0) + 10.0);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

// Fractal noise in roughly [0, 1]. A fractional octave count fades the last
// octave in, which lets distant samples drop detail without popping.
double fbm(double x, double y, double octaves, std::uint32_t seed)
{
    // norm adds up the weights used, so the division at the end turns the sum into a weighted mean
    // that stays within 0 to 1 whatever the octave count.
    double sum = 0.0, amp = 0.5, norm = 0.0;
    for (int i = 0; i < int(std::ceil(octaves)); ++i) {
        // The last octave gets the fractional part. With octaves = 2.5 the weights are 1, 1 and
        // 0.5, the amplitudes 0.5, 0.25 and 0.125, and norm ends at 0.8125.
        const double w = std::min(1.0, octaves - i);
        sum += amp * w * valueNoise(x, y, seed + std::uint32_t(i) * 101u);
        norm += amp * w;
        // Rotate between octaves to hide the lattice.
        const double nx = 1.6 * x - 1.2 * y + 17.3;
        // The factors 1.6 and 1.2 turn the point by about 37 degrees and double the frequency,
        // since the root of 1.6² + 1.2² is 2. Both results are held in temporaries because ny
        // still needs the old x.
        const double ny = 1.2 * x + 1.6 * y - 9.1;
        x = nx;
        y = ny;
        amp *= 0.5;
    }
    // With octaves at or below 0 the loop does not run, and the middle value stands in for a
    // division by zero.
    return norm > 0.0 ? sum / norm : 0.5;
}

// ---------------------------------------------------------------- colour

struct Rgb {
    // Display range is 0 to 1, but the shaders add light freely and may go above it. Values are
    // cut back when shadeImage writes the pixel, so the sums before that keep their proportions.
    double r = 0, g = 0, b = 0;
};

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

// Takes 0xRRGGBB: 0xF29E62 becomes about 0.949, 0.620, 0.384.
Rgb hex(std::uint32_t v)
{
    return {double((v >> 16) & 0xFF) / 255.0, double((v >> 8) & 0xFF) / 255.0, double(v & 0xFF) / 255.0};
}

// b + a * -1.0 is b minus a, written with the two operators there are. t is not clamped, so
// callers must keep it within 0 to 1 to stay between the colours.
Rgb mix(Rgb a, Rgb b, double t) { return a + (b + a * -1.0) * t; }

using Ramp = std::vector<std::pair<double, Rgb>>;

Rgb sampleRamp(const Ramp &ramp, double t)
{
    // The ramp must have at least one stop, and the positions must rise strictly, since span is a
    // divisor. Values before the first or after the last stop take the end colour.
    if (t <= ramp.front().first)
        return ramp.front().second;
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        if (t <= ramp[i].first) {
            const double span = ramp[i].first - ramp[i - 1].first;
            // Eases between stops, so the gradient has no visible kink where two spans meet. In
            // the dusk sky t = 0.15 is halfway from 0.00 to 0.30 and mixes the two colours evenly.
            const double k = smoothstep(0.0, 1.0, (t - ramp[i - 1].first) / span);
            return mix(ramp[i - 1].second, ramp[i].second, k);
        }
    }
    return ramp.back().second;
}

QColor withAlpha(const QColor &c, double alpha)
{
    QColor q = c;
    // Replaces the alpha instead of scaling it, so whatever alpha the colour came with is lost.
    // Strengths above 1 are cut to fully opaque.
    q.setAlphaF(float(clamp01(alpha)));
    return q;
}

// Fills an image from a per-pixel shader, with a little triangular dither so
// the long sky gradients do not band.
QImage shadeImage(const std::function<Rgb(double, double)> &shader, std::uint32_t ditherSeed)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y) {
        // The format has 32 bits per pixel, so the row can be addressed as QRgb. qRgb sets alpha
        // to 255, and at full alpha premultiplied and plain values are the same.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = shader(x + 0.5, y + 0.5);
            // Two values in 0 to 1, added and shifted, give -1 to 1 with 0 the likeliest. The
            // result is added in 8-bit steps before rounding, and the same amount goes to all
            // three channels, so the dither changes brightness rather than hue.
            const double d = (lattice(x, y, ditherSeed) + lattice(x, y, ditherSeed + 7u) - 1.0);
            auto channel = [d](double v) { return std::clamp(int(std::lround(v * 255.0 + d)), 0, 255); };
            line[x] = qRgb(channel(c.r), channel(c.g), channel(c.b));
        }
    }
    return image;
}

// ---------------------------------------------------------------- painting helpers

// Additive soft light: a bright core fading out over `radius`.
void glow(QPainter &p, QPointF centre, double radius, const QColor &colour, double strength)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0.00, withAlpha(colour, strength));
    g.setColorAt(0.10, withAlpha(colour, strength * 0.55));
    g.setColorAt(0.30, withAlpha(colour, strength * 0.20));
    g.setColorAt(0.60, withAlpha(colour, strength * 0.05));
    g.setColorAt(1.00, withAlpha(colour, 0.0));
    p.save();
    // Plus adds the light to what is there, so overlapping halos brighten one another up to white.
    // The save and restore around it keep the mode from leaking into the caller's drawing.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// A point light: tiny hard core plus a halo.
void lamp(QPainter &p, QPointF centre, double size, const QColor &colour, double strength)
{
    // The halo goes first and reaches 8 times the size; the core, drawn in the caller's
    // composition mode, then stays crisp on top.
    glow(p, centre, size * 8.0, colour, 0.40 * strength);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour.lighter(130), strength));
    p.drawEllipse(centre, size * 0.6, size * 0.6);
    p.restore();
}

void stars(QPainter &p, Rng &rng, int count, double maxY, double brightness)
{
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, kWidth);
        // The power draws stars towards the top: a uniform 0.5 becomes 0.33 of maxY.
        const double y = maxY * std::pow(rng.uniform(), 1.6);
        const double r = rng.range(0.5, 1.4);
        // Stars fade out on the way down to maxY, so the field has no hard lower edge.
        const double fade = 1.0 - y / maxY;
        const double a = brightness * fade * rng.range(0.3, 1.0);
        const QColor c = QColor::fromRgbF(0.85f, 0.9f, 1.0f);
        // Stars above 1.2 get a halo, about two in nine. A star takes four draws with or without
        // it, so this limit can change without moving the others.
        if (r > 1.2)
            glow(p, {x, y}, r * 5.0, c, a * 0.25);
        p.setBrush(withAlpha(c, a));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

// Side view of an airliner, nose to the right, 100 units long.
QPainterPath airlinerSide()
{
    QPainterPath body;
    body.moveTo(100, 1.0);
    body.cubicTo(99.5, -3.0, 96, -4.6, 90, -4.6);
    body.lineTo(22, -4.6);
    body.lineTo(4, -5.8);
    body.lineTo(2.5, -3.8);
    body.cubicTo(8, 1.5, 14, 4.4, 22, 4.6);
    body.lineTo(88, 4.6);
    body.cubicTo(95, 4.6, 99.5, 3.4, 100, 1.0);
    body.closeSubpath();

    QPainterPath fin;
    fin.moveTo(24, -4.4);
    fin.lineTo(11, -22);
    fin.lineTo(5.5, -22);
    fin.lineTo(6.5, -5.4);
    fin.closeSubpath();

    QPainterPath stab;
    stab.moveTo(15, -2.0);
    stab.lineTo(3, -6.5);
    stab.lineTo(1.0, -6.2);
    stab.lineTo(7, -1.0);
    stab.closeSubpath();

    QPainterPath wing;
    wing.moveTo(60, 2.5);
    wing.lineTo(36, 10.5);
    wing.lineTo(32, 10.5);
    wing.lineTo(44, 3.5);
    wing.closeSubpath();

    QPainterPath engine;
    engine.addRoundedRect(QRectF(49, 4.8, 14, 5.6), 2.6, 2.6);

    // One outline instead of five overlapping shapes: with a translucent colour, as for the
    // distant aircraft, overlaps drawn separately would show darker.
    return body.united(fin).united(stab).united(wing).united(engine).simplified();
}

// An airliner silhouette with navigation lights, climbing at `climbDeg`.
void drawAirliner(QPainter &p, QPointF pos, double length, double climbDeg, const QColor &colour, double lights)
{
    // QTransform applies the calls from last to first: the middle of the fuselage moves to the
    // origin, is scaled to the length, turned and then placed at pos. The turn is negative because
    // positive angles run clockwise on screen and the nose has to rise.
    QTransform t;
    t.translate(pos.x(), pos.y());
    t.rotate(-climbDeg);
    t.scale(length / 100.0, length / 100.0);
    t.translate(-50, 0);

    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The path is mapped rather than the painter transformed. The lamps below map their positions
    // alike, so their sizes stay in pixels and are not stretched with the aircraft.
    p.drawPath(t.map(airlinerSide()));
    p.restore();
    if (lights <= 0.0)
        return;
    // A length of 170 gives 1.89; below 108 the floor of 1.2 keeps the lamps visible.
    const double s = std::max(1.2, length / 90.0);
    lamp(p, t.map(QPointF(99, 3.0)), s * 1.4, QColor(255, 244, 220), lights);   // landing light
    lamp(p, t.map(QPointF(50, -5.2)), s, kAccent, lights * 0.9);                // beacon
    lamp(p, t.map(QPointF(4.5, -4.0)), s * 0.9, QColor(255, 255, 255), lights * 0.7);
    lamp(p, t.map(QPointF(33, 10.5)), s * 0.8, QColor(80, 255, 140), lights * 0.7);
}

// Ground-plane perspective: lateral X and distance Z in metres to pixels.
struct Perspective {
    // height is the eye's height above the ground. With the dusk view, focal 1300 and height 18, a
    // point 150 m away lies 1300 * 18 / 150 = 156 px below the horizon. z must be above 0; as it
    // grows, points close in on the horizon.
    double cx, horizon, focal, height;
    QPointF project(double x, double z) const { return {cx + focal * x / z, horizon + focal * height / z}; }
};

QPolygonF groundQuad(const Perspective &v, double x0, double x1, double z0, double z1)
{
    // The corners go round the quad, near edge left to right and far edge back; another order
    // would make the sides cross.
    return QPolygonF({v.project(x0, z0), v.project(x1, z0), v.project(x1, z1), v.project(x0, z1)});
}

// Filled by position in renderDusk and renderDawnRunway, so moving or inserting a field changes
// what their values mean. The six colours share a type, and the compiler would not object to a
// swap.
struct RunwayStyle {
    QColor nearSurface, farSurface, marking;
    QColor edgeLight, endLight, thresholdLight;
    double markingAlpha, lightStrength;
};

void drawRunway(QPainter &p, const Perspective &v, double z0, double z1, const RunwayStyle &s)
{
    constexpr double halfWidth = 23.0;
    p.save();
    p.setPen(Qt::NoPen);

    QLinearGradient surface(0, v.project(0, z0).y(), 0, v.project(0, z1).y());
    surface.setColorAt(0, s.nearSurface);
    surface.setColorAt(1, s.farSurface);
    p.setBrush(surface);
    p.drawPolygon(groundQuad(v, -halfWidth, halfWidth, z0, z1));

    // Threshold bars, centreline dashes and touchdown-zone marks.
    p.setBrush(withAlpha(s.marking, s.markingAlpha));
    for (int i = 0; i < 6; ++i) {
        const double x = 3.0 + i * 3.2;
        p.drawPolygon(groundQuad(v, x, x + 1.8, z0 + 6, z0 + 36));
        p.drawPolygon(groundQuad(v, -x - 1.8, -x, z0 + 6, z0 + 36));
    }
    // Dashes of 32 m with gaps of 28. The stop 40 m short of z1 leaves room for the last one.
    for (double z = z0 + 70; z < z1 - 40; z += 60)
        p.drawPolygon(groundQuad(v, -0.45, 0.45, z, z + 32));
    for (double z = z0 + 150; z < z0 + 600; z += 150) {
        p.drawPolygon(groundQuad(v, 6, 9, z, z + 22));
        p.drawPolygon(groundQuad(v, -9, -6, z, z + 22));
    }
    p.restore();

    // Lamps shrink with distance but not below 0.9 px, so the far end stays lit: at focal 1300 a
    // lamp at 150 m gets 4.8, while one at 3200 m would get 0.2 and is raised.
    auto lightSize = [&](double z) { return std::clamp(v.focal * 0.55 / z, 0.9, 7.0); };
    auto fade = [&](double z) { return s.lightStrength * (0.55 + 0.45 * std::exp(-z / 900.0)); };
    for (double z = z0; z <= z1; z += 60) {
        lamp(p, v.project(-halfWidth - 1.5, z), lightSize(z), s.edgeLight, fade(z));
        lamp(p, v.project(halfWidth + 1.5, z), lightSize(z), s.edgeLight, fade(z));
    }
    // The added 0.1 takes in the eleventh lamp at +23 even when the repeated steps of 4.6 have
    // gathered a rounding error.
    for (double x = -halfWidth; x <= halfWidth + 0.1; x += 4.6) {
        lamp(p, v.project(x, z0), lightSize(z0) * 0.9, s.thresholdLight, fade(z0));
        lamp(p, v.project(x, z1), lightSize(z1), s.endLight, fade(z1));
    }
}

// Approach lighting from the threshold towards the viewer: a centre row of
// barrettes with a crossbar every 150 m.
void drawApproachLights(QPainter &p, const Perspective &v, double z0, const QColor &colour, double strength)
{
    // Walks towards the viewer. The limit of 20 m keeps z well away from zero, where size and
    // position would blow up.
    for (double z = z0 - 30; z > 20; z -= 30) {
        const QPointF c = v.project(0, z);
        // Nearer rows lie still lower, so the loop can end here. In the dusk view the rows at 120
        // and 90 m are drawn, and the one at 60 m, at y = 1146, ends it.
        if (c.y() > kHeight + 40)
            break;
        const double size = std::clamp(v.focal * 0.5 / z, 0.9, 8.0);
        for (double x = -2.0; x <= 2.01; x += 1.0)
            lamp(p, v.project(x, z), size, colour, strength);
        // The row next to the threshold has a crossbar too. The exact comparison holds because z
        // started from the same expression.
        if (int(std::lround(z0 - z)) % 150 == 0 || z == z0 - 30) {
            for (double x = 6; x <= 15.01; x += 1.5) {
                lamp(p, v.project(x, z), size, colour, strength * 0.8);
                lamp(p, v.project(-x, z), size, colour, strength * 0.8);
            }
        }
    }
}

// ---------------------------------------------------------------- scenes

// Default background: dusk over an airfield, runway lights on, an airliner
// climbing out against the afterglow.
QImage renderDusk()
{
    const double horizon = kHeight * 0.70;
    // The sun's centre is 30 px below the horizon, so its glow shows in the sky but no disc.
    const double sunX = kWidth * 0.68, sunY = horizon + 30;
    const Ramp sky = {
        {0.00, hex(0x0A0E2A)}, {0.30, hex(0x19194A)}, {0.55, hex(0x3E2A5E)},
        {0.75, hex(0x8A4664)}, {0.90, hex(0xD46E52)}, {1.00, hex(0xF29E62)},
    };
    const Ramp ground = {{0.0, hex(0x231A30)}, {0.15, hex(0x15111F)}, {1.0, hex(0x07070C)}};

    // Ground pixels return early. For the sky the layers go from far to near: gradient, sun,
    // cumulus, streaks and last the hills, which replace the colour outright.
    auto shader = [&](double x, double y) -> Rgb {
        if (y >= horizon) {
            const double t = (y - horizon) / (kHeight - horizon);
            Rgb c = sampleRamp(ground, t);
            const double fields = fbm(x / 260.0, (y - horizon) / 30.0, 4, 41);
            c = c * (0.9 + 0.2 * fields);
            // Afterglow reflected on wet grass near the horizon.
            const double dx = (x - sunX) / 520.0;
            c = c + hex(0xC0603C) * (0.16 * std::exp(-dx * dx) * std::exp(-(y - horizon) / 45.0));
            return c;
        }
        const double t = y / horizon;
        Rgb c = sampleRamp(sky, t);

        const double dx = (x - sunX) / 640.0, dy = (y - sunY) / 260.0;
        const double sun = std::exp(-(dx * dx + dy * dy) * 1.6);
        c = c + hex(0xFF8A50) * (0.45 * sun);
        c = c + hex(0xFFD49A) * (0.35 * std::exp(-(dx * dx * 9 + dy * dy * 16)));

        // Cumulus band, lit from below by the sun.
        const double band = smoothstep(0.18, 0.32, t) * (1.0 - smoothstep(0.58, 0.72, t));
        const double u = x / 560.0, w = y / 140.0;
        const double n = fbm(u, w, 5, 7);
        // band confines the clouds to part of the sky and also lifts the noise in its middle, so
        // the cover thins out towards the edges instead of being cut.
        const double cover = smoothstep(0.50, 0.68, n * (0.55 + 0.6 * band)) * band;
        if (cover > 0.0) {
            // The same noise sampled a little towards the sun, sideways and down. Where it is
            // thinner than at the pixel, n - toward is positive and that side of the cloud faces
            // the light. Seed and octaves must match those of n, or the difference would be no
            // slope.
            const double toward = fbm(u + (sunX - x) / 560.0 * 0.03, w + 0.10, 5, 7);
            const double lit = clamp01(0.5 + (n - toward) * 7.0);
            const double warm = 0.35 + 0.65 * std::exp(-std::pow((x - sunX) / 900.0, 2));
            const Rgb shade = mix(hex(0x241B3A), hex(0x3A2748), t);
            const Rgb light = mix(hex(0x9A5068), hex(0xFF9A6A), warm);
            c = mix(c, mix(shade, light, lit * (0.4 + 0.6 * t)), cover * 0.92);
        }

        // Thin stratus streaks just above the horizon.
        const double streakBand = smoothstep(0.80, 0.86, t) * (1.0 - smoothstep(0.93, 0.98, t));
        const double s = fbm(x / 900.0, y / 16.0, 4, 23);
        const double streak = smoothstep(0.52, 0.72, s) * streakBand;
        c = mix(c, mix(hex(0x6A3550), hex(0xFFB07A), 0.3 + 0.5 * sun), streak * 0.75);

        // Distant hills.
        const double hill = 10 + 34 * fbm(x / 340.0, 3.7, 4, 57) + 14 * fbm(x / 90.0, 8.1, 3, 58);
        // With its second coordinate fixed the noise is a profile along x. The hills stand 10 to
        // 58 px above the horizon.
        if (y > horizon - hill)
            c = mix(hex(0x2A1D38), hex(0x3A2640), sun * 0.8);
        return c;
    };
    QImage image = shadeImage(shader, 1);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(0x5EED0001);
    stars(p, rng, 320, horizon * 0.45, 0.7);

    // Sunlit contrail high up.
    QPainterPath trail;
    trail.moveTo(kWidth * 0.04, kHeight * 0.20);
    trail.cubicTo(kWidth * 0.20, kHeight * 0.15, kWidth * 0.36, kHeight * 0.11, kWidth * 0.50, kHeight * 0.085);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setPen(QPen(withAlpha(QColor(255, 170, 150), 0.06), 16, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(trail);
    p.setPen(QPen(withAlpha(QColor(255, 200, 180), 0.18), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(trail);
    // Back to normal painting: in Plus mode the dark silhouette drawn at the end would add to the
    // sky instead of covering it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    drawAirliner(p, {kWidth * 0.503, kHeight * 0.083}, 12, 8, QColor(255, 210, 190, 200), 0.0);

    // Airfield lights along the horizon.
    for (int i = 0; i < 90; ++i) {
        const double x = rng.range(0, kWidth);
        const double y = horizon + rng.range(-1.0, 6.0);
        const QColor c = rng.uniform() < 0.7 ? QColor(255, 196, 120) : QColor(200, 220, 255);
        lamp(p, {x, y}, rng.range(0.8, 1.6), c, rng.range(0.35, 0.8));
    }

    // Distances are in metres for an eye 18 m up. The approach lights and the runway have to share
    // this view and the same z0, or the threshold would split.
    const Perspective view{kWidth * 0.42, horizon, 1300.0, 18.0};
    drawApproachLights(p, view, 150, QColor(255, 236, 200), 0.9);
    drawRunway(p, view, 150, 3200,
               {QColor(0x26, 0x22, 0x30), QColor(0x3A, 0x2C, 0x3E), QColor(230, 225, 235),
                QColor(255, 226, 170), QColor(255, 40, 70), QColor(60, 255, 140), 0.22, 0.95});
    // Taxiway edge lights on a parallel taxiway.
    for (double z = 140; z < 1800; z += 45) {
        const double size = std::clamp(view.focal * 0.45 / z, 0.8, 5.0);
        lamp(p, view.project(-140, z), size, QColor(70, 120, 255), 0.8);
        lamp(p, view.project(-122, z), size, QColor(70, 120, 255), 0.8);
    }
    // PAPI bar beside the touchdown zone.
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < 2 ? QColor(255, 250, 240) : QColor(255, 40, 60);
        lamp(p, view.project(-34 - i * 9.0, 420), 2.6, c, 0.9);
    }

    drawAirliner(p, {kWidth * 0.74, kHeight * 0.36}, 170, 9, QColor(0x14, 0x0F, 0x20), 1.0);
    p.end();
    return image;
}

// Dawn at the threshold: cold sky warming at the horizon, mist over the
// field, a wet runway catching the sunrise.
QImage renderDawnRunway()
{
    const double horizon = kHeight * 0.66;
    const double sunX = kWidth * 0.56, sunY = horizon - 30;
    const Ramp sky = {
        {0.00, hex(0x17223D)}, {0.30, hex(0x33476F)}, {0.58, hex(0x6E7399)},
        {0.78, hex(0xC0939C)}, {0.92, hex(0xEDB98E)}, {1.00, hex(0xFAD7A6)},
    };

    auto shader = [&](double x, double y) -> Rgb {
        const double dx = (x - sunX) / 700.0;
        if (y >= horizon) {
            const double d = (y - horizon);
            const double t = d / (kHeight - horizon);
            // The exponent darkens the ground quickly below the horizon: a tenth of the way down
            // the mix is already at 0.25.
            Rgb c = mix(hex(0x3C3E55), hex(0x10121C), std::pow(t, 0.6));
            c = c * (0.92 + 0.16 * fbm(x / 300.0, d / 24.0, 4, 91));
            const double mist = std::exp(-d / 70.0) * (0.55 + 0.45 * fbm(x / 500.0, d / 40.0, 4, 92));
            c = mix(c, mix(hex(0xA89CAA), hex(0xF1C9A2), std::exp(-dx * dx * 2)), clamp01(mist));
            return c;
        }
        const double t = y / horizon;
        Rgb c = sampleRamp(sky, t);
        const double dy = (y - sunY) / 240.0;
        c = c + hex(0xFFB27A) * (0.40 * std::exp(-(dx * dx + dy * dy) * 1.4));
        // Distance in plain pixels keeps the disc round, unlike the stretched dx and dy: solid up
        // to 22 px and gone at 30.
        const double r = std::hypot(x - sunX, y - sunY);
        c = c + hex(0xFFF0D0) * (0.9 * (1.0 - smoothstep(22, 30, r)));
        c = c + hex(0xFFE0B0) * (0.35 * std::exp(-r / 70.0));

        // Long stratus streaks lit from below.
        const double band = smoothstep(0.30, 0.45, t) * (1.0 - smoothstep(0.82, 0.92, t));
        const double n = fbm(x / 1100.0, y / 22.0, 5, 13);
        const double cover = smoothstep(0.50, 0.70, n) * band;
        const double lit = std::exp(-dx * dx * 1.5) * (0.3 + 0.7 * t);
        c = mix(c, mix(hex(0x4A4E72), hex(0xFFC29A), lit), cover * 0.8);

        // Tree line, softened by the haze.
        const double trees = 6 + 16 * fbm(x / 160.0, 1.3, 3, 61) + 8 * fbm(x / 18.0, 4.2, 2, 62);
        if (y > horizon - trees)
            c = mix(hex(0x2E3148), hex(0x6A5866), std::exp(-dx * dx * 3) * 0.7);
        return c;
    };
    QImage image = shadeImage(shader, 2);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(0x5EED0002);
    stars(p, rng, 120, horizon * 0.25, 0.35);

    // A lower eye than at dusk, 12 m, and a threshold at 110 m put the near end about 136 px below
    // the horizon.
    const Perspective view{kWidth * 0.5, horizon, 1250.0, 12.0};
    drawApproachLights(p, view, 110, QColor(255, 240, 215), 0.6);
    drawRunway(p, view, 110, 3000,
               {QColor(0x34, 0x35, 0x44), QColor(0x8C, 0x7C, 0x84), QColor(245, 240, 240),
                QColor(255, 236, 200), QColor(255, 50, 80), QColor(80, 255, 150), 0.45, 0.55});

    // Sunrise reflected along the wet runway.
    QPolygonF streak({view.project(-8, 3000), view.project(8, 3000), view.project(18, 110), view.project(-18, 110)});
    QLinearGradient sheen(0, horizon, 0, kHeight);
    sheen.setColorAt(0.0, withAlpha(QColor(255, 210, 160), 0.35));
    sheen.setColorAt(0.5, withAlpha(QColor(255, 190, 150), 0.10));
    sheen.setColorAt(1.0, withAlpha(QColor(255, 180, 140), 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.drawPolygon(streak);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);

    // Light aircraft lifting off in front of the sun.
    drawAirliner(p, {sunX - 120, horizon - 46}, 64, 11, QColor(0x3A, 0x30, 0x40), 0.6);
    p.end();
    return image;
}

// On the flight deck at night: city lights below, instruments glowing.
QImage renderNightCockpit()
{
    const double horizon = kHeight * 0.46;
    const Ramp sky = {
        {0.00, hex(0x02040C)}, {0.50, hex(0x07102A)}, {0.85, hex(0x15204A)}, {1.00, hex(0x33305A)},
    };

    // Paints the view outside for the whole picture; the frame, the panel and the screens are
    // opaque and cover their part of it later.
    auto shader = [&](double x, double y) -> Rgb {
        if (y >= horizon) {
            const double d = y - horizon;
            Rgb c = mix(hex(0x1A1830), hex(0x04050A), smoothstep(0, 220, d));
            // Sodium haze over the city.
            const double haze = fbm(x / 400.0, d / 50.0, 3, 71);
            c = c + hex(0x6A3A1A) * (0.25 * haze * std::exp(-d / 90.0));
            return c;
        }
        const double t = y / horizon;
        Rgb c = sampleRamp(sky, t);
        c = c + hex(0x6A4A3A) * (0.22 * std::exp(-(horizon - y) / 50.0));
        const double n = fbm(x / 700.0, y / 90.0, 4, 77);
        c = mix(c, hex(0x1A1E38), smoothstep(0.55, 0.75, n) * smoothstep(0.3, 0.7, t) * 0.6);
        return c;
    };
    QImage image = shadeImage(shader, 3);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Rng rng(0x5EED0003);
    stars(p, rng, 420, horizon * 0.95, 0.9);

    // Crescent moon.
    {
        const QPointF m(kWidth * 0.80, kHeight * 0.13);
        glow(p, m, 160, QColor(150, 170, 220), 0.18);
        QPainterPath disc, bite;
        disc.addEllipse(m, 26, 26);
        bite.addEllipse(m + QPointF(-11, -6), 24, 24);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 238, 250));
        p.drawPath(disc.subtracted(bite));
    }

    // City lights: clustered by noise, denser towards the horizon.
    for (int i = 0; i < 4200; ++i) {
        const double x = rng.range(-100, kWidth + 100);
        // The power crowds the lights towards the horizon: a uniform 0.5 gives 70 px instead of
        // 160.
        const double d = 320.0 * std::pow(rng.uniform(), 2.2);
        // Dropping points where the noise is low leaves dark gaps between the clusters, so 4200 is
        // the number of tries, not of lamps.
        if (fbm(x / 220.0, d / 26.0, 3, 81) < 0.52)
            continue;
        const double y = horizon + 2 + d;
        const double pick = rng.uniform();
        const QColor c = pick < 0.65 ? QColor(255, 170, 80) : pick < 0.9 ? QColor(255, 225, 180) : QColor(170, 200, 255);
        lamp(p, {x, y}, 0.6 + d / 160.0, c, rng.range(0.35, 0.9));
    }
    // Two highways running out to the horizon.
    const Perspective city{kWidth * 0.5, horizon, 1000.0, 900.0};
    for (double road : {-2600.0, 1900.0}) {
        for (double z = 2600; z < 30000; z += 90) {
            // The sideways shift grows with z, so both roads run to the same vanishing point, 1000
            // * 0.35 = 350 px right of the centre.
            const QPointF at = city.project(road + 0.35 * z, z);
            lamp(p, at, std::clamp(2600.0 / z, 0.5, 1.6), QColor(255, 180, 90), 0.7 * std::min(1.0, 5000.0 / z));
        }
    }

    // Windshield frame.
    const QColor frame(0x06, 0x07, 0x0B);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    QPainterPath header;
    header.moveTo(0, 0);
    header.lineTo(kWidth, 0);
    header.lineTo(kWidth, 150);
    header.cubicTo(kWidth * 0.75, 40, kWidth * 0.25, 40, 0, 150);
    header.closeSubpath();
    p.drawPath(header);
    // The posts run on to 0.62 of the height, below the panel's upper edge, so that the panel
    // painted next covers their ends.
    p.drawPolygon(QPolygonF({{kWidth * 0.5 - 26, 0}, {kWidth * 0.5 + 26, 0}, {kWidth * 0.5 + 52, kHeight * 0.62}, {kWidth * 0.5 - 52, kHeight * 0.62}}));
    p.drawPolygon(QPolygonF({{0, 0}, {120, 0}, {40, kHeight * 0.62}, {0, kHeight * 0.62}}));
    p.drawPolygon(QPolygonF({{kWidth, 0}, {kWidth - 120, 0}, {kWidth - 40, kHeight * 0.62}, {kWidth, kHeight * 0.62}}));

    // Glareshield and main panel.
    QPainterPath shield;
    shield.moveTo(0, kHeight * 0.60);
    shield.cubicTo(kWidth * 0.3, kHeight * 0.545, kWidth * 0.7, kHeight * 0.545, kWidth, kHeight * 0.60);
    shield.lineTo(kWidth, kHeight);
    shield.lineTo(0, kHeight);
    shield.closeSubpath();
    QLinearGradient panel(0, kHeight * 0.55, 0, kHeight);
    panel.setColorAt(0.0, QColor(0x16, 0x18, 0x20));
    panel.setColorAt(0.25, QColor(0x0B, 0x0C, 0x12));
    panel.setColorAt(1.0, QColor(0x07, 0x08, 0x0C));
    p.setBrush(panel);
    p.drawPath(shield);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(QColor(120, 130, 160), 0.35), 2));
    p.drawPath(QPainterPath(shield).translated(0, 1).intersected(QPainterPath(shield)));
    p.setPen(Qt::NoPen);

    // Autopilot panel with its lit windows.
    const QRectF mcp(kWidth * 0.5 - 360, kHeight * 0.585, 720, 58);
    p.setBrush(QColor(0x1C, 0x1F, 0x28));
    p.drawRoundedRect(mcp, 6, 6);
    for (int i = 0; i < 6; ++i) {
        const QRectF win(mcp.left() + 30 + i * 115, mcp.top() + 16, 70, 24);
        p.setBrush(QColor(0x05, 0x05, 0x06));
        p.drawRoundedRect(win, 3, 3);
        glow(p, win.center(), 60, QColor(255, 150, 40), 0.25);
        p.setBrush(withAlpha(QColor(255, 170, 60), 0.85));
        for (int k = 0; k < 3; ++k)
            p.drawRect(QRectF(win.left() + 10 + k * 18, win.top() + 6, 12, 12));
    }
    for (double side : {-1.0, 1.0}) {
        const QPointF c(kWidth * 0.5 + side * 430, mcp.center().y());
        p.setBrush(QColor(0x1C, 0x1F, 0x28));
        p.drawRoundedRect(QRectF(c.x() - 28, c.y() - 20, 56, 40), 4, 4);
        p.setBrush(kAccent.darker(125));
        p.drawRoundedRect(QRectF(c.x() - 16, c.y() - 9, 32, 18), 3, 3);
        glow(p, c, 80, kAccent, 0.25);
    }

    // Display units.
    auto screen = [&](const QRectF &r, const std::function<void(const QRectF &)> &content, const QColor &spill) {
        // The spill is drawn first, so that bezel and glass cover its middle and it shows on the
        // surroundings.
        glow(p, r.center(), r.width() * 1.1, spill, 0.30);
        p.setBrush(QColor(0x12, 0x14, 0x1A));
        p.drawRoundedRect(r.adjusted(-14, -14, 14, 14), 10, 10);
        p.setBrush(QColor(0x02, 0x03, 0x05));
        p.drawRoundedRect(r, 4, 4);
        p.save();
        // The content may draw past the glass; the clip trims it. The restore afterwards also
        // undoes the pens and brushes it set.
        p.setClipRect(r);
        content(r);
        p.restore();
    };
    auto pfd = [&](const QRectF &r) {
        const QRectF adi(r.center().x() - r.width() * 0.3, r.top() + r.height() * 0.12, r.width() * 0.6, r.height() * 0.66);
        p.save();
        p.setClipRect(adi);
        p.translate(adi.center());
        // The turn tilts sky, ground and pitch marks together; shapes much larger than the window
        // leave no bare corners after it.
        p.rotate(-6);
        p.setBrush(QColor(0x2A, 0x6C, 0xC8));
        p.drawRect(QRectF(-300, -300, 600, 306));
        p.setBrush(QColor(0x8A, 0x55, 0x2A));
        p.drawRect(QRectF(-300, 6, 600, 300));
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawRect(QRectF(-300, 5, 600, 2.5));
        for (int k = -3; k <= 3; ++k) {
            if (k == 0)
                continue;
            // Marks 22 px apart, long for even k and short for odd; k = 0 is left out because the
            // horizon line is there.
            const double w = (k % 2 == 0) ? 60 : 30;
            p.drawRect(QRectF(-w / 2, 6 - k * 22, w, 2));
        }
        p.restore();
        p.setBrush(QColor(255, 220, 0));
        // Drawn after the restore, so the aircraft symbol stays level while the horizon behind it
        // tilts.
        p.drawRect(QRectF(adi.center().x() - 60, adi.center().y() - 2, 40, 5));
        p.drawRect(QRectF(adi.center().x() + 20, adi.center().y() - 2, 40, 5));
        p.setBrush(QColor(0x3A, 0x3E, 0x48));
        p.drawRect(QRectF(r.left() + 10, adi.top(), r.width() * 0.13, adi.height()));
        p.drawRect(QRectF(r.right() - 10 - r.width() * 0.13, adi.top(), r.width() * 0.13, adi.height()));
        p.setBrush(QColor(0x20, 0xE0, 0x60));
        p.drawRect(QRectF(r.left() + 14, adi.center().y() - 9, r.width() * 0.13 - 8, 18));
        p.setBrush(QColor(0xE0, 0x40, 0xE0));
        p.drawRect(QRectF(r.right() - 6 - r.width() * 0.13, adi.center().y() - 9, r.width() * 0.13 - 8, 18));
        p.setBrush(QColor(0x3A, 0x3E, 0x48));
        p.drawEllipse(QPointF(r.center().x(), r.bottom() + r.height() * 0.25), r.width() * 0.34, r.height() * 0.34);
    };
    auto nd = [&](const QRectF &r) {
        // Both rings use the width for both radii, so they are round; the clip cuts off what falls
        // below the glass and the far end of the route.
        const QPointF c(r.center().x(), r.bottom() - r.height() * 0.12);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(235, 240, 245, 220), 3));
        p.drawEllipse(c, r.width() * 0.42, r.width() * 0.42);
        p.setPen(QPen(QColor(235, 240, 245, 120), 2, Qt::DashLine));
        p.drawEllipse(c, r.width() * 0.22, r.width() * 0.22);
        p.setPen(QPen(QColor(0xF0, 0x40, 0xF0), 4));
        p.drawPolyline(QPolygonF({c, c + QPointF(18, -90), c + QPointF(-30, -160), c + QPointF(-10, -260)}));
        p.setPen(QPen(QColor(0x30, 0xF0, 0x90), 3));
        p.drawEllipse(c + QPointF(60, -150), 7, 7);
        p.drawEllipse(c + QPointF(-90, -110), 7, 7);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawPolygon(QPolygonF({c + QPointF(0, -12), c + QPointF(9, 10), c + QPointF(-9, 10)}));
    };
    auto eicas = [&](const QRectF &r) {
        for (int k = 0; k < 2; ++k) {
            const QPointF c(r.left() + r.width() * (0.3 + 0.4 * k), r.top() + r.height() * 0.3);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(240, 240, 240, 200), 3));
            // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock,
            // hence the factor 16. The second gauge's green arc spans 68 degrees against 60.
            p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 0, 210 * 16);
            p.setPen(QPen(QColor(0x30, 0xF0, 0x90), 6));
            p.drawArc(QRectF(c.x() - 42, c.y() - 42, 84, 84), 150 * 16, 60 * 16 + k * 8 * 16);
        }
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 6; ++k) {
            p.setBrush(k == 2 ? QColor(255, 190, 40) : QColor(0x30, 0xF0, 0x90));
            // The remainder gives uneven bar lengths without a table: 80, 117, 154, 101, 138 and
            // 85 px.
            p.drawRect(QRectF(r.left() + 30, r.top() + r.height() * 0.62 + k * 14, 80 + (k * 37) % 90, 7));
        }
    };

    const double top = kHeight * 0.72, h = kHeight * 0.24, w = h * 1.05;
    // Bezels reach 14 px past each screen, so a gap of 46 leaves 18 px between them. Five screens
    // and four gaps take about 1545 of the 1920 px.
    const double gap = 46;
    const double cx = kWidth * 0.5;
    // A screen's glow reaches 1.1 widths from its centre and so also brightens neighbours already
    // drawn; the order of these calls shows in the picture.
    screen(QRectF(cx - w * 0.5, top, w, h), eicas, QColor(60, 200, 140));
    screen(QRectF(cx - w * 1.5 - gap, top, w, h), nd, QColor(120, 120, 200));
    screen(QRectF(cx - w * 2.5 - gap * 2, top, w, h), pfd, QColor(90, 140, 220));
    screen(QRectF(cx + w * 0.5 + gap, top, w, h), nd, QColor(120, 120, 200));
    screen(QRectF(cx + w * 1.5 + gap * 2, top, w, h), pfd, QColor(90, 140, 220));
    p.end();
    return image;
}

// Cruising above a sea of cloud at golden hour, wingtip in view.
QImage renderAboveClouds()
{
    const double horizon = kHeight * 0.56;
    const double sunX = kWidth * 0.74, sunY = kHeight * 0.40;
    const Ramp sky = {
        {0.00, hex(0x0B1A3C)}, {0.35, hex(0x1D3F72)}, {0.70, hex(0x4E6E9E)},
        {0.90, hex(0xB0927E)}, {1.00, hex(0xD8AC84)},
    };
    const double focal = 640.0;
    const double cx = kWidth * 0.5;

    auto shader = [&](double x, double y) -> Rgb {
        const double sx = (x - sunX) / 760.0, sy = (y - sunY) / 320.0;
        const double sunGlow = std::exp(-(sx * sx + sy * sy) * 1.5);
        if (y < horizon) {
            const double t = y / horizon;
            Rgb c = sampleRamp(sky, t);
            c = c + hex(0xFFA86A) * (0.40 * sunGlow);
            const double r = std::hypot(x - sunX, y - sunY);
            c = c + hex(0xFFF4DC) * (1.0 - smoothstep(24, 31, r));
            c = c + hex(0xFFD8A8) * (0.35 * std::exp(-r / 80.0));
            // High cirrus wisps.
            const double n = fbm(x / 800.0 + y / 2400.0, y / 60.0, 5, 31);
            const double wisps = smoothstep(0.55, 0.78, n) * smoothstep(0.05, 0.30, t) * (1.0 - smoothstep(0.55, 0.8, t));
            c = mix(c, mix(hex(0x8FA4C8), hex(0xFFD6B0), sunGlow), wisps * 0.45);
            return c;
        }
        // Cloud deck seen in perspective.
        const double d = y - horizon;
        // Distance of the cloud deck at this row. d does not get to 0: pixel centres end in .5 and
        // the horizon is at 604.8, so it starts at 0.7.
        const double z = focal / d;
        const double X = (x - cx) * z / focal;
        const double scale = 1.1;
        const double footprint = z / focal * scale;   // noise cells per pixel
        // Fewer octaves far away, where one pixel spans many noise cells and fine detail would
        // turn into grain. 50 px below the horizon this gives about 4; next to it the lower limit
        // 1 applies, and near the viewer 5.
        const double octaves = std::clamp(std::log2(0.35 / footprint), 1.0, 5.0);
        const double u = X * scale, v = z * scale * 1.4;
        const double n = fbm(u, v, octaves, 5);
        // Shifted sample with the same seed and octaves as n, so that the difference is the slope
        // towards the light, as for the dusk clouds.
        const double toward = fbm(u + 0.05, v + 0.09, octaves, 5);
        const double lit = clamp01(0.55 + (n - toward) * 6.0);
        const double cover = smoothstep(0.38, 0.56, n);
        const double warm = std::exp(-std::pow((x - sunX) / 700.0, 2));
        const Rgb shadow = mix(hex(0x38446C), hex(0x5E5478), warm * 0.6);
        const Rgb light = mix(hex(0xB8B0BC), hex(0xF0C8A0), warm);
        Rgb cloud = mix(shadow, light, lit) * (0.70 + 0.35 * n);
        Rgb c = mix(hex(0x222C4C), cloud, cover);
        // Haze is strongest where the noise is down to one octave and hides how plain the deck is
        // there.
        const double haze = std::exp(-d / 90.0);
        c = mix(c, mix(hex(0xB09488), hex(0xE8BC94), warm), haze * 0.92);
        c = c + hex(0xFFB47A) * (0.18 * sunGlow);
        return c;
    };
    QImage image = shadeImage(shader, 4);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Left wing reaching in from the corner, winglet up.
    QPainterPath wing;
    wing.moveTo(-20, kHeight * 0.70);
    wing.lineTo(kWidth * 0.30, kHeight * 0.835);
    wing.cubicTo(kWidth * 0.325, kHeight * 0.845, kWidth * 0.34, kHeight * 0.84, kWidth * 0.345, kHeight * 0.80);
    wing.lineTo(kWidth * 0.37, kHeight * 0.66);
    wing.lineTo(kWidth * 0.385, kHeight * 0.66);
    wing.lineTo(kWidth * 0.37, kHeight * 0.87);
    wing.cubicTo(kWidth * 0.365, kHeight * 0.89, kWidth * 0.35, kHeight * 0.895, kWidth * 0.33, kHeight * 0.895);
    wing.lineTo(-20, kHeight * 1.02);
    wing.closeSubpath();
    QLinearGradient metal(0, kHeight * 0.70, 0, kHeight);
    metal.setColorAt(0.0, QColor(0x5A, 0x62, 0x7A));
    metal.setColorAt(0.35, QColor(0x2C, 0x32, 0x46));
    metal.setColorAt(1.0, QColor(0x14, 0x17, 0x22));
    p.setPen(Qt::NoPen);
    p.setBrush(metal);
    p.drawPath(wing);
    // Sun catching the leading edge.
    QPainterPath edge;
    // Repeats the first segment of the wing, so the two have to be changed together.
    edge.moveTo(-20, kHeight * 0.70);
    edge.lineTo(kWidth * 0.30, kHeight * 0.835);
    p.setPen(QPen(withAlpha(QColor(255, 214, 170), 0.55), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(edge);
    p.setPen(Qt::NoPen);
    lamp(p, {kWidth * 0.372, kHeight * 0.665}, 3.0, kAccent, 1.0);
    glow(p, {kWidth * 0.372, kHeight * 0.665}, 70, kAccent, 0.25);

    // A far-off airliner on a crossing track.
    drawAirliner(p, {kWidth * 0.30, kHeight * 0.30}, 46, 0, QColor(0x1A, 0x26, 0x44, 230), 0.5);
    p.end();
    return image;
}

// ---------------------------------------------------------------- logo

// The mark in a 100x100 box: an aircraft climbing out of a red crescent.
QPainterPath aircraftTop()
{
    QPainterPath fuselage;
    // Drawn nose up around the origin, so that the turn and scale below act about the aircraft's
    // middle.
    fuselage.moveTo(0, -46);
    fuselage.cubicTo(4, -44, 5.5, -36, 5.5, -28);
    fuselage.lineTo(5.5, 30);
    fuselage.cubicTo(5.5, 36, 3, 40, 0, 42);
    fuselage.cubicTo(-3, 40, -5.5, 36, -5.5, 30);
    fuselage.lineTo(-5.5, -28);
    fuselage.cubicTo(-5.5, -36, -4, -44, 0, -46);
    fuselage.closeSubpath();

    QPainterPath wings;
    wings.moveTo(0, -12);
    wings.lineTo(44, 12);
    wings.cubicTo(46, 13, 46, 19, 44, 19);
    wings.lineTo(0, 8);
    wings.lineTo(-44, 19);
    wings.cubicTo(-46, 19, -46, 13, -44, 12);
    wings.closeSubpath();

    QPainterPath tail;
    tail.moveTo(0, 25);
    tail.lineTo(17, 35);
    tail.cubicTo(18.5, 36, 18.5, 40, 17, 40);
    tail.lineTo(0, 36);
    tail.lineTo(-17, 40);
    tail.cubicTo(-18.5, 40, -18.5, 36, -17, 35);
    tail.closeSubpath();

    QTransform t;
    // Read from the last call: shrink to 0.84, turn 45 degrees clockwise, move to (57, 43). The
    // nose at (0, -46) ends near (84, 16), at the upper right.
    t.translate(57, 43);
    t.rotate(45);
    t.scale(0.84, 0.84);
    return t.map(fuselage.united(wings).united(tail).simplified());
}

QPainterPath crescent(const QPainterPath &aircraft)
{
    QPainterPath outer, inner;
    outer.addEllipse(QPointF(50, 50), 48, 48);
    // The inner circle is shifted 6.5 right and up. It passes beyond the outer one at the upper
    // right, which opens the ring there, and leaves about 12 units at the lower left.
    inner.addEllipse(QPointF(56.5, 43.5), 45, 45);
    QPainterPathStroker gap;
    // The stroke is 7 wide but centred on the outline, so the clear gap is 3.5. createStroke
    // returns just the band along the outline; the aircraft itself has to be added to cut its
    // whole area.
    gap.setWidth(7.0);
    gap.setJoinStyle(Qt::RoundJoin);
    const QPainterPath clearance = gap.createStroke(aircraft).united(aircraft);
    return outer.subtracted(inner).subtracted(clearance).simplified();
}

void drawMark(QPainter &p, const QRectF &box)
{
    p.save();
    p.translate(box.topLeft());
    // Width and height scale apart, so a box that is not square would distort the mark.
    p.scale(box.width() / 100.0, box.height() / 100.0);
    const QPainterPath plane = aircraftTop();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawPath(crescent(plane));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(plane);
    p.restore();
}

QImage renderAppLogo()
{
    QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(16, 16, 480, 480));
    p.end();
    return image;
}

// The wordmark for dark pages, or with dark letters for the light pages.
QImage renderWordmarkLogo(const QString &family, bool onLight = false)
{
    constexpr int height = 72;
    constexpr double markSize = 72.0;
    constexpr double gap = 16.0;

    QFont font(family);
    // 100 px is a working size: the outlines are scaled afterwards. Hinting is off because it
    // would fit them to this size's pixel grid and not to the final one.
    font.setPixelSize(100);
    font.setLetterSpacing(QFont::PercentageSpacing, 103);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);

    QPainterPath sky, vane;
    sky.addText(0, 0, font, QStringLiteral("Sky"));
    const double advance = sky.boundingRect().right() + 4.0;
    vane.addText(advance, 0, font, QStringLiteral("vane"));

    // Scale so the capital S is 40 px tall, centred on the mark.
    QPainterPath cap;
    cap.addText(0, 0, font, QStringLiteral("S"));
    const double scale = 40.0 / cap.boundingRect().height();
    // The S's lower edge goes to 36 + 20 = 56 and its top to 16, so its middle is at 36, level
    // with the mark.
    const double baseline = height / 2.0 + 20.0;
    QTransform t;
    t.translate(markSize + gap, baseline);
    t.scale(scale, scale);
    // Applied first: takes off the font's own side bearing and the S's dip below the baseline, so
    // the letters start exactly at markSize + gap.
    t.translate(-sky.boundingRect().left(), -cap.boundingRect().bottom());
    const QPainterPath skyPath = t.map(sky), vanePath = t.map(vane);

    const int width = int(std::ceil(vanePath.boundingRect().right() + 2.0));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(0, 0, markSize, markSize));
    p.setPen(Qt::NoPen);
    p.setBrush(onLight ? QColor(0x21, 0x21, 0x21) : QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(skyPath);
    p.setBrush(onLight ? QColor(0x5F, 0x63, 0x68) : QColor(0xC8, 0xCC, 0xD4));
    p.drawPath(vanePath);
    p.end();

    // The height is fixed, so a font with long descenders could be cut off. The warning goes to
    // stderr and the image is returned all the same.
    if (vanePath.boundingRect().bottom() > height || skyPath.boundingRect().top() < 0)
        std::fprintf(stderr, "warning: wordmark does not fit the logo height\n");
    return image;
}

// ---------------------------------------------------------------- posters

// A soft shadow under a rounded box, built from stacked translucent outlines.
void softShadow(QPainter &p, const QRectF &box, double radius, double spread, double alpha)
{
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = 12;
    // Twelve boxes of alpha / 12 pile up: the innermost area lies under all of them, the rim under
    // one. For alpha 0.35 the middle comes to about 0.30.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        p.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha / steps)));
        // Grows twice as far down as up, so the light seems to come from above; the corner radius
        // grows along with the box.
        p.drawRoundedRect(box.adjusted(-grow, -grow * 0.6, grow, grow * 1.2), radius + grow, radius + grow);
    }
    p.restore();
}

// The poster of a PDF tile: a page with a folded corner, lines of text and a red "PDF" label.
QImage renderPdfPoster(const QString &family)
{
    QImage image(320, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF page(44, 22, 232, 350);
    const double fold = 58;
    softShadow(p, page, 14, 16, 0.35);

    QPainterPath sheet;
    // Round the page clockwise with three rounded corners; the fourth is cut by the diagonal that
    // the flap closes later.
    sheet.moveTo(page.left() + 14, page.top());
    sheet.lineTo(page.right() - fold, page.top());
    sheet.lineTo(page.right(), page.top() + fold);
    sheet.lineTo(page.right(), page.bottom() - 14);
    sheet.quadTo(page.right(), page.bottom(), page.right() - 14, page.bottom());
    sheet.lineTo(page.left() + 14, page.bottom());
    sheet.quadTo(page.left(), page.bottom(), page.left(), page.bottom() - 14);
    sheet.lineTo(page.left(), page.top() + 14);
    sheet.quadTo(page.left(), page.top(), page.left() + 14, page.top());
    sheet.closeSubpath();
    QLinearGradient paper(page.topLeft(), page.bottomRight());
    paper.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    paper.setColorAt(1, QColor(0xE4, 0xE8, 0xF0));
    p.setPen(Qt::NoPen);
    p.setBrush(paper);
    p.drawPath(sheet);

    // The folded corner and the shade it casts.
    QPainterPath flap;
    flap.moveTo(page.right() - fold, page.top());
    // The flap's long side is that same diagonal from the page's top to its right edge, so both
    // shapes depend on fold.
    flap.lineTo(page.right() - fold, page.top() + fold - 10);
    flap.quadTo(page.right() - fold, page.top() + fold, page.right() - fold + 10, page.top() + fold);
    flap.lineTo(page.right(), page.top() + fold);
    flap.closeSubpath();
    QLinearGradient flapShade(page.right() - fold, page.top() + fold, page.right() - fold * 0.5, page.top() + fold * 0.5);
    flapShade.setColorAt(0, QColor(0xB4, 0xBC, 0xCC));
    flapShade.setColorAt(1, QColor(0xD8, 0xDE, 0xE8));
    p.setBrush(flapShade);
    p.drawPath(flap);

    // A heading, then paragraphs of grey lines.
    const double left = page.left() + 26;
    const double width = page.width() - 52;
    p.setBrush(QColor(0x1D, 0x2B, 0x4F));
    p.drawRoundedRect(QRectF(left, page.top() + 34, width * 0.58, 14), 7, 7);
    p.setBrush(QColor(0x1D, 0x2B, 0x4F, 110));
    p.drawRoundedRect(QRectF(left, page.top() + 58, width * 0.40, 9), 4.5, 4.5);
    // Fractions of the text width; 0 is a gap between paragraphs, which draws nothing and moves y
    // by 12 instead of 17.
    const double lengths[] = {1.0, 0.94, 0.98, 0.72, 0.0, 1.0, 0.90, 0.96, 0.62, 0.0, 0.97, 0.85};
    double y = page.top() + 92;
    p.setBrush(QColor(0xA9, 0xB2, 0xC4));
    for (double length : lengths) {
        if (length > 0)
            p.drawRoundedRect(QRectF(left, y, width * length, 7), 3.5, 3.5);
        y += length > 0 ? 17 : 12;
    }

    // The red label across the lower left edge.
    const QRectF label(page.left() - 20, page.bottom() - 92, 150, 60);
    softShadow(p, label, 12, 8, 0.30);
    QLinearGradient red(label.topLeft(), label.bottomRight());
    red.setColorAt(0, kAccent.lighter(112));
    red.setColorAt(1, kAccent.darker(118));
    p.setBrush(red);
    p.drawRoundedRect(label, 12, 12);

    QFont font(family);
    font.setPixelSize(100);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("PDF"));
    const QRectF bounds = word.boundingRect();
    const double scale = 30.0 / bounds.height();
    QTransform t;
    // The scale works first, so the word's centre has to be multiplied by it before it is
    // subtracted. Using the glyphs' box rather than font metrics centres what is seen.
    t.translate(label.center().x() - bounds.center().x() * scale, label.center().y() - bounds.center().y() * scale);
    t.scale(scale, scale);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(t.map(word));
    p.end();
    return image;
}

// The poster of a video tile: a dark screen between film-strip edges with a red play button.
QImage renderVideoPoster()
{
    QImage image(360, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF frame(24, 24, 312, 352);
    softShadow(p, frame, 22, 14, 0.35);
    QLinearGradient night(frame.topLeft(), frame.bottomLeft());
    night.setColorAt(0, QColor(0x23, 0x2E, 0x5E));
    night.setColorAt(0.62, QColor(0x3E, 0x2A, 0x5E));
    night.setColorAt(1, QColor(0x12, 0x10, 0x22));
    p.setPen(Qt::NoPen);
    p.setBrush(night);
    p.drawRoundedRect(frame, 22, 22);

    // Film-strip perforations along the top and bottom.
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 46));
    for (int i = 0; i < 8; ++i) {
        const double x = frame.left() + 22 + i * 36.5;
        p.drawRoundedRect(QRectF(x, frame.top() + 14, 20, 14), 4, 4);
        p.drawRoundedRect(QRectF(x, frame.bottom() - 28, 20, 14), 4, 4);
    }

    // A horizon glow and a distant climbing aircraft.
    p.save();
    // Keeps the picture 42 px away from the top and bottom edges, clear of the perforations, which
    // end 28 px in.
    p.setClipRect(frame.adjusted(0, 42, 0, -42));
    glow(p, {frame.center().x(), frame.top() + 262}, 230, QColor(0xF2, 0x9E, 0x62), 0.55);
    p.setBrush(QColor(0x0B, 0x0A, 0x16, 220));
    p.drawRect(QRectF(frame.left(), frame.top() + 262, frame.width(), 70));
    drawAirliner(p, {frame.left() + 232, frame.top() + 92}, 70, 12, QColor(0x0E, 0x10, 0x24), 0.8);
    p.restore();

    const QPointF centre(frame.center().x(), frame.top() + 190);
    glow(p, centre, 120, kAccent, 0.35);
    QLinearGradient red(centre - QPointF(44, 44), centre + QPointF(44, 44));
    red.setColorAt(0, kAccent.lighter(115));
    red.setColorAt(1, kAccent.darker(120));
    p.setBrush(red);
    p.drawEllipse(centre, 44, 44);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    // The corners average to 1 px left of the centre, so the triangle looks centred though its box
    // is not.
    p.drawPolygon(QPolygonF({centre + QPointF(-13, -21), centre + QPointF(23, 0), centre + QPointF(-13, 21)}));
    p.end();
    return image;
}


// ---------------------------------------------------------------- question images

// A runway seen from above, on grass, with its threshold bars and a designator (may be empty).
void drawRunwayTop(QPainter &p, const QRectF &strip, const QString &family, const QString &designator)
{
    p.fillRect(strip, QColor(0x3b, 0x3f, 0x44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xf2, 0xf2));
    const double barW = strip.height() * 0.05;
    for (int i = 0; i < 6; ++i) {
        const double y = strip.top() + strip.height() * (0.12 + i * 0.135);
        p.drawRect(QRectF(strip.left() + 12, y, strip.width() * 0.06, barW));
        p.drawRect(QRectF(strip.right() - 12 - strip.width() * 0.06, y, strip.width() * 0.06, barW));
    }
    // centre line
    for (double x = strip.left() + strip.width() * 0.22; x < strip.right() - strip.width() * 0.22; x += 60)
        p.drawRect(QRectF(x, strip.center().y() - 3, 34, 6));
    if (!designator.isEmpty()) {
        QFont font(family);
        font.setPixelSize(int(strip.height() * 0.5));
        p.save();
        // Turned clockwise, the designator is upright for someone coming in from the left end.
        // Translating by the text's own centre afterwards puts it on the centreline.
        p.translate(strip.left() + strip.width() * 0.17, strip.center().y());
        p.rotate(90);
        QPainterPath text;
        text.addText(0, 0, font, designator);
        const QRectF b = text.boundingRect();
        p.translate(-b.center().x(), -b.center().y());
        p.drawPath(text);
        p.restore();
    }
}

QImage grassCanvas()
{
    QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x5d, 0x8a, 0x3c));
    return image;
}

QImage renderClosedRunway(const QString &family)
{
    QImage image = grassCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF strip(30, 120, 580, 120);
    drawRunwayTop(p, strip, family, QString());
    p.setPen(QPen(QColor(0xf8, 0xf8, 0xf8), 22, Qt::SolidLine, Qt::FlatCap));
    const QPointF c = strip.center();
    p.drawLine(c + QPointF(-70, -45), c + QPointF(70, 45));
    p.drawLine(c + QPointF(-70, 45), c + QPointF(70, -45));
    return image;
}

QImage renderRunway27(const QString &family)
{
    QImage image = grassCanvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Landing towards the west: the designator is read from the east end.
    const QRectF strip(30, 120, 580, 120);
    p.save();
    // Move the centre to the origin, half a turn, move back: the strip lands on itself and its
    // left end, with the designator, becomes the east end.
    p.translate(strip.center());
    p.rotate(180);
    p.translate(-strip.center());
    drawRunwayTop(p, strip, family, QStringLiteral("27"));
    p.restore();
    // north arrow
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::white);
    p.drawLine(QPointF(580, 90), QPointF(580, 30));
    p.drawPolygon(QPolygonF({QPointF(580, 18), QPointF(570, 38), QPointF(590, 38)}));
    QFont font(family);
    font.setPixelSize(22);
    QPainterPath n;
    n.addText(572, 112, font, QStringLiteral("N"));
    p.setPen(Qt::NoPen);
    p.drawPath(n);
    return image;
}

QImage renderDumbbell()
{
    // The signal area as it stands on the aerodrome: a dark square framed in white on the grass,
    // a ground that is itself no signal (a red square would be one).
    QImage image(480, 480, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x5d, 0x8a, 0x3c));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawRect(QRectF(24, 24, 432, 432));
    p.setBrush(QColor(0x26, 0x2b, 0x2e));
    p.drawRect(QRectF(40, 40, 400, 400));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawEllipse(QPointF(135, 240), 60, 60);
    p.drawEllipse(QPointF(345, 240), 60, 60);
    // Runs between the centres of the two discs, so their overlap in the same white joins them
    // into one shape.
    p.drawRect(QRectF(135, 218, 210, 44));
    return image;
}

// ---------------------------------------------------------------- output

// The dossier's page background (A4 at 144 dpi): pale paper with a faint sky band at the top,
// where the header sits, and a thin frame.
QImage renderDossierBack()
{
    QImage image(1191, 1684, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, image.height());
    paper.setColorAt(0, QColor(0xF4, 0xF8, 0xFC));
    paper.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(image.rect(), paper);
    QLinearGradient band(0, 0, 0, 210);
    band.setColorAt(0, QColor(0x15, 0x65, 0xC0, 90));
    band.setColorAt(1, QColor(0x15, 0x65, 0xC0, 0));
    p.fillRect(QRect(0, 0, image.width(), 210), band);
    Rng rng(0xD055);
    p.setPen(QPen(QColor(0x15, 0x65, 0xC0, 28), 2));
    for (int i = 0; i < 6; ++i) {
        const double y = 40 + i * 26 + rng.range(-6, 6);
        QPainterPath wave;
        wave.moveTo(0, y);
        wave.cubicTo(image.width() * 0.3, y - 20, image.width() * 0.6, y + 20, image.width(), y - 4);
        p.drawPath(wave);
    }
    p.setPen(QPen(QColor(0x15, 0x65, 0xC0, 60), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(24, 24, image.width() - 48, image.height() - 48));
    return image;
}

// The NOTAM pages' background (A4 at 144 dpi): off-white form paper with faint ruled lines.
QImage renderNotamBack()
{
    QImage image(1191, 1684, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xFA, 0xF5));
    QPainter p(&image);
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE, 40), 1));
    // Rules 36 px apart are a quarter of an inch at 144 dpi. With antialiasing left off they fall
    // on whole pixels and stay sharp.
    for (int y = 120; y < image.height() - 60; y += 36)
        p.drawLine(60, y, image.width() - 60, y);
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28, 50), 2));
    p.drawLine(110, 0, 110, image.height());
    return image;
}

bool saveJpeg(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.setOptimizedWrite(true);
    // JPEG has no alpha, so the premultiplied scenes are turned into plain RGB first. The path is
    // printed to stdout on success, errors go to stderr.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool savePng(const QImage &image, const QString &path)
{
    QImageWriter writer(path, "png");
    writer.setQuality(0); // PNG: smallest file
    // PNG stores colour unmultiplied by alpha, so the premultiplied canvas is converted and soft
    // edges keep their colour.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication, which picks its platform plugin when it is built.
    // Offscreen lets the tool run without a display; a platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    // The program name counts, so 2 or 3 means one or two arguments given. Wrong usage returns 2,
    // other failures 1.
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: render_assets <assets-dir> [wordmark-font.ttf]\n");
        return 2;
    }
    const QDir out(args.at(1));
    // The default is looked up beside the assets folder, in its parent, not in the working
    // directory.
    const QString fontFile = args.size() > 2
        ? args.at(2)
        : QFileInfo(out.absolutePath() + QStringLiteral("/../node_modules/@expo-google-fonts/montserrat/"
                                                        "600SemiBold/Montserrat_600SemiBold.ttf"))
              .absoluteFilePath();
    const int fontId = QFontDatabase::addApplicationFont(fontFile);
    if (fontId < 0) {
        std::fprintf(stderr, "cannot load wordmark font %s (run `npm ci` first)\n", qPrintable(fontFile));
        return 1;
    }
    // value(0) gives an empty name instead of reading past the end when the font lists no family.
    const QString family = QFontDatabase::applicationFontFamilies(fontId).value(0);

    const QString optionsDir = QStringLiteral("desktop backgrounds options");
    // mkpath also creates missing parents and succeeds on folders that exist, so the tool can run
    // again over its own output.
    if (!out.mkpath(QStringLiteral("Logos")) || !out.mkpath(optionsDir) || !out.mkpath(QStringLiteral("qcm"))) {
        std::fprintf(stderr, "cannot create folders under %s\n", qPrintable(out.absolutePath()));
        return 1;
    }

    // &= evaluates its right side whatever ok holds, so each image is tried; && would skip the
    // rest after the first failure.
    bool ok = true;
    ok &= saveJpeg(renderDusk(), out.filePath(QStringLiteral("background_desktop.jpg")));
    ok &= saveJpeg(renderDawnRunway(), out.filePath(optionsDir + QStringLiteral("/Dawn runway.jpg")));
    ok &= saveJpeg(renderNightCockpit(), out.filePath(optionsDir + QStringLiteral("/Night cockpit.jpg")));
    ok &= saveJpeg(renderAboveClouds(), out.filePath(optionsDir + QStringLiteral("/Above the clouds.jpg")));
    ok &= savePng(renderWordmarkLogo(family), out.filePath(QStringLiteral("Logos/lodgo.png")));
    ok &= savePng(renderWordmarkLogo(family, true), out.filePath(QStringLiteral("Logos/lodgo-dark.png")));
    ok &= savePng(renderAppLogo(), out.filePath(QStringLiteral("logo.png")));
    ok &= savePng(renderPdfPoster(family), out.filePath(QStringLiteral("pdf poster.png")));
    ok &= savePng(renderVideoPoster(), out.filePath(QStringLiteral("video poster.png")));
    ok &= savePng(renderClosedRunway(family), out.filePath(QStringLiteral("qcm/piste_fermee.png")));
    ok &= savePng(renderRunway27(family), out.filePath(QStringLiteral("qcm/piste_27.png")));
    ok &= savePng(renderDumbbell(), out.filePath(QStringLiteral("qcm/haltere.png")));
    ok &= saveJpeg(renderDossierBack(), out.filePath(QStringLiteral("back.jpg")));
    ok &= saveJpeg(renderNotamBack(), out.filePath(QStringLiteral("faaback.jpg")));
    return ok ? 0 : 1;
}
