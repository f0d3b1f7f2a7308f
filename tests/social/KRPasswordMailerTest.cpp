/*
 * Tests the mailer that has password reminders sent by posting a form to a web endpoint. The text
 * is filled from localized templates, encoded as Base64, escaped into the form body and posted,
 * and it counts as sent only if the reply is a success whose body is exactly "ok". The endpoint
 * and the access word come from environment variables, which the fixture points at a local server
 * and which a test may change between two sends. The server records the requests and a log capture
 * records the lines written, so both can be searched afterwards.
 */
#include "social/mail/KRPasswordMailer.h"

#include "core/config/BuildSettings.h"
#include "core/localization/KRLocalization.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/UserDefaults.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

using orvelle::BuildSettings;
using social::KRPasswordMailer;
using testing_support::TestHttpServer;

namespace {

// Holds "+" and "/", which a form body may not carry unescaped, so a word inserted as it stands
// would not match the expected body.
constexpr const char* accessWord = "reminder-word+/secret";

class KRPasswordMailerTest : public testing::Test {
protected:
    KRPasswordMailerTest() {
        // Reads status and body when a request arrives, so a test changes the next reply by
        // assigning the two members before it sends.
        server.route("/remind.php", [this](const TestHttpServer::Request&) {
            TestHttpServer::Reply reply{status, body};
            // Offered with each reply, so that a client which kept cookies would give itself away
            // by a Cookie header on its next request.
            reply.headers.push_back({"Set-Cookie", "session=abc; Path=/"});
            return reply;
        });
        environment.set(BuildSettings::environmentVariable(BuildSettings::passwordReminderUrlKey),
                        server.url("/remind.php"));
        environment.set(BuildSettings::environmentVariable(BuildSettings::passwordReminderAccessWordKey),
                        accessWord);
    }
    // The fields of a form body, decoded.
    static std::map<std::string, std::string> fields(const std::string& body) {
        std::map<std::string, std::string> result;
        std::size_t at = 0;
        while (at <= body.size()) {
            // The last field has no "&" after it, so find returns npos and min cuts that to the
            // body's length. For "a=1&b=2" the fields end at 3 and 7; the start then moves to 8,
            // past the length of 7, and the loop stops.
            std::size_t end = std::min(body.find('&', at), body.size());
            std::string field = body.substr(at, end - at);
            std::size_t equals = field.find('=');
            result[*foundation::PercentEncoding::decode(field.substr(0, equals))] =
                *foundation::PercentEncoding::decode(field.substr(equals + 1));
            at = end + 1;
        }
        return result;
    }
    std::vector<std::string> logged() {
        // The lines are copied under the lock, so the caller can walk through them while another
        // thread logs.
        std::lock_guard lock(mutex);
        return lines;
    }

    TestHttpServer server;
    testing_support::ScopedEnvironment environment;
    int status = 200;
    std::string body = "ok";
    std::mutex mutex;
    std::vector<std::string> lines;
    // Declared last because its callback uses the mutex and the lines: it starts after they exist
    // and is destroyed before them.
    foundation::LogCapture capture{[this](std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    }};
};

TEST(KRPasswordMailerFormTest, EveryCharacterWithAMeaningInAFormIsEscaped) {
    struct Case {
        std::string value, escaped;
    };
    // Escaping works on the bytes of the UTF-8 text, so "ü" becomes the two escapes %C3%BC. A
    // space becomes %20 and not "+", letters, digits and "-._~" stay as they are, and an empty
    // value still leaves "v=".
    for (const auto& c : {Case{"a+b/c==", "a%2Bb%2Fc%3D%3D"}, Case{"two words", "two%20words"},
                          Case{"&?#%;:@,$!*'()[]", "%26%3F%23%25%3B%3A%40%2C%24%21%2A%27%28%29%5B%5D"},
                          Case{"Grüße", "Gr%C3%BC%C3%9Fe"}, Case{"line\nbreak", "line%0Abreak"},
                          Case{"AZaz09-._~", "AZaz09-._~"}, Case{"", ""}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(KRPasswordMailer::formBody({{"v", c.value}}), "v=" + c.escaped);
    }
    // Names are escaped like values, and the pairs keep the order in which they were given.
    EXPECT_EQ(KRPasswordMailer::formBody({{"a", "1"}, {"b c", "2"}}), "a=1&b%20c=2");
}

TEST_F(KRPasswordMailerTest, TheFormCarriesEveryFieldInOrderWithTheMessageInBase64) {
    // Bytes whose Base64 holds "+" and "/".
    const std::string message = "Passwort: \xc3\xbe\xc3\xbf?>>~";
    // The address has a "+" on purpose: unescaped, a form decoder would read it as a space.
    ASSERT_TRUE(KRPasswordMailer::sendMessage(message, "Your profile", "sleeper+1@example.org"));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    // Compares only the start of the header, so a charset may follow the type.
    EXPECT_EQ(request.header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_EQ(request.header("Cookie"), "");
    std::string encoded = foundation::Digest::base64Encode(message);
    // Makes sure the message really tests the escaping. Its bytes 20 c3 be end in the six-bit
    // value 62, which Base64 writes as "+", and c3 bf 3f end in 63, written as "/".
    ASSERT_NE(encoded.find_first_of("+/"), std::string::npos);
    // The message passes through two encodings, Base64 first and form escaping second; the other
    // fields are only escaped. The whole body is compared, so the order of the fields counts too.
    EXPECT_EQ(request.body,
              "version=2&password=" + foundation::PercentEncoding::encodeUnreserved(accessWord) +
                  "&email=sleeper%2B1%40example.org&subject=Your%20profile&message=" +
                  foundation::PercentEncoding::encodeUnreserved(encoded));
    auto sent = fields(request.body);
    auto decoded = foundation::Digest::base64Decode(sent["message"]);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), message);
    EXPECT_EQ(sent["password"], accessWord);

    // The cookie set by the reply is not sent back.
    KRPasswordMailer::sendMessage(message, "Again", "sleeper@example.org");
    EXPECT_EQ(server.requests().at(1).header("Cookie"), "");
    // Neither the access word nor the message, plain or encoded, reaches the log.
    status = 500;
    EXPECT_FALSE(KRPasswordMailer::sendMessage(message, "Failed", "sleeper@example.org"));
    for (const auto& line : logged()) {
        // "reminder-word" is the part of the access word that escaping leaves alone, so it finds
        // the word in a line whether it was written plain or escaped.
        for (const std::string& secret : {std::string("reminder-word"), std::string("Passwort"), encoded})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(KRPasswordMailerTest, OnlyASuccessfulReplyOfOkCountsAsSent) {
    struct Case {
        int status;
        std::string body;
        bool sent;
    };
    // Success needs both halves: "ok" with status 500 fails, and so does status 200 with another
    // case, an empty body or a trailing line break.
    for (const auto& c : {Case{200, "ok", true}, Case{200, "OK", false}, Case{200, "", false},
                          Case{200, "ok\n", false}, Case{500, "ok", false}, Case{500, "error", false}}) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        status = c.status;
        body = c.body;
        EXPECT_EQ(KRPasswordMailer::sendMessage("m", "s", "e@example.org"), c.sent);
    }
}

TEST_F(KRPasswordMailerTest, NothingGoesToAnEndpointOffHttpsOrLoopback) {
    // Scheme and host both count: plain http is refused for an outside host, and ftp is refused
    // even on the loopback address.
    for (const std::string endpoint :
         {"", "http://mail.example.com/remind.php", "ftp://127.0.0.1/remind", "file:///tmp/remind"}) {
        SCOPED_TRACE(endpoint);
        environment.set(BuildSettings::environmentVariable(BuildSettings::passwordReminderUrlKey), endpoint);
        EXPECT_FALSE(KRPasswordMailer::sendMessage("m", "s", "e@example.org"));
    }
    // Also shows that a refused endpoint does not fall back to the server address the fixture had
    // set.
    EXPECT_TRUE(server.requests().empty());
    // A server that cannot be reached fails too.
    environment.set(BuildSettings::environmentVariable(BuildSettings::passwordReminderUrlKey),
                    "http://127.0.0.1:1/remind.php");
    // This address passes the endpoint rule, so here the failure comes from the connection itself.
    EXPECT_FALSE(KRPasswordMailer::sendMessage("m", "s", "e@example.org"));
}

TEST_F(KRPasswordMailerTest, TheTextsAreFilledLiterallyInTheirOrder) {
    // The "%" in the product name must come through untouched, which it would not if the name were
    // read as part of a format.
    EXPECT_EQ(KRPasswordMailer::subjectForProduct("100% Sleep"), "Your 100% Sleep profile password");
    // The user name itself contains the marker "%@". Filled-in text is not searched again;
    // otherwise the next value would land inside the name and those after it would shift.
    EXPECT_EQ(KRPasswordMailer::messageForUserWithName("Ann %@", "p%dw", "ann@example.org", "Orvelle"),
              "Hello from Orvelle!\n\nYou asked Orvelle to remind you of the password of your profile \"Ann "
              "%@\".\nYour Orvelle password is: p%dw\n\nIf you did not ask for this reminder, you can ignore "
              "this mail.");

    ASSERT_TRUE(KRPasswordMailer::sendPassword("pw", "Ann", "ann@example.org", "Orvelle"));
    auto sent = fields(server.requests().at(0).body);
    EXPECT_EQ(sent["subject"], "Your Orvelle profile password");
    auto decoded = foundation::Digest::base64Decode(sent["message"]);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()),
              KRPasswordMailer::messageForUserWithName("Ann", "pw", "", "Orvelle"));
}

// A bundle of its own whose English body and those of three more languages are known; the
// user's language chosen per case.
TEST(KRPasswordMailerLanguageTest, AnotherLanguagesOwnTextFollowsTheEnglishAfterAnEmptyLine) {
    testing_support::TemporaryHome home;
    testing_support::ScopedEnvironment environment;
    // Reset here with the temporary home in place and again at the end, so that no stored setting
    // passes between this test and others.
    foundation::UserDefaults::resetStandardForTesting();
    std::filesystem::path root = home.path() / "bundle";
    // Writes a strings file with a single entry for one language. The body goes in unescaped, so
    // it must not contain quotes or backslashes. The stream closes at the end of its statement, so
    // the file is complete before the bundle is opened.
    auto write = [&](const std::string& language, const std::string& body) {
        std::filesystem::create_directories(root / (language + ".lproj"));
        std::ofstream(root / (language + ".lproj") / "Localization_KRPasswordMailer.strings")
            << "\"PasswordMailer_Body\" = \"" << body << "\";\n";
    };
    // The markers are filled from left to right with product, product, user name, product and
    // password, which gives the English text expected below.
    write("en", "%@ for %@: %@, your %@ password is %@");
    write("de", "%@ an %@: %@, dein %@-Passwort ist %@");
    write("fr", "%@ for %@: %@, your %@ password is %@"); // no text of its own
    // An empty translation counts as none, so Spanish gets the English text alone, without the
    // empty line.
    write("es", "");
    foundation::Bundle bundle(root);
    const std::string english = "Orvelle for Orvelle: Ann, your Orvelle password is p%w";

    struct Case {
        const char* language;
        std::string message;
    };
    for (const auto& c : {Case{"en", english},
                          Case{"de", english + "\n\nOrvelle an Orvelle: Ann, dein Orvelle-Passwort ist p%w"},
                          Case{"fr", english}, Case{"es", english}}) {
        SCOPED_TRACE(c.language);
        // Must come before the bundle is set again, because that call drops the earlier choice and
        // the language is then chosen anew from this variable.
        environment.set("LANGUAGE", c.language);
        orvelle::KRLocalization::useBundleForTesting(&bundle); // forgets the language chosen before
        EXPECT_EQ(
            KRPasswordMailer::messageForUserWithName("Ann", "p%w", "ann@example.org", "Orvelle", bundle),
            c.message);
    }
    // The localization was given the address of a local bundle, so it has to let go of it before
    // the bundle is destroyed at the end of the test.
    orvelle::KRLocalization::useBundleForTesting(nullptr);
    foundation::UserDefaults::resetStandardForTesting();
}

} // namespace
