#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class PickerViewDataSource;
class PickerViewDelegate;
class PickerWheel;

// Wheels side by side (components), each a column of rows the user turns by dragging or
// tapping a row; the row in the band across the middle is the wheel's selected row. When a
// turned wheel comes to rest on another row the delegate is told. Only the rows on screen
// have views; a custom row view that scrolled away is handed back to the delegate to be
// reused. The wheels load at the first layout or reloadAllComponents(). Main thread only.
class PickerView : public View, private ScrollViewDelegate {
public:
    std::string_view kind() const override { return "picker"; }
    PickerView();
    explicit PickerView(const Rect& frame);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents();
    int numberOfRows(int component);
    // The size of one row of a wheel.
    Size rowSize(int component);
    void reloadAllComponents();
    void reloadComponent(int component);

    // The selected row of a wheel; -1 for a wheel without rows or a component that does not
    // exist.
    int selectedRow(int component);
    // Turns a wheel to a row (kept inside its rows); the delegate is not told.
    void selectRow(int row, int component, bool animated);
    // The view showing a row while it is on screen, or nullptr.
    View* viewForRow(int row, int component) const;
    // Where a wheel lies, in the picker's coordinates.
    Rect wheelFrame(int component);

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    friend class PickerWheel;
    friend class HeadlessControls;

    void ensureLoaded();
    void buildWheels();
    void layoutWheels();
    PickerWheel* wheel(int component) const;
    // A wheel the user turned came to rest on row.
    void wheelSettled(PickerWheel& wheel, int row);

    void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) override;

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    bool m_loaded = false;
    std::vector<std::shared_ptr<PickerWheel>> m_wheels;
    std::shared_ptr<View> m_selectionBand;
};

} // namespace ui
