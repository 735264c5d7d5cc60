// Each transition paints O from rectangles of F and T (or, for the
// cross-fade, from a blend of both). Extents are clamped to the picture, so a
// progress outside 0..1 cannot reach outside the bitmaps.

#include "render/Transitions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vocora {

namespace {

constexpr std::array<const char *, 25> kTransitionNames = {
    "No Transition",       "Cross-Fade",          "Wipe Left",
    "Wipe Right",          "Wipe Up",             "Wipe Down",
    "Horizontal Blinds",   "Vertical Blinds",     "Waterfall",
    "Checker Board Left",  "Checker Board Right", "Checker Board Up",
    "Checker Board Down",  "Scroll Left",         "Scroll Right",
    "Scroll Up",           "Scroll Down",         "Dissolve",
    "Box In",              "Box Out",             "Center Wipe In Horizontal",
    "Center Wipe Out Horizontal", "Center Wipe In Vertical", "Center Wipe Out Vertical",
    "Random"};

constexpr int kBlindStrips = 11;      // strips of a tenth each; the eleventh takes the remainder
constexpr int kCheckerCells = 8;      // cell size: a eighth of the picture
constexpr int kCheckerRows = 9;       // rows of cells (i = 0..8)
constexpr int kDissolveColumns = 160;
constexpr int kDissolveRows = 120;
constexpr int64_t kDissolveCells = kDissolveColumns * kDissolveRows;
constexpr int64_t kDissolveStep = 20573; // shares no factor with 19200: every cell once
constexpr double kWaterfallStart = 0.000001;
constexpr double kBoxEpsilon = 0.0001;
constexpr double kCutPoint = 0.00001;

int32_t Trunc(double v) { return static_cast<int32_t>(v); }
int32_t Clamp(int32_t v, int32_t hi) { return std::clamp(v, 0, std::max(hi, 0)); }

// Copies the rectangle `dst` of O from S, where S's pixel (sx, sy) lands on
// dst's top-left corner; clipped to both bitmaps (same layout).
void Put(tBitmap &O, const tBitmap &S, tMyRect dst, int32_t sx, int32_t sy)
{
    tMyRect clipped = Intersect(dst, O.Rect());
    const tMyRect inSource{dst.Left - sx, dst.Top - sy, dst.Left - sx + S.Width(), dst.Top - sy + S.Height()};
    clipped = Intersect(clipped, inSource);
    if (clipped.IsEmpty())
        return;
    const int bpp = BytesPerPixel(O.PixelFormat());
    const int32_t srcX = clipped.Left - (dst.Left - sx);
    const int32_t srcY = clipped.Top - (dst.Top - sy);
    const size_t bytes = static_cast<size_t>(clipped.Width()) * bpp;
    for (int32_t y = 0; y < clipped.Height(); ++y)
        std::memcpy(O.ScanLine(clipped.Top + y) + static_cast<size_t>(clipped.Left) * bpp,
                    S.ScanLine(srcY + y) + static_cast<size_t>(srcX) * bpp, bytes);
}

// The same rectangle of S onto O.
void Same(tBitmap &O, const tBitmap &S, const tMyRect &r) { Put(O, S, r, r.Left, r.Top); }
void Whole(tBitmap &O, const tBitmap &S) { Same(O, S, O.Rect()); }

void CrossFade(const tBitmap &F, const tBitmap &T, tBitmap &O, double x)
{
    const int32_t W = O.Width(), H = O.Height();
    if (O.PixelFormat() == tPixelFormat::pf16bit) {
        const int d = std::clamp(Trunc(x * 63), 0, 63);
        // Both ends show their picture exactly; the blend loses a step at full weight.
        if (d == 0 || d == 63)
            return Whole(O, d == 0 ? F : T);
        for (int32_t y = 0; y < H; ++y) {
            const auto *f = reinterpret_cast<const uint16_t *>(F.ScanLine(y));
            const auto *t = reinterpret_cast<const uint16_t *>(T.ScanLine(y));
            auto *o = reinterpret_cast<uint16_t *>(O.ScanLine(y));
            for (int32_t i = 0; i < W; ++i) {
                const unsigned fr = f[i] >> 11, fg = (f[i] >> 5) & 63, fb = f[i] & 31;
                const unsigned tr = t[i] >> 11, tg = (t[i] >> 5) & 63, tb = t[i] & 31;
                const unsigned r = ((tr * d) >> 6) + ((fr * (63 - d)) >> 6);
                const unsigned g = ((tg * d) >> 6) + ((fg * (63 - d)) >> 6);
                const unsigned b = ((tb * d) >> 6) + ((fb * (63 - d)) >> 6);
                o[i] = static_cast<uint16_t>(r << 11 | g << 5 | b);
            }
        }
        return;
    }
    const int d = std::clamp(Trunc(x * 255), 0, 255);
    if (d == 0 || d == 255)
        return Whole(O, d == 0 ? F : T);
    // Every byte of a 24-bit row is a channel; a 32-bit row gets its fourth
    // bytes back from F afterwards. Eight channels at a time: the even and
    // the odd bytes of a word each sit in 16-bit lanes, wide enough for the
    // product, and are weighted together.
    const uint64_t wf = 255 - d, wt = d;
    constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
    const auto blend = [&](uint64_t fv, uint64_t tv) {
        const uint64_t even = ((((fv & kLanes) * wf) >> 8) & kLanes) + ((((tv & kLanes) * wt) >> 8) & kLanes);
        const uint64_t odd =
            (((((fv >> 8) & kLanes) * wf) >> 8) & kLanes) + (((((tv >> 8) & kLanes) * wt) >> 8) & kLanes);
        return even | odd << 8;
    };
    const int bpp = BytesPerPixel(O.PixelFormat());
    const size_t rowBytes = static_cast<size_t>(W) * bpp;
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t *f = F.ScanLine(y);
        const uint8_t *t = T.ScanLine(y);
        uint8_t *o = O.ScanLine(y);
        size_t i = 0;
        for (; i + 8 <= rowBytes; i += 8) {
            uint64_t fv, tv;
            std::memcpy(&fv, f + i, 8);
            std::memcpy(&tv, t + i, 8);
            const uint64_t ov = blend(fv, tv);
            std::memcpy(o + i, &ov, 8);
        }
        for (; i < rowBytes; ++i)
            o[i] = static_cast<uint8_t>(((f[i] * wf) >> 8) + ((t[i] * wt) >> 8));
        if (bpp == 4)
            for (i = 3; i < rowBytes; i += 4)
                o[i] = f[i];
    }
}

// The strip width of the blinds: the last strip covers whatever the ten
// equal strips leave, also when that is wider than a strip.
int32_t StripExtent(int32_t i, int32_t s, int32_t size)
{
    return i == kBlindStrips - 1 ? std::max(s, size - i * s) : s;
}

void Blinds(const tBitmap &F, const tBitmap &T, tBitmap &O, double x, bool vertical)
{
    const int32_t W = O.Width(), H = O.Height();
    const int32_t size = vertical ? W : H;
    const int32_t s = size / 10;
    Whole(O, F);
    for (int32_t i = 0; i < kBlindStrips; ++i) {
        const int32_t extent = StripExtent(i, s, size);
        const int32_t a = std::clamp(Trunc(extent * x), 0, extent);
        const int32_t start = Clamp(i * s, size), end = Clamp(i * s + a, size);
        Same(O, T, vertical ? tMyRect{start, 0, end, H} : tMyRect{0, start, W, end});
    }
}

// Checker board: cells of an eighth of the picture, odd rows (or columns)
// shifted by half a cell. `fromT` gives the leading extent taken from T,
// otherwise the leading extent is F's and the rest T's.
void CheckerBoard(const tBitmap &F, const tBitmap &T, tBitmap &O, double x, bool turned, bool leadFromT)
{
    const int32_t W = O.Width(), H = O.Height();
    const int32_t w = W / kCheckerCells, h = H / kCheckerCells;
    const double c = 1 - x;
    // Outside the cells (only on tiny pictures) the nearer picture shows.
    Whole(O, x < 0.5 ? F : T);
    const int32_t cellExtent = turned ? h : w;
    const int32_t lead = std::clamp(Trunc(cellExtent * (leadFromT ? x : c)), 0, cellExtent);
    const tBitmap &leadPic = leadFromT ? T : F;
    const tBitmap &restPic = leadFromT ? F : T;
    for (int32_t i = 0; i < kCheckerRows; ++i) {
        for (int32_t j = -1; j <= 9; ++j) {
            tMyRect cell;
            if (!turned) {
                const int32_t left = j * w - (i % 2 ? w / 2 : 0);
                cell = {left, i * h, left + w, i * h + h};
                Same(O, leadPic, {cell.Left, cell.Top, cell.Left + lead, cell.Bottom});
                Same(O, restPic, {cell.Left + lead, cell.Top, cell.Right, cell.Bottom});
            } else {
                const int32_t top = j * h - (i % 2 ? h / 2 : 0);
                cell = {i * w, top, i * w + w, top + h};
                Same(O, leadPic, {cell.Left, cell.Top, cell.Right, cell.Top + lead});
                Same(O, restPic, {cell.Left, cell.Top + lead, cell.Right, cell.Bottom});
            }
        }
    }
}

void Waterfall(const tBitmap &F, const tBitmap &T, tBitmap &O, double x)
{
    const int32_t W = O.Width(), H = O.Height();
    if (x <= kWaterfallStart)
        return Whole(O, F);
    const int32_t h = Clamp(H - Trunc(H * x), H);
    Same(O, T, {0, h, W, H});
    if (h == 0)
        return;
    for (int32_t y = 0; y < h; ++y)
        Put(O, T, {0, y, W, y + 1}, 0, h - 1);
}

void Dissolve(const tBitmap &F, const tBitmap &T, tBitmap &O, double x)
{
    const int64_t W = O.Width(), H = O.Height();
    Whole(O, F);
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(x * kDissolveCells), 0, kDissolveCells);
    for (int64_t i = 0; i <= n; ++i) {
        const int64_t d = (i * kDissolveStep) % kDissolveCells;
        const int64_t col = d % kDissolveColumns, row = (d / kDissolveColumns) % kDissolveRows;
        // The last column and row reach one pixel past the edge; Put clips it.
        const auto left = static_cast<int32_t>(col * W / kDissolveColumns);
        const auto right = static_cast<int32_t>((col + 1) * W / kDissolveColumns + (col == kDissolveColumns - 1));
        const auto top = static_cast<int32_t>(row * H / kDissolveRows);
        const auto bottom = static_cast<int32_t>((row + 1) * H / kDissolveRows + (row == kDissolveRows - 1));
        Same(O, T, {left, top, right, bottom});
    }
}

// A centred box (or band) of half sizes b, e copied from `inner` over `outer`.
void CentredBox(const tBitmap &outer, const tBitmap &inner, tBitmap &O, double k, bool across, bool down,
                bool skip)
{
    const int32_t W = O.Width(), H = O.Height();
    Whole(O, outer);
    if (skip)
        return;
    tMyRect box = O.Rect();
    if (across) {
        const int32_t b = RoundHalfEven((W / 2) * k);
        box.Left = W / 2 - b;
        box.Right = W / 2 + b + 1;
    }
    if (down) {
        const int32_t e = RoundHalfEven((H / 2) * k);
        box.Top = H / 2 - e;
        box.Bottom = H / 2 + e + 1;
    }
    Same(O, inner, box);
}

void Cut(const tBitmap &F, const tBitmap &T, tBitmap &O, double x) { Whole(O, x <= kCutPoint ? F : T); }

} // namespace

void TransitionNames(std::vector<std::string> &list, const std::function<std::string(std::string_view)> &translate)
{
    list.clear();
    for (const char *name : kTransitionNames)
        list.push_back(translate ? translate(name) : std::string(name));
}

int NormaliseTransition(int n) { return n >= 1 && n <= kRandomTransition ? n : kNoTransition; }

int32_t RoundHalfEven(double v)
{
    const double f = std::floor(v);
    const double diff = v - f;
    if (diff > 0.5)
        return static_cast<int32_t>(f) + 1;
    if (diff < 0.5)
        return static_cast<int32_t>(f);
    const auto whole = static_cast<int64_t>(f);
    return static_cast<int32_t>(whole % 2 == 0 ? whole : whole + 1);
}

void Transition(const tBitmap &F, const tBitmap &T, tBitmap &O, int number, double x, tPixelFormat working)
{
    if (F.Width() != O.Width() || F.Height() != O.Height() || T.Width() != O.Width() || T.Height() != O.Height())
        return;
    O.SetPixelFormat(working);
    // Pictures of another layout are brought over once for this frame.
    tBitmap fConverted, tConverted;
    const tBitmap *pf = &F, *pt = &T;
    if (F.PixelFormat() != working) {
        fConverted = F;
        fConverted.SetPixelFormat(working);
        pf = &fConverted;
    }
    if (T.PixelFormat() != working) {
        tConverted = T;
        tConverted.SetPixelFormat(working);
        pt = &tConverted;
    }
    const tBitmap &f = *pf, &t = *pt;
    const int32_t W = O.Width(), H = O.Height();
    const double c = 1 - x;
    switch (number) {
    case 1: return CrossFade(f, t, O, x);
    case 2: { // Wipe Left: the edge travels right to left
        const int32_t a = Clamp(Trunc(W * c), W);
        Same(O, f, {0, 0, a, H});
        return Same(O, t, {a, 0, W, H});
    }
    case 3: {
        const int32_t a = Clamp(Trunc(W * x), W);
        Same(O, t, {0, 0, a, H});
        return Same(O, f, {a, 0, W, H});
    }
    case 4: {
        const int32_t a = Clamp(Trunc(H * c), H);
        Same(O, f, {0, 0, W, a});
        return Same(O, t, {0, a, W, H});
    }
    case 5: {
        const int32_t a = Clamp(Trunc(H * x), H);
        Same(O, t, {0, 0, W, a});
        return Same(O, f, {0, a, W, H});
    }
    case 6: return Blinds(f, t, O, x, true);
    case 7: return Blinds(f, t, O, x, false);
    case 8: return Waterfall(f, t, O, x);
    case 9: return CheckerBoard(f, t, O, x, false, false);
    case 10: return CheckerBoard(f, t, O, x, false, true);
    case 11: return CheckerBoard(f, t, O, x, true, false);
    case 12: return CheckerBoard(f, t, O, x, true, true);
    case 13: { // Scroll Left
        const int32_t a = Clamp(Trunc(W * x), W);
        Put(O, f, {0, 0, W - a, H}, a, 0);
        return Put(O, t, {W - a, 0, W, H}, 0, 0);
    }
    case 14: {
        const int32_t a = Clamp(Trunc(W * c), W);
        Put(O, t, {0, 0, W - a, H}, a, 0);
        return Put(O, f, {W - a, 0, W, H}, 0, 0);
    }
    case 15: {
        const int32_t a = Clamp(Trunc(H * x), H);
        Put(O, f, {0, 0, W, H - a}, 0, a);
        return Put(O, t, {0, H - a, W, H}, 0, 0);
    }
    case 16: {
        const int32_t a = Clamp(Trunc(H * c), H);
        Put(O, t, {0, 0, W, H - a}, 0, a);
        return Put(O, f, {0, H - a, W, H}, 0, 0);
    }
    case 17: return Dissolve(f, t, O, x);
    case 18: return CentredBox(t, f, O, c, true, true, c <= kBoxEpsilon);
    case 19: return CentredBox(f, t, O, x, true, true, x <= kBoxEpsilon);
    case 20: return CentredBox(t, f, O, c, false, true, c <= kBoxEpsilon);
    case 21: return CentredBox(f, t, O, x, false, true, x <= kBoxEpsilon);
    case 22: return CentredBox(t, f, O, c, true, false, c <= kBoxEpsilon);
    case 23: return CentredBox(f, t, O, x, true, false, x <= kBoxEpsilon);
    default: return Cut(f, t, O, x);
    }
}

} // namespace vocora
