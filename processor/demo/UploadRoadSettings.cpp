// Sets up the print processor's settings for the upload road of scripts/demo and its test, as an operator would in
// the processor's preferences window: print-to-file set 1 writes each page as a JPEG with the upload metadata (file
// type 10), named by the picture, into the set folder, with its web-upload option on; the web-upload copies go into
// the web-upload folder. Run it in the processor's environment (its settings folder and folder registry) while the
// processor is not running; the processor reads the settings at its next start.
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/FolderReferences.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/output/OutputSettings.h"
#include "processor/program/ProcessorHooks.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr SInt16 kJpegWithMetadata = 10;
constexpr SInt16 kNamedByPicture = 3;

// The folder as an item of its parent (for its alias) and as its own directory (for the records); false when it is
// no folder.
bool folderItem(const fs::path& folder, FSSpec* item, FSSpec* own) {
    SInt16 volume = 0;
    SInt32 parent = 0, directory = 0;
    if (!files::FolderID(folder.parent_path(), &volume, &parent) || !files::FolderID(folder, &volume, &directory))
        return false;
    const std::string name = folder.filename().string();
    if (FSMakeFSSpec(volume, parent, CStr255_AC(name.c_str()), item) != noErr)
        return false;
    *own = FSSpec{volume, directory, {}};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SET-FOLDER WEB-UPLOAD-FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path setFolder = fs::absolute(argv[1]), webFolder = fs::absolute(argv[2]);
    FSSpec setItem{}, setOwn{}, webItem{}, webOwn{};
    if (!folderItem(setFolder, &setItem, &setOwn) || !folderItem(webFolder, &webItem, &webOwn)) {
        std::fprintf(stderr, "%s: both folders must exist\n", argv[0]);
        return 1;
    }
    InstallProcessorHooks();
    cocoa::SetApplicationDomain("com.nelv.processor");
    processor::ReadPreferences();

    tSpecialPrintToFilePref& set = *getMyPrintToFileSetPrefs(1);
    std::memcpy(&set.folder, &setItem, sizeof setItem);
    SaveFSSpecAsAliasHandle(setItem, SInt16(kPrintToFileSetAliasBase + 1));
    set.fileFormat = kJpegWithMetadata;
    set.method = kNamedByPicture;
    set.reserved554 = 1; // no per-image records beside the files
    set.reserved684 = 1; // the web-upload copy
    if (!processor::SetWebUploadFolder(*processor::getMyWebUploadPrefs(), webOwn)) {
        std::fprintf(stderr, "%s: the web-upload folder cannot be set\n", argv[0]);
        return 1;
    }
    SaveFSSpecAsAliasHandle(webItem, processor::kWebUploadFolderAliasID);
    if (!processor::SavePreferences()) {
        std::fprintf(stderr, "%s: the settings could not be written\n", argv[0]);
        return 1;
    }
    std::printf("Print-to-file set 1: JPEG files with the upload metadata into %s, web-upload copies into %s\n",
                setFolder.c_str(), webFolder.c_str());
    return 0;
}
