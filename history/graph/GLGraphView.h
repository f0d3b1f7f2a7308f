#pragma once

#include "history/GraphPalette.h"
#include "history/graph/GLGraphCanvas.h"
#include "history/graph/GLGraphViewPrivateData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/RenderView.h"
#include "platform/gl/RenderViewDelegate.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace media {
class AudioPlayer;
}

namespace ui {
class Image;
}

namespace orvelle {

// The chart's night graph: a render view that draws a night folder every frame in one of four
// modes (0 phases filled; 1 phases outlined with column 1; 2 phases outlined with the noise and
// its clip markers; 3 noise and markers), moves through the night with touches (pan and fling,
// pinch about its centre, the wheel about the pointer, touch and hold for the time under the
// finger) and plays the clips of a tapped marker one after another. Made with make(), or from
// an interface file under "GLGraphView". Main thread, but for the frames.
class GLGraphView : public gl::RenderView, public gl::RenderViewDelegate {
public:
    static constexpr const char* hideInfoNotification = "HideInfo";

    // Use make() or an interface file; the view is made with std::make_shared.
    GLGraphView();
    ~GLGraphView() override;

    // A view of frame with its surface, or nullptr when GL gives none.
    static std::shared_ptr<GLGraphView> make(const ui::Rect& frame);
    // Registers the class for interface files under "GLGraphView".
    static void registerInterfaceClass();

    // Shows the night of folder (replacing everything of the last one; playback stops). A
    // damaged or empty folder shows what it holds, possibly nothing.
    void setWorkDir(const std::filesystem::path& folder);
    const std::filesystem::path& workDir() const { return m_workDir; }
    // What is drawn (0 … 3); the markers are laid out afresh for it.
    void setActiveMode(std::int32_t mode);
    std::int32_t activeMode() const { return m_activeMode; }
    // Shows seconds per pixel from position (kept within 1/6 … the whole night, and within
    // the night).
    void setWindow(double zoom, double position);

    // Plays the front of the play queue when nothing plays.
    void playNext();
    // The playing clip ended (played out, failed or was interrupted): the next one follows.
    void playStopped();
    // Empties the queue and stops the playing clip.
    void stopPlayQueue();
    // Shows the time under the held finger.
    void showTimeIndicator();
    bool isPlaying() const { return m_player != nullptr; }

    // The last finished frame as a picture: 1496 x 766 pixels at scale 2, else 748 x 383,
    // copied from the frame in memory (no GL call); what lies outside the surface is clear.
    std::shared_ptr<ui::Image> glToUIImage() const;

    // The colours a loaded night's series take.
    const GraphPalette& palette() const { return m_palette; }
    void setPalette(const GraphPalette& palette) { m_palette = palette; }

    // What the frames are drawn with (its counts, for measurements).
    const GLGraphCanvas& canvas() const { return m_canvas; }

    // The graph's state, to be used under renderLock().
    GLGraphViewPrivateData& state() { return *m_data; }
    const GLGraphViewPrivateData& state() const { return *m_data; }

    void awakeFromInterface() override;
    void setupGl() override;
    // A frame (render delegate); the view still paints its last frame as a view does.
    void draw(double dt) override;
    using gl::EAGLView::draw;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    // Each wheel step away from the user zooms in by a tenth about the pointer, each step
    // towards the user out.
    bool scrollWheelAt(ui::Point location, ui::Size delta) override;

private:
    void releasePlayer();
    void playSoundEvents(double x, double y);

    GLGraphCanvas m_canvas;
    std::unique_ptr<GLGraphViewPrivateData> m_data;
    GraphPalette m_palette;
    std::int32_t m_activeMode = 0; // written under the render lock
    std::filesystem::path m_workDir;
    std::shared_ptr<media::AudioPlayer> m_player;
    foundation::Timer m_holdTimer;
    // Last: removed first, so that no interruption reaches a view being destroyed.
    foundation::Observation m_interruptions;
};

} // namespace orvelle
