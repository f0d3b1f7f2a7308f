/*
 * Shows a panel of choices and reports the outcome to a delegate. A button press or a touch
 * outside goes through buttonPressed(), which tells the delegate of the click and calls dismiss();
 * that announces the dismissal, takes the panel away and reports its end. m_dismissing is set for
 * that whole stretch, so further presses and dismissals are ignored.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheetDelegate.h"

namespace ui {
namespace {

constexpr double sheetWidth = 320;

} // namespace

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonPanel(sheetWidth, false), m_delegate(delegate) {
    // The order of adding fixes the indexes: destructive "Delete", others "Copy" and "Move", and
    // cancel "Close" get 0, 1, 2 and 3. An empty title adds no button and leaves its index at -1.
    setTitle(std::move(title));
    if (!destructiveButtonTitle.empty())
        m_destructiveIndex = addButton(std::move(destructiveButtonTitle), ButtonKind::Destructive);
    for (auto& other : otherButtonTitles)
        addButton(std::move(other));
    if (!cancelButtonTitle.empty())
        m_cancelIndex = addButton(std::move(cancelButtonTitle), ButtonKind::Cancel);
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::showInView(View& view) {
    if (isVisible())
        return;
    // shared_from_this() needs a shared_ptr to own the sheet already.
    m_keepAlive = std::static_pointer_cast<ActionSheet>(shared_from_this());
    std::weak_ptr<View> weak = weak_from_this();
    present(
        view, view.bounds(), true,
        [weak] {
            if (auto sheet = weak.lock())
                static_cast<ActionSheet&>(*sheet).buttonPressed(
                    static_cast<ActionSheet&>(*sheet).m_cancelIndex);
        },
        true);
}

void ActionSheet::buttonPressed(int index) {
    if (m_dismissing || !isVisible())
        return;
    // The delegate may drop its own reference to the sheet during the callback.
    auto keepAlive = shared_from_this();
    if (m_delegate)
        m_delegate->clickedButtonAtIndex(*this, index);
    dismiss(index, true);
}

void ActionSheet::dismiss(int buttonIndex, bool animated) {
    if (m_dismissing || !isVisible())
        return;
    // Set before the delegate is told, so a dismiss() called from its callback returns at once.
    m_dismissing = true;
    if (m_delegate)
        m_delegate->willDismissWithButtonIndex(*this, buttonIndex);
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    takeAway(animated, [self, buttonIndex] {
        // The delegate is read afresh, since it may have been set to nullptr while the sheet was
        // going away.
        if (self->m_delegate)
            self->m_delegate->didDismissWithButtonIndex(*self, buttonIndex);
        self->m_dismissing = false;
        // The sheet may be running its own button's action: it goes on the next turn.
        foundation::RunLoop::main().post([keep = std::move(self->m_keepAlive)] {});
    });
}

} // namespace ui
