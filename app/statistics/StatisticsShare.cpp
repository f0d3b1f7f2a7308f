/*
 * Renders the current night's chart to a JPEG in the caches folder, then mails or posts the night
 * according to the tag of the tapped button. onShareButton drives it all: the picture is written
 * first because both posts upload that file by name, while mail takes the image object itself. The
 * sharing manager keeps this screen as its delegate, so the mail composer is presented and
 * dismissed by the screen.
 */
#include "app/statistics/StatisticsViewController.h"

#include "app/sharing/SharingManager.h"
#include "app/utils/ChartSnapshotSource.h"
#include "app/utils/NWUtils.h"
#include "core/additions/ValueFormat.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "history/chart/ChartViewController.h"
#include "history/graph/GLGraphView.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <system_error>

// The share buttons of the statistics screen.
namespace orvelle {
namespace {

constexpr const char* chartFileName = "chart.jpg";

// Lends the graph view to generateChartImage for one call. The pointer is not owned, so the object
// must not outlive the chart's view.
class GraphSnapshot final : public ChartSnapshotSource {
public:
    explicit GraphSnapshot(GLGraphView* view) : m_view(view) {}
    std::shared_ptr<ui::Image> glToUIImage() override { return m_view ? m_view->glToUIImage() : nullptr; }

private:
    GLGraphView* m_view;
};

// The share picture as JPEG at full quality into the caches folder (atomically).
void writeChartFile(const ui::Image& image) {
    auto jpeg = image.jpegData(1.0);
    if (!jpeg) {
        foundation::logf("share: {}", jpeg.error().message());
        return;
    }
    std::filesystem::path folder = foundation::Sandbox::cachesPath();
    // This result is not looked at on its own: if the folder could not be made, the write below
    // fails and logs the reason.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (auto written = foundation::File::writeAtomically(folder / chartFileName, *jpeg, 0600); !written)
        foundation::logf("share: {}", written.error().message());
}

// The message text with its placeholders filled; a missing link leaves nothing in its place.
std::string filled(const std::optional<std::string>& text, foundation::Array arguments) {
    return ValueFormat::format(text.value_or(""), arguments);
}

} // namespace

// The screen must be owned by a shared_ptr, since shared_from_this supplies the delegate.
void StatisticsViewController::onShareButton(const ui::Control& sender) {
    SharingManager& manager = SharingManager::instance();
    manager.setDelegate(std::dynamic_pointer_cast<SharingManagerDelegate>(shared_from_this()));

    GraphSnapshot snapshot(m_chartViewController->glView());
    auto image = NWUtils::generateChartImage(snapshot, nullptr, m_chartViewController->phasesButtonsView());
    if (image)
        writeChartFile(*image);

    // Without a selected night there are no times to put into the message, so nothing is shared or
    // logged.
    if (!m_currentContent || m_currentItemIndex < 0 ||
        std::size_t(m_currentItemIndex) >= m_currentContent->size())
        return;
    const StatisticsItem& night = *(*m_currentContent)[std::size_t(m_currentItemIndex)];
    KREventsLogger& logger = KREventsLogger::logger();
    std::filesystem::path caches = foundation::Sandbox::cachesPath();
    switch (sender.tag()) {
    case 3: {
        logger.logEvent(className(), "SHARE_ON_MAIL", "", 0);
        std::string subject = Localization::Instance().localizationForKey("MailMessage_Subject");
        std::string body =
            filled(manager.randomMessageToShareOn(SharingManager::Mail), {night.time(), night.timeEnd()});
        manager.shareOnEmailWithSubject(subject, body, image, std::nullopt);
        break;
    }
    case 1: {
        logger.logEvent(className(), "SHARE_ON_FACEBOOK", "", 0);
        auto text = manager.randomMessageToShareOn(SharingManager::Facebook);
        // The name and folder must match what writeChartFile used. The call blocks until the
        // upload ends; without a link the post still goes out, with an empty string in its place.
        auto link = manager.uploadFileAndGetURL(chartFileName, caches, false);
        manager.shareOnFaceBook(filled(text, {night.time(), night.timeEnd(), link.value_or("")}));
        break;
    }
    case 2: {
        logger.logEvent(className(), "SHARE_ON_TWITTER", "", 0);
        auto text = manager.randomMessageToShareOn(SharingManager::Twitter);
        auto link = manager.uploadFileAndGetURL(chartFileName, caches, true);
        // The end is computed, not read: a start of 23:30 plus a length of 7.5 hours gives 07:00
        // the next day. sleepLength must therefore be in the unit of absoluteTime.
        foundation::Date start = night.itemStartDateTime();
        foundation::Date end{start.absoluteTime + night.sleepLength()};
        manager.shareOnTwitter(filled(text, {NWUtils::timeFormattedStringFromDate(start),
                                             NWUtils::timeFormattedStringFromDate(end), link.value_or("")}));
        break;
    }
    default:
        break;
    }
}

} // namespace orvelle
