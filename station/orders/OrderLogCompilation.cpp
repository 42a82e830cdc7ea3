#include "station/orders/OrderLogCompilation.h"

#include "foundation/FileLookup.h"
#include "platform/macapp/TFile.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/FolderTreeWalk.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// Walks the folder (vRefNum, dirID) into the handler's list; `walked` holds the folders walked so far.
SInt16 GatherFolder(TNELVFileHandler* handler, SInt16 vRefNum, SInt32 dirID, std::set<SInt32>& walked) {
    const auto descend = [](const CStr255_AC& name) {
        if (TMyProgressIndicator* progress = gProgressIndicator)
            progress->SetText2(name);
        return name.View().substr(0, 3) != "Log";
    };
    const auto file = [&](SInt32 folderID, ConstStr255Param name, const CInfoPBRec& pb) {
        const CStr255_AC itemName{name};
        if ((pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0 || isStudentOrderFileName(itemName))
            return;
        TMyProgressIndicator* progress = gProgressIndicator;
        if (progress != nullptr)
            progress->SetText1(itemName);
        FSSpec spec{};
        spec.vRefNum = vRefNum;
        spec.parID = folderID;
        std::memcpy(spec.name, name, std::min<size_t>(name[0], 63) + 1);
        spec.name[0] = std::min<UInt8>(name[0], 63);
        handler->AddFileToList(new TFile(spec));
        if (progress != nullptr)
            progress->SetValue1(handler->GetNumberOfFiles());
    };
    return WalkFolderTree(vRefNum, dirID, walked, descend, file, [] { return false; });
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

void CompileLogFileFromFolder(const FSSpec&) {}
