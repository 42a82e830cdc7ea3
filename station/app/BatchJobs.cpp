// The start window's batch jobs over chosen pictures or a chosen folder: the students' orders printed, the
// customer information files made, and the current canvas printed for every customer of a folder. Each fills the
// input list, hands it to the input handler's batch operation and leaves the list empty again.
#include "platform/macapp/TWindow.h"
#include "station/app/PreviewEntryPoints.h"
#include "station/app/SettingsCommand.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/TPreviewImageWindow.h"

namespace {

constexpr SInt16 kCustomerInfoFilesPrompt = 42;
constexpr SInt16 kCanvasForFolderPrompt = 43;

// The start window's controls are drawn again by taking it out of the active state and back.
void RedrawStartWindow() {
    if (TWindow* start = GetStartWindow()) {
        start->SetActiveState(false);
        start->SetActiveState(true);
    }
}

// Chosen pictures (files, or the pictures of chosen folders) into the input list, then `operation` on them. The
// customer database leaves its special mode while the dialog is open, also when the operator cancels.
void RunOnChosenPictures(TNELVFileHandler& handler, SInt16 prompt, void (TNELVFileHandler::*operation)()) {
    gIsSpecialDbMode = false;
    AEDescList selection{};
    const bool chosen = InputChooseFilesOrFolders(DefaultPreviewFolder(), prompt,
                                                  CStr255_AC("Choose a folder or file(s)\xC9"), selection);
    if (chosen)
        handler.InsertFilesFromReplyRecord(selection);
    AEDisposeDesc(&selection);
    gIsSpecialDbMode = true;
    if (!chosen)
        return;
    if (handler.GetNumberOfFiles() <= 0) {
        ReportNoImages();
        return;
    }
    (handler.*operation)();
    handler.ClearFileList();
}

} // namespace

// The batch jobs begin as the preview does: the main images folder follows its stored alias first.

void TNelv2000Application::PrintAllOrders() {
    ResolveMainImagesFolderAlias();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    RunOnChosenPictures(*handler, kChooseFolderOrFilesPrompt, &TNELVFileHandler::PrintAllOrders);
    RedrawStartWindow();
}

void TNelv2000Application::CreateCustomerInfoFiles() {
    ResolveMainImagesFolderAlias();
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        RunOnChosenPictures(*handler, kCustomerInfoFilesPrompt, &TNELVFileHandler::CreateInfoFile4FilesInDirectory);
}

void TNelv2000Application::PrintCanvasForAllFilesInFolder() {
    ResolveMainImagesFolderAlias();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    gIsSpecialDbMode = false;
    // The dialog begins in the sitting folder only while there is one; otherwise where it last was.
    const FSSpec start = SittingFolderExists() ? DefaultPreviewFolder() : FSSpec{};
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    const bool chosen = InputChooseFolder(start, kCanvasForFolderPrompt, vRefNum, dirID);
    gIsSpecialDbMode = true;
    if (chosen) {
        FSSpec folder{};
        folder.vRefNum = vRefNum;
        folder.parID = dirID;
        handler->SetCurrentFile(folder);
        // The print code reports its own failures (no canvas, no customers).
        handler->PrintCanvasForCustomer();
        handler->ClearFileList();
    }
    RedrawStartWindow();
}
