#pragma once

#include "history/StatisticsItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class Control;
class ImageView;
class View;
} // namespace ui

namespace orvelle {

class GLGraphView;

// The chart of the selected night inside the statistics screen: the night graph, the mode
// buttons (phases, tag 11; noises, tag 12, only for nights with clips) with the switch
// picture that shows the mode, and the legend of light, REM and deep sleep whose buttons
// (tags 2, 4, 6, turned a quarter turn back) open one explanation at a time (tags 1, 3, 5).
// The graph draws only while the chart is shown and the program active. Main thread only.
class ChartViewController : public ui::ViewController {
public:
    static constexpr std::int32_t phasesMode = 0;
    static constexpr std::int32_t noisesMode = 2;
    static constexpr int phasesButtonTag = 11;
    static constexpr int noisesButtonTag = 12;
    static constexpr double legendAngle = 4.712389;
    static constexpr double legendAnimationDuration = 0.25;

    ChartViewController();
    ~ChartViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return false; }

    // The night shown at the next redrawChart.
    const std::shared_ptr<const StatisticsItem>& data() const { return m_data; }
    void setData(std::shared_ptr<const StatisticsItem> item) { m_data = std::move(item); }
    std::int32_t chartMode() const { return m_chartMode; }

    // Stops the graph, sets up the mode buttons for the night (a night without clips is shown
    // in phases only) and shows the night in the graph, drawing again.
    void redrawChart();
    // A mode button: phases (tag 11) or noises (tag 12); logged and given to the graph.
    void switchChartMode(const ui::Control& sender);
    // A legend button opens its explanation, or closes it when open; nullptr closes all.
    void toggleDetailInfo(const ui::Control* sender);
    void hideInfo() { toggleDetailInfo(nullptr); }
    void startOpenGL();
    // Stops drawing and any clip playback.
    void stopOpenGL();

    GLGraphView* glView() const { return m_glView.get(); }
    ui::ImageView* switchImageView() const { return m_switchImageView.get(); }
    ui::Button* phasesButton() const { return m_phasesButton.get(); }
    ui::Button* noisesButton() const { return m_noisesButton.get(); }
    ui::Button* lightNoteButton() const { return m_lightNoteButton.get(); }
    ui::Button* remNoteButton() const { return m_remNoteButton.get(); }
    ui::Button* deepNoteButton() const { return m_deepNoteButton.get(); }
    ui::View* phasesButtonsView() const { return m_phasesButtonsView.get(); }

private:
    void setSwitchImage(const char* name);
    void observe();

    std::shared_ptr<const StatisticsItem> m_data;
    std::int32_t m_chartMode = phasesMode;
    std::shared_ptr<GLGraphView> m_glView;
    std::shared_ptr<ui::ImageView> m_switchImageView;
    std::shared_ptr<ui::Button> m_phasesButton;
    std::shared_ptr<ui::Button> m_noisesButton;
    std::shared_ptr<ui::Button> m_lightNoteButton;
    std::shared_ptr<ui::Button> m_remNoteButton;
    std::shared_ptr<ui::Button> m_deepNoteButton;
    std::shared_ptr<ui::View> m_phasesButtonsView;
    foundation::Observation m_hideInfo;
    foundation::Observation m_becameActive;
    foundation::Observation m_enteredBackground;
};

} // namespace orvelle
