/*
 * Shows an animated GL chart inside an ordinary page of views. The screen builds the page, loads
 * the atlas and gives the chart view and the atlas to a drawer, which the render view calls back
 * to draw between viewDidAppear and viewWillDisappear. The drawer borrows what it is given, while
 * the screen owns the drawer and must detach it before it goes.
 */
#include "tools/ui-demo/ChartGallery.h"

#include "platform/gl/GLTools.h"
#include "platform/gl/RenderView.h"
#include "platform/gl/RenderViewDelegate.h"
#include "platform/gl/TextureInfo.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdio>

namespace {

using gl::GLColor;
using gl::GLTools;
using gl::Vector3Df;

constexpr GLColor white{255, 255, 255, 255};

// Draws every frame in pixels from the surface's lower left corner.
class ChartDrawer : public gl::RenderViewDelegate {
public:
    explicit ChartDrawer(gl::RenderView& view) : m_view(view) {}

    // Borrowed, not owned; while it is null, draw clears the surface and stops there.
    void setAtlas(gl::TextureInfo* atlas) { m_atlas = atlas; }

    void setupGl() override {
        const ui::Size size = m_view.surfaceSize();
        GLTools::getInstance().setOrtoProjection(
            {static_cast<int>(size.width), static_cast<int>(size.height)}, false);
        // Sprites lie flat at depth 0 and are layered by drawing order, which a depth test could
        // upset.
        glDisable(GL_DEPTH_TEST);
    }

    void draw(double dt) override {
        GLTools& tools = GLTools::getInstance();
        const ui::Size size = m_view.surfaceSize();
        const auto width = static_cast<float>(size.width), height = static_cast<float>(size.height);
        // Transparent: the page's background shows through wherever nothing is drawn.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clock stands still too until the texture exists, so the animation begins from its
        // start.
        if (!m_atlas || m_atlas->textureId == 0)
            return;
        m_time += dt;

        // Whole tiles fill the left fifth of the surface; a tile that would cross the edge is left
        // out rather than cut.
        if (const gl::GLRect* stripes = m_atlas->rectForName("noactive")) {
            const auto tileWidth = static_cast<float>(stripes->w),
                       tileHeight = static_cast<float>(stripes->h);
            for (float y = 120; y + tileHeight <= height - 60; y += tileHeight)
                for (float x = 0; x + tileWidth <= width * 0.2f; x += tileWidth)
                    tools.drawRect(m_atlas, *stripes, {x, y, 0}, tileWidth, tileHeight, white, 0);
        }
        if (const gl::GLRect* line = m_atlas->rectForName("gr_line")) {
            tools.drawRect(m_atlas, *line, {0, 118, 0}, width, 2, white, 0);
            // The curve is a row of short pieces 4 pixels wide. On a surface 600 high its middle
            // is 120 + 400 * 0.5 = 320, and the sine moves it between 160 and 480.
            for (float x = 0; x < width; x += 4) {
                const double y = 120 + (height - 200) * (0.5 + 0.4 * std::sin(x / 60.0 + m_time * 0.5));
                tools.drawRect(m_atlas, *line, {x, y, 0}, 4, 3, {90, 200, 255, 255}, 0);
            }
        }
        // Runs from x = 40 and starts again at the left edge: on a surface 976 wide the first wrap
        // comes when m_time reaches (976 - 40) / 80 = 11.7.
        const float timelineX = static_cast<float>(std::fmod(40 + m_time * 80, static_cast<double>(width)));
        if (const gl::GLRect* timeline = m_atlas->rectForName("timeline"))
            tools.drawRect(m_atlas, *timeline, {timelineX - 1, 120, 0}, 2, height - 180, white, 0);
        if (const gl::GLRect* slider = m_atlas->rectForName("slider"))
            tools.drawRect(m_atlas, *slider, {timelineX - slider->w / 2.0, 76, 0},
                           static_cast<float>(slider->w), static_cast<float>(slider->h), white, 0);
        for (const auto& [name, x] : {std::pair{"btn_play", 40.0}, std::pair{"btn_stop", 100.0}})
            if (const gl::GLRect* button = m_atlas->rectForName(name))
                tools.drawRect(m_atlas, *button, {x, 16, 0}, static_cast<float>(button->w),
                               static_cast<float>(button->h), white, 0);
        tools.drawText(m_atlas, white, "7:05A", {20, height - 40, 0}, 1);
        // Measured first so that the text can end 20 pixels from the right edge.
        const float plusWidth = tools.textWidth(m_atlas, "+2:30", 1);
        tools.drawText(m_atlas, {255, 220, 120, 255}, "+2:30", {width - plusWidth - 20, height - 40, 0}, 1);
        tools.flush();
    }

private:
    gl::RenderView& m_view;
    gl::TextureInfo* m_atlas = nullptr;
    double m_time = 0;
};

class ChartScreen : public ui::ViewController {
public:
    ChartScreen() : ui::ViewController("ChartGallery") {}

    ~ChartScreen() override {
        // No frame runs or starts once the drawer is gone (the view may outlive this screen).
        m_chart->stopGl();
        m_chart->setRenderDelegate(nullptr);
        if (m_atlas)
            GLTools::getInstance().unloadTexture(m_atlas);
    }

    void loadView() override {
        auto page = std::make_shared<ui::View>(ui::Rect(0, 0, 1024, 768));
        page->setBackgroundColor(ui::Color::rgba(0.10, 0.14, 0.22));
        auto title = std::make_shared<ui::Label>(ui::Rect(24, 24, 976, 40));
        title->setText("Night chart");
        title->setTextColor(ui::Color::rgba(1, 1, 1));
        title->setFont(ui::Font("Helvetica-Bold", 24));
        page->addSubview(title);

        m_chart = std::make_shared<gl::RenderView>();
        m_chart->setFrame({24, 80, 976, 600});
        // The view is given a plain pointer to the drawer, hence the detaching in the destructor.
        m_drawer = std::make_unique<ChartDrawer>(*m_chart);
        m_chart->setRenderDelegate(m_drawer.get());
        m_atlas = GLTools::getInstance().loadTexture("texture_HD.png", false);
        // Counts this screen as a user of the texture; the destructor's unloadTexture is the other
        // half of the pair.
        ++m_atlas->refCount;
        m_drawer->setAtlas(m_atlas);
        // A missing surface is reported but does not stop the page, which is still built with its
        // title.
        if (!m_chart->initWithPixelFormat(gl::EAGLView::pixelFormatRGBA8, 0, false)) {
            std::printf("chart: no GL surface\n");
            std::fflush(stdout);
        }
        page->addSubview(m_chart);
        setView(page);
    }

    void viewDidAppear(bool) override { m_chart->startGl(); }
    void viewWillDisappear(bool) override { m_chart->stopGl(); }

private:
    std::shared_ptr<gl::RenderView> m_chart;
    std::unique_ptr<ChartDrawer> m_drawer;
    gl::TextureInfo* m_atlas = nullptr;
};

} // namespace

std::shared_ptr<ui::ViewController> makeChartGallery() {
    return std::make_shared<ChartScreen>();
}
