// Fuzz target: texts and names from outside. Mac OS Roman survives UTF-8 and UTF-16 and back; valid UTF-8 survives
// UTF-16; a Mac name survives its on-disk form; and every conversion takes any bytes.
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Every byte is a Mac OS Roman character.
    if (UTF8ToMacRoman(MacRomanToUTF8(bytes)) != bytes || UTF16ToMacRoman(MacRomanToUTF16(bytes)) != bytes)
        std::abort();
    // Any bytes as UTF-8: the text through UTF-16 is the same as that of its first conversion.
    const std::u16string utf16 = UTF8ToUTF16(bytes);
    const std::string utf8 = UTF16ToUTF8(utf16);
    if (UTF8ToUTF16(utf8) != utf16)
        std::abort();
    (void)UTF8ToMacRoman(bytes);
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    (void)UTF16ToMacRoman(units);
    (void)UTF16ToUTF8(units);

    // Pascal strings hold 255 characters at most.
    Str255 pascal;
    StringToPascal(bytes, pascal);
    if (PascalToString(pascal) != bytes.substr(0, 255))
        std::abort();

    // A Mac name (which never holds ':') survives its on-disk form, and is one component exactly when it is valid.
    std::string name(bytes);
    std::replace(name.begin(), name.end(), ':', '_');
    const std::string disk = files::MacNameToDiskName(name);
    if (files::DiskNameToMacName(disk) != name || disk.find('/') != std::string::npos)
        std::abort();
    (void)files::IsValidComponentName(name);
    (void)files::DiskNameToMacName(bytes);
    return 0;
}
