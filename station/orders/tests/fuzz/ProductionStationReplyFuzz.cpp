// Fuzz target: the production-station service's replies, read as the station's client reads them (the root
// element, a document that is not well-formed repaired). The reader never reads outside the bytes, every element
// counts at least its child elements among its nodes, and reading the same bytes again gives the same tree. Its
// seeds (seeds/ProductionStationReplyFuzz/) are a sitting record, a production record, a record of text alone, a
// warning and a reply cut short.
#include "platform/xml/NSXMLDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const cocoa::NSXMLNode& node) {
    if (node.childNodeCount < node.children.size())
        std::abort();
    for (const cocoa::NSXMLNode& child : node.children) {
        if (child.name.empty())
            std::abort(); // text is in the string value, never a child element
        Check(child);
    }
}

bool Same(const cocoa::NSXMLNode& a, const cocoa::NSXMLNode& b) {
    if (a.name != b.name || a.stringValue != b.stringValue || a.childNodeCount != b.childNodeCount ||
        a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!Same(a.children[i], b.children[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto root = cocoa::RootElement(reply, true);
    if (!root)
        return 0;
    Check(*root);
    const auto again = cocoa::RootElement(reply, true);
    if (!again || !Same(*root, *again))
        std::abort();
    return 0;
}
