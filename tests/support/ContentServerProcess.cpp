/*
 * Starts the content server as a child process, takes its first output line as the base URL, and
 * steers it over HTTP through its /_control paths. Without that line m_baseUrl stays empty, which
 * is how started() reports failure.
 */
#include "tests/support/ContentServerProcess.h"

#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

namespace testing_support {

ContentServerProcess::ContentServerProcess(std::vector<std::string> arguments) {
    std::vector<std::string> command = {ORVELLE_CONTENT_SERVER, "--port", "0"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_process = ChildProcess::start(command);
    if (!m_process) {
        ADD_FAILURE() << "cannot start " << ORVELLE_CONTENT_SERVER;
        return;
    }
    auto line = m_process->readLine(30);
    if (!line || !line->starts_with("http://127.0.0.1:")) {
        ADD_FAILURE() << "the content server did not print its address";
        return;
    }
    m_baseUrl = *line;
}

bool ContentServerProcess::setFaults(const std::string& faults) const {
    // faults goes into the query as it is, so a value with & or spaces must come already
    // percent-encoded.
    auto response = net::HttpClient::send(net::HttpRequest::get(url("/_control/faults?set=" + faults)));
    return response && response->statusCode == 200;
}

std::string ContentServerProcess::requestsJson() const {
    auto response = net::HttpClient::send(net::HttpRequest::get(url("/_control/requests")));
    // Empty text means that no response came; the status is not looked at.
    return response ? response->body : "";
}

} // namespace testing_support
