/*
 * Takes the operator from a chooser window to a layout editor and renews the thumbnails stored in
 * template files. The choosers lead to CreateNewLayout, EditExistingLayout or a thumbnail pass,
 * and an existing layout goes through gotoTemplateEditor, which checks the file before it is
 * opened. Editors and renderers are reached through the table in gCalls, completed by Calls() with
 * fallback functions, so the code here calls a slot without testing it. The passes share one
 * folder walk and one progress indicator, which the top pass starts and stops and the sub-folder
 * pass merely advances.
 */
#include "station/app/LayoutEntryPoints.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TWindow.h"
#include "station/app/FileDialogs.h"
#include "station/app/SettingsCommand.h"
#include "station/app/ShellGlobals.h"
#include "station/app/SittingChoices.h"
#include "station/app/UtilitiesWindow.h"
#include "station/editor/SizeWindows.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TFloatText.h"
#include "widgets/TMyProgressIndicator.h"

#include <cstring>

namespace {

constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCancel = FOUR_CHAR_CODE("canc");
constexpr IDType kCreateNew = FOUR_CHAR_CODE("crnw");
constexpr SInt16 kOpenNodePrompt = 6;
constexpr SInt16 kOpenTemplatePrompt = 5;
constexpr UInt16 kInvisibleFlag = 0x4000;

// Its slots are empty until Calls() or SetLayoutEditorCalls() completes the table, so the entry
// points read it through Calls() and not directly.
LayoutEditorCalls gCalls;
[[maybe_unused]] const bool kLayoutEditorCallsRegistered = RegisterHookTable(
    "LayoutEditorCalls", gCalls, HookMemberOf("openNewLayout", &LayoutEditorCalls::openNewLayout),
    HookMemberOf("openLayoutFile", &LayoutEditorCalls::openLayoutFile),
    HookMemberOf("createThumbnail4TemplateFile", &LayoutEditorCalls::createThumbnail4TemplateFile),
    HookMemberOf("createThumbnail4CKTemplateFile", &LayoutEditorCalls::createThumbnail4CKTemplateFile),
    HookMemberOf("selectedChromaKeyTemplate", &LayoutEditorCalls::selectedChromaKeyTemplate));

// Where no editor is installed (the station installs the layout editor's windows), no editor window opens.
void StandInOpenNewLayout(unsigned long, SInt16, const NewLayoutSize&) {}
// With no editor to show, the start window hidden for it comes back, so that the station keeps a window.
void StandInOpenLayoutFile(unsigned long, SInt16, const FSSpec&, TWindow*) {
    if (TWindow* start = GetStartWindow(); start != nullptr && !start->IsShown())
        start->Show(true, true);
}
// Where no renderer is installed (the station installs the layout editor's), no thumbnail is rendered.
void StandInThumbnail(TFile*) {}
// Where no browser list is installed (the station installs the editor's), no template counts as selected.
CStr255_AC StandInSelection(TWindow&) {
    return CStr255_AC();
}

// Fills the empty slots and keeps the given ones, so a table with only a renderer in it still
// comes out complete. A slot added to LayoutEditorCalls needs its own test here, because the
// callers do not check a slot before they use it.
LayoutEditorCalls WithStandIns(LayoutEditorCalls calls) {
    if (!calls.openNewLayout)
        calls.openNewLayout = StandInOpenNewLayout;
    if (!calls.openLayoutFile)
        calls.openLayoutFile = StandInOpenLayoutFile;
    if (!calls.createThumbnail4TemplateFile)
        calls.createThumbnail4TemplateFile = StandInThumbnail;
    if (!calls.createThumbnail4CKTemplateFile)
        calls.createThumbnail4CKTemplateFile = StandInThumbnail;
    if (!calls.selectedChromaKeyTemplate)
        calls.selectedChromaKeyTemplate = StandInSelection;
    return calls;
}

const LayoutEditorCalls& Calls() {
    // One slot speaks for the whole table: WithStandIns leaves no slot empty, so an empty
    // openNewLayout is taken to mean that the table was not completed yet. All the slots are then
    // replaced, not just this one.
    if (!gCalls.openNewLayout)
        gCalls = WithStandIns({});
    return gCalls;
}

// Presets are in inches, the unit the size window starts in.
void PresetLayoutSize(TWindow& window, IDType field, double value) {
    // When the window has no such field the cast gives null, and the preset is skipped.
    if (auto* text = dynamic_cast<TFloatText*>(window.FindSubView(field)))
        text->SetValue(value, false);
}

// The stop question after an item: true when the operator confirms the stop; any other answer takes the stop
// request back and the walk goes on.
bool ThumbnailStopConfirmed(TMyProgressIndicator& progress) {
    // Continue also advances the progress by one step, so this function must be called once for an
    // item and no more.
    if (!progress.Continue(1))
        return false;
    if (Alert(kStopThumbnailsAlert, nullptr) == 1)
        return true;
    // Without this the request would still stand after the operator chose to go on, and the
    // question would come back after the next item.
    progress.ClearCancelled();
    return false;
}

enum class LayoutWalk { Done, Stopped };

// The items of folder `dirID` on `vRefNum` by index, `count` of them: `visit` gets each one whose catalogue entry
// could be read; after each item the progress advances and the operator may stop.
template <class Visit>
LayoutWalk WalkLayoutFolder(SInt16 vRefNum, SInt32 dirID, SInt16 count, TMyProgressIndicator& progress,
                            bool pollBetween, Visit visit) {
    // Catalogue indexes start at 1. An entry that cannot be read is not visited but still counts
    // as a step: with 3 items of which the second is unreadable, `visit` runs twice and the
    // progress advances 3 times.
    for (SInt16 index = 1; index <= count; ++index) {
        Str255 name;
        name[0] = 0;
        CInfoPBRec item{};
        if (myPBGetCatInfoSyncIndex(vRefNum, dirID, index, name, &item) == noErr)
            visit(item, name);
        if (ThumbnailStopConfirmed(progress))
            return LayoutWalk::Stopped;
        if (pollBetween)
            myNewApplicationPollEvent();
    }
    return LayoutWalk::Done;
}

bool IsLayoutFolderItem(const CInfoPBRec& item) {
    // Files and folders keep this attribute byte at the same place in the catalogue record, so it
    // can be tested before it is known which of the two the item is.
    return (item.hFileInfo.ioFlAttrib & kioFlAttribDirMask) != 0;
}

bool IsInvisibleLayoutItem(const CInfoPBRec& item) {
    return (item.hFileInfo.ioFlFndrInfo.fdFlags & kInvisibleFlag) != 0;
}

// A visible file of the folder, opened read and write on both forks; when it is of `type` it gets its thumbnail.
void RenderThumbnailIfOfType(SInt16 vRefNum, SInt32 dirID, const CInfoPBRec& item, ConstStr255Param name, OSType type,
                             const std::function<void(TFile*)>& render, TMyProgressIndicator& progress,
                             bool pollFirst) {
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    // The first byte of a Pascal string holds its length, so a name of 8 characters takes 9 bytes.
    std::memcpy(spec.name, name, size_t(name[0]) + 1);
    TFile file(spec);
    file.SetUsesForks(true, true);
    file.SetPermissions(fsRdWrPerm);
    // A file that cannot be opened is passed over without a message, and the walk goes on with the
    // next one.
    if (file.OpenFile() != noErr)
        return;
    // The type was read from the catalogue by the walk. A file of another type is closed again
    // without a progress text or a rendering.
    if (item.hFileInfo.ioFlFndrInfo.fdType == type) {
        progress.SetText1(CStr255_AC(name));
        if (pollFirst)
            myNewApplicationPollEvent();
        file.SetFileType(type);
        // The renderer must not keep this pointer, because `file` is a local object that is closed
        // right after the call.
        render(&file);
    }
    file.CloseFile();
}

// The operator's agreement to a thumbnail pass.
bool ThumbnailPassAgreed() {
    SysBeep(2);
    // Alert answers the number of the item hit; anything but item 1 calls the pass off before a
    // file is opened.
    return Alert(kConfirmThumbnailsAlert, nullptr) == 1;
}

// The number of items of the folder `dirID`, or -1 when its catalogue entry cannot be read.
SInt16 LayoutFolderItemCount(SInt16 vRefNum, SInt32 dirID) {
    CInfoPBRec folder{};
    // The -1 keeps an unreadable folder apart from an empty one. With 0 a pass runs and ends at
    // once, while a negative count makes the callers return before they touch the progress.
    if (readFolderItself(vRefNum, dirID, nullptr, &folder) != noErr)
        return -1;
    return SInt16(folder.dirInfo.ioDrNmFls);
}

// The chroma-key browser until a file is chosen or the operator cancels.
bool ChooseChromaKeyTemplate(FSSpec& chosen) {
    TWindow* browser = NewTaskWindow(kChromaKeyBrowserWindowView);
    if (browser == nullptr)
        return false;
    // `chosen` is written only together with `found`, so a cancelled choice leaves the caller's
    // value as it was.
    bool found = false;
    // The same window is posed again after an unknown dismisser, after OK with no file selected
    // and after OK with a file that does not exist. Only a cancel or an existing file ends the
    // loop, in both cases by a break, so that the window is closed below.
    for (;;) {
        const IDType dismisser = PoseChoiceWindow(*browser);
        CStr255_AC folderName;
        if (auto* folders = dynamic_cast<TPopup*>(browser->FindSubView(FOUR_CHAR_CODE("fold"))))
            folders->GetItemText(folders->GetCurrentItem(), folderName);
        if (dismisser == kCancel)
            break;
        if (dismisser != kOK)
            continue;
        Str255 subFolder;
        std::memcpy(subFolder, folderName.Ptr(), size_t(folderName.Length()) + 1);
        FSSpec file{};
        file.vRefNum = gTemplateFSSpec2.vRefNum;
        // Looked up anew in each round, since the operator may have picked another folder in the
        // pop-up meanwhile.
        file.parID = findFolder(gTemplateFSSpec2, subFolder);
        const CStr255_AC name = Calls().selectedChromaKeyTemplate(*browser);
        if (name.Length() == 0) {
            DisplayNormalMessage("Please select a CK template to open!");
            continue;
        }
        std::memcpy(file.name, name.Ptr(), size_t(name.Length()) + 1);
        if (IsExistingFile(file)) {
            chosen = file;
            found = true;
            break;
        }
    }
    // Set before Close, so that closing also frees the window; `browser` must not be used
    // afterwards.
    browser->SetFreeOnClosing(true);
    browser->Close();
    return found;
}

} // namespace

SInt16 EditorWindowViewFor(unsigned long layoutType) {
    return layoutType == kTemplateLayoutType || layoutType == kChromaKeyLayoutType ? kTemplateEditorWindowView
                                                                                   : kNodeEditorWindowView;
}

LayoutEditorCalls SetLayoutEditorCalls(LayoutEditorCalls calls) {
    // Taken through Calls() so that the table handed back is complete even when nothing was
    // installed before. Passing it in again later restores the earlier state.
    LayoutEditorCalls previous = Calls();
    gCalls = WithStandIns(std::move(calls));
    return previous;
}

void CreateNewLayout(unsigned long layoutType) {
    TWindow* dialog = NewTaskWindow(kLayoutSizeWindowView);
    if (dialog == nullptr)
        return;
    const bool node = layoutType == kNodeLayoutType;
    PresetLayoutSize(*dialog, FOUR_CHAR_CODE("hsiz"), node ? 5.0 : 10.0);
    PresetLayoutSize(*dialog, FOUR_CHAR_CODE("vsiz"), node ? 7.0 : 8.0);
    auto* sizeWindow = dynamic_cast<TLayoutSizeWindow*>(dialog);
    // The size is read while the dialog still exists, and the dialog closes only after the editor
    // call has returned. If the window is not a TLayoutSizeWindow, OK opens nothing.
    if (PoseChoiceWindow(*dialog) == kOK && sizeWindow != nullptr) {
        CLongPoint_AC points;
        NewLayoutSize size;
        sizeWindow->GetLayoutSize(points, size.resolution);
        size.width = points.h;
        size.height = points.v;
        Calls().openNewLayout(layoutType, EditorWindowViewFor(layoutType), size);
    }
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}

void EditExistingLayout(unsigned long layoutType) {
    // Chroma-key templates are picked by sub-folder in their own browser, so this kind needs
    // neither the open dialog nor Navigation Services. The browser is already closed when
    // gotoTemplateEditor runs, so a failure raised there leaves no browser window behind.
    if (layoutType == kChromaKeyLayoutType) {
        FSSpec file{};
        if (ChooseChromaKeyTemplate(file))
            gotoTemplateEditor(kChromaKeyLayoutType, file, nullptr);
        return;
    }
    if (!NavigationServicesAvailable())
        return;
    const bool node = layoutType == kNodeLayoutType;
    FSSpec file{};
    // Nodes and templates both start on the volume of the nodes folder; only the folder differs.
    file.vRefNum = gNodeFSSpec.vRefNum;
    file.parID = node ? gNodeFSSpec.parID : gTemplateFSSpec.parID;
    if (MyOpenFile(&file, OSType(layoutType), node ? kOpenNodePrompt : kOpenTemplatePrompt, CStr255_AC()) != noErr)
        return;
    gotoTemplateEditor(layoutType, file, nullptr);
}

void gotoTemplateEditor(unsigned long layoutType, FSSpec file, TWindow* returnWindow) {
    // Whatever volume the caller gave is replaced by that of the nodes folder, for each kind of
    // layout. `file` is a copy, so the caller's own FSSpec does not change.
    file.vRefNum = gNodeFSSpec.vRefNum;
    bool exists = false;
    switch (layoutType) {
    case kTemplateLayoutType:
        exists = IsExistingTemplateFile(file);
        break;
    case kNodeLayoutType:
        exists = IsExistingNodeFile(file);
        break;
    case kChromaKeyLayoutType:
        exists = IsExistingTemplateFile2(file);
        break;
    // An unknown type leaves `exists` false and is reported like a missing file.
    default:
        break;
    }
    if (!exists) {
        DisplayNormalMessage(kLayoutMessages, kLayoutFileMissingIndex);
        // Failure leaves by an exception, so the open call below is not reached; noErr as its
        // error keeps MacApp from showing a second alert after the message. A caller that holds a
        // window or an open file must be ready for the unwinding.
        Failure(noErr, 0, "the layout file is missing");
    }
    Calls().openLayoutFile(layoutType, EditorWindowViewFor(layoutType), file, returnWindow);
}

void GoToNodeWindow() {
    const IDType dismisser = PoseChoiceWindow(kNodeChooserWindowView);
    if (dismisser == kCancel)
        return;
    // Cancel is the one answer that does nothing here: a dismisser other than 'canc' and 'crnw'
    // leads to an existing node.
    if (dismisser == kCreateNew)
        CreateNewLayout(kNodeLayoutType);
    else
        EditExistingLayout(kNodeLayoutType);
}

void GoToTemplateWindow() {
    // The codes depend on the window: 'crnw' and 'opex' mean plain templates here but chroma-key
    // templates in GoToChromaKeyTemplateWindow, while 'crtm' and 'optm' reach the chroma-key kind
    // from this window. A cancel ends in the default and does nothing.
    switch (PoseChoiceWindow(kTemplateChooserWindowView)) {
    case kCreateNew:
        CreateNewLayout(kTemplateLayoutType);
        break;
    case FOUR_CHAR_CODE("crtm"):
        CreateNewLayout(kChromaKeyLayoutType);
        break;
    case FOUR_CHAR_CODE("crtn"):
        createThumbNailsForAllTemplateFiles();
        break;
    case FOUR_CHAR_CODE("opex"):
        EditExistingLayout(kTemplateLayoutType);
        break;
    case FOUR_CHAR_CODE("optm"):
        EditExistingLayout(kChromaKeyLayoutType);
        break;
    default:
        break;
    }
}

void GoToChromaKeyTemplateWindow() {
    switch (PoseChoiceWindow(kChromaKeyChooserWindowView)) {
    case FOUR_CHAR_CODE("ckut"):
        PoseChoiceWindow(kChromaKeyUtilitiesWindowView);
        break;
    case kCreateNew:
        CreateNewLayout(kChromaKeyLayoutType);
        break;
    case FOUR_CHAR_CODE("crtn"):
        createThumbNailsForAllCKTemplateFiles();
        break;
    case FOUR_CHAR_CODE("opex"):
        EditExistingLayout(kChromaKeyLayoutType);
        break;
    default:
        break;
    }
}

void createThumbNailsForAllTemplateFiles() {
    if (!ThumbnailPassAgreed())
        return;
    const SInt16 vRefNum = gTemplateFSSpec.vRefNum;
    const SInt32 dirID = gTemplateFSSpec.parID;
    const SInt16 count = LayoutFolderItemCount(vRefNum, dirID);
    if (count < 0)
        return;
    TMyProgressIndicator& progress = *getTMyProgressIndicator();
    // The walk advances once for each item, skipped ones included, so the item count is the right
    // total.
    progress.Start(count, kThumbnailsProgressView, CStr255_AC("Creating Thumbnails for Template Files"), 0);
    const auto& render = Calls().createThumbnail4TemplateFile;
    WalkLayoutFolder(vRefNum, dirID, count, progress, false, [&](const CInfoPBRec& item, ConstStr255Param name) {
        // Sub-folders are not entered in this pass, unlike in the chroma-key pass.
        if (IsLayoutFolderItem(item) || IsInvisibleLayoutItem(item))
            return;
        RenderThumbnailIfOfType(vRefNum, dirID, item, name, kTemplateLayoutType, render, progress, false);
    });
    // Reached after a confirmed stop as well as after a full walk, so the progress ends either
    // way.
    progress.Stop();
}

void createThumbNailsForAllCKTemplateFiles() {
    if (!ThumbnailPassAgreed())
        return;
    const SInt16 vRefNum = gTemplateFSSpec2.vRefNum;
    const SInt32 dirID = gTemplateFSSpec2.parID;
    const SInt16 count = LayoutFolderItemCount(vRefNum, dirID);
    if (count < 0)
        return;
    TMyProgressIndicator& progress = *getTMyProgressIndicator();
    // The folder's own count is not the number of steps here, because the sub-folder walks advance
    // the same indicator: 3 items, one of them a folder with 10 files, make 13 steps.
    progress.Start(-1, kThumbnailsProgressView, CStr255_AC("Creating Thumbnails for ChromaKey Template Files"), 0);
    const auto& render = Calls().createThumbnail4CKTemplateFile;
    WalkLayoutFolder(vRefNum, dirID, count, progress, true, [&](const CInfoPBRec& item, ConstStr255Param name) {
        // The folder test comes before the visibility test, so an invisible folder is walked too.
        // The directory ID is read only after the item is known to be a folder.
        if (IsLayoutFolderItem(item)) {
            createThumbNailsForAllCKFilesInSubFolder(item.dirInfo.ioDrDirID);
            return;
        }
        if (IsInvisibleLayoutItem(item))
            return;
        RenderThumbnailIfOfType(vRefNum, dirID, item, name, kChromaKeyLayoutType, render, progress, true);
    });
    progress.Stop();
}

// Runs inside the pass above: it neither asks for agreement nor starts or stops the progress, so
// its caller must have started it. A sub-folder that cannot be read is left out without a message.
void createThumbNailsForAllCKFilesInSubFolder(long dirID) {
    const SInt16 vRefNum = gTemplateFSSpec2.vRefNum;
    const SInt16 count = LayoutFolderItemCount(vRefNum, SInt32(dirID));
    if (count < 0)
        return;
    TMyProgressIndicator& progress = *getTMyProgressIndicator();
    const auto& render = Calls().createThumbnail4CKTemplateFile;
    // A stop confirmed here ends this folder only; the request stays, so the top folder's walk asks again.
    WalkLayoutFolder(
        vRefNum, SInt32(dirID), count, progress, false, [&](const CInfoPBRec& item, ConstStr255Param name) {
            // Skipping folders here is what keeps the pass from going deeper than one level.
            if (IsLayoutFolderItem(item) || IsInvisibleLayoutItem(item))
                return;
            RenderThumbnailIfOfType(vRefNum, SInt32(dirID), item, name, kChromaKeyLayoutType, render, progress, false);
        });
}
