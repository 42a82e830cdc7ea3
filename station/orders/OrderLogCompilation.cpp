#include "station/orders/OrderLogCompilation.h"

#include "foundation/FileLookup.h"
#include "platform/macapp/TFile.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Walks the folder (vRefNum, dirID) into the handler's list. `walked` holds the folders walked so far: a folder
// reached again (through a link back into the tree) is passed over, so that a loop of links cannot walk forever.
SInt16 GatherFolder(TNELVFileHandler* handler, SInt16 vRefNum, SInt32 dirID, std::set<SInt32>& walked) {
    if (!walked.insert(dirID).second)
        return 0;
    CInfoPBRec folder{};
    if (readFolderItself(vRefNum, dirID, nullptr, &folder) != noErr)
        return 0;
    const SInt16 count = SInt16(folder.dirInfo.ioDrNmFls);
    TMyProgressIndicator* progress = gProgressIndicator;
    for (SInt16 n = 1; n <= count; ++n) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, n, name, &pb) != noErr)
            continue;
        const CStr255_AC itemName{ConstStr255Param(name)};
        if (IsFolder(pb)) {
            if (progress != nullptr)
                progress->SetText2(itemName);
            if (itemName.View().substr(0, 3) != "Log" &&
                GatherFolder(handler, vRefNum, pb.dirInfo.ioDrDirID, walked) == kGatheringStopped)
                return kGatheringStopped;
        } else if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) == 0 && !isStudentOrderFileName(itemName)) {
            if (progress != nullptr)
                progress->SetText1(itemName);
            FSSpec spec{};
            spec.vRefNum = vRefNum;
            spec.parID = dirID;
            std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1);
            spec.name[0] = std::min<UInt8>(name[0], 63);
            handler->AddFileToList(new TFile(spec));
            if (progress != nullptr)
                progress->SetValue1(handler->GetNumberOfFiles());
        }
        if (progress != nullptr && progress->Continue(0))
            return kGatheringStopped;
    }
    return 0;
}

} // namespace

SInt16 getAllFilesInFolder(const FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    CInfoPBRec pb{};
    if (handler == nullptr || myPBGetCatInfoSyncName(folder.vRefNum, folder.parID, folder.name, &pb) != noErr ||
        !IsFolder(pb))
        return 0;
    std::set<SInt32> walked;
    return GatherFolder(handler, folder.vRefNum, pb.dirInfo.ioDrDirID, walked);
}
