/*
 * Checks reading, writing and reshaping of pictures by looking at single pixels. Pictures are
 * drawn with cairo straight onto an Image's surface or read from fixture files, then encoded,
 * decoded, scaled or tinted and compared within a tolerance. Surfaces are measured in pixels and
 * size() in points, which are pixels divided by the scale. Reading and encoding return a result
 * that holds either a value or an error, so tests check it before using it.
 */
#include "platform/ui/Image.h"

#include "tests/support/Fixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

using ui::Color;
using ui::Image;

namespace {

// A 4 × 2 picture: opaque red, green, blue, white on the top row, half-transparent black
// and clear below.
std::shared_ptr<Image> samplePicture(double scale = 1) {
    // The numbers are pixels whatever the scale: at scale 2 the picture is still 4 × 2 pixels but
    // only 2 × 1 points.
    auto image = Image::blank(4, 2, scale);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    const Color top[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int x = 0; x < 4; ++x) {
        cairo_set_source_rgba(cairo, top[x].red, top[x].green, top[x].blue, top[x].alpha);
        cairo_rectangle(cairo, x, 0, 1, 1);
        cairo_fill(cairo);
    }
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.5);
    // Covers only the left two pixels of the lower row; the other two are never painted and stay
    // clear.
    cairo_rectangle(cairo, 0, 1, 2, 1);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    cairo_surface_mark_dirty(image->cairoSurface());
    return image;
}

// Compares each channel on its own, since blending and lossy encoding shift values slightly.
void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
    EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

} // namespace

TEST(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    auto original = samplePicture();
    auto bytes = original->pngData();
    ASSERT_TRUE(bytes) << bytes.error().message();
    ASSERT_GE(bytes->size(), 8u);
    // A PNG file starts with a signature of eight bytes, the second to fourth of which spell
    // "PNG".
    EXPECT_EQ((*bytes)[1], 'P');
    auto read = Image::fromData(*bytes);
    ASSERT_TRUE(read) << read.error().message();
    ASSERT_EQ((*read)->pixelWidth(), 4);
    ASSERT_EQ((*read)->pixelHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            expectColor((*read)->pixel(x, y), original->pixel(x, y), 0.01);
    expectColor((*read)->pixel(0, 1), {0, 0, 0, 0.5});
    // A pixel that was never painted must come back clear, not black.
    EXPECT_EQ((*read)->pixel(3, 1).alpha, 0);
}

TEST(ImageTest, ReadsJpegFilesOfAnotherEncoder) {
    struct Case {
        const char* file;
        bool gray;
    };
    for (auto [file, gray] :
         {Case{"ui/quadrants-cjpeg.jpg", false}, Case{"ui/quadrants-progressive-cjpeg.jpg", false},
          Case{"ui/quadrants-gray-cjpeg.jpg", true}}) {
        SCOPED_TRACE(file);
        auto image = Image::fromFile(testing_support::fixturePath(file));
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ((*image)->size(), (ui::Size{16, 16}));
        // The usual weights for turning colour into JPEG brightness: pure red gives 0.299 and
        // white gives 1.
        auto luma = [](Color c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue; };
        // Each quadrant is 8 pixels wide. Samples at 3 and 12 lie near the middle, away from the
        // borders where JPEG compression mixes neighbouring colours.
        Color topLeft = (*image)->pixel(3, 3), topRight = (*image)->pixel(12, 3);
        Color bottomLeft = (*image)->pixel(3, 12), bottomRight = (*image)->pixel(12, 12);
        if (gray) {
            EXPECT_NEAR(topLeft.red, luma({1, 0, 0, 1}), 0.05);
            EXPECT_NEAR(bottomRight.green, 1, 0.05);
        } else {
            expectColor(topLeft, {1, 0, 0, 1}, 0.08);
            expectColor(topRight, {0, 1, 0, 1}, 0.08);
            expectColor(bottomLeft, {0, 0, 1, 1}, 0.08);
            expectColor(bottomRight, {1, 1, 1, 1}, 0.08);
        }
    }
}

TEST(ImageTest, JpegEncodingDropsAlphaAndKeepsColours) {
    auto image = Image::blank(16, 16);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    cairo_set_source_rgb(cairo, 0.2, 0.4, 0.8);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    auto best = image->jpegData(1.0);
    // The lowest quality only has to succeed; the colours are checked at the best quality.
    auto worst = image->jpegData(0.0);
    ASSERT_TRUE(best && worst);
    // Every JPEG begins with the marker bytes ff d8.
    EXPECT_EQ((*best)[0], 0xff);
    EXPECT_EQ((*best)[1], 0xd8);
    auto read = Image::fromData(*best);
    ASSERT_TRUE(read) << read.error().message();
    expectColor((*read)->pixel(8, 8), {0.2, 0.4, 0.8, 1}, 0.03);
}

TEST(ImageTest, FileNamesWithTwoXHaveScaleTwo) {
    testing_support::TemporaryDirectory folder;
    auto image = samplePicture();
    // Both files hold the same 4 × 2 pixels, so any difference after reading comes from the file
    // name: at scale 2 they make 2 × 1 points.
    ASSERT_TRUE(image->writePng(folder.path() / "knob@2x.png"));
    ASSERT_TRUE(image->writePng(folder.path() / "knob.png"));
    auto doubled = Image::fromFile(folder.path() / "knob@2x.png");
    auto single = Image::fromFile(folder.path() / "knob.png");
    ASSERT_TRUE(doubled && single);
    EXPECT_EQ((*doubled)->scale(), 2);
    EXPECT_EQ((*doubled)->size(), (ui::Size{2, 1}));
    EXPECT_EQ((*single)->size(), (ui::Size{4, 2}));
}

TEST(ImageTest, BadInputGivesErrorsThatSayWhy) {
    testing_support::TemporaryDirectory folder;
    auto png = *samplePicture()->pngData();
    // Half the file still has the PNG signature, so it is recognised as PNG and fails while being
    // read. The 40 bytes of JPEG below work the same way.
    std::vector<std::uint8_t> truncated(png.begin(),
                                        png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    auto jpeg = testing_support::readFileBytes(testing_support::fixturePath("ui/quadrants-cjpeg.jpg"));
    std::vector<std::uint8_t> truncatedJpeg(jpeg.begin(), jpeg.begin() + 40);
    // A PNG header claiming 100000 × 1 pixels.
    std::vector<std::uint8_t> huge = png;
    // Bytes 16 to 19 hold the width, highest byte first: 0x000186a0 is 100000. Only these change,
    // so the pixel data and the checksum no longer match the header, yet the error expected is the
    // one about the size.
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xa0;
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    for (const auto& [bytes, message] :
         {Case{{}, "neither PNG nor JPEG"}, Case{{'G', 'I', 'F', '8'}, "neither PNG nor JPEG"},
          Case{truncated, "read PNG"}, Case{truncatedJpeg, "read JPEG"}, Case{huge, "larger than 16384"}}) {
        auto image = Image::fromData(bytes);
        ASSERT_FALSE(image);
        // Only a part of the message is compared, so the rest of its wording may change.
        EXPECT_NE(image.error().message().find(message), std::string::npos) << image.error().message();
    }
    auto missing = Image::fromFile(folder.path() / "missing.png");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message().find("No such file"), std::string::npos);
}

TEST(ImageTest, ScalingFillsTheNewSize) {
    auto image = samplePicture(2);
    // The new size is in points: 4 × 2 at scale 2 makes 8 × 4 pixels, twice as many each way as
    // before.
    auto scaled = image->scaledTo({4, 2});
    EXPECT_EQ(scaled->pixelWidth(), 8);
    EXPECT_EQ(scaled->pixelHeight(), 4);
    EXPECT_EQ(scaled->scale(), 2);
    // The outer corners are sampled because smoothing blends colours where two enlarged pixels
    // meet.
    expectColor(scaled->pixel(0, 0), {1, 0, 0, 1}, 0.05);
    expectColor(scaled->pixel(7, 0), {1, 1, 1, 1}, 0.05);
}

TEST(ImageTest, CapsFollowTheirKind) {
    auto image = Image::blank(40, 20, 2); // 20 × 10 points
    auto stretchable = image->stretchable(8, 0);
    // The part between the caps is one pixel wide, half a point at scale 2, so the right cap is 20
    // - 8 - 0.5 = 11.5. A top cap of 0 means no caps at top and bottom.
    EXPECT_EQ(stretchable->capInsets(), (ui::EdgeInsets{0, 8, 0, 11.5}));
    EXPECT_EQ(stretchable->resizing(), Image::Resizing::Stretch);
    auto tiled = image->withCapInsets({0, 5, 0, 5});
    EXPECT_EQ(tiled->resizing(), Image::Resizing::Tile);
    EXPECT_TRUE(tiled->hasCaps());
    // Setting caps makes a new Image and leaves the original as it was.
    EXPECT_FALSE(image->hasCaps());
    EXPECT_EQ(tiled->cairoSurface(), image->cairoSurface()); // the pixels are shared
}

TEST(ImageTest, TintKeepsBrightnessTakesHueAndStaysInsideTheMask) {
    auto image = Image::blank(2, 1);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
    // Only the left pixel is painted; the right one stays clear and serves as the outside of the
    // mask.
    cairo_rectangle(cairo, 0, 0, 1, 1);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    auto tinted = image->tinted({1, 0, 0, 1});
    Color grey = tinted->pixel(0, 0);
    EXPECT_GT(grey.red, grey.green + 0.2); // red hue
    EXPECT_NEAR(grey.green, grey.blue, 0.02);
    // Pure red has a brightness of only 0.3 by these weights, so green and blue must rise to keep
    // the grey's 0.5: with red at 1 they come to about 0.29 each.
    double luminosity = 0.3 * grey.red + 0.59 * grey.green + 0.11 * grey.blue;
    EXPECT_NEAR(luminosity, 0.5, 0.03);      // brightness of the grey kept
    EXPECT_EQ(tinted->pixel(1, 0).alpha, 0); // outside the picture nothing is painted
    // A clear tint changes nothing, so the same surface is shared instead of copied.
    EXPECT_EQ(image->tinted(Color::clear())->cairoSurface(), image->cairoSurface());
}

TEST(ImageTest, NamedImagesComeFromTheBundleAtTheScreenScale) {
    auto single = Image::named("bar_pimpachka.png", 1);
    // The extension may be left out of the name.
    auto doubled = Image::named("bar_pimpachka", 2);
    ASSERT_TRUE(single && doubled);
    EXPECT_EQ(single->scale(), 1);
    EXPECT_EQ(doubled->scale(), 2);
    // Equal in points although the scales differ, so a layout does not depend on the screen.
    EXPECT_EQ(single->size(), doubled->size());
    // Compares pointers: asking again returns the same object.
    EXPECT_EQ(Image::named("bar_pimpachka.png", 1), single); // cached
    EXPECT_EQ(Image::named("no-such-picture.png", 1), nullptr);
}
