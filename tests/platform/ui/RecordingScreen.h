#pragma once

#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace ui_test {

// A screen titled by its name that writes its appearance calls ("Modes will appear") into a
// list the test keeps.
class RecordingScreen : public ui::ViewController {
public:
    RecordingScreen(std::string name, std::vector<std::string>& calls)
        : ViewController(name), m_calls(calls) {
        setTitle(className());
    }
    void viewWillAppear(bool) override { m_calls.push_back(className() + " will appear"); }
    void viewDidAppear(bool) override { m_calls.push_back(className() + " did appear"); }
    void viewWillDisappear(bool) override { m_calls.push_back(className() + " will disappear"); }
    void viewDidDisappear(bool) override { m_calls.push_back(className() + " did disappear"); }

private:
    std::vector<std::string>& m_calls;
};

} // namespace ui_test
