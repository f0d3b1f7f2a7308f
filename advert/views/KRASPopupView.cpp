/*
 * Presents a popup over the key window: a dimmed backdrop holding the page view, faded in and,
 * with style 1, grown out of a point. The factory starts the page loading, show attaches, sizes
 * and animates the view, and a link, the close button or close all end in dismiss, which fades it
 * out and removes it. While shown, it watches for orientation changes and refits itself. Style and
 * point come from the popup's own values, else from class-wide defaults. The window's ownership
 * keeps it alive, so its callbacks hold weak pointers.
 */
#include "advert/views/KRASPopupView.h"

#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/views/KRASPopupSimpleView.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <mutex>
#include <numbers>

namespace advert {

namespace {

struct AppearDefaults {
    int style = 0;
    ui::Point point;
};

// The class-wide appear style and point; main thread.
AppearDefaults& appearDefaults() {
    static AppearDefaults defaults;
    return defaults;
}

} // namespace

std::shared_ptr<KRASPopupView> KRASPopupView::popupViewWithPopup(std::shared_ptr<KRASPopup> popup) {
    if (!popup)
        return nullptr;
    auto view = std::make_shared<KRASPopupView>();
    view->m_popup = std::move(popup);
    view->m_advertSimpleView->load(view->m_popup->text().value_or(""));
    return view;
}

KRASPopupView::KRASPopupView() : View(ui::Rect{}) {
    setBackgroundColor(ui::Color{0, 0, 0, 0.5});
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setContentMode(ui::ContentMode::Redraw);
    m_advertSimpleView = std::make_shared<KRASPopupSimpleView>(this);
    addSubview(m_advertSimpleView);
    // Stays invisible until show fades it in.
    setAlpha(0);
}

KRASPopupView::~KRASPopupView() {
    // The content view is shared and may outlive its owner, to which it holds a bare pointer.
    m_advertSimpleView->setDelegate(nullptr);
}

void KRASPopupView::setPopupStyle(int style, ui::Point point) {
    // The defaults are read when needed and not copied into popups, so a change also reaches an
    // open popup without a style of its own, at its fade-out.
    appearDefaults() = AppearDefaults{style, point};
}

int KRASPopupView::appearStyle() const {
    return m_popupAppearStyle.value_or(appearDefaults().style);
}

ui::AffineTransform KRASPopupView::shrunkTransform() const {
    // Scales about the appear point instead of the view's centre: move the point to the origin,
    // shrink to a hundredth, move back. With the point at (100, 50), that point stays put while
    // (200, 50) goes to (100, 0), (1, 0) and then (101, 50).
    return ui::AffineTransform::translation(-m_appearPoint.x, -m_appearPoint.y)
        .concat(ui::AffineTransform::scale(0.01, 0.01))
        .concat(ui::AffineTransform::translation(m_appearPoint.x, m_appearPoint.y));
}

void KRASPopupView::show() {
    ui::Window* window = ui::Window::keyWindow();
    if (!window)
        return;
    window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    // Must come after addSubview, so that the view's own window is used, and before
    // shrunkTransform, which needs the m_appearPoint worked out here.
    sizeToFitOrientation(true);
    setAlpha(0);
    setTransform(ui::AffineTransform::identity());
    // Style 1 starts tiny and faintly visible, so the animation below grows it to full size; other
    // styles just fade in from 0.
    if (appearStyle() == 1) {
        setAlpha(0.2);
        setTransform(shrunkTransform());
    }
    std::weak_ptr<ui::View> weak = shared_from_this();
    // The observation belongs to the view, so a strong capture in its handler would keep the view
    // alive for good.
    m_orientationObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::Window::orientationDidChangeNotification, nullptr,
        [weak](const foundation::Notification& notification) {
            if (auto view = std::static_pointer_cast<KRASPopupView>(weak.lock()))
                view->deviceOrientationDidChange(notification);
        });
    foundation::NotificationCenter::defaultCenter().post(willShowNotification);
    View::animate(animationDuration, [this] {
        setTransform(ui::AffineTransform::identity());
        setAlpha(1);
    });
}

void KRASPopupView::sizeToFitOrientation(bool rotate) {
    // Bounds, centre and layout are set on an unturned content view; the turn is put back once
    // they are done.
    if (rotate)
        m_advertSimpleView->setTransform(ui::AffineTransform::identity());
    ui::Window* window = this->window() ? this->window() : ui::Window::keyWindow();
    ui::Rect frame = window ? window->bounds() : ui::Rect{};
    setBounds(ui::Rect{0, 0, frame.size.width, frame.size.height});
    // Rounding up keeps the centre on whole points: a width of 1025 gives 513, not 512.5.
    setCenter(ui::Point{frame.origin.x + std::ceil(frame.size.width / 2),
                        frame.origin.y + std::ceil(frame.size.height / 2)});
    if (window)
        m_orientation = window->interfaceOrientation();
    ui::Size content = contentSize;
    // The tablet shows a page of fixed size. On a phone the page fills the window, with its sides
    // swapped in landscape.
    if (!KRAdvertServiceUtils::isIpad()) {
        content = frame.size;
        if (m_orientation && ui::isLandscape(*m_orientation))
            content = ui::Size{content.height, content.width};
    }
    m_advertSimpleView->setBounds(ui::Rect{0, 0, content.width, content.height});
    m_advertSimpleView->setCenter(ui::Point{bounds().size.width / 2, bounds().size.height / 2});
    m_advertSimpleView->setNeedsLayout();
    m_advertSimpleView->layoutIfNeeded();
    ui::AffineTransform turn = transformForOrientation();
    if (rotate)
        m_advertSimpleView->setTransform(turn);
    ui::Point point = m_popupAppearPoint.value_or(appearDefaults().point);
    ui::Point middle = center();
    // Transforms work from the view's centre, so the point is made relative to it: in a 1024 × 768
    // window at the origin the centre is (512, 384), and (100, 84) becomes (-412, -300).
    m_appearPoint = turn.apply(ui::Point{point.x - middle.x, point.y - middle.y});
}

ui::AffineTransform KRASPopupView::transformForOrientation(ui::InterfaceOrientation orientation) {
    switch (orientation) {
    case ui::InterfaceOrientation::PortraitUpsideDown:
        return ui::AffineTransform::rotation(-std::numbers::pi);
    case ui::InterfaceOrientation::LandscapeRight:
        return ui::AffineTransform::rotation(std::numbers::pi / 2);
    case ui::InterfaceOrientation::LandscapeLeft:
        return ui::AffineTransform::rotation(3 * std::numbers::pi / 2);
    case ui::InterfaceOrientation::Portrait:
        break;
    }
    return ui::AffineTransform::identity();
}

ui::AffineTransform KRASPopupView::transformForOrientation() const {
    // Gives the identity whatever m_orientation holds, so sizeToFitOrientation leaves the content
    // upright.
    return transformForOrientation(ui::InterfaceOrientation::Portrait);
}

bool KRASPopupView::shouldRotateToOrientation(ui::InterfaceOrientation orientation) const {
    // False until a sizing has recorded an orientation, and false for a repeated notice of the
    // same one.
    return m_orientation.has_value() && orientation != *m_orientation;
}

void KRASPopupView::deviceOrientationDidChange(const foundation::Notification&) {
    ui::Window* window = this->window();
    if (!window || !shouldRotateToOrientation(window->interfaceOrientation()))
        return;
    m_advertSimpleView->updateWebOrientation(ui::isLandscape(window->interfaceOrientation()));
    // The new orientation is recorded inside sizeToFitOrientation, so the comparison above has to
    // come before it.
    View::animate(animationDuration, [this] { sizeToFitOrientation(true); });
}

void KRASPopupView::handleURL(const std::string& url) {
    // Observers hear of the address before it is opened and before the popup starts to go.
    foundation::NotificationCenter::defaultCenter().post(willStartLoadRequestNotification, nullptr,
                                                         foundation::Dictionary{{requestUrlKey, url}});
    device::UrlOpener::shared().open(url);
    dismiss(true);
}

void KRASPopupView::handleClose() {
    dismiss(true);
}

void KRASPopupView::close() {
    dismiss(true);
}

void KRASPopupView::dismiss(bool animated) {
    // A close tap during the fade begun by a link would otherwise start a second one.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // The window keeps the view while it fades. The completion must not own it: the view holds
    // its animation, so a fade that never ends (the program quitting first) would keep both.
    std::weak_ptr<ui::View> weak = shared_from_this();
    // Without animation the duration is 0 but the path is the same, so the completion still does
    // the removal. Style 1 shrinks back to the point it grew from.
    View::animate(
        animated ? animationDuration : 0,
        [this] {
            setAlpha(0);
            if (appearStyle() == 1)
                setTransform(shrunkTransform());
        },
        [weak](bool) {
            if (auto view = std::static_pointer_cast<KRASPopupView>(weak.lock())) {
                view->m_orientationObservation.remove();
                // The window may hold the last other reference; the local pointer keeps the view
                // alive until this block ends.
                view->removeFromSuperview();
            }
        });
}

} // namespace advert
