#pragma once

#include "platform/gl/GLTypes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace gl {

class GLTools;

// One texture of the toolkit, with the atlas of sprites its map file names (sprite name to
// texel rectangle). Made and cached by GLTools, which loads it with its own context current;
// the fields are read by whoever draws with it.
class TextureInfo {
public:
    virtual ~TextureInfo();
    TextureInfo(const TextureInfo&) = delete;
    TextureInfo& operator=(const TextureInfo&) = delete;

    // Called each time the texture is bound; nothing to do for a still picture.
    virtual void update() {}

    // Decodes a PNG or JPEG picture and uploads it onto a canvas of powers of two, the picture
    // in its top rows; premultiplied RGBA when it has transparent pixels, RGB when not. A
    // picture that cannot be read, or is larger than GL allows, leaves textureId 0 (logged).
    void loadTextureFromImage(const std::filesystem::path& path);
    // Uploads a PVRTC file (see PvrFile). A wrong identifier loads nothing and calls no GL; an
    // unsupported pixel type or a damaged file creates no texture (the latter logged); a level
    // GL refuses prints its error and leaves textureId 0.
    void loadTextureFromPVR(const std::filesystem::path& path);
    // Reads the sprite map "TextureMap" of an XML file into atlas (a name keeps its first
    // rectangle); for a PVR texture each rectangle is turned to the texture's bottom-up rows and
    // inset by one texel. Sprites without a name or with coordinates that are not whole
    // numbers inside the texture are left out (logged).
    void loadAtlas(const std::filesystem::path& mapPath, bool pvr);

    // The sprite's rectangle, or nullptr.
    const GLRect* rectForName(std::string_view spriteName) const;

    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool hasAlpha = false;
    bool mipmapped = false;
    std::int32_t refCount = 0;
    std::uint32_t textureId = 0;
    std::map<std::string, GLRect, std::less<>> atlas;

private:
    friend class GLTools;
    TextureInfo() = default;
};

} // namespace gl
