#include "processor/program/OutputHooks.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/files/Files.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintToFilePrefs.h"
#include "processor/app/PrintToFileSets.h"
#include "processor/app/ProcessorFolders.h"
#include "processor/app/ProcessorPreferences.h"
#include "processor/jobs/TPrintBGBehavior.h"
#include "processor/output/PrintToFile.h"
#include "processor/render/ProcessorImageRecords.h"
#include "processor/render/TBGPrintView.h"

#include <cstring>
#include <memory>

namespace {

// A folder item's reference as the file outputs take it: its own directory ID in the parent field; nothing when the
// item is not an existing folder.
FSSpec FolderReference(const FSSpec& item) {
    const SInt32 folder = GetFolderDirID(item);
    return folder != 0 ? FSSpec{item.vRefNum, folder, {}} : FSSpec{};
}

// The user's desktop, where the yearbook output makes "Yearbook Photos"; made when missing, as a Mac always has one.
FSSpec DesktopFolder() {
    SInt16 volume = 0;
    SInt32 folder = 0;
    if (FindFolder(kUserDomain, kDesktopFolderType, kCreateFolder, &volume, &folder) != noErr)
        return {};
    return FSSpec{volume, folder, {}};
}

// The default per-image records a set's last file gets: everything zero but crop kind and mode 1 and both scales
// 1.0, in the image properties and in the head of the chroma-key properties.
void WriteDefaultImageRecords(const FSSpec& file) {
    tImageProperties properties{};
    properties.cropKind = 1;
    properties.mode = 1;
    properties.hScale = 1.0f;
    properties.vScale = 1.0f;
    processor::savePropertiesToFile(file, &properties);
    auto keyed = std::make_unique<tCKImageProperties>();
    keyed->head = properties;
    processor::saveCKPropertiesToFile(file, keyed.get());
}

} // namespace

namespace processor {

namespace {

// What a print-to-file job asks of the processor besides its folders: the sets' records, the customer-name rule,
// the default image records and the controller's status, page and message.
void SetPrintToFileCalls(tPrintToFileDestination& to) {
    to.setOfNumber = [](SInt16 set, tSpecialPrintToFilePref& record, FSSpec& folder) {
        const tSpecialPrintToFilePref* stored = getMyPrintToFileSetPrefs(set);
        if (stored == nullptr)
            return false;
        record = *stored;
        tFolderFSSpec reference = stored->folder;
        reference.aliasID = SInt16(kPrintToFileSetAliasBase + set);
        if (!validateIfAliasHandle(reference))
            return false;
        FSSpec item{};
        std::memcpy(&item, &reference, sizeof item);
        folder = FolderReference(item);
        return folder.vRefNum != 0;
    };
    to.customerNameOf = [](const CStr255_AC& name) { return getCustomerNameFromFileName(name); };
    to.writeImageRecords = WriteDefaultImageRecords;
    to.setStatus = [](const std::string& text) {
        if (gPrintBGBehavior != nullptr)
            gPrintBGBehavior->SetStatus(text);
    };
    to.showPage = [](GWorldPtr page) {
        if (gPrintBGBehavior != nullptr)
            gPrintBGBehavior->SetImage(page, std::string());
    };
    to.showMessage = [](const std::string& text) { newDisplayNormalMessage(text.c_str()); };
}

} // namespace

void InstallPrintToFileCalls() {
    tPrintToFileDestination to;
    SetPrintToFileCalls(to);
    SetPrintToFileDestination(std::move(to));
}

void SetPrintToFileDestinationFromSettings() {
    tPrintToFileDestination to;
    tFolderFSSpec printToFile = getMyPrintToFilePrefs()->folder;
    if (validateIfAliasHandle(printToFile)) {
        FSSpec item{};
        std::memcpy(&item, &printToFile, sizeof item);
        to.printToFileFolder = FolderReference(item);
    }
    to.copyThroughWorkingFolder = CopyThroughWorkingFolderFlag(*getMyPrintToFilePrefs()) != 0;
    to.workingFolder = FolderReference(gNelvPrefsFSSpec);
    to.desktopFolder = DesktopFolder();
    SetPrintToFileCalls(to);
    SetPrintToFileDestination(std::move(to));
}

} // namespace processor
