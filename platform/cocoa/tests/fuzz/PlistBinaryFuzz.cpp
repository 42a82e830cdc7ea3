// Fuzz target: binary property lists from outside (the input follows the "bplist00" mark). Whatever reads must
// also write in both forms, and its XML form read back.
#include "platform/cocoa/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(8 + size);
    std::memcpy(bytes.data(), "bplist00", 8);
    if (size > 0)
        std::memcpy(bytes.data() + 8, data, size);
    std::optional<cocoa::PlistValue> value = cocoa::PlistValue::fromBytes(bytes.data(), bytes.size());
    if (!value)
        return 0;
    const std::string xml = value->toXML();
    const std::vector<std::uint8_t> binary = value->toBinary();
    // The XML form is the one stored (settings, records); it must read again. The binary form of a text that is
    // no valid UTF-8 may not (see PlistValue::toBinary), so it is only written here.
    if (!cocoa::PlistValue::fromBytes(xml.data(), xml.size()))
        std::abort();
    (void)cocoa::PlistValue::fromBytes(binary.data(), binary.size());
    return 0;
}
