/*
 * Pins how a login's return address becomes a token or an error, and which addresses give no
 * result at all.
 */
#include "platform/accounts/FacebookLoginReturn.h"

#include <gtest/gtest.h>

using accounts::FacebookLoginReturn;

TEST(FacebookLoginReturnTest, ReadsTheTokenExpiryAndStateUnescaped) {
    // Values are unescaped after the split: %2B gives +, %3D gives = and %20 a space.
    auto parsed = FacebookLoginReturn::parse(
        "fb123://authorize#access_token=AB%2BC%3D&expires_in=5183999&state=S%201", "fb123://authorize");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->accessToken, "AB+C=");
    EXPECT_EQ(parsed->expiresIn, 5183999);
    EXPECT_EQ(parsed->state, "S 1");
    EXPECT_EQ(parsed->error, "");
}

TEST(FacebookLoginReturnTest, ARefusalOrAReturnWithoutTokenIsAnError) {
    auto refused =
        FacebookLoginReturn::parse("fb123://authorize/?error=access_denied&state=s", "fb123://authorize");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, "access_denied");
    // An expiry that is not a number reads as 0 and does not make the parse fail.
    auto empty = FacebookLoginReturn::parse("fb123://authorize#state=s&expires_in=abc", "fb123://authorize");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->error, "no_token");
    EXPECT_EQ(empty->expiresIn, 0);
}

TEST(FacebookLoginReturnTest, OtherAddressesAreNotReturns) {
    // fb1234 and authorizex rule out loose prefix matching, and one bad escape, %zz, rejects the
    // whole return.
    for (const char* url : {"fb1234://authorize#access_token=x", "fb123://other#access_token=x",
                            "fb123://authorizex#access_token=x", "https://example.com/", "fb123://authorize",
                            "fb123://authorize#access_token=%zz"})
        EXPECT_FALSE(FacebookLoginReturn::parse(url, "fb123://authorize")) << url;
}
