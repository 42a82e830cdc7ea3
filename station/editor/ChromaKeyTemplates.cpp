/*
 * Runs the windows in which the user browses, sorts and picks chroma key templates by category.
 * Opening a window refills the shared category menu, then loads the default category into its
 * list, and from then on events are told apart by the identifier of the view that sent them. Each
 * window remembers the last pop-up item it handled, so only a real change reloads a list. Moving
 * and deleting act on the file first and change the lists only when that succeeds. A modal variant
 * hands the chosen category and template name back to its caller.
 */
#include "station/editor/ChromaKeyTemplates.h"

#include "foundation/FileDeleting.h"
#include "foundation/FileLookup.h"
#include "foundation/MenuHelpers.h"
#include "foundation/Messages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/OneUpPrefs.h"
#include "prefspanels/PreferenceAreas.h"
#include "station/preview/PreviewGeometry.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TPostMenuCommand.h"

#include <algorithm>
#include <cstring>

MA_DEFINE_CLASS(TCKFolderWindow)
MA_DEFINE_CLASS(TChromakeyFolderWindow)
MA_DEFINE_CLASS(TChromakeyTemplateSelectWindow)

namespace ckwindows {

// The lists name the same two pop-ups in their own constants to show a loaded category there, so
// both sets of values have to agree.
constexpr IDType kCKSourcePopup = FOUR_CHAR_CODE("fold");
constexpr IDType kCKDestinationPopup = FOUR_CHAR_CODE("fld2");
constexpr IDType kCKSourcePane = FOUR_CHAR_CODE("layo");
constexpr IDType kCKDestinationPane = FOUR_CHAR_CODE("lay0");
constexpr IDType kCKStrip = FOUR_CHAR_CODE("smpc");
constexpr IDType kCKDialogOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kCKDialogCancel = FOUR_CHAR_CODE("canc");
constexpr CommandNumber kCKOpenPreferences = 1014;
constexpr SInt16 kCKPrefsPanel = 31;
// This has to match the length at which CKCategoryFolder cuts a name, or a newly made folder with
// a long name would not be found again.
constexpr size_t kLongestCKFolderName = 31;
// The selection window starts this far below the thumbnail window.
constexpr SInt16 kCKBelowThumbnails = 32;

// A sender that is not a view gives kNoIdentifier, so events from other handlers fall through to
// the default case.
IDType SenderIDOf(TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : kNoIdentifier;
}

// Null covers three cases: no view to search, no subview with that identifier, and a subview of
// another class. Callers therefore test the result, and a window may lack some of these controls.
template <class T> T* FindIn(TView* view, IDType id) {
    return view != nullptr ? dynamic_cast<T*>(view->FindSubView(id)) : nullptr;
}

// With no current item the text is empty. CKCategoryFolder finds no folder for an empty name, so a
// list loaded with it shows no templates.
CStr255_AC ShownItemText(const TPopup* popup) {
    CStr255_AC text;
    if (popup != nullptr && popup->GetCurrentItem() >= 1)
        popup->GetItemText(popup->GetCurrentItem(), text);
    return text;
}

CStr255_AC DefaultCKCategory() {
    return CStr255_AC(ConstStr255Param(getMyNewOneUpPrefs()->ckFolderName));
}

// The close is queued as a command, so the window is not closed while it is still inside its own
// DoEvent.
void PostCloseOf(TWindow* window) {
    if (window != nullptr && gApplication != nullptr)
        gApplication->PostCommand(new TCloseWindowCommand(cClose, window));
}

} // namespace ckwindows

using namespace ckwindows;

SInt16 FillCKCategoryMenu() {
    // The pop-ups' own reading puts the menu into the menu list, where the application frees it at its end.
    TPopup reader;
    reader.SetMenuID(kCKCategoryMenuID);
    MenuHandle menu = reader.GetMenu();
    if (menu == nullptr)
        return 0;
    // Items are deleted from the end until none is left, so a refill does not add the folders a
    // second time. If the templates folder has no volume, the menu stays empty and the result is
    // 0.
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, CountMenuItems(menu));
    const FSSpec templates = StationOneUpTemplatesFolder();
    if (templates.vRefNum != 0)
        addFoldersToPopup(templates, kCKCategoryMenuID);
    return SInt16(CountMenuItems(menu));
}

// The template palette

void TCKFolderWindow::DoPostCreate(TDocument* itsDocument) {
    TTopBarWindow::DoPostCreate(itsDocument);
    // The menu is filled before the strip loads its category, because loading also shows the
    // category in the pop-up, which needs the items and the new maximum by then.
    const SInt16 count = FillCKCategoryMenu();
    if (auto* popup = FindIn<TPopup>(this, kCKSourcePopup))
        popup->SetMaximum(count, false);
    // This is only a starting value: when the strip loads its category it gives the window the
    // item the pop-up really shows.
    fLastItem = 1;
    // The preview window that opens the palette cannot reach the strip's class, so the palette loads the default
    // category itself.
    if (auto* strip = FindIn<TOverlayListView>(this, kCKStrip))
        strip->SetCategory(DefaultCKCategory());
}

void TCKFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TTopBarWindow::DoEvent(eventNumber, source, event);
    // Only the sender decides what happens; eventNumber is not looked at. The inherited handling
    // has already run by now.
    switch (SenderIDOf(source)) {
    case FOUR_CHAR_CODE("done"):
        PostCloseOf(this);
        break;
    case kCKSourcePopup:
        if (auto* popup = FindIn<TPopup>(this, kCKSourcePopup);
            popup != nullptr && popup->GetCurrentItem() != fLastItem) {
            // If item 3 is showing, choosing 3 again does nothing, while choosing 5 stores 5 and
            // loads that category.
            fLastItem = popup->GetCurrentItem();
            if (auto* strip = FindIn<TOverlayListView>(this, kCKStrip))
                strip->SetCategory(ShownItemText(popup));
        }
        break;
    case FOUR_CHAR_CODE("setp"):
        if (gApplication != nullptr) {
            // The panel is chosen before the command is posted, so the choice is already in place
            // when the preferences open.
            gLastSelectedPreference = getItemNumberFromConstant(kCKPrefsPanel);
            gApplication->PostCommand(new TPostMenuCommand(kCKOpenPreferences, 0));
        }
        break;
    case FOUR_CHAR_CODE("appl"):
        // A template strip serves no overlay view: what the list applies goes nowhere, and Apply is dimmed.
        if (auto* strip = FindIn<TFolderOverlayList>(this, kCKStrip);
            strip != nullptr && strip->GetNumberOfColumns() > 0)
            strip->SetNewOverlaySettings(strip->LastSelectedCell().h);
        if (TView* apply = FindSubView(FOUR_CHAR_CODE("appl")))
            apply->DimState(true, true);
        break;
    default:
        break;
    }
}

// The categories window

void TChromakeyFolderWindow::LoadPane(IDType paneID, const CStr255_AC& category) {
    if (auto* pane = FindIn<TOverlayListView>(this, paneID))
        pane->SetCategory(category);
}

void TChromakeyFolderWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    const SInt16 count = FillCKCategoryMenu();
    auto* source = FindIn<TPopup>(this, kCKSourcePopup);
    if (source != nullptr)
        source->SetMaximum(count, false);
    fLastSourceItem = 1;
    LoadPane(kCKSourcePane, DefaultCKCategory());
    // Loading the pane may have changed the pop-up's item, so the item is read back afterwards.
    // Otherwise the next event from the pop-up could look like a new choice.
    if (source != nullptr)
        fLastSourceItem = source->GetCurrentItem();
    auto* destination = FindIn<TPopup>(this, kCKDestinationPopup);
    // The selection window runs this method too, so the destination side is set up only where both
    // its pop-up and its pane exist.
    if (destination != nullptr && FindSubView(kCKDestinationPane) != nullptr) {
        destination->SetMaximum(count, false);
        LoadPane(kCKDestinationPane, DefaultCKCategory());
        fLastDestinationItem = destination->GetCurrentItem();
    }
}

void TChromakeyFolderWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    switch (SenderIDOf(source)) {
    case kCKDestinationPopup:
        if (auto* popup = FindIn<TPopup>(this, kCKDestinationPopup);
            popup != nullptr && popup->GetCurrentItem() != fLastDestinationItem) {
            // Each pop-up has its own last item, so a change on one side does not reload the other
            // pane.
            fLastDestinationItem = popup->GetCurrentItem();
            LoadPane(kCKDestinationPane, ShownItemText(popup));
        }
        break;
    case kCKSourcePopup:
        if (auto* popup = FindIn<TPopup>(this, kCKSourcePopup);
            popup != nullptr && popup->GetCurrentItem() != fLastSourceItem) {
            fLastSourceItem = popup->GetCurrentItem();
            LoadPane(kCKSourcePane, ShownItemText(popup));
        }
        break;
    case FOUR_CHAR_CODE("move"):
        MoveCKTemplate();
        break;
    case FOUR_CHAR_CODE("newc"):
        NewCategory();
        break;
    case FOUR_CHAR_CODE("dele"):
        DeleteCKTemplate();
        break;
    case FOUR_CHAR_CODE("done"):
        PostCloseOf(this);
        break;
    case FOUR_CHAR_CODE("ckte"):
    case FOUR_CHAR_CODE("temp"): {
        // The two senders switch the source pane between categories and the templates folder. The
        // views that only make sense for categories are shown or hidden to match, and
        // kUseTemplateFolder makes the list read the templates folder itself.
        const bool categories = SenderIDOf(source) == FOUR_CHAR_CODE("ckte");
        for (IDType id : {FOUR_CHAR_CODE("sovw"), FOUR_CHAR_CODE("newc")})
            if (TView* view = FindSubView(id))
                view->Show(categories, true);
        myApplicationPollEvent();
        LoadPane(kCKSourcePane,
                 categories ? ShownItemText(FindIn<TPopup>(this, kCKSourcePopup)) : CStr255_AC(kUseTemplateFolder));
        break;
    }
    default:
        break;
    }
}

void TChromakeyFolderWindow::NewCategory() {
    if (gViewServer == nullptr)
        return;
    TWindow* dialog = nullptr;
    try {
        dialog = gViewServer->NewTemplateWindow(kNewCKCategoryDialogView, nullptr);
    } catch (const CException_AC&) {
        // A dialog that cannot be created is treated like one that was never opened: the method
        // returns without a message.
        dialog = nullptr;
    }
    if (dialog == nullptr)
        return;
    const FSSpec templates = StationOneUpTemplatesFolder();
    // The dialog is posed again after every refusal, so the user can correct the name. Only Cancel
    // or a category that was really made ends the loop.
    for (;;) {
        const IDType dismisser = dialog->PoseModally();
        if (dismisser == kCKDialogCancel)
            break;
        if (dismisser != kCKDialogOK)
            continue;
        // If the field is missing the name stays empty, and the check below refuses it.
        CStr255_AC name;
        if (auto* field = FindIn<TEditText>(dialog, FOUR_CHAR_CODE("name")))
            name = field->GetText();
        // The folder is made with the first 31 characters; a name that cannot be one folder's ("", "." or "..")
        // makes no category. A '/' is kept in the one folder name the file layer gives it.
        Str255 folderName;
        // A name of 35 characters makes a folder of 31. The checks for validity and for an
        // existing folder both use this cut name, not the typed one.
        const size_t length = std::min<size_t>(name.Length(), kLongestCKFolderName);
        folderName[0] = UInt8(length);
        std::memcpy(folderName + 1, name.Ptr() + 1, length);
        if (!files::IsValidComponentName(CStr255_AC(ConstStr255Param(folderName)).View())) {
            DisplayNormalMessage("This name cannot be a category!");
            continue;
        }
        // The folder the name would make is the one that must not be there yet.
        FSSpec item{templates.vRefNum, templates.parID, {0}};
        // One byte more than the length is copied, because the first byte of a Pascal string is
        // its length.
        std::memcpy(item.name, folderName, size_t(folderName[0]) + 1);
        if (IsExistingFile(item)) {
            DisplayNormalMessage("Category already exists!");
            continue;
        }
        FSSpec made{};
        // When the folder cannot be made the dialog comes up again, and neither the menu nor the
        // pane has been touched.
        if (createNewFolder(folderName, templates.vRefNum, templates.parID, &made) != noErr)
            continue;
        auto* popup = FindIn<TPopup>(this, kCKSourcePopup);
        MenuHandle menu = popup != nullptr ? popup->GetMenu() : nullptr;
        if (menu != nullptr)
            myAppendMenu(menu, name, false);
        // The new category goes to the end of the menu, so its item number equals the new count:
        // after 4 categories it is item 5, which becomes the maximum and the current item.
        const SInt16 count = menu != nullptr ? SInt16(CountMenuItems(menu)) : SInt16(0);
        if (popup != nullptr) {
            popup->SetMaximum(count, false);
            popup->SetCurrentItem(count, true);
        }
        // The new item is recorded as already handled, since the pane is loaded right here and a
        // later event from the pop-up should not load it again.
        fLastSourceItem = count;
        LoadPane(kCKSourcePane, name);
        break;
    }
    // The window frees itself on closing, so the pointer must not be used after Close.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}

void TChromakeyFolderWindow::RemoveFromPanes(SInt16 row) {
    if (auto* source = FindIn<TChromakeyFolderContentsView>(this, kCKSourcePane))
        source->RemoveTemplate(row);
    // Equal items in both pop-ups are taken to mean that both panes list the same folder in the
    // same order, so the same row goes from each. With different items the destination is left
    // alone.
    auto* from = FindIn<TPopup>(this, kCKSourcePopup);
    auto* to = FindIn<TPopup>(this, kCKDestinationPopup);
    if (from != nullptr && to != nullptr && from->GetCurrentItem() == to->GetCurrentItem())
        if (auto* destination = FindIn<TChromakeyFolderContentsView>(this, kCKDestinationPane))
            destination->RemoveTemplate(row);
}

void TChromakeyFolderWindow::MoveCKTemplate() {
    auto* pane = FindIn<TChromakeyFolderContentsView>(this, kCKSourcePane);
    // All refusals come before the file is touched, and each shows its message and leaves both
    // panes as they were.
    if (pane == nullptr || !pane->AnyCellSelected()) {
        DisplayNormalMessage("Nothing Selected!");
        return;
    }
    auto* from = FindIn<TPopup>(this, kCKSourcePopup);
    auto* to = FindIn<TPopup>(this, kCKDestinationPopup);
    if (to == nullptr)
        return;
    if (from != nullptr && from->GetCurrentItem() == to->GetCurrentItem()) {
        DisplayNormalMessage("Source Folder is the same as destination folder!");
        return;
    }
    const CStr255_AC destination = ShownItemText(to);
    const SInt16 row = pane->LastSelectedCell().v;
    // The selection is checked against the list's count, because TemplateAt needs a row that has a
    // template.
    if (row < 1 || row > pane->CountTemplates()) {
        DisplayNormalMessage("Nothing Selected!");
        return;
    }
    const FSSpec folder = CKCategoryFolder(destination);
    // The list names its templates upper-cased; the file keeps its own name where it goes.
    FSSpec named = pane->TemplateAt(row);
    // The spec is a copy of the list's entry, so it stays valid when RemoveFromPanes later takes
    // that entry out.
    FSMakeFSSpec(named.vRefNum, named.parID, named.name, &named);
    TFile file(named);
    // The move reports its own failure; a template it could not move stays in the source pane, where it still is.
    if (folder.parID > 0 && myTFileMoveFile(&file, folder.vRefNum, folder.parID) == noErr)
        RemoveFromPanes(row);
    else if (folder.parID <= 0)
        DisplayNormalMessage("Cannot Copy and Move File!");
    // The destination is read again from disk whether or not the move worked, so it shows what the
    // folder now holds. Moving row 3 thus drops row 3 from the source and lists the file where the
    // folder's order puts it.
    LoadPane(kCKDestinationPane, destination);
}

void TChromakeyFolderWindow::DeleteCKTemplate() {
    auto* pane = FindIn<TChromakeyFolderContentsView>(this, kCKSourcePane);
    if (pane == nullptr || !pane->AnyCellSelected()) {
        DisplayNormalMessage("Nothing Selected!");
        return;
    }
    // Alert returns the number of the button hit. Anything but button 1 leaves the file alone.
    if (Alert(kDeleteCKTemplateAlert, nullptr) != 1)
        return;
    const SInt16 row = pane->LastSelectedCell().v;
    if (row < 1 || row > pane->CountTemplates())
        return;
    // A template that cannot be deleted is reported (by the deletion) and stays listed, since it is still there.
    if (myFSpDelete(pane->TemplateAt(row)) == noErr)
        RemoveFromPanes(row);
}

// The selection window

void TChromakeyTemplateSelectWindow::DoPostCreate(TDocument* itsDocument) {
    TChromakeyFolderWindow::DoPostCreate(itsDocument);
    Rect screen{0, 0, 0, 0};
    // If no screen is found, the window keeps the frame it was created with.
    if (GetMaxIntersectedDevice(screen) == nullptr)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    // The width is taken before left is changed, so the window moves to the screen's left edge
    // without being resized sideways. The height is set by the space left: with a thumbnail window
    // of 150 and a screen bottom of 768, it runs from 182 to 767.
    const long width = frame.GetWidth();
    frame.left = screen.left;
    frame.right = frame.left + width;
    frame.top = getKeptThumbNailWindowHeight() + kCKBelowThumbnails;
    frame.bottom = screen.bottom - 1;
    SetFrame(frame, false);
}

bool TChromakeyTemplateSelectWindow::HandlePathSelect(TToolboxEvent*) {
    return true;
}

// The result is empty when nothing is selected, and also when the pane is not a list that supports
// selection.
CStr255_AC SelectedCKTemplateOf(TWindow& window) {
    auto* list = dynamic_cast<TChromakeyFolderContentsView2*>(window.FindSubView(kCKSourcePane));
    return list != nullptr ? list->GetFileNameOfSelectedCell() : CStr255_AC();
}

OSType PoseCKTemplateSelection(CStr255_AC& category, CStr255_AC& name) {
    // If the window cannot be opened the result is the same as for Cancel, and category and name
    // keep the values the caller gave them.
    if (gViewServer == nullptr)
        return kCKDialogCancel;
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(kCKTemplateSelectView, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr)
        return kCKDialogCancel;
    const IDType dismisser = window->PoseModally();
    // Both values are read while the window still exists, since closing frees it. They are filled
    // in whatever button ended the dialog, so the caller has to check the result before using
    // them.
    category = ShownItemText(FindIn<TPopup>(window, kCKSourcePopup));
    name = SelectedCKTemplateOf(*window);
    window->SetFreeOnClosing(true);
    window->Close();
    return dismisser;
}

void RegisterChromaKeyTemplateClasses() {
    // The windows' views include the lists, so both sets of classes are registered together,
    // before any of these windows is created from its template.
    RegisterChromaKeyTemplateListClasses();
    RegisterClass_TCKFolderWindow();
    RegisterClass_TChromakeyFolderWindow();
    RegisterClass_TChromakeyTemplateSelectWindow();
}
