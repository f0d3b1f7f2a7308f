/*
 * Shows alerts one at a time from a queue shared by all of them, for which the front entry is the
 * one on screen. show() appends an alert and presents it at once if it is alone. dismiss() tells
 * the delegate, takes the alert away, removes it from the queue and presents the next one waiting.
 * The queue holds shared pointers, so an alert stays alive while it is shown or waiting.
 */
#include "platform/ui/AlertView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <deque>

namespace ui {
namespace {

constexpr double alertWidth = 284;

// The alerts shown or waiting, the one on screen first.
std::deque<std::shared_ptr<AlertView>>& queue() {
    static std::deque<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

// An alert whose window went away has left the screen with it.
void dropAlertsWithoutWindow() {
    auto& alerts = queue();
    while (!alerts.empty() && alerts.front()->isVisible() && !alerts.front()->window())
        alerts.pop_front();
}

} // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonPanel(alertWidth, true), m_delegate(delegate) {
    // The cancel button is added first, unlike in an action sheet: "Cancel" with "Retry" and
    // "Quit" gives 0, 1 and 2. Without a cancel title the others start at 0.
    setTitle(std::move(title));
    setMessage(std::move(message));
    if (!cancelButtonTitle.empty())
        m_cancelIndex = addButton(std::move(cancelButtonTitle), ButtonKind::Cancel);
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::setDelegate(std::shared_ptr<AlertViewDelegate> delegate) {
    // The callbacks go through the plain pointer, which has to be read before the move empties the
    // shared one.
    m_delegate = delegate.get();
    m_keptDelegate = std::move(delegate);
}

void AlertView::setCancelButtonIndex(int index) {
    // The old cancel button goes back to normal first, so two buttons don't both look like cancel.
    // An index out of range, such as 3 with three buttons, leaves the alert without one.
    if (m_cancelIndex >= 0)
        setButtonKind(m_cancelIndex, ButtonKind::Normal);
    m_cancelIndex = index >= 0 && index < numberOfButtons() ? index : -1;
    if (m_cancelIndex >= 0)
        setButtonKind(m_cancelIndex, ButtonKind::Cancel);
}

AlertView* AlertView::visibleAlert() {
    dropAlertsWithoutWindow();
    auto& alerts = queue();
    return !alerts.empty() && alerts.front()->isVisible() ? alerts.front().get() : nullptr;
}

std::size_t AlertView::queuedAlertCount() {
    dropAlertsWithoutWindow();
    auto& alerts = queue();
    // The alert on screen is not counted: three entries with the front one visible give 2.
    return alerts.empty() || !alerts.front()->isVisible() ? alerts.size() : alerts.size() - 1;
}

void AlertView::show() {
    dropAlertsWithoutWindow();
    auto& alerts = queue();
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Showing an alert that is already on screen or waiting does nothing.
    if (std::find(alerts.begin(), alerts.end(), self) != alerts.end())
        return;
    alerts.push_back(self);
    if (alerts.size() == 1)
        presentNow();
}

void AlertView::presentNow() {
    Window* window = Window::keyWindow();
    if (!window) {
        foundation::logf("alert \"{}\": no window to show it in", title());
        auto& alerts = queue();
        // The erase may release the last reference to this alert, so the lines after it use just
        // the queue. Each alert that finds no window removes itself and passes the turn on; its
        // delegate is not told.
        alerts.erase(std::remove(alerts.begin(), alerts.end(), shared_from_this()), alerts.end());
        if (!alerts.empty())
            alerts.front()->presentNow();
        return;
    }
    // nullptr stands where an action sheet passes its action for a touch outside.
    present(*window, window->bounds(), true, nullptr, true);
}

void AlertView::buttonPressed(int index) {
    if (m_dismissing)
        return;
    auto keepAlive = shared_from_this();
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(*this, index);
    dismiss(index, true);
}

void AlertView::dismiss(int buttonIndex, bool animated) {
    if (m_dismissing)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto& alerts = queue();
    // An alert that is not queued was not shown or is already gone, so its delegate hears nothing.
    // One still waiting can be dismissed.
    if (std::find(alerts.begin(), alerts.end(), self) == alerts.end())
        return;
    m_dismissing = true;
    if (m_delegate)
        m_delegate->willDismissWithButtonIndex(*this, buttonIndex);
    // Noted beforehand, because once the alert is taken away it can no longer tell whether it was
    // on screen.
    bool shown = isVisible();
    takeAway(animated, [self, buttonIndex, shown] {
        if (self->m_delegate)
            self->m_delegate->didDismissWithButtonIndex(*self, buttonIndex);
        self->m_dismissing = false;
        self->m_keptDelegate.reset();
        auto& waiting = queue();
        // Removed after the delegate's last call: an alert shown from that callback finds this one
        // still queued, waits behind it and is presented below.
        waiting.erase(std::remove(waiting.begin(), waiting.end(), self), waiting.end());
        // The alert may be running its own button's action: it goes on the next turn.
        foundation::RunLoop::main().post([self] {});
        if (shown && !waiting.empty() && !waiting.front()->isVisible())
            waiting.front()->presentNow();
    });
}

} // namespace ui
