/*
 * Lets GL tests draw into a small view and read back single pixels. TextureFolder points the
 * shared GLTools at a temporary folder, and makeView builds a view with its surface.
 * beginPixelFrame belongs inside the draw callback, while that view's context is current, and
 * pixelAt reads the frame once it has been presented.
 */
#include "tests/platform/gl/GLTestSupport.h"

#include "platform/gl/GLTools.h"
#include "platform/ui/Image.h"

#include <GLES/gl.h>
#include <cairo.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace gl_test {

TextureFolder::TextureFolder() : m_bundle(m_directory.path()) {
    gl::GLTools::getInstance().setBundle(&m_bundle);
}

TextureFolder::~TextureFolder() {
    // GLTools outlives this object and would otherwise keep a pointer to the destroyed m_bundle.
    gl::GLTools::getInstance().setBundle(nullptr);
}

void TextureFolder::writePng(const std::string& name, int width, int height,
                             const std::function<void(cairo_t*)>& paint) const {
    auto image = ui::Image::blank(width, height);
    cairo_t* cairo = cairo_create(image->cairoSurface());
    paint(cairo);
    cairo_destroy(cairo);
    // Drawing still pending must reach the image's memory before its pixels are written out.
    cairo_surface_flush(image->cairoSurface());
    cairo_surface_mark_dirty(image->cairoSurface());
    auto written = image->writePng(path() / name);
    ASSERT_TRUE(written) << written.error().message();
}

void TextureFolder::writeFile(const std::string& name, const std::string& bytes) const {
    // The unnamed stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path() / name, std::ios::binary) << bytes;
}

Pixel pixelAt(const gl::EAGLView& view, int x, int y) {
    const std::uint32_t argb = view.presentedFrame().frontPixel(x, y);
    // The packed order is alpha, red, green, blue from the top byte down: 0x54540000 gives (84, 0,
    // 0, 84).
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff), static_cast<int>(argb >> 24)};
}

bool near(const Pixel& pixel, const Pixel& expected, int tolerance) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance && std::abs(pixel.a - expected.a) <= tolerance;
}

std::string describe(const Pixel& pixel) {
    return fmt::format("({}, {}, {}, {})", pixel.r, pixel.g, pixel.b, pixel.a);
}

std::shared_ptr<gl::RenderView> makeView(double width, double height, double scale) {
    auto view = std::make_shared<gl::RenderView>();
    view->setFrame({0, 0, width, height});
    view->setContentScaleFactor(scale);
    if (!view->initWithPixelFormat(gl::EAGLView::pixelFormatRGBA8, 0, false))
        return nullptr;
    return view;
}

void beginPixelFrame(const gl::EAGLView& view) {
    // Pixels, not points: a 40 x 30 view at scale 2 gets a projection of 80 x 60.
    const ui::Size size = view.surfaceSize();
    gl::GLTools& tools = gl::GLTools::getInstance();
    tools.setOrtoProjection({static_cast<int>(size.width), static_cast<int>(size.height)}, false);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

} // namespace gl_test
