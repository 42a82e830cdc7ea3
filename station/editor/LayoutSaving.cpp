// Saving a layout: whether it must be saved, the warnings about layouts that will not print as expected, where a
// new layout goes, writing the file and its thumbnail.
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "station/editor/EditorShell.h"
#include "station/editor/TLayoutView.h"
#include "station/editor/TemplateThumbnails.h"
#include "station/layout/LayoutFile.h"
#include "station/layout/TLayoutObject.h"
#include "station/layout/TStampObject.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr unsigned long kTemplateType = FOUR_CHAR_CODE("tmpl");
constexpr unsigned long kNodeLayoutType = FOUR_CHAR_CODE("trpr");
constexpr unsigned long kChromaKeyType = FOUR_CHAR_CODE("tmp2");
constexpr OSType kImage = FOUR_CHAR_CODE("imag");
constexpr OSType kSavingNodeObject = FOUR_CHAR_CODE("node");
constexpr OSType kStamp = FOUR_CHAR_CODE("stmp");
constexpr SInt16 kThumbnailProgressView = 9003;
constexpr SInt16 kChromaKeyFolderMenu = 2212;
// A Pascal string: the leading 7 counts the letters that follow and must change with the title.
constexpr unsigned char kFoldersTitle[] = {7, 'F', 'o', 'l', 'd', 'e', 'r', 's'};

// Joins the opening words, the phrase for this layout type and name, and an exclamation mark. The
// phrase is a Pascal string, so its text starts one byte in and its length is passed explicitly.
std::string Warning(const char* start, unsigned long layoutType, const CStr255_AC& name) {
    CStr255_AC phrase;
    GetLayoutNameErrorString(layoutType, name, phrase);
    return std::string(start) + std::string(reinterpret_cast<const char*>(phrase.Ptr() + 1), phrase.Length()) + "!";
}

// The folder a new layout of the type is saved in, with an empty name.
FSSpec DefaultSaveFolder(unsigned long layoutType) {
    const FSSpec nodes = StationNodesFolder();
    const FSSpec folder = layoutType == kNodeLayoutType  ? nodes
                          : layoutType == kChromaKeyType ? StationOneUpTemplatesFolder()
                                                         : StationTemplatesFolder();
    FSSpec location{};
    location.vRefNum = nodes.vRefNum;
    location.parID = folder.parID;
    return location;
}

void SetSpecName(FSSpec& file, const CStr255_AC& name) {
    std::memcpy(file.name, name.Ptr(), size_t(name.Length()) + 1);
}

// The windows hidden while the save question shows, shown again afterwards.
class HiddenWindows {
public:
    HiddenWindows() {
        if (gApplication == nullptr)
            return;
        // The windows are collected first and hidden in a second pass, so the application's list
        // is not walked while its windows change state. Floating windows and those already hidden
        // are left out, and so are not shown by the destructor either.
        for (TWindow* window : gApplication->GetWindows())
            if (window->IsShown() && !window->IsFloating())
                fHidden.emplace_back(window);
        for (auto& window : fHidden)
            window.Get()->Show(false, true);
    }
    // A copy would show the windows again when it was destroyed, possibly while the question is
    // still up.
    HiddenWindows(const HiddenWindows&) = delete;
    HiddenWindows& operator=(const HiddenWindows&) = delete;
    ~HiddenWindows() {
        // A window that went away in the meantime gives null here and is skipped.
        for (auto& window : fHidden)
            if (TWindow* shown = window.Get())
                shown->Show(true, true);
    }

private:
    std::vector<CHandlerRef_AC<TWindow>> fHidden;
};

} // namespace

// Searches backwards from `position`, which counts from 1 and is limited to the size of the list;
// 0 finds nothing. With the objects image, text, stamp, position 2 looks at the text and then
// returns the image.
TLayoutObject* TLayoutView::GetImageObjectBeforeThis(SInt16 position) const {
    for (ArrayIndex_AC index = std::min<ArrayIndex_AC>(position, fObjects->GetSize()); index >= 1; --index) {
        auto* object = static_cast<TLayoutObject*>(fObjects->At(index));
        if (object->fType == kImage)
            return object;
    }
    return nullptr;
}

// Tells whether a file name stamp has no image object ahead of it in the list. Looking at the
// first such stamp is enough: an image before it is also before each later stamp. In the order
// text, stamp, image, the stamp at 2 searches from 1, meets only the text, and the answer is true.
bool TLayoutView::FindUnrelatedStampObject() const {
    for (ArrayIndex_AC index = 1; index <= fObjects->GetSize(); ++index) {
        auto* stamp = dynamic_cast<TStampObject*>(static_cast<TLayoutObject*>(fObjects->At(index)));
        if (stamp == nullptr || stamp->fType != kStamp || stamp->fStringNumber != TStampObject::kStampFileName)
            continue;
        return GetImageObjectBeforeThis(SInt16(index - 1)) == nullptr;
    }
    return false;
}

// Runs from the cheap tests to the write: nothing changed, same as the file, warnings, question,
// choice of file, doSave. `ask` controls only the question, and `saveAs` only the title of the
// save dialog; whether that dialog appears depends on fNewFile.
SInt16 TLayoutView::SaveChanges(bool ask, bool saveAs) {
    SelectAll(false);
    if (!fChanged)
        return kSaveNothingToSave;
    // Reading a layout and selecting in it mark it changed; a layout that would be written exactly as its file
    // holds it has nothing to save, and the operator is not asked about it.
    if (!fNewFile && IsSameAsFile()) {
        // Cleared so that the next call returns at the first test without comparing the file
        // again.
        fChanged = false;
        return kSaveNothingToSave;
    }
    bool hasImageOrNode = false;
    for (void* entry : *fObjects) {
        const OSType type = static_cast<TLayoutObject*>(entry)->fType;
        hasImageOrNode = hasImageOrNode || type == kImage || type == kSavingNodeObject;
    }
    // Both warnings only inform; the save goes on after them.
    if (!hasImageOrNode)
        DisplayNormalMessage(Warning("WARNING: There Is No Image Object On ", fLayoutType, GetName()).c_str());
    if (FindUnrelatedStampObject())
        DisplayNormalMessage(
            Warning("WARNING: Unlinked File Name Stamp Object(s) Found On ", fLayoutType, GetName()).c_str());
    const EditorShellCalls& shell = GetEditorShellCalls();
    const bool navigation = shell.navigationServicesAvailable();
    // Without a question, or without dialogs to ask it in, the layout counts as one to be saved.
    SInt16 answer = kAnswerSave;
    if (ask && navigation) {
        const CStr255_AC name = fNewFile ? CStr255_AC("Untitled") : CStr255_AC(ConstStr255Param(fFile.name));
        // Lives to the end of this block, so the windows are back before the save dialog or the
        // writing starts.
        HiddenWindows hidden;
        Update();
        answer = shell.askSaveChanges(name);
    }
    if (answer == kAnswerDontSave)
        return kSaveNotSaved;
    // Any answer other than the two known ones counts as a cancel, so an unexpected value never
    // writes a file.
    if (answer != kAnswerSave)
        return kSaveCancelled;
    FSSpec file = fFile;
    if (fNewFile) {
        // A new layout has no file yet and needs a dialog to get one, so without dialogs it cannot
        // be saved. A layout that has a file is written back to it without a dialog.
        if (!navigation)
            return kSaveCancelled;
        const FSSpec folder = DefaultSaveFolder(fLayoutType);
        file = folder;
        bool chosen = false;
        // This call may also change fLayoutType to the plain template type, which doSave then uses
        // for the file type and the thumbnail.
        if (fLayoutType == kChromaKeyType)
            chosen = SaveChromaKeyTemplate(&file);
        else
            chosen = shell.chooseLayoutSaveFile(fLayoutType, CStr255_AC(saveAs ? "Save As" : "Save"), folder, file);
        if (!chosen)
            return kSaveCancelled;
    }
    // A failed write leaves doSave by an exception, so "saved" is returned only after the file has
    // been written.
    doSave(file);
    return kSaveSaved;
}

// Derives the inches from the page size at 72 units to the inch: 612 by 792 gives 8.5 by 11.
void TLayoutView::RefreshInches() {
    fWidthInches = Float32(double(fPageSize.h) / 72.0);
    fHeightInches = Float32(double(fPageSize.v) / 72.0);
}

// Writes the layout to memory and compares it byte for byte with the file. A file that cannot be
// read counts as different, so the layout is then offered for saving.
bool TLayoutView::IsSameAsFile() {
    std::vector<UInt8> stored;
    if (!ReadLayoutFileBytes(fFile, stored))
        return false;
    // The inches are part of what WriteTo writes; stale ones would make an unchanged layout look
    // different.
    RefreshInches();
    CBufferStream_AC bytes;
    WriteTo(&bytes);
    // The sizes are compared first because std::equal runs for the length of `stored` and would
    // read past a shorter buffer.
    return bytes.GetBuffer().size() == stored.size() &&
           std::equal(stored.begin(), stored.end(), bytes.GetBuffer().begin());
}

// Writes the inches as they stand in the fields, since a const method cannot refresh them. Callers
// run RefreshInches first, as IsSameAsFile and doSave do.
void TLayoutView::WriteTo(CStream_AC* stream) const {
    tLayoutPage page;
    page.pageHeight = SInt32(fPageSize.v);
    page.pageWidth = SInt32(fPageSize.h);
    page.widthInches = fWidthInches;
    page.heightInches = fHeightInches;
    page.resolution = fResolution;
    WriteLayoutFile(stream, page, *fObjects);
}

void TLayoutView::doSave(const FSSpec& file) {
    RefreshInches();
    // The whole file is made in memory first, and an existing file is replaced only once the new one is written
    // whole beside it, so that a layout the writer or the disk fails on leaves the old file as it was.
    CBufferStream_AC bytes;
    WriteTo(&bytes);
    // Names the file the bytes go to: the layout's own file when it is new, otherwise the
    // temporary one that later takes the old file's place.
    FSSpec written = file;
    FSSpec replaced{};
    const bool replacing = IsExistingFile(file);
    if (replacing)
        FailOSErr(CreateUniqueFSSpec(written, kLayoutFileCreator, OSType(fLayoutType), 0, true, &replaced));
    {
        TFile output(written);
        output.SetFileType(OSType(fLayoutType));
        output.SetFileCreator(kLayoutFileCreator);
        output.SetUsesForks(true, true);
        output.SetPermissions(fsRdWrPerm);
        if (!replacing)
            FailOSErr(output.CreateFile());
        // From here errors are collected instead of thrown, so that the file is closed and a
        // temporary one removed before FailOSErr reports the failure.
        OSErr result = output.OpenFile();
        if (result == noErr) {
            long count = long(bytes.GetBuffer().size());
            result = output.WriteData(bytes.GetBuffer().data(), count);
            output.CloseFile();
        }
        if (result == noErr && replacing)
            result = files::ReplaceFile(written, file);
        if (result != noErr) {
            if (replacing)
                output.DeleteFile();
            FailOSErr(result);
        }
    }
    {
        // A second TFile on the final name: after a replacement, the one above still stands for
        // the temporary file.
        TFile output(file);
        output.SetFileType(OSType(fLayoutType));
        output.SetFileCreator(kLayoutFileCreator);
        output.SetUsesForks(true, true);
        output.SetPermissions(fsRdWrPerm);
        // Only the two template types get a thumbnail; a node layout goes straight on to the end.
        if (fLayoutType == kTemplateType || fLayoutType == kChromaKeyType) {
            CloseSettingsWindow();
            TMyProgressIndicator* progress = getTMyProgressIndicator();
            // The progress window is optional, and the thumbnail is made without it too.
            if (progress != nullptr) {
                progress->Start(1, kThumbnailProgressView, CStr255_AC("Creating Thumbnail\xC9"), 0);
                progress->SetText1(CStr255_AC(ConstStr255Param(file.name)));
            }
            // The layout is already on disk here, so a failed open costs only the thumbnail and
            // the save still counts as done.
            if (output.OpenFile() == noErr) {
                if (fLayoutType == kTemplateType)
                    createThumbnail4TemplateFile(&output);
                else
                    createThumbnail4CKTemplateFile(&output);
                output.CloseFile();
            }
            if (progress != nullptr)
                progress->Stop();
        }
    }
    // The alert is reached only for a new plain template, which includes a chroma-key layout that
    // the operator chose to save as one. Item 1 of the alert opens the preferences.
    if (fLayoutType == kTemplateType && fNewFile && Alert(kNewTemplateCanvasAlert, nullptr) == 1)
        GetEditorShellCalls().openCanvasPreferences(*this);
    SetLayoutInfo(false, file, fLayoutType, fResolution);
}

// Runs the chroma-key save window until a usable name is accepted or the window is dismissed.
// `*file` and fLayoutType are changed only on acceptance, so a cancel leaves both as they were.
bool TLayoutView::SaveChromaKeyTemplate(FSSpec* file) {
    TWindow* window = nullptr;
    try {
        // A missing view server, a null window and a failed creation all end the same way: false,
        // which SaveChanges treats as a cancel.
        window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(kChromaKeySaveWindowView, nullptr) : nullptr;
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr || file == nullptr)
        return false;
    // Close at the end then also frees the window, so neither it nor its subviews may be used
    // after that.
    window->SetFreeOnClosing(true);
    // The folder pop-up lists the sub-folders of the chroma-key templates folder.
    MenuHandle folderMenu = NewMenu(kChromaKeyFolderMenu, kFoldersTitle);
    const FSSpec chromaKeyFolder = StationOneUpTemplatesFolder();
    // Index 1 and up steps through the folder's entries; the first error, normally the one past
    // the last entry, ends the loop.
    for (SInt16 index = 1;; ++index) {
        Str255 itemName;
        itemName[0] = 0;
        CInfoPBRec item{};
        if (myPBGetCatInfoSyncIndex(chromaKeyFolder.vRefNum, chromaKeyFolder.parID, index, itemName, &item) != noErr)
            break;
        // The directory bit tells folders from files, and only folders enter the menu.
        if ((item.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0) {
            MenuItemInfo entry;
            entry.text.assign(reinterpret_cast<const char*>(itemName + 1), itemName[0]);
            folderMenu->items.push_back(entry);
        }
    }
    auto* folders = dynamic_cast<TPopup*>(window->FindSubView(ID("fold")));
    if (folders != nullptr && !folderMenu->items.empty())
        folders->SetPopup(folderMenu, 1, false);
    window->Open();
    bool chosen = false;
    // Each pass poses the window again with what the operator typed still in it; an empty name or
    // one already taken comes back here.
    for (;;) {
        const IDType dismisser = window->PoseModally();
        CStr255_AC name, folderName;
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(ID("name"))))
            field->GetText(name);
        if (folders != nullptr)
            folders->GetItemText(folders->GetCurrentItem(), folderName);
        if (dismisser != ID("ok  "))
            break;
        if (name.Length() == 0)
            continue;
        FSSpec target{};
        unsigned long type = kChromaKeyType;
        auto* plain = dynamic_cast<TCheckBox*>(window->FindSubView(ID("temp")));
        // A ticked box saves to the plain templates folder under the plain template type, and the
        // folder pop-up is then ignored. A missing box counts as not ticked.
        if (plain != nullptr && plain->IsOn()) {
            const FSSpec templates = StationTemplatesFolder();
            target.vRefNum = templates.vRefNum;
            target.parID = templates.parID;
            type = kTemplateType;
        } else {
            const FSSpec chromaKey = StationOneUpTemplatesFolder();
            Str255 subFolder;
            std::memcpy(subFolder, folderName.Ptr(), size_t(folderName.Length()) + 1);
            target.vRefNum = chromaKey.vRefNum;
            target.parID = findFolder(chromaKey, subFolder);
        }
        SetSpecName(target, name);
        // An existing name is refused rather than replaced, so a file accepted here is a new one
        // for doSave.
        if (IsExistingFile(target)) {
            DisplayNormalMessage("File already exists!");
            continue;
        }
        *file = target;
        fLayoutType = type;
        chosen = true;
        break;
    }
    // The menu is taken off the pop-up while the window still exists, and disposed of only
    // afterwards, so that the pop-up is not left with a dead handle.
    if (folders != nullptr)
        folders->SetPopup(nullptr, 1, false);
    window->Close();
    DisposeMenu(folderMenu);
    return chosen;
}
