/*
 * Drives a web view in a headless window and judges it from outside: by snapshot pixels, content
 * size and scroll offset, delegate calls, log lines and the requests a local HTTP server received.
 * The fixture loads HTML against a temporary base folder and lays the window out before a test
 * measures it. Touches and wheel turns come from a driver, and addresses meant for other programs
 * end in a recording opener. Remote pictures arrive only while the main loop runs, so their tests
 * wait for a condition before they check. Two tests need no view and call the text helpers
 * directly.
 */
#include "platform/ui/web/WebView.h"

#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/Log.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewMap.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebAddress.h"
#include "platform/ui/web/WebBodyAttribute.h"
#include "platform/ui/web/WebFragmentAttributes.h"
#include "platform/ui/web/WebPictures.h"
#include "platform/ui/web/WebViewDelegate.h"
#include "tests/packs/MainLoopWait.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace ui;
using packs_testing::runMainLoopUntil;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
    // An output stream does not create folders, so the parents must exist before it opens the
    // file.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A picture of one colour, pixelWidth × pixelHeight pixels.
void writePicture(const fs::path& path, int pixelWidth, int pixelHeight, double red, double green,
                  double blue) {
    fs::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, red, green, blue);
    cairo_paint(cairo);
    // The context holds its own reference to the surface, so both have to be released; the surface
    // goes last because it is still needed for writing the PNG.
    cairo_destroy(cairo);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// Stores the view's calls in order, so a test can compare a whole sequence at once. The finish
// entry takes the title at the moment of the call, which shows that the new page is already in
// place by then. A question is recorded even when answer is false, so refused loads and links can
// be counted too.
struct RecordingDelegate : WebViewDelegate {
    std::vector<WebRequest> asked;
    std::vector<std::string> events;
    bool answer = true;
    bool webViewShouldStartLoad(WebView&, const WebRequest& request) override {
        asked.push_back(request);
        return answer;
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override { events.push_back("finish " + view.title()); }
    void webViewDidFailLoad(WebView&, const foundation::Error&) override { events.push_back("fail"); }
};

// A 400 × 300 window filled by a web view whose pages live in base.
class WebViewTest : public ::testing::Test {
protected:
    // The recording opener is in place before a page can be loaded or a link tapped. The flexible
    // width and height make the view follow window.resize, on which the test of the narrower view
    // depends.
    WebViewTest() {
        fs::create_directories(base);
        device::UrlOpener::setShared(opener);
        web->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        window.addSubview(web);
    }
    // The shared opener outlives a single test, so it is taken out here; otherwise the next user
    // would still reach this test's recorder.
    ~WebViewTest() override { device::UrlOpener::setShared(nullptr); }

    // Loads html and lays it out.
    void load(const std::string& html) {
        web->loadHTMLString(html, base);
        // Content sizes, pixels and tap positions are read straight after loading, so the layout
        // must be done by the time this returns.
        window.layoutIfNeeded();
    }
    // Each call takes a new snapshot, so it shows the current state; tests that read many points
    // keep one image instead. Positions equal points of the view: row 299 is the last one of the
    // 300-point window.
    Color pixel(int x, int y) { return window.snapshot()->pixel(x, y); }

    // The order of these members matters. base is derived from temporary and driver is built on
    // window, so each must come after what it uses. Destruction runs backwards, which lets the
    // driver go before its window and keeps the folder until the window and view are gone.
    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory temporary;
    fs::path base = temporary.path() / "bundle";
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    Window window{{400, 300}, 1};
    HeadlessDriver driver{window};
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect(0, 0, 400, 300));
};

// Blocks of known colours and heights, one under the other.
const std::string blocks = R"html(<html><head><title>Blocks</title></head><body style="margin:0">
<div style="background:#ff0000;height:100px"></div>
<div id="green" style="background:#00ff00;height:500px"></div>
<div style="background:#0000ff;height:400px"></div></body></html>)html";

} // namespace

TEST_F(WebViewTest, BlocksLayOutInOrderAndTheContentTakesThePageHeight) {
    load(blocks);
    EXPECT_EQ(web->title(), "Blocks");
    EXPECT_EQ(web->kind(), "web");
    // The blocks add up to 100 + 500 + 400 = 1000 points, as the body has no margin; the width is
    // that of the view.
    EXPECT_EQ(web->scrollView().contentSize(), (Size{400, 1000}));
    EXPECT_TRUE(ui_test::near(pixel(200, 50), Color::rgba(1, 0, 0)));
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(0, 1, 0)));
}

TEST_F(WebViewTest, ANarrowerViewLaysTheTextOutAgainTaller) {
    std::string words;
    for (int i = 0; i < 200; ++i)
        words += "sleep ";
    load("<body style=\"margin:0\"><p style=\"margin:0\">" + words + "</p></body>");
    double wide = web->scrollView().contentSize().height;
    window.resize({200, 300});
    window.layoutIfNeeded();
    double narrow = web->scrollView().contentSize().height;
    EXPECT_EQ(web->scrollView().contentSize().width, 200);
    // Half the width needs about twice as many lines. The factor stays below 2 because lines break
    // at whole words and the last one may be short.
    EXPECT_GT(narrow, wide * 1.7);
    window.resize({400, 300});
    window.layoutIfNeeded();
    // The height must match exactly, so nothing of the narrow layout may linger once the first
    // width is back.
    EXPECT_EQ(web->scrollView().contentSize().height, wide);
}

TEST_F(WebViewTest, APageScrollsByDragAndWheelButOnlyWithinItsHeight) {
    load(blocks);
    driver.drag({200, 250}, {200, 50}, 0.5, 10);
    // Lets any movement after the finger lifts come to rest, so that the offset is read from a
    // still view.
    driver.runFor(5);
    double dragged = web->scrollView().contentOffset().y;
    EXPECT_GT(dragged, 150);
    EXPECT_EQ(web->scrollView().contentOffset().x, 0);

    // Returns to the top, so that the wheel's 120 points can be checked as an exact offset,
    // whatever distance the drag left behind.
    web->scrollView().setContentOffset({0, 0});
    driver.scrollWheel({200, 150}, {0, 120});
    EXPECT_EQ(web->scrollView().contentOffset(), (Point{0, 120}));
    EXPECT_TRUE(ui_test::near(pixel(200, 10), Color::rgba(0, 1, 0))); // the red block went up
    driver.scrollWheel({200, 150}, {0, 5000});
    // The furthest offset is the content less the view, 1000 - 300 = 700, so a turn of 5000 is cut
    // to that. The negative turn below is cut to 0 in the same way.
    EXPECT_EQ(web->scrollView().contentOffset().y, 700);
    EXPECT_TRUE(ui_test::near(pixel(200, 299), Color::rgba(0, 0, 1)));
    driver.scrollWheel({200, 150}, {0, -5000});
    EXPECT_EQ(web->scrollView().contentOffset().y, 0);

    // Turning scrolling off has to stop the wheel as well as the finger; the offset is 0 here, so
    // a change would show.
    web->scrollView().setScrollEnabled(false);
    driver.scrollWheel({200, 150}, {0, 120});
    EXPECT_EQ(web->scrollView().contentOffset().y, 0);
}

TEST_F(WebViewTest, AClearViewThatIsNotOpaqueShowsWhatLiesBehindIt) {
    load("<body style=\"margin:0\"><div style=\"background:#ff0000;height:50px\"></div></body>");
    EXPECT_TRUE(ui_test::near(pixel(200, 200), Color::whiteColor()));
    // The window's own colour goes as well, since it could otherwise fill the pixel and hide
    // whether the view lets it through. Alpha 0 then means that neither of them painted there,
    // while the red block is still drawn.
    window.setBackgroundColor(Color::clear());
    web->setBackgroundColor(Color::clear());
    web->setOpaque(false);
    EXPECT_EQ(pixel(200, 200).alpha, 0);
    EXPECT_TRUE(ui_test::near(pixel(200, 25), Color::rgba(1, 0, 0)));
}

TEST_F(WebViewTest, PicturesComeFromTheBaseFolderAtTheirScale) {
    writePicture(base / "images" / "plain.png", 80, 40, 1, 0, 0);
    // This file has as many pixels as the plain one, but its @2x name halves it to 40 by 20
    // points. That is why x 30 is blue and x 50 already white, while the plain picture still
    // covers x 70.
    writePicture(base / "images" / "sharp@2x.png", 80, 40, 0, 0, 1);
    writePicture(temporary.path() / "outside.png", 80, 40, 0, 1, 0);
    load(R"html(<body style="margin:0"><div style="height:40px"><img src="images/plain.png"></div>
<div style="height:40px"><img src="images/sharp@2x.png"></div>
<div style="height:40px"><img src="../outside.png"></div>
<div style="height:40px"><img src=")html" +
         web::fileUrl(temporary.path() / "outside.png") + R"html("></div></body>)html");
    auto image = window.snapshot();
    EXPECT_TRUE(ui_test::near(image->pixel(70, 20), Color::rgba(1, 0, 0)));
    EXPECT_TRUE(ui_test::near(image->pixel(30, 50), Color::rgba(0, 0, 1)));
    EXPECT_TRUE(ui_test::near(image->pixel(50, 50), Color::whiteColor())); // 40 points wide
    // The third and fourth rows span 80 to 120 and 120 to 160, so these are their middles. Both
    // name the same green file outside the base folder, once by climbing and once by its full
    // address, and neither may show it.
    for (int y : {100, 140})
        EXPECT_TRUE(ui_test::near(image->pixel(20, y), Color::whiteColor())) << y;
}

TEST_F(WebViewTest, StyleSheetsAreNeverFetchedFromTheNetworkOnlyPictures) {
    testing_support::TestHttpServer server;
    load("<html><head><link rel=\"stylesheet\" href=\"" + server.url("/style.css") +
         "\"><style>@import url(" + server.url("/more.css") + ");</style></head><body><img src=\"" +
         server.url("/p.png") + "\"><div style=\"background-image:url(" + server.url("/bg.png") +
         ")\">text</div></body></html>");
    window.snapshot();
    // Waits for the two requests that are expected. Their order is not fixed, so the paths are
    // sorted before comparing; a style sheet among those received would make the list differ.
    ASSERT_TRUE(runMainLoopUntil([&] { return server.requests().size() >= 2; }));
    std::vector<std::string> paths;
    for (const auto& request : server.requests())
        paths.push_back(request.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/bg.png", "/p.png"}));
}

// A page whose picture lies at an address of the server, over a blue block 50 points high.
std::string pageWithRemotePicture(const std::string& address) {
    // The blue block shows how much room the picture takes. Without a picture it starts at y 0 and
    // the page is 50 points high; a picture of 40 points would push it down and make the page 90
    // high.
    return "<body style=\"margin:0\"><img style=\"display:block\" src=\"" + address +
           "\"><div style=\"background:#0000ff;height:50px\"></div></body>";
}

TEST_F(WebViewTest, ARemotePictureArrivesInTheBackgroundAndThePageIsLaidOutAroundIt) {
    writePicture(temporary.path() / "red.png", 80, 40, 1, 0, 0);
    testing_support::TestHttpServer server;
    server.route("/red.png", [&](const auto&) {
        return testing_support::TestHttpServer::Reply{
            .body = testing_support::readFileText(temporary.path() / "red.png"), .contentType = "image/png"};
    });
    // The same picture twice and as a background: one fetch.
    load("<body style=\"margin:0\"><img style=\"display:block\" src=\"" + server.url("/red.png") +
         "\"><img style=\"display:block\" src=\"" + server.url("/red.png") +
         "\"><div style=\"background:url(" + server.url("/red.png") +
         ") no-repeat;height:50px\"></div><div style=\"background:#0000ff;height:50px\"></div></body>");

    // Until it is in, the picture takes no room.
    EXPECT_TRUE(ui_test::near(pixel(20, 70), Color::rgba(0, 0, 1)));
    // Two pictures of 40 points and two blocks of 50 make 180. Layout is part of the condition
    // because the content size follows an arriving picture only once the page is laid out again.
    ASSERT_TRUE(runMainLoopUntil([&] {
        window.layoutIfNeeded();
        return web->scrollView().contentSize().height == 180;
    }));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Accept"), "image/png, image/jpeg");
    auto image = window.snapshot();
    // Rows 20 and 60 fall in the two img elements, and row 100 in the background of the block that
    // starts at 80. The blue block then runs from 130 to 180, so row 150 lies in it.
    for (int y : {20, 60, 100})
        EXPECT_TRUE(ui_test::near(image->pixel(70, y), Color::rgba(1, 0, 0))) << y;
    EXPECT_TRUE(ui_test::near(image->pixel(20, 150), Color::rgba(0, 0, 1)));
    EXPECT_TRUE(ui_test::near(image->pixel(90, 20), Color::whiteColor())); // 80 points wide

    // The page shown again for a statement keeps its pictures; a new page asks again.
    web->stringByEvaluatingJavaScriptFromString("document.body.setAttribute('orientation', 90);");
    window.layoutIfNeeded();
    EXPECT_TRUE(ui_test::near(pixel(70, 20), Color::rgba(1, 0, 0)));
    EXPECT_EQ(server.requests().size(), 1u);
    load(pageWithRemotePicture(server.url("/red.png")));
    ASSERT_TRUE(runMainLoopUntil([&] { return server.requests().size() == 2; }));
}

TEST_F(WebViewTest, ARemotePictureThatCannotBeHadIsDrawnAsNothing) {
    // One pixel wider than a quarter of the largest side an Image may have, and one pixel high.
    // The file takes few bytes, so it passes the size cap and is refused only after it has
    // arrived.
    writePicture(temporary.path() / "wide.png", Image::maximumDimension / 4 + 1, 1, 1, 0, 0);
    writePicture(temporary.path() / "red.png", 80, 40, 1, 0, 0);
    std::string red = testing_support::readFileText(temporary.path() / "red.png");
    using Reply = testing_support::TestHttpServer::Reply;
    struct Case {
        const char* what;
        Reply reply;
        const char* logged;
    };
    // The 404 carries a valid red picture, so the status alone must keep it from being shown. The
    // oversized body has 8 * 1024 * 1024 + 1 = 8,388,609 bytes, one more than 8 MiB, and is logged
    // in the same words as a missing reply.
    const std::vector<Case> cases = {
        {"an error status", Reply{.status = 404, .body = red, .contentType = "image/png"},
         "web view: a remote picture was not fetched (status 404)"},
        {"not a picture", Reply{.body = "<html>moved</html>", .contentType = "text/html"},
         "web view: a remote picture was not shown"},
        {"over the size cap",
         Reply{.body = std::string(8 * 1024 * 1024 + 1, 'x'), .contentType = "image/png"},
         "web view: a remote picture was not fetched (no reply or too large)"},
        {"too many pixels",
         Reply{.body = testing_support::readFileText(temporary.path() / "wide.png"),
               .contentType = "image/png"},
         "web view: a remote picture was not shown"},
    };
    for (const auto& [what, reply, logged] : cases) {
        SCOPED_TRACE(what);
        testing_support::TestHttpServer server;
        // The handler gets its own copy of the reply, so it does not depend on the loop's
        // variables.
        server.route("/p.png", [reply = reply](const auto&) { return reply; });
        std::vector<std::string> lines;
        // The capture must begin before the load, or an early line would be lost. Being declared
        // after lines, it is destroyed first and cannot write to a vector that is gone.
        foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
        load(pageWithRemotePicture(server.url("/p.png")));
        // The page looks the same before and after a failed fetch, so the log line is what tells
        // that the attempt is over. Checking pixels earlier would prove nothing.
        ASSERT_TRUE(runMainLoopUntil([&] { return !lines.empty(); }));
        EXPECT_TRUE(lines[0].starts_with(logged)) << lines[0];
        EXPECT_EQ(lines[0].find("127.0.0.1"), std::string::npos) << "the address stays out of the log";
        window.layoutIfNeeded();
        EXPECT_EQ(web->scrollView().contentSize().height, 50);
        EXPECT_TRUE(ui_test::near(pixel(20, 20), Color::rgba(0, 0, 1)));
    }

    // No server at all.
    std::string nowhere;
    {
        // A server that lives only for this block yields a well-formed address at which it no
        // longer listens when the page asks.
        testing_support::TestHttpServer gone;
        nowhere = gone.url("/p.png");
    }
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    load(pageWithRemotePicture(nowhere));
    ASSERT_TRUE(runMainLoopUntil([&] { return !lines.empty(); }));
    EXPECT_EQ(lines[0], "web view: a remote picture was not fetched (no reply or too large)");
    EXPECT_TRUE(ui_test::near(pixel(20, 20), Color::rgba(0, 0, 1)));
}

TEST_F(WebViewTest, APageFetchesAtMostItsShareOfRemotePictures) {
    testing_support::TestHttpServer server;
    std::string html = "<body>";
    // The loop runs up to and including the maximum, so the page holds one picture too many. With
    // the limit of 64 that the log line names, the pictures are numbered 0 to 64, and /64.png is
    // the one that must not be requested.
    for (std::size_t i = 0; i <= web::WebPictures::maximumRemotePictures; ++i) {
        server.route("/" + std::to_string(i) + ".png",
                     [](const auto&) { return testing_support::TestHttpServer::Reply{.status = 404}; });
        html += "<img src=\"" + server.url("/" + std::to_string(i) + ".png") + "\">";
    }
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    load(html + "</body>");
    // Each fetch ends with a line (a 404, or no reply on a machine too busy to answer in time).
    ASSERT_TRUE(runMainLoopUntil([&] { return lines.size() > web::WebPictures::maximumRemotePictures; }));
    auto requests = server.requests();
    // The count is an upper bound because a fetch that got no reply may not appear among the
    // server's requests.
    EXPECT_LE(requests.size(), web::WebPictures::maximumRemotePictures);
    const std::string last = "/" + std::to_string(web::WebPictures::maximumRemotePictures) + ".png";
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                             [&](const auto& request) { return request.path == last; }));
    // The notice is for the page as a whole, so it may appear only once however many pictures go
    // beyond the limit.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "web view: the page asks for more than 64 remote pictures; the rest are not fetched"),
        1);
}

TEST_F(WebViewTest, APictureStillOnItsWayIsCancelledWithItsPageOrView) {
    // A picture that would log when it arrived (it is no picture), held back until released;
    // then one that fails at once, to see that the first would have arrived by then.
    testing_support::TestHttpServer server;
    server.route("/slow.png", [](const auto&) {
        return testing_support::TestHttpServer::Reply{.body = std::string(1000, 'x'), .stallAfter = 10};
    });
    server.route("/quick.png",
                 [](const auto&) { return testing_support::TestHttpServer::Reply{.status = 404}; });
    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    // Runs after the slow picture has lost its page or its view. It lets the held reply go, loads
    // a page whose picture fails at once and waits for that line. The whole list is compared, so a
    // line from the slow picture would make it fail.
    auto releaseAndWaitForTheQuickOne = [&](WebView& view) {
        server.releaseStalls();
        lines.clear();
        view.loadHTMLString(pageWithRemotePicture(server.url("/quick.png")), base);
        ASSERT_TRUE(runMainLoopUntil([&] { return !lines.empty(); }));
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"web view: a remote picture was not fetched (status 404)"}));
    };

    load(pageWithRemotePicture(server.url("/slow.png")));
    // The request must have reached the server before the page is replaced; otherwise no fetch
    // would be under way to cancel.
    ASSERT_TRUE(runMainLoopUntil([&] { return server.requests().size() == 1; }));
    load(blocks); // another page
    releaseAndWaitForTheQuickOne(*web);

    auto other = std::make_shared<WebView>(Rect(0, 0, 400, 300));
    other->loadHTMLString(pageWithRemotePicture(server.url("/slow.png")), base);
    // Slow, quick and slow again make three requests, so at this count the second view's fetch has
    // begun.
    ASSERT_TRUE(runMainLoopUntil([&] { return server.requests().size() == 3; }));
    // This view was never added to a window, so the test gives up the one reference it made and
    // the fetch must not keep reporting for it.
    other.reset(); // the view goes
    releaseAndWaitForTheQuickOne(*web);
}

TEST_F(WebViewTest, APageWithoutABaseFolderReadsNoFiles) {
    writePicture(base / "red.png", 80, 40, 1, 0, 0);
    writeFile(base / "style.css", "div { background: #00ff00; height: 50px; }");
    web->loadHTMLString("<html><head><link rel=\"stylesheet\" href=\"" + web::fileUrl(base / "style.css") +
                            "\"></head><body style=\"margin:0\"><img style=\"display:block\" src=\"" +
                            web::fileUrl(base / "red.png") + "\"><div></div></body></html>",
                        "");
    window.layoutIfNeeded();
    EXPECT_EQ(web->pageAddress(), "about:blank");
    // Both files exist and would show: the picture is 40 points high, and the style sheet makes
    // the empty div 50 points high and green. A height of 0 therefore means that neither was read,
    // although the page names them by full address.
    EXPECT_EQ(web->scrollView().contentSize().height, 0);
    EXPECT_TRUE(ui_test::near(pixel(20, 20), Color::whiteColor()));
}

TEST_F(WebViewTest, AScriptNeverRunsAndItsTextIsNotShown) {
    load(R"html(<html><head><title>Kept</title><script>document.title = "Changed";
window.location = "http://example.org/";</script></head>
<body style="margin:0" onload="window.location='mailto:x@example.org'">
<script>document.write("WRITTEN WRITTEN WRITTEN WRITTEN WRITTEN");</script>
<a href="javascript:window.location='http://example.org/'" style="display:block;height:100px">run</a>
<noscript></noscript></body></html>)html");
    EXPECT_EQ(web->title(), "Kept");
    auto image = window.snapshot();
    // The link takes the first 100 points. Below it a grid of points is checked for ink, which
    // either the source text of a script or the words it would write could leave there.
    for (int y = 110; y < 300; y += 5)
        for (int x = 0; x < 400; x += 5)
            ASSERT_TRUE(ui_test::near(image->pixel(x, y), Color::whiteColor())) << x << "," << y;
    driver.tap({20, 50});
    // This covers the script in the head, the onload of the body and the tapped link together,
    // since each of them names an address that would have been recorded if it had been followed.
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_EQ(web->title(), "Kept");
}

TEST_F(WebViewTest, ATappedLinkScrollsLoadsOpensOrIsDropped) {
    writeFile(base / "other.html", "<title>Other</title><body>other</body>");
    writeFile(base / "sub" / "deep.html", "<title>Deep</title><body>deep</body>");
    writeFile(temporary.path() / "outside.html", "<title>Outside</title>");
    // The link's name lies in the base folder while its target does not, so row 4 fails unless the
    // real location is checked.
    fs::create_symlink(temporary.path() / "outside.html", base / "link.html");
    const std::string page = R"html(<html><head><title>Links</title><style>
a { display: block; height: 30px; } body { margin: 0; }</style></head><body>
<a href="#far">0</a><a href="other.html">1</a><a href="sub/deep.html">2</a>
<a href="../outside.html">3</a><a href="link.html">4</a><a href="http://example.org/help?a=b">5</a>
<a href="mailto:help@example.org">6</a><a href="javascript:alert(1)">7</a><a href="ftp://example.org/">8</a>
<a href="file:///etc/passwd">9</a>
<div style="height:2000px"></div><p id="far">far</p></body></html>)html";
    struct Case {
        int link;
        const char* title;  // the page shown afterwards
        double offset;      // where it is scrolled to (-1: anywhere past the top)
        const char* opened; // what went to the URL opener
    };
    // Rows 3, 4 and 9 lead out of the base folder by climbing, through the symlink and by a full
    // address. Rows 7 and 8 have schemes that are neither loaded nor opened. In these five cases
    // the page, its offset and the opener must all stay untouched.
    const Case cases[] = {
        {0, "Links", -1, ""},
        {1, "Other", 0, ""},
        {2, "Deep", 0, ""},
        {3, "Links", 0, ""},
        {4, "Links", 0, ""},
        {5, "Links", 0, "http://example.org/help?a=b"},
        {6, "Links", 0, "mailto:help@example.org"},
        {7, "Links", 0, ""},
        {8, "Links", 0, ""},
        {9, "Links", 0, ""},
    };
    for (const auto& c : cases) {
        // Each row gets a new opener and a newly loaded page, so an address or a scroll offset
        // from the row before cannot count for this one.
        opener = std::make_shared<device::RecordingUrlOpener>();
        device::UrlOpener::setShared(opener);
        load(page);
        // The links are blocks of 30 points from the top, so link n has its middle at 30n + 15.
        // The last one, link 9, is tapped at 285, still within the 300-point window and without
        // scrolling.
        driver.tap({20, 30.0 * c.link + 15});
        EXPECT_EQ(web->title(), c.title) << c.link;
        // The target lies below ten links of 30 points and a block of 2000, so scrolling to it
        // must go well past 1000. The exact offset also depends on the height of the last
        // paragraph and is left open.
        if (c.offset < 0)
            EXPECT_GT(web->scrollView().contentOffset().y, 1000) << c.link;
        else
            EXPECT_EQ(web->scrollView().contentOffset().y, c.offset) << c.link;
        std::string opened = opener->opened().empty() ? "" : opener->opened().front();
        EXPECT_EQ(opened, c.opened) << c.link;
    }
}

TEST_F(WebViewTest, AFingerThatMovesIsNoTapEvenWhenThePageCannotScroll) {
    load(
        R"html(<body style="margin:0"><a href="https://example.org/a" style="display:block;height:100px">a</a>
<div style="height:2000px"></div></body>)html");
    // With scrolling off, no scroll can claim the touch, so the distance the finger moved must
    // itself rule out the tap.
    web->scrollView().setScrollEnabled(false);
    driver.drag({200, 250}, {200, 50});        // ends on the link
    driver.drag({200, 50}, {200 + 8, 50 + 6}); // a tap's small wobble
    // One entry settles both drags: the first moved 200 points and ended on the link without
    // opening it, while the second moved 10 points, from 8 across and 6 down, and still counted as
    // a tap.
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.org/a"});
}

TEST_F(WebViewTest, TheDelegateIsAskedAndMayKeepTheLinkFromTheView) {
    writeFile(base / "other.html", "<title>Other</title><a href=\"#top\" id=\"top\">back</a>");
    RecordingDelegate delegate;
    web->setDelegate(&delegate);
    load(
        R"html(<title>First</title><body style="margin:0"><a href="other.html#top" style="display:block;height:40px">o</a>
<a href="action://import" style="display:block;height:40px">i</a></body>)html");
    ASSERT_EQ(delegate.asked.size(), 1u);
    EXPECT_EQ(delegate.asked[0].navigationType, WebNavigationType::Other);
    // A page given as text has its base folder as its address. The closing slash marks it as a
    // folder, so that relative names resolve inside it and not beside it.
    EXPECT_EQ(delegate.asked[0].url, web::fileUrl(base) + "/");
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish First"}));

    delegate.answer = false;
    driver.tap({20, 20});
    driver.tap({20, 60});
    ASSERT_EQ(delegate.asked.size(), 3u);
    EXPECT_EQ(delegate.asked[1].navigationType, WebNavigationType::LinkClicked);
    EXPECT_EQ(delegate.asked[1].url, web::fileUrl(base / "other.html") + "#top");
    EXPECT_EQ(delegate.asked[2].url, "action://import");
    EXPECT_EQ(web->title(), "First");

    delegate.answer = true;
    driver.tap({20, 20});
    EXPECT_EQ(web->title(), "Other");
    // Three questions came before, so this tap adds exactly one: the load that follows an accepted
    // link does not ask a second time.
    EXPECT_EQ(delegate.asked.size(), 4u); // the link's own question only
    EXPECT_EQ(delegate.events.back(), "finish Other");

    delegate.events.clear();
    web->loadFile(base / "missing.html", base);
    web->loadFile(temporary.path() / "outside.html", base);
    // A load that cannot succeed still reports its start first, so each start is paired with an
    // end. The page shown before stays in place.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "fail", "start", "fail"}));
    EXPECT_EQ(web->title(), "Other");

    // Refusing the page's own load keeps the page shown.
    delegate.answer = false;
    load("<title>Refused</title>");
    EXPECT_EQ(web->title(), "Other");
    // The view belongs to the fixture and outlives this local delegate, so it must let go of the
    // pointer before the test returns.
    web->setDelegate(nullptr);
}

TEST_F(WebViewTest, InterfaceFilesMakeItAndTheViewMapShowsItsTitleAddressAndLinks) {
    // The loader finds the class by the name in the text, so the registration has to come first.
    WebView::registerInterfaceClass();
    auto objects = InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "WebView", "tag": 7, "frame": [0, 0, 300, 200], "opaque": false}]})",
        nullptr, "test");
    ASSERT_TRUE(objects) << objects.error().message();
    auto made = std::dynamic_pointer_cast<WebView>(objects->front());
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isOpaque());

    // With the fixture's view gone, the first entry of the map is the view made from the interface
    // text.
    web->removeFromSuperview();
    window.addSubview(made);
    made->loadHTMLString("<title>Help</title><body style=\"margin:0\"><a href=\"#top\" "
                         "style=\"display:block;height:40px\">Top</a><div style=\"display:none\">"
                         "<a href=\"#hidden\">Hidden</a></div></body>",
                         base);
    // The places of the links come from the laid-out page, so the layout must precede the
    // description.
    window.layoutIfNeeded();
    auto map = ViewMap::describe(window);
    const auto* views = map["views"].array();
    ASSERT_NE(views, nullptr);
    ASSERT_FALSE(views->empty());
    const auto& entry = *views->front().dictionary();
    EXPECT_EQ(*entry.find("tag")->integer(), 7);
    EXPECT_EQ(*entry.find("kind")->string(), "web");
    EXPECT_EQ(*entry.find("text")->string(), "Help");
    // Its address and the links that show, where a click reaches them.
    EXPECT_EQ(*entry.find("address")->string(), made->pageAddress());
    const auto* links = entry.find("links")->array();
    ASSERT_NE(links, nullptr);
    // The second link sits in a block that is not displayed. It has no place on the page where a
    // click could reach it, so it is left out.
    ASSERT_EQ(links->size(), 1u);
    const auto& link = *links->front().dictionary();
    EXPECT_TRUE(link.find("address")->string()->ends_with("#top"));
    EXPECT_EQ(*link.find("y")->integer(), 0);
    // A block link is as wide as its view, here 300 points, not just as wide as its word.
    EXPECT_EQ(*link.find("w")->integer(), 300);
    EXPECT_EQ(*link.find("h")->integer(), 40);
}

TEST_F(WebViewTest, ATypicalPageDrawsAsItsSnapshot) {
    writePicture(base / "dot.png", 24, 24, 0.29, 0.49, 0.67);
    load(R"html(<html><head><title>Help</title><style>
body { margin: 12px; font-family: Helvetica; color: #333; }
h1 { font-size: 22px; color: #4a7dab; border-bottom: 2px solid #4a7dab; }
.note { background: #eef3f8; border: 1px solid #c0d0e0; border-radius: 6px; padding: 6px; }
</style></head><body><h1>Placing the device</h1>
<p>Lay it <b>face down</b> on the mattress, <i>near your pillow</i>. <a href="#modes">Modes</a></p>
<ul><li>Smart alarm</li><li>Exact time</li></ul><ol><li>First</li><li>Second</li></ol>
<p class="note"><img src="dot.png" style="vertical-align:middle"> Keep it charging.</p>
<table><tr><th>Mode</th><td>Smart</td></tr></table></body></html>)html");
    // One stored image covers margins, borders, rounded corners, bold and italic text, both kinds
    // of list and a table. An intended change to how one of these is drawn therefore needs a new
    // stored image.
    EXPECT_EQ(testing_support::compareWithSnapshot(*window.snapshot(), "ui/web-page"), "");
}

TEST_F(WebViewTest, AListsMarkerSitsOnTheBaselineOfItsItemInATallLine) {
    // A line of 48 points is much taller than its letters, so a marker aligned to the top of the
    // line and not to the baseline would land many rows away from the item.
    load(R"html(<body style="margin:0"><ol style="margin:0;padding-left:40px;line-height:48px">
<li>x</li></ol></body>)html");
    auto image = window.snapshot();
    // The lowest row with ink left of the item (the marker "1.") and in it (the "x").
    auto lowestInk = [&](int fromX, int toX) {
        // Stays -1 when no ink is found. The two assertions after the measuring catch that, since
        // two values of -1 would otherwise pass as level. Rows are read from the top, so the last
        // hit is the lowest.
        int lowest = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = fromX; x < toX; ++x)
                if (image->pixel(x, y).red < 0.5)
                    lowest = y;
        return lowest;
    };
    // The list's left padding of 40 points divides the two: the marker lies in columns 0 to 39 and
    // the item starts at column 40.
    int marker = lowestInk(0, 40), item = lowestInk(40, 80);
    ASSERT_GT(marker, 0);
    ASSERT_GT(item, 0);
    // Neither the marker nor the x reaches below the baseline, so their lowest ink marks it. One
    // row of difference is allowed for smoothed edges.
    EXPECT_NEAR(marker, item, 1);
}

TEST_F(WebViewTest, TheKnownStatementsAreCarriedOutAndOthersIgnored) {
    load(R"html(<html><head><style>
body { margin: 0; background: #ff0000 }
body[orientation="90"] { background: #0000ff }
</style></head><body><div style="height:50px"></div></body></html>)html");
    // Row 150 is below the 50-point block, so the colour there is that of the body, which the
    // attribute selector switches.
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(1, 0, 0)));

    // The statement passes a bare number, but an attribute holds text, so it must become "90" to
    // match the selector in the style sheet.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.body.setAttribute('orientation', 90);"),
              "");
    window.layoutIfNeeded();
    EXPECT_EQ(web->bodyOrientation(), "90");
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(0, 0, 1)));
    web->stringByEvaluatingJavaScriptFromString("document.body.removeAttribute('orientation');");
    window.layoutIfNeeded();
    // Removing leaves no attribute at all, which is told apart from one with an empty value.
    EXPECT_EQ(web->bodyOrientation(), std::nullopt);
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(1, 0, 0)));

    EXPECT_TRUE(web->isSelectionEnabled());
    // The text holds two assignments and the last has no semicolon; selection must still be turned
    // off.
    web->stringByEvaluatingJavaScriptFromString(
        "document.body.style.webkitTouchCallout='none'; document.body.style.KhtmlUserSelect='none'");
    EXPECT_FALSE(web->isSelectionEnabled());

    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    web->stringByEvaluatingJavaScriptFromString("document.body.setAttribute('orientation', 180);");
    web->stringByEvaluatingJavaScriptFromString("location.href='file:///etc/passwd'");
    // The value 180 is not among the known statements though 90 is, so the text is matched with
    // its value and the body stays without the attribute.
    EXPECT_EQ(web->bodyOrientation(), std::nullopt);
    ASSERT_EQ(lines.size(), 2u);
    // The log gives the length and not the text of a script; the first statement is 47 characters
    // long.
    EXPECT_EQ(lines[0], "web view: a script of 47 bytes was not run (scripts are not run)");
}

TEST(WebBodyAttribute, SetsTheAttributeOnTheBodyTag) {
    struct Case {
        std::string html;
        std::string result;
    };
    // The attribute goes straight after the tag name and before the others, and the tag keeps its
    // letter case. A body tag inside a comment and a longer name such as bodyguard are passed
    // over. A page without the tag gets one in front, with no closing tag, as HTML allows that to
    // be left out.
    const Case cases[] = {
        {"<html><body><p>x</p></body></html>", "<html><body orientation=\"90\"><p>x</p></body></html>"},
        {"<BODY class=\"a\">x", "<BODY orientation=\"90\" class=\"a\">x"},
        {"<!-- <body> --><body>x", "<!-- <body> --><body orientation=\"90\">x"},
        {"<bodyguard>x</bodyguard><body>", "<bodyguard>x</bodyguard><body orientation=\"90\">"},
        {"<p>no body</p>", "<body orientation=\"90\"><p>no body</p>"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(ui::web::withBodyAttribute(entry.html, "orientation", "90"), entry.result) << entry.html;
    // The quote would end the value early and the < could be taken for a tag, so both are escaped.
    // The > means nothing special inside a quoted value and stays.
    EXPECT_EQ(ui::web::withBodyAttribute("<body>", "a", "\"><script>"), "<body a=\"&quot;>&lt;script>\">");
}

TEST_F(WebViewTest, TheAddressFragmentPicksThePartOfThePageAndSwitchesInPlace) {
    std::ofstream(base / "pages.html") << R"html(<html><head><style>
body { margin: 0; background: #ffffff }
.part { display: none; height: 300px }
body[data-page="one"] #one { display: block; background: #ff0000 }
body[data-page="two"][data-lang="de"] #two { display: block; background: #0000ff }
</style></head><body><div class="part" id="one"></div><div class="part" id="two"></div></body></html>)html";
    RecordingDelegate delegate;
    web->setDelegate(&delegate);
    // The pairs after # become data-page and data-lang on the body, and the style sheet picks the
    // visible part by them. Part one needs only the page, while part two also needs the language
    // de.
    web->loadFileAddress(ui::web::fileUrl(base / "pages.html") + "#page=one&lang=en", base);
    window.layoutIfNeeded();
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(1, 0, 0)));
    EXPECT_TRUE(web->pageAddress().ends_with("pages.html#page=one&lang=en")) << web->pageAddress();
    std::size_t loads = delegate.events.size();

    // Blue appears only if both attributes were replaced, as the page was one and the language en
    // before. The address must follow along, while the delegate hears nothing, since no load takes
    // place.
    web->stringByEvaluatingJavaScriptFromString("location.hash='page=two&lang=de'");
    window.layoutIfNeeded();
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(0, 0, 1)));
    EXPECT_TRUE(web->pageAddress().ends_with("pages.html#page=two&lang=de")) << web->pageAddress();
    EXPECT_EQ(delegate.events.size(), loads) << "switched without loading again";

    // A fragment of another form is an anchor and sets nothing; a page outside the folder fails.
    web->loadFileAddress(ui::web::fileUrl(base / "pages.html") + "#one", base);
    window.layoutIfNeeded();
    // White means that neither part is shown: the attributes of the former fragment are gone, and
    // #one sets none although a part has that id.
    EXPECT_TRUE(ui_test::near(pixel(200, 150), Color::rgba(1, 1, 1)));
    web->loadFileAddress(ui::web::fileUrl(temporary.path() / "pages.html") + "#page=one", base);
    EXPECT_EQ(delegate.events.back(), "fail");
    web->setDelegate(nullptr);
}

TEST(WebFragmentAttributesTest, PairsBecomeDataAttributes) {
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(ui::web::fragmentAttributes("page=start&lang=de"),
              (Attributes{{"data-page", "start"}, {"data-lang", "de"}}));
    // A leading # is accepted, and a pair with nothing after the equals sign keeps its name with
    // an empty value.
    EXPECT_EQ(ui::web::fragmentAttributes("#page="), (Attributes{{"data-page", ""}}));
    // One piece that is no valid pair voids the whole fragment: page=start&top yields nothing, not
    // even data-page. A capital letter, a space, a quote or a missing name also makes a pair
    // invalid.
    for (const char* other : {"", "top", "page=start&top", "Page=x", "on click=x", "=x", "a\"b=1"})
        EXPECT_TRUE(ui::web::fragmentAttributes(other).empty()) << other;
    // Only the text between the quotes comes back. The closing semicolon may be there, as here, or
    // be absent, as in the statement that switches the page in the test above.
    EXPECT_EQ(ui::web::locationHashOf("location.hash='page=step2&lang=en';"), "page=step2&lang=en");
    // A value without quotes, a quote within the value or a window. prefix is not this statement,
    // so the result is no value and not an empty fragment.
    for (const char* other : {"location.hash=page", "location.hash='a'b'", "window.location.hash='x'"})
        EXPECT_EQ(ui::web::locationHashOf(other), std::nullopt) << other;
}
