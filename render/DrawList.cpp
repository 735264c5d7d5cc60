/*
 * Records drawing steps as they are painted, replays them inside a clip, and compares two frames'
 * step lists. A tDrawTarget pushes one tDrawStep per keyed copy or fill, and PaintSteps repaints
 * those steps over an erased area. DamageBetween pairs each new step with the old step of the same
 * identity and adds to a tChangesList only what the pair cannot show to be unchanged.
 */
#include "render/DrawList.h"

#include "render/Bitmaps.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace vocora {

uint64_t NewDrawVersion()
{
    // The counter is incremented before it is returned, so the first number handed out is 1; the
    // atomic keeps numbers distinct across threads.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

bool tDrawStep::SamePixels(const tDrawStep &other) const
{
    // Two fills compare by colour alone, since DamageBetween compares their Target itself; two
    // copies of the same source also need the same contents version, shift, key and alpha.
    if (Source != other.Source)
        return false;
    if (!Source)
        return Colour == other.Colour;
    return Version == other.Version && ShiftX == other.ShiftX && ShiftY == other.ShiftY && Colour == other.Colour &&
           Alpha == other.Alpha;
}

void tDrawTarget::KeyedCopy(tDrawId id, tBitmap &source, uint64_t version, tMyRect sourceRect, tColour key,
                            uint8_t alpha, int32_t y, int32_t x, tPixelFormat working, const tKeyMask *mask)
{
    // A copy that PrepareKeyedCopy rejects is neither painted nor recorded; otherwise the step is
    // recorded with sourceRect, x and y as they stand after that call.
    if (!PrepareKeyedCopy(source, Bitmap, sourceRect, alpha, x, y, working))
        return;
    if (paint_)
        vocora::KeyedCopy(source, Bitmap, sourceRect, key, alpha, y, x, working, mask);
    // The shift maps frame pixels back to source pixels: a source rectangle starting at column 10
    // drawn at x = 50 gives ShiftX 40, so frame column 55 reads source column 15.
    if (steps_)
        steps_->push_back({id, &source, version, {x, y, x + sourceRect.Width(), y + sourceRect.Height()},
                           x - sourceRect.Left, y - sourceRect.Top, key, alpha, mask});
}

void tDrawTarget::FillRect(tDrawId id, const tMyRect &rect, tColour colour)
{
    const tMyRect r = Intersect(rect, Bitmap.Rect());
    if (r.IsEmpty())
        return;
    if (paint_)
        Bitmap.FillRect(r, colour);
    if (steps_)
        steps_->push_back({id, nullptr, 0, r, 0, 0, colour, 255, nullptr});
}

void PaintSteps(const tDrawSteps &steps, tBitmap &target, const tMyRect &clip, tPixelFormat working)
{
    for (const tDrawStep &step : steps) {
        const tMyRect r = Intersect(step.Target, clip);
        if (r.IsEmpty())
            continue;
        if (!step.Source) {
            target.FillRect(r, step.Colour);
            continue;
        }
        // Undoing the shift turns the clipped frame rectangle back into the source rectangle that
        // paints it, so only the part inside clip is copied.
        const tMyRect from{r.Left - step.ShiftX, r.Top - step.ShiftY, r.Right - step.ShiftX, r.Bottom - step.ShiftY};
        KeyedCopy(*step.Source, target, from, step.Colour, step.Alpha, r.Top, r.Left, working, step.Mask);
    }
}

namespace {

int64_t Area(const tMyRect &r)
{
    return r.IsEmpty() ? 0 : int64_t{r.Width()} * r.Height();
}

void AddIfAny(tChangesList &damage, const tMyRect &r)
{
    if (!r.IsEmpty())
        damage.Add(r);
}

// What of a lies outside b, as up to four rectangles.
void AddOutside(tChangesList &damage, const tMyRect &a, const tMyRect &b)
{
    const tMyRect in = Intersect(a, b);
    if (in.IsEmpty()) {
        AddIfAny(damage, a);
        return;
    }
    // The bands above and below the overlap span a's full width; the left and right pieces take
    // only the overlap's rows. For a = (0, 0, 100, 100) and b = (50, 0, 150, 100), only the left
    // piece (0, 0, 50, 100) is non-empty.
    AddIfAny(damage, {a.Left, a.Top, a.Right, in.Top});
    AddIfAny(damage, {a.Left, in.Bottom, a.Right, a.Bottom});
    AddIfAny(damage, {a.Left, in.Top, in.Left, in.Bottom});
    AddIfAny(damage, {in.Right, in.Top, a.Right, in.Bottom});
}

// Both rectangles, or the one around them when that is not much more.
void AddBoth(tChangesList &damage, const tMyRect &a, const tMyRect &b)
{
    const tMyRect around = Bounds(a, b);
    // Adjacent or overlapping pairs usually pass: (0, 0, 10, 10) and (10, 0, 20, 10) give one
    // 200-pixel rectangle, equal to their summed areas.
    if (Area(around) <= Area(a) + Area(b)) {
        AddIfAny(damage, around);
        return;
    }
    AddIfAny(damage, a);
    AddIfAny(damage, b);
}

} // namespace

void DamageBetween(const tDrawSteps &before, const tDrawSteps &after, tChangesList &damage)
{
    // The steps of `before` by identity, for finding each step of `after`'s
    // predecessor; a repeated identity pairs in order.
    auto less = [](const tDrawId &a, const tDrawId &b) {
        return std::less<const void *>()(a.Owner, b.Owner) || (a.Owner == b.Owner && a.Piece < b.Piece);
    };
    std::vector<size_t> byId(before.size());
    for (size_t i = 0; i < byId.size(); ++i)
        byId[i] = i;
    // The stable sort keeps steps with equal identities in their order in before, so the n-th such
    // step of after meets the n-th such step of before.
    std::stable_sort(byId.begin(), byId.end(), [&](size_t a, size_t b) { return less(before[a].Id, before[b].Id); });
    std::vector<bool> paired(before.size());

    bool inOrder = true;
    size_t lastPaired = 0;
    bool anyPaired = false;
    for (const tDrawStep &step : after) {
        auto it = std::lower_bound(byId.begin(), byId.end(), step.Id,
                                   [&](size_t i, const tDrawId &id) { return less(before[i].Id, id); });
        while (it != byId.end() && before[*it].Id == step.Id && paired[*it])
            ++it;
        if (it == byId.end() || !(before[*it].Id == step.Id)) {
            damage.Add(step.Target);
            continue;
        }
        const tDrawStep &old = before[*it];
        paired[*it] = true;
        // A partner found earlier in before than the last one means the steps were reordered; this
        // is handled after the loop.
        if (anyPaired && *it < lastPaired)
            inOrder = false;
        lastPaired = *it;
        anyPaired = true;
        if (step.SamePixels(old)) {
            // Only where one of the two covers the frame and the other does not.
            if (!(step.Target == old.Target)) {
                AddOutside(damage, step.Target, old.Target);
                AddOutside(damage, old.Target, step.Target);
            }
        } else {
            AddBoth(damage, step.Target, old.Target);
        }
    }
    // Steps of before with no partner in after have vanished, so their areas must be repainted.
    for (size_t i = 0; i < before.size(); ++i)
        if (!paired[i])
            damage.Add(before[i].Target);
    // Steps that changed places paint a pixel in another order: all of them again.
    if (!inOrder)
        for (const tDrawSteps *steps : {&before, &after})
            for (const tDrawStep &step : *steps)
                damage.Add(step.Target);
}

} // namespace vocora
