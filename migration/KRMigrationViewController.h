#pragma once

#include "migration/KRSchemeData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/web/WebViewDelegate.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ActionSheet;
class WebView;
} // namespace ui

namespace orvelle {

class KRMigrationManager;

// The migration screen: the bundle's page "migration/mig.html", full screen and portrait
// only, transparent, showing the page named by its address fragment ("#page=start&lang=en").
// Its links of the scheme "action" drive the migration: "import" asks the sender for the
// data (one offering program at once, several through an action sheet), "cancel" and "done"
// close the screen, "download" opens the new program's link. On the sender side it offers
// the built document to the programs that open it (the open-in menu), again after the
// program was away. Main thread.
class KRMigrationViewController : public ui::ViewController,
                                  public ui::WebViewDelegate,
                                  public ui::ActionSheetDelegate {
public:
    // The type the open-in menu offers documents as.
    static constexpr std::string_view documentType = "application/x-tbkx";

    KRMigrationViewController();
    ~KRMigrationViewController() override;

    // Shows the screen with the page: from rootViewController() (or the top of a navigation
    // controller there), presenting a new screen (animated unless the page is "lock") or
    // switching the page of the one shown, which closes its open-in menu. completion gets
    // the screen once it is there. False, and completion never runs, without a root.
    static bool prepeareControllerWithPageId(std::string_view pageId, KRMigrationManager* manager,
                                             std::vector<std::shared_ptr<KRSchemeData>> data,
                                             std::function<void(KRMigrationViewController&)> completion);
    // The key window's root controller followed through what it presents, up to a migration
    // screen or the topmost controller; null without a window.
    static ui::ViewController* rootViewController();
    static bool isAlreadyPresented();
    // The language the page is shown in.
    static std::string currentLocale();
    // Closes the screen when it shows the page.
    static void hideControllerWithPageId(std::string_view pageId);

    const std::string& pageId() const { return m_pageId; }
    // Switches to the page: in place once the page was loaded, else loading it.
    void showPage(std::string_view pageId);
    const std::vector<std::shared_ptr<KRSchemeData>>& data() const { return m_data; }
    void setData(std::vector<std::shared_ptr<KRSchemeData>> data) { m_data = std::move(data); }
    void setManager(KRMigrationManager* manager) { m_manager = manager; }
    // The page's address for a page id.
    static std::string pageAddress(std::string_view pageId);

    // Sender side: offers the document to the programs registered for documentType (the
    // open-in menu), once the screen has appeared.
    void presentDocumentController(const std::filesystem::path& document);
    void dismissDocController();
    // Closes the screen after the menu, or switches to "lock" when that page is due.
    void dismissController();

    ui::WebView* webView() const { return m_webView.get(); }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) override;

    bool webViewShouldStartLoad(ui::WebView& view, const ui::WebRequest& request) override;
    void clickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

private:
    void import();
    void showDocumentMenu();
    void resignedActive();
    void becameActive();

    std::shared_ptr<ui::WebView> m_webView;
    std::vector<std::shared_ptr<KRSchemeData>> m_data;
    KRMigrationManager* m_manager = nullptr;
    std::string m_pageId;
    bool m_pageLoaded = false;
    bool m_viewAppeared = false;
    // The open-in menu: its document and programs, and whether it has to come back.
    std::filesystem::path m_document;
    std::vector<std::string> m_handlers;
    std::shared_ptr<ui::ActionSheet> m_importSheet;
    std::shared_ptr<ui::ActionSheet> m_documentSheet;
    bool m_shouldDisplayDocumentController = false;
    foundation::Observation m_resignObservation;
    foundation::Observation m_activeObservation;
};

} // namespace orvelle
