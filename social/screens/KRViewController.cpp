/*
 * Gives full-screen screens a background that follows the orientation and a common way to show
 * modal screens. viewDidLoad builds the background views and loads the pictures, viewWillAppear
 * and rotation then choose the layout, and viewDidAppear presents a message screen that had to
 * wait. Modal calls look for an enclosing custom tab bar controller first and fall back to the
 * screen itself. That search runs through the recorded parent and the navigation controller, and
 * it may record a new parent on the way.
 */
#include "social/screens/KRViewController.h"

#include "core/analytics/KREventsLogger.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "social/tabbar/KRNavigationController.h"
#include "social/tabbar/KRTabBarController.h"

namespace social {

namespace {

std::shared_ptr<ui::Image> namedImage(const std::optional<std::string>& name) {
    return name ? ui::Image::named(*name) : nullptr;
}

} // namespace

KRViewController::KRViewController(std::string className, std::string interfaceName)
    : ui::ViewController(std::move(className), std::move(interfaceName)),
      m_contentView(std::make_shared<ui::View>(ui::Screen::main().bounds())) {
    m_contentView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
}

KRViewController::~KRViewController() = default;

void KRViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    m_contentView->setFrame(view().bounds());
    // Index 0 puts the content view behind subviews that are already there, for instance those a
    // subclass or an interface file supplied.
    view().insertSubview(m_contentView, 0);
    m_backgroundImageView = std::make_shared<ui::ImageView>(m_contentView->bounds());
    m_backgroundImageView->setBackgroundColor(ui::Color::clear());
    m_backgroundImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_backgroundImageView->setContentMode(ui::ContentMode::Bottom);
    m_contentView->insertSubview(m_backgroundImageView, 0);
    m_leftNavigationButton.reset();
    m_rightNavigationButton.reset();
    // A picture replaces the current one only if it was found, so one given earlier through a
    // setter survives when the subclass names none.
    if (auto image = namedImage(landscapeBackgroundImageName()))
        m_landscapeBackgroundImage = image;
    if (auto image = namedImage(portraitBackgroundImageName()))
        m_portraitBackgroundImage = image;
    // Portrait is just the starting picture; viewWillAppear picks the one for the actual
    // orientation.
    m_backgroundImageView->setImage(m_portraitBackgroundImage);
}

void KRViewController::viewWillAppear(bool animated) {
    orvelle::KREventsLogger::logger().logAction("viewAppear", className());
    ui::ViewController::viewWillAppear(animated);
    // Brings the bar back if an earlier screen on the same stack had hidden it. A screen outside a
    // navigation controller has no bar to show.
    if (ui::NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
    if (ui::isLandscape(interfaceOrientation()))
        layoutLandscape();
    else
        layoutPortrait();
}

void KRViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    showMessageControllerIfPossible();
}

void KRViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                        double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    // Layout hooks may be overridden to move subviews, which do not exist yet, so an unloaded
    // screen waits for viewWillAppear to lay it out.
    if (!isViewLoaded())
        return;
    // Uses the orientation passed in, the one being turned to, rather than interfaceOrientation(),
    // since the turn has not happened yet.
    if (ui::isLandscape(orientation))
        layoutLandscape();
    else
        layoutPortrait();
}

void KRViewController::layoutPortrait() {
    // The image view is null until viewDidLoad, so an earlier call changes nothing. A missing
    // picture clears the background instead of keeping that of the other orientation.
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(m_portraitBackgroundImage);
}

void KRViewController::layoutLandscape() {
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(m_landscapeBackgroundImage);
}

void KRViewController::updateBackgroundImageView() {
    // Unlike viewDidLoad, this overwrites both pictures even when a name gives none, so pictures
    // set by hand are lost here.
    m_landscapeBackgroundImage = namedImage(landscapeBackgroundImageName());
    m_portraitBackgroundImage = namedImage(portraitBackgroundImageName());
    if (!m_backgroundImageView)
        return;
    m_backgroundImageView->setImage(ui::isLandscape(interfaceOrientation()) ? m_landscapeBackgroundImage
                                                                            : m_portraitBackgroundImage);
}

KRTabBarController* KRViewController::krTabBarController() {
    // A direct tab bar parent wins. Otherwise the question passes to the custom navigation
    // controller, which looks for its own; a null parent simply fails the cast.
    if (auto* tabs = dynamic_cast<KRTabBarController*>(krParentViewController().get()))
        return tabs;
    if (auto* navigation = krNavigationController())
        return navigation->krTabBarController();
    return nullptr;
}

KRNavigationController* KRViewController::krNavigationController() {
    if (auto* navigation = dynamic_cast<KRNavigationController*>(krParentViewController().get()))
        return navigation;
    auto* navigation = dynamic_cast<KRNavigationController*>(navigationController());
    // Records the controller found as this screen's parent, so the next call succeeds at the first
    // test above. This replaces any other parent held before; when nothing is found the parent is
    // left alone.
    if (navigation)
        setKrParentViewController(navigation->asParent());
    return navigation;
}

ui::ViewController* KRViewController::modalViewController() {
    // A screen presented directly by this one is reported ahead of one the tab bar controller
    // shows.
    if (auto* presented = presentedViewController())
        return presented;
    auto* tabs = krTabBarController();
    return tabs ? tabs->modalViewController() : nullptr;
}

void KRViewController::presentModalViewController(std::shared_ptr<ui::ViewController> controller,
                                                  bool animated) {
    // Must choose the same presenter as dismissModalViewControllerAnimated, or a screen would be
    // presented by one controller and its dismissal asked of another.
    if (auto* tabs = krTabBarController())
        tabs->presentModalViewController(std::move(controller), animated);
    else
        presentViewController(std::move(controller), animated);
}

void KRViewController::dismissModalViewControllerAnimated(bool animated) {
    if (auto* tabs = krTabBarController())
        tabs->dismissModalViewControllerAnimated(animated);
    else
        dismissViewController(animated);
}

void KRViewController::setMessageController(std::shared_ptr<ui::ViewController> controller) {
    // Only one screen can wait: a new one replaces the last, and null cancels it.
    m_messageController = std::move(controller);
    showMessageControllerIfPossible();
}

void KRViewController::showMessageControllerIfPossible() {
    // A blocked message stays stored and gets its next chance in viewDidAppear or at the next
    // direct call.
    if (modalViewController() || !m_messageController)
        return;
    // The member is emptied before presenting, so a call that comes back here during the
    // presentation finds nothing and cannot present the same screen twice.
    auto controller = std::move(m_messageController);
    m_messageController.reset();
    presentModalViewController(std::move(controller), true);
}

void KRViewController::showDimView() {
    // Removing the old view first keeps repeated calls from stacking layers, which would darken
    // the screen further and leave some behind after a single hideDimView.
    if (m_dimView)
        m_dimView->removeFromSuperview();
    m_dimView = std::make_shared<ui::View>(view().bounds());
    m_dimView->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
    m_dimView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    auto indicator = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorView::Style::White);
    ui::Rect frame = indicator->frame();
    // Centres the spinner: in bounds of 1024 by 768, one of 20 by 20 gets its origin at (502,
    // 374). The flexible margins set below keep it centred when the view turns.
    frame.origin = {(m_dimView->bounds().width() - frame.width()) / 2,
                    (m_dimView->bounds().height() - frame.height()) / 2};
    indicator->setFrame(frame);
    indicator->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin | ui::FlexibleTopMargin |
                                   ui::FlexibleBottomMargin);
    indicator->startAnimating();
    m_dimView->addSubview(indicator);
    // Added last, so it lies above the subviews present at this moment; views added later would
    // cover it.
    view().addSubview(m_dimView);
}

void KRViewController::hideDimView() {
    // Calling this with no dim view showing does nothing, so calls need not be paired with
    // showDimView.
    if (m_dimView)
        m_dimView->removeFromSuperview();
    m_dimView.reset();
}

void KRViewController::backNavigationButtonTapped() {
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

} // namespace social
