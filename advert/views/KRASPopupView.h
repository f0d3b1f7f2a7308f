#pragma once

#include "advert/records/KRASPopup.h"
#include "advert/service/PresentableView.h"
#include "advert/views/KRASPopupSimpleViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace advert {

class KRASPopupSimpleView;

// A popup of the service: the whole window dimmed, and in its middle the popup's page with a
// close button (540 × 620 points). It fades in (or, in appear style 1, grows out of the appear
// point) over 0.3 s, and fades out when closed or when a link in it was tapped; a tapped link
// is announced with "KRASPopupViewWillStartLoadRequestURLNotification" and opened. The
// window holds the view while it is shown. Main thread.
class KRASPopupView : public ui::View, public PresentableView, public KRASPopupSimpleViewDelegate {
public:
    static constexpr const char* willShowNotification = "KRASPopupSimpleViewWillShowNotification";
    static constexpr const char* willStartLoadRequestNotification =
        "KRASPopupViewWillStartLoadRequestURLNotification";
    static constexpr const char* requestUrlKey = "requestURL";
    static constexpr double animationDuration = 0.3;
    static constexpr ui::Size contentSize{540, 620};

    // A new view that has started loading the popup's page.
    static std::shared_ptr<KRASPopupView> popupViewWithPopup(std::shared_ptr<KRASPopup> popup);
    KRASPopupView();
    ~KRASPopupView() override;

    // The class-wide appear style (1: grow out of the point; any other: fade in place) and
    // appear point; 0 and (0, 0) until changed.
    static void setPopupStyle(int style, ui::Point point);

    void show() override;
    void close();
    void dismiss(bool animated);
    // Fills the first window, centres the content and, when rotate, turns it by
    // transformForOrientation().
    void sizeToFitOrientation(bool rotate);
    // The turn of the content for an interface orientation: none upright, π/2 for landscape
    // right, 3π/2 for landscape left, −π upside down.
    static ui::AffineTransform transformForOrientation(ui::InterfaceOrientation orientation);
    // The turn of the content in the window: the window's coordinates already follow its
    // shape, so relative to them the content always stands upright.
    ui::AffineTransform transformForOrientation() const;
    bool shouldRotateToOrientation(ui::InterfaceOrientation orientation) const;
    void deviceOrientationDidChange(const foundation::Notification& notification);

    bool answersHandleURL() const override { return true; }
    void handleURL(const std::string& url) override;
    bool answersHandleClose() const override { return true; }
    void handleClose() override;

    const std::shared_ptr<KRASPopup>& popup() const { return m_popup; }
    KRASPopupSimpleView& advertSimpleView() const { return *m_advertSimpleView; }
    // The window's orientation at the last fit; none before the first.
    std::optional<ui::InterfaceOrientation> orientation() const { return m_orientation; }
    ui::Point appearPoint() const { return m_appearPoint; }
    void setPopupAppearPoint(std::optional<ui::Point> point) { m_popupAppearPoint = point; }
    void setPopupAppearStyle(std::optional<int> style) { m_popupAppearStyle = style; }

private:
    int appearStyle() const;
    // A scale by 0.01 around the appear point.
    ui::AffineTransform shrunkTransform() const;

    std::optional<ui::InterfaceOrientation> m_orientation;
    ui::Point m_appearPoint;
    std::optional<ui::Point> m_popupAppearPoint;
    std::optional<int> m_popupAppearStyle;
    std::shared_ptr<KRASPopupSimpleView> m_advertSimpleView;
    std::shared_ptr<KRASPopup> m_popup;
    foundation::Observation m_orientationObservation;
    bool m_dismissing = false;
};

} // namespace advert
