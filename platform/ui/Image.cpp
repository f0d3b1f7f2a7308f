/*
 * Holds pictures as reference-counted Cairo surfaces and moves them between files, bytes and
 * memory. Reading runs from named() through fromFile() to fromData(), which picks the decoder by
 * signature and checks the size; every path that makes an Image ends in adopt(), which insists on
 * ARGB32. Operations that change pixels draw into a new blank() image, while those that change
 * just the caps share the surface through copyWith(). The named images sit in one process-wide map
 * guarded by cacheMutex, which is held for lookups and inserts but not while a file is loaded.
 */
#include "platform/ui/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/JpegCodec.h"
#include "platform/ui/Screen.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace ui {
namespace {

// Larger files are refused rather than read: no picture of the program comes near this.
constexpr std::size_t maximumImageFileSize = 64u << 20;

// A read position in bytes it doesn't own; the vector must outlive the Cairo call that reads
// through it.
struct PngReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

cairo_status_t readPngBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<PngReader*>(closure);
    // Compares what is left rather than adding length to offset, so the sum can't overflow; offset
    // never passes the size, so the subtraction can't wrap.
    if (reader->bytes->size() - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// closure is the vector that pngData() passes in; Cairo calls this once for each piece of output,
// in order.
cairo_status_t appendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<std::uint8_t>*>(closure)->insert(
        static_cast<std::vector<std::uint8_t>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Reads the width and height from a PNG header, so that a huge picture is refused before
// the decoder allocates it.
bool pngDimensions(const std::vector<std::uint8_t>& bytes, std::uint32_t& width, std::uint32_t& height) {
    // The signature takes 8 bytes and the first chunk's length and type 4 each, so the big-endian
    // width starts at 16 and the height at 20, ending at byte 24.
    if (bytes.size() < 24)
        return false;
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | std::uint32_t(bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// Cairo reads 16-bit and grey PNGs into other formats; everything here is ARGB32.
cairo_surface_t* toArgb32(cairo_surface_t* surface) {
    // Consumes the caller's reference: the same surface comes back when it already fits, otherwise
    // it is destroyed and a new one returned. The caller owns the result either way and must not
    // use the argument again.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return surface;
    cairo_surface_t* converted = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    cairo_t* cairo = cairo_create(converted);
    cairo_set_source_surface(cairo, surface, 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them over the new surface.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return converted;
}

foundation::Result<void> writeFile(const std::filesystem::path& path,
                                   const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return foundation::Error::fromErrno("write image " + path.string(), errno);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes the buffer, so a write that fails only at that point, as on
    // a full disk, is still reported.
    file.close();
    if (!file)
        return foundation::Error::fromErrno("write image " + path.string(), errno);
    return {};
}

std::mutex cacheMutex;

// Built on first use. Hold cacheMutex for as long as the returned reference is in use.
std::map<std::string, std::shared_ptr<Image>, std::less<>>& namedCache() {
    static std::map<std::string, std::shared_ptr<Image>, std::less<>> cache;
    return cache;
}

} // namespace

// The pixel size is read from the surface once, here. The Private tag lets make_shared reach a
// public constructor while other code goes through adopt().
Image::Image(Private, cairo_surface_t* surface, double scale)
    : m_surface(surface), m_pixelWidth(cairo_image_surface_get_width(surface)),
      m_pixelHeight(cairo_image_surface_get_height(surface)), m_scale(scale) {}

Image::~Image() {
    cairo_surface_destroy(m_surface);
}

// The caller's reference passes to the Image, whose destructor drops it, so a caller who wants to
// keep the surface takes another reference first.
std::shared_ptr<Image> Image::adopt(cairo_surface_t* surface, double scale) {
    ORVELLE_CHECK(cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32,
                  "Hand Image::adopt an ARGB32 image surface.");
    return std::make_shared<Image>(Private{}, surface, scale);
}

// Negative sizes become 0, giving an empty image.
std::shared_ptr<Image> Image::blank(int pixelWidth, int pixelHeight, double scale) {
    return adopt(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(pixelWidth, 0), std::max(pixelHeight, 0)),
        scale);
}

foundation::Result<std::shared_ptr<Image>> Image::fromData(const std::vector<std::uint8_t>& bytes,
                                                           double scale, int maximumPixels) {
    // A negative maximum becomes 0 and one above maximumDimension is lowered to it, so the cast to
    // unsigned is exact.
    auto limit = std::uint32_t(std::clamp(maximumPixels, 0, maximumDimension));
    static const std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(pngSignature, pngSignature + 8, bytes.begin())) {
        std::uint32_t width = 0, height = 0;
        if (!pngDimensions(bytes, width, height))
            return foundation::Error("read PNG: file too short");
        // Compared before Cairo sees the data, because decoding allocates the whole picture. A
        // side equal to the limit passes.
        if (width > limit || height > limit)
            return foundation::Error(fmt::format("read PNG: picture larger than {} pixels", limit));
        PngReader reader{&bytes};
        cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPngBytes, &reader);
        // Cairo reports failure through a surface in an error state, not a null pointer, and that
        // surface is still destroyed. The reason is copied out first.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            std::string reason = cairo_status_to_string(cairo_surface_status(surface));
            cairo_surface_destroy(surface);
            return foundation::Error("read PNG: " + reason);
        }
        return adopt(toArgb32(surface), scale);
    }
    // JPEG has no fixed place for its size, so the limit goes to the decoder along with the bytes.
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) {
        auto surface = JpegCodec::decode(bytes, limit);
        if (!surface)
            return surface.error();
        return adopt(*surface, scale);
    }
    return foundation::Error("read image: neither PNG nor JPEG data");
}

foundation::Result<std::shared_ptr<Image>> Image::fromFile(const std::filesystem::path& path,
                                                           int maximumPixels) {
    auto bytes = foundation::File::read(path, maximumImageFileSize);
    if (!bytes)
        return bytes.error().withContext("read image");
    std::string stem = path.stem().string();
    double scale = stem.size() > 3 && stem.ends_with("@2x") ? 2 : 1;
    auto image = fromData(*bytes, scale, maximumPixels);
    if (!image)
        return image.error().withContext(path.string());
    return image;
}

std::shared_ptr<Image> Image::named(std::string_view name) {
    return named(name, Screen::main().scale());
}

std::shared_ptr<Image> Image::named(std::string_view name, double screenScale) {
    // The key has just two scale classes, so 2 and 3 share "bar|2". The name goes in as given:
    // "bar" and "bar.png" are separate entries even when they load the same file.
    std::string key = std::string(name) + (screenScale >= 2 ? "|2" : "|1");
    {
        std::lock_guard lock(cacheMutex);
        auto found = namedCache().find(key);
        if (found != namedCache().end())
            return found->second;
    }
    std::filesystem::path file(name);
    // "icons/bar.png" splits into base "icons/bar" and type "png", so that "@2x" can go between
    // them; substr drops the dot.
    std::string type = file.has_extension() ? file.extension().string().substr(1) : "png";
    std::string base = file.has_extension() ? (file.parent_path() / file.stem()).string() : std::string(name);

    // At scale 2 the "@2x" file comes first; at scale 1 it is the fallback.
    std::vector<std::string> candidates = {base, base + "@2x"};
    if (screenScale >= 2)
        std::swap(candidates[0], candidates[1]);
    std::shared_ptr<Image> image;
    for (const auto& candidate : candidates) {
        auto path = foundation::Bundle::main().pathForResource(candidate, type, "images");
        if (!path)
            path = foundation::Bundle::main().pathForResource(candidate, type);
        if (!path)
            continue;
        auto loaded = fromFile(*path);
        // A file that is found but can't be read ends the search; the other candidate isn't tried.
        // Failures aren't cached, so the next call looks again.
        if (!loaded) {
            foundation::logf("image {}: {}", name, loaded.error().message());
            return nullptr;
        }
        image = *loaded;
        // Set before the image enters the cache, so no other thread sees the name change.
        image->m_name = std::string(name);
        break;
    }
    if (!image) {
        foundation::logf("image {}: not in the bundle", name);
        return nullptr;
    }
    // Another thread may have loaded the same name meanwhile; emplace then leaves its entry in
    // place, and this caller gets its own equal image.
    std::lock_guard lock(cacheMutex);
    namedCache().emplace(std::move(key), image);
    return image;
}

void Image::clearCache() {
    // Declared before the lock, so it is destroyed after the unlock: the images are released
    // without holding cacheMutex.
    std::map<std::string, std::shared_ptr<Image>, std::less<>> dropped;
    std::lock_guard lock(cacheMutex);
    dropped.swap(namedCache());
}

std::shared_ptr<Image> Image::copyWith(const EdgeInsets& caps, Resizing resizing) const {
    // The copy shares the pixels. The extra reference is the one its own destructor will drop.
    auto copy = adopt(cairo_surface_reference(m_surface), m_scale);
    copy->m_capInsets = caps;
    copy->m_resizing = resizing;
    copy->m_name = m_name;
    return copy;
}

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
    // A picture 20 pixels wide at scale 2 is 10 points wide. A left cap of 4 leaves a stretching
    // column of 0.5, one pixel, and a right cap of 5.5. A cap as wide as the picture leaves 0 on
    // the right.
    Size points = size();
    EdgeInsets caps;
    // The one column (row) after the cap stretches; the rest is the opposite cap.
    double pixel = 1 / m_scale;
    if (leftCapWidth > 0) {
        caps.left = std::min(leftCapWidth, points.width);
        caps.right = std::max(points.width - caps.left - pixel, 0.0);
    }
    if (topCapHeight > 0) {
        caps.top = std::min(topCapHeight, points.height);
        caps.bottom = std::max(points.height - caps.top - pixel, 0.0);
    }
    return copyWith(caps, Resizing::Stretch);
}

std::shared_ptr<Image> Image::withCapInsets(const EdgeInsets& capInsets) const {
    return copyWith(capInsets, Resizing::Tile);
}

std::shared_ptr<Image> Image::scaledTo(Size newSize) const {
    // Rounds to whole pixels, at least one: 10.3 points at scale 2 make 20.6, so 21.
    int width = std::max(1, static_cast<int>(std::lround(newSize.width * m_scale)));
    int height = std::max(1, static_cast<int>(std::lround(newSize.height * m_scale)));
    auto scaled = blank(width, height, m_scale);
    cairo_t* cairo = cairo_create(scaled->m_surface);
    // Uses the rounded size, not newSize, so that the picture reaches the last row and column
    // exactly.
    cairo_scale(cairo, double(width) / m_pixelWidth, double(height) / m_pixelHeight);
    cairo_set_source_surface(cairo, m_surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    // Past its edge the source repeats its border pixels; otherwise the filter would mix in
    // transparency and leave a faint rim.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    return scaled;
}

std::shared_ptr<Image> Image::tinted(const Color& color) const {
    if (color.isClear())
        return copyWith(m_capInsets, m_resizing);
    // The caps carry over below because the pixel size and scale stay the same; the name doesn't.
    auto result = blank(m_pixelWidth, m_pixelHeight, m_scale);
    cairo_t* cairo = cairo_create(result->m_surface);
    // The recolouring is done in a temporary group, since the blend also paints colour where the
    // picture is transparent.
    cairo_push_group(cairo);
    cairo_set_source_surface(cairo, m_surface, 0, 0);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_HSL_COLOR);
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    cairo_paint(cairo);
    // Ending the group also restores the state saved when it began, so the mask below is drawn
    // with the default operator, not the colour blend.
    cairo_pop_group_to_source(cairo);
    // Only where the picture itself is: its alpha is the mask.
    cairo_mask_surface(cairo, m_surface, 0, 0);
    cairo_destroy(cairo);
    result->m_capInsets = m_capInsets;
    result->m_resizing = m_resizing;
    return result;
}

foundation::Result<std::vector<std::uint8_t>> Image::pngData() const {
    std::vector<std::uint8_t> bytes;
    cairo_status_t status = cairo_surface_write_to_png_stream(m_surface, appendPngBytes, &bytes);
    if (status != CAIRO_STATUS_SUCCESS)
        return foundation::Error(std::string("write PNG: ") + cairo_status_to_string(status));
    return bytes;
}

foundation::Result<std::vector<std::uint8_t>> Image::jpegData(double quality) const {
    // Quality 0.85 becomes 85, and 0 is raised to 1, the lowest value handed to the encoder.
    int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
    return JpegCodec::encode(m_surface, std::max(percent, 1));
}

foundation::Result<void> Image::writePng(const std::filesystem::path& path) const {
    auto bytes = pngData();
    if (!bytes)
        return bytes.error();
    return writeFile(path, *bytes);
}

foundation::Result<void> Image::writeJpeg(const std::filesystem::path& path, double quality) const {
    auto bytes = jpegData(quality);
    if (!bytes)
        return bytes.error();
    return writeFile(path, *bytes);
}

const std::uint8_t* Image::pixelData() const {
    // Cairo may hold drawing back; flushing finishes it before the memory is read directly. The
    // pointer is valid only while this Image lives.
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

int Image::stride() const {
    return cairo_image_surface_get_stride(m_surface);
}

Color Image::pixel(int x, int y) const {
    // Outside the picture reads as clear rather than failing.
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight)
        return Color::clear();
    cairo_surface_flush(m_surface);
    const unsigned char* row = cairo_image_surface_get_data(m_surface) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(m_surface);
    std::uint32_t value;
    std::memcpy(&value, row + 4 * x, 4);
    double alpha = ((value >> 24) & 0xff) / 255.0;
    // Nothing can be divided back out of zero alpha.
    if (alpha == 0)
        return Color::clear();
    // Undoes the premultiplying: red 64 with alpha 128 gives 64/255 divided by 128/255, which is
    // 0.5.
    return {((value >> 16) & 0xff) / 255.0 / alpha, ((value >> 8) & 0xff) / 255.0 / alpha,
            (value & 0xff) / 255.0 / alpha, alpha};
}

} // namespace ui
