#pragma once
// The one place where picture files, or picture bytes held in a song, become
// bitmaps: still pictures for backgrounds, slides and previews, and animated
// GIFs as strips of frames for custom balls and instrumental animations.
// Every call answers false on failure and never throws.

#include "document/PictureReaders.h"
#include "document/VocoraData.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vocora {

using tTranslateFn = std::string (*)(std::string_view);

// Picture extensions in the order the filters list them.
inline constexpr const char *kPictureExtensions[] = {".bmp", ".jpg", ".jpeg", ".gif", ".png", ".ico"};
inline constexpr const char *kAnimationExtension = ".gif";

// The largest picture file read into memory (the pictures of a song, its
// background, balls and animations).
inline constexpr int64_t kMaxPictureFileSize = int64_t{512} << 20;

// Open-dialog filters in the "description|patterns|..." form.
std::string GraphicsFileFilter(tTranslateFn translate = nullptr);
std::string AnimationFileFilter(tTranslateFn translate = nullptr);

// A picture by the file's extension, in `format` (the playback pixel format).
// A GIF gives its first composed frame. Other extensions answer false and
// leave the bitmap untouched; so does any failure. `error`, when given,
// receives a short reason.
bool LoadPictureFile(const std::filesystem::path &path, tBitmap &bitmap, tPixelFormat format,
                     std::string *error = nullptr);
// Picture bytes held in memory; `name` supplies the extension. Decoded
// straight from memory: no temporary file is written.
bool LoadPictureStream(const tStream &stream, std::string_view name, tBitmap &bitmap, tPixelFormat format,
                       std::string *error = nullptr);

// An animated GIF as a strip in `format`, with its key colour, frame count
// and cumulative frame end times in milliseconds.
bool LoadAnimationFile(const std::filesystem::path &path, tBitmap &bitmap, tColour &keyColour, int32_t &frameCount,
                       std::vector<int32_t> &frameTimes, tPixelFormat format, std::string *error = nullptr);
bool LoadAnimationStream(const tStream &stream, std::string_view name, tBitmap &bitmap, tColour &keyColour,
                         int32_t &frameCount, std::vector<int32_t> &frameTimes, tPixelFormat format,
                         std::string *error = nullptr);

// Writes bytes to a file, replacing the file only when complete.
bool SaveBytesToFile(const std::vector<uint8_t> &bytes, const std::filesystem::path &path,
                     std::string *error = nullptr);

// A picture file's bytes as a song holds them (files beyond the size a
// picture may have are refused).
bool ReadPictureFileBytes(const std::filesystem::path &path, tStream &bytes, std::string *error = nullptr);

// Writes a bitmap as a PNG file, replacing the file only when complete.
bool SaveBitmapAsPng(const tBitmap &bitmap, const std::filesystem::path &path, std::string *error = nullptr);
// The same as a 24-bit Windows bitmap file.
bool SaveBitmapAsBmp(const tBitmap &bitmap, const std::filesystem::path &path, std::string *error = nullptr);

} // namespace vocora
