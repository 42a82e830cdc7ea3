/*
 * Runs the Open and Save navigation dialogs and turns their replies into file specifications. Both
 * follow the same course: take the default options, adjust them, create the dialog, run it, read
 * the reply, then dispose of the reply and the dialog. The reply is read only after the run and
 * the fetch have both succeeded, and it is disposed of in that same branch.
 */
#include "platform/macapp/DocumentDialogs.h"

#include "platform/carbon/MacMemory.h"
#include "platform/navigation/Navigation.h"

#include <cstring>

namespace {

// A type list handle of the creator and types (null: every file); the caller disposes of it.
NavTypeListHandle NewDocumentTypeList(OSType creator, const std::vector<OSType>& fileTypes) {
    if (fileTypes.empty())
        return nullptr;
    // NavTypeList already has room for one type, so three types need two more. The early return
    // above keeps size() - 1 from wrapping around.
    const Size size = Size(sizeof(NavTypeList) + (fileTypes.size() - 1) * sizeof(OSType));
    auto list = reinterpret_cast<NavTypeListHandle>(NewHandleClear(size));
    if (list == nullptr)
        return nullptr;
    (**list).componentSignature = creator;
    (**list).osTypeCount = SInt16(fileTypes.size());
    for (size_t i = 0; i < fileTypes.size(); ++i)
        (**list).osType[i] = fileTypes[i];
    return list;
}

// The directory ID of the folder a put reply names (an FSSpec without a name names its parent ID itself).
bool FolderDirID(const FSSpec& folder, SInt32* dirID) {
    // Byte 0 of the name is its Pascal length.
    if (folder.name[0] == 0) {
        *dirID = folder.parID;
        return true;
    }
    // A named folder's parID is the folder that contains it, so its own ID has to be looked up in
    // the catalog.
    FSRef ref;
    FSCatalogInfo info{};
    if (FSpMakeFSRef(&folder, &ref) != noErr ||
        FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr) != noErr)
        return false;
    *dirID = SInt32(info.nodeID);
    return true;
}

} // namespace

std::vector<FSSpec> AskForFilesToOpen(OSType creator, const std::vector<OSType>& fileTypes) {
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    // Added to the default flags, which stay set.
    options.optionFlags |= kNavAllowMultipleFiles;
    NavTypeListHandle typeList = NewDocumentTypeList(creator, fileTypes);
    std::vector<FSSpec> chosen;
    NavDialogRef dialog = nullptr;
    if (NavCreateGetFileDialog(&options, typeList, nullptr, nullptr, nullptr, nullptr, &dialog) == noErr) {
        NavReplyRecord reply;
        if (NavDialogRun(dialog) == noErr && NavDialogGetReply(dialog, &reply) == noErr) {
            SInt32 count = 0;
            AECountItems(&reply.selection, &count);
            // Apple event lists count from 1.
            for (SInt32 i = 1; i <= count; ++i) {
                FSSpec spec{};
                // An item that cannot be delivered as an FSSpec is left out, and the others are
                // still returned.
                if (AEGetNthPtr(&reply.selection, i, typeFSS, nullptr, nullptr, &spec, Size(sizeof spec), nullptr) ==
                    noErr)
                    chosen.push_back(spec);
            }
            NavDisposeReply(&reply);
        }
        NavDialogDispose(dialog);
    }
    // Disposed of only after the dialog that was given it is gone.
    if (typeList != nullptr)
        DisposeHandle(reinterpret_cast<Handle>(typeList));
    return chosen;
}

bool AskForFileToSave(const std::string& proposedName, OSType fileType, OSType creator, FSSpec* file) {
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    options.saveFileName = proposedName;
    NavDialogRef dialog = nullptr;
    if (NavCreatePutFileDialog(&options, fileType, creator, nullptr, nullptr, &dialog) != noErr)
        return false;
    bool chosen = false;
    NavReplyRecord reply;
    if (NavDialogRun(dialog) == noErr && NavDialogGetReply(dialog, &reply) == noErr) {
        // The typed name comes from the dialog, while the reply's selection gives only the folder;
        // the two are put together below.
        const std::string name = NavDialogGetSaveFileName(dialog);
        FSSpec folder{};
        SInt32 dirID = 0;
        // A file specification holds at most 63 characters: a longer name is refused, not cut short into another
        // file's name.
        if (!name.empty() && name.size() <= 63 &&
            AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, &folder, Size(sizeof folder), nullptr) ==
                noErr &&
            FolderDirID(folder, &dirID)) {
            FSSpec out{};
            out.vRefNum = folder.vRefNum;
            out.parID = dirID;
            // Builds the Pascal name, length byte first. The limit of 63 checked above keeps both
            // the length and the copy within the field. The caller's record is written only on
            // this path, so it is unchanged after a cancel or failure.
            out.name[0] = UInt8(name.size());
            std::memcpy(out.name + 1, name.data(), name.size());
            *file = out;
            chosen = true;
        }
        NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog);
    return chosen;
}
