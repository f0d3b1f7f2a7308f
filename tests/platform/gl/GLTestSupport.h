#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/gl/RenderView.h"
#include "platform/gl/RenderViewDelegate.h"
#include "tests/support/TemporaryDirectory.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct _cairo;
using cairo_t = struct _cairo;

namespace gl_test {

// A render delegate made of functions.
class FunctionDelegate : public gl::RenderViewDelegate {
public:
    std::function<void(double dt)> onDraw;
    std::function<void()> onSetup;

    void draw(double dt) override {
        if (onDraw)
            onDraw(dt);
    }
    void setupGl() override {
        if (onSetup)
            onSetup();
    }
};

// A folder of pictures that GLTools loads from while the object lives.
class TextureFolder {
public:
    TextureFolder();
    ~TextureFolder();
    TextureFolder(const TextureFolder&) = delete;
    TextureFolder& operator=(const TextureFolder&) = delete;

    const std::filesystem::path& path() const { return m_directory.path(); }
    // Writes a PNG of width x height pixels painted by paint (given the Cairo context).
    void writePng(const std::string& name, int width, int height,
                  const std::function<void(cairo_t*)>& paint) const;
    void writeFile(const std::string& name, const std::string& bytes) const;

private:
    testing_support::TemporaryDirectory m_directory;
    foundation::Bundle m_bundle;
};

// A pixel of a presented frame, unpremultiplied bytes are not used: these are as GL wrote.
struct Pixel {
    int r;
    int g;
    int b;
    int a;
};
Pixel pixelAt(const gl::EAGLView& view, int x, int y); // x from the left, y from the top
// Whether every channel is within tolerance.
bool near(const Pixel& pixel, const Pixel& expected, int tolerance = 3);
std::string describe(const Pixel& pixel);

// A render view of the given size in points, initialised with an RGBA8 surface.
std::shared_ptr<gl::RenderView> makeView(double width, double height, double scale = 1);

// Sets a projection of pixels from the lower left corner and clears to transparent.
void beginPixelFrame(const gl::EAGLView& view);

} // namespace gl_test
