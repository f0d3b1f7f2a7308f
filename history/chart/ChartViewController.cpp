/*
 * Connects the selected night to the graph view and keeps the mode buttons, switch picture and
 * legend in step with it. setData only stores the night; redrawChart, also run on each appearance,
 * hands its folder and the mode to the graph and starts drawing. m_chartMode is the shared state:
 * switchChartMode sets it, and redrawChart puts it back to phases for a night without clips.
 * Observers live from viewWillAppear to viewDidDisappear, so changes in the program's activity
 * start or stop the graph only in between.
 */
#include "history/chart/ChartViewController.h"

#include "core/analytics/KREventsLogger.h"
#include "core/localization/ViewLocalization.h"
#include "history/graph/GLGraphView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <array>

namespace orvelle {

namespace {

// These must match the system's notification names exactly, or the handlers in observe are not
// called.
constexpr const char* becameActiveNotification = "UIApplicationDidBecomeActiveNotification";
constexpr const char* enteredBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";

// The legend's pairs: an explanation's tag and its button's.
constexpr std::array<std::pair<int, int>, 3> legendPairs{{{1, 2}, {3, 4}, {5, 6}}};

GraphPalette chartPalette() {
    GraphPalette palette;
    palette.audioNoiseFillColor = gl::GLColor::fromNumber(0x54c39e75);
    palette.audioNoiseLineColor = gl::GLColor::fromNumber(0x00c39e75);
    // The raw and state series share their fill and line colours, so a change to one must be
    // repeated in the other if they are to stay alike.
    palette.sleepStateFillColor = gl::GLColor::fromNumber(0x54000000);
    palette.sleepRawFillColor = gl::GLColor::fromNumber(0x54000000);
    palette.sleepStateLineColor = gl::GLColor::fromNumber(0xff3e2f28);
    palette.sleepRawLineColor = gl::GLColor::fromNumber(0xff3e2f28);
    return palette;
}

} // namespace

ChartViewController::ChartViewController() : ui::ViewController("ChartViewController") {
    // An outlet may be left unbound, so the methods below test each pointer before using it. A new
    // outlet needs the same test.
    bindOutlet("glView", m_glView);
    bindOutlet("switchImageView", m_switchImageView);
    bindOutlet("phasesButton", m_phasesButton);
    bindOutlet("noisesButton", m_noisesButton);
    bindOutlet("lightNoteButton", m_lightNoteButton);
    bindOutlet("remNoteButton", m_remNoteButton);
    bindOutlet("deepNoteButton", m_deepNoteButton);
    bindOutlet("phasesButtonsView", m_phasesButtonsView);
    bindAction("switchChartMode:", [this](ui::Control& sender) { switchChartMode(sender); });
    bindAction("toggleDetailInfo:", [this](ui::Control& sender) { toggleDetailInfo(&sender); });
}

ChartViewController::~ChartViewController() {
    // Covers a controller destroyed without viewDidDisappear, so drawing and playback do not
    // outlast it.
    if (m_glView)
        stopOpenGL();
}

void ChartViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    ViewLocalization::localizeView(view());
    // The starting mode agrees with the button selection set at the end of this method. The two
    // must change together.
    m_chartMode = phasesMode;
    if (m_glView)
        m_glView->setPalette(chartPalette());
    for (ui::Button* button : {m_lightNoteButton.get(), m_remNoteButton.get(), m_deepNoteButton.get()}) {
        if (!button)
            continue;
        button->titleLabel().setAdjustsFontSizeToFitWidth(true);
        // The angle is in radians: 4.712389 is three quarters of a turn (270 degrees), which looks
        // the same as 90 degrees the other way.
        button->setTransform(ui::AffineTransform::rotation(legendAngle));
    }
    if (m_phasesButton)
        m_phasesButton->setSelected(true);
    if (m_noisesButton)
        m_noisesButton->setSelected(false);
}

void ChartViewController::observe() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The handlers capture this, so the observations are kept in members for viewDidDisappear to
    // remove.
    m_hideInfo = center.addObserver(GLGraphView::hideInfoNotification, nullptr,
                                    [this](const foundation::Notification&) { hideInfo(); });
    m_becameActive = center.addObserver(becameActiveNotification, nullptr,
                                        [this](const foundation::Notification&) { startOpenGL(); });
    m_enteredBackground = center.addObserver(enteredBackgroundNotification, nullptr,
                                             [this](const foundation::Notification&) { stopOpenGL(); });
}

void ChartViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    redrawChart();
    observe();
    // Closes every explanation directly, without the animation of toggleDetailInfo, so the chart
    // appears with its legend already closed.
    for (auto [noteTag, buttonTag] : legendPairs) {
        if (ui::View* note = m_phasesButtonsView ? m_phasesButtonsView->viewWithTag(noteTag) : nullptr)
            note->setAlpha(0);
        if (auto* button = dynamic_cast<ui::Control*>(
                m_phasesButtonsView ? m_phasesButtonsView->viewWithTag(buttonTag) : nullptr))
            button->setSelected(false);
    }
}

void ChartViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    stopOpenGL();
    // Without these removals, the program becoming active again would start the graph while the
    // chart is off screen.
    m_hideInfo.remove();
    m_becameActive.remove();
    m_enteredBackground.remove();
}

void ChartViewController::startOpenGL() {
    if (m_glView)
        m_glView->startGl();
}

void ChartViewController::stopOpenGL() {
    if (!m_glView)
        return;
    m_glView->stopGl();
    // Clip playback is stopped here but not resumed by startOpenGL, so coming back from the
    // background restarts the drawing alone.
    m_glView->stopPlayQueue();
}

void ChartViewController::setSwitchImage(const char* name) {
    if (m_switchImageView)
        m_switchImageView->setImage(ui::Image::named(name));
}

void ChartViewController::redrawChart() {
    // Stopped first so that the folder and mode do not change under a running graph. With no graph
    // view or no night, the method leaves it stopped.
    stopOpenGL();
    bool hasClips = m_data && !m_data->noises().empty();
    if (hasClips) {
        if (m_phasesButton)
            m_phasesButton->setUserInteractionEnabled(true);
        if (m_noisesButton)
            m_noisesButton->setHidden(false);
        // The chosen mode carries over between nights with clips. After a night without clips it
        // is phases again, even if the next night has some.
        setSwitchImage(m_chartMode != phasesMode ? "btn_noises.png" : "btn_phases.png");
    } else {
        if (m_phasesButton) {
            m_phasesButton->setUserInteractionEnabled(false);
            m_phasesButton->setSelected(true);
        }
        if (m_noisesButton) {
            m_noisesButton->setHidden(true);
            m_noisesButton->setSelected(false);
        }
        setSwitchImage("btn_phases_only.png");
        m_chartMode = phasesMode;
    }
    if (!m_glView || !m_data)
        return;
    // Folder and mode go in before startGl, so drawing begins with the new night.
    m_glView->setWorkDir(m_data->folderPath());
    m_glView->setActiveMode(m_chartMode);
    m_glView->startGl();
}

void ChartViewController::switchChartMode(const ui::Control& sender) {
    if (sender.tag() == phasesButtonTag) {
        setSwitchImage("btn_phases.png");
        if (m_phasesButton)
            m_phasesButton->setSelected(true);
        if (m_noisesButton)
            m_noisesButton->setSelected(false);
        m_chartMode = phasesMode;
    } else if (sender.tag() == noisesButtonTag) {
        setSwitchImage("btn_noises.png");
        m_chartMode = noisesMode;
        if (m_noisesButton)
            m_noisesButton->setSelected(true);
        if (m_phasesButton)
            m_phasesButton->setSelected(false);
    }
    // Reached for any sender: a repeated tap or an unknown tag logs the current mode again and
    // passes it to the graph unchanged.
    KREventsLogger::logger().logEvent("StatisticsViewController", "SELECTED_CHART_MODE_CHANGED", "chartMode",
                                      m_chartMode);
    if (m_glView)
        m_glView->setActiveMode(m_chartMode);
}

void ChartViewController::toggleDetailInfo(const ui::Control* sender) {
    if (!m_phasesButtonsView)
        return;
    ui::View::animate(legendAnimationDuration, [this, sender] {
        for (auto [noteTag, buttonTag] : legendPairs) {
            auto* button = dynamic_cast<ui::Control*>(m_phasesButtonsView->viewWithTag(buttonTag));
            if (!button)
                continue;
            // The old state is read before the new one is set. With 2 open, a tap on 4 clears 2
            // and selects 4; a second tap on 4 finds it selected and clears it. A null sender
            // matches no button, so all are cleared.
            button->setSelected(button == sender && !button->isSelected());
            if (ui::View* note = m_phasesButtonsView->viewWithTag(noteTag))
                note->setAlpha(button->isSelected() ? 1 : 0);
        }
    });
}

} // namespace orvelle
