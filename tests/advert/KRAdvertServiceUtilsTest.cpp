/*
 * Checks the static helpers of KRAdvertServiceUtils by comparing what they return with fixed
 * expectations. The inputs come from the machine or the process: locale variables, network
 * interfaces, the machine id and a local HTTP server. Results that depend on the host are tested
 * by their shape or against each other, and failures are expected as an empty optional.
 */
#include "advert/service/KRAdvertServiceUtils.h"
#include "platform/device/MachineId.h"
#include "platform/foundation/Log.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <regex>

using advert::KRAdvertServiceUtils;

namespace {

TEST(KRAdvertServiceUtils, NamesTheDeviceByItsModel) {
    struct Case {
        const char* identifier;
        const char* name;
    };
    // An identifier without a known name comes back unchanged: "iPad3,4" and "aarch64" stand for
    // themselves, while the two PC architectures count as "iPad 2".
    const Case cases[] = {
        {"iPhone3,3", "iPhone 4"}, {"iPhone4,1", "iPhone 4s"}, {"iPod4,1", "iPod 4G"},
        {"iPad1,1", "iPad"},       {"iPad2,3", "iPad 2"},      {"x86_64", "iPad 2"},
        {"i386", "iPad 2"},        {"iPad3,4", "iPad3,4"},     {"aarch64", "aarch64"},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(KRAdvertServiceUtils::platformString(entry.identifier), entry.name);
}

TEST(KRAdvertServiceUtils, TakesTheCountryFromTheFormattingLocale) {
    struct Case {
        std::optional<std::string> all, time, lang;
        std::string country;
    };
    // LC_ALL wins over LC_TIME, and LC_TIME over LANG. The country is the part after the
    // underscore without encoding or modifier, so "sr_RS@latin" gives RS; a locale without one,
    // such as "C.UTF-8", gives US.
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "DE"},
        {std::nullopt, "fr_CA.UTF-8", "it_IT.UTF-8", "CA"},
        {std::nullopt, std::nullopt, "pt_BR.UTF-8", "BR"},
        {"C.UTF-8", std::nullopt, std::nullopt, "US"},
        {"sr_RS@latin", std::nullopt, std::nullopt, "RS"},
    };
    for (const Case& entry : cases) {
        testing_support::ScopedEnvironment environment;
        environment.set("LC_ALL", entry.all).set("LC_TIME", entry.time).set("LANG", entry.lang);
        EXPECT_EQ(KRAdvertServiceUtils::getCountry(), entry.country) << entry.country;
    }
}

TEST(KRAdvertServiceUtils, TheLanguageOverrideComesFirst) {
    KRAdvertServiceUtils::setLanguage("fr");
    EXPECT_EQ(KRAdvertServiceUtils::getLanguage(), "fr");
    // The override is static state and would outlast this test. Once it is cleared the language
    // depends on the host, so only an empty string can be ruled out.
    KRAdvertServiceUtils::setLanguage(std::nullopt);
    EXPECT_NE(KRAdvertServiceUtils::getLanguage(), "");
}

TEST(KRAdvertServiceUtils, ReadsTheHardwareAddressOrSaysWhyNot) {
    // The loopback interface has an all-zero address, so twelve zeros are a valid answer and not a
    // failure.
    EXPECT_EQ(KRAdvertServiceUtils::getMACAddress("lo"), "000000000000");
    std::vector<std::string> lines;
    // Capturing starts after the successful lookup, so the two lines expected below belong to the
    // two failing names, one each.
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(KRAdvertServiceUtils::getMACAddress("no-such-if0"), std::nullopt);
    EXPECT_EQ(KRAdvertServiceUtils::getMACAddress(""), std::nullopt);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Error: if_nametoindex error", "Error: if_nametoindex error"}));
}

TEST(KRAdvertServiceUtils, TheDeviceIdentifierIsDerivedNeverTheMachineIdItself) {
    auto machine = device::MachineId::read();
    if (!machine)
        GTEST_SKIP() << "no readable /etc/machine-id here";
    auto identifier = KRAdvertServiceUtils::getOpenUDID();
    ASSERT_TRUE(identifier);
    EXPECT_TRUE(std::regex_match(*identifier, std::regex("[0-9a-f]{40}"))) << *identifier;
    // A machine id has 32 hex digits and would fit inside the 40, so the pattern above could not
    // notice it.
    EXPECT_EQ(identifier->find(*machine), std::string::npos);
    EXPECT_EQ(KRAdvertServiceUtils::getOpenUDID(), identifier);
    EXPECT_FALSE(KRAdvertServiceUtils::getAdvertDeviceIdenty());
}

TEST(KRAdvertServiceUtils, ComparesSizesInEitherOrientation) {
    EXPECT_TRUE(KRAdvertServiceUtils::sizeHasSameDimensionsAsSize({1024, 768}, {768, 1024}));
    EXPECT_TRUE(KRAdvertServiceUtils::sizeHasSameDimensionsAsSize({1024, 768}, {1024, 768}));
    EXPECT_FALSE(KRAdvertServiceUtils::sizeHasSameDimensionsAsSize({1024, 768}, {1024, 1024}));
}

TEST(KRAdvertServiceUtils, AWaitedRequestGivesOnlyAnAcceptedBody) {
    using testing_support::TestHttpServer;
    TestHttpServer server;
    // Both replies carry the same body, so the status alone decides whether the caller gets it.
    server.route("/json/", [](const TestHttpServer::Request& request) {
        bool ok = request.query == "lang=en";
        return TestHttpServer::Reply{
            .status = ok ? 200 : 500, .body = R"([{"id_ad": 7}])", .contentType = "application/json"};
    });
    EXPECT_EQ(KRAdvertServiceUtils::jsonResponse(server.url("/json/?lang=en")), R"([{"id_ad": 7}])");
    EXPECT_EQ(KRAdvertServiceUtils::jsonResponse(server.url("/json/?lang=de")), std::nullopt); // status 500
    auto requests = server.requests();
    // The refused request was sent once and not repeated.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_EQ(KRAdvertServiceUtils::jsonResponse("http://127.0.0.1:1/json/"), std::nullopt); // no server
}

} // namespace
