/*
 * Carries out the operator's compile command: a first question picks the job, a second the folder,
 * and the result is an order log, a yearbook printed to file or a job done elsewhere. Folders
 * travel as an FSSpec in two forms: with a name, the folder is that item inside the parent ID;
 * without one, the parent ID is the folder itself. The order log and the yearbook both gather
 * pictures into the current input handler's list and work from there. Global settings changed on
 * the way, such as the printer type, the print-to-file method and the database mode, are set again
 * at the end.
 */
#include "station/app/OrderLogCommand.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/PrinterKinds.h"
#include "station/app/FileDialogs.h"
#include "station/app/TEndLogFileWindow.h"
#include "station/app/TNelv2000Application.h"
#include "station/app/UtilitiesWindow.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/CustomerDatabase.h"
#include "station/orders/CustomerInfoFile.h"
#include "station/orders/OrderLogCompilation.h"
#include "station/orders/OrderLogFiles.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/TGeneralPrintHandler.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr SInt16 kProgressWindow = 9011;
constexpr SInt16 kChooseCompileFolderPrompt = 35;
constexpr const char* kNothingToCompile = "There are no 'Non-Processed'-files at this time\xC9";
constexpr const char* kNoYearbookPhotos = "No files in this folder were tagged as yearbook photo";

void ProgressStart(long total, const char* text) {
    if (TMyProgressIndicator* progress = gProgressIndicator)
        progress->Start(total, kProgressWindow, CStr255_AC(text), 0);
}

void ProgressStop() {
    if (TMyProgressIndicator* progress = gProgressIndicator)
        progress->Stop();
}

// The utilities window's controls are drawn again by taking it out of the active state and back.
void RedrawUtilitiesWindow() {
    if (TWindow* utilities = gUtilitiesWindow) {
        utilities->SetActiveState(false);
        utilities->SetActiveState(true);
    }
}

// Builds a spec from its parts without asking the file system, so the item need not exist. An
// empty name gives the form in which the parent ID is the folder itself.
FSSpec Named(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& name) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    // An FSSpec name is one length byte and at most 63 characters, so a name of 70 bytes is cut to
    // its first 63.
    spec.name[0] = UInt8(std::min<size_t>(name.Length(), 63));
    std::memcpy(spec.name + 1, name.View().data(), spec.name[0]);
    return spec;
}

// The folder the operator's answer names: a folder picked in the chooser (its own ID, no name), the main images
// folder itself for all folders, or the sub-folder of that name. False when the chooser was cancelled.
bool FolderToCompile(const FSSpec& mainFolder, const CStr255_AC& answer, FSSpec& folder) {
    if (answer.View() == kChooseAFolderItem) {
        SInt16 vRefNum = 0;
        SInt32 dirID = 0;
        // A cancelled chooser leaves `folder` untouched, and the caller must not use it.
        if (!myChooseFolder(vRefNum, dirID, true, kChooseCompileFolderPrompt))
            return false;
        folder = Named(vRefNum, dirID, CStr255_AC());
    } else if (answer.View() == kAllFoldersAnswer) {
        folder = mainFolder;
    } else {
        // The sub-folder's parent is the main images folder itself, so that folder's own ID is
        // needed here, not the parent ID in its spec.
        folder = Named(mainFolder.vRefNum, GetFolderDirID(mainFolder), answer);
    }
    return true;
}

// Where the log went: window 1289 with the log's full path, posed until the operator closes it.
void ShowEndOfLog(TFile* log) {
    if (gViewServer == nullptr)
        return;
    auto* window = dynamic_cast<TEndLogFileWindow*>(gViewServer->NewTemplateWindow(kEndLogFileWindowView, nullptr));
    if (window == nullptr)
        return;
    // The reference becomes null when the window is freed, which is how the code after PoseModally
    // can tell whether the raw pointer may still be used.
    CHandlerRef_AC<TWindow> ref(window);
    window->SetLogFile(log);
    FSSpec spec{};
    log->GetFileSpec(spec);
    if (auto* path = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("path"))))
        path->SetText(FSSpec2PathName(spec), false);
    window->PoseModally();
    // Its own buttons close and free it; what is left is closed here.
    if (ref.Get() != nullptr) {
        // The log belongs to CompileOrderLog's unique_ptr, so the window gives up its pointer
        // before it is closed and freed.
        window->SetLogFile(nullptr);
        window->SetFreeOnClosing(true);
        window->Close();
    }
}

// Gathers the folder's files into the input list, narrows the list by the operator's answers and
// writes the log from what is left. The log file object is owned here and lives until its end
// window is done.
void CompileOrderLog(const FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    bool allPictures = false;
    bool onlyOrdered = true;
    bool writeJPEGs = true;
    if (handler == nullptr || GetChoice4(allPictures, onlyOrdered, writeJPEGs) != 0)
        return;
    ProgressStart(-1, "Getting Files\xC9");
    std::unique_ptr<TFile> log;
    // After a stop the list may hold part of the folder, so it is emptied and no log is written.
    if (getAllFilesInFolder(folder) == kGatheringStopped) {
        handler->ClearFileList();
    } else if (handler->GetNumberOfFiles() <= 0) {
        DisplayNormalMessage(kNothingToCompile);
    } else {
        if (onlyOrdered)
            removeFilesWithoutOrderFromList();
        if (!allPictures)
            removeProcessedFilesFromList();
        // Counted again because either filter can empty a list that had files: with 12 files, 5
        // without an order and 7 already processed, nothing remains and the operator is told so.
        if (handler->GetNumberOfFiles() <= 0)
            DisplayNormalMessage(kNothingToCompile);
        else
            log.reset(SaveFilesAsJPEGAndWriteLogFile(folder, allPictures, writeJPEGs));
    }
    // The progress window goes before the end window is posed, and it goes on every path, stopped
    // or empty ones included.
    ProgressStop();
    if (log != nullptr)
        ShowEndOfLog(log.get());
}

// The yearbook's folder name: the compiled folder's, or for a chosen folder its name as the file system gives it.
void SetYearbookRecord(const FSSpec& folder) {
    auto record = std::make_unique<tSpecialPrintToFilePref>();
    std::memset(record.get(), 0, sizeof *record);
    const CStr255_AC name = folder.name[0] != 0 ? CStr255_AC(ConstStr255Param(folder.name)) : getFolderName(folder);
    record->yearbookMode = 1;
    // One byte of the field is the Pascal length byte, so the name is cut to the field's size less
    // one.
    record->specialFolderName[0] = UInt8(std::min<size_t>(name.Length(), sizeof record->specialFolderName - 1));
    std::memcpy(record->specialFolderName + 1, name.View().data(), record->specialFolderName[0]);
    record->specialValue = 1;
    setMySpecialPrintToFilePref(record.get());
}

// Prints each picture of the list on the yearbook canvas with print to file standing in as the
// printer. The braces end the print handler's life before the method and the printer type are set
// back.
void PrintYearbookPictures(TNELVFileHandler& handler, const FSSpec& folder) {
    SetYearbookRecord(folder);
    tNewCanvasSizesVersion14 canvas{};
    getCanvasFromMasterList(kPrintToFileKind, getMyDatabasePrefs()->yearbookCanvas, &canvas);
    const tPrinterType kept = getMyPrinterType();
    setMyPrinterType(kPrintToFileKind);
    {
        TGeneralPrintHandler printer;
        printer.PrintWhat(cPrint_Canvas, true, false);
        const SInt16 count = handler.GetNumberOfFiles();
        for (SInt16 n = 1; n <= count; ++n) {
            // The first picture starts the yearbook folder afresh; the others join it.
            setMySpecialPrintToFileMethod(n == 1 ? kPrintToFileMethodYearbookFirst : kPrintToFileMethodYearbookNext);
            // Pictures are numbered from 1, as in the input list.
            printer.SetImageNumberToPrint(n);
            printer.SetCanvasToPrint(&canvas, kPrintToFileKind);
            printer.Print();
        }
    }
    setMySpecialPrintToFileMethod(kPrintToFileMethodOrdinary);
    setMyPrinterType(kept);
}

} // namespace

void getYearbookPhotosAndProcess(const FSSpec& folder) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Brings both folder forms to one: afterwards the parent ID is always the folder to look in.
    // With a name the folder's ID is looked up; without one the ID is there already. An ID of 0
    // skips the walk.
    const FSSpec inside = Named(folder.vRefNum, folder.name[0] != 0 ? GetFolderDirID(folder) : folder.parID, {});
    ProgressStart(-1, "Compiling Yearbook Photos\xC9");
    if (inside.parID != 0) {
        // An empty name asks for the first customer, each name found asks for the next, and an
        // empty answer ends the walk.
        for (CStr255_AC customer = getNextCustomerFromInfoFile(CStr255_AC(), inside); !customer.IsEmpty();
             customer = getNextCustomerFromInfoFile(customer, inside)) {
            const CStr255_AC photo = getYearbookPhotoFileName(customer, inside);
            const FSSpec picture = Named(inside.vRefNum, inside.parID, photo);
            // A customer without a yearbook photo gives an empty name, and a spec without a name
            // would mean the folder itself.
            if (!photo.IsEmpty() && IsExistingFile(picture))
                handler->AddFileToList(picture);
            // The indicator is drawn again; this walk is not stopped on request.
            if (TMyProgressIndicator* progress = gProgressIndicator)
                progress->Continue(0);
        }
    }
    ProgressStop();
    if (handler->GetNumberOfFiles() <= 0) {
        DisplayNormalMessage(kNoYearbookPhotos);
        return;
    }
    // The sitting folder's database is the one of the pictures printed.
    handler->SetCurrentFile(1);
    // A refusal here prints nothing, but the list is still emptied below.
    if (confirmDatabaseWindow())
        PrintYearbookPictures(*handler, folder);
    handler->ClearFileList();
}

void CompileLogFileFromFolder(const FSSpec& mainFolder) {
    // A negative answer ends the command; the two jobs that need no folder are finished before the
    // second question.
    const SInt16 job = GetChoice1();
    if (job < 0)
        return;
    if (job == kMarkYearbookPictures) {
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            handler->MarkLastOneAsSpecial();
        return;
    }
    if (job == kCreateCustomerInfoFiles) {
        if (TNelv2000Application* application = GetNelvApplication())
            application->CreateCustomerInfoFiles();
        RedrawUtilitiesWindow();
        return;
    }
    CStr255_AC answer;
    if (GetChoice2(answer, job) != 0)
        return;
    // Turned off only after both questions are answered, so the earlier returns leave the mode as
    // it was. From here every path, a cancelled chooser included, reaches the end, where it is
    // turned on.
    gIsSpecialDbMode = false;
    FSSpec folder{};
    if (FolderToCompile(mainFolder, answer, folder)) {
        if (job == kCompileYearbook)
            getYearbookPhotosAndProcess(folder);
        else
            CompileOrderLog(folder);
    }
    RedrawUtilitiesWindow();
    gIsSpecialDbMode = true;
}
