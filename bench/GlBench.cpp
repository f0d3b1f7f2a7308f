// The GL toolkit's costs on Mesa's software rasteriser, at the graph's surface of 1496 x 766
// pixels (748 x 383 points at scale 2), against the render thread's budget of 20 ms a frame
// (50 frames a second):
//   - a whole frame: clear, 3000 atlas sprites (500 quads, one full batch) and 20 glyph
//     labels, read back and swapped to the front;
//   - the read-back alone (glReadPixels of the frame);
//   - filling and drawing one full batch of 3000 vertices;
//   - painting the presented frame into a Cairo picture of the window (the compositing).
// Run with LIBGL_ALWAYS_SOFTWARE=1 to measure the software path on a machine with a GPU.

#include "platform/gl/GLTools.h"
#include "platform/gl/RenderView.h"
#include "platform/gl/RenderViewDelegate.h"
#include "platform/gl/TextureInfo.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <functional>
#include <memory>

namespace {

using gl::GLTools;

class Drawer : public gl::RenderViewDelegate {
public:
    std::function<void()> body;
    void draw(double) override { body(); }
};

struct Scene {
    std::shared_ptr<gl::RenderView> view;
    Drawer drawer;
    gl::TextureInfo* atlas = nullptr;
    bool ok = false;

    Scene() {
        view = std::make_shared<gl::RenderView>();
        view->setFrame({0, 0, 748, 383});
        view->setContentScaleFactor(2);
        if (!view->initWithPixelFormat(gl::EAGLView::pixelFormatRGBA8, 0, false))
            return;
        atlas = GLTools::getInstance().loadTexture("texture_HD.png", false);
        ok = atlas && atlas->textureId != 0 && atlas->rectForName("gr_line");
        view->setRenderDelegate(&drawer);
    }
    ~Scene() { view->setRenderDelegate(nullptr); }

    // Whether the scene can be drawn; a benchmark without GL or atlas is skipped with a reason.
    bool ready(benchmark::State& state) const {
        if (!ok)
            state.SkipWithError("no GL context or no atlas in the bundle");
        return ok;
    }

    void begin() const {
        const ui::Size size = view->surfaceSize();
        GLTools::getInstance().setOrtoProjection({int(size.width), int(size.height)}, false);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void sprites(int quads) const {
        GLTools& tools = GLTools::getInstance();
        const gl::GLRect line = *atlas->rectForName("gr_line");
        for (int i = 0; i < quads; ++i)
            tools.drawRect(atlas, line, {double(i * 3 % 1496), double(i * 7 % 766), 0}, 6, 6,
                           {90, 200, 255, 255}, 0);
    }
};

void BM_GlFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.ready(state))
        return;
    scene.drawer.body = [&scene] {
        scene.begin();
        scene.sprites(500);
        for (int label = 0; label < 20; ++label)
            GLTools::getInstance().drawText(scene.atlas, {255, 255, 255, 255}, "7:05A",
                                            {double(label * 70), 700, 0}, 1);
        GLTools::getInstance().flush();
    };
    for (auto _ : state)
        scene.view->drawFrame(0.02);
    state.counters["budget_ms"] = 20;
}
BENCHMARK(BM_GlFrame)->Unit(benchmark::kMillisecond);

void BM_GlReadBack(benchmark::State& state) {
    Scene scene;
    if (!scene.ready(state))
        return;
    scene.drawer.body = [] {};
    for (auto _ : state)
        scene.view->drawFrame(0.02);
    state.counters["pixels"] = scene.view->surfaceSize().width * scene.view->surfaceSize().height;
}
BENCHMARK(BM_GlReadBack)->Unit(benchmark::kMillisecond);

void BM_GlFullBatch(benchmark::State& state) {
    Scene scene;
    if (!scene.ready(state))
        return;
    scene.drawer.body = [&scene, &state] {
        scene.begin();
        for (auto _ : state) {
            scene.sprites(GLTools::batchCapacity / 6);
            GLTools::getInstance().flush();
            glFinish();
        }
    };
    scene.view->drawFrame(0);
    state.counters["vertices"] = GLTools::batchCapacity;
}
BENCHMARK(BM_GlFullBatch)->Unit(benchmark::kMillisecond);

void BM_GlComposite(benchmark::State& state) {
    Scene scene;
    if (!scene.ready(state))
        return;
    scene.drawer.body = [&scene] {
        scene.begin();
        scene.sprites(500);
        GLTools::getInstance().flush();
    };
    scene.view->drawFrame(0);
    auto picture = ui::Image::blank(1496, 766, 2);
    cairo_t* cairo = cairo_create(picture->cairoSurface());
    cairo_scale(cairo, 2, 2);
    ui::GraphicsContext context(cairo);
    for (auto _ : state) {
        scene.view->draw(context, scene.view->bounds());
        cairo_surface_flush(picture->cairoSurface());
    }
    cairo_destroy(cairo);
}
BENCHMARK(BM_GlComposite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
