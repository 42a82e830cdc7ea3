// What the customer database's window, files and look-ups share inside the order part: the window identifiers and
// progress window they use, and small checks of windows and files.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "widgets/WindowLookup.h"

namespace database {

constexpr IDType kPreviewWindowID = FOUR_CHAR_CODE("prev");
constexpr IDType kDatabaseNameText = FOUR_CHAR_CODE("dbnm");
constexpr IDType kOKButton = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCancelButton = FOUR_CHAR_CODE("canc");
constexpr SInt16 kProgressWindow = 9003;
inline constexpr char kDatabaseAliasFileName[] = "Database File Alias";
inline constexpr char kLabelTemplateFileName[] = "Label Template File";

// A four-character code from its text (four characters).
constexpr IDType Code(const char* text) {
    return IDType((UInt32(UInt8(text[0])) << 24) | (UInt32(UInt8(text[1])) << 16) | (UInt32(UInt8(text[2])) << 8) |
                  UInt32(UInt8(text[3])));
}

inline bool IsPreviewWindowOpen() {
    return FindWindowWithIdentifier(kPreviewWindowID) != nullptr;
}

inline bool FileExists(const FSSpec& spec) {
    FInfo info{};
    return FSpGetFInfo(&spec, &info) == noErr;
}

} // namespace database
