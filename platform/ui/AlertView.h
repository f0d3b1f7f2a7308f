#pragma once

#include "platform/ui/ButtonPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertViewDelegate;

// A message the user answers with one of its buttons, shown in the middle of the key window
// over a dimmed screen. One alert shows at a time: show() on a second one queues it until
// those before it are answered. Texts are shown as given (callers localise them). The alert
// keeps itself alive from show() until it is dismissed. Make it with std::make_shared; main
// thread only.
class AlertView : public ButtonPanel {
public:
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate = nullptr,
              std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    // The delegate is not owned: it sets nullptr here before it goes.
    AlertViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate* delegate) { m_delegate = delegate; }
    // The same, with a delegate the alert keeps alive until it is dismissed.
    void setDelegate(std::shared_ptr<AlertViewDelegate> delegate);

    // The cancel button's index, or -1.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);

    // Shows the alert now, or after the alerts shown or queued before it.
    void show();
    // Takes the alert away (or out of the queue) as if the button were pressed, without the
    // click call.
    void dismiss(int buttonIndex, bool animated);

    // The alert on screen now, and how many wait behind it.
    static AlertView* visibleAlert();
    static std::size_t queuedAlertCount();

private:
    void buttonPressed(int index) override;
    void presentNow();

    AlertViewDelegate* m_delegate = nullptr;
    std::shared_ptr<AlertViewDelegate> m_keptDelegate;
    int m_cancelIndex = -1;
    bool m_dismissing = false;
};

} // namespace ui
