#include "station/orders/ImageLookup.h"

#include "foundation/FileLookup.h"
#include "foundation/NamingSettings.h"
#include "platform/macapp/TFile.h"
#include "prefs/StartSittingPrefs.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/FolderTreeWalk.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>

namespace {

constexpr SInt16 kDateTimeNumberNaming = 7;
static_assert(kImageSearchStopped == kFolderWalkStopped);

// The candidate read as decimal digits, as the platform's number conversion reads it: an optional sign, then the
// digits up to the first other character; empty text reads as 0. Digits past what a number holds carry no number
// (nothing), never one wrapped around.
std::optional<long> DecimalValue(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (__builtin_mul_overflow(value, 10L, &value) || __builtin_add_overflow(value, long(text[i] - '0'), &value))
            return std::nullopt;
    return negative ? -value : value;
}

// The candidate before the dot at `dot` (0-based, the name's length when there is none): after the last "_"
// anywhere in the name, else the digits right before the dot, at most `maxDigits` of them.
std::string_view Candidate(std::string_view name, size_t dot, size_t maxDigits) {
    if (const size_t underscore = name.rfind('_'); underscore != std::string_view::npos) {
        // A "_" after the dot leaves nothing before it.
        if (underscore + 1 > dot)
            return std::string_view();
        return name.substr(underscore + 1, dot - underscore - 1);
    }
    size_t start = dot;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9' && dot - start < maxDigits)
        --start;
    return name.substr(start, dot - start);
}

// The file `name` of the folder (vRefNum, dirID); names longer than a reference holds are cut as the catalogue
// cuts them.
FSSpec FileIn(SInt16 vRefNum, SInt32 dirID, ConstStr255Param name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    spec.name[0] = std::min<UInt8>(name[0], 63);
    std::memcpy(spec.name + 1, name + 1, spec.name[0]);
    return spec;
}

// The folder a single-folder search reads: the folder itself, or its item named `subFolder` (letter case ignored);
// false when there is no such item (whether it can be read is the walk's to find out).
bool SearchedFolder(const FSSpec& folder, const CStr255_AC& subFolder, SInt32& dirID) {
    dirID = GetFolderDirID(folder);
    if (subFolder.IsEmpty())
        return true;
    FSSpec inside = folder;
    inside.parID = dirID;
    Str255 name;
    const ConstStr255Param given = subFolder;
    std::memcpy(name, given, size_t(given[0]) + 1);
    dirID = findFolder(inside, name);
    return dirID != -1;
}

// One folder's plain files that carry the number, offered to the handler in catalogue order; `stop` ends the walk
// after an offer when it answers true. False when the folder cannot be read.
template <class Stop>
bool OfferFolder(const FSSpec& folder, const CStr255_AC& subFolder, long number, TNELVFileHandler* handler, Stop stop) {
    SInt32 dirID = 0;
    if (handler == nullptr || !SearchedFolder(folder, subFolder, dirID))
        return false;
    CInfoPBRec self{};
    if (readFolderItself(folder.vRefNum, dirID, nullptr, &self) != noErr)
        return false;
    const SInt16 count = SInt16(self.dirInfo.ioDrNmFls);
    OSErr last = noErr;
    for (SInt16 n = 1; n <= count; ++n) {
        Str255 name;
        CInfoPBRec pb{};
        last = myPBGetCatInfoSyncIndex(folder.vRefNum, dirID, n, name, &pb);
        if (last != noErr || IsFolder(pb) || !matchImage(CStr255_AC(ConstStr255Param(name)), number))
            continue;
        handler->AddFileToList(FileIn(folder.vRefNum, dirID, name));
        if (stop())
            return true;
    }
    return last == noErr;
}

SInt16 SearchTree(SInt16 vRefNum, SInt32 dirID, long number, TNELVFileHandler* handler, SInt16 limit,
                  std::set<SInt32>& walked) {
    const auto descend = [](const CStr255_AC& name) {
        if (TMyProgressIndicator* progress = gProgressIndicator)
            progress->SetText1(name);
        return true;
    };
    const auto file = [&](SInt32 folderID, ConstStr255Param name, const CInfoPBRec& pb) {
        if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0 || !matchImage(CStr255_AC(name), number))
            return;
        handler->AddFileToList(new TFile(FileIn(vRefNum, folderID, name)));
        if (TMyProgressIndicator* progress = gProgressIndicator)
            progress->SetValue1(handler->GetNumberOfFiles());
    };
    return WalkFolderTree(vRefNum, dirID, walked, descend, file, [&] { return handler->GetNumberOfFiles() == limit; });
}

} // namespace

bool matchDateCodedImageFile(const CStr255_AC& name, long number, short maxDigits, bool noExtensionOK) {
    const std::string_view text = name.View();
    size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) {
        if (!noExtensionOK)
            return false;
        dot = text.size();
    }
    return DecimalValue(Candidate(text, dot, size_t(maxDigits > 0 ? maxDigits : 0))) == number;
}

bool specialMatchImage(const CStr255_AC& name, long number, short width) {
    const std::string_view text = name.View();
    const size_t dot = text.rfind('.');
    // A name with fewer characters before its dot than the width carries no number.
    if (dot == std::string_view::npos || width <= 0 || dot < size_t(width))
        return false;
    return DecimalValue(text.substr(dot - size_t(width), size_t(width))) == number;
}

bool matchImage(const CStr255_AC& name, long number) {
    const tBaseNameStruct* naming = getBaseNamePrefPtr();
    if (naming != nullptr && naming->namingMode == kDateTimeNumberNaming)
        return specialMatchImage(name, number, naming->digitCount);
    if (matchDateCodedImageFile(name, number, 5, true))
        return true;
    // The same reading with every digit before the dot, for image numbers of more than five digits.
    const std::string_view text = name.View();
    const size_t dot = text.rfind('.');
    return dot != std::string_view::npos && DecimalValue(Candidate(text, dot, std::string_view::npos)) == number;
}

bool findImage(const FSSpec& folder, const CStr255_AC& subFolder, long number, TNELVFileHandler* handler) {
    return OfferFolder(folder, subFolder, number, handler, [] { return false; });
}

bool findImage(const FSSpec& folder, const CStr255_AC& subFolder, long number) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    bool found = false;
    OfferFolder(folder, subFolder, number, handler, [&] { return found = handler->GetNumberOfFiles() > 0; });
    return found;
}

SInt16 findFileInAllFolders(const FSSpec& folder, long number, TNELVFileHandler* handler, SInt16 limit) {
    const SInt32 dirID = GetFolderDirID(folder);
    std::set<SInt32> walked;
    if (handler == nullptr)
        return 0;
    return SearchTree(folder.vRefNum, dirID, number, handler, limit, walked);
}
