/*
 * Lists the graphics folder's subfolders as overlay categories and lets the operator choose one,
 * loads a category's graphics and thumbnails, and runs through a category to copy it to the print
 * server or make its cache files. The folder functions share one walk, NextFile, which hands out a
 * name per call and moves the caller's index on. The pop-up views and windows share the current
 * category, read and set through CurrentCategory and SetCategory. A new choice has to be stored
 * there before the drop page is refreshed, because the page's relative graphics follow it.
 */
#include "station/editor/OverlayFolders.h"

#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageImportExport.h"
#include "foundation/MenuHelpers.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TProgressIndicator.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrintServerPrefs.h"
#include "station/composition/TDropView.h"
#include "station/editor/OverlayBrowsers.h"
#include "station/input/OverlayCacheFiles.h"
#include "station/input/ThumbnailResources.h"
#include "station/layout/OverlayCategory.h"
#include "station/layout/TOverlayObject.h"
#include "station/layoutkeying/OverlayDisplay.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>
#include <string>

MA_DEFINE_CLASS(TGraphicsFolderPopupView)
MA_DEFINE_CLASS(TSelectOverlayFolderView)
MA_DEFINE_CLASS(TSelectOverlayFolderWindow)
MA_DEFINE_CLASS(TCopyToSpoolerWindow)

namespace overlayfolders {

constexpr IDType kCategoryPopup = FOUR_CHAR_CODE("fold");
constexpr IDType kOverlayList = FOUR_CHAR_CODE("smpc");
constexpr IDType kProgressControl = FOUR_CHAR_CODE("arrw");
constexpr IDType kFileLabel = FOUR_CHAR_CODE("file");
constexpr IDType kNameText = FOUR_CHAR_CODE("name");
constexpr IDType kWarnBox = FOUR_CHAR_CODE("warn");
constexpr IDType kOKButton = FOUR_CHAR_CODE("ok  ");
constexpr IDType kSelectOverlayFolderWindowID = FOUR_CHAR_CODE("slow");
constexpr OSType kCacheType = FOUR_CHAR_CODE("cach");
constexpr OSType kChromaKeyTemplateType = FOUR_CHAR_CODE("tmp2");
// The preview window's modes whose page is the drop page.
constexpr SInt16 kDropPageModes[] = {3, 5, 6};
// Names are checked against this length before they are copied into Pascal string buffers;
// CurrentCategory reads the category back into a Str31, which holds 31 characters and the length
// byte.
constexpr SInt16 kLongestName = 31;
constexpr SInt16 kBalloonPlacement = 9;

// Null when the view is null, has no such subview, or has one of another class, so a single null
// check at the caller covers all three.
template <class T> T* Find(TView* view, IDType id) {
    return view != nullptr ? dynamic_cast<T*>(view->FindSubView(id)) : nullptr;
}

// A source that is no view gives kNoIdentifier, so the event handlers can compare identifiers
// without a check for null.
IDType SourceOf(TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : kNoIdentifier;
}

// The characters start after the length byte and are taken by count, so no terminating zero is
// needed.
std::string Plain(const CStr255_AC& text) {
    return std::string(reinterpret_cast<const char*>(text.Ptr() + 1), text.Length());
}

// The category's folder in the graphics folder as a folder reference; false when there is none.
bool CategoryFolder(const CStr255_AC& category, FSSpec& folder) {
    // A volume reference of 0 stands for no graphics folder. The name is tested before it is used
    // for a lookup, so an empty or overlong one never reaches the copy below.
    const FSSpec graphics = GetOverlayGraphicsFolder();
    if (graphics.vRefNum == 0 || category.IsEmpty() || category.Length() > kLongestName ||
        !files::IsValidComponentName(Plain(category)))
        return false;
    Str255 name;
    // The length byte is copied along with the characters: a name of 5 characters moves 6 bytes.
    std::memcpy(name, category.Ptr(), size_t(category.Length()) + 1);
    const SInt32 id = findFolder(graphics, name);
    if (id <= 0)
        return false;
    // The parent ID holds the category folder's own ID and the name stays empty. FileIn and
    // NextFile rely on this form: they look inside parID and ignore the name.
    folder = FSSpec{graphics.vRefNum, id, {0}};
    return true;
}

// False also for a file that is merely missing. FSMakeFSSpec then reports an error but can still
// have filled in the specification, which copyFolderToSpoolerFolder makes use of for its
// destination.
bool FileIn(const FSSpec& folder, const CStr255_AC& name, FSSpec& file) {
    return FSMakeFSSpec(folder.vRefNum, folder.parID, name, &file) == noErr;
}

CStr255_AC CacheName(const CStr255_AC& name) {
    CStr255_AC cache = name;
    cache += kCacheFileSuffix;
    return cache;
}

// The walk over a folder's catalogue: the next visible file from `index` that `wanted` takes by its type.
template <class Wanted> CStr255_AC NextFile(const FSSpec& folder, short& index, Wanted wanted) {
    // The folder's item count is read afresh on each call, so files added between two calls, such
    // as new cache files, are within the range of the walk.
    CInfoPBRec self{};
    if (readFolderItself(folder.vRefNum, folder.parID, nullptr, &self) != noErr)
        return CStr255_AC();
    const SInt16 count = SInt16(self.dirInfo.ioDrNmFls);
    // Positions count from 1, so an index of 0 or less starts at the first entry.
    for (SInt16 position = std::max<SInt16>(index, 1); position <= count; ++position) {
        Str255 name;
        CInfoPBRec entry{};
        // An entry that cannot be read is passed over like a folder or an invisible file; it does
        // not end the walk.
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, position, name, &entry) != noErr ||
            !IsVisible(entry) || IsFolder(entry))
            continue;
        if (!wanted(entry.hFileInfo.ioFlFndrInfo.fdType))
            continue;
        myUppercaseStripDiacritics(name);
        // The next call resumes behind the file found: a hit at position 4 leaves 5. At the end of
        // the folder the index stays as it was and the name is empty, which is how callers
        // recognise the end.
        index = SInt16(position + 1);
        return CStr255_AC(ConstStr255Param(name));
    }
    return CStr255_AC();
}

// A graphic read at full size and given its size at 72 dots per inch; null when it cannot be imported.
GWorldPtr ImportAt72(const FSSpec& graphic, Rect& size72) {
    // The import receives 72 as the resolution and may replace it by the graphic's own.
    SInt16 resolution = 72;
    GWorldPtr full = getGWorldFromFileSpec(graphic, &resolution);
    if (full == nullptr)
        return nullptr;
    Rect frame{};
    GetPortBounds(full, &frame);
    // A resolution of 0 or less counts as 72. At 144 dots per inch the factor is 2, so a graphic
    // 1200 wide and 600 high gets the size 600 by 300; fractions are cut off. Only the size is
    // worked out here, the offscreen returned keeps its full pixels.
    const float factor = float(resolution > 0 ? resolution : 72) / 72.0f;
    size72 = Rect{0, 0, SInt16(float(frame.bottom) / factor), SInt16(float(frame.right) / factor)};
    return full;
}

// Called between the slow steps of a walk. Without a progress view, or with one of another class,
// it does nothing.
void Idle(TView* progress) {
    if (auto* arrows = dynamic_cast<TProgressIndicator*>(progress))
        arrows->Animate();
}

// The redraw is forced because a whole walk runs inside one DoEvent call, and each name should be
// seen while its file is worked on.
void ShowName(TWindow* window, const CStr255_AC& name) {
    if (auto* text = Find<TStaticText>(window, kNameText)) {
        text->SetText(name, true);
        text->ForceRedraw();
    }
}

// The answer for one file of a walk: 1 replace, 2 keep, anything else stops the walk.
SInt16 AnswerFor(bool warn, bool exists, const CStr255_AC& name, const CStr255_AC& category, SInt16 alert) {
    // Without a file in the way, or with warnings off, the answer is 1. The callers then delete
    // only what exists, so for a new file it simply means go on.
    if (!warn || !exists)
        return 1;
    // The alert's text can show the file's name as ^0 and the category as ^1. Its result is the
    // number of the item hit, so in both alerts item 1 must be the replace button and item 2 the
    // keep button.
    ParamText(name.Ptr(), category.Ptr(), CStr255_AC().Ptr(), CStr255_AC().Ptr());
    return Alert(alert, nullptr);
}

// The preview window's drop page takes the graphics of the new current category.
void RefreshDropPage() {
    auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
    if (preview == nullptr)
        return;
    // In any other mode there is no drop page to refresh. The page reads the current category
    // itself, so SetCategory has to come before this function.
    const SInt16 mode = preview->GetMode();
    if (std::find(std::begin(kDropPageModes), std::end(kDropPageModes), mode) == std::end(kDropPageModes))
        return;
    TView* main = preview->GetPreviewMainView(mode);
    if (auto* page = main != nullptr ? dynamic_cast<TDropView*>(main->FindSubView(FOUR_CHAR_CODE("view"))) : nullptr)
        page->UpdateRelativeGraphics();
}

// Empty when there is no pop-up or no item is selected; an item number below 1 means no selection.
CStr255_AC SelectedText(TPopup* popup) {
    CStr255_AC text;
    if (popup != nullptr && popup->GetCurrentItem() >= 1)
        popup->GetItemText(popup->GetCurrentItem(), text);
    return text;
}

CStr255_AC CurrentCategory() {
    Str31 name;
    getCurrentCategory(name);
    return CStr255_AC(ConstStr255Param(name));
}

void SetCategory(const CStr255_AC& category) {
    setCurrentCategory(category.Ptr());
}

// The window's overlay list 'smpc' loads the category.
void LoadWindowList(TView* within, const CStr255_AC& category) {
    // The argument may be a view inside the window or the window itself. When GetWindow gives
    // nothing, the argument is tried as a window.
    TWindow* window = within != nullptr ? within->GetWindow() : nullptr;
    if (window == nullptr)
        window = dynamic_cast<TWindow*>(within);
    if (auto* list = Find<TOverlayListView>(window, kOverlayList))
        list->SetCategory(category);
}

// The category stored in the preferences, with which the views start; it is distinct from the
// current category, which changes with each choice.
CStr255_AC PreferredCategory() {
    return CStr255_AC(ConstStr255Param(getMySelectOverlayfolderPrefs()->categoryName));
}

// The category pop-up rebuilt, its range set and the item of the current category selected (none when absent).
void SetUpCategoryPopup(TPopup* popup) {
    // The menu is rebuilt even when there is no pop-up to set, since other pop-ups may show the
    // same menu.
    const short count = createGraphicsFolderPopup();
    if (popup == nullptr)
        return;
    // The range is set before an item is selected, so that the item lies within the new count.
    popup->SetMaximum(count, false);
    const CStr255_AC current = CurrentCategory();
    // The search ends at the first item whose text equals the current category. If none does, 0 is
    // kept and the pop-up shows no selection.
    SInt16 found = 0;
    for (SInt16 item = 1; item <= count && found == 0; ++item) {
        CStr255_AC text;
        popup->GetItemText(item, text);
        if (text == current)
            found = item;
    }
    popup->SetCurrentItem(found, true);
}

} // namespace overlayfolders

using namespace overlayfolders;

// Takes every visible file except cache files, which lie in the same folder as the graphics they
// belong to. The type is not checked for being a picture.
CStr255_AC getFileNameOfNextPictFileInFolder(const FSSpec& folder, short& index) {
    return NextFile(folder, index, [](OSType type) { return type != kCacheType; });
}

// Takes only chroma-key templates, by their file type.
CStr255_AC getFileNameOfNextCKFileInFolder(const FSSpec& folder, short& index) {
    return NextFile(folder, index, [](OSType type) { return type == kChromaKeyTemplateType; });
}

short createGraphicsFolderPopup() {
    // The pop-ups' own reading puts the menu into the menu list, where the application frees it at its end.
    TPopup reader;
    reader.SetMenuID(kCategoryMenuID);
    MenuHandle menu = reader.GetMenu();
    if (menu == nullptr)
        return 0;
    // Items are deleted from the last upwards, so the count is also the number of the item to
    // delete and nothing has to be renumbered.
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, CountMenuItems(menu));
    // This entry is always item 1 and the folders follow, so loops over the categories start at
    // item 2. It remains the only item when there is no graphics folder.
    myAppendMenu(menu, CStr255_AC(kNoGraphicItem), false);
    const FSSpec graphics = GetOverlayGraphicsFolder();
    if (graphics.vRefNum != 0)
        addFoldersToPopup(graphics, kCategoryMenuID);
    return CountMenuItems(menu);
}

// Returns an offscreen the caller has to free, or null when the names are too long, the graphic is
// not found or it cannot be read. Without the cache the graphic comes at full size; with it, from
// the cache file or as what createCacheFileForOffscreen returns after writing one.
GWorldPtr getGraphicOnOffscreen(const CStr255_AC& name, const CStr255_AC& category, bool cache) {
    if (name.Length() > kLongestName || category.Length() > kLongestName)
        return nullptr;
    FSSpec graphic{};
    std::memcpy(graphic.name, name.Ptr(), size_t(name.Length()) + 1);
    Str255 folder;
    std::memcpy(folder, category.Ptr(), size_t(category.Length()) + 1);
    // The specification goes in with only a name; afterwards its volume and parent are used to
    // reach the graphic and to place the cache file beside it.
    if (!IsExistingOverlayFile(&graphic, folder, 1))
        return nullptr;
    UInt32 creation = 0, modification = 0;
    SInt32 length = 0;
    getCreationAndModDate(graphic, creation, modification, length);
    FSSpec cacheFile{};
    // A cache file not yet made is no obstacle: the lookup reports it as not found, yet the
    // specification serves for creating it. Only paramErr counts as having no usable name.
    const bool cacheNamed = cache && FSMakeFSSpec(graphic.vRefNum, graphic.parID, CacheName(GetFullFileName(graphic)),
                                                  &cacheFile) != paramErr;
    if (cacheNamed && IsExistingFile(cacheFile)) {
        CPoint_AC size;
        // The graphic's own dates are handed over with the cache file. When nothing comes back,
        // the graphic is imported again and its cache written anew.
        if (GWorldPtr cached = readOffscreenFromCacheFileNew(cacheFile, long(creation), long(modification), size))
            return cached;
    }
    Rect size72{};
    GWorldPtr full = ImportAt72(graphic, size72);
    if (full == nullptr || !cacheNamed)
        return full;
    // The full offscreen is given up here: it is not used or freed afterwards, and only the
    // returned one belongs to the caller.
    return createCacheFileForOffscreen(full, cacheFile, creation, modification, size72);
}

// One step of a walk: the index moves on to the next graphic. An empty name means there are no
// more graphics, while a name with a null result means a graphic whose preview could not be had.
// The caller frees the offscreen.
GWorldPtr getThumbnailFromFile(const CStr255_AC& category, short& index, CStr255_AC& name) {
    FSSpec folder{};
    name = CStr255_AC();
    if (!CategoryFolder(category, folder))
        return nullptr;
    name = getFileNameOfNextPictFileInFolder(folder, index);
    FSSpec graphic{};
    if (name.IsEmpty() || !FileIn(folder, name, graphic))
        return nullptr;
    PicHandle preview = GetThumbnailResourceFromFile(graphic, true);
    if (preview == nullptr)
        return nullptr;
    GWorldPtr offscreen = PicHandleToOffscreen(preview);
    // The picture is only a source for the offscreen and is freed even if the conversion gave
    // nothing.
    KillPicture(preview);
    return offscreen;
}

// False only when the operator stops at the alert. A missing server, category or destination
// folder returns true, so that a run over all categories goes on with the next one.
bool copyFolderToSpoolerFolder(const CStr255_AC& category, bool warn, TView* progress, TWindow* window) {
    const tPrintServerPrefs* server = getMyPrintServerPrefs();
    FSSpec source{};
    if (server == nullptr || !CategoryFolder(category, source))
        return true;
    FSSpec graphics{}, destination{};
    if (createNewFolder(CStr255_AC(kOverlayGraphicsFolderName).Ptr(), server->spoolVRefNum, server->spoolDirID,
                        &graphics) != noErr ||
        createNewFolder(category.Ptr(), graphics.vRefNum, graphics.parID, &destination) != noErr)
        return true;
    // The loop has no condition of its own: it ends at the empty name or when the operator stops.
    // Each continue moves to the next file, because the walk has already advanced the index.
    for (short index = 1;;) {
        Idle(progress);
        const CStr255_AC name = getFileNameOfNextPictFileInFolder(source, index);
        if (name.IsEmpty())
            return true;
        ShowName(window, name);
        FSSpec from{}, to{};
        if (!FileIn(source, name, from))
            continue;
        // For a graphic not yet on the server FileIn is false, but a filled-in name shows that the
        // specification can be used as the copy's destination.
        const bool named = FileIn(destination, name, to) || to.name[0] != 0;
        const bool exists = named && IsExistingFile(to);
        const SInt16 answer = AnswerFor(warn, exists, name, category, kReplaceCopyAlert);
        if (answer == 1) {
            if (exists) {
                // A locked file cannot be deleted, so the lock is taken off first.
                FSpRstFLock(&to);
                FSpDelete(&to);
            }
        } else if (answer != 2) {
            return false;
        }
        // The file is still there when the operator chose to keep it or when deleting it failed;
        // in both cases it is left alone.
        if (!named || IsExistingFile(to))
            continue;
        // The copy is written under a name of its own beside the graphic's place and renamed into it only when
        // whole: the print processor finds the graphic by its name and so never reads part of a copy.
        FSSpec partial = destination;
        // The prefix has 9 characters and at most 40 of the graphic's name follow, so the name is
        // never longer than 49.
        const std::string partialName = "TempFile " + Plain(GetFullFileName(from)).substr(0, 40);
        partial.name[0] = UInt8(partialName.size());
        std::memcpy(partial.name + 1, partialName.data(), partialName.size());
        // Removes what an interrupted earlier run may have left under this name.
        FSpDelete(&partial);
        if (doCopyTheFile(from, partial, false) != noErr) {
            FSpDelete(&partial);
            continue;
        }
        UInt32 creation = 0, modification = 0;
        SInt32 length = 0;
        // The source's dates are set before the rename, so the graphic already carries them when
        // it appears under its own name.
        if (getCreationAndModDate(from, creation, modification, length))
            setCreationAndModDateForFile(partial, creation, modification);
        // If the rename fails, the temporary file is removed and the walk goes on with the next
        // graphic.
        if (files::ReplaceFile(partial, to) != noErr)
            FSpDelete(&partial);
    }
}

// The same walk and the same result as copyFolderToSpoolerFolder: false only when the operator
// stops. The cache files are written into the folder being walked, where the walk passes over
// files of the cache type.
bool createCacheFileForGraphicsFolder(const CStr255_AC& category, bool warn, TView* progress, TWindow* window) {
    FSSpec folder{};
    if (!CategoryFolder(category, folder))
        return true;
    for (short index = 1;;) {
        Idle(progress);
        const CStr255_AC name = getFileNameOfNextPictFileInFolder(folder, index);
        if (name.IsEmpty())
            return true;
        ShowName(window, name);
        FSSpec graphic{}, cacheFile{};
        if (!FileIn(folder, name, graphic))
            continue;
        // The result is ignored because a missing cache file is the usual case; IsExistingFile
        // decides below.
        FSMakeFSSpec(folder.vRefNum, folder.parID, CacheName(GetFullFileName(graphic)), &cacheFile);
        const bool exists = IsExistingFile(cacheFile);
        const SInt16 answer = AnswerFor(warn, exists, name, category, kReplaceCacheAlert);
        if (answer == 1) {
            if (exists) {
                FSpRstFLock(&cacheFile);
                FSpDelete(&cacheFile);
            }
        } else if (answer != 2) {
            return false;
        }
        // As in the copying, a cache file that was kept or could not be deleted is not written
        // over.
        if (IsExistingFile(cacheFile))
            continue;
        // The picture itself is not needed and is freed at once. The dates are read only after
        // this call, so any change it makes to the graphic's file is already in them.
        if (PicHandle preview = GetThumbnailResourceFromFile(graphic, true))
            KillPicture(preview);
        Idle(progress);
        UInt32 creation = 0, modification = 0;
        SInt32 length = 0;
        getCreationAndModDate(graphic, creation, modification, length);
        Rect size72{};
        GWorldPtr full = ImportAt72(graphic, size72);
        if (full == nullptr)
            continue;
        Idle(progress);
        // Only the file is wanted here, so the offscreen that comes back is freed. The full one
        // was handed over, as in getGraphicOnOffscreen.
        if (GWorldPtr reduced = createCacheFileForOffscreen(full, cacheFile, creation, modification, size72))
            DisposeGWorld(reduced);
    }
}

// True only when the prompt was closed with OK; a prompt that cannot be made counts as cancelled,
// so the caller should not print on false.
bool promptForOverlayCategoryBeforePrinting() {
    if (gViewServer == nullptr)
        return false;
    TWindow* window = gViewServer->NewTemplateWindow(kCategoryPromptWindowView, nullptr);
    if (window == nullptr)
        return false;
    // Creating this view runs TGraphicsFolderPopupView::DoPostCreate, which starts from the
    // preferred category. The chooser's selection must therefore be taken over afterwards.
    gViewServer->DoCreateViews(nullptr, window, kCategoryPopupView, CLongPoint_AC(0, 0));
    auto* popup = Find<TPopup>(window, kCategoryPopup);
    // The select-overlay-folder window's choice is where the prompt starts.
    TWindow* chooser = FindWindowWithIdentifier(kSelectOverlayFolderWindowID);
    // The item number can be carried over because both pop-ups list the same category menu. The
    // current category and the thumbnail list are then brought into line with it.
    if (auto* shown = Find<TPopup>(chooser, kCategoryPopup); shown != nullptr && popup != nullptr) {
        popup->SetCurrentItem(shown->GetCurrentItem(), true);
        SetCategory(SelectedText(popup));
        LoadWindowList(window, SelectedText(popup));
    }
    const bool confirmed = window->PoseModally() == kOKButton;
    // The selection is read before the window is closed, since closing frees the window and its
    // pop-up.
    if (confirmed && popup != nullptr)
        SetCategory(SelectedText(popup));
    window->SetFreeOnClosing(true);
    window->Close();
    return confirmed;
}

// The category pop-up view

void TGraphicsFolderPopupView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The current category is set first because SetUpCategoryPopup selects the item that matches
    // it.
    SetCategory(PreferredCategory());
    LoadWindowList(this, PreferredCategory());
    SetUpCategoryPopup(Find<TPopup>(this, kCategoryPopup));
}

void TGraphicsFolderPopupView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent*) {
    if (eventNumber != mPopupHit || SourceOf(source) != kCategoryPopup)
        return;
    const CStr255_AC chosen = SelectedText(Find<TPopup>(this, kCategoryPopup));
    // Picking the shown category again does nothing, which saves loading the thumbnails and the
    // page's graphics once more.
    if (chosen == CurrentCategory())
        return;
    LoadWindowList(this, chosen);
    SetCategory(chosen);
    RefreshDropPage();
}

// The category thumbnails view

TSelectOverlayFolderView::~TSelectOverlayFolderView() {
    // The balloons are also registered with the application and refer to this view's pictures, so
    // they have to go before the pictures do.
    RemoveBalloons();
}

void TSelectOverlayFolderView::RemoveBalloons() {
    FreeBalloons(fBalloons);
}

void TSelectOverlayFolderView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    SetCategory(PreferredCategory());
    SetUpCategoryPopup(Find<TPopup>(this, kCategoryPopup));
    CreatePreviewForFolder(PreferredCategory());
}

void TSelectOverlayFolderView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // Only the thumbnails change here. The event is passed on, and
    // TSelectOverlayFolderWindow::DoEvent makes the choice the current category.
    if (eventNumber == mPopupHit && SourceOf(source) == kCategoryPopup)
        CreatePreviewForFolder(SelectedText(Find<TPopup>(this, kCategoryPopup)));
    TView::DoEvent(eventNumber, source, event);
}

void TSelectOverlayFolderView::CreatePreviewForFolder(const CStr255_AC& category) {
    // The old balloons carry the names of the previous category, so they are removed before the
    // slots are filled again.
    RemoveBalloons();
    // One index runs through all slots, so each slot takes the graphic after the previous slot's.
    short index = 1;
    for (int slot = 1; slot <= 99; ++slot) {
        const auto id = [slot](char a, char b) {
            // The identifier is two letters and the slot number in two digits: slot 7 gives 'pi07'
            // and 'st07', slot 12 gives 'pi12' and 'st12'. Two digits are why the loop stops at
            // 99.
            return IDType(UInt32(UInt8(a)) << 24 | UInt32(UInt8(b)) << 16 | UInt32('0' + slot / 10) << 8 |
                          UInt32('0' + slot % 10));
        };
        auto* picture = Find<TOffscreenPicture>(this, id('p', 'i'));
        // The first missing picture view ends the loop, so the slots must be numbered without
        // gaps. Graphics beyond the last slot are not shown.
        if (picture == nullptr)
            break;
        CStr255_AC name;
        // Once the graphics run out, the remaining slots get a null offscreen and an empty name,
        // which clears what the previous category left in them.
        picture->SetOffscreen(getThumbnailFromFile(category, index, name));
        if (auto* text = Find<TStaticText>(this, id('s', 't')))
            text->SetText(name, true);
        // A graphic without a preview still has a name and gets its balloon; empty slots get none.
        if (!name.IsEmpty() && gApplication != nullptr) {
            auto* balloon = new TOverlayShowBalloonBehavior(picture, name, kBalloonPlacement);
            gApplication->AddBehavior(balloon);
            fBalloons.push_back(balloon);
        }
    }
}

// The select-overlay-folder window

TWindow* CreateSelectOverlayFolderWindow() {
    if (gViewServer == nullptr)
        return nullptr;
    TWindow* window = gViewServer->NewTemplateWindow(kSelectOverlayFolderWindowView, nullptr);
    if (window == nullptr)
        return nullptr;
    window->Open();
    gViewServer->DoCreateViews(nullptr, window, kSelectOverlayFolderView, CLongPoint_AC(0, 0));
    return window;
}

void TSelectOverlayFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == mPopupHit && SourceOf(source) == kCategoryPopup) {
        const CStr255_AC chosen = SelectedText(dynamic_cast<TPopup*>(source));
        // The view inside has already loaded the thumbnails. The current category changes before
        // the refresh, as the drop page reads it.
        if (chosen != CurrentCategory()) {
            SetCategory(chosen);
            RefreshDropPage();
        }
    }
    TAlignWindow::DoEvent(eventNumber, source, event);
}

// The copy-to-print-server window

void TCopyToSpoolerWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The category pop-up is placed inside the cluster; DoEvent later finds it from the window by
    // its identifier.
    if (TView* cluster = FindSubView(FOUR_CHAR_CODE("clus")); cluster != nullptr && gViewServer != nullptr)
        gViewServer->DoCreateViews(nullptr, cluster, kCategoryPopupView, CLongPoint_AC(5, 15));
    if (auto* warn = Find<TCheckBox>(this, kWarnBox))
        warn->SetState(getMySelectOverlayfolderPrefs()->spoolerWarning != 0, false);
}

TCopyToSpoolerWindow::~TCopyToSpoolerWindow() {
    // The check box is read here because the subviews still exist: the base class, which holds
    // them, is destroyed after this body. Its state is what DoPostCreate shows next time.
    if (auto* warn = Find<TCheckBox>(this, kWarnBox))
        getMySelectOverlayfolderPrefs()->spoolerWarning = warn->IsOn() ? 1 : 0;
}

void TCopyToSpoolerWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = SourceOf(source);
    // 'coca' copies the selected category and 'coal' all of them; 'crca' and 'cral' do the same
    // for making cache files.
    if (id == FOUR_CHAR_CODE("coca") || id == FOUR_CHAR_CODE("coal") || id == FOUR_CHAR_CODE("crca") ||
        id == FOUR_CHAR_CODE("cral")) {
        // Alerts and redrawing take place during the walk, so the window's survival is checked
        // through this reference before its views are touched again.
        CHandlerRef_AC<TCopyToSpoolerWindow> self(this);
        auto* popup = Find<TPopup>(this, kCategoryPopup);
        const CStr255_AC selected = SelectedText(popup);
        const bool warn = Find<TCheckBox>(this, kWarnBox) != nullptr && Find<TCheckBox>(this, kWarnBox)->IsOn();
        TView* progress = FindSubView(kProgressControl);
        for (IDType shown : {kProgressControl, kFileLabel, kNameText})
            if (TView* view = FindSubView(shown))
                view->Show(true, true);
        const bool caches = id == FOUR_CHAR_CODE("crca") || id == FOUR_CHAR_CODE("cral");
        TView* ok = FindSubView(kOKButton);
        // The OK button is hidden only while cache files are made, and comes back afterwards.
        if (caches && ok != nullptr)
            ok->Show(false, true);
        const auto one = [&](const CStr255_AC& category) {
            return caches ? createCacheFileForGraphicsFolder(category, warn, progress, this)
                          : copyFolderToSpoolerFolder(category, warn, progress, this);
        };
        if (id == FOUR_CHAR_CODE("coca") || id == FOUR_CHAR_CODE("crca")) {
            one(selected);
        } else if (popup != nullptr) {
            // Item 1 is no category.
            for (SInt16 item = 2; item <= popup->CountItems(); ++item) {
                CStr255_AC category;
                popup->GetItemText(item, category);
                // A stop at the alert ends the whole run, not just the category in hand.
                if (!one(category))
                    break;
            }
        }
        // With the window gone, neither its views nor the inherited event handling may be used.
        if (!self)
            return;
        if (caches && ok != nullptr)
            ok->Show(true, true);
        for (IDType hidden : {kProgressControl, kFileLabel, kNameText})
            if (TView* view = FindSubView(hidden))
                view->Show(false, true);
    }
    // Every event also gets the standard window handling, the four buttons' after their work is
    // done.
    TWindow::DoEvent(eventNumber, source, event);
}

void RegisterOverlayFolderClasses() {
    RegisterClass_TGraphicsFolderPopupView();
    RegisterClass_TSelectOverlayFolderView();
    RegisterClass_TSelectOverlayFolderWindow();
    RegisterClass_TCopyToSpoolerWindow();
}
