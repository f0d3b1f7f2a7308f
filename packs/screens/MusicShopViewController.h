#pragma once

#include "app/music/MusicTracksOwner.h"
#include "app/seams/MusicShopScreen.h"
#include "app/tabs/NWViewController.h"
#include "app/utils/ModalViewControllerDelegate.h"
#include "packs/screens/MusicTabViewDelegate.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class ScrollView;
} // namespace ui

namespace orvelle {
class MusicTracksViewController;
}

namespace packs {

class InappItem;
class MusicPackageDetailsView_iPad;
class MusicTabView;
class NWPurchasesManager;

// The music tab: a strip of tabs at the top, the fixed music tab then one tab per sound pack
// not installed yet; below it the lull and alarm sound lists, or after a pack tab is tapped
// that pack's details. The navigation bar carries the lists' mode chooser button (portrait,
// lists only) and their edit button. Made by the tab container from
// "MusicShopViewController_iPad". Main thread only.
class MusicShopViewController : public orvelle::NWViewController,
                                public orvelle::MusicShopScreen,
                                public orvelle::MusicTracksOwner,
                                public orvelle::ModalViewControllerDelegate,
                                public MusicTabViewDelegate,
                                public ui::WebViewDelegate {
public:
    // Fixed numbers of the layout, in points.
    static constexpr double stripHeight = 194;
    static constexpr double tabWidth = 260;
    static constexpr double tabHeight = 168;
    static constexpr double tabTop = 4;
    static constexpr double listsTop = 137;
    static constexpr double animationDuration = 0.3;

    // On the program's catalogue.
    MusicShopViewController();
    explicit MusicShopViewController(NWPurchasesManager& catalogue);
    ~MusicShopViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    // Lays the screen out again at its new size.
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;

    // Rebuilds the strip from the packs not installed.
    void resolveMusicPackages();
    void showMusicTabAnimated(bool animated) override;
    void showMusicTab() { showMusicTabAnimated(true); }
    void showMusicPackageDetails(ui::Button& detailsButton) override;
    // Shows the details of the pack of tag (index + 1) below the strip; a tag out of range is
    // ignored.
    void showMusicPackageDetailsForTabView(ui::View* tabView, int tag);
    void relocateSubviewsToInterfaceOrientation(ui::InterfaceOrientation orientation);

    void createLeftButtonItem();
    void updateLeftButtonItemForOrientation(ui::InterfaceOrientation orientation);

    // What the sound lists ask.
    ui::InterfaceOrientation interfaceOrientation() const override;
    std::shared_ptr<ui::Button> editButton() const override { return m_editButton; }
    void setEditButton(std::shared_ptr<ui::Button> button) override { m_editButton = std::move(button); }
    void updateRightButtonItem() override;
    // The strip while it shows, else nullptr.
    ui::View* inappContent() const override;

    void modalControllerDismissed(ui::ViewController& controller) override;
    // An "http" link goes to the URL opener instead of loading in the banner view.
    bool webViewShouldStartLoad(ui::WebView& view, const ui::WebRequest& request) override;
    // Whether the strip should animate on that device model (not on the oldest ones).
    static bool musicPacketsShouldAnimate(const std::string& model);
    // Scrolls the strip to its start, animated.
    void showAnimatedMusicPackages();

    int selectedPurchaseTag() const { return m_selectedPurchaseTag; }
    int appearsCount() const { return m_appearsCount; }
    const std::vector<std::shared_ptr<InappItem>>& inappContentItems() const { return m_inappContent; }
    const std::vector<std::shared_ptr<MusicTabView>>& packTabs() const { return m_tabs; }
    orvelle::MusicTracksViewController& musicViewController() const { return *m_musicViewController; }
    MusicPackageDetailsView_iPad* musicPackageDetailsView() const { return m_musicPackageDetailsView.get(); }
    MusicTabView* selectedMusicPackageTab() const { return m_selectedMusicPackageTab.get(); }
    ui::View* leftBarButtonsView() const { return m_leftBarButtonsView.get(); }
    ui::View* rightBarButtonsView() const { return m_rightBarButtonsView.get(); }
    ui::Button* selectModeButton() const { return m_selectModeButton.get(); }
    ui::View* topNavigationView() const { return m_topNavigationView.get(); }
    ui::ScrollView* musicShopScrollView() const { return m_musicShopScrollView.get(); }
    ui::View* musicTabView() const { return m_musicTabView.get(); }
    ui::ImageView* selectedMusicTabImageView() const { return m_selectedMusicTabImageView.get(); }
    ui::View* contentView() const { return m_contentView.get(); }

private:
    // The lists' frames for the orientation with the strip s points high.
    void layOutLists(ui::InterfaceOrientation orientation, double s);
    void centreTab(const ui::View& tab);
    // Whether tag names a tab of the strip (index + 1).
    bool isPackTag(int tag) const;
    double stripHeightNow() const { return m_inappContent.empty() ? 0 : stripHeight; }
    void removeDetailsView();

    NWPurchasesManager& m_catalogue;
    int m_appearsCount = 0;
    int m_selectedPurchaseTag = 0;
    std::vector<std::shared_ptr<InappItem>> m_inappContent;
    std::vector<std::shared_ptr<MusicTabView>> m_tabs;
    std::shared_ptr<orvelle::MusicTracksViewController> m_musicViewController;
    std::shared_ptr<MusicPackageDetailsView_iPad> m_musicPackageDetailsView;
    std::shared_ptr<MusicTabView> m_selectedMusicPackageTab;
    ui::View* m_selectedTabView = nullptr;
    std::shared_ptr<ui::View> m_leftBarButtonsView;
    std::shared_ptr<ui::View> m_rightBarButtonsView;
    std::shared_ptr<ui::Button> m_selectModeButton;
    std::shared_ptr<ui::Button> m_editButton;
    std::shared_ptr<ui::View> m_topNavigationView;
    std::shared_ptr<ui::ScrollView> m_musicShopScrollView;
    std::shared_ptr<ui::View> m_musicTabView;
    std::shared_ptr<ui::ImageView> m_selectedMusicTabImageView;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::Button> m_getBonusesButton;
};

} // namespace packs
