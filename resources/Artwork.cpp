/*
 * Paints the lyrics screen's built-in pictures in code. PaintBuiltInArtwork picks a painter by
 * name and hands any other name to PaintSkinArtwork. The ball sheets are grids of kBallCell cells
 * on the black key. Each ball is a lit ellipse: a surface function gives its base colour from the
 * sphere's normal, Shade lights it, and ToColour makes a colour that cannot match the key. The
 * instrument strips are rows of kInstrumentalCell frames on the magenta key, each built from a
 * list of shape functions in which earlier shapes lie on top. PaintFrame then outlines the key
 * pixels that border anything drawn.
 */
#include "resources/Artwork.h"

#include "resources/ArtworkShapes.h"
#include "resources/SkinArtwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

namespace vocora {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr tColour kBallKey = 0;
constexpr tColour kStripKey = RGB(255, 0, 255);
constexpr tColour kOutline = RGB(24, 20, 40);

struct tRgb {
    double R, G, B;
};

// Turns hue, saturation and value into RGB by the usual six-sector method; fmod wraps h, so
// Hue(0.5) gives i=3, f=0 and {0.15, 1, 1}.
tRgb Hue(double h, double saturation = 0.85, double value = 1.0)
{
    h = std::fmod(h, 1.0) * 6.0;
    const int i = static_cast<int>(h);
    const double f = h - i, p = value * (1 - saturation), q = value * (1 - saturation * f),
                 t = value * (1 - saturation * (1 - f));
    switch (i) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
    }
}

// A colour of 0..1 channels; never pure black, which is the balls' key.
tColour ToColour(tRgb c)
{
    // The floor of 12 keeps every channel off 0, so no ball pixel equals kBallKey. The cap at 255
    // absorbs Shade's highlight, which can push a channel past 1.
    auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(v * 255.0, 12.0, 255.0)); };
    return RGB(channel(c.R), channel(c.G), channel(c.B));
}

// Light from the upper left, seen from the front.
tRgb Shade(tRgb base, double nx, double ny, double nz, double gloss = 1.0)
{
    // The light vector is close to unit length (its squares sum to 1.0024). The highlight uses the
    // half vector between the light and the viewer at (0, 0, 1), normalised by hl. The exponent of
    // 28 keeps the highlight small, and 0.22 is the ambient floor.
    const double lx = -0.48, ly = -0.58, lz = 0.66;
    const double diffuse = std::max(0.0, nx * lx + ny * ly + nz * lz);
    const double hx = lx, hy = ly, hz = lz + 1.0, hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    const double shine = gloss * std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl), 28.0);
    const double light = 0.22 + 0.78 * diffuse;
    return {base.R * light + shine, base.G * light + shine, base.B * light + shine};
}

// A ball in the cell at (left, top): an ellipse standing on the cell's
// bottom, squashed by `squash` (0 round); `surface` colours a point of the
// sphere given its normal.
void PaintBall(tBitmap &b, int32_t left, int32_t top, double squash,
               const std::function<tRgb(double, double, double)> &surface)
{
    // A squash of 0.13 gives rx = 15.82 and ry = 12.18. The centre sits so that cy + ry = top +
    // 29.5, keeping the bottom on the same line whatever the squash. The loops stay inside the
    // cell, so neighbouring cells are never written.
    const double r = 14.0, rx = r * (1 + squash), ry = r * (1 - squash);
    const double cx = left + kBallCell / 2.0, cy = top + kBallCell - 1.5 - ry;
    for (int32_t y = top; y < top + kBallCell; ++y)
        for (int32_t x = left; x < left + kBallCell; ++x) {
            // Pixel centres are scaled so that d ≤ 1 exactly inside the ellipse. nz then follows
            // from the unit sphere and completes the normal.
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry, d = nx * nx + ny * ny;
            if (d > 1.0)
                continue;
            const double nz = std::sqrt(1.0 - d);
            b.SetPixel(x, y, ToColour(Shade(surface(nx, ny, nz), nx, ny, nz)));
        }
}

tRgb Mix(tRgb a, tRgb b, double t)
{
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

const tRgb kWhite{0.97, 0.97, 0.97};

// Segments around the vertical axis, turned by `turn` radians.
tRgb BeachBall(double nx, double ny, double nz, double turn, tRgb a, tRgb b, int segments)
{
    (void)ny;
    // atan2 gives a longitude in -π..π, which is then turned. The double modulo folds negative
    // segment numbers, since C++ % keeps the sign. For example, longitude -0.1 with 6 segments
    // gives floor(-0.0955) = -1, which maps to 1 and so to `a`.
    const double longitude = std::atan2(nx, nz) + turn;
    const int segment = static_cast<int>(std::floor(longitude / (2 * kPi / segments)));
    return (segment % 2 + 2) % 2 ? a : b;
}

// "BALLS1": 15 hues in three kinds (plain gloss, banded, striped), each in
// rows of growing squash.
tBitmap PaintBalls1()
{
    // 15 columns by 9 rows: each of the 3 kinds takes 3 rows. Index 17 falls in column 2, kind 1,
    // rows 3 to 5.
    tBitmap b(15 * kBallCell, 9 * kBallCell);
    b.Fill(kBallKey);
    for (int index = 0; index < 45; ++index) {
        const int column = index % 15, kind = index / 15;
        const tRgb base = Hue(column / 15.0);
        for (int row = 0; row < 3; ++row) {
            // Squash grows 0, 0.13, 0.26 down the rows; the striped kind stays round and turns by
            // row·π/9 instead.
            const double squash = kind == 2 ? 0.0 : row * 0.13;
            PaintBall(b, column * kBallCell, (kind * 3 + row) * kBallCell, squash,
                      [&](double nx, double ny, double nz) {
                          switch (kind) {
                          case 0: return base;
                          // The band is centred at ny = -0.1, just above the middle because y
                          // grows downwards, and spans ny from -0.38 to 0.18.
                          case 1: return std::abs(ny + 0.1) < 0.28 ? kWhite : base;
                          default: // wobbling stripes: the rows turn back and forth
                              return BeachBall(nx, ny, nz, row * kPi / 9, base, kWhite, 6);
                          }
                      });
        }
    }
    return b;
}

// "BALLS2": 8 beach balls turning through one segment in 15 rows.
tBitmap PaintBalls2()
{
    tBitmap b(8 * kBallCell, 15 * kBallCell);
    b.Fill(kBallKey);
    for (int column = 0; column < 8; ++column) {
        // Odd columns pair their hue with white; even columns pair it with the opposite hue.
        const tRgb first = Hue(column / 8.0), second = column % 2 ? kWhite : Hue(column / 8.0 + 0.5);
        for (int row = 0; row < 15; ++row)
            PaintBall(b, column * kBallCell, row * kBallCell, 0.0, [&](double nx, double ny, double nz) {
                // Each row turns a further 1/15 of one segment's width (2π/6).
                return BeachBall(nx, ny, nz, row * (2 * kPi / 6) / 15, first, second, 6);
            });
    }
    return b;
}

// "BALLS3": a mirror ball of facets turning through one facet in 15 rows.
tBitmap PaintBalls3()
{
    tBitmap b(kBallCell, 15 * kBallCell);
    b.Fill(kBallKey);
    constexpr int kFacets = 12;
    for (int row = 0; row < 15; ++row)
        PaintBall(b, 0, row * kBallCell, 0.0, [&](double nx, double ny, double nz) {
            const double longitude = std::atan2(nx, nz) + row * (2 * kPi / kFacets) / 15;
            // Adding 100 keeps the facet column positive. lat splits the height into bands of π/8,
            // giving 0..7, plus 8 only at ny = 1.
            const int lon = static_cast<int>(std::floor(longitude / (2 * kPi / kFacets))) + 100;
            const int lat = static_cast<int>(std::floor((std::asin(std::clamp(ny, -1.0, 1.0)) + kPi / 2) / (kPi / 8)));
            // A multiplicative hash whose top 8 bits give each facet a fixed pseudo-random
            // brightness. With level running 0.45..0.99, neighbouring facets differ while staying
            // the same from row to row.
            const unsigned hash = static_cast<unsigned>(lon * 73 + lat * 151) * 2654435761u >> 24;
            const double level = 0.45 + 0.55 * (hash % 100) / 100.0;
            // The dark seam fills the first 12% of each facet's width. The +100 keeps fmod's
            // argument positive, so the fraction lies in 0..1.
            const bool seam = std::fmod(longitude / (2 * kPi / kFacets) + 100, 1.0) < 0.12;
            return seam ? tRgb{0.25, 0.25, 0.3} : Mix(tRgb{0.55, 0.6, 0.75}, kWhite, level);
        });
    return b;
}

// ---------------------------------------------------------------- strips

using tShape = std::function<std::optional<tColour>(double, double)>;

// One frame: each pixel takes the colour of the first shape covering it,
// the shapes seen through a turn by `angle` about the frame's centre; then a
// dark outline goes round everything that is not the key.
void PaintFrame(tBitmap &b, int frame, double angle, const std::vector<tShape> &shapes)
{
    // Frames sit side by side, so frame f starts at x = f·80.
    const int32_t left = frame * kInstrumentalCell;
    const double c = std::cos(angle), s = std::sin(angle), mid = kInstrumentalCell / 2.0;
    for (int32_t y = 0; y < kInstrumentalCell; ++y)
        for (int32_t x = 0; x < kInstrumentalCell; ++x) {
            const double dx = x + 0.5 - mid, dy = y + 0.5 - mid;
            // Each pixel centre is turned back into the shapes' unturned plane, so shapes are
            // written in frame coordinates and never rotated themselves.
            const double u = c * dx + s * dy + mid, v = -s * dx + c * dy + mid;
            // The first covering shape wins; pixels no shape covers keep the strip key that
            // NewStrip filled in.
            for (const auto &shape : shapes)
                if (auto colour = shape(u, v)) {
                    b.SetPixel(left + x, y, *colour);
                    break;
                }
        }
    // Outline pixels are gathered first and painted after the scan. Painting them at once would
    // make each new outline pixel count as non-key and let the outline creep across the whole key
    // area.
    std::vector<std::pair<int32_t, int32_t>> outline;
    for (int32_t y = 0; y < kInstrumentalCell; ++y)
        for (int32_t x = 0; x < kInstrumentalCell; ++x) {
            if (b.Pixel(left + x, y) != kStripKey)
                continue;
            const std::array<std::pair<int, int>, 4> around{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
            for (auto [ox, oy] : around) {
                const int32_t nx = x + ox, ny = y + oy;
                // Neighbours are tested only inside this frame, so a shape touching a frame's edge
                // never outlines pixels of the next frame.
                if (nx >= 0 && ny >= 0 && nx < kInstrumentalCell && ny < kInstrumentalCell &&
                    b.Pixel(left + nx, ny) != kStripKey) {
                    outline.emplace_back(x, y);
                    break;
                }
            }
        }
    for (auto [x, y] : outline)
        b.SetPixel(left + x, y, kOutline);
    b.SetPixel(left, 0, kStripKey); // the key stays where the loader reads it
}

// A round-ended thick line in a single flat colour, covering every point within radius of the
// segment.
tShape Capsule(double ax, double ay, double bx, double by, double radius, tColour colour)
{
    return [=](double x, double y) -> std::optional<tColour> {
        if (SegmentDistance(x, y, ax, ay, bx, by) <= radius)
            return colour;
        return std::nullopt;
    };
}

// A filled ellipse tilted by `tilt`, lit like a ball.
tShape Blob(double cx, double cy, double rx, double ry, double tilt, tRgb base)
{
    const double c = std::cos(tilt), s = std::sin(tilt);
    return [=](double x, double y) -> std::optional<tColour> {
        const double dx = x - cx, dy = y - cy;
        // u and v are the point in the ellipse's own tilted axes, scaled to the unit circle; they
        // double as a normal so the blob shades like a ball, with a softer gloss of 0.7.
        const double u = (c * dx + s * dy) / rx, v = (-s * dx + c * dy) / ry, d = u * u + v * v;
        if (d > 1.0)
            return std::nullopt;
        return ToColour(Shade(base, u, v, std::sqrt(1.0 - d), 0.7));
    };
}

// An eighth note: head at (x, y), stem up, a flag.
void AddNote(std::vector<tShape> &shapes, double x, double y, double scale, tRgb colour)
{
    // The stem is the note colour 35% of the way to black. Because the flag comes first, then the
    // stem, then the head, the stem's lower end (starting at y - scale) covers part of the head.
    const tColour stem = ToColour(Mix(colour, tRgb{0, 0, 0}, 0.35));
    shapes.push_back(Capsule(x + 5.5 * scale, y - 22 * scale, x + 11 * scale, y - 14 * scale, 1.8 * scale, stem));
    shapes.push_back(Capsule(x + 5.5 * scale, y - 1 * scale, x + 5.5 * scale, y - 22 * scale, 1.3 * scale, stem));
    shapes.push_back(Blob(x, y, 6.5 * scale, 4.5 * scale, -0.45, colour));
}

// Two sixteenth notes joined by beams.
void AddBeamedNotes(std::vector<tShape> &shapes, double x, double y, double scale, tRgb colour)
{
    const tColour beam = ToColour(Mix(colour, tRgb{0, 0, 0}, 0.35));
    // The second head sits 16·scale to the right and 4·scale higher, matching the beams' rise of
    // 4·scale over the same run.
    const double gap = 16 * scale;
    shapes.push_back(Capsule(x + 5.5 * scale, y - 22 * scale, x + gap + 5.5 * scale, y - 26 * scale, 1.8 * scale, beam));
    shapes.push_back(Capsule(x + 5.5 * scale, y - 17 * scale, x + gap + 5.5 * scale, y - 21 * scale, 1.8 * scale, beam));
    shapes.push_back(Capsule(x + 5.5 * scale, y, x + 5.5 * scale, y - 22 * scale, 1.3 * scale, beam));
    shapes.push_back(Capsule(x + gap + 5.5 * scale, y - 4 * scale, x + gap + 5.5 * scale, y - 26 * scale, 1.3 * scale,
                             beam));
    shapes.push_back(Blob(x, y, 6.5 * scale, 4.5 * scale, -0.45, colour));
    shapes.push_back(Blob(x + gap, y - 4 * scale, 6.5 * scale, 4.5 * scale, -0.45, colour));
}

tBitmap NewStrip(int frames)
{
    // One row of frames, each a square 80-pixel cell, all starting as key.
    tBitmap b(frames * kInstrumentalCell, kInstrumentalCell);
    b.Fill(kStripKey);
    return b;
}

// "INSTR1": a note and a pair of notes hopping in turn.
tBitmap PaintDancingNotes()
{
    constexpr int kFrames = 9;
    tBitmap b = NewStrip(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        // One sine cycle spans 9 frames. The single note hops on the positive half and the pair on
        // the negative half, so they alternate. At f = 2 the sine is 0.985, so the single note is
        // up by 7.9 px while the pair rests.
        const double phase = 2 * kPi * f / kFrames;
        std::vector<tShape> shapes;
        AddNote(shapes, 18, 58 - 8 * std::max(0.0, std::sin(phase)), 1.2, {1.0, 0.8, 0.15});
        AddBeamedNotes(shapes, 42, 66 - 8 * std::max(0.0, -std::sin(phase)), 1.0, {0.3, 0.75, 1.0});
        PaintFrame(b, f, 0.12 * std::sin(phase), shapes);
    }
    return b;
}

// "INSTR2": three notes of different colours swaying out of step.
tBitmap PaintMoreDancingNotes()
{
    constexpr int kFrames = 9;
    tBitmap b = NewStrip(kFrames);
    const tRgb colours[] = {{1.0, 0.35, 0.45}, {0.4, 1.0, 0.45}, {0.55, 0.55, 1.0}};
    for (int f = 0; f < kFrames; ++f) {
        std::vector<tShape> shapes;
        for (int n = 0; n < 3; ++n) {
            // The offset of n·3 frames starts each note a third of a cycle after the one before.
            const double phase = 2 * kPi * (f + n * 3) / kFrames;
            AddNote(shapes, 10 + n * 22 + 3 * std::cos(phase), 50 + n * 8 - 9 * std::sin(phase), 0.95, colours[n]);
        }
        PaintFrame(b, f, 0.08 * std::sin(2 * kPi * f / kFrames), shapes);
    }
    return b;
}

tRgb Brass(double x)
{
    // Golden shade that varies sinusoidally, repeating about every 18 units (2π/0.35); callers
    // pass sums such as x + y to get diagonal bands.
    return Mix(tRgb{0.75, 0.5, 0.08}, tRgb{1.0, 0.86, 0.35}, 0.5 + 0.5 * std::sin(x * 0.35));
}

tShape BrassTube(const std::vector<std::pair<double, double>> &points, double r0, double r1)
{
    return [=](double x, double y) -> std::optional<tColour> {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            // Thickness grows per segment from r0 and reaches r1 only in the limit. With 7 points
            // the last segment has t = 5/6, so r0 = 3 and r1 = 8 give a radius of 7.17, and a
            // two-point tube stays at r0. Every segment shares the same Brass colouring.
            const double t = static_cast<double>(i) / (points.size() - 1);
            const double radius = r0 + (r1 - r0) * t;
            if (SegmentDistance(x, y, points[i].first, points[i].second, points[i + 1].first,
                                points[i + 1].second) <= radius)
                return ToColour(Brass(x + y));
        }
        return std::nullopt;
    };
}

// "INSTR3": a saxophone rocking, a note leaving its bell.
tBitmap PaintSaxophone()
{
    constexpr int kFrames = 5;
    tBitmap b = NewStrip(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        std::vector<tShape> shapes;
        // The note climbs 5 px and drifts 2 px right per frame over the 5 frames.
        const double rise = f * 5.0;
        AddNote(shapes, 58 + f * 2, 28 - rise, 0.7, {0.95, 0.95, 1.0});
        for (int k = 0; k < 4; ++k)
            shapes.push_back(Blob(28 + k * 1.2, 24 + k * 9, 2.6, 2.6, 0, {0.35, 0.25, 0.1}));
        shapes.push_back(Capsule(17, 6, 24, 11, 1.8, RGB(40, 40, 48)));            // mouthpiece
        // Because earlier shapes win, the keys and mouthpiece sit over the tube. The dark mouth
        // covers the middle of the gold rim blob listed after it, leaving a ring.
        shapes.push_back(Blob(55, 43, 9, 11, 0.2, {0.12, 0.08, 0.02}));            // the bell's mouth
        shapes.push_back(BrassTube({{22, 10}, {27, 16}, {28, 40}, {30, 58}, {38, 66}, {48, 62}, {54, 50}}, 3, 8));
        shapes.push_back(Blob(56, 44, 11, 13, 0.2, {0.95, 0.75, 0.2}));            // the bell's rim
        PaintFrame(b, f, 0.14 * std::sin(2 * kPi * f / kFrames), shapes);
    }
    return b;
}

// "INSTR4": a trumpet with its valves played in turn, notes from the bell.
tBitmap PaintTrumpet()
{
    constexpr int kFrames = 6;
    tBitmap b = NewStrip(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        std::vector<tShape> shapes;
        AddNote(shapes, 62, 24 - (f % 3) * 5.0, 0.65, {0.95, 0.95, 1.0});
        for (int v = 0; v < 3; ++v) {
            // f % 3 picks the pressed valve, so the three valves cycle twice over the 6 frames; a
            // pressed cap drops 4 px.
            const double pressed = v == f % 3 ? 4.0 : 0.0;
            shapes.push_back(Capsule(30 + v * 7, 28 + pressed, 30 + v * 7, 33 + pressed, 2.4, RGB(230, 230, 235)));
            shapes.push_back(Capsule(30 + v * 7, 36, 30 + v * 7, 50, 2.8, ToColour(Brass(30 + v * 7))));
        }
        shapes.push_back(Capsule(4, 44, 9, 44, 1.6, RGB(200, 200, 210))); // mouthpiece
        shapes.push_back([](double x, double y) -> std::optional<tColour> {
            // the bell: a cone flaring to the right
            if (x < 50 || x > 76)
                return std::nullopt;
            // The half-height flares from 3 at x = 50 to 17 at x = 76. At x = 63 it is 3 +
            // 0.5^2.2·14 ≈ 6.05. The last two columns (x > 74) are the dark lip.
            const double half = 3 + std::pow((x - 50) / 26.0, 2.2) * 14;
            if (std::abs(y - 44) > half)
                return std::nullopt;
            return x > 74 ? RGB(90, 60, 10) : ToColour(Brass(x - y));
        });
        shapes.push_back(BrassTube({{8, 44}, {52, 44}}, 2.5, 3));
        shapes.push_back(BrassTube({{26, 52}, {48, 52}, {52, 48}}, 2.5, 2.5));
        // The trumpet rests tilted by -0.12 rad and sways only ±0.05 around that.
        PaintFrame(b, f, -0.12 + 0.05 * std::sin(2 * kPi * f / kFrames), shapes);
    }
    return b;
}

} // namespace

// Names match exactly and are case-sensitive; every other name goes to the skin painter, which
// returns an empty bitmap for names it does not know either.
tBitmap PaintBuiltInArtwork(std::string_view name)
{
    if (name == "BALLS1")
        return PaintBalls1();
    if (name == "BALLS2")
        return PaintBalls2();
    if (name == "BALLS3")
        return PaintBalls3();
    if (name == "INSTR1")
        return PaintDancingNotes();
    if (name == "INSTR2")
        return PaintMoreDancingNotes();
    if (name == "INSTR3")
        return PaintSaxophone();
    if (name == "INSTR4")
        return PaintTrumpet();
    return PaintSkinArtwork(name);
}

} // namespace vocora
