#include "resources/SkinArtwork.h"

#include "resources/ArtworkShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace vocora {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The look: navy frames, sky-blue faces, a gold accent.
constexpr tColour kRim = RGB(10, 18, 48);
constexpr tColour kNavy = RGB(18, 34, 86);
constexpr tColour kBand = RGB(34, 60, 128);
constexpr tColour kGold = RGB(240, 188, 56);
constexpr tColour kWhite = RGB(244, 248, 255);

tColour Lerp(tColour a, tColour b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return RGB(channel(RedOf(a), RedOf(b)), channel(GreenOf(a), GreenOf(b)), channel(BlueOf(a), BlueOf(b)));
}

// std::hypot guards against overflow these small pictures never reach, and
// costs several times a square root.
double Length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// A signed distance (negative inside), and the box outside which it is
// never below zero (the whole plane unless the shape knows better): painting
// looks at the pixels round that box only.
struct tField {
    using tDistance = std::function<double(double, double)>;
    tField(tDistance distance) : Distance(std::move(distance)) {}
    tField(tDistance distance, double l, double t, double r, double b)
        : Distance(std::move(distance)), Left(l), Top(t), Right(r), Bottom(b)
    {
    }
    double operator()(double x, double y) const { return Distance(x, y); }
    // The same shape moved by (dx, dy).
    tField Shifted(double dx, double dy) const
    {
        return {[d = Distance, dx, dy](double x, double y) { return d(x - dx, y - dy); }, Left + dx, Top + dy,
                Right + dx, Bottom + dy};
    }

    tDistance Distance;
    double Left = -1e9, Top = -1e9, Right = 1e9, Bottom = 1e9;
};
using tPaint = std::function<tColour(double, double)>;

double RoundRectDistance(double x, double y, double l, double t, double r, double b, double radius)
{
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    const double dx = std::abs(x - cx) - ((r - l) / 2 - radius), dy = std::abs(y - cy) - ((b - t) / 2 - radius);
    return Length(std::max(dx, 0.0), std::max(dy, 0.0)) + std::min(std::max(dx, dy), 0.0) - radius;
}

tField RoundRect(double l, double t, double r, double b, double radius)
{
    return {[=](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, radius); }, l, t, r, b};
}

tField Circle(double cx, double cy, double radius)
{
    return {[=](double x, double y) { return Length(x - cx, y - cy) - radius; }, cx - radius, cy - radius,
            cx + radius, cy + radius};
}

// A stroke along the points, `radius` thick on either side.
tField Stroke(std::vector<std::pair<double, double>> points, double radius)
{
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const auto &[px, py] : points) {
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    return {[points = std::move(points), radius](double x, double y) {
                double d = 1e9;
                for (size_t i = 0; i + 1 < points.size(); ++i)
                    d = std::min(d, SegmentDistance(x, y, points[i].first, points[i].second, points[i + 1].first,
                                                    points[i + 1].second));
                return d - radius;
            },
            minX - radius, minY - radius, maxX + radius, maxY + radius};
}

// Points on the ellipse round (cx, cy) from angle a0 to a1 (radians, 0 to the
// right, growing downwards).
std::vector<std::pair<double, double>> Arc(double cx, double cy, double rx, double ry, double a0, double a1)
{
    std::vector<std::pair<double, double>> points;
    constexpr int kSteps = 24;
    for (int i = 0; i <= kSteps; ++i) {
        const double a = a0 + (a1 - a0) * i / kSteps;
        points.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return points;
}

// Paints `paint` where `shape` covers the pixel; pixel (x, y) of the bitmap
// stands at (x + ox, y + oy) of the shape's plane. Hard edges where a key
// colour lies around the shape, so that no blend of the key is left behind.
void Fill(tBitmap &b, const tField &shape, const tPaint &paint, bool hard = false, double ox = 0, double oy = 0)
{
    // A pixel half a pixel outside the box can still be partly covered.
    auto first = [](double edge, double offset) { return static_cast<int32_t>(std::max(0.0, std::floor(edge - offset - 1))); };
    auto end = [](double edge, double offset, int32_t size) {
        return static_cast<int32_t>(std::min<double>(size, std::ceil(edge - offset + 1)));
    };
    for (int32_t y = first(shape.Top, oy), yEnd = end(shape.Bottom, oy, b.Height()); y < yEnd; ++y)
        for (int32_t x = first(shape.Left, ox), xEnd = end(shape.Right, ox, b.Width()); x < xEnd; ++x) {
            const double px = x + ox + 0.5, py = y + oy + 0.5;
            double cover = std::clamp(0.5 - shape(px, py), 0.0, 1.0);
            if (hard)
                cover = cover >= 0.5 ? 1.0 : 0.0;
            if (cover > 0)
                b.BlendPixel(x, y, paint(px, py), static_cast<uint8_t>(std::lround(cover * 255)));
        }
}

tPaint Solid(tColour c)
{
    return [c](double, double) { return c; };
}

tPaint VerticalGradient(tColour top, tColour bottom, double y0, double y1)
{
    return [=](double, double y) { return Lerp(top, bottom, (y - y0) / (y1 - y0)); };
}

// One frame of a strip as its own bitmap, placed into the strip afterwards.
void PutFrame(tBitmap &strip, int frame, const tBitmap &picture)
{
    strip.Draw(frame * picture.Width(), 0, picture);
}

// ---- BUTTON: the message-box button, a glossy pill.

tBitmap PaintButton()
{
    constexpr int32_t kW = 41, kH = 26;
    struct tLook {
        tColour Top, Bottom, Border;
    };
    const tLook looks[kStripFrames] = {{RGB(248, 251, 255), RGB(168, 196, 232), RGB(40, 70, 130)},
                                       {RGB(255, 251, 232), RGB(246, 212, 120), RGB(150, 100, 20)},
                                       {RGB(140, 172, 216), RGB(214, 230, 248), RGB(18, 34, 86)}};
    tBitmap strip(kW * kStripFrames, kH);
    for (int f = 0; f < kStripFrames; ++f) {
        tBitmap frame(kW, kH);
        frame.Fill(kSkinStripKey);
        Fill(frame, RoundRect(0.5, 0.5, kW - 0.5, kH - 0.5, 7), Solid(looks[f].Border), true);
        Fill(frame, RoundRect(1.5, 1.5, kW - 1.5, kH - 1.5, 6), VerticalGradient(looks[f].Top, looks[f].Bottom, 1, kH - 1));
        // A sheen over the upper half.
        Fill(frame, RoundRect(3, 2.5, kW - 3, kH / 2.0, 4), [&](double, double y) {
            return Lerp(RGB(255, 255, 255), looks[f].Top, (y - 2) / (kH / 2.0) * 0.8);
        });
        PutFrame(strip, f, frame);
    }
    return strip;
}

// ---- The caption gadgets: small rounded squares with a white glyph.

enum class tGadget { Close, Minimise, Maximise, Restore };

tBitmap PaintGadget(tGadget gadget)
{
    constexpr int32_t kW = 13, kH = 14;
    const bool close = gadget == tGadget::Close;
    struct tLook {
        tColour Top, Bottom;
    };
    const tLook looks[kStripFrames] = {
        {RGB(84, 124, 204), RGB(30, 56, 124)},
        close ? tLook{RGB(244, 120, 100), RGB(176, 40, 30)} : tLook{RGB(130, 172, 240), RGB(62, 100, 186)},
        {RGB(20, 38, 92), RGB(56, 88, 160)}};
    std::vector<tField> glyph;
    switch (gadget) {
    case tGadget::Close:
        glyph = {Stroke({{4, 4.5}, {9, 9.5}}, 0.9), Stroke({{9, 4.5}, {4, 9.5}}, 0.9)};
        break;
    case tGadget::Minimise:
        glyph = {Stroke({{4, 9.5}, {9, 9.5}}, 1.0)};
        break;
    case tGadget::Maximise:
        glyph = {Stroke({{3.5, 4}, {9.5, 4}}, 1.0), Stroke({{3.5, 4}, {3.5, 10}, {9.5, 10}, {9.5, 4}}, 0.55)};
        break;
    case tGadget::Restore:
        glyph = {Stroke({{5.5, 3.5}, {10, 3.5}, {10, 7.5}}, 0.55), Stroke({{3, 6}, {8, 6}}, 0.9),
                 Stroke({{3, 6}, {3, 10.5}, {8, 10.5}, {8, 6}}, 0.55)};
        break;
    }
    tBitmap strip(kW * kStripFrames, kH);
    for (int f = 0; f < kStripFrames; ++f) {
        tBitmap frame(kW, kH);
        frame.Fill(kSkinStripKey);
        Fill(frame, RoundRect(0.5, 0.5, kW - 0.5, kH - 0.5, 3.5), Solid(kRim), true);
        Fill(frame, RoundRect(1.5, 1.5, kW - 1.5, kH - 1.5, 2.5), VerticalGradient(looks[f].Top, looks[f].Bottom, 1, kH - 1));
        const double shift = f == 2 ? 0.5 : 0.0;
        for (const tField &part : glyph)
            Fill(frame, part.Shifted(shift, shift), Solid(kWhite));
        PutFrame(strip, f, frame);
    }
    return strip;
}

// ---- LOGO1, LOGO2: a microphone and a note on the yellow key.

tBitmap PaintCaptionLogo(bool active)
{
    tBitmap b(30, 16);
    b.Fill(kLogoKey);
    const tColour head = active ? RGB(40, 84, 176) : RGB(120, 120, 120);
    const tColour handle = active ? RGB(24, 40, 90) : RGB(80, 80, 80);
    const tColour note = active ? RGB(200, 40, 48) : RGB(100, 100, 100);
    Fill(b, Stroke({{8, 10}, {8, 15}}, 1.6), Solid(handle), true);
    Fill(b, Circle(8, 5.5, 4.6), Solid(head), true);
    Fill(b, Stroke({{5.5, 4.5}, {10.5, 4.5}}, 0.5), Solid(RGB(200, 214, 236)), true);
    Fill(b, Stroke({{22.5, 2}, {22.5, 11}}, 0.9), Solid(note), true);
    Fill(b, Stroke({{22.5, 2}, {26.5, 5}}, 0.9), Solid(note), true);
    Fill(b, Circle(20, 11.5, 2.7), Solid(note), true);
    return b;
}

// ---- The fully skinned frame: one window of a reference size, painted
// pixel by pixel; each piece is cut from it at its place. The stretched
// pieces lie where the frame does not change along the stretch.

constexpr double kRefW = 640, kRefH = 480;
// The content area the form fills with its own colour.
constexpr double kInnerLeft = 45, kInnerTop = 153, kInnerRight = kRefW - 49, kInnerBottom = kRefH - 47;

tColour VuLight(double level)
{
    if (level < 0.6)
        return RGB(70, 220, 110);
    return level < 0.85 ? RGB(250, 210, 60) : RGB(240, 70, 60);
}

tColour FrameColour(double x, double y)
{
    const double edge = RoundRectDistance(x, y, 0, 0, kRefW, kRefH, 20);
    if (edge > -1.5)
        return kRim;
    if (edge > -2.5)
        return RGB(110, 142, 206);
    // The caption area, down to where the band round the content starts:
    // the main menu's captions stand across its lower edge, so no line is
    // drawn there.
    if (y < 122) {
        tColour c = Lerp(RGB(52, 92, 176), kNavy, y / 121.0);
        // A stage light behind the logo.
        const double glow = std::max(0.0, 1.0 - Length(x - 94, (y - 66) * 1.3) / 110.0);
        c = Lerp(c, RGB(120, 170, 250), glow * glow * 0.6);
        // The gadgets' dark tray.
        const double tray = RoundRectDistance(x, y, kRefW - 58, 3, kRefW - 7, 25, 9);
        if (tray < 0)
            c = tray > -1 ? RGB(90, 126, 200) : Lerp(RGB(10, 20, 52), RGB(22, 40, 96), (y - 3) / 22);
        return c;
    }
    if (y >= kRefH - 22) {
        if (y < kRefH - 21)
            return kGold;
        return Lerp(RGB(30, 52, 112), RGB(12, 22, 56), (y - (kRefH - 21)) / 20);
    }
    // The band round the content, with a bevel along the content's edge.
    const double out = std::max({kInnerLeft - x, x - kInnerRight + 1, kInnerTop - y, y - kInnerBottom + 1});
    if (out <= 0)
        return RGB(212, 224, 242);
    if (out <= 1)
        return RGB(12, 22, 56);
    if (out <= 2)
        return RGB(90, 122, 190);
    tColour c = kBand;
    // A level meter down each side.
    const bool left = x < kInnerLeft, right = x >= kInnerRight;
    if ((left || right) && y > 166 && y < 280) {
        const double cx = left ? 22 : kRefW - 24;
        const double row = std::round((y - 172) / 13.0);
        const double cy = 172 + row * 13;
        const double level = 1.0 - row / 8.0;
        const double d = Length(x - cx, y - cy) - 3.5;
        if (d < 0.5)
            c = Lerp(c, Lerp(VuLight(level), kWhite, std::max(0.0, -d - 2.5)), std::clamp(0.5 - d, 0.0, 1.0));
    }
    return c;
}

double PieceLeft(std::string_view name)
{
    if (name == "BIG_TR" || name == "BIG_L3")
        return kRefW - 67;
    if (name == "BIG_TOP" || name == "BIG_L2")
        return 188;
    if (name == "BIG_BR" || name == "BIG_BRU")
        return kRefW - 117;
    if (name == "BIG_BOT" || name == "BIG_BU")
        return 92;
    if (name.starts_with("BIG_MR"))
        return kRefW - 50;
    return 0;
}

double PieceTop(std::string_view name)
{
    if (name == "BIG_BL" || name == "BIG_BR" || name == "BIG_BOT")
        return kRefH - 22;
    if (name == "BIG_L1" || name == "BIG_L2" || name == "BIG_L3")
        return 122;
    if (name == "BIG_BLU" || name == "BIG_BRU" || name == "BIG_BU")
        return kRefH - 48;
    if (name == "BIG_ML1" || name == "BIG_MR1")
        return 153;
    if (name == "BIG_ML2")
        return 316;
    if (name == "BIG_ML3")
        return kRefH - 129;
    if (name == "BIG_MR2")
        return 284;
    if (name == "BIG_MR3")
        return kRefH - 140;
    return 0;
}

tBitmap PaintPiece(const tSkinPiece &piece)
{
    tBitmap b(piece.Width, piece.Height);
    const double left = PieceLeft(piece.Name), top = PieceTop(piece.Name);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            b.SetPixel(x, y, FrameColour(left + x + 0.5, top + y + 0.5));
    return b;
}

// ---- VOCORA_ANIM: a microphone and the name lit letter by letter by a
// bouncing ball, as the songs are; then sound waves and a shine.

std::vector<tField> Letter(char c, double l, double t, double w, double h, double r)
{
    auto p = [&](double u, double v) { return std::pair<double, double>(l + u * w, t + v * h); };
    switch (c) {
    case 'V':
        return {Stroke({p(0, 0), p(0.5, 1), p(1, 0)}, r)};
    case 'O':
        return {Stroke(Arc(l + w / 2, t + h / 2, w / 2, h / 2, 0, 2 * kPi), r)};
    case 'C':
        return {Stroke(Arc(l + w / 2, t + h / 2, w / 2, h / 2, kPi / 4, 2 * kPi - kPi / 4), r)};
    case 'R': {
        auto bowl = Arc(l + 0.55 * w, t + 0.25 * h, 0.45 * w, 0.25 * h, -kPi / 2, kPi / 2);
        bowl.insert(bowl.begin(), p(0, 0));
        bowl.push_back(p(0, 0.5));
        return {Stroke({p(0, 1), p(0, 0)}, r), Stroke(bowl, r), Stroke({p(0.45, 0.5), p(1, 1)}, r)};
    }
    case 'A':
        return {Stroke({p(0, 1), p(0.5, 0), p(1, 1)}, r), Stroke({p(0.22, 0.66), p(0.78, 0.66)}, r)};
    default:
        return {};
    }
}

tBitmap PaintLogoFrame(int frame)
{
    constexpr double kW = kLogoAnimFrameWidth, kH = kLogoAnimFrameHeight;
    tBitmap b(kLogoAnimFrameWidth, kLogoAnimFrameHeight);
    b.Fill(RGB(60, 96, 170));
    Fill(b, RoundRect(0, 0, kW, kH, 10), Solid(kRim));
    Fill(b, RoundRect(1.5, 1.5, kW - 1.5, kH - 1.5, 9), [](double x, double y) {
        tColour c = Lerp(RGB(46, 84, 170), RGB(12, 24, 66), y / kH);
        const double glow = std::max(0.0, 1.0 - Length(x - 30, y - 38) / 60.0);
        return Lerp(c, RGB(110, 160, 245), glow * glow * 0.7);
    });

    // Where the ball is and how far the name is lit.
    constexpr int kLetters = 6;
    constexpr double kLetterW = 11, kGap = 3, kTextLeft = 52, kTextTop = 50, kTextH = 20;
    auto letterMid = [&](double i) { return kTextLeft + i * (kLetterW + kGap) + kLetterW / 2; };
    double ballX, ballY, lit;
    if (frame < 10) {
        const double along = frame / 9.0 * (kLetters - 1); // from the first letter to the last
        const double hop = along - std::floor(along);
        ballX = letterMid(along);
        ballY = kTextTop - 7 - 14 * std::sin(kPi * hop);
        lit = ballX;
    } else {
        ballX = letterMid(kLetters - 1);
        ballY = kTextTop - 7;
        lit = kW;
    }

    // The microphone.
    Fill(b, Stroke({{30, 52}, {30, 76}}, 4.2), VerticalGradient(RGB(150, 156, 170), RGB(60, 64, 80), 52, 80));
    Fill(b, Stroke(Arc(30, 38, 15, 16, 0.15 * kPi, 0.85 * kPi), 1.3), Solid(RGB(190, 198, 214)));
    Fill(b, Circle(30, 36, 12), [](double x, double y) {
        const double shade = std::max(0.0, 1.0 - Length(x - 25, y - 30) / 18.0);
        return Lerp(RGB(90, 96, 112), RGB(236, 240, 248), shade);
    });
    for (int g = -2; g <= 2; ++g) // the grille
        Fill(b, Stroke({{20, 36 + g * 4.0}, {40, 36 + g * 4.0}}, 0.35), Solid(RGB(70, 76, 96)));
    Fill(b, Stroke({{30, 24.5}, {30, 47.5}}, 0.35), Solid(RGB(70, 76, 96)));

    // Sound waves leaving the microphone, growing over the frames after the name is lit.
    if (frame >= 11 && frame <= 17) {
        const int waves = frame - 10;
        for (int w = 0; w < std::min(waves, 3); ++w) {
            const double radius = 17 + w * 5 + (waves > 3 ? (waves - 3) * 1.5 : 0);
            Fill(b, Stroke(Arc(30, 36, radius, radius, -0.28 * kPi, 0.28 * kPi), 0.9),
                 Solid(Lerp(RGB(250, 220, 120), RGB(60, 96, 170), w / 3.0)));
        }
    }

    // The name.
    for (int i = 0; i < kLetters; ++i) {
        const double l = kTextLeft + i * (kLetterW + kGap);
        for (const tField &part : Letter("VOCORA"[i], l, kTextTop, kLetterW, kTextH, 1.9)) {
            Fill(b, part.Shifted(1, 1.5), Solid(RGB(6, 12, 36)));
            Fill(b, part, [&](double x, double) {
                return x < lit ? Lerp(kGold, RGB(255, 240, 170), 0.3) : kWhite;
            });
        }
    }
    // A gold line under the name, lit as far as the name.
    Fill(b, Stroke({{kTextLeft, 78}, {kTextLeft + kLetters * (kLetterW + kGap) - kGap, 78}}, 0.8),
         [&](double x, double) { return x < lit ? kGold : RGB(90, 120, 190); });

    // The ball.
    Fill(b, Circle(ballX, ballY, 5), [&](double x, double y) {
        const double shade = std::max(0.0, 1.0 - Length(x - ballX + 2, y - ballY + 2) / 7.0);
        return Lerp(RGB(190, 30, 40), RGB(255, 220, 200), shade * shade);
    });

    // A shine sweeping across the badge.
    if (frame >= 12 && frame <= 17) {
        const double centre = -20 + (frame - 12) / 5.0 * (kW + 40);
        for (int32_t y = 2; y < kH - 2; ++y)
            for (int32_t x = 2; x < kW - 2; ++x) {
                const double d = std::abs((x - centre) + (y - kH / 2) * 0.5);
                if (d < 10 && RoundRectDistance(x + 0.5, y + 0.5, 2, 2, kW - 2, kH - 2, 8) < 0)
                    b.BlendPixel(x, y, RGB(255, 255, 255), static_cast<uint8_t>(70 * (1 - d / 10)));
            }
    }
    return b;
}

tBitmap PaintLogoAnimation()
{
    tBitmap strip(kLogoAnimFrameWidth * kLogoAnimFrames, kLogoAnimFrameHeight);
    for (int f = 0; f < kLogoAnimFrames; ++f)
        PutFrame(strip, f, PaintLogoFrame(f));
    return strip;
}

// ---- BUBBLE_WINDOW: two joined speech bubbles, pale blue with a navy rim.

constexpr int32_t kBubbleW = 480, kBubbleH = 278;

struct tBox {
    int32_t Left, Top, Right, Bottom;
};
constexpr tBox kBubbleJoins[] = {{190, 51, 191, 58}, {191, 53, 192, 58}, {192, 54, 193, 58}, {193, 55, 194, 58},
                                 {194, 56, 196, 58}, {196, 57, 198, 58}, {63, 124, 100, 139}, {68, 124, 100, 140},
                                 {72, 124, 100, 141}, {74, 124, 100, 142}, {75, 124, 100, 143}, {76, 124, 100, 144},
                                 {77, 124, 100, 146}, {78, 124, 100, 149}, {79, 124, 100, 153}};

tBitmap PaintBubble()
{
    tBitmap b(kBubbleW, kBubbleH);
    std::vector<uint8_t> inside(static_cast<size_t>(kBubbleW) * kBubbleH);
    for (int32_t y = 0; y < kBubbleH; ++y)
        for (int32_t x = 0; x < kBubbleW; ++x)
            inside[static_cast<size_t>(y) * kBubbleW + x] = InsideBubble(x, y);
    auto in = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < kBubbleW && y < kBubbleH && inside[static_cast<size_t>(y) * kBubbleW + x];
    };
    for (int32_t y = 0; y < kBubbleH; ++y)
        for (int32_t x = 0; x < kBubbleW; ++x) {
            // How far the nearest outside pixel is, up to 3.
            int nearest = 4;
            if (in(x, y))
                for (int dy = -3; dy <= 3; ++dy)
                    for (int dx = -3; dx <= 3; ++dx)
                        if (!in(x + dx, y + dy))
                            nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            tColour c = Lerp(RGB(238, 245, 253), RGB(172, 198, 232), static_cast<double>(y) / kBubbleH);
            if (!in(x, y) || nearest <= 2)
                c = RGB(40, 64, 124);
            else if (nearest == 3)
                c = RGB(255, 255, 255);
            b.SetPixel(x, y, c);
        }
    return b;
}

// ---- The hint pieces: a light pill with a navy outline, cut from one
// hint 25 pixels wide.

tBitmap PaintHintPiece(int32_t left, int32_t width)
{
    constexpr double kHintW = 25, kHintH = 33;
    tBitmap b(width, static_cast<int32_t>(kHintH));
    b.Fill(RGB(248, 251, 255));
    Fill(b, RoundRect(0, 0, kHintW, kHintH, 10), Solid(RGB(40, 64, 124)), false, left, 0);
    Fill(b, RoundRect(1, 1, kHintW - 1, kHintH - 1, 9), VerticalGradient(RGB(255, 255, 255), RGB(208, 224, 246), 0, kHintH),
         false, left, 0);
    return b;
}

} // namespace

bool InsideBubble(int32_t x, int32_t y)
{
    const double px = x + 0.5, py = y + 0.5;
    if (RoundRectDistance(px, py, 0, 0, 191, 139, 20) < 0 || RoundRectDistance(px, py, 80, 58, 479, 276, 20) < 0)
        return true;
    for (const tBox &j : kBubbleJoins)
        if (x >= j.Left && x < j.Right && y >= j.Top && y < j.Bottom)
            return true;
    return false;
}

tBitmap PaintSkinArtwork(std::string_view name)
{
    if (name == "BUTTON")
        return PaintButton();
    if (name == "CLOSE_GADGET")
        return PaintGadget(tGadget::Close);
    if (name == "MIN_GADGET")
        return PaintGadget(tGadget::Minimise);
    if (name == "MAX_GADGET")
        return PaintGadget(tGadget::Maximise);
    if (name == "RES_GADGET")
        return PaintGadget(tGadget::Restore);
    if (name == "LOGO1" || name == "LOGO2")
        return PaintCaptionLogo(name == "LOGO1");
    if (name == "VOCORA_ANIM")
        return PaintLogoAnimation();
    if (name == "BUBBLE_WINDOW")
        return PaintBubble();
    if (name == "HINTLEFT")
        return PaintHintPiece(0, 12);
    if (name == "HINTMID")
        return PaintHintPiece(12, 1);
    if (name == "HINTRIGHT")
        return PaintHintPiece(13, 12);
    for (const tSkinPiece &piece : kBigPieces)
        if (piece.Name == name)
            return PaintPiece(piece);
    return {};
}

} // namespace vocora
