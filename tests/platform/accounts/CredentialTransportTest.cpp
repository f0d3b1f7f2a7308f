/*
 * Checks which addresses may carry credentials: https to a named host, or plain http to this
 * machine alone.
 */
#include "platform/accounts/CredentialTransport.h"

#include <gtest/gtest.h>

TEST(CredentialTransportTest, OnlyHttpsAndThisMachineCarryCredentials) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://graph.example.com/me", true},
        {"HTTPS://graph.example.com", true},
        {"http://127.0.0.1:8080/me", true},
        {"http://127.1.2.3/me", true},
        {"http://localhost/me", true},
        {"http://[::1]:99/me", true},
        {"http://graph.example.com/me", false},
        {"http://127.0.0.1.example.com/me", false},
        {"http://127.0.0.1@evil.example.com/me", false},
        {"http://evil.example.com/?127.0.0.1", false},
        {"ftp://127.0.0.1/me", false},
        {"https:///me", false},
        {"graph.example.com/me", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(accounts::mayCarryCredentials(c.url), c.allowed) << c.url;
}
