/*
 * Builds and replaces the clock face and places the blocks around it. Choosing a photo stores the
 * picture and the skin's index, then reloadClockSkin() drops the old face, reads the current skin
 * and makes the matching controller. At most one of the two face members is set after a reload:
 * m_clockViewController for arrow and digital skins, m_customClockViewController for the photo
 * skin. currentClockFace() hides that difference from the code that updates the alarm hand and the
 * wake time.
 */
#include "app/alarm/AlarmClockViewController.h"
#include "app/alarm/skins/Arrow.h"
#include "app/alarm/skins/ArrowClockViewController.h"
#include "app/alarm/skins/ChangeSkinViewController.h"
#include "app/alarm/skins/ClockSkinsManager.h"
#include "app/alarm/skins/CustomClockViewController.h"
#include "app/alarm/skins/DigitalClockViewController.h"
#include "core/analytics/KREventsLogger.h"
#include "core/settings/DataSource.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"

// The alarm screen's clock area: the face of the chosen skin, the skin chooser, and the
// places of the weather block and the news area for each orientation.
namespace orvelle {
namespace {

// Where the weather block's top and the news area's origin go outside the full screen.
struct BlockPlaces {
    double weatherTop;
    ui::Point newsOrigin;
};

// Both landscape directions share one set of places and all other orientations the second. In
// landscape the weather sits at the top edge and the news starts at (152, 10); upright both have
// their top at 140.
BlockPlaces placesFor(ui::InterfaceOrientation orientation) {
    if (ui::isLandscape(orientation))
        return {0, {152, 10}};
    return {140, {21, 140}};
}

} // namespace

// The choice follows the stored skin and not which member is set, so the result can be null while
// the setting has changed but reloadClockSkin() hasn't yet run.
ClockViewController* AlarmClockViewController::currentClockFace() const {
    const foundation::Dictionary* skin = ClockSkinsManager::instance().currentSkin();
    if (skin && ClockSkinsManager::isPhotoSkin(*skin))
        return m_customClockViewController ? m_customClockViewController->clockViewController() : nullptr;
    return m_clockViewController.get();
}

// The steps must keep their order: tell the old face it is going, save its frame, remove it, then
// make the new one. The frame is lost once the old controller has been released.
void AlarmClockViewController::reloadClockSkin() {
    if (m_clockViewController)
        m_clockViewController->viewWillDisappear(false);
    if (m_customClockViewController && m_customClockViewController->clockViewController())
        m_customClockViewController->clockViewController()->viewWillDisappear(false);

    // The new face takes the old one's place; the photo clock's frame wins when both exist.
    ui::Rect frame;
    if (m_clockViewController) {
        frame = m_clockViewController->view().frame();
        // The view is detached before its controller is released, as the parent view would
        // otherwise go on showing it.
        m_clockViewController->view().removeFromSuperview();
        m_clockViewController.reset();
    }
    if (m_customClockViewController) {
        frame = m_customClockViewController->view().frame();
        m_customClockViewController->view().removeFromSuperview();
        m_customClockViewController.reset();
    }

    ClockSkinsManager& skins = ClockSkinsManager::instance();
    const foundation::Dictionary* skin = skins.currentSkin();
    if (!skin) { // no skin list: the screen shows no face
        if (m_selectedSkinImageView)
            m_selectedSkinImageView->setImage(nullptr);
        // The mode icon and the wake time are still refreshed, since they don't depend on a face
        // being there.
        updateLayoutWithNoAlarmIfNeeded();
        return;
    }
    if (m_selectedSkinImageView)
        m_selectedSkinImageView->setImage(ui::Image::named((*skin)["icon_small"].stringValue()));

    // On the first load there was no old face, so the frame is still 0 × 0 and the new view keeps
    // the frame it came with.
    bool hasFrame = frame.width() != 0 && frame.height() != 0;
    std::shared_ptr<ui::View> faceView;
    const std::string& type = (*skin)["clock_type"].stringValue();
    const std::string& interfaceName = (*skin)["nib_name"].stringValue();
    if (!ClockSkinsManager::isPhotoSkin(*skin)) {
        // Any type other than "arrow" that isn't the photo skin gets the digital controller.
        if (type == "arrow")
            m_clockViewController = std::make_shared<ArrowClockViewController>(interfaceName);
        else
            m_clockViewController = std::make_shared<DigitalClockViewController>(interfaceName);
        // The orientation and the skin are set before the view is asked for, and the frame before
        // the face is told that it will appear.
        m_clockViewController->setOrientation(interfaceOrientation());
        m_clockViewController->setClockSkinInfo(*skin);
        faceView = m_clockViewController->viewShared();
        if (hasFrame)
            faceView->setFrame(frame);
        // The view is inserted by hand below, so the appearance call is made by hand too, as the
        // counterpart of viewWillDisappear() at the top.
        m_clockViewController->viewWillAppear(false);
    } else {
        m_customClockViewController = std::make_shared<CustomClockViewController>();
        // The photo skin is taken to be the last in the list: with 6 skins it is index 5.
        if (const foundation::Dictionary* photoSkin =
                skins.skinAtIndex(std::int64_t(skins.skinsInfoArray().size()) - 1))
            m_customClockViewController->setClockSkinInfo(*photoSkin);
        faceView = m_customClockViewController->viewShared();
        if (hasFrame)
            faceView->setFrame(frame);
    }
    // Under the weather block (the face fills the screen behind the controls).
    if (m_weatherView && m_weatherView->superview() == &view())
        view().insertSubviewBelow(faceView, *m_weatherView);
    else
        view().insertSubview(faceView, 0);
    // Runs last because it reaches the new face through currentClockFace() and gives it the
    // present alarm state.
    updateLayoutWithNoAlarmIfNeeded();
}

void AlarmClockViewController::changeClockSkinButtonPressed() {
    auto chooser = std::make_shared<ChangeSkinViewController>();
    chooser->setDelegate(this);
    chooser->setAlarmClockViewController(this);
    // The popover about to be replaced stops reporting to this screen, so its closing can't be
    // taken for that of the new one.
    if (m_popoverController)
        m_popoverController->setDelegate(nullptr);
    m_popoverController = std::make_shared<ui::PopoverController>(chooser);
    m_popoverController->setPopoverContentSize(skinPopoverSize);
    m_popoverController->setDelegate(this);
    chooser->setPopoverController(m_popoverController);
    m_popoverController->presentFromRect({0, 0, 154, 130}, view(), ui::PopoverArrowAny, true);
}

// Each failure returns before the setting is written, so the skin chosen earlier stays in use.
void AlarmClockViewController::imagePickerControllerDidFinishPicking(
    ui::ImagePickerController&, std::shared_ptr<ui::Image> originalImage) {
    // Logged before the null check, so a pick that brings no image counts as well.
    KREventsLogger::logger().logEvent(pageName, "CLOCK_SKIN_SELECTED", "Custom", 0);
    if (!originalImage)
        return;
    auto bytes = originalImage->jpegData(1.0);
    if (!bytes) {
        foundation::logf("photo clock: {}", bytes.error().message());
        return;
    }
    std::filesystem::path path = CustomClockViewController::customClockImagePath();
    // The picture is written before the skin is switched, so that it is in place when the reload
    // builds the photo clock. Mode 0600 lets the file's owner alone read and write it.
    if (auto written = foundation::File::writeAtomically(path, *bytes, 0600); !written) {
        foundation::logf("photo clock: {}", written.error().message());
        return;
    }
    // An empty skin list gives -1, which is no index and must not be stored.
    std::int64_t photoSkin = std::int64_t(ClockSkinsManager::instance().skinsInfoArray().size()) - 1;
    if (photoSkin < 0)
        return;
    DataSource::data().setObject("CurrentClockSkin", photoSkin);
    reloadClockSkin();
}

void AlarmClockViewController::clockFaceViewWillAppear(bool animated) {
    if (ClockViewController* face = currentClockFace())
        face->viewWillAppear(animated);
}

// The weather block keeps its x and moves in height, while the news area gets a whole new origin.
// Sizes stay as they are.
void AlarmClockViewController::placeWeatherAndNews(ui::InterfaceOrientation orientation, bool animated) {
    BlockPlaces places = placesFor(orientation);
    // The places are captured by value, so the step doesn't depend on this function's locals when
    // it is run by the animation.
    auto apply = [this, places] {
        if (m_weatherView) {
            ui::Rect frame = m_weatherView->frame();
            frame.origin.y = places.weatherTop;
            m_weatherView->setFrame(frame);
        }
        if (m_offerwallView) {
            ui::Rect frame = m_offerwallView->frame();
            frame.origin = places.newsOrigin;
            m_offerwallView->setFrame(frame);
        }
    };
    if (animated)
        ui::View::animate(fullScreenAnimationDuration, apply);
    else
        apply();
}

} // namespace orvelle
