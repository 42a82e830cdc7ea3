// XML replies in place of the Foundation's XML document, on pugixml: what the programs read of a reply is the
// root element's children in order, each with its name, its string value (all text inside it) and its own child
// elements (an order reply lists entries whose fields are elements).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cocoa {

struct NSXMLNode {
    std::string name; // empty for a text node
    std::string stringValue;
    std::vector<NSXMLNode> children; // the child elements, in order (text nodes are in stringValue)
    std::size_t childNodeCount = 0;  // the nodes directly inside: elements and texts (CDATA included)

    // The first child element of that name, or nothing: how a reply's fields are looked up by name.
    const NSXMLNode* firstChild(std::string_view childName) const;
    std::vector<const NSXMLNode*> childrenNamed(std::string_view childName) const;
};

// The child nodes of the root element of the UTF-8 document; whitespace-only text between elements and comments
// are not kept, as the Foundation's parse without options does. Nothing, with the parser's message in `error`,
// when the text is not well-formed XML or has no root element.
std::optional<std::vector<NSXMLNode>> RootElementChildren(std::string_view utf8Document, std::string* error = nullptr);

// The root element of the UTF-8 document, with its name. With `tidy` a document that is not well-formed (an HTML
// page, a reply cut short) is repaired the plain way: what was read before the first fault stands, every element
// still open is closed there. Nothing, with the parser's message in `error`, when no root element results.
std::optional<NSXMLNode> RootElement(std::string_view utf8Document, bool tidy, std::string* error = nullptr);

} // namespace cocoa
