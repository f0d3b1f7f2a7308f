/*
 * Loads pictures, PVR files and sprite maps through the GLTools singleton and checks the
 * TextureInfo that comes back. A test writes its input into m_folder, calls load(), then reads the
 * texture together with m_logged and m_printed, which hold the output of the latest load alone. A
 * failed load still returns an object, with textureId 0, so the tests look at the id and not for a
 * null pointer. Input for PVR cases comes from pvrBytes(), and a case names just the fields in
 * which it differs from a sound file.
 */
#include "platform/gl/TextureInfo.h"
#include "platform/gl/GLTools.h"

#include "platform/foundation/Log.h"
#include "tests/platform/gl/GLTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using gl::GLRect;
using gl::GLTools;
using gl::TextureInfo;

// A legacy PVR file: the 52-byte header and dataBytes of data (of which the header claims
// dataLength).
struct PvrSpec {
    // The defaults agree with each other: 8 x 8 pixels at the 4 bits that pvrBytes() writes for
    // type 25 are 256 bits, or 32 bytes.
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint32_t pixelType = 25;
    std::uint32_t dataLength = 32;
    std::uint32_t dataBytes = 32;
    std::uint32_t alphaMask = 0;
    std::uint32_t identifier = 0x21525650;
};

std::string pvrBytes(const PvrSpec& spec) {
    std::string bytes(52 + spec.dataBytes, '\0');
    // Splits a value by shifts, lowest byte first, so the file is the same whatever the host's
    // byte order: 52 is stored as 0x34, 0, 0, 0.
    auto put = [&bytes](std::size_t offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(0, 52);
    put(4, spec.height);
    put(8, spec.width);
    put(16, 0x8000 | spec.pixelType);
    put(20, spec.dataLength);
    put(24, spec.pixelType == 24 ? 2 : 4);
    put(40, spec.alphaMask);
    put(44, spec.identifier);
    put(48, 1);
    return bytes;
}

class TextureInfoTest : public ::testing::Test {
protected:
    // Covers failed loads too, since load() keeps every pointer it gets.
    void TearDown() override {
        for (TextureInfo* texture : m_loaded)
            GLTools::getInstance().unloadTexture(texture);
    }

    // Loads a texture and keeps what it logged to the error stream and printed.
    TextureInfo* load(const std::string& name, bool mipmap = false) {
        m_logged.clear();
        // The capture lasts until load() returns. Clearing m_logged first drops the lines of the
        // load before, so a test can count those of one load.
        foundation::LogCapture capture([this](std::string_view line) { m_logged.emplace_back(line); });
        ::testing::internal::CaptureStdout();
        TextureInfo* texture = GLTools::getInstance().loadTexture(name, mipmap);
        m_printed = ::testing::internal::GetCapturedStdout();
        m_loaded.push_back(texture);
        return texture;
    }

    gl_test::TextureFolder m_folder;
    std::vector<std::string> m_logged;
    std::string m_printed;

private:
    std::vector<TextureInfo*> m_loaded;
};

void fill(cairo_t* cairo, double r, double g, double b, double a) {
    cairo_set_source_rgba(cairo, r, g, b, a);
    cairo_paint(cairo);
}

// Each side is rounded up to a power of two on its own: 300 x 200 becomes 512 x 256, 1 x 3 becomes
// 1 x 4, and 64 x 32 stays. An alpha of 0.99 is enough to set hasAlpha, while the unused margin
// around wide.png must not set it.
TEST_F(TextureInfoTest, PicturesGetPowerOfTwoCanvasesAndAlphaOnlyWhenAPixelIsTransparent) {
    struct Case {
        const char* name;
        int width;
        int height;
        double alpha;
        std::int32_t textureWidth;
        std::int32_t textureHeight;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"wide.png", 300, 200, 1.0, 512, 256, false},
        {"exact.png", 64, 32, 1.0, 64, 32, false},
        {"odd.png", 1, 3, 0.5, 1, 4, true},
        {"faded.png", 17, 129, 0.99, 32, 256, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_folder.writePng(test.name, test.width, test.height,
                          [&test](cairo_t* cairo) { fill(cairo, 0.2, 0.4, 0.6, test.alpha); });
        TextureInfo* texture = load(test.name);
        EXPECT_NE(texture->textureId, 0u);
        EXPECT_EQ(texture->width, test.textureWidth);
        EXPECT_EQ(texture->height, test.textureHeight);
        EXPECT_EQ(texture->hasAlpha, test.hasAlpha);
        EXPECT_EQ(texture->name, test.name);
        EXPECT_EQ(texture->refCount, 0);
        EXPECT_TRUE(texture->atlas.empty());
    }
}

// Three ways to fail: a side of 16385, which would round up to 32768, a PNG signature with no
// picture behind it, and a name without a file. Each logs one line that names the file.
TEST_F(TextureInfoTest, PicturesThatCannotBecomeATextureLeaveItsIdZero) {
    m_folder.writePng("huge.png", 16385, 1, [](cairo_t* cairo) { fill(cairo, 1, 1, 1, 1); });
    m_folder.writeFile("broken.png", "\x89PNG\r\n\x1a\nnot really");
    for (const char* name : {"huge.png", "broken.png", "absent.png"}) {
        SCOPED_TRACE(name);
        TextureInfo* texture = load(name);
        EXPECT_EQ(texture->textureId, 0u);
        EXPECT_EQ(texture->width, 0);
        ASSERT_EQ(m_logged.size(), 1u);
        EXPECT_NE(m_logged[0].find(name), std::string::npos) << m_logged[0];
    }
}

// The ways to fail can be told apart: an unsupported pixel type is logged and leaves mipmapped
// false, a wrong identifier is passed over in silence, and lengths that do not fit are logged. A
// file without data still gets a texture.
TEST_F(TextureInfoTest, PvrFilesAreCheckedBeforeAnyUpload) {
    struct Case {
        const char* name;
        PvrSpec spec;
        bool created;
        bool mipmapped;
        bool logged;
        const char* printed;
    };
    PvrSpec shortFile;
    shortFile.dataBytes = 0;
    // In level-past-data.pvr the 8 x 8 level uses 32 of the 40 bytes, and the 8 left are too few
    // for another. The sides of huge-level.pvr multiply to 1 in 32-bit arithmetic, so a size that
    // wrapped around would seem to fit.
    const Case cases[] = {
        // Mesa has no PVRTC: a sound file takes the upload's error path.
        {"valid.pvr",
         {},
         false,
         true,
         false,
         "Error uploading compressed texture level: 0. glError: 0x0500\n"},
        {"no-data.pvr", {.dataLength = 0, .dataBytes = 0}, true, true, false, ""},
        {"no-data-2bit.pvr", {.pixelType = 24, .dataLength = 0, .dataBytes = 0}, true, true, false, ""},
        {"unsupported.pvr", {.pixelType = 0x10}, false, false, true, ""},
        {"wrong-identifier.pvr", {.identifier = 0x21525651}, false, true, false, ""},
        {"data-past-end.pvr", {.dataLength = 1000}, false, true, true, ""},
        {"level-past-data.pvr", {.dataLength = 40, .dataBytes = 40}, false, true, true, ""},
        {"huge-level.pvr", {.width = 0xffffffff, .height = 0xffffffff}, false, true, true, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_folder.writeFile(test.name, pvrBytes(test.spec));
        TextureInfo* texture = load(test.name, true);
        EXPECT_EQ(texture->textureId != 0, test.created);
        EXPECT_EQ(texture->mipmapped, test.mipmapped);
        EXPECT_EQ(!m_logged.empty(), test.logged) << (m_logged.empty() ? "" : m_logged[0]);
        EXPECT_EQ(m_printed, test.printed);
    }
    // One byte less than the 52-byte header.
    m_folder.writeFile("short.pvr", pvrBytes(PvrSpec{}).substr(0, 51));
    TextureInfo* texture = load("short.pvr");
    EXPECT_EQ(texture->textureId, 0u);
    ASSERT_EQ(m_logged.size(), 1u);
    EXPECT_NE(m_logged[0].find("header"), std::string::npos) << m_logged[0];
}

// The size of 64 x 64 and the nonzero alpha mask would show in the texture if the header were used
// before its identifier was checked.
TEST_F(TextureInfoTest, AWrongPvrIdentifierReadsNothingOfTheHeader) {
    m_folder.writeFile("other.pvr", pvrBytes({.width = 64, .height = 64, .alphaMask = 1, .identifier = 7}));
    TextureInfo* texture = load("other.pvr");
    EXPECT_EQ(texture->textureId, 0u);
    EXPECT_EQ(texture->width, 0);
    EXPECT_EQ(texture->height, 0);
    EXPECT_FALSE(texture->hasAlpha);
    EXPECT_TRUE(m_logged.empty());
}

TEST_F(TextureInfoTest, SpriteMapsAreReadFromTheFileBesideThePicture) {
    struct Case {
        const char* what;
        const char* map;
        std::map<std::string, GLRect, std::less<>> atlas;
        bool logged;
    };
    // Rectangles are judged against the 64 x 64 texture: b fills it exactly and stays, d ends at
    // 60 + 5 = 65 and goes. A bad sprite is logged without losing good ones after it, such as g,
    // while a repeated name is dropped silently.
    const Case cases[] = {
        {"two sprites, the first of a name wins",
         R"(<TextureMap><s name="a" x="1" y="2" w="3" h="4"/><s name="b" x="0" y="0" w="64" h="64"/>)"
         R"(<s name="a" x="9" y="9" w="9" h="9"/></TextureMap>)",
         {{"a", {1, 2, 3, 4}}, {"b", {0, 0, 64, 64}}},
         false},
        {"sprites without a name or whole numbers inside the texture are left out",
         R"(<TextureMap><s x="1" y="2" w="3" h="4"/><s name="c" x="1.5" y="2" w="3" h="4"/>)"
         R"(<s name="d" x="60" y="0" w="5" h="4"/><s name="e" x="-1" y="0" w="5" h="4"/>)"
         R"(<s name="f" x="1" y="2" w="3"/><s name="g" x="1" y="2" w="3" h="4"/></TextureMap>)",
         {{"g", {1, 2, 3, 4}}},
         true},
        {"another root", R"(<Sprites><s name="a" x="1" y="2" w="3" h="4"/></Sprites>)", {}, true},
        {"not XML", "name a 1 2 3 4", {}, true},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new name for each case, since the earlier textures stay loaded until TearDown().
        const std::string name = "mapped" + std::to_string(index++) + ".png";
        m_folder.writePng(name, 64, 64, [](cairo_t* cairo) { fill(cairo, 1, 1, 1, 1); });
        m_folder.writeFile(name + ".xml", test.map);
        TextureInfo* texture = load(name);
        EXPECT_EQ(texture->atlas, test.atlas);
        EXPECT_EQ(!m_logged.empty(), test.logged);
    }
}

// The map counts y from the top, the stored rectangle from the bottom: 64 - 8 - 12 = 44. One texel
// then comes off each edge, giving x 4 + 1 = 5, y 44 + 1 = 45, width 10 - 2 = 8 and height 12 - 2
// = 10.
TEST_F(TextureInfoTest, PvrSpriteRectanglesTurnBottomUpAndLoseAnEdgeTexel) {
    m_folder.writeFile("atlas.pvr", pvrBytes({.width = 64, .height = 64, .dataLength = 0, .dataBytes = 0}));
    m_folder.writeFile("atlas.pvr.xml",
                       R"(<TextureMap><s name="a" x="4" y="8" w="10" h="12"/></TextureMap>)");
    TextureInfo* texture = load("atlas.pvr");
    ASSERT_NE(texture->rectForName("a"), nullptr);
    EXPECT_EQ(*texture->rectForName("a"), (GLRect{5, 45, 8, 10}));
    EXPECT_EQ(texture->rectForName("b"), nullptr);
}

} // namespace
