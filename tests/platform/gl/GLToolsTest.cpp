/*
 * Checks the shared GLTools object: its texture cache, text measuring, vertex batch and the pixels
 * its quads leave in a frame. The fixture writes pictures to a temporary folder, and textures
 * loaded through it are unloaded after the test, because the cache lives on from one test to the
 * next. Drawing happens inside a view's draw callback; drawOnce wraps that and returns the view so
 * that a test can read its pixels. Drawing coordinates start at the lower left, while pixels are
 * read from the top left. The last two tests turn away from that folder by setting a null bundle.
 */
#include "platform/gl/GLTools.h"

#include "platform/gl/TextureInfo.h"
#include "tests/platform/gl/GLTestSupport.h"
#include "tests/support/Snapshot.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gl::GLColor;
using gl::GLRect;
using gl::GLTools;
using gl::TextureInfo;
using gl::Vector3Df;
using gl_test::Pixel;

GLTools& tools() {
    return GLTools::getInstance();
}

// A glyph map without the letter A: digits 0-9 of widths 10 + digit, ":" 4 and "P" 12, all 20 high.
std::string glyphMap() {
    std::string map = "<TextureMap>";
    // Digit d starts at x = 20 * d and is 10 + d wide, so 7 covers 140 to 157 and no two digits
    // overlap.
    for (int digit = 0; digit <= 9; ++digit)
        map += "<s name=\"font_" + std::to_string(digit) + "\" x=\"" + std::to_string(digit * 20) +
               "\" y=\"0\" w=\"" + std::to_string(10 + digit) + "\" h=\"20\"/>";
    map +=
        R"(<s name="font_colon" x="200" y="0" w="4" h="20"/><s name="font_P" x="210" y="0" w="12" h="20"/>)";
    map += R"(<s name="font_plus" x="230" y="0" w="9" h="20"/></TextureMap>)";
    return map;
}

class GLToolsTest : public ::testing::Test {
protected:
    // Runs before m_folder is destroyed. Without it a texture would stay cached in the shared
    // GLTools, and a later test using the same name could get the old one.
    void TearDown() override {
        for (TextureInfo* texture : m_loaded)
            tools().unloadTexture(texture);
    }
    TextureInfo* load(const std::string& name) {
        TextureInfo* texture = tools().loadTexture(name, false);
        m_loaded.push_back(texture);
        return texture;
    }
    // The picture is plain white since only the rectangles of the map matter. The map carries the
    // picture's name plus .xml, and both files are in place before the load.
    TextureInfo* glyphs() {
        m_folder.writePng("glyphs.png", 256, 32, [](cairo_t* cairo) {
            cairo_set_source_rgba(cairo, 1, 1, 1, 1);
            cairo_paint(cairo);
        });
        m_folder.writeFile("glyphs.png.xml", glyphMap());
        return load("glyphs.png");
    }

    gl_test::TextureFolder m_folder;

private:
    std::vector<TextureInfo*> m_loaded;
};

TEST_F(GLToolsTest, ATextureIsLoadedOnceAndGoesWhenItsLastUserLetsGo) {
    m_folder.writePng("shared.png", 4, 4, [](cairo_t*) {});
    TextureInfo* first = tools().loadTexture("shared.png", false);
    EXPECT_EQ(tools().loadTexture("shared.png", false), first);
    // Loading does not count users; whoever keeps the texture sets refCount, as the next step does
    // for two.
    EXPECT_EQ(first->refCount, 0);

    first->refCount = 2;
    tools().unloadTexture(first);
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(tools().loadTexture("shared.png", false), first);

    // The last user's unload forgets it: a new load reads the file again.
    tools().unloadTexture(first);
    // The pointer first is not used from here on, since its last user has let it go.
    m_folder.writePng("shared.png", 40, 4, [](cairo_t*) {});
    TextureInfo* again = load("shared.png");
    // A texture still cached would be 4 wide. The new picture is 40 wide and its texture takes the
    // next power of two, 64.
    EXPECT_EQ(again->width, 64);
}

TEST_F(GLToolsTest, TextIsMeasuredFromGlyphSpritesAndTenPerMissingGlyph) {
    TextureInfo* atlas = glyphs();
    struct Case {
        const char* text;
        float scale;
        float width;
    };
    // In the map 7 is 17 wide, the colon 4, 0 is 10 and 5 is 15; the missing A counts 10, which
    // makes 56. A space is a missing glyph too, so "a b" gives 30.
    const Case cases[] = {
        {"7:05A", 1, 17 + 4 + 10 + 15 + 10},
        {"7:05P", 2, 2 * (17 + 4 + 10 + 15 + 12)},
        {"", 1, 0},
        {"+1", 0.5f, 0.5f * (9 + 11)},
        {"a b", 1, 30},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_FLOAT_EQ(tools().textWidth(atlas, test.text, test.scale), test.width);
    }
    EXPECT_EQ(*tools().findCharRect(atlas, ':'), (GLRect{200, 0, 4, 20}));
    EXPECT_EQ(*tools().findCharRect(atlas, '+'), (GLRect{230, 0, 9, 20}));
    EXPECT_EQ(tools().findCharRect(atlas, 'A'), nullptr);
    EXPECT_EQ(tools().findCharRect(nullptr, '0'), nullptr);
}

TEST_F(GLToolsTest, TheBatchDrawsWhenFullWhenTheTextureChangesAndWhenFlushed) {
    TextureInfo* atlas = glyphs();
    auto view = gl_test::makeView(32, 32);
    ASSERT_TRUE(view);
    gl_test::FunctionDelegate delegate;
    view->setRenderDelegate(&delegate);
    struct Counts {
        std::int64_t flushes;
        std::int64_t vertices;
        std::int32_t waiting;
    };
    std::vector<Counts> seen;
    // The first two counters run on across frames and tests in the shared object, so they make
    // sense only as differences; vertexCount is what is waiting now.
    auto record = [&seen] {
        seen.push_back({tools().flushCount(), tools().flushedVertexCount(), tools().vertexCount()});
    };
    delegate.onDraw = [&](double) {
        gl_test::beginPixelFrame(*view);
        // Binding no texture first means that the points below cause no texture change, and the
        // flush empties the queue, so the first record can serve as the baseline.
        tools().bindTexture(nullptr);
        tools().flush();
        record();
        for (int i = 0; i < GLTools::batchCapacity; ++i)
            tools().addPoint(nullptr, {0, 0, 0}, {0, 0}, {255, 255, 255, 255});
        record();
        // A full batch is not drawn until the next vertex needs room: this one sends the 3000 and
        // then waits alone.
        tools().addPoint(nullptr, {0, 0, 0}, {0, 0}, {255, 255, 255, 255});
        record();
        // Another texture draws the one vertex waiting.
        tools().drawRect(atlas, {0, 0, 10, 20}, {0, 0, 0}, 10, 20, {255, 255, 255, 255}, 0);
        record();
        // The texture stays the same, so nothing is drawn yet. The 1 and the colon add six
        // vertices each and the missing A none: 6 + 12 = 18.
        tools().drawText(atlas, {255, 255, 255, 255}, "1A:", {0, 0, 0}, 1);
        record();
        tools().flush();
        record();
    };
    view->drawFrame(0);
    ASSERT_EQ(seen.size(), 6u);
    const std::int64_t flushes = seen[0].flushes, vertices = seen[0].vertices;
    // Each row holds flushes, vertices sent and vertices waiting, the first two counted from the
    // first record. The numbers rest on a batchCapacity of 3000. The last flush sends the 18,
    // giving 3019.
    const std::vector<std::vector<std::int64_t>> expected = {{0, 0, 0},    {0, 0, 3000},  {1, 3000, 1},
                                                             {2, 3001, 6}, {2, 3001, 18}, {3, 3019, 0}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].flushes - flushes, expected[i][0]);
        EXPECT_EQ(seen[i].vertices - vertices, expected[i][1]);
        EXPECT_EQ(seen[i].waiting, expected[i][2]);
    }
}

TEST_F(GLToolsTest, OnlyOrientationsZeroAndOneDrawAnything) {
    TextureInfo* atlas = glyphs();
    auto view = gl_test::makeView(8, 8);
    ASSERT_TRUE(view);
    gl_test::FunctionDelegate delegate;
    view->setRenderDelegate(&delegate);
    std::vector<std::int32_t> added;
    delegate.onDraw = [&](double) {
        for (int orientation : {0, 1, 2, -1, 3}) {
            // Emptying the batch first makes the count below that of this one quad: six vertices
            // for two triangles, or none.
            tools().flush();
            tools().drawRect(atlas, {0, 0, 4, 4}, {0, 0, 0}, 4, 4, {255, 255, 255, 255}, orientation);
            added.push_back(tools().vertexCount());
        }
        tools().flush();
    };
    view->drawFrame(0);
    EXPECT_EQ(added, (std::vector<std::int32_t>{6, 6, 0, 0, 0}));
}

// Draws with draw() into a fresh transparent frame of a size x size view and returns the view.
std::shared_ptr<gl::RenderView> drawOnce(int width, int height, const std::function<void()>& draw) {
    // Gives null when no view can be made, which callers assert on. The draw callback runs within
    // drawFrame, so capturing locals by reference is enough.
    auto view = gl_test::makeView(width, height);
    if (!view)
        return nullptr;
    gl_test::FunctionDelegate delegate;
    delegate.onDraw = [&](double) {
        gl_test::beginPixelFrame(*view);
        draw();
        tools().flush();
    };
    view->setRenderDelegate(&delegate);
    view->drawFrame(0);
    // The view is returned but delegate ends with this function, so the pointer must go first.
    view->setRenderDelegate(nullptr);
    return view;
}

TEST_F(GLToolsTest, ABlendedQuadKeepsItsOwnAlphaNotItsSquare) {
    auto view = drawOnce(8, 8, [] {
        // 0x54 is 84, and over a transparent frame the red and the alpha should both come out as
        // 84. Multiplying alpha by itself would leave 84 * 84 / 255, about 28, far outside the
        // tolerance of 3.
        tools().drawRect(nullptr, {0, 0, 0, 0}, {0, 0, 0}, 8, 4, GLColor{255, 0, 0, 0x54}, 0);
        tools().drawRect(nullptr, {0, 0, 0, 0}, {0, 4, 0}, 8, 4, GLColor{0, 0, 255, 255}, 0);
    });
    ASSERT_TRUE(view);
    // The red quad fills y 0 to 4 from the bottom, which is rows 4 to 7 from the top, so row 6 is
    // red and row 1 blue.
    const Pixel bottom = gl_test::pixelAt(*view, 4, 6), top = gl_test::pixelAt(*view, 4, 1);
    EXPECT_TRUE(gl_test::near(bottom, {84, 0, 0, 84})) << gl_test::describe(bottom);
    EXPECT_TRUE(gl_test::near(top, {0, 0, 255, 255})) << gl_test::describe(top);
}

TEST_F(GLToolsTest, APicturesFirstRowLandsOnTheLowerEdgeOfAnUprightSprite) {
    // Red in the picture's top rows, blue below, green on the left half of the red.
    m_folder.writePng("rows.png", 8, 8, [](cairo_t* cairo) {
        cairo_set_source_rgb(cairo, 0, 0, 1);
        cairo_paint(cairo);
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_rectangle(cairo, 0, 0, 8, 4);
        cairo_fill(cairo);
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_rectangle(cairo, 0, 0, 4, 4);
        cairo_fill(cairo);
    });
    TextureInfo* texture = load("rows.png");
    struct Case {
        int orientation;
        Pixel topLeft, topRight, bottomLeft, bottomRight;
    };
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    const Case cases[] = {
        {0, blue, blue, green, red},
        // A quarter turn: the picture's first row runs up the left edge.
        {1, green, blue, red, blue},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.orientation);
        auto view = drawOnce(16, 16, [&] {
            tools().drawRect(texture, {0, 0, 8, 8}, {0, 0, 0}, 16, 16, {255, 255, 255, 255},
                             test.orientation);
        });
        ASSERT_TRUE(view);
        // The picture is stretched to 16 x 16, so points 2 and 13 lie well inside their quarters
        // of 8 pixels, away from the edges where filtering may mix colours.
        const Pixel corners[] = {gl_test::pixelAt(*view, 2, 2), gl_test::pixelAt(*view, 13, 2),
                                 gl_test::pixelAt(*view, 2, 13), gl_test::pixelAt(*view, 13, 13)};
        const Pixel expected[] = {test.topLeft, test.topRight, test.bottomLeft, test.bottomRight};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(gl_test::near(corners[i], expected[i])) << i << ": " << gl_test::describe(corners[i]);
    }
}

TEST_F(GLToolsTest, ATextureBoundInOneViewIsBoundAgainInTheNextViewsContext) {
    m_folder.writePng("red.png", 4, 4, [](cairo_t* cairo) {
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_paint(cairo);
    });
    TextureInfo* texture = load("red.png");
    // Each view has a context of its own with its own GL state; the first may be gone, and its
    // context's address taken by the next, before the next draws.
    for (int view = 0; view < 3; ++view) {
        SCOPED_TRACE(view);
        auto drawn = drawOnce(8, 8, [&] {
            // The quad itself is white, so red can come only from the texture.
            tools().drawRect(texture, {0, 0, 4, 4}, {0, 0, 0}, 8, 8, {255, 255, 255, 255}, 0);
        });
        ASSERT_TRUE(drawn);
        const Pixel middle = gl_test::pixelAt(*drawn, 4, 4);
        EXPECT_TRUE(gl_test::near(middle, {255, 0, 0, 255})) << gl_test::describe(middle);
    }
}

// Ink (alpha) in a region of the frame: x from the left, y from the top.
int ink(const gl::EAGLView& view, int x0, int y0, int x1, int y1) {
    int sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += gl_test::pixelAt(view, x, y).a;
    return sum;
}

TEST_F(GLToolsTest, TheBundleAtlasDrawsGlyphsAndSpritesUpright) {
    // A null bundle takes GLTools off the fixture's folder, where no texture_HD.png was written.
    tools().setBundle(nullptr);
    TextureInfo* atlas = load("texture_HD.png");
    ASSERT_NE(atlas->textureId, 0u);
    for (const char* sprite : {"gr_line", "noactive", "slider", "timeline", "btn_play", "btn_stop", "font_0",
                               "font_9", "font_A", "font_P", "font_colon", "font_plus"})
        EXPECT_NE(atlas->rectForName(sprite), nullptr) << sprite;

    // "P": its bowl is in the upper half, so its right third holds ink above and hardly below.
    const GLRect* glyph = tools().findCharRect(atlas, 'P');
    ASSERT_NE(glyph, nullptr);
    const int width = glyph->w, height = glyph->h;
    auto view = drawOnce(width, height, [&] {
        tools().drawText(atlas, {255, 255, 255, 255}, "P", {0, 0, 0}, 1);
    });
    ASSERT_TRUE(view);
    const int upperRight = ink(*view, width * 2 / 3, 0, width, height / 2);
    const int lowerRight = ink(*view, width * 2 / 3, height / 2, width, height);
    // The added 255 makes an empty glyph fail: with no ink on either side, 0 is not above 255.
    EXPECT_GT(upperRight, 4 * lowerRight + 255) << upperRight << " above, " << lowerRight << " below";

    // The play button's triangle points right: more ink in its left half's middle than its right's.
    const GLRect* play = atlas->rectForName("btn_play");
    ASSERT_NE(play, nullptr);
    auto button = drawOnce(play->w, play->h, [&] {
        tools().drawRect(atlas, *play, {0, 0, 0}, static_cast<float>(play->w), static_cast<float>(play->h),
                         {255, 255, 255, 255}, 0);
    });
    ASSERT_TRUE(button);
    EXPECT_GT(gl_test::pixelAt(*button, play->w / 2, play->h / 2).a, 200);
    tools().setBundle(nullptr);
}

TEST_F(GLToolsTest, TheBundleAtlasLooksAsItsSnapshotOverTheViewsBehind) {
    tools().setBundle(nullptr);
    TextureInfo* atlas = load("texture_HD.png");
    ASSERT_NE(atlas->textureId, 0u);
    auto page = std::make_shared<ui::View>(ui::Rect{0, 0, 240, 120});
    page->setBackgroundColor(ui::Color::rgba(0.10, 0.14, 0.22));
    auto view = gl_test::makeView(240, 120);
    ASSERT_TRUE(view);
    page->addSubview(view);
    gl_test::FunctionDelegate delegate;
    delegate.onDraw = [&](double) {
        gl_test::beginPixelFrame(*view);
        float x = 4;
        for (const char* name : {"btn_play", "btn_stop", "slider", "noactive", "timeline", "gr_line"}) {
            const GLRect* sprite = atlas->rectForName(name);
            ASSERT_NE(sprite, nullptr) << name;
            tools().drawRect(atlas, *sprite, {x, 4, 0}, static_cast<float>(sprite->w),
                             static_cast<float>(sprite->h), {255, 255, 255, 255}, 0);
            x += static_cast<float>(sprite->w) + 6;
        }
        tools().drawText(atlas, {255, 220, 120, 255}, "7:05A +12:30P", {4, 84, 0}, 1);
        tools().flush();
    };
    view->setRenderDelegate(&delegate);
    view->drawFrame(0);
    view->setRenderDelegate(nullptr);
    // The page shows its own background and the frame last presented, so drawFrame must come
    // first. An empty string means that the picture matches its snapshot.
    EXPECT_EQ(testing_support::compareWithSnapshot(*page->renderToImage(1), "gl/atlas-sprites"), "");
    tools().setBundle(nullptr);
}

} // namespace
