// XML replies in place of the Foundation's XML document, on pugixml: what the programs read of a reply is the
// root element's children in order, each with its name and its string value (all text inside it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cocoa {

struct NSXMLNode {
    std::string name; // empty for a text node
    std::string stringValue;
};

// The child nodes of the root element of the UTF-8 document; whitespace-only text between elements and comments
// are not kept, as the Foundation's parse without options does. Nothing, with the parser's message in `error`,
// when the text is not well-formed XML or has no root element.
std::optional<std::vector<NSXMLNode>> RootElementChildren(std::string_view utf8Document, std::string* error = nullptr);

} // namespace cocoa
