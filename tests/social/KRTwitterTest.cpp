/*
 * Posts statuses through KRTwitter to a local HTTP server that plays the Twitter API, and checks
 * what arrives there and which alerts come back. The server's handler works out the OAuth
 * signature anew from the request and the secret it knows for the token; only a match is stored in
 * statuses and answered with the chosen status code. Alerts are gathered on the main thread
 * through the presenter given to each poster, so a test has to run the main run loop to see them.
 * A mutex and a condition let a test hold the answer back.
 */
#include "social/twitter/NorvaneTwitter.h"

#include "social/compose/KRTwitterPublishController_iPad.h"
#include "social/twitter/KRTwitterDelegate.h"

#include "core/config/BuildSettings.h"
#include "platform/accounts/AccountStore.h"
#include "platform/accounts/OAuthSigner.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "social/tabbar/KRNavigationController.h"

#include "tests/social/SocialTestServer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using accounts::AccountStore;
using accounts::AccountType;
using accounts::OAuthSigner;
using foundation::PercentEncoding;
using foundation::RunLoop;
using orvelle::BuildSettings;
using social::SocialAlert;
using social_testing::SocialTestServer;
using testing_support::TestHttpServer;

namespace {

// The Authorization header's parameters, unescaped.
OAuthSigner::Parameters oauthParameters(std::string header) {
    OAuthSigner::Parameters parameters;
    // Without the prefix the result is empty, so the handler finds no signature and refuses the
    // request.
    if (!header.starts_with("OAuth "))
        return parameters;
    header.erase(0, 6);
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(", ", start);
        std::string pair = header.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t equals = pair.find('=');
        // Cuts the quotes off: for oauth_token="tw-token" the pair is 22 long and equals is 11, so
        // the value starts at 13 and is 22 - 11 - 3 = 8 long, which gives tw-token.
        std::string value = pair.substr(equals + 2, pair.size() - equals - 3);
        parameters.emplace_back(pair.substr(0, equals), PercentEncoding::decode(value).value_or(""));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return parameters;
}

class TaggedTwitter : public social::KRTwitter {
public:
    using KRTwitter::KRTwitter;
    // The text has no # of its own; the status gets it when the tag is appended.
    std::optional<std::string> tag() const override { return "sleep"; }
};

// A poster that shows a compose screen with a tinted bar, and the screen it made.
class ComposingTwitter : public social::KRTwitter {
public:
    using KRTwitter::KRTwitter;
    // Keeps the screen it hands out, so a test can reach the one that chain() puts up. The method
    // is const, which is why made is mutable.
    std::shared_ptr<social::KRTwitterPublishController> publishController() const override {
        made = std::make_shared<social::KRTwitterPublishController_iPad>();
        return made;
    }
    std::optional<ui::Color> tintColor() const override { return ui::Color::rgba(0.2, 0.5, 0.8); }
    mutable std::shared_ptr<social::KRTwitterPublishController> made;
};

// Only writes the calls down and dismisses nothing, so the sheet stays up until a test takes it
// away itself.
struct DismissCalls : social::KRTwitterDelegate {
    void shouldDismissTwitterController() override { calls.push_back("shouldDismiss"); }
    void didDismissTwitterController() override { calls.push_back("didDismiss"); }
    std::vector<std::string> calls;
};

// A Twitter API on the fake's server whose status update checks the OAuth signature.
class KRTwitterTest : public testing::Test {
protected:
    // Runs before any member is destroyed: a handler still waiting, say after a failed assertion
    // ended a test early, is let go before the server is taken down.
    ~KRTwitterTest() override { allowAnswer(); }
    KRTwitterTest() {
        // No line logged while posting may show the user's or the program's keys.
        fake.secrets.insert(fake.secrets.end(), {"tw-token", "tw-secret", "not-the-secret", "csecret"});
        fake.environment.set(BuildSettings::environmentVariable(BuildSettings::twitterApiUrlKey),
                             fake.server.url(""));
        fake.environment.set(BuildSettings::environmentVariable(BuildSettings::twitterConsumerKeyKey),
                             "ckey");
        fake.environment.set(BuildSettings::environmentVariable(BuildSettings::twitterConsumerSecretKey),
                             "csecret");
        fake.server.route("/1/statuses/update.json", [this](const TestHttpServer::Request& request) {
            auto oauth = oauthParameters(request.header("Authorization"));
            std::string signature;
            // The signature covers the body's parameters and the OAuth ones alike, so both go into
            // one list. The body is read as a query string, hence the ? put in front of it.
            OAuthSigner::Parameters signedOnes = OAuthSigner::queryParameters("?" + request.body);
            for (const auto& [name, value] : oauth) {
                // The signature cannot be part of what it signs, so it is set aside for the
                // comparison.
                if (name == "oauth_signature")
                    signature = value;
                else
                    signedOnes.emplace_back(name, value);
            }
            std::string base = OAuthSigner::signatureBaseString(
                "POST", fake.server.url("/1/statuses/update.json"), signedOnes);
            // Held to the end of the handler, apart from the wait below, which gives the mutex up
            // so that the test can look at statuses meanwhile.
            std::unique_lock lock(mutex);
            if (signature.empty() || signature != OAuthSigner::signature(base, "csecret", secretOf(oauth)))
                return TestHttpServer::Reply{.status = 401, .body = "{}"};
            // Skips the 7 characters of "status=", so the text has to be the first parameter in
            // the body.
            statuses.push_back(PercentEncoding::decode(request.body.substr(7)).value_or("?"));
            if (holdAnswer)
                RunLoop::main().post([] {}); // wakes the test's wait for the status
            answerAllowed.wait(lock, [this] { return !holdAnswer; });
            return TestHttpServer::Reply{.status = status, .body = "{}"};
        });
    }
    // Gives the secret the service would hold for the token: "tw-secret" for "tw-token",
    // "other-secret" for another token, and nothing without a token. The account's own secret is
    // not looked at, which lets a test store a wrong one.
    std::string secretOf(const OAuthSigner::Parameters& oauth) {
        for (const auto& [name, value] : oauth) {
            if (name == "oauth_token")
                return value == "tw-token" ? "tw-secret" : "other-secret";
        }
        return "";
    }
    void addAccount(std::string name, std::string token, std::string secret) {
        ASSERT_TRUE(AccountStore::shared().saveAccount({AccountType::Twitter, name, token, secret, {}}));
    }
    // Posts and waits for the alert (or for nothing, a short while).
    std::vector<SocialAlert> post(const std::string& message, bool tagged = false, bool alertComes = true) {
        std::size_t before = alerts.size();
        std::shared_ptr<social::KRTwitter> poster = tagged ? std::make_shared<TaggedTwitter>(presenter())
                                                           : std::make_shared<social::KRTwitter>(presenter());
        poster->setMessage(message);
        poster->chain();
        // The caller's pointer goes before the answer comes, so a post made here also needs the
        // poster to stay alive by itself.
        poster.reset();
        RunLoop::main().runUntil([&] { return alerts.size() > before; }, alertComes ? 30 : 0.5);
        // Goes on a little after the first alert, so that a second one for the same post would end
        // up in the result and fail the comparison.
        RunLoop::main().runFor(0.1);
        return {alerts.begin() + long(before), alerts.end()};
    }
    // Alerts are expected on the main thread, so the vector needs no lock. The function captures
    // this, so it must not be called once the fixture is gone.
    social::AlertPresenter presenter() {
        return [this](const SocialAlert& alert) {
            EXPECT_TRUE(RunLoop::isMainThread());
            alerts.push_back(alert);
        };
    }
    // The key is the second field and the third stays empty; the account error has it the other
    // way round.
    static SocialAlert titled(const char* key) { return {"Localizable_KRTwitter", key, "", "OkButtonTitle"}; }

    // Made before the fake's server and gone after it, whose handler waits on them. While
    // holdAnswer is set, the update's answer waits (allowAnswer() lets it go).
    std::mutex mutex;
    bool holdAnswer = false;
    std::condition_variable answerAllowed;
    void allowAnswer() {
        {
            // Changed under the mutex, so that the handler cannot check the flag and then miss the
            // notification before it begins to wait.
            std::lock_guard lock(mutex);
            holdAnswer = false;
        }
        answerAllowed.notify_all();
    }
    SocialTestServer fake;
    int status = 200;
    std::vector<std::string> statuses;
    std::vector<SocialAlert> alerts;
};

TEST_F(KRTwitterTest, ASignedStatusIsPostedWithTheFirstAccountAndTheOutcomeShown) {
    addAccount("ada", "tw-token", "tw-secret");
    addAccount("bob", "other-token", "other-secret");
    EXPECT_TRUE(social::KRTwitter::twitterIsEnabled());
    // The & and % would break the form body if sent raw, and OAuth wants *, !, ' and the brackets
    // escaped but ~ left alone, so this text tests both the encoding and the signature.
    EXPECT_EQ(post("Rain & 100% *!'()~"), std::vector<SocialAlert>{titled("Twitter_PostSuccessAlert")});
    EXPECT_EQ(statuses, std::vector<std::string>{"Rain & 100% *!'()~"});
    auto request = fake.requestsFor("/1/statuses/update.json").at(0);
    EXPECT_NE(request.header("Authorization").find("oauth_token=\"tw-token\""), std::string::npos);

    struct Case {
        int status;
        const char* alert;
    };
    for (const Case& c : {Case{403, "Twitter_PostLimitAlert"}, Case{500, "Twitter_InternetErrorAlert"}}) {
        status = c.status;
        EXPECT_EQ(post("again"), std::vector<SocialAlert>{titled(c.alert)}) << c.status;
    }
}

TEST_F(KRTwitterTest, AWrongSignatureIsRefusedAndShownAsAFailure) {
    // The token is the known one but the secret is not: the client signs with this secret, the
    // handler with "tw-secret", and the two signatures differ, which brings a 401.
    addAccount("ada", "tw-token", "not-the-secret");
    EXPECT_EQ(post("Good night"), std::vector<SocialAlert>{titled("Twitter_InternetErrorAlert")});
    EXPECT_TRUE(statuses.empty());
}

TEST_F(KRTwitterTest, ATagIsAppendedToTheMessage) {
    addAccount("ada", "tw-token", "tw-secret");
    post("Good night", true);
    EXPECT_EQ(statuses, std::vector<std::string>{"Good night #sleep"});
}

TEST_F(KRTwitterTest, WithoutAnAccountOnlyTheAccountErrorShows) {
    EXPECT_FALSE(social::KRTwitter::twitterIsEnabled());
    EXPECT_TRUE(social::KRTwitter::twitterIsAvailable());
    EXPECT_EQ(post("Good night"), (std::vector<SocialAlert>{{"Localizable_KRTwitter", "",
                                                             "Twitter_AccountError", "OkButtonTitle"}}));
    EXPECT_TRUE(fake.server.requests().empty());
}

TEST_F(KRTwitterTest, AnEmptyMessageSendsAndShowsNothing) {
    addAccount("ada", "tw-token", "tw-secret");
    EXPECT_TRUE(post("", false, false).empty());
    EXPECT_TRUE(fake.server.requests().empty());
}

TEST_F(KRTwitterTest, NoResponseOrAPlainHttpApiShowsTheInternetError) {
    addAccount("ada", "tw-token", "tw-secret");
    fake.environment.set(BuildSettings::environmentVariable(BuildSettings::twitterApiUrlKey),
                         "http://127.0.0.1:1");
    EXPECT_EQ(post("Good night"), std::vector<SocialAlert>{titled("Twitter_InternetErrorAlert")});
    // The .invalid ending is reserved and resolves to no host, so no real service can be reached
    // from here.
    fake.environment.set(BuildSettings::environmentVariable(BuildSettings::twitterApiUrlKey),
                         "http://api.example.invalid");
    EXPECT_EQ(post("Good night"), std::vector<SocialAlert>{titled("Twitter_InternetErrorAlert")});
}

TEST_F(KRTwitterTest, AnUpdateUnderWayKeepsNoOtherAccessRequestWaiting) {
    addAccount("ada", "tw-token", "tw-secret");
    {
        std::lock_guard lock(mutex);
        holdAnswer = true;
    }
    auto poster = std::make_shared<social::KRTwitter>(presenter());
    poster->setMessage("Good night");
    poster->chain();
    poster.reset(); // the post keeps itself
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !statuses.empty();
        },
        30));

    // The account store answers while the update still waits for its answer.
    bool answered = false;
    AccountStore::shared().requestAccessToAccountsWithType(
        AccountType::Twitter, [&answered](bool, const std::optional<foundation::Error>&) {
            RunLoop::main().post([&answered] { answered = true; });
        });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return answered; }, 20));
    // No alert yet proves that the update was still waiting when the store answered.
    EXPECT_TRUE(alerts.empty());

    allowAnswer();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !alerts.empty(); }, 30));
    EXPECT_EQ(alerts, std::vector<SocialAlert>{titled("Twitter_PostSuccessAlert")});
}

} // namespace

TEST_F(KRTwitterTest, AComposeScreenShowsTheMessageAndSendsItAsEditedUntilItIsDismissed) {
    addAccount("ada", "tw-token", "tw-secret");
    ui::Window window{{1024, 768}, 1};
    auto parent = std::make_shared<ui::ViewController>("Parent");
    window.setRootViewController(parent);
    auto delegate = std::make_shared<DismissCalls>();
    auto poster = std::make_shared<ComposingTwitter>(presenter());
    // Watches the poster without keeping it alive, to tell when the post has let go of itself.
    std::weak_ptr<social::KRTwitter> alive = poster;
    poster->setMessage("Good night");
    poster->setParentController(parent);
    poster->setDelegate(delegate);
    poster->chain();
    auto screen = poster->made;
    poster.reset(); // the post keeps itself

    // On the tablet without a popover: a form sheet whose bar takes the poster's tint.
    auto* sheet = dynamic_cast<social::KRNavigationController*>(parent->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ViewController::PresentationStyle::FormSheet);
    EXPECT_EQ(sheet->topViewController(), screen.get());
    EXPECT_EQ(sheet->navigationBar().tintColor(), ui::Color::rgba(0.2, 0.5, 0.8));
    EXPECT_EQ(screen->textView().text(), "Good night");
    RunLoop::main().runFor(0.2);
    EXPECT_TRUE(statuses.empty()); // nothing goes before the user publishes

    // The left button and the publish button each ask the delegate to dismiss, which makes the two
    // shouldDismiss calls checked below. As the delegate does nothing about the first, the screen
    // can still publish.
    screen->leftNavigationButtonTapped();
    screen->textView().setText("Good night, moon");
    screen->publishButtonTouched();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !alerts.empty(); }, 30));
    EXPECT_EQ(statuses, std::vector<std::string>{"Good night, moon"});
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"shouldDismiss", "shouldDismiss"}));
    EXPECT_FALSE(alive.expired()); // until the screen has gone
    screen->delegate().lock()->didDismissKRTwitterPublishController(*screen);
    EXPECT_EQ(delegate->calls.back(), "didDismiss");
    // The sheet and this test's pointer to the screen are given up, then the loop runs a little so
    // that pending tasks can finish and release the poster.
    parent->dismissViewController(false);
    screen.reset();
    RunLoop::main().runFor(0.1);
    EXPECT_TRUE(alive.expired());
}
