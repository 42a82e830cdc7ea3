/*
 * Deletes the sitting folders of the main images folder that were created before a cut-off time,
 * either after a question for each one or unasked under a progress window. It also tells whether
 * the main images folder is the one beside the application.
 */
#include "station/app/OldSittingFolders.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Dialogs.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/TFolderListWindow.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>

namespace {

constexpr UInt32 kSecondsPerDay = 86400;
constexpr UInt32 kSecondsPerHour = 3600;

} // namespace

UInt32 OldSittingFolderCutOff(UInt32 now, SInt16 hourOfDay, SInt16 days) {
    // Going back by the hour of the day reaches the first hour of a day, and one hour more lands
    // in the evening before, so whole days are kept. Wednesday 15:20 with 2 days gives Monday
    // 00:20 and then Sunday 23:20: a folder made on Monday stays. With 0 days today's folders
    // stay.
    return now - UInt32(days) * kSecondsPerDay - UInt32(hourOfDay) * kSecondsPerHour - kSecondsPerHour;
}

bool IsDefaultMainImagesFolder() {
    const tSittingDirectoryStruct& folders = *getMySittingDirectoryPrefs();
    const FSSpec application = StationApplicationFolder();
    CInfoPBRec pb{};
    const CStr255_AC name("MAIN IMAGES FOLDER \xC4");
    if (myPBGetCatInfoSyncName(application.vRefNum, application.parID, name, &pb) != noErr || !IsFolder(pb))
        return false;
    // Volume and directory ID together identify the folder; a folder of the same name elsewhere
    // does not count.
    return application.vRefNum == folders.mainVRefNum && pb.dirInfo.ioDrDirID == folders.mainDirID;
}

void deleteOldSittingFolders(SInt16 days, bool askEachFolder) {
    UInt32 now = 0;
    GetDateTime(&now);
    DateTimeRec today{};
    SecondsToDate(now, &today);
    const UInt32 cutOff = OldSittingFolderCutOff(now, today.hour, days);

    const tSittingDirectoryStruct& folders = *getMySittingDirectoryPrefs();
    CInfoPBRec folder{};
    if (readFolderItself(folders.mainVRefNum, folders.mainDirID, nullptr, &folder) != noErr)
        return;
    const SInt16 count = SInt16(folder.dirInfo.ioDrNmFls);
    TMyProgressIndicator* progress = askEachFolder ? nullptr : getTMyProgressIndicator();
    if (progress != nullptr)
        progress->Start(count, kDeletingFoldersProgressView, CStr255_AC("Deleting Old Sitting Folders\xC9"), 0);
    // Goes backwards because a deletion moves the later entries down by one: after number 4 of 5
    // is deleted, the old number 5 becomes 4, which was already visited.
    for (SInt16 index = count; index >= 1; --index) {
        Str255 name;
        name[0] = 0;
        CInfoPBRec item{};
        if (myPBGetCatInfoSyncIndex(folders.mainVRefNum, folders.mainDirID, index, name, &item) == noErr &&
            IsVisible(item)) {
            // A plain file has no folder of its own here and is left alone, old or not; so is a link, whose
            // folder lies elsewhere, and the folder of the sitting in progress.
            const bool ownFolder = IsFolder(item) && !IsLinkItem(folders.mainVRefNum, folders.mainDirID, name) &&
                                   !IsCurrentSittingFolder(folders.mainVRefNum, item.dirInfo.ioDrDirID);
            const UInt32 created = ownFolder ? item.dirInfo.ioDrCrDat : 0;
            // The 0 given to items that must stay has to be ruled out first, since it would
            // otherwise count as older than the cut-off.
            if (created != 0 && created < cutOff) {
                SInt16 answer = 1;
                if (askEachFolder) {
                    ParamText(name, nullptr, nullptr, nullptr);
                    answer = Alert(kDeleteOldSittingFolderAlert, nullptr);
                }
                // Stop ends the whole pass, and folders deleted earlier stay deleted.
                if (answer == kStopDeletingOldFoldersItem)
                    break;
                if (answer != kKeepOldSittingFolderItem) {
                    FSSpec old{};
                    old.vRefNum = folders.mainVRefNum;
                    // This is the folder's own directory ID, not that of the main images folder
                    // around it.
                    old.parID = item.dirInfo.ioDrDirID;
                    std::memcpy(old.name, name, size_t(name[0]) + 1);
                    DeleteFolderAndContents(old);
                }
            }
        }
        if (progress != nullptr && progress->IsVisible())
            progress->Continue(1);
    }
    if (progress != nullptr)
        progress->Stop();
}
