// Reply parsing through pugixml; a document type declaration is skipped, and no entity or external file is read.
#include "platform/xml/NSXMLDocument.h"

#include <pugixml.hpp>

namespace cocoa {

namespace {

// Turns UTF-8 XML text into NSXMLNode trees that own copies of their strings, so nothing returned
// refers to the pugixml document, which ends with each call. RootElementChildren and RootElement
// parse the text, find the root element and pass elements to elementNode, which recurses through
// child elements and has collectText join the text and CDATA at every depth in document order. An
// inner text therefore appears again in each ancestor: "Saved <b>two</b> pictures" gives "two" on
// b and "Saved two pictures" on its parent.
void collectText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            collectText(child, out);
    }
}

NSXMLNode elementNode(const pugi::xml_node& element) {
    NSXMLNode node{element.name(), {}, {}};
    collectText(element, node.stringValue);
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_element)
            node.children.push_back(elementNode(child));
        // Texts are counted although they get no entry in children, so the two sizes can differ:
        // "<r>x<a>1</a><![CDATA[y]]></r>" counts 3 nodes but keeps 1 child.
        if (child.type() == pugi::node_element || child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            ++node.childNodeCount;
    }
    return node;
}

} // namespace

const NSXMLNode* NSXMLNode::firstChild(std::string_view childName) const {
    // The pointer handed back points into this node's own children, so it holds only while that
    // vector is neither changed nor destroyed. The same goes for the pointers from childrenNamed.
    for (const NSXMLNode& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

std::vector<const NSXMLNode*> NSXMLNode::childrenNamed(std::string_view childName) const {
    std::vector<const NSXMLNode*> found;
    for (const NSXMLNode& child : children)
        if (child.name == childName)
            found.push_back(&child);
    return found;
}

std::optional<std::vector<NSXMLNode>> RootElementChildren(std::string_view utf8Document, std::string* error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(utf8Document.data(), utf8Document.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        if (error)
            *error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (!root) {
        if (error)
            *error = "no root element";
        return std::nullopt;
    }
    std::vector<NSXMLNode> children;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element) {
            children.push_back(elementNode(child));
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // A text directly under the root becomes an entry with an empty name, which keeps its
            // position: "<r><a>1</a>tail</r>" gives a, then "tail".
            children.push_back({{}, child.value(), {}});
        }
    }
    return children;
}

std::optional<NSXMLNode> RootElement(std::string_view utf8Document, bool tidy, std::string* error) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed =
        document.load_buffer(utf8Document.data(), utf8Document.size(), pugi::parse_default, pugi::encoding_utf8);
    // pugixml keeps the tree it built up to a fault, its open elements closed there: that tree is the repair.
    if (!parsed && !tidy) {
        if (error)
            *error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (!root) {
        // With tidy a failed parse can get this far, so the parser's own message is preferred
        // whenever there is one.
        if (error)
            *error = parsed ? std::string("no root element")
                            : std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return std::nullopt;
    }
    return elementNode(root);
}

} // namespace cocoa
