/*
 * Loads pictures and animations from files or memory streams, and saves bitmaps as PNG or BMP. The
 * type comes from the upper-cased extension; a picture stream whose name has no picture extension
 * is typed by its first bytes. DecodePicture or DecodeAnimation passes the bytes to the matching
 * reader and converts the result to the pixel format asked for. Each failure answers false and,
 * when an error string was passed, leaves an English text in it.
 */
#include "document/GraphicsImporter.h"
#include "platform/Text.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cerrno>

namespace vocora {

namespace {

std::string Tr(tTranslateFn translate, std::string_view text)
{
    return translate ? translate(text) : std::string(text);
}

// A null pointer means the caller wants no text.
void SetError(std::string *error, std::string text)
{
    if (error)
        *error = std::move(text);
}

std::string UpperExtension(std::string_view name)
{
    return UpperCase(std::filesystem::path(std::string(name)).extension().string());
}

bool IsPictureExtension(const std::string &upperExt)
{
    // Both sides are upper-cased, so the table's entries may be in any case.
    return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                       [&](const char *ext) { return UpperCase(ext) == upperExt; });
}

bool ReadWholeFile(const std::filesystem::path &path, std::vector<uint8_t> &bytes, std::string *error)
{
    // The size limit is kMaxPictureFileSize; EFBIG gets its own text, and any other error the
    // system's text.
    const int err = ReadRegularFile(path, kMaxPictureFileSize, bytes);
    if (err == EFBIG)
        SetError(error, "The file is too large for a picture");
    else if (err != 0)
        SetError(error, SystemErrorText(err));
    return err == 0;
}

// The picture type the bytes themselves say, for pictures held in a song
// under a name without a picture extension.
std::string SignatureExtension(tBytes bytes)
{
    // A stream shorter than the signature never matches. No match gives an empty extension, and
    // DecodePicture then reports an unsupported type.
    const auto starts = [&](std::initializer_list<uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (starts({0xFF, 0xD8, 0xFF}))
        return ".JPG";
    if (starts({0x89, 'P', 'N', 'G'}))
        return ".PNG";
    if (starts({'G', 'I', 'F', '8'}))
        return ".GIF";
    if (starts({'B', 'M'}))
        return ".BMP";
    if (starts({0, 0, 1, 0}))
        return ".ICO";
    return {};
}

// Picture bytes decoded by extension into `format`.
bool DecodePicture(tBytes bytes, const std::string &ext, tBitmap &bitmap, tPixelFormat format, std::string *error)
{
    tBitmap picture;
    bool ok = false;
    if (ext == ".JPG" || ext == ".JPEG")
        ok = ReadJpeg(bytes, picture);
    else if (ext == ".PNG")
        ok = ReadPng(bytes, picture);
    else if (ext == ".BMP")
        ok = ReadBmp(bytes, picture);
    else if (ext == ".ICO")
        ok = ReadIco(bytes, picture);
    else if (ext == ".GIF") {
        // Only the first frame is kept: the picture is one frame wide, and the strip is drawn into
        // it at its origin.
        tAnimationStrip strip;
        ok = ReadGifStrip(bytes, strip);
        if (ok) {
            picture.SetSize(strip.Strip.Width() / strip.FrameCount, strip.Strip.Height());
            picture.Draw(0, 0, strip.Strip);
        }
    } else {
        SetError(error, "Not a supported picture type");
        return false;
    }
    if (!ok) {
        SetError(error, "The picture could not be decoded");
        return false;
    }
    // The conversion comes last, so every reader's output ends in the format asked for.
    picture.SetPixelFormat(format);
    bitmap = std::move(picture);
    return true;
}

bool DecodeAnimation(tBytes bytes, const std::string &ext, tBitmap &bitmap, tColour &keyColour, int32_t &frameCount,
                     std::vector<int32_t> &frameTimes, tPixelFormat format, std::string *error)
{
    if (ext != ".GIF") {
        SetError(error, "Not a supported animation type");
        return false;
    }
    tAnimationStrip strip;
    if (!ReadGifStrip(bytes, strip)) {
        SetError(error, "The animation could not be decoded");
        return false;
    }
    strip.Strip.SetPixelFormat(format);
    bitmap = std::move(strip.Strip);
    keyColour = strip.Key;
    frameCount = strip.FrameCount;
    frameTimes = std::move(strip.FrameTimes);
    return true;
}

bool CheckStream(const tStream &stream, std::string *error)
{
    if (stream.empty())
        SetError(error, "No file loaded in memory");
    return !stream.empty();
}

} // namespace

std::string GraphicsFileFilter(tTranslateFn translate)
{
    std::string patterns;
    // With extensions .A and .B the patterns read *.A;*.B, and each description is followed by its
    // pattern after a '|'.
    for (const char *ext : kPictureExtensions)
        patterns += (patterns.empty() ? "*" : ";*") + std::string(ext);
    return Tr(translate, "All Supported Graphics Formats") + "|" + patterns + "|" + Tr(translate, "All Files") +
           " (*.*)|*.*";
}

std::string AnimationFileFilter(tTranslateFn translate)
{
    return Tr(translate, "All Supported Animation Formats") + "|*" + kAnimationExtension + "|All Files (*.*)|*.*";
}

bool LoadPictureFile(const std::filesystem::path &path, tBitmap &bitmap, tPixelFormat format, std::string *error)
{
    const std::string ext = UpperExtension(path.string());
    std::vector<uint8_t> bytes;
    // The extension is checked before anything is read, so a file of an unsupported type is never
    // opened.
    if (!IsPictureExtension(ext)) {
        SetError(error, "Not a supported picture type");
        return false;
    }
    return ReadWholeFile(path, bytes, error) && DecodePicture(bytes, ext, bitmap, format, error);
}

bool LoadPictureStream(const tStream &stream, std::string_view name, tBitmap &bitmap, tPixelFormat format,
                       std::string *error)
{
    std::string ext = UpperExtension(name);
    // The stream's own bytes decide when its stored name does not.
    if (!IsPictureExtension(ext))
        ext = SignatureExtension(stream);
    return CheckStream(stream, error) && DecodePicture(stream, ext, bitmap, format, error);
}

bool LoadAnimationFile(const std::filesystem::path &path, tBitmap &bitmap, tColour &keyColour, int32_t &frameCount,
                       std::vector<int32_t> &frameTimes, tPixelFormat format, std::string *error)
{
    const std::string ext = UpperExtension(path.string());
    std::vector<uint8_t> bytes;
    if (ext != ".GIF") {
        SetError(error, "Not a supported animation type");
        return false;
    }
    return ReadWholeFile(path, bytes, error) &&
           DecodeAnimation(bytes, ext, bitmap, keyColour, frameCount, frameTimes, format, error);
}

bool LoadAnimationStream(const tStream &stream, std::string_view name, tBitmap &bitmap, tColour &keyColour,
                         int32_t &frameCount, std::vector<int32_t> &frameTimes, tPixelFormat format,
                         std::string *error)
{
    // An animation stream has no signature fallback; its name must end in .GIF.
    return CheckStream(stream, error) &&
           DecodeAnimation(stream, UpperExtension(name), bitmap, keyColour, frameCount, frameTimes, format, error);
}

bool SaveBytesToFile(const std::vector<uint8_t> &bytes, const std::filesystem::path &path, std::string *error)
{
    tAtomicFile file;
    int code = file.Open(path);
    // A failed write without a LastError is reported as EIO, and Commit runs only after the whole
    // write succeeds.
    if (code == 0 && !file.Write(bytes.data(), bytes.size()))
        code = file.LastError() ? file.LastError() : EIO;
    if (code == 0)
        code = file.Commit();
    if (code != 0) {
        SetError(error, SystemErrorText(code));
        return false;
    }
    return true;
}

namespace {
bool SaveEncoded(const tBitmap &bitmap, bool (*encode)(const tBitmap &, std::vector<uint8_t> &),
                 const std::filesystem::path &path, std::string *error)
{
    std::vector<uint8_t> bytes;
    // Encoding comes before any file is opened, so a failed encode leaves the path untouched.
    if (!encode(bitmap, bytes)) {
        SetError(error, "The picture could not be encoded");
        return false;
    }
    return SaveBytesToFile(bytes, path, error);
}
} // namespace

bool SaveBitmapAsPng(const tBitmap &bitmap, const std::filesystem::path &path, std::string *error)
{
    return SaveEncoded(bitmap, EncodePng, path, error);
}

bool SaveBitmapAsBmp(const tBitmap &bitmap, const std::filesystem::path &path, std::string *error)
{
    return SaveEncoded(bitmap, EncodeBmp, path, error);
}

bool ReadPictureFileBytes(const std::filesystem::path &path, tStream &bytes, std::string *error)
{
    return ReadWholeFile(path, bytes, error);
}

} // namespace vocora
