#pragma once

#include "core/analytics/AnalyticsClient.h"
#include "core/analytics/KREventsLogger.h"
#include "core/sound/SoundManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/ShopClasses.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/Reachability.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/packs/PackWorld.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace shop_testing {

// What a view showed after each change of an item, as look() describes it; observing from
// after the view's own observer, so each entry is the view as that change left it. A download
// from loopback may pass its states between two turns of a test's wait: this keeps them.
class ShownStates {
public:
    ShownStates(const packs::InappItem& item, std::function<std::string()> look)
        : m_observation(foundation::NotificationCenter::defaultCenter().addObserver(
              packs::InappItem::kInappItemChangedNotification, &item,
              [this, look = std::move(look)](const foundation::Notification&) { seen.push_back(look()); })) {}
    std::vector<std::string> seen;

private:
    foundation::Observation m_observation;
};

// A pack world with the shop's classes, a headless window and the analytics hits counted
// from the test's start.
class ShopWorld {
public:
    explicit ShopWorld(ui::Size windowSize = {1024, 768}) : window(windowSize, 1), driver(window) {
        packs::registerShopClasses();
        // Track previews come from the content server.
        world.world.previewsUrl = world.server.url(orvelle::SoundManager::previewsPath);
        orvelle::KREventsLogger::logger().startGAN("shop-test", 0);
        eventsMark = orvelle::AnalyticsClient::shared().queuedHits().size();
    }

    // Each hit since the start: "<category> <action> <label> <value>" for events, "page <name>"
    // for page views.
    std::vector<std::string> hits() const {
        std::vector<std::string> result;
        foundation::Array all = orvelle::AnalyticsClient::shared().queuedHits();
        for (std::size_t i = eventsMark; i < all.size(); ++i) {
            const foundation::Dictionary& hit = *all[i].dictionary();
            auto text = [&](const char* key) {
                const foundation::Value* value = hit.find(key);
                return value && value->string() ? *value->string() : std::string();
            };
            if (hit.find("action"))
                result.push_back(text("category") + " " + text("action") + " " + text("label") + " " +
                                 std::to_string(hit.find("value")->intValue()));
            else
                result.push_back("page " + text("page"));
        }
        return result;
    }

    // Makes every sound pack look installed (its content folder exists).
    void installAllPacks() {
        for (const auto& item : world.catalogue->inappItems())
            if (item->type() == packs::InappItem::typeBank)
                std::filesystem::create_directories(item->contentDir());
    }

    static std::string textOf(ui::View& view, int tag) {
        auto* label = dynamic_cast<ui::Label*>(view.viewWithTag(tag));
        return label ? label->text() : std::string("(no label)");
    }
    static double alphaOf(ui::View& view, int tag) {
        ui::View* shown = view.viewWithTag(tag);
        return shown ? shown->alpha() : -1;
    }

    packs_testing::PackWorld world;
    ui::Window window;
    ui::HeadlessDriver driver;
    std::size_t eventsMark = 0;
};

} // namespace shop_testing
