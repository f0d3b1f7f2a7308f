#pragma once

#include "platform/net/HttpRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace net {

// The body of a multipart/form-data POST: text fields and files, in the order added.
class MultipartForm {
public:
    MultipartForm();

    void addField(std::string name, std::string value);
    // A file part: its field name, the file name the server sees, its type ("image/jpeg";
    // empty gives "application/octet-stream") and its bytes.
    void addFile(std::string name, std::string fileName, std::string contentType, std::string content);

    // "multipart/form-data; boundary=...".
    std::string contentType() const;
    std::string body() const;
    // Makes `request` a POST of this form: method, Content-Type and body.
    void applyTo(HttpRequest& request) const;

private:
    struct Part {
        std::string name;
        std::optional<std::string> fileName;
        std::string contentType;
        std::string content;
    };
    void add(Part part);

    std::vector<Part> m_parts;
    std::string m_boundary;
};

} // namespace net
