/*
 * The base formatter's defaults: any text is its own value, and no error is written.
 */
#include "platform/appkit/windows/NSFormatter.h"

namespace cocoa {

bool NSFormatter::getObjectValue(std::string& value, const std::string& text, std::string*) const {
    value = text;
    return true;
}

bool NSFormatter::isPartialStringValid(const std::string&, std::string&, std::string*) const {
    return true;
}

} // namespace cocoa
