#pragma once

#include "platform/ui/View.h"

#include <functional>

namespace ui {

// A layer that takes every touch on it and goes no further with it: under an alert, a sheet
// or a popover, so that what lies behind stays untouched. A touch beginning on it calls the
// handler, when there is one.
class TouchCatcher : public View {
public:
    explicit TouchCatcher(std::function<void()> touched = {}) : m_touched(std::move(touched)) {}

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

private:
    std::function<void()> m_touched;
};

} // namespace ui
