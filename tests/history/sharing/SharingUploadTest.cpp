/*
 * Uploads a small picture to a test HTTP server and checks the form that arrives, the links taken
 * from the reply and the lines logged. The fixture writes chart.jpg into a temporary folder and
 * collects log lines in logged. A test sets the reply with answer(), calls upload(), and then
 * looks at the returned links, the server's requests or the log. The order matters, since the
 * route has to exist before the upload asks for it. The last test runs the reply parser alone,
 * with no server.
 */
#include "history/sharing/SharingUpload.h"
#include "history/sharing/SharingReply.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using orvelle::SharingLinks;
using orvelle::SharingReply;
using orvelle::SharingUpload;
using testing_support::TestHttpServer;

constexpr const char* salt = "0123456789abcdefghij";

class SharingManagerUploadTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the folder and the picture's bytes exist when
    // the file is written.
    SharingManagerUploadTest() : m_capture([this](std::string_view line) { logged.emplace_back(line); }) {
        std::ofstream(folder.path() / "chart.jpg", std::ios::binary) << picture;
    }

    // Answers every upload with reply.
    void answer(TestHttpServer::Reply reply) {
        // The handler runs after answer() has returned, so it keeps its own copy of the reply. The
        // table test calls this once per case and relies on the newest reply being the one served.
        server.route("/index.php", [reply](const TestHttpServer::Request&) { return reply; });
    }
    SharingLinks upload() const {
        return SharingUpload(server.url(""), salt).upload("chart.jpg", folder.path());
    }

    const std::string picture = std::string("\xff\xd8\xff\xe0 picture \0 bytes \xff\xd9", 22);
    testing_support::TemporaryDirectory folder;
    TestHttpServer server;
    std::vector<std::string> logged;

private:
    // Declared last so that it is built after logged and destroyed before it; the callback then
    // cannot append to a vector that is already gone.
    foundation::LogCapture m_capture;
};

TEST_F(SharingManagerUploadTest, SendsTheChecksumTheProductAndThePictureAsAForm) {
    answer({.body = "<r><full>http://s/long</full><bitly>http://b/s</bitly></r>"});
    upload();

    auto requests = server.requests();
    // Both assertions stop the test before a missing request is indexed or a missing part, which
    // comes back as null, is dereferenced.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/index.php");
    const auto* crc = requests[0].part("crc");
    const auto* app = requests[0].part("app");
    const auto* file = requests[0].part("upload");
    ASSERT_TRUE(crc && app && file);
    // The checksum covers the file name followed by the salt, not the picture, so other contents
    // under the same name would give the same value.
    EXPECT_EQ(crc->content, foundation::Digest::md5HexLower(std::string("chart.jpg") + salt));
    // The line above compares against the project's own digest helper; these two checks fix the
    // format, 32 lower-case hex digits, independently of it.
    EXPECT_EQ(crc->content.size(), 32u);
    EXPECT_EQ(crc->content.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(app->content, "Orvelle");
    EXPECT_EQ(file->fileName, "chart.jpg");
    EXPECT_EQ(file->contentType, "image/jpeg");
    // The picture has a zero byte in its middle, so this fails if the contents are cut short like
    // a C string.
    EXPECT_EQ(file->content, picture);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "filePath: " + (folder.path() / "chart.jpg").string()),
              logged.end());
}

TEST_F(SharingManagerUploadTest, TheFormsPartsComeInTheServersOrder) {
    std::string body = SharingUpload(server.url(""), salt).form("chart.jpg", picture).body();
    auto crc = body.find("name=\"crc\"");
    auto app = body.find("name=\"app\"");
    auto file = body.find("name=\"upload\"");
    // Checking the last part is enough. A missing name gives npos, the largest value, so a missing
    // crc fails the first comparison below and a missing app the second.
    ASSERT_NE(file, std::string::npos);
    EXPECT_LT(crc, app);
    EXPECT_LT(app, file);
}

TEST_F(SharingManagerUploadTest, RepliesGiveTheLinksTheyHoldAndNoneWhenTheyFail) {
    struct Case {
        const char* what;
        TestHttpServer::Reply reply;
        std::optional<std::string> full;
        std::optional<std::string> bitly;
    };
    // Well-formed and holding both links, so only its size can explain an empty result: the
    // padding alone is maxReplySize long and the tags push the body over it.
    std::string large = "<r><full>http://s/long</full><bitly>http://b/s</bitly><pad>" +
                        std::string(SharingUpload::maxReplySize, 'x') + "</pad></r>";
    const std::vector<Case> cases{
        {"both",
         {.body = "<?xml version=\"1.0\"?><r><full>http://s/l</full><bitly>http://b/s</bitly></r>"},
         "http://s/l",
         "http://b/s"},
        {"only full", {.body = "<r><full>http://s/l</full></r>"}, "http://s/l", std::nullopt},
        {"only bitly", {.body = "<r><bitly>http://b/s</bitly></r>"}, std::nullopt, "http://b/s"},
        {"text elsewhere is ignored",
         {.body = "<r>before<full>http://s/<i>in</i>l</full>after<bitly>b</bitly></r>"},
         "http://s/",
         "b"},
        {"cdata",
         {.body = "<r><full><![CDATA[http://s/l?a=1&b=2]]></full></r>"},
         "http://s/l?a=1&b=2",
         std::nullopt},
        {"malformed", {.body = "<r><full>http://s/l</r>"}, std::nullopt, std::nullopt},
        {"status 500", {.status = 500, .body = "<r><full>http://s/l</full></r>"}, std::nullopt, std::nullopt},
        {"larger than 64 KiB", {.body = large}, std::nullopt, std::nullopt},
        {"entity expansion",
         {.body = "<!DOCTYPE r [<!ENTITY a \"http://evil/\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                  "<r><full>&b;</full></r>"},
         std::nullopt,
         std::nullopt},
        {"external entity",
         {.body = "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r><full>&e;</full></r>"},
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.reply);
        SharingLinks links = upload();
        EXPECT_EQ(links.full, c.full);
        EXPECT_EQ(links.bitly, c.bitly);
    }
}

TEST_F(SharingManagerUploadTest, AReplyThatDoesNotParseLogsTheParsersMessage) {
    answer({.body = "<r><full>"});
    upload();
    // Only the start of the line is compared, which leaves the parser's own wording and the
    // position free to vary.
    EXPECT_NE(
        std::find_if(logged.begin(), logged.end(),
                     [](const std::string& line) { return line.starts_with("error parsing XML: XML line"); }),
        logged.end());
}

TEST_F(SharingManagerUploadTest, AMissingFileOrNoServerSendsNothing) {
    // A usable reply is ready, so a request sent by mistake would show up as a link as well as in
    // the server's list.
    answer({.body = "<r><full>http://s/l</full></r>"});
    SharingLinks missing = SharingUpload(server.url(""), salt).upload("other.jpg", folder.path());
    SharingLinks noServer = SharingUpload("", salt).upload("chart.jpg", folder.path());
    EXPECT_FALSE(missing.full || missing.bitly || noServer.full || noServer.bitly);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_NE(
        std::find_if(logged.begin(), logged.end(),
                     [](const std::string& line) { return line.find("no sharing server") != line.npos; }),
        logged.end());
}

// A second full replaces the first, giving "two". An empty bitly element yields a present but
// empty string, unlike a missing element, which yields nullopt.
TEST(SharingManagerReply, TheLastOfRepeatedElementsCountsAndAnEmptyOneIsEmpty) {
    auto links = SharingReply::parse("<r><full>one</full><full>two</full><bitly/></r>");
    ASSERT_TRUE(links);
    EXPECT_EQ(links->full, "two");
    EXPECT_EQ(links->bitly, "");
}

} // namespace
