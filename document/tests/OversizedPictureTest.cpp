// Files of a few dozen bytes whose headers claim pictures of hundreds of
// megabytes: the readers must turn them down before they allocate. The
// inputs in found/ are the ones the fuzzers found.
#include "testsupport/PictureFixtures.h"
#include "document/PictureReaders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

namespace {

// The largest amount of memory held at once through operator new, counted
// for the whole test program (a header in front of each block keeps its size).
std::atomic<size_t> gHeld{0}, gPeak{0};
constexpr size_t kHeader = alignof(std::max_align_t);

void *Take(size_t size)
{
    auto *block = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<size_t *>(block) = size;
    const size_t held = gHeld += size;
    size_t peak = gPeak;
    while (held > peak && !gPeak.compare_exchange_weak(peak, held)) {
    }
    return block + kHeader;
}

void Give(void *p)
{
    if (!p)
        return;
    auto *block = static_cast<unsigned char *>(p) - kHeader;
    gHeld -= *reinterpret_cast<size_t *>(block);
    std::free(block);
}

} // namespace

void *operator new(size_t size) { return Take(size); }
void *operator new[](size_t size) { return Take(size); }
void operator delete(void *p) noexcept { Give(p); }
void operator delete[](void *p) noexcept { Give(p); }
void operator delete(void *p, size_t) noexcept { Give(p); }
void operator delete[](void *p, size_t) noexcept { Give(p); }

using namespace vocora;
using namespace vocora::test;

namespace {

constexpr size_t kAllowed = size_t{32} << 20;

// The most memory held while the reader ran, beyond what was held before.
template <typename Read>
size_t PeakWhile(Read read)
{
    const size_t before = gHeld;
    gPeak = before;
    read();
    return gPeak - before;
}

tFileBytes ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void PutBigEndian(tFileBytes &bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

} // namespace

TEST(OversizedPicture, FoundInputsAreRefusedWithoutAllocatingTheCanvas)
{
    const std::filesystem::path found = std::filesystem::path(VOCORA_SOURCE_DIR) / "document/tests/found";
    int files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(found)) {
        const tFileBytes bytes = ReadAll(entry.path());
        const std::string ext = entry.path().extension().string();
        bool read = true;
        const size_t peak = PeakWhile([&] {
            if (ext == ".gif") {
                tAnimationStrip strip;
                read = ReadGifStrip(bytes, strip);
            } else {
                tBitmap bitmap;
                read = ReadIco(bytes, bitmap);
            }
        });
        EXPECT_FALSE(read) << entry.path().filename();
        EXPECT_LT(peak, kAllowed) << entry.path().filename();
        ++files;
    }
    EXPECT_GE(files, 9);
}

TEST(OversizedPicture, HeadersClaimingMoreThanTheDataCanFill)
{
    tBitmap bitmap;
    // A 1 x 1 PNG whose header (with a correct checksum) claims 20000 x 3000.
    tFileBytes png = MakePng(1, 1, {1, 2, 3, 255});
    PutBigEndian(png, 16, 20000);
    PutBigEndian(png, 20, 3000);
    PutBigEndian(png, 29, static_cast<uint32_t>(crc32(0, png.data() + 12, 17)));
    // Plain rows that are not in the file, and runs that could paint only a
    // few of the 64 million pixels claimed.
    const tFileBytes rows = MakeBmp({.Width = 8000, .Height = 8000, .Bits = 24, .Pixels = {0, 0, 0, 0}});
    const tFileBytes runs = MakeBmp({.Width = 8000, .Height = 8000, .Bits = 8, .Compression = 1,
                                     .Palette = {0xFF0000}, .Pixels = {255, 0, 0, 0, 0, 1}});
    const struct {
        const char *Name;
        const tFileBytes &Bytes;
        bool (*Read)(tBytes, tBitmap &);
    } cases[] = {{"png", png, ReadPng}, {"bmp rows", rows, ReadBmp}, {"bmp runs", runs, ReadBmp}};
    for (const auto &c : cases) {
        bool read = true;
        EXPECT_LT(PeakWhile([&] { read = c.Read(c.Bytes, bitmap); }), kAllowed) << c.Name;
        EXPECT_FALSE(read) << c.Name;
    }
    // A run-length picture its data can fill is still read.
    const tFileBytes small = MakeBmp({.Width = 300, .Height = 2, .Bits = 8, .Compression = 1,
                                      .Palette = {0xFF0000}, .Pixels = {255, 0, 45, 0, 0, 0, 0, 1}});
    ASSERT_TRUE(ReadBmp(small, bitmap));
    EXPECT_EQ(bitmap.Width(), 300);
}
