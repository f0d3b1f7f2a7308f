#pragma once

#include "platform/foundation/Result.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _cairo_surface;
using cairo_surface_t = struct _cairo_surface;

namespace ui {

// An immutable picture in premultiplied 32-bit pixels, with a scale (pixels per point) and,
// for a stretchable image, caps that keep their size while the middle stretches or tiles
// when the image is drawn larger. Read from PNG or JPEG, written as PNG or JPEG. Images may
// be shared between threads; named images are cached for the life of the process.
class Image {
public:
    // How the middle of a capped image fills the space between the caps.
    enum class Resizing { Stretch, Tile };

    // A transparent image of the given pixel size.
    static std::shared_ptr<Image> blank(int pixelWidth, int pixelHeight, double scale = 1);
    // The largest picture read, in pixels each way.
    static constexpr int maximumDimension = 16384;

    // A PNG or JPEG file; a file name ending in "@2x" before its extension gives scale 2. A
    // picture wider or higher than maximumPixels is refused before it is decoded.
    static foundation::Result<std::shared_ptr<Image>> fromFile(const std::filesystem::path& path,
                                                               int maximumPixels = maximumDimension);
    // PNG or JPEG bytes (told apart by their signature).
    static foundation::Result<std::shared_ptr<Image>>
    fromData(const std::vector<std::uint8_t>& bytes, double scale = 1, int maximumPixels = maximumDimension);
    // A bundle image by file name ("bar.png"; "bar" means "bar.png"), in the bundle's "images"
    // folder or else its top: "bar@2x.png" at scale 2 when the screen's scale is 2 and the
    // bundle has it, else "bar.png". Cached by name and scale; nullptr (logged) when the
    // bundle has no such readable image.
    static std::shared_ptr<Image> named(std::string_view name);
    static std::shared_ptr<Image> named(std::string_view name, double screenScale);
    // Forgets the named images (their pictures live on while someone holds them).
    static void clearCache();

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Size in points (pixels divided by the scale).
    Size size() const { return {m_pixelWidth / m_scale, m_pixelHeight / m_scale}; }
    double scale() const { return m_scale; }
    // The bundle name it was loaded by with named() (stretched and capped copies keep it);
    // empty for other images.
    const std::string& name() const { return m_name; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    // Caps in points; all zero for a plain image.
    const EdgeInsets& capInsets() const { return m_capInsets; }
    Resizing resizing() const { return m_resizing; }
    bool hasCaps() const { return m_capInsets != EdgeInsets{}; }

    // The same picture with a fixed left cap and top cap; the column right of the left cap and
    // the row below the top cap stretch (0 stretches that whole direction).
    std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
    // The same picture with the given caps; the middle is tiled.
    std::shared_ptr<Image> withCapInsets(const EdgeInsets& capInsets) const;
    // A new image of the given size in points at the same scale, the picture scaled to fill it.
    std::shared_ptr<Image> scaledTo(Size size) const;
    // The picture recoloured in the "color" blend mode (its brightness, the colour's hue and
    // saturation), clipped to its own alpha; a clear colour gives this image back.
    std::shared_ptr<Image> tinted(const Color& color) const;

    foundation::Result<std::vector<std::uint8_t>> pngData() const;
    // quality 0 (smallest) to 1 (best); alpha is dropped (composed over black).
    foundation::Result<std::vector<std::uint8_t>> jpegData(double quality) const;
    foundation::Result<void> writePng(const std::filesystem::path& path) const;
    foundation::Result<void> writeJpeg(const std::filesystem::path& path, double quality) const;

    // One pixel, unpremultiplied (for checks on drawn pictures).
    Color pixel(int x, int y) const;

    // The pixels: rows of 32-bit premultiplied ARGB words in native byte order, stride bytes
    // apart (for copying a frame to the screen).
    const std::uint8_t* pixelData() const;
    int stride() const;

    // The Cairo image surface holding the pixels (ARGB32); for the drawing code.
    cairo_surface_t* cairoSurface() const { return m_surface; }
    // Wraps a Cairo ARGB32 image surface, taking one reference to it.
    static std::shared_ptr<Image> adopt(cairo_surface_t* surface, double scale);

private:
    struct Private {};

public:
    Image(Private, cairo_surface_t* surface, double scale);

private:
    std::shared_ptr<Image> copyWith(const EdgeInsets& caps, Resizing resizing) const;

    cairo_surface_t* m_surface;
    int m_pixelWidth;
    int m_pixelHeight;
    double m_scale;
    EdgeInsets m_capInsets;
    Resizing m_resizing = Resizing::Stretch;
    std::string m_name;
};

} // namespace ui
