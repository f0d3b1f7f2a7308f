#pragma once

#include "advert/records/KRASAlert.h"
#include "advert/service/PresentableView.h"
#include "platform/ui/AlertViewDelegate.h"

#include <memory>

namespace ui {
class AlertView;
}

namespace advert {

// Shows an alert of the service as a platform alert: its cancel and OK buttons (one "OK"
// when it has neither); the OK button opens the alert's okURL. With an okURL this object is
// the alert's delegate and lives until a button is clicked; without one the alert has no
// delegate and lives on by itself. Main thread.
class KRASAlertView : public PresentableView,
                      public ui::AlertViewDelegate,
                      public std::enable_shared_from_this<KRASAlertView> {
public:
    static std::shared_ptr<KRASAlertView> alertViewWithAlert(std::shared_ptr<KRASAlert> alert);

    void show() override;
    void clickedButtonAtIndex(ui::AlertView& alertView, int index) override;

    const std::shared_ptr<KRASAlert>& alert() const { return m_alert; }
    const std::shared_ptr<ui::AlertView>& alertView() const { return m_alertView; }
    // The index of the button that opens okURL, or -1.
    int okButtonIndex() const { return m_okButtonIndex; }

private:
    explicit KRASAlertView(std::shared_ptr<KRASAlert> alert);

    std::shared_ptr<KRASAlert> m_alert;
    std::shared_ptr<ui::AlertView> m_alertView;
    int m_okButtonIndex = -1;
};

} // namespace advert
