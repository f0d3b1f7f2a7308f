#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gl {

// A small tree over an XML file: element names, their attributes and their nesting (text is
// not kept). Read with the project's event-driven XML reader, so no network, DTD or entity
// is ever loaded. Any thread; one tree belongs to one thread at a time.
class XMLDom {
public:
    // A root without a name whose only child is the file's root element; a root without
    // children when the file cannot be read or is not well-formed XML (logged).
    static std::unique_ptr<XMLDom> domFromFile(const std::filesystem::path& path);
    // The same for a document in memory.
    static std::unique_ptr<XMLDom> domFromText(std::string_view document);

    XMLDom() = default;
    XMLDom(const XMLDom&) = delete;
    XMLDom& operator=(const XMLDom&) = delete;

    // The first child of that name, or nullptr.
    XMLDom* findChild(std::string_view childName) const;
    // The child after child, or nullptr (also when child is not one of this node's).
    XMLDom* nextChild(const XMLDom* child) const;

    const std::vector<std::unique_ptr<XMLDom>>& childs() const { return m_childs; }
    XMLDom* parent() const { return m_parent; }

    std::string name;
    std::string value; // never filled
    std::map<std::string, std::string> attributes;

private:
    std::vector<std::unique_ptr<XMLDom>> m_childs;
    XMLDom* m_parent = nullptr;
};

} // namespace gl
