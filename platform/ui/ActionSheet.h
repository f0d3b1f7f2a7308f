#pragma once

#include "platform/ui/ButtonPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ActionSheetDelegate;

// A choice among a few actions, shown in the middle of a view over it: a title, the
// destructive button first (red), the other buttons, and the cancel button last. The
// buttons' indexes follow that order (destructive 0 when there is one). A touch outside the
// sheet dismisses it with the cancel button's index, -1 when it has none. The sheet keeps
// itself alive while it shows. Make it with std::make_shared; main thread only.
class ActionSheet : public ButtonPanel {
public:
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle = {},
                std::string destructiveButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    ~ActionSheet() override;

    // The delegate is not owned: it sets nullptr here before it goes.
    ActionSheetDelegate* delegate() const { return m_delegate; }
    void setDelegate(ActionSheetDelegate* delegate) { m_delegate = delegate; }

    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    void showInView(View& view);
    void dismiss(int buttonIndex, bool animated);

private:
    void buttonPressed(int index) override;

    ActionSheetDelegate* m_delegate;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_dismissing = false;
    std::shared_ptr<ActionSheet> m_keepAlive;
};

} // namespace ui
