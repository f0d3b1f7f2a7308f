/*
 * Connects the night graph's state to the screen, the touches and the audio player. Input handlers
 * change the viewport, navigation and play queue under renderLock(), and each frame reads the same
 * state through draw(), which takes no lock of its own. Playback runs as a loop: a tap fills the
 * queue, playNext() starts its front clip, and the end of that clip calls playStopped(), which
 * calls playNext() again. Methods that lock close that scope before they call another that locks.
 */
#include "history/graph/GLGraphView.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace orvelle {

namespace {

// A single finger resting this long brings up the time indicator. A move, a lift or a further
// touch before then cancels the timer; once the indicator is up, moving leaves it shown.
constexpr double HoldDelay = 0.25;
constexpr double WheelStepPoints = 40;

double now() {
    return foundation::Clock::shared().monotonic();
}

// Looks at the touches of the whole event, not just this view's, so a finger still down elsewhere
// delays the end of the gesture. An event without touches counts as ended.
bool allEnded(const ui::Event& event) {
    return std::all_of(event.allTouches().begin(), event.allTouches().end(), [](const ui::Touch* touch) {
        return touch->phase() == ui::Touch::Phase::Ended || touch->phase() == ui::Touch::Phase::Cancelled;
    });
}

} // namespace

GLGraphView::GLGraphView() {
    setContentScaleFactor(ui::Screen::main().scale());
    // The scale factor is set first because the state copies it here for good.
    m_data = std::make_unique<GLGraphViewPrivateData>(m_canvas, contentScaleFactor());
    setRenderDelegate(this);
    setMultipleTouchEnabled(true);
    // The handler holds a bare this, which stays valid because the destructor removes the observer
    // before anything else.
    m_interruptions = foundation::NotificationCenter::defaultCenter().addObserver(
        media::AudioSession::interruptionNotification, nullptr, [this](const foundation::Notification&) {
            // Taken away or given back, the clip ends and the next one follows.
            if (m_player)
                playStopped();
        });
}

// Sources of callbacks go first: the observer, then the hold timer, then the player with its
// finish handler. Only then does rendering stop, since stopPlayQueue() still uses the render lock
// and the state.
GLGraphView::~GLGraphView() {
    m_interruptions.remove();
    m_holdTimer.cancel();
    stopPlayQueue();
    // No frame may draw into the view's members once they start going.
    stopGl();
    setRenderDelegate(nullptr);
}

std::shared_ptr<GLGraphView> GLGraphView::make(const ui::Rect& frame) {
    auto view = std::make_shared<GLGraphView>();
    view->setFrame(frame);
    if (!view->initWithPixelFormat(pixelFormatRGB565, 0, true))
        return nullptr;
    return view;
}

void GLGraphView::registerInterfaceClass() {
    ui::InterfaceLoader::registerClass("GLGraphView", [] { return std::make_shared<GLGraphView>(); });
}

void GLGraphView::awakeFromInterface() {
    RenderView::awakeFromInterface();
}

// Leaves margins around the plotting rectangle, given in points and cut to whole pixels. At scale
// 2 a surface of 1496 x 766 gives x 72, y 144, width 1426 and height 620.
void GLGraphView::setupGl() {
    const ui::Size size = surfaceSize();
    const double s = contentScaleFactor();
    const auto width = std::int32_t(size.width), height = std::int32_t(size.height);
    m_canvas.setupSurface(width, height);
    m_data->setGraphRect({std::int32_t(36 * s), std::int32_t(72 * s), std::int32_t(width - 35 * s),
                          std::int32_t(height - 73 * s)});
}

void GLGraphView::draw(double dt) {
    m_data->drawFrame(m_activeMode, dt);
}

void GLGraphView::setWorkDir(const std::filesystem::path& folder) {
    // Queued clips are looked up in m_workDir, so the queue has to be empty before the folder
    // changes.
    stopPlayQueue();
    m_workDir = folder;
    std::int32_t mode = 0;
    gl::GLRect rect;
    {
        // Mode and rectangle are copied out together, so that the slow load below can run without
        // holding up frames.
        std::lock_guard lock(renderLock());
        mode = m_activeMode;
        rect = m_data->viewport.graphRect;
    }
    // Read outside the lock; frames go on with the last night until it is swapped in.
    NightSeries night = NightSeries::load(folder, m_palette, mode, rect);
    std::lock_guard lock(renderLock());
    m_data->openNight(std::move(night));
}

// The value is not checked; a mode outside 0 to 3 draws the overview strip and no series.
void GLGraphView::setActiveMode(std::int32_t mode) {
    std::lock_guard lock(renderLock());
    m_activeMode = mode;
    m_data->fillDisplayList();
}

void GLGraphView::setWindow(double zoom, double position) {
    std::lock_guard lock(renderLock());
    GraphViewport& viewport = m_data->viewport;
    // A zero, negative or NaN zoom is ignored, as is any zoom while no night gives a maximum; the
    // position is still applied. The inner max keeps the upper bound from falling below MinZoom on
    // a very short night, which std::clamp does not allow.
    if (zoom > 0 && viewport.maxZoom > 0)
        viewport.zoom =
            std::clamp(zoom, GraphNavigation::MinZoom, std::max(GraphNavigation::MinZoom, viewport.maxZoom));
    if (std::isfinite(position))
        viewport.setPos(position, true);
    m_data->fillDisplayList();
}

void GLGraphView::showTimeIndicator() {
    // The flag is atomic, so it needs no render lock.
    m_data->timeIndicatorShown = true;
}

void GLGraphView::playNext() {
    std::lock_guard lock(renderLock());
    const SoundEventInfo* clip = m_data->playQueue.front();
    // Does nothing while a player exists, so callers that want the next clip must release the old
    // player first.
    if (m_player || !clip)
        return;
    // The file name is built from the clip's bounds: start 100 and end 130 give audio-100-130.wav.
    const std::filesystem::path path = m_workDir / fmt::format("audio-{}-{}.wav", clip->start, clip->end);
    auto made = media::AudioPlayer::makeWithFile(path);
    if (!made) {
        // Plays nothing; the clip stays queued until the next tap.
        foundation::logf("Night graph: clip {} does not play: {}", path.string(), made.error().message());
        return;
    }
    m_player = *made;
    // A weak pointer, so that a playing clip does not keep the view alive.
    std::weak_ptr<ui::View> self = weak_from_this();
    m_player->setFinishedHandler([self](media::AudioPlayer& player) {
        auto view = std::static_pointer_cast<GLGraphView>(self.lock());
        // A finish reported by a player that has since been replaced must not advance the queue.
        if (view && view->m_player.get() == &player)
            view->playStopped();
    });
    // Dropping the player here makes isPlaying() false again, and the clip remains at the front of
    // the queue.
    if (!m_player->play()) {
        foundation::logf("Night graph: clip {} does not play: no free voice", path.string());
        m_player.reset();
    }
}

// The queue is advanced and the player released in one locked step; playNext() would return at
// once if m_player were still set.
void GLGraphView::playStopped() {
    {
        std::lock_guard lock(renderLock());
        m_data->playQueue.playStopped();
        releasePlayer();
    }
    playNext();
}

void GLGraphView::stopPlayQueue() {
    std::lock_guard lock(renderLock());
    m_data->playQueue.stop();
    releasePlayer();
}

// Callers hold the render lock. The handler is cleared before stop(), so that stopping cannot be
// taken for a finished clip and start the next one.
void GLGraphView::releasePlayer() {
    if (!m_player)
        return;
    m_player->setFinishedHandler(nullptr);
    m_player->stop();
    m_player.reset();
}

// Takes points with y upward. The current clip is cut off whatever the tap hits; playback begins
// again only when the queue reports Started.
void GLGraphView::playSoundEvents(double x, double y) {
    bool start = false;
    {
        std::lock_guard lock(renderLock());
        const std::vector<SoundEventInfo> clips = m_data->clipsAt(x, y);
        start = m_data->playQueue.tap(clips) == ClipPlayQueue::Tap::Started;
        releasePlayer();
    }
    if (start)
        playNext();
}

std::shared_ptr<ui::Image> GLGraphView::glToUIImage() const {
    // Only a scale of exactly 2 gives the large picture.
    const bool retina = ui::Screen::main().scale() == 2;
    const int width = retina ? 1496 : 748, height = retina ? 766 : 383;
    std::lock_guard lock(renderLock());
    return presentedFrame().frontImage(width, height, retina ? 2 : 1);
}

void GLGraphView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    foundation::NotificationCenter::defaultCenter().post(hideInfoNotification);
    // Includes fingers that were already down, while touches holds just the new ones.
    const ui::TouchSet mine = event.touchesForView(this);
    m_holdTimer.cancel();
    {
        std::lock_guard lock(renderLock());
        const double x = touches.empty() ? 0 : touches.front()->locationInView(this).x;
        m_data->navigation.touchesBegan(mine.size(), x);
    }
    // A second finger makes this a pinch, so the timer cancelled above is not set again.
    if (mine.size() == 1) {
        std::weak_ptr<ui::View> self = weak_from_this();
        m_holdTimer = foundation::RunLoop::main().schedule(HoldDelay, [self] {
            if (auto view = std::static_pointer_cast<GLGraphView>(self.lock()))
                view->showTimeIndicator();
        });
    }
}

void GLGraphView::touchesMoved(const ui::TouchSet&, const ui::Event& event) {
    m_holdTimer.cancel();
    std::vector<GraphNavigation::Move> moves;
    // Passes on every finger of this view with its last two positions, not just those that moved,
    // so a pinch has both of its points.
    for (const ui::Touch* touch : event.touchesForView(this)) {
        const ui::Point previous = touch->previousLocationInView(this), current = touch->locationInView(this);
        moves.push_back({previous.x, previous.y, current.x, current.y});
    }
    std::lock_guard lock(renderLock());
    m_data->navigation.touchesMoved(moves, now());
}

void GLGraphView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    m_holdTimer.cancel();
    if (!allEnded(event))
        return;
    // Clip markers exist in modes 2 and 3 only, and a gesture ending with several fingers in the
    // view is no tap.
    if (event.touchesForView(this).size() == 1 && (m_activeMode == 2 || m_activeMode == 3) &&
        !touches.empty()) {
        const ui::Point lift = touches.front()->locationInView(this);
        // Touches count y from the top, markers from the bottom: in a view 383 high, a lift at 100
        // becomes 283.
        playSoundEvents(lift.x, bounds().size.height - lift.y);
    }
    m_data->timeIndicatorShown = false;
    std::lock_guard lock(renderLock());
    m_data->navigation.touchesEnded(now());
}

void GLGraphView::touchesCancelled(const ui::TouchSet&, const ui::Event& event) {
    // The window took the touches away: nothing plays and nothing flings.
    m_holdTimer.cancel();
    if (!allEnded(event))
        return;
    m_data->timeIndicatorShown = false;
}

bool GLGraphView::scrollWheelAt(ui::Point location, ui::Size delta) {
    // The window moves content 40 points a step; a step away from the user shows what lies
    // above (a negative height). A touchpad's fraction of a step counts as one.
    if (delta.height == 0)
        return false;
    // Rounds to whole steps: 100 points are 2.5 steps and become 3, while 10 points round to 0 and
    // are raised to 1. The sign travels separately as the direction.
    const int steps = std::max(1, int(std::lround(std::abs(delta.height) / WheelStepPoints)));
    std::lock_guard lock(renderLock());
    for (int step = 0; step < steps; ++step)
        m_data->navigation.wheel(location.x, delta.height < 0, now());
    return true;
}

} // namespace orvelle
