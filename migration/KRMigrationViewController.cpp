/*
 * Shows the migration pages in a web view and turns the page's "action:" links into calls to the
 * manager. Every page is the same HTML file, with the page id and language in the address's
 * fragment, so a screen already up changes page instead of being presented again. Offers are
 * picked from one action sheet, and a finished document is handed to another program from a
 * second. That second menu needs a visible view: it waits for the view to appear, and is taken
 * down and shown again around rotation and loss of activity.
 */
#include "migration/KRMigrationViewController.h"

#include "core/localization/KRLocalization.h"
#include "migration/KRMigrationManager.h"
#include "migration/MigrationScreen.h"
#include "platform/device/DesktopApplications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UrlSyntax.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebView.h"

#include <fmt/format.h>

namespace orvelle {
namespace {

std::filesystem::path pageFolder() {
    return foundation::Bundle::main().resourcePath() / "migration";
}

// The host of an "action:" address ("action://import" gives "import").
std::string actionOf(std::string_view address) {
    address.remove_prefix(std::string_view("action:").size());
    while (address.starts_with('/'))
        address.remove_prefix(1);
    return std::string(address.substr(0, address.find_first_of("/?#")));
}

} // namespace

KRMigrationViewController::KRMigrationViewController() : ui::ViewController("KRMigrationViewController") {}

KRMigrationViewController::~KRMigrationViewController() {
    // The web view and the sheets are shared and hold this object as their delegate, so they are
    // detached in case one outlives it.
    if (m_webView)
        m_webView->setDelegate(nullptr);
    for (auto* sheet : {m_importSheet.get(), m_documentSheet.get()})
        if (sheet)
            sheet->setDelegate(nullptr);
}

ui::ViewController* KRMigrationViewController::rootViewController() {
    ui::Window* window = ui::Window::keyWindow();
    ui::ViewController* controller = window ? window->rootViewController() : nullptr;
    // The walk goes up the chain of presented controllers but stops at a migration screen, even
    // when that one presents something itself. The result is null without a key window or a root
    // controller.
    while (controller && !dynamic_cast<KRMigrationViewController*>(controller) &&
           controller->presentedViewController())
        controller = controller->presentedViewController();
    return controller;
}

bool KRMigrationViewController::isAlreadyPresented() {
    return dynamic_cast<KRMigrationViewController*>(rootViewController()) != nullptr;
}

std::string KRMigrationViewController::currentLocale() {
    std::string language = KRLocalization::applicationLanguage();
    return language.empty() ? "en" : language;
}

// For the page "start" in English the address ends in "mig.html#page=start&lang=en".
std::string KRMigrationViewController::pageAddress(std::string_view pageId) {
    return fmt::format("{}#page={}&lang={}", foundation::fileUrl(pageFolder() / "mig.html"), pageId,
                       currentLocale());
}

bool KRMigrationViewController::prepeareControllerWithPageId(
    std::string_view pageId, KRMigrationManager* manager, std::vector<std::shared_ptr<KRSchemeData>> data,
    std::function<void(KRMigrationViewController&)> completion) {
    ui::ViewController* presenting = rootViewController();
    if (!presenting)
        return false;
    // A navigation controller stands for its top controller, so a migration screen on top of its
    // stack is found by the check below.
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(presenting);
        navigation && !navigation->viewControllers().empty())
        presenting = navigation->topViewController();
    if (auto* shown = dynamic_cast<KRMigrationViewController*>(presenting)) {
        shown->dismissDocController();
        // Empty data leaves the earlier offers in place, so a later page without offers of its own
        // does not wipe the ones the user can still import.
        if (!data.empty())
            shown->setData(std::move(data));
        shown->setManager(manager);
        shown->showPage(pageId);
        // The screen is up already, so completion runs at once; for a new screen it waits until
        // the presentation is done.
        if (completion)
            completion(*shown);
        return true;
    }
    auto controller = std::make_shared<KRMigrationViewController>();
    controller->setData(std::move(data));
    controller->setManager(manager);
    controller->showPage(pageId);
    // The closure holds the controller weakly, so a waiting completion does not keep it alive and
    // is skipped once it is gone.
    std::weak_ptr<KRMigrationViewController> weak = controller;
    // The lock page appears without animation, the others with it.
    presenting->presentViewController(controller, pageId != MigrationScreen::lockPage,
                                      [weak, completion = std::move(completion)] {
                                          if (auto presented = weak.lock(); presented && completion)
                                              completion(*presented);
                                      });
    return true;
}

void KRMigrationViewController::hideControllerWithPageId(std::string_view pageId) {
    auto* shown = dynamic_cast<KRMigrationViewController*>(rootViewController());
    // The page id is compared so that a caller closes just its own page and not one that has
    // replaced it.
    if (shown && shown->pageId() == pageId)
        shown->dismissController();
}

void KRMigrationViewController::showPage(std::string_view pageId) {
    // The same page is skipped only once it has loaded, so a failed load can be tried again.
    if (m_pageId == pageId && m_pageLoaded)
        return;
    m_pageId = std::string(pageId);
    // Asking for the view runs loadView(), which creates m_webView; the lines below would
    // otherwise use a null pointer.
    view(); // the web view
    // With the file loaded, a new fragment is enough to switch the page, with no reload.
    if (m_pageLoaded) {
        m_webView->stringByEvaluatingJavaScriptFromString(
            fmt::format("location.hash='page={}&lang={}'", m_pageId, currentLocale()));
        return;
    }
    m_webView->loadFileAddress(pageAddress(m_pageId), pageFolder());
    // An empty address means that nothing was loaded, and the next call then loads the file from
    // the start.
    m_pageLoaded = !m_webView->pageAddress().empty();
}

void KRMigrationViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 768, 1024));
    root->setBackgroundColor(ui::Color::clear());
    m_webView = std::make_shared<ui::WebView>(root->bounds());
    m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_webView->setOpaque(false);
    m_webView->setBackgroundColor(ui::Color::clear());
    m_webView->setDelegate(this);
    root->addSubview(m_webView);
    setView(root);
}

void KRMigrationViewController::viewDidAppear(bool) {
    m_viewAppeared = true;
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_resignObservation = center.addObserver("UIApplicationWillResignActiveNotification", nullptr,
                                             [this](const foundation::Notification&) { resignedActive(); });
    // Shows a document that was handed over before the view was up. The sheet check prevents a
    // second menu.
    if (!m_document.empty() && !m_documentSheet)
        showDocumentMenu();
}

void KRMigrationViewController::viewDidDisappear(bool) {
    m_viewAppeared = false;
    m_resignObservation = {};
    m_activeObservation = {};
}

void KRMigrationViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    // The open menu is replaced by a new one after the rotation. The flag may also be set from
    // resignedActive(), so it is tested apart from the sheet.
    if (m_documentSheet) {
        dismissDocController();
        m_shouldDisplayDocumentController = true;
    }
    if (m_shouldDisplayDocumentController)
        showDocumentMenu();
}

bool KRMigrationViewController::webViewShouldStartLoad(ui::WebView&, const ui::WebRequest& request) {
    // An "action:" address is a command, so the web view is told not to load it, even when the
    // action is unknown; other addresses load normally.
    if (foundation::urlScheme(request.url) != "action")
        return true;
    std::string action = actionOf(request.url);
    if (action == "cancel" || action == "done") {
        dismissViewController(false);
    } else if (action == "import") {
        import();
    } else if (action == "download") {
        if (m_manager)
            m_manager->openNewAppOniTunes();
    } else {
        foundation::logf("migration screen: the action \"{}\" is not known", action);
    }
    return false;
}

void KRMigrationViewController::import() {
    if (!m_manager || m_data.empty())
        return;
    // With a single offer there is nothing to choose, and the request goes out without a menu.
    if (m_data.size() == 1) {
        m_manager->requestMigrationData(m_data.front()->entries(), m_data.front()->scheme());
        return;
    }
    std::vector<std::string> titles;
    for (const auto& offer : m_data)
        titles.push_back(offer->title());
    // The titles follow the order of m_data, so a button's index is also the offer's index: button
    // 1 stands for m_data[1].
    m_importSheet = std::make_shared<ui::ActionSheet>("", this, "Cancel", "", std::move(titles));
    m_importSheet->showInView(view());
}

void KRMigrationViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Both sheets report here and are told apart by address. The bounds are checked because m_data
    // can be replaced while the menu is open.
    if (&sheet == m_importSheet.get()) {
        m_importSheet.reset();
        if (index != sheet.cancelButtonIndex() && index >= 0 &&
            static_cast<std::size_t>(index) < m_data.size() && m_manager)
            m_manager->requestMigrationData(m_data[static_cast<std::size_t>(index)]->entries(),
                                            m_data[static_cast<std::size_t>(index)]->scheme());
        return;
    }
    if (&sheet != m_documentSheet.get())
        return;
    m_documentSheet.reset();
    if (index != sheet.cancelButtonIndex() && index >= 0 &&
        static_cast<std::size_t>(index) < m_handlers.size()) {
        if (auto launched =
                device::DesktopApplications::launch(m_handlers[static_cast<std::size_t>(index)], m_document);
            !launched)
            foundation::logf("migration screen: {}", launched.error().message());
    }
    // Choosing and cancelling both end the offer, as does a failed launch. With the document
    // forgotten, viewDidAppear() does not bring the menu back.
    m_document.clear();
    m_shouldDisplayDocumentController = false;
    dismissController();
}

void KRMigrationViewController::presentDocumentController(const std::filesystem::path& document) {
    m_document = document;
    // Before the view has appeared the path is just kept, and viewDidAppear() opens the menu.
    if (m_viewAppeared)
        showDocumentMenu();
}

void KRMigrationViewController::showDocumentMenu() {
    if (m_document.empty())
        return;
    m_shouldDisplayDocumentController = false;
    // The handlers are asked for each time the menu is shown and are kept, since the button's
    // index later picks the program from this list.
    m_handlers = device::DesktopApplications::handlers(documentType);
    m_documentSheet = std::make_shared<ui::ActionSheet>("", this, "Cancel", "", m_handlers);
    m_documentSheet->showInView(view());
}

void KRMigrationViewController::dismissDocController() {
    if (!m_documentSheet)
        return;
    // The sheet is detached from its member and its delegate before it is dismissed, so the
    // dismissal is not taken for the user's cancel, which would forget the document and close the
    // screen.
    auto sheet = std::move(m_documentSheet);
    sheet->setDelegate(nullptr);
    sheet->dismiss(sheet->cancelButtonIndex(), false);
}

void KRMigrationViewController::resignedActive() {
    if (!m_documentSheet)
        return;
    dismissDocController();
    m_shouldDisplayDocumentController = true;
    // Activation is observed only after a menu has been taken down, so becoming active does
    // nothing in other cases.
    m_activeObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        "UIApplicationDidBecomeActiveNotification", nullptr,
        [this](const foundation::Notification&) { becameActive(); });
}

void KRMigrationViewController::becameActive() {
    m_activeObservation = {};
    // A rotation in between may have shown the menu already and cleared the flag; the test avoids
    // showing it twice.
    if (m_shouldDisplayDocumentController)
        showDocumentMenu();
}

void KRMigrationViewController::dismissController() {
    // While the program is locked, closing leads to the lock page instead of back to the program.
    if (KRMigrationManager::needShowLockScreen()) {
        showPage(MigrationScreen::lockPage);
        return;
    }
    if (presentingViewController())
        dismissViewController(true);
}

} // namespace orvelle
