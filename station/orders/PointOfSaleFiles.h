// The files the station exchanges with the point-of-sale program: the order file it writes for the queued
// package prints and the reply the point of sale writes back with the order as paid. Both are one tab-delimited
// head line and one line of entries, each entry's fields separated by "," and ended by "~": the point of sale reads
// and writes exactly this layout, so a "," or "~" inside a name still splits a field there.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>
#include <string>
#include <string_view>

constexpr SInt16 kSessionPrintEntries = 30;
constexpr SInt16 kSessionMarkedImages = 49;

inline constexpr char kPOSOrderFileName[] = "NelvOrderFile";
inline constexpr char kPOSReplyFileName[] = "tarnomyReplyOrderFile";

// One queued package print.
struct tSessionPrintStruct {
    UInt32 imageNumber = 0;   // 1-based place in the input list; 0 or beyond the list: no picture
    SInt16 packageNumber = 0; // 0 or less: no package
    SInt16 quantity = 1;
    Str255 upcText{};
    Str255 displayName{};
    Str255 unitPriceText{};
    Str255 extPriceText{};
    // The marked pictures a package of marked pictures prints, as places in the input list.
    SInt16 markedCount = 0;
    SInt16 markedImages[kSessionMarkedImages]{};
};

// The picture's file name for an entry's image number (empty without one).
using POSPictureName = std::function<CStr255_AC(UInt32 imageNumber)>;
// The place in the input list of the picture with that file name; below 1 when there is none.
using POSImageNumber = std::function<SInt16(const CStr255_AC& fileName)>;

// The order file's text for the first `count` entries: UPC, name and price from the package store as it is now.
std::string FormatPOSOrderFile(const tSessionPrintStruct* entries, SInt16 count, const CStr255_AC& date,
                               const CStr255_AC& time, const POSPictureName& pictureName);

// Writes the text as the order file in the folder, in place of an earlier one. False, after a message, when it
// cannot be written: the point of sale must then not be started on a stale or missing order.
bool WritePOSOrderFile(const FSSpec& folder, std::string_view text);

// Takes the reply's entries (line 2 after its head fields) into `entries` (room for kSessionPrintEntries), in
// ascending order of their UPC text, and answers how many were taken. A picture the input list does not hold is
// left out with a message rather than printed on some other picture; entries beyond the queue's 30 are left out
// with a message; a quantity beyond the 16-bit range is held at its end. Each entry keeps the marked pictures of
// the queued entry for the same picture and package, whatever place the reply gives it.
SInt16 InterpretPOSReply(std::string_view entryText, const tSessionPrintStruct* queue, SInt16 queueCount,
                         const POSImageNumber& imageNumberOf, tSessionPrintStruct* entries);

// Reads the reply file of the folder and interprets it: the number of entries taken. 0 when the file is missing
// (with a message), does not open, or yields no entry: then nothing is to print.
SInt16 ReadPOSReplyFile(const FSSpec& folder, const tSessionPrintStruct* queue, SInt16 queueCount,
                        const POSImageNumber& imageNumberOf, tSessionPrintStruct* entries);
