#include "processor/render/OutputImageNames.h"

#include <cctype>

namespace processor {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The path's last component with its escapes undone (Mac Roman bytes, as the job's names are), a disk name's ':'
// back as the '/' of the Mac name.
std::string LastNameOfPath(const std::string& path) {
    std::string plain;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && HexValue(path[i + 1]) >= 0 && HexValue(path[i + 2]) >= 0) {
            plain += char(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
            i += 2;
        } else {
            plain += path[i];
        }
    }
    std::string name = plain.substr(plain.rfind('/') == std::string::npos ? 0 : plain.rfind('/') + 1);
    for (char& c : name)
        if (c == ':')
            c = '/';
    return name;
}

std::string StemOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// "<stem> copy", then nothing, or a number with or without a blank before it.
bool IsCopyStemOf(const std::string& copyStem, const std::string& stem) {
    const std::string copied = stem + " copy";
    if (copyStem.compare(0, copied.size(), copied) != 0)
        return false;
    std::string rest = copyStem.substr(copied.size());
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    for (char c : rest)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return copyStem.size() == copied.size() || !rest.empty();
}

} // namespace

std::string OutputImageName(const std::string& copyName, const std::string& currentPath) {
    if (copyName == "No File")
        return std::string();
    const std::string original = LastNameOfPath(currentPath);
    if (original.empty() || copyName.empty())
        return copyName;
    const std::string stem = StemOf(original), extension = ExtensionOf(original);
    // The full name: the same extension, the copy's stem from the original's.
    if (ExtensionOf(copyName) == extension && !extension.empty() &&
        (copyName == original || IsCopyStemOf(StemOf(copyName), stem)))
        return original;
    // A name without its extension.
    if (copyName == stem || IsCopyStemOf(copyName, stem))
        return stem;
    return copyName;
}

} // namespace processor
