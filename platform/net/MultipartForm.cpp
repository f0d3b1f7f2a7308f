#include "platform/net/MultipartForm.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>

namespace net {

namespace {

std::string randomBoundary() {
    std::random_device source;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string boundary = "----OrvelleFormBoundary";
    for (int index = 0; index < 24; ++index)
        boundary += "0123456789abcdef"[digit(source)];
    return boundary;
}

// A name or file name inside a quoted header parameter: quotes and line breaks are escaped
// the way browsers do, so that no value can end the parameter or the header.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    for (char character : text) {
        if (character == '"')
            result += "%22";
        else if (character == '\r')
            result += "%0D";
        else if (character == '\n')
            result += "%0A";
        else
            result += character;
    }
    return result + "\"";
}

} // namespace

MultipartForm::MultipartForm() : m_boundary(randomBoundary()) {}

void MultipartForm::addField(std::string name, std::string value) {
    add({std::move(name), std::nullopt, "", std::move(value)});
}

void MultipartForm::addFile(std::string name, std::string fileName, std::string contentType,
                            std::string content) {
    add({std::move(name), std::move(fileName),
         contentType.empty() ? "application/octet-stream" : std::move(contentType), std::move(content)});
}

void MultipartForm::add(Part part) {
    m_parts.push_back(std::move(part));
    // The boundary must not occur in any part; a random one practically never does.
    while (std::any_of(m_parts.begin(), m_parts.end(),
                       [&](const Part& each) { return each.content.find(m_boundary) != std::string::npos; }))
        m_boundary = randomBoundary();
}

std::string MultipartForm::contentType() const {
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string MultipartForm::body() const {
    std::string body;
    for (const Part& part : m_parts) {
        body += fmt::format("--{}\r\nContent-Disposition: form-data; name={}", m_boundary, quoted(part.name));
        if (part.fileName)
            body +=
                fmt::format("; filename={}\r\nContent-Type: {}", quoted(*part.fileName), part.contentType);
        body += "\r\n\r\n";
        body += part.content;
        body += "\r\n";
    }
    body += fmt::format("--{}--\r\n", m_boundary);
    return body;
}

void MultipartForm::applyTo(HttpRequest& request) const {
    request.method = "POST";
    request.setHeader("Content-Type", contentType());
    request.body = body();
}

} // namespace net
