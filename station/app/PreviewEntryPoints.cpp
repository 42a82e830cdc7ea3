// The ways into the preview window: the pictures the operator chooses (files, or every picture of the sub-folders
// of a chosen folder), the preview without pictures, and the preview without pictures in barcode mode in a chosen
// folder. Each leaves the station unchanged when cancelled, or with the start window hidden, the input list
// filled and the preview window open.
#include "station/app/PreviewEntryPoints.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/navigation/Navigation.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/FileDialogs.h"
#include "station/app/LayoutEntryPoints.h"
#include "station/app/SettingsCommand.h"
#include "station/app/SittingChoices.h"
#include "station/app/SittingFolder.h"
#include "station/app/TNelv2000Application.h"
#include "station/input/InputHandlerHooks.h"
#include "station/input/TNELVFileHandler.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <cctype>
#include <string>

namespace {

constexpr SInt16 kNoImagesMessages = 4110;
constexpr SInt16 kNoImagesIndex = 4;
constexpr SInt16 kKeepStoppedAdditionAlert = 1042;
constexpr CommandNumber kSittingPreviewCommand = 1197;
constexpr CommandNumber kEmptyPreviewCommand = 3333;

FSSpec MainImagesFolder() {
    const tSittingDirectoryStruct& folders = *getMySittingDirectoryPrefs();
    FSSpec folder{};
    folder.vRefNum = folders.mainVRefNum;
    folder.parID = folders.mainDirID;
    return folder;
}

// The pictures of the sub-folders (and theirs) of the folder `dirID` on `vRefNum` whose names begin with `base`
// (letters compared without regard to case); 0, or -99 when the operator stopped the adding.
SInt16 AddPicturesOfFoldersWithBaseName(SInt16 vRefNum, SInt32 dirID, const CStr255_AC& base) {
    std::string wanted = base.ToString();
    for (char& c : wanted)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (SInt16 index = 1;; ++index) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, index, name, &pb) != noErr)
            return 0;
        if (!IsFolder(pb) || !IsVisible(pb))
            continue;
        std::string text = CStr255_AC(ConstStr255Param(name)).ToString();
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (text.compare(0, wanted.size(), wanted) != 0)
            continue;
        FSSpec sub{};
        if (FSMakeFSSpec(vRefNum, dirID, name, &sub) != noErr)
            continue;
        if (InputGetAllFilesInFolder(sub) == -99)
            return -99;
    }
}

// A stopped adding that found pictures asks whether they are kept; false when they are not (the list emptied).
bool KeepStoppedAddition(TNELVFileHandler& handler, SInt16 result) {
    const SInt16 count = handler.GetNumberOfFiles();
    if (result != -99 || count <= 0)
        return true;
    const CStr255_AC number(std::to_string(count));
    ParamText(number, nullptr, nullptr, nullptr);
    if (Alert(kKeepStoppedAdditionAlert, nullptr) == 1)
        return true;
    handler.ClearFileList();
    return false;
}

// Every picture of the sub-folders of a chosen folder; false when cancelled (the list then as the operator left
// it, or emptied when a stopped addition is not kept).
bool AddPicturesOfChosenFolder(TNELVFileHandler& handler, const FSSpec& start) {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(start, kChooseFolderAndSubFoldersPrompt, vRefNum, dirID))
        return false;
    // The chosen folder's own files are not taken: an empty base name matches every sub-folder.
    return KeepStoppedAddition(handler, AddPicturesOfFoldersWithBaseName(vRefNum, dirID, CStr255_AC()));
}

bool AddChosenFiles(TNELVFileHandler& handler, const FSSpec& start) {
    AEDescList selection{};
    if (!InputChooseFilesOrFolders(start, kChooseFolderOrFilesPrompt, CStr255_AC("Choose a folder or file(s)\xC9"),
                                   selection))
        return false;
    handler.InsertFilesFromReplyRecord(selection);
    AEDisposeDesc(&selection);
    return true;
}

} // namespace

void ResolveMainImagesFolderAlias() {
    tSittingDirectoryStruct& folders = *getMySittingDirectoryPrefs();
    FSSpec found = folders.mainImagesFolder.spec;
    if (!validateIfAliasHandle(found, kMainImagesFolderAliasID))
        return;
    folders.mainVRefNum = found.vRefNum;
    folders.mainDirID = GetFolderDirID(found);
    folders.mainImagesFolder.spec = found;
}

bool SittingFolderExists() {
    return gSittingFSSpec.vRefNum != 0 && gSittingFSSpec.parID != 0 &&
           IsExistingDirectory(gSittingFSSpec.vRefNum, gSittingFSSpec.parID);
}

FSSpec DefaultPreviewFolder() {
    return SittingFolderExists() ? gSittingFSSpec : MainImagesFolder();
}

void ReportNoImages() {
    SysBeep(2);
    DisplayNormalMessage(kNoImagesMessages, kNoImagesIndex);
}

// The list in the order the preview shows first (by creation date), with the default order kept for later sorts.
void SortListForPreview(TNELVFileHandler& handler) {
    TImageFileList* list = handler.GetFileList();
    if (list == nullptr)
        return;
    list->SetSortFields(kSortByCreationDate, kSortByCreationDate);
    list->Sort();
    list->SetSortFields(kSortDefault, kSortDefault);
}

TWindow* TNelv2000Application::GetPreviewWindow() const {
    // The window may have been closed without the application being told (the return to the start window).
    TWindow* open = FindWindowWithIdentifier(kPreviewWindowIdentifier);
    return open != nullptr && open == fPreviewWindow ? open : nullptr;
}

bool TNelv2000Application::DoCreatePreviewImageWindow(SInt16 count) {
    TWindow* start = GetStartWindow();
    if (count < 0 || start == nullptr || FindWindowWithIdentifier(kPreviewWindowIdentifier) != nullptr)
        return false;
    start->Show(false, false);
    SetupGlobal4WindowSizes();
    fPreviewWindow = gViewServer->NewTemplateWindow(kPreviewWindowView, nullptr);
    if (fPreviewWindow == nullptr) {
        DisplayNormalMessage(" Error in Trying to Create PreviewImageWindow!");
        start->Show(true, true);
        return false;
    }
    fPreviewWindow->Open();
    if (auto* preview = dynamic_cast<TPreviewImageWindow*>(fPreviewWindow))
        preview->SetNumberOfFiles(count);
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (IsSchoolPhotographyMode() && handler != nullptr && handler->IsStartSitting())
        PostCommand(new TPostWindowMenuCommand(fPreviewWindow, kSittingPreviewCommand, 0));
    return true;
}

bool TNelv2000Application::OpenPreviewOnList(TNELVFileHandler& handler, SInt16 count, SInt16 vRefNum, SInt32 dirID) {
    if (count <= 0 && !IsSchoolPhotographyMode()) {
        ReportNoImages();
        return false;
    }
    FSSpec current{};
    current.vRefNum = vRefNum;
    current.parID = dirID;
    handler.SetCurrentFile(current);
    SortListForPreview(handler);
    return DoCreatePreviewImageWindow(count);
}

bool TNelv2000Application::DoNewPreviewImages(bool chooseFolder) {
    ResolveMainImagesFolderAlias();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return false;
    handler->SetStartSitting(false);
    FSSpec folder = DefaultPreviewFolder();
    setDefaultFolder(&folder);
    // A production station loads a team's settings in place of choosing pictures.
    if (getMyAdvanced2Prefs()->productionStation != 0) {
        if (!ChooseProductionTeamSettings(true))
            return false;
    } else {
        const bool chosen =
            chooseFolder ? AddPicturesOfChosenFolder(*handler, folder) : AddChosenFiles(*handler, folder);
        if (!chosen)
            return false;
    }
    const SInt16 count = getMyAdvanced2Prefs()->productionStation == 0 ? handler->GetNumberOfFiles() : SInt16(0);
    return OpenPreviewOnList(*handler, count, folder.vRefNum, folder.parID);
}

bool TNelv2000Application::DoPreviewImagesWithBaseName() {
    ResolveMainImagesFolderAlias();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return false;
    handler->SetStartSitting(false);
    FSSpec folder = DefaultPreviewFolder();
    setDefaultFolder(&folder);
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(folder, kChooseFolderAndSubFoldersPrompt, vRefNum, dirID))
        return false;
    CStr255_AC base;
    if (AskPreviewBaseName(base) != FOUR_CHAR_CODE("ok  "))
        return false;
    if (!KeepStoppedAddition(*handler, AddPicturesOfFoldersWithBaseName(vRefNum, dirID, base)))
        return false;
    return OpenPreviewOnList(*handler, handler->GetNumberOfFiles(), vRefNum, dirID);
}

bool TNelv2000Application::OpenEmptyPreviewWindow(bool barcodeMode) {
    if (!DoCreatePreviewImageWindow(0))
        return false;
    if (barcodeMode)
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(fPreviewWindow))
            preview->SetBarcodeMode(true);
    PostCommand(
        new TPostWindowMenuCommand(fPreviewWindow, barcodeMode ? kSittingPreviewCommand : kEmptyPreviewCommand, 0));
    return true;
}

bool TNelv2000Application::EnterPreviewWindowWithoutImages() {
    return OpenEmptyPreviewWindow(false);
}

bool TNelv2000Application::EnterPreviewWindowWithoutImagesWithSettingDirectory() {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (!InputChooseFolder(MainImagesFolder(), kChooseFolderOrFilesPrompt, vRefNum, dirID))
        return false;
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        FSSpec current{};
        current.vRefNum = vRefNum;
        current.parID = dirID;
        handler->SetCurrentFile(current);
    }
    return OpenEmptyPreviewWindow(true);
}

void TNelv2000Application::OpenOld(CommandNumber, CList_AC* files) {
    TWindow* start = GetStartWindow();
    if (start == nullptr || files == nullptr)
        return;
    if (GetActiveWindow(false) == start && files->GetSize() > 0) {
        const FSSpec first = *static_cast<const FSSpec*>(files->At(1));
        FInfo info{};
        const bool layout = FSpGetFInfo(&first, &info) == noErr &&
                            (info.fdType == kTemplateLayoutType || info.fdType == kNodeLayoutType);
        if (layout) {
            start->Show(false, true);
            try {
                gotoTemplateEditor(info.fdType, first, nullptr);
            } catch (...) {
                // A layout that is not in its folder opens no editor: the station is not left without a window.
                start->Show(true, true);
                throw;
            }
        }
    }
    if (GetActiveWindow(false) == start || GetPreviewWindow() != nullptr)
        PreviewFromDirectory(files);
}

void TNelv2000Application::PreviewFromDirectory(CList_AC* files) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || files == nullptr)
        return;
    const bool previewOpen = GetPreviewWindow() != nullptr;
    bool refused = false;
    for (void* entry : *files) {
        const FSSpec spec = *static_cast<const FSSpec*>(entry);
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncName(spec.vRefNum, spec.parID, spec.name, &pb) == noErr && IsFolder(pb)) {
            handler->PutFilesInList(spec.vRefNum, pb.dirInfo.ioDrDirID, false);
            continue;
        }
        auto* file = new TFile(spec);
        if (!handler->IsValidFile(file)) {
            delete file;
            refused = true;
            continue;
        }
        // A picture dropped on the open preview keeps the properties it has; one without gets the defaults,
        // stored beside it.
        tImageProperties stored{};
        if (previewOpen && !loadPropertiesFromFile(file, &stored)) {
            const tInputHandlerSettings& settings = InputHandlerSettings();
            tImageProperties record{};
            record.shift = settings.defaultShift;
            record.zoom = settings.defaultZoom;
            record.cropKind = settings.defaultCropKind;
            record.hScale = Float32(settings.defaultHScale);
            record.vScale = Float32(settings.defaultVScale);
            record.mode = settings.defaultMode;
            record.rotation = 0;
            savePropertiesToFile(file, &record);
        }
        handler->AddToList(file);
    }
    const SInt16 count = handler->GetNumberOfFiles();
    if (count > 0) {
        DoCreatePreviewImageWindow(count);
        return;
    }
    if (!refused)
        ReportNoImages();
}
