#include "prefs/LegacyPackageImport.h"

#include "foundation/StationFolders.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/PrintPackages.h"
#include "prefs/ResourceRecords.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr ResType kPrefResourceType = FOUR_CHAR_CODE("Pref");
constexpr SInt16 kPackageDirectoryResource = 7000;
// The directory record as the resource files keep it: marker, type, count.
constexpr long kPackageDirectorySize = 8;
constexpr long kPackageCountOffset = 6;

Str255 gPreferencesFolderName = "\x19NELV PREFERENCES FOLDER \xC4";

// The station's preferences folder in the application folder, as a path; empty when it cannot be found.
std::string preferencesFolderPath() {
    FSSpec application = StationApplicationFolder();
    FSSpec folder;
    FSRef ref;
    UInt8 path[1024];
    if (FSMakeFSSpec(application.vRefNum, application.parID, gPreferencesFolderName, &folder) != noErr ||
        FSpMakeFSRef(&folder, &ref) != noErr || FSRefMakePath(&ref, path, sizeof path) != noErr)
        return {};
    return reinterpret_cast<const char*>(path);
}

// Until the shell installs its dialog: the open panel, which shows every file, so the choice is held to the
// station's files of the asked type afterwards.
bool openPanelChooser(FSSpec* chosen, OSType fileType, SInt16 prompt) {
    cocoa::NSOpenPanelRequest request;
    Str255 message;
    GetIndString(message, 4112, prompt);
    request.message = PascalToString(message);
    request.directory = preferencesFolderPath();
    std::optional<std::string> path = cocoa::RunOpenPanel(request);
    if (!path)
        return false;
    FSRef ref;
    Boolean isFolder = false;
    FSSpec spec;
    FInfo info{};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path->c_str()), &ref, &isFolder) != noErr || isFolder ||
        FSRefMakeFSSpec(&ref, &spec) != noErr || FSpGetFInfo(&spec, &info) != noErr ||
        info.fdCreator != FOUR_CHAR_CODE("HVKz") || info.fdType != fileType)
        return false;
    *chosen = spec;
    return true;
}

StationFileChooser& installedChooser() {
    static StationFileChooser chooser;
    return chooser;
}

} // namespace

bool copyPackageResourceFromFile2File(const FSSpec* spec) {
    FInfo info{};
    if (spec == nullptr || FSpGetFInfo(spec, &info) != noErr)
        return false;
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(spec, fsRdPerm);
    if (file == -1)
        return true;
    while (GetNumberOfPackages() > 0)
        DeletePackage(1);
    SInt16 count = 0;
    SInt16 read = 0;
    for (SInt16 number = 1; number <= 32767 - kPackageDirectoryResource; ++number) {
        UseResFile(file);
        UInt8 directory[kPackageDirectorySize] = {};
        if (ReadStruct(directory, kPackageDirectorySize, kPrefResourceType, kPackageDirectoryResource) == 0) {
            SInt16 stored;
            std::memcpy(&stored, directory + kPackageCountOffset, sizeof stored);
            count = EndianS16_BtoN(stored);
        }
        tPrintPackage package;
        std::memset(static_cast<void*>(&package), 0, sizeof package);
        if (ReadStruct(&package, sizeof package, kPrefResourceType, SInt16(kPackageDirectoryResource + number)) != 0)
            break;
        swap_PackageStructure(&package);
        // The record holds ten items; a larger count from the file would reach past them.
        package.itemCount = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
        UseResFile(saved);
        writePackage(package, number, true);
        read = number;
    }
    UseResFile(saved);
    tPackageIdStruct directory;
    if (readPackageIDDefaults(directory)) {
        // A count beyond the packages read would bring back the keys the deletes above left behind.
        directory.numberOfPackages = std::min(count, read);
        writePackageIDDefaults(directory);
    }
    CloseResFile(file);
    UseResFile(saved);
    return true;
}

void SetStationFileChooser(StationFileChooser chooser) {
    installedChooser() = std::move(chooser);
}

bool myLoadOtherPackageFile() {
    FSSpec chosen{};
    const StationFileChooser& chooser = installedChooser();
    bool wasChosen = chooser ? chooser(&chosen, kPackagesFileType, kPackagesFilePrompt)
                             : openPanelChooser(&chosen, kPackagesFileType, kPackagesFilePrompt);
    if (!wasChosen)
        return false;
    copyPackageResourceFromFile2File(&chosen);
    return true;
}
