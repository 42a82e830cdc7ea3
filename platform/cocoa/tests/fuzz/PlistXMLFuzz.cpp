// Fuzz target: XML property lists from outside. Whatever reads must also write in both forms, and its
// XML form read back.
#include "platform/cocoa/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<cocoa::PlistValue> value = cocoa::PlistValue::fromBytes(data, size);
    if (!value)
        return 0;
    const std::string xml = value->toXML();
    const std::vector<std::uint8_t> binary = value->toBinary();
    // What was read is a list this system can store: both written forms read again.
    // The XML form is the one stored (settings, records); it must read again. The binary form of a text that is
    // no valid UTF-8 may not (see PlistValue::toBinary), so it is only written here.
    if (!cocoa::PlistValue::fromBytes(xml.data(), xml.size()))
        std::abort();
    (void)cocoa::PlistValue::fromBytes(binary.data(), binary.size());
    return 0;
}
