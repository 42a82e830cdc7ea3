/*
 * Links look numbers to installed profiles and back. isProfileAvailable goes from a look's file
 * name to the folder that holds it and reads the description from the opened profile;
 * GetProfileNameFromDataHandle gets the same kind of text from bytes in memory;
 * LookOfProfileDescription turns such a text into a look number. Both readers close a profile they
 * opened before they return, and no state is kept between calls.
 */
#include "station/camera/kodak/KodakLookProfiles.h"

#include "foundation/ColorProfiles.h"
#include "platform/carbon/MacMemory.h"
#include "platform/colorsync/ColorSync.h"
#include "platform/files/Files.h"
#include "prefs/Kodak760Settings.h"

#include <algorithm>
#include <cstring>

namespace {

bool SpecIn(SInt16 volume, SInt32 folder, const std::string& name, FSSpec& spec) {
    Str255 n;
    n[0] = UInt8(std::min<size_t>(name.size(), 255));
    std::memcpy(n + 1, name.data(), n[0]);
    // FSMakeFSSpec gives fnfErr for a missing file even when the folder is right, so noErr proves
    // that the file exists.
    return FSMakeFSSpec(volume, folder, n, &spec) == noErr;
}

} // namespace

bool isProfileAvailable(short look, unsigned char name[256], short* volume, long* folder) {
    SInt16 systemVolume = 0;
    SInt32 systemFolder = 0;
    if (FindFolder(kOnSystemDisk, kColorSyncProfilesFolderType, kDontCreateFolder, &systemVolume, &systemFolder) !=
        noErr)
        return false;
    // The start-up volume's own profiles folder, where it exists; the system's otherwise.
    SInt16 libraryVolume = systemVolume;
    SInt32 libraryFolder = systemFolder;
    files::FolderID("/Library/ColorSync/Profiles", &libraryVolume, &libraryFolder);
    const std::string file = GetImageProfileName(look);
    FSSpec spec{};
    // These follow the folder that really held the file, so the caller learns the right place even
    // after the second search.
    SInt16 foundVolume = libraryVolume;
    SInt32 foundFolder = libraryFolder;
    if (!SpecIn(libraryVolume, libraryFolder, file, spec)) {
        foundVolume = systemVolume;
        foundFolder = systemFolder;
        if (!SpecIn(systemVolume, systemFolder, file, spec))
            return false;
    }
    // A file of the right name is not enough: it must open as a profile and give a description, or
    // the look counts as missing.
    CMProfileRef profile = nullptr;
    if (OpenProfileFSSpec(spec, &profile) != noErr || profile == nullptr)
        return false;
    Str255 description{};
    SInt16 script = 0;
    const bool described = CMGetScriptProfileDescription(profile, description, &script) == noErr;
    CMCloseProfile(profile);
    if (!described)
        return false;
    // The results are written only now, so a failed call leaves the caller's variables as they
    // were. The length byte is copied too: a description of 10 characters moves 11 bytes.
    std::memcpy(name, description, size_t(description[0]) + 1);
    if (volume)
        *volume = foundVolume;
    if (folder)
        *folder = foundFolder;
    return true;
}

std::string GetProfileNameFromDataHandle(const std::vector<unsigned char>& profile) {
    if (profile.empty())
        return {};
    Handle h = NewHandle(Size(profile.size()));
    if (h != nullptr) {
        std::memcpy(*h, profile.data(), profile.size());
        CMProfileLocation location{};
        location.locType = cmHandleBasedProfile;
        // The handle is the profile's storage while it is open, so it is disposed of only after
        // CMCloseProfile.
        location.u.handleLoc.h = h;
        CMProfileRef ref = nullptr;
        std::string text;
        bool opened = CMOpenProfile(&ref, &location) == noErr && ref != nullptr;
        if (opened) {
            Str255 description{};
            SInt16 script = 0;
            if (CMGetScriptProfileDescription(ref, description, &script) == noErr)
                text.assign(reinterpret_cast<const char*>(description + 1), description[0]);
            CMCloseProfile(ref);
        }
        DisposeHandle(h);
        // A profile that opened but has no readable description gives an empty text; the tail
        // below serves only data that did not open.
        if (opened)
            return text;
    }
    // Of 1000 bytes the tail starts at byte 746, and the text ends at the first zero byte in it.
    const size_t n = std::min<size_t>(profile.size(), 254);
    std::string tail(reinterpret_cast<const char*>(profile.data() + profile.size() - n), n);
    tail.erase(std::find(tail.begin(), tail.end(), '\0'), tail.end());
    return tail;
}

short LookOfProfileDescription(const std::string& description) {
    // In this order: a longer text before the shorter one it contains.
    static const std::pair<const char*, short> kTexts[] = {{"Portrait Reduced", 9},
                                                           {"Portrait Grayscale", 5},
                                                           {"Product Reduced", 14},
                                                           {"Product Grayscale", 10},
                                                           {"B&W Normal", 1},
                                                           {"B&W Wratten #8", 3},
                                                           {"B&W Wratten #25", 2},
                                                           {"DCS High Contrast", 4},
                                                           {"Portrait HiColor Hold", 7},
                                                           {"Portrait HiColor", 6},
                                                           {"Product HiColor Hold", 12},
                                                           {"Product HiColor", 11},
                                                           {"Sepia1", 15},
                                                           {"Sepia2", 16},
                                                           {"Commercial Product", 18},
                                                           {"Product", 13},
                                                           {"Portrait", 8},
                                                           {"Event", 17},
                                                           {"Wedding", 19}};
    // The first match wins: "Portrait HiColor Hold" gives 7 because its row precedes "Portrait
    // HiColor" (6) and "Portrait" (8). Upper and lower case must match.
    for (const auto& [text, look] : kTexts)
        if (description.find(text) != std::string::npos)
            return look;
    return 0;
}
