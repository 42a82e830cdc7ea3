#include "prefs/LegacyPackageImport.h"

#include "foundation/StationFolders.h"
#include "platform/appkit/NSOpenPanel.h"
#include "platform/carbon/Endian.h"
#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/CanvasCodec.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/OperatorPassword.h"
#include "prefs/PrintPackages.h"
#include "prefs/ResourceRecords.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr ResType kPrefResourceType = FOUR_CHAR_CODE("Pref");
constexpr SInt16 kPackageDirectoryResource = 7000;
// The directory record as the resource files keep it: marker, type, count.
constexpr long kPackageDirectorySize = 8;
constexpr long kPackageCountOffset = 6;

// The station's preferences folder in the application folder, as a path; empty when it cannot be found.
std::string preferencesFolderPath() {
    FSSpec application = StationApplicationFolder();
    FSSpec folder;
    FSRef ref;
    UInt8 path[1024];
    if (FSMakeFSSpec(application.vRefNum, application.parID, CStr255_AC(kStationPreferencesFolderName).Ptr(),
                     &folder) != noErr ||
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
    SInt16 file = OpenLegacyPrefFile(spec);
    // A file that cannot be read is a failure, and the current packages stay as they were.
    if (file == -1)
        return false;
    // Every package the file holds is read before the current ones are replaced, whatever gaps its numbers have:
    // a package after a gap is kept too, numbered after the ones before it.
    SInt16 count = 0;
    UInt8 directory[kPackageDirectorySize] = {};
    if (ReadStruct(directory, kPackageDirectorySize, kPrefResourceType, kPackageDirectoryResource) == 0) {
        SInt16 stored;
        std::memcpy(&stored, directory + kPackageCountOffset, sizeof stored);
        count = EndianS16_BtoN(stored);
    }
    std::map<SInt16, tPrintPackage> found;
    SInt16 resources = Count1Resources(kPrefResourceType);
    for (SInt16 i = 1; i <= resources; ++i) {
        Handle h = Get1IndResource(kPrefResourceType, i);
        if (h == nullptr)
            continue;
        SInt16 id = 0;
        ResType type = 0;
        Str255 name;
        GetResInfo(h, &id, &type, name);
        ReleaseResource(h);
        if (id <= kPackageDirectoryResource)
            continue;
        tPrintPackage package;
        std::memset(static_cast<void*>(&package), 0, sizeof package);
        if (ReadStruct(&package, sizeof package, kPrefResourceType, id) != 0)
            continue;
        swap_PackageStructure(&package);
        // The record holds ten items; a larger count from the file would reach past them.
        package.itemCount = std::clamp<SInt16>(package.itemCount, 0, kMaxPackageItems);
        found[id] = package;
    }
    UseResFile(saved);
    while (GetNumberOfPackages() > 0)
        DeletePackage(1);
    SInt16 read = 0;
    for (const auto& [id, package] : found)
        writePackage(package, ++read, true);
    tPackageIdStruct packages;
    if (readPackageIDDefaults(packages)) {
        // A count beyond the packages read would bring back the keys the deletes above left behind.
        packages.numberOfPackages = std::min(count, read);
        writePackageIDDefaults(packages);
    }
    // Then the canvases and media records of every kind that has them.
    UseResFile(file);
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        SInt16 base = getResSaveNumberFromPrinterType(kind);
        if (list == nullptr || base <= 0)
            continue;
        ReadCanvasResourcesVersion14(list, base);
        if (getMediaPrefResIDFromPrinterType(kind) != -99)
            readInAssociatedMediaPref(kind);
    }
    CloseResFile(file);
    UseResFile(saved);
    myWriteOutputCanvases(false);
    return true;
}

void SetStationFileChooser(StationFileChooser chooser) {
    installedChooser() = std::move(chooser);
}

bool myLoadOtherPackageFile() {
    // Every package is replaced: the operator password is asked first.
    if (!MaySettingsBeReplacedWholesale())
        return false;
    FSSpec chosen{};
    const StationFileChooser& chooser = installedChooser();
    bool wasChosen = chooser ? chooser(&chosen, kPackagesFileType, kPackagesFilePrompt)
                             : openPanelChooser(&chosen, kPackagesFileType, kPackagesFilePrompt);
    if (!wasChosen)
        return false;
    copyPackageResourceFromFile2File(&chosen);
    return true;
}
