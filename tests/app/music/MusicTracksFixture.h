#pragma once

#include "app/music/MusicTracksOwner.h"
#include "app/music/MusicTracksViewController.h"
#include "app/seams/RecordingStandIns.h"
#include "core/sound/SoundItemIpod.h"
#include "platform/ui/Control.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "tests/core/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace music_testing {

// An owner whose orientation the test turns and whose bar shows the edit button it is given.
class FakeOwner : public orvelle::MusicTracksOwner {
public:
    ui::InterfaceOrientation interfaceOrientation() const override { return orientation; }
    std::shared_ptr<ui::Button> editButton() const override { return button; }
    void setEditButton(std::shared_ptr<ui::Button> newButton) override { button = std::move(newButton); }
    void updateRightButtonItem() override { ++rightButtonUpdates; }
    ui::View* inappContent() const override { return strip; }

    ui::InterfaceOrientation orientation = ui::InterfaceOrientation::Portrait;
    std::shared_ptr<ui::Button> button;
    ui::View* strip = nullptr;
    int rightButtonUpdates = 0;
};

// A list on a sound manager of its own: the test bundle's sounds (silence, "A New Day",
// "Bright", "Hum") and one song, the list's view loaded from the build's bundle. The pack
// catalogue is the shell's stand-in, which the tests fill.
class MusicTracksViewControllerTest : public ::testing::Test {
protected:
    MusicTracksViewControllerTest() {
        orvelle::SoundManager::Services services = world.services();
        services.catalog = &catalogue;
        world.manager = std::make_unique<orvelle::SoundManager>(services);
        auto sounds = manager().allSounds();
        song = orvelle::SoundItemIpod::SoundItemWithIPodId(7, "Song");
        song->setSoundType(orvelle::kSoundTypeLull);
        sounds.push_back(song);
        manager().setAllSounds(sounds);
        list.setSettings(world.settings);
        list.setCatalogue(&catalogue);
        list.view();
        list.viewWillAppear(false);
    }
    ~MusicTracksViewControllerTest() override {
        list.viewWillDisappear(false);
        list.setParentController(nullptr);
        if (window) {
            // Closing popovers fade out; their last steps let them go.
            driver->finishAnimations();
            list.view().removeFromSuperview();
        }
    }

    // Puts the list's view into a window of its own (popovers need one).
    void putInWindow() {
        window = std::make_unique<ui::Window>(ui::Size{768, 1024}, 1);
        list.view().setFrame(window->bounds());
        window->addSubview(list.viewShared());
        driver = std::make_unique<ui::HeadlessDriver>(*window);
    }

    orvelle::SoundManager& manager() { return *world.manager; }
    ui::TableView& table() { return *list.tracksTableView(); }
    std::shared_ptr<orvelle::SoundItem> at(ui::IndexPath path) const { return list.sections().itemAt(path); }
    std::optional<ui::IndexPath> pathOf(const std::shared_ptr<orvelle::SoundItem>& item) const {
        return list.sections().pathOf(item.get());
    }
    // The rows that carry the checkmark, as the table would draw them.
    std::vector<ui::IndexPath> checkedRows() {
        std::vector<ui::IndexPath> checked;
        for (int section = 0; section < list.numberOfSections(table()); ++section)
            for (int row = 0; row < list.numberOfRows(table(), section); ++row)
                if (list.cellForRow(table(), {section, row})->accessoryType() ==
                    ui::TableViewCellAccessory::Checkmark)
                    checked.push_back({section, row});
        return checked;
    }
    std::string stored(const char* key) const { return world.settings.stringForKey(key); }
    void tapMode(int tag) {
        list.onModeChangeButton(*dynamic_cast<ui::Control*>(list.view().viewWithTag(tag)));
    }

    sound_testing::SoundWorld world{true};
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<ui::HeadlessDriver> driver;
    std::shared_ptr<orvelle::CallLog> calls = std::make_shared<orvelle::CallLog>();
    orvelle::StandInPurchasesManager catalogue{calls};
    std::shared_ptr<orvelle::SoundItem> song;
    orvelle::MusicTracksViewController list;
};

} // namespace music_testing
