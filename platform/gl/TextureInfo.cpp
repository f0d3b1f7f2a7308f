/*
 * Fills a TextureInfo from a picture or a PVRTC file and reads the sprite rectangles that go with
 * it. Both loaders need a current GL context, set width, height and hasAlpha, and store the GL
 * name in textureId once there is data to upload. loadAtlas checks sprites against width and
 * height, so it has to run after a loader. rectForName then looks up what loadAtlas stored.
 */
#include "platform/gl/TextureInfo.h"

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/gl/GLFunctions.h"
#include "platform/gl/PvrFile.h"
#include "platform/gl/XMLDom.h"
#include "platform/ui/Image.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace gl {

namespace {

// Big enough for a 16384 x 16384 PVRTC picture at 4 bits a pixel with its levels.
constexpr std::size_t maximumPvrSize = std::size_t{256} << 20;

// Gives 512 for 300, 256 for 256, and 1 for zero or less. The caller first checks the size against
// GL's limit, which keeps the doubling far from overflow.
std::int32_t powerOfTwoAtLeast(std::int32_t value) {
    std::int32_t power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// Looks at the pixels themselves, so an opaque picture stored with an alpha channel still counts
// as having none. Alpha is the top byte of each 32-bit pixel.
bool anyTransparentPixel(const ui::Image& image) {
    for (int y = 0; y < image.pixelHeight(); ++y) {
        auto row = reinterpret_cast<const std::uint32_t*>(image.pixelData() + y * image.stride());
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((row[x] >> 24) != 0xff)
                return true;
    }
    return false;
}

// The picture's pixels on a zeroed canvas of width x height, from its top row down:
// premultiplied RGBA, or RGB when the picture has no alpha.
std::vector<std::uint8_t> canvasPixels(const ui::Image& image, std::int32_t width, std::int32_t height,
                                       bool withAlpha) {
    const std::size_t channels = withAlpha ? 4 : 3;
    // The part of the canvas that the picture does not cover stays zero: a 300 x 200 picture on a
    // 512 x 256 canvas leaves 212 columns at the right and 56 rows at the bottom.
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height * channels, 0);
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // Source rows are stepped by stride, which may be longer than the pixels of a row.
        auto row = reinterpret_cast<const std::uint32_t*>(image.pixelData() + y * image.stride());
        std::uint8_t* out = canvas.data() + static_cast<std::size_t>(y) * width * channels;
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // The pixel 0x80402010 is written as the bytes 40 20 10, followed by 80 when alpha is
            // kept.
            const std::uint32_t argb = row[x];
            *out++ = static_cast<std::uint8_t>(argb >> 16);
            *out++ = static_cast<std::uint8_t>(argb >> 8);
            *out++ = static_cast<std::uint8_t>(argb);
            if (withAlpha)
                *out++ = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return canvas;
}

GLenum pvrtcFormat(PvrFile::Format format, bool alpha) {
    if (format == PvrFile::Format::Pvrtc2)
        return alpha ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
    return alpha ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
}

// Accepts a value only if the whole text is one 32-bit decimal number. "12" gives 12; "12.5",
// "12px", " 12", "+12", an empty text and a number too large give nullopt. Negative numbers pass
// here and are refused by loadAtlas.
std::optional<std::int32_t> wholeNumber(const std::map<std::string, std::string>& attributes,
                                        const char* key) {
    auto found = attributes.find(key);
    if (found == attributes.end())
        return std::nullopt;
    const std::string& text = found->second;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Does not delete the GL texture named by textureId, so destroying the object needs no GL context.
TextureInfo::~TextureInfo() = default;

// Here mipmapped is an input: set it before the call to have GL build the smaller levels.
void TextureInfo::loadTextureFromImage(const std::filesystem::path& path) {
    auto image = ui::Image::fromFile(path);
    if (!image) {
        foundation::logf("texture {}: {}", path.string(), image.error().message());
        return;
    }
    const ui::Image& picture = **image;
    GLint maximumSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maximumSize);
    // Checked before the canvas is allocated. GL's limits are themselves powers of two in
    // practice, so rounding a picture that passes does not exceed them.
    if (picture.pixelWidth() > maximumSize || picture.pixelHeight() > maximumSize) {
        foundation::logf("texture {}: {} x {} pixels, larger than the {} that GL allows", path.string(),
                         picture.pixelWidth(), picture.pixelHeight(), maximumSize);
        return;
    }
    hasAlpha = anyTransparentPixel(picture);
    // These become the size of the canvas, not of the picture, so texel coordinates are scaled by
    // the size GL really has.
    width = powerOfTwoAtLeast(picture.pixelWidth());
    height = powerOfTwoAtLeast(picture.pixelHeight());
    const std::vector<std::uint8_t> pixels = canvasPixels(picture, width, height, hasAlpha);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    textureId = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Must come before glTexImage2D, because GL generates the smaller levels when level 0 is
    // uploaded.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmapped ? GL_TRUE : GL_FALSE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The canvas rows are packed without padding. With GL's default alignment of 4, an RGB row 2
    // pixels wide (6 bytes) would be read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = hasAlpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The views' contexts use the texture next: it must be complete before they do.
    glFinish();
}

// Here mipmapped is a result, taken from the number of levels in the file.
void TextureInfo::loadTextureFromPVR(const std::filesystem::path& path) {
    auto bytes = foundation::File::read(path, maximumPvrSize);
    if (!bytes) {
        foundation::logf("texture {}: {}", path.string(), bytes.error().message());
        return;
    }
    auto file = PvrFile::parse(*bytes);
    if (!file) {
        foundation::logf("texture {}: {}", path.string(), file.error().message());
        return;
    }
    if (!file->hasIdentifier())
        return;
    // The size and alpha are stored before the format and the levels are checked, so they are set
    // even when no texture comes of it.
    height = static_cast<std::int32_t>(file->height());
    width = static_cast<std::int32_t>(file->width());
    hasAlpha = file->hasAlpha();
    auto format = file->format();
    if (!format) {
        mipmapped = false;
        foundation::logf("texture {}: not a PVRTC pixel type", path.string());
        return;
    }
    // The offsets refer to bytes, which therefore has to live until the last upload.
    auto levels = file->levels();
    if (!levels) {
        foundation::logf("texture {}: {}", path.string(), levels.error().message());
        return;
    }

    GLuint texture = 0;
    glGenTextures(1, &texture);
    textureId = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLenum internalFormat = pvrtcFormat(*format, hasAlpha);
    for (std::size_t level = 0; level < levels->size(); ++level) {
        const PvrFile::Level& data = (*levels)[level];
        glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), internalFormat,
                               static_cast<GLsizei>(data.width), static_cast<GLsizei>(data.height), 0,
                               static_cast<GLsizei>(data.size), bytes->data() + data.offset);
        // Asked after each level, so that a refusal is tied to its level. The texture is deleted
        // whole, because a missing level would leave it incomplete.
        if (GLenum error = glGetError(); error != GL_NO_ERROR) {
            std::printf("Error uploading compressed texture level: %d. glError: 0x%04X\n",
                        static_cast<int>(level), error);
            std::fflush(stdout);
            glDeleteTextures(1, &texture);
            textureId = 0;
            return;
        }
    }
    mipmapped = levels->size() > 1 || file->dataLength() == 0;
    // A single level needs the plain filter: with a mipmap filter GL treats a texture without its
    // smaller levels as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glFinish();
}

void TextureInfo::loadAtlas(const std::filesystem::path& mapPath, bool pvr) {
    // domFromFile returns a root even on failure, so it needs no null check; an unreadable file
    // ends at the missing TextureMap below.
    auto root = XMLDom::domFromFile(mapPath);
    const XMLDom* map = root->findChild("TextureMap");
    if (!map) {
        foundation::logf("texture map {}: no TextureMap", mapPath.string());
        return;
    }
    for (const auto& sprite : map->childs()) {
        const auto& attributes = sprite->attributes;
        auto found = attributes.find("name");
        // The bounds are tested as x <= width - w, since x + w could overflow for huge values. In
        // a texture 256 wide, a sprite 32 wide fits at x = 224 but not at 225.
        auto x = wholeNumber(attributes, "x"), y = wholeNumber(attributes, "y");
        auto w = wholeNumber(attributes, "w"), h = wholeNumber(attributes, "h");
        // Texel coordinates travel as 16-bit numbers; a sprite must lie inside the texture.
        const bool inside = x && y && w && h && *x >= 0 && *y >= 0 && *w >= 0 && *h >= 0 &&
                            *x <= width - *w && *y <= height - *h;
        if (found == attributes.end() || !inside) {
            foundation::logf(
                "texture map {}: sprite \"{}\" left out: it needs a name and x, y, w, h inside {} x {}",
                mapPath.string(), found == attributes.end() ? "" : found->second, width, height);
            continue;
        }
        GLRect rect{*x, *y, *w, *h};
        // Map files count y from the top, while PVR rows run from the bottom. With height 256, the
        // sprite 5, 10, 32, 20 becomes x 6, y 256 - 10 - 20 + 1 = 227, w 30 and h 18.
        if (pvr)
            rect = {rect.x + 1, height - rect.y - rect.h + 1, rect.w - 2, rect.h - 2};
        atlas.emplace(found->second, rect);
    }
}

// The map's transparent comparison finds the name without making a std::string. The pointer stays
// good while the entry is in atlas, also when others are added.
const GLRect* TextureInfo::rectForName(std::string_view spriteName) const {
    auto found = atlas.find(spriteName);
    return found == atlas.end() ? nullptr : &found->second;
}

} // namespace gl
