// Helpers of the cocoa tests: a temporary folder per test, reading a file whole, and property lists printed
// as XML in failure messages.
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "platform/testing/TempFolder.h"

#include <ostream>

namespace cocoa {
inline void PrintTo(const PlistValue& value, std::ostream* out) {
    *out << value.toXML();
}
} // namespace cocoa
