/*
 * Runs the dialog that edits one canvas, and the view in which a printer and one of its canvases
 * are chosen. EditCanvas fills the dialog from a canvas record, poses it modally and writes the
 * controls back after OK. TOldLayoutView builds its printer pop-up, settles the printer type,
 * builds the canvas pop-up for that type and makes the chosen canvas current by its name; its
 * DoEvent repeats the later steps when a pop-up changes. Printer type, canvas and canvas number
 * are program-wide state behind getters and setters, so these steps depend on their order.
 */
#include "station/editor/CanvasEditWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/MenuHelpers.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/AllPreferences.h"
#include "station/editor/TemplateThumbnails.h"
#include "widgets/TOffscreenPicture.h"

#include <algorithm>
#include <cstring>

MA_DEFINE_CLASS(TCanvasEditWindow)
MA_DEFINE_CLASS(TOldLayoutView)

namespace {

// These identifiers have to match those of the controls in the window's view template, since a
// control that is not found is passed over without a message.
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kResolutionField = FOUR_CHAR_CODE("dpi ");
constexpr IDType kPrintModePopup = FOUR_CHAR_CODE("prnt");
constexpr IDType kPagePopup = FOUR_CHAR_CODE("page");
constexpr IDType kRepeatBox = FOUR_CHAR_CODE("rpea");
constexpr IDType kMirrorBox = FOUR_CHAR_CODE("mirr");
constexpr IDType kGreyBox = FOUR_CHAR_CODE("colr");
constexpr IDType kSepiaBox = FOUR_CHAR_CODE("cpia");
constexpr IDType kOldTimeBox = FOUR_CHAR_CODE("otph");
constexpr IDType kSavePreferencesBox = FOUR_CHAR_CODE("svpr");
constexpr IDType kMinimumGroup = FOUR_CHAR_CODE("view");
constexpr IDType kMinimumField = FOUR_CHAR_CODE("minm");
constexpr IDType kTemplateText = FOUR_CHAR_CODE("file");
constexpr IDType kPrinterPopup = FOUR_CHAR_CODE("prtr");
constexpr IDType kCanvasPopup = FOUR_CHAR_CODE("size");
constexpr IDType kThumbnailGroup = FOUR_CHAR_CODE("tnpv");
constexpr IDType kThumbnailPicture = FOUR_CHAR_CODE("pict");
// The event a field sends its window when it gains the keyboard target.
constexpr EventNumber kFieldBecameTarget = 26;
// The event the printer-and-canvas view sends on after a new printer or canvas.
constexpr EventNumber kCanvasChosenEvent = 103;
// Printer types from this number up are left out of the printer pop-up, and the test against it
// comes before gUsePrinter is indexed.
constexpr SInt16 kPrinterTypeLimit = 48;
constexpr SInt16 kPrinterPopupMaximum = 58;
constexpr const char* kNoTemplateLinked = "< Please Link A Template Definition >";

// Null comes back for a null view, for a missing subview and for one of another class, so one test
// at the caller covers all three.
template <class T> T* Find(TView* view, IDType id) {
    return view != nullptr ? dynamic_cast<T*>(view->FindSubView(id)) : nullptr;
}

IDType SourceID(TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : kNoIdentifier;
}

// A missing box counts as off, the same as an unchecked one.
bool IsOn(TView* window, IDType id) {
    auto* box = Find<TCheckBox>(window, id);
    return box != nullptr && box->IsOn();
}

void SetBox(TView* window, IDType id, bool on, bool redraw) {
    if (auto* box = Find<TCheckBox>(window, id))
        box->SetState(on, redraw);
}

bool BeginsWithDash(const CStr255_AC& text) {
    // Index 0 of a Pascal string is its length byte, so the first character is at 1. Both "-" and
    // a dash followed by a title count.
    return text.Length() > 0 && text[1] == '-';
}

CStr255_AC ItemText(TPopup* popup, SInt16 item) {
    CStr255_AC text;
    // Items count from 1. Item 0 or one past the end gives an empty text, which callers use as "no
    // such item".
    if (popup != nullptr && item >= 1 && item <= popup->CountItems())
        popup->GetItemText(item, text);
    return text;
}

// An item whose text is set literally.
void AppendLiteral(MenuHandle menu, const CStr255_AC& text) {
    // AppendMenu reads characters such as "/", "(" and ";" in its text as instructions, so a name
    // like "5/7" would lose part of itself. A plain placeholder is appended and then renamed, as
    // SetMenuItemText takes the text as it is.
    AppendMenu(menu, CStr255_AC("x"));
    SetMenuItemText(menu, CountMenuItems(menu), text);
}

} // namespace

// The canvas dialog

void TCanvasEditWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    fTemplate.vRefNum = 0;
    fTemplate.parID = 0;
}

void TCanvasEditWindow::SetTemplate(const FSSpec& file) {
    fTemplate = file;
}

// Only the file name of the canvas's template counts: the folder is replaced by the station's
// templates folder in fTemplate itself, and EditCanvas stores that changed reference in the canvas
// after OK.
void TCanvasEditWindow::ShowTemplate() {
    const FSSpec templates = StationTemplatesFolder();
    fTemplate.vRefNum = templates.vRefNum;
    fTemplate.parID = templates.parID;
    // A copy is checked, so fTemplate stays as it is whatever the check does to its argument. An
    // empty name is not looked up at all.
    FSSpec probe = fTemplate;
    const bool exists = fTemplate.name[0] != 0 && IsExistingTemplateFile(probe);
    if (auto* text = Find<TStaticText>(this, kTemplateText))
        text->SetText(exists ? CStr255_AC(ConstStr255Param(fTemplate.name)) : CStr255_AC(kNoTemplateLinked), true);
}

void TCanvasEditWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (eventNumber == kFieldBecameTarget)
        if (TView* group = FindSubView(kMinimumGroup))
            group->ForceRedraw();
    // The minimum applies to one print mode, so its group follows the pop-up: shown for
    // kPrintMarked, hidden for the others.
    if (SourceID(source) == kPrintModePopup)
        if (auto* mode = Find<TPopup>(this, kPrintModePopup))
            if (TView* group = FindSubView(kMinimumGroup))
                group->Show(mode->GetCurrentItem() == kPrintMarked, true);
    // Looked up again at each event, so the text follows a template file that appears or goes
    // while the dialog is open.
    ShowTemplate();
    TWindow::DoEvent(eventNumber, source, event);
}

// The canvas is written to only after OK; with another dismissal, or when the window cannot be
// made, it keeps its values.
void EditCanvas(tNewCanvasSizesVersion14& canvas) {
    auto* window =
        gViewServer != nullptr
            ? dynamic_cast<TCanvasEditWindow*>(gViewServer->NewTemplateWindow(kCanvasEditWindowView, nullptr))
            : nullptr;
    if (window == nullptr)
        return;
    if (auto* field = Find<TNumberText>(window, kResolutionField))
        field->SetValue(canvas.resolution, false);
    if (auto* mode = Find<TPopup>(window, kPrintModePopup))
        mode->SetCurrentItem(canvas.printMode, false);
    // Pages count from 0 and pop-up items from 1: page 0 is item 1, and the reading back below
    // subtracts the 1 again.
    if (auto* page = Find<TPopup>(window, kPagePopup))
        page->SetCurrentItem(SInt16(canvas.page + 1), false);
    SetBox(window, kRepeatBox, canvas.repeat != 0, false);
    SetBox(window, kMirrorBox, canvas.mirror != 0, false);
    // The box has the opposite sense of the field: color 0 checks it, and a checked box stores 0.
    SetBox(window, kGreyBox, canvas.color == 0, false);
    window->SetTemplate(canvas.templateFile);
    if (canvas.printMode == kPrintMarked) {
        if (auto* minimum = Find<TNumberText>(window, kMinimumField))
            minimum->SetValue(canvas.minimumMarked, false);
    } else if (TView* group = window->FindSubView(kMinimumGroup)) {
        group->Show(false, false);
    }
    SetBox(window, kSepiaBox, canvas.tone == kToneSepia, true);
    SetBox(window, kOldTimeBox, canvas.tone == kToneOldTimeColor, true);
    // Needed once by hand, after SetTemplate, because the dialog has had no event yet that would
    // fill in the template's name.
    window->ShowTemplate();

    if (window->PoseModally() == kOK) {
        if (auto* field = Find<TNumberText>(window, kResolutionField))
            canvas.resolution = SInt16(field->GetValue());
        auto* mode = Find<TPopup>(window, kPrintModePopup);
        const SInt16 printMode = mode != nullptr ? mode->GetCurrentItem() : canvas.printMode;
        // In the other modes the group is hidden, so the canvas keeps the minimum it had.
        if (printMode == kPrintMarked)
            if (auto* minimum = Find<TNumberText>(window, kMinimumField))
                canvas.minimumMarked = SInt16(minimum->GetValue());
        canvas.printMode = printMode;
        if (auto* page = Find<TPopup>(window, kPagePopup))
            canvas.page = SInt16(page->GetCurrentItem() - 1);
        canvas.templateFile = window->GetTemplate();
        canvas.repeat = IsOn(window, kRepeatBox) ? 1 : 0;
        canvas.mirror = IsOn(window, kMirrorBox) ? 1 : 0;
        canvas.color = IsOn(window, kGreyBox) ? 0 : 1;
        // Old-time colour wins over sepia.
        canvas.tone = IsOn(window, kSepiaBox) ? SInt16(kToneSepia) : SInt16(1);
        if (IsOn(window, kOldTimeBox))
            canvas.tone = kToneOldTimeColor;
        // Comes after the canvas has been filled in, so the saving follows the edit. The printer
        // type is range-checked because it indexes gCanvasChanged; outside the range no flag is
        // set, but the preferences are still saved.
        if (IsOn(window, kSavePreferencesBox)) {
            const tPrinterType kind = getMyPrinterType();
            if (kind >= 0 && kind < kPrinterFlagCount)
                gCanvasChanged[kind] = 1;
            SavePreferences();
        }
    }
    // Set before Close, so that closing also frees the window; the controls must have been read by
    // now.
    window->SetFreeOnClosing(true);
    window->Close();
}

// The printer-and-canvas view

SInt16 TOldLayoutView::FindStringInPrinterMenu(const CStr255_AC& text) {
    // Returns the item number, counted from 1, or 0 when the text or the pop-up itself is not
    // there.
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    if (printers == nullptr)
        return 0;
    for (SInt16 item = 1; item <= printers->CountItems(); ++item)
        if (ItemText(printers, item) == text)
            return item;
    return 0;
}

void TOldLayoutView::SetupPrinterMenu() {
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    MenuHandle shown = printers != nullptr ? printers->GetMenu() : nullptr;
    if (shown == nullptr)
        return;
    // Deleting the last item each time avoids renumbering those still to go.
    while (CountMenuItems(shown) > 0)
        DeleteMenuItem(shown, CountMenuItems(shown));
    // GetMenuHandle finds the menu only if it is installed in the menu list; otherwise it is read
    // from its resource. Only a copy read here is disposed of at the end, since an installed menu
    // is still in use.
    MenuHandle all = GetMenuHandle(kPrinterMenuID);
    MenuHandle read = all == nullptr ? GetMenu(kPrinterMenuID) : nullptr;
    if (all == nullptr)
        all = read;
    bool lastWasSeparator = false;
    for (SInt16 item = 1; all != nullptr && item <= CountMenuItems(all); ++item) {
        Str255 text;
        GetMenuItemText(all, item, text);
        const CStr255_AC name{ConstStr255Param(text)};
        if (name.IsEmpty())
            break;
        if (name == CStr255_AC("-")) {
            // A separator needs an item before it and none directly before it. From A, -, B, -, C
            // with B disabled, the second separator is dropped and the pop-up shows A, -, C.
            if (!lastWasSeparator && CountMenuItems(shown) > 0) {
                AppendMenu(shown, CStr255_AC("-"));
                lastWasSeparator = true;
            }
            continue;
        }
        const tPrinterType kind = GetPrinterTypeFromMenu(text);
        if (kind < kPrinterTypeLimit && IsMenuItemEnabled(all, MenuItemIndex(item)) && gUsePrinter[kind] != 0) {
            AppendLiteral(shown, name);
            lastWasSeparator = false;
        }
    }
    if (read != nullptr)
        DisposeMenu(read);
    if (CountMenuItems(shown) == 0)
        setMyPrinterType(0);
    printers->SetMinimum(1, false);
    printers->SetMaximum(std::max<SInt16>(CountMenuItems(shown), 1), false);
}

void TOldLayoutView::SetupCanvasMenu(bool alert) {
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    auto* canvases = Find<TPopup>(this, kCanvasPopup);
    MenuHandle menu = canvases != nullptr ? canvases->GetMenu() : nullptr;
    if (printers == nullptr || menu == nullptr)
        return;
    // Taken before the menu is emptied. It is the position that is remembered, not the canvas's
    // name.
    const SInt16 remembered = CountMenuItems(menu) > 0 ? canvases->GetCurrentItem() : SInt16(1);
    // Without a canvas list the method leaves here, with the pop-up's old items still in place.
    const tNewCanvasSizesVersion14* list = getThePrinterCanvas(getMyPrinterType());
    if (list == nullptr)
        return;
    while (CountMenuItems(menu) > 0)
        DeleteMenuItem(menu, CountMenuItems(menu));
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
        // Unused slots get no item, so item and slot numbers drift apart: with slots 0 and 2 in
        // use, item 2 is slot 2, not slot 1. That is why CalculateCanvasSize goes by the name.
        if (list[slot].inUse == 0)
            continue;
        const CStr255_AC name{ConstStr255Param(list[slot].name)};
        if (BeginsWithDash(name))
            myAppendMenu(menu, name, false);
        else
            AppendLiteral(menu, name);
    }
    if (CountMenuItems(menu) == 0) {
        if (alert)
            Alert(kNoCanvasInUseAlert, nullptr);
        return;
    }
    canvases->SetMinimum(1, false);
    canvases->SetMaximum(kCanvasesPerPrinter, false);
    canvases->SetValue(remembered, false);
}

void TOldLayoutView::CalculateCanvasSize(tPrinterType kind, SInt16 item, bool force) {
    const CStr255_AC wanted = ItemText(Find<TPopup>(this, kCanvasPopup), item);
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
    tNewCanvasSizesVersion14* found = nullptr;
    // The search stops at the first slot of that name, so of two canvases named alike the earlier
    // one is taken. An empty text, from an item out of range, matches nothing.
    for (int slot = 0; list != nullptr && slot < kCanvasesPerPrinter && found == nullptr; ++slot)
        if (!wanted.IsEmpty() && CStr255_AC(ConstStr255Param(list[slot].name)) == wanted)
            found = &list[slot];
    if (found == nullptr) {
        // The pop-up and the printer's canvases disagree (the list changed under it): the current canvas stays.
        DisplayNormalMessage("No canvas of this printer carries the chosen name; the canvas stays as it was.");
        return;
    }
    // The canvas has to be current before the thumbnail is drawn, because DrawTemplateThumbnail
    // asks getCurrentCanvas for the template file.
    SetCurrentCanvas(found);
    setMyCanvasSize(item);
    fCanvasItem = item;
    DrawTemplateThumbnail(force);
    setCurrentCanvasNumber(item);
}

void TOldLayoutView::DrawTemplateThumbnail(bool force) {
    TView* group = FindSubView(kThumbnailGroup);
    auto* picture = Find<TOffscreenPicture>(this, kThumbnailPicture);
    // Unless forced, reading the template's thumbnail is spared while its group is hidden or
    // missing.
    if (picture == nullptr || (!force && (group == nullptr || !group->IsShown())))
        return;
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    PicHandle thumbnail = canvas != nullptr ? getThumbnailFromTemplateFile(canvas->templateFile) : nullptr;
    if (thumbnail != nullptr) {
        picture->SetOffscreen(PicHandleToOffscreen(thumbnail));
        // The picture is this method's to dispose of, and only after the offscreen has been made
        // from it.
        KillPicture(thumbnail);
    } else {
        // Without this a canvas that has no thumbnail would go on showing the one before it.
        picture->SetOffscreen(nullptr);
        picture->ForceRedraw();
    }
}

void TOldLayoutView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    auto* canvases = Find<TPopup>(this, kCanvasPopup);
    SetupPrinterMenu();
    Str255 name;
    GetStringFromPrinterType(getMyPrinterType(), name);
    SInt16 printerItem = FindStringInPrinterMenu(CStr255_AC(ConstStr255Param(name)));
    // The remembered printer may have been disabled or left out of the menu. Type 0 then leads to
    // the first printer of the pop-up, if there is one.
    if (printerItem == 0)
        setMyPrinterType(0);
    if (getMyPrinterType() == 0 && printers != nullptr && printers->CountItems() > 0) {
        setMyPrinterType(GetPrinterTypeFromMenu(ItemText(printers, 1).Ptr()));
        printerItem = 1;
    }
    // Has to wait until the printer type is settled, as it lists the canvases of getMyPrinterType.
    SetupCanvasMenu(true);
    if (printers != nullptr) {
        printers->SetMaximum(kPrinterPopupMaximum, false);
        printers->SetCurrentItem(printerItem, true);
    }
    fPrinterItem = printerItem;
    if (canvases == nullptr)
        return;
    canvases->SetMaximum(kCanvasesPerPrinter, false);
    const SInt16 count = canvases->CountItems();
    const SInt16 start = std::min(getMyCanvasSize(), count);
    // A separator is never the current canvas: the nearest earlier canvas of the list, else the nearest later one.
    SInt16 item = start;
    // With items "8x10", "-", "5x7" and start 2, this steps back to 1. With "-", "5x7" and start 1
    // it reaches 0, and the search forward from 1 then stops at 2.
    while (item > 0 && BeginsWithDash(ItemText(canvases, item)))
        --item;
    if (item == 0) {
        item = std::max<SInt16>(start, 1);
        while (item < count && BeginsWithDash(ItemText(canvases, item)))
            ++item;
    }
    if (count == 0)
        item = 0;
    setMyCanvasSize(item);
    canvases->SetCurrentItem(item, true);
    fCanvasItem = item;
    if (item > 0) {
        CalculateCanvasSize(getMyPrinterType(), item, true);
        // Set here as well, because CalculateCanvasSize returns before doing so when no canvas
        // carries the name.
        setCurrentCanvasNumber(item);
    }
}

void TOldLayoutView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = SourceID(source);
    if (eventNumber != mPopupHit || (id != kPrinterPopup && id != kCanvasPopup)) {
        TView::DoEvent(eventNumber, source, event);
        return;
    }
    auto* printers = Find<TPopup>(this, kPrinterPopup);
    auto* canvases = Find<TPopup>(this, kCanvasPopup);
    if (id == kPrinterPopup) {
        const SInt16 item = printers != nullptr ? printers->GetCurrentItem() : SInt16(0);
        // Choosing the same item again ends here: nothing is recalculated, and the event is not
        // passed on either.
        if (item == fPrinterItem)
            return;
        // The text is a temporary that lives until the end of this statement, so its pointer must
        // not be kept for later.
        const tPrinterType kind = GetPrinterTypeFromMenu(ItemText(printers, item).Ptr());
        setMyPrinterType(kind);
        // The pop-up now lists another printer's canvases, so the old choice means nothing and the
        // first item is taken. For type 0 an empty list raises no alert.
        SetupCanvasMenu(kind != 0);
        if (canvases != nullptr)
            canvases->SetCurrentItem(1, true);
        // A printer without a canvas in use has been told of (alert 3005): there is no canvas to choose.
        if (canvases != nullptr && canvases->CountItems() > 0)
            CalculateCanvasSize(getMyPrinterType(), 1, false);
        fPrinterItem = item;
        fCanvasItem = 1;
    } else {
        const SInt16 item = canvases != nullptr ? canvases->GetCurrentItem() : SInt16(0);
        if (item == fCanvasItem)
            return;
        fCanvasItem = item;
        CalculateCanvasSize(getMyPrinterType(), item, false);
    }
    // Sent after the new canvas has been set, so a receiver can read it, and ahead of the pop-up's
    // own event. Calling TView's version directly keeps both from coming back through this method.
    TView::DoEvent(kCanvasChosenEvent, this, nullptr);
    TView::DoEvent(eventNumber, source, event);
}

// Has to run before a view template naming these classes is opened, since the view server makes
// views from their registered class names.
void RegisterCanvasWindowClasses() {
    RegisterClass_TCanvasEditWindow();
    RegisterClass_TOldLayoutView();
}
