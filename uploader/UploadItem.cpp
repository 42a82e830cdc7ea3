// The upload item's helpers.
#include "uploader/UploadItem.h"

// Looks up one text in an upload item and renders a whole item as readable text, leaving the item
// unchanged; a missing key and a non-text value both give nothing.
std::optional<std::string> ItemText(const cocoa::PlistDictionary& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end() || !it->second.isString())
        return std::nullopt;
    return it->second.string();
}

std::string DescribeItem(const cocoa::PlistDictionary& item) {
    std::string text = "{";
    for (const auto& [key, value] : item) {
        text += "\n    " + key + " = ";
        // The key is tested before the kind of value, so the password is masked whatever its type,
        // with a fixed mask that hides its length.
        if (key == kEdPasswd)
            text += "********";
        else if (value.isString())
            text += "\"" + value.string() + "\"";
        else if (value.isInteger())
            text += std::to_string(value.integer());
        else if (value.isDictionary())
            text += "{" + std::to_string(value.dictionary().size()) + " entries}";
        else
            text += "(value)";
        text += ";";
    }
    return text + "\n}";
}
