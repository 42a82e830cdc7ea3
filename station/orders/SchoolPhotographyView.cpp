/*
 * Lets the operator enter how many of each package a picture's order holds, and keeps that order
 * in a file for the picture. BeginPreview loads the file into the quantity fields,
 * UpdateCustomView copies the fields into fOrder and lists them, and EndPreview writes fOrder
 * back, so fields changed in code reach the file only after an UpdateCustomView. A modal window
 * offers the same fields for editing, and a separate panel prints single packages. Printing and
 * the production station's customer are reached through the SchoolViewCalls table, which other
 * code installs.
 */
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/TImportFileWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/Fonts.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrintServerPrefs.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/OrderWindows.h"
#include "station/orders/StudentOrderFiles.h"
#include "widgets/PaletteReaders.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The table is a static inside the function so that it exists as soon as anything asks for it,
// also during the registration below, which runs while globals are being initialized.
SchoolViewCalls& calls() {
    static SchoolViewCalls installed;
    return installed;
}
[[maybe_unused]] const bool kSchoolViewCallsRegistered =
    RegisterHookTable("SchoolViewCalls", calls(), HookMemberOf("printOrder", &SchoolViewCalls::printOrder),
                      HookMemberOf("printPackage", &SchoolViewCalls::printPackage),
                      HookMemberOf("productionStationCustomer", &SchoolViewCalls::productionStationCustomer));

constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kOrderList = FOUR_CHAR_CODE("xxxx");
constexpr IDType kReturn = FOUR_CHAR_CODE("rtrn");
constexpr SInt16 kReturnTitleList = 4010;
constexpr CommandNumber kBackToStartCommand = 1000;
constexpr CommandNumber kOrderSummaryCommand = 1219;
// The function keys F1 to F15 by their virtual key codes.
constexpr UInt8 kFunctionKeyCodes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113};

// Held to at least 1, so a store that reports 0 packages is still treated as having one.
SInt16 OrderPackages() {
    return std::clamp<SInt16>(GetNumberOfPackages(), 1, kOrderPackages);
}

CStr255_AC PackageName(SInt16 n) {
    Str255 name{0};
    GetPackageName(n, name);
    return CStr255_AC(ConstStr255Param(name));
}

bool BackgroundPrinting() {
    const tPrintServerPrefs* prefs = getMyPrintServerPrefs();
    return prefs != nullptr && prefs->backgroundPrinting != 0;
}

// A null view, or one that is neither a button nor a text, is passed over, so callers can hand in
// the result of FindSubView unchecked.
void SetTitle(TView* view, const CStr255_AC& title, bool redraw) {
    if (auto* button = dynamic_cast<TButton*>(view))
        button->SetTitle(title, redraw);
    else if (auto* text = dynamic_cast<TStaticText*>(view))
        text->SetText(title, redraw);
}

CStr255_AC ViewText(TView* view) {
    auto* text = dynamic_cast<TStaticText*>(view);
    return text != nullptr ? text->GetText() : CStr255_AC();
}

IDType SourceID(TEventHandler* source) {
    auto* view = dynamic_cast<TView*>(source);
    return view != nullptr ? view->GetIdentifier() : IDType(0);
}

// The package of a package button's identifier ('pck1' … 'pckb'), else 0.
SInt16 PackageOfButton(IDType id) {
    // The difference is signed, so an identifier below the family gives a negative number and ends
    // as 0. With 'pck1' as package 1, 'pckb' is package 50, because 'b' lies 49 character codes
    // above '1'.
    const SInt32 n = SInt32(id) - SInt32(kPackageButtonFamily);
    return n >= 1 && n <= kOrderPackages ? SInt16(n) : SInt16(0);
}

bool OptionKeyDown() {
    return (GetCurrentKeyModifiers() & optionKey) != 0;
}

// The text shortened in the middle with "…" until it is narrower than the field in the field's font.
CStr255_AC FitInField(const CStr255_AC& text, TView* field) {
    if (field == nullptr)
        return text;
    // StringWidth measures in the current port's font, so the field's text style must be set
    // before the first measurement.
    field->SetPortTextStyle();
    const long width = field->GetSize().h;
    const auto fits = [&](const CStr255_AC& candidate) { return long(StringWidth(candidate.Ptr())) < width; };
    if (fits(text))
        return text;
    const std::string whole = text.ToString();
    const long half = long(whole.size()) / 2;
    // Equal parts are kept from both ends, one character less each time: eleven letters
    // ABCDEFGHIJK are tried as ABCDE…GHIJK, then ABCD…HIJK. The first try takes at most 127
    // characters from each end, so with the "…" it stays within the 255 a string holds. If even
    // one letter at each end is too wide, the "…" alone is returned.
    for (long k = 0; half - k > 0; ++k) {
        const std::string shortened =
            whole.substr(0, size_t(half - k)) + "\xC9" + whole.substr(whole.size() - size_t(half - k));
        const CStr255_AC candidate{std::string_view(shortened)};
        if (fits(candidate))
            return candidate;
    }
    return CStr255_AC("\xC9");
}

// False leaves `spec` as it was; callers must not use it then.
bool PictureSpec(TImageFileObject* picture, FSSpec& spec) {
    if (picture == nullptr || picture->GetFile() == nullptr)
        return false;
    picture->GetFile()->GetFileSpec(spec);
    return true;
}

// The mark is set on the picture first and then announced to the file list, so that whoever is
// told of the change finds the new state.
void NoteMarked(TImageFileObject* picture) {
    picture->MarkImage(true);
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetFileList()->Changed(kImageMarkChanged, picture);
}

// Only the bytes counted by the length byte are compared; what lies behind the name in the buffer
// does not matter. Letters must match in case.
bool SameFile(const FSSpec& a, const FSSpec& b) {
    return a.vRefNum == b.vRefNum && a.parID == b.parID && a.name[0] == b.name[0] &&
           std::equal(a.name + 1, a.name + 1 + a.name[0], b.name + 1);
}

} // namespace

SchoolViewCalls SetSchoolViewCalls(SchoolViewCalls installed) {
    // After the swap the parameter holds the former table, which is returned so that a caller can
    // put it back later.
    std::swap(calls(), installed);
    return installed;
}

// The window

void TSchoolPhotographyWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    SetDragBounds(CLongRect_AC(-5000, 0, 5000, 5000));
}

// The window is placed below the thumbnail window unless the preferences let palettes lie over the
// preview; without preferences it is placed below too.
CPoint_AC TSchoolPhotographyWindow::GetOffset() const {
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    if (prefs != nullptr && prefs->palettesOverPreview != 0)
        return CPoint_AC(0, 0);
    return CPoint_AC(0, getThumbNailWindowHeight());
}

// The view

void TSchoolPhotographyView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    ForgetPicture();
    if (TView* back = FindSubView(kReturn)) {
        // Without the string list the description's own title stays.
        Str255 title{0};
        GetIndString(title, kReturnTitleList, 1);
        if (title[0] != 0)
            SetTitle(back, CStr255_AC(ConstStr255Param(title)), false);
    }
    ClearCustomView();
}

// With no picture held, EndPreview(fPicture) returns at once and the 'edit' button passes no image
// to the quantity window.
void TSchoolPhotographyView::ForgetPicture() {
    fPictureSpec = FSSpec{};
    fPictureSpec.vRefNum = -999;
    fPictureSpec.parID = -999;
    fPicture = nullptr;
}

TNumberText* TSchoolPhotographyView::QuantityField(SInt16 n) {
    return dynamic_cast<TNumberText*>(FindSubView(PackageItemID(kPackageQuantityFamily, n)));
}

// The lines of the order list use the same identifier families as the labels and quantity fields
// for entry, so the search has to start inside the list. `j` is a line of the list, not a package
// number.
TView* TSchoolPhotographyView::OrderLine(IDType family, SInt16 j) {
    TView* list = FindSubView(kOrderList);
    return list != nullptr ? list->FindSubView(PackageItemID(family, j)) : nullptr;
}

CStr255_AC TSchoolPhotographyView::GetCurrentCustomer() const {
    // The cast only makes FindSubView callable from a const method; nothing in the view is
    // changed.
    auto* self = const_cast<TSchoolPhotographyView*>(this);
    return ViewText(self->FindSubView(FOUR_CHAR_CODE("stID")));
}

void TSchoolPhotographyView::Setup() {
    const SInt16 packages = OrderPackages();
    // The loop covers every possible package and sets both states, so it can be run again after
    // the number of packages has changed. Quantities are left alone. Hiding the field of an
    // unavailable package also shuts it off from DoFKeyEvent, which ignores hidden fields.
    for (SInt16 n = 1; n <= kOrderPackages; ++n) {
        TView* button = FindSubView(PackageItemID(kPackageButtonFamily, n));
        TView* label = FindSubView(PackageItemID(kPackageLabelFamily, n));
        TView* field = QuantityField(n);
        if (n <= packages) {
            const CStr255_AC name = PackageName(n);
            if (button != nullptr) {
                SetTitle(button, name, true);
                button->ViewEnable(true, true);
                button->DimState(false, true);
            }
            if (label != nullptr)
                SetTitle(label, name, true);
            if (field != nullptr)
                field->Show(true, true);
            continue;
        }
        if (button != nullptr) {
            SetTitle(button, CStr255_AC("Unavailable"), false);
            button->ViewEnable(false, false);
            button->DimState(true, false);
        }
        if (field != nullptr)
            field->Show(false, false);
        if (label != nullptr)
            SetTitle(label, CStr255_AC(), false);
    }
}

// Unlike ClearOrder this also drops the current picture, so a caller that goes on with one must
// set it again afterwards.
void TSchoolPhotographyView::Reset() {
    for (SInt16 n = 1; n <= OrderPackages(); ++n)
        if (TNumberText* field = QuantityField(n))
            field->SetValue(0, true);
    ForgetPicture();
}

void TSchoolPhotographyView::ClearOrder() {
    for (SInt16 n = 1; n <= kOrderPackages; ++n)
        if (TNumberText* field = QuantityField(n))
            field->SetValue(0, true);
}

void TSchoolPhotographyView::ClearCustomView() {
    // A view without the order list has nothing to clear. fOrder is not touched here: this empties
    // the display, not the order.
    if (FindSubView(kOrderList) == nullptr)
        return;
    for (SInt16 j = 1; j <= kOrderPackages; ++j) {
        if (TView* text = OrderLine(kPackageLabelFamily, j))
            SetTitle(text, CStr255_AC(), true);
        if (TView* quantity = OrderLine(kPackageQuantityFamily, j))
            quantity->Show(false, true);
    }
    if (TView* first = OrderLine(kPackageLabelFamily, 1))
        SetTitle(first, CStr255_AC("< Select An Image >"), true);
}

void TSchoolPhotographyView::UpdateCustomView() {
    if (FindSubView(kOrderList) == nullptr)
        return;
    // The fields are read into fOrder first, and the list is then drawn from fOrder, so the two
    // agree. In a view without the list the return above leaves fOrder as it was.
    GetPackageQuantities(&fOrder);
    const SInt16 packages = std::min<SInt16>(GetNumberOfPackages(), kOrderPackages);
    const auto nameOf = [packages](SInt16 p) {
        return p <= packages ? PackageName(p) : CStr255_AC(std::string_view("Unknown Package " + std::to_string(p)));
    };
    SInt16 line = 1;
    for (SInt16 k = 1; k <= packages; ++k) {
        const tStudentOrderEntry& entry = fOrder.entries[k - 1];
        if (entry.package <= 0 || entry.quantity <= 0)
            continue;
        if (TView* text = OrderLine(kPackageLabelFamily, line))
            SetTitle(text, nameOf(entry.package), true);
        if (auto* quantity = dynamic_cast<TNumberText*>(OrderLine(kPackageQuantityFamily, line))) {
            quantity->SetValue(entry.quantity, false);
            quantity->Show(true, true);
        }
        ++line;
    }
    // The lines left over are blanked, since they may still show a longer order from before.
    for (SInt16 j = line; j <= packages; ++j) {
        if (TView* text = OrderLine(kPackageLabelFamily, j))
            SetTitle(text, CStr255_AC(), true);
        if (auto* quantity = dynamic_cast<TNumberText*>(OrderLine(kPackageQuantityFamily, j))) {
            quantity->SetValue(0, false);
            quantity->Show(false, true);
        }
    }
    // `line` still at 1 means that no package was listed.
    if (line == 1)
        if (TView* first = OrderLine(kPackageLabelFamily, 1))
            SetTitle(first, CStr255_AC("< Empty Order >"), true);
}

void TSchoolPhotographyView::GetPackageQuantities(tStudentOrderStruct* order) {
    if (order == nullptr)
        return;
    // Entry n - 1 receives package n, and a missing field counts as quantity 0, so the whole
    // struct is filled whatever fields the view has.
    for (SInt16 n = 1; n <= kOrderPackages; ++n) {
        TNumberText* field = QuantityField(n);
        order->entries[n - 1] = {n, SInt16(field != nullptr ? field->GetValue() : 0)};
    }
}

void TSchoolPhotographyView::SetPackageQuantities(const tStudentOrderStruct* order) {
    if (order == nullptr)
        return;
    // Entries are matched to fields by position; the package number inside an entry is not looked
    // at. Only the fields change, so fOrder and the list need an UpdateCustomView afterwards.
    for (SInt16 n = 1; n <= kOrderPackages; ++n)
        if (TNumberText* field = QuantityField(n))
            field->SetValue(order->entries[n - 1].quantity, true);
}

void TSchoolPhotographyView::BeginPreview(TImageFileObject* picture) {
    FSSpec spec{};
    if (!PictureSpec(picture, spec)) {
        ForgetPicture();
        ClearCustomView();
        return;
    }
    fPicture = picture;
    // Cleared for each picture, so that an unreadable file of an earlier picture does not keep
    // this one's order from being written.
    fHasUnreadableOrder = false;
    tStudentOrderStruct order{};
    if (doesStudentOrderFileExist(spec)) {
        if (readStudentOrderFile(spec, &order)) {
            SetPackageQuantities(&order);
        } else {
            // The file is there but unreadable: its quantities are unknown, so none are shown (the last picture's
            // would pass for this one's), and the file is not written over when the picture is left.
            ClearOrder();
            fUnreadableOrder = spec;
            fHasUnreadableOrder = true;
        }
    } else {
        const TNELVFileHandler* handler = getCurrentInputHandler();
        // With a single picture the quantities carry over to the next picture of the student.
        if (handler != nullptr && handler->GetNumberOfFiles() > 1)
            Reset();
    }
    // Set again because Reset has dropped the picture.
    fPicture = picture;
    fPictureSpec = spec;
    // SetStudentSpec empties the order list, so UpdateCustomView has to come after it. That call
    // also takes the quantities just loaded, cleared or carried over into fOrder, which EndPreview
    // will write.
    SetStudentSpec(GetFullFileName(spec), false);
    UpdateCustomView();
}

// Runs when a picture is left and also right after its quantities were confirmed in the quantity
// window. It writes fOrder and does not read the fields again.
void TSchoolPhotographyView::EndPreview(TImageFileObject* picture) {
    FSSpec spec{};
    if (!PictureSpec(picture, spec))
        return;
    fPicture = picture;
    // The unreadable file is left as it is, and the picture is not marked either, because its real
    // quantities are unknown.
    if (fHasUnreadableOrder && SameFile(spec, fUnreadableOrder))
        return;
    // Every picture left in school photography gets its order file, also one without quantities.
    writeStudentOrderFile(spec, &fOrder);
    if (!markOrderedPicturesAutomatically())
        return;
    // Marks are only added: an order without quantities leaves an earlier mark in place.
    if (std::any_of(std::begin(fOrder.entries), std::end(fOrder.entries),
                    [](const tStudentOrderEntry& entry) { return entry.quantity > 0; }))
        NoteMarked(picture);
}

void TSchoolPhotographyView::SetStudentSpec(const CStr255_AC& text, bool clearFileName) {
    ClearCustomView();
    CStr255_AC student = getCustomerNameFromFileName(text);
    const tAdvanced2Prefs* advanced = getMyAdvanced2Prefs();
    CStr255_AC first;
    CStr255_AC last;
    // The conditions run from left to right, so the customer is asked for only on a production
    // station and only once the hook has been checked. It must give a first name to be used. A
    // file-name customer 1234 with the names Ann and Lee then reads "1234, Ann Lee".
    if (advanced != nullptr && advanced->productionStation != 0 && HookHolds(calls().productionStationCustomer) &&
        calls().productionStationCustomer(first, last) && !first.IsEmpty()) {
        student += ", ";
        student += first;
        student += " ";
        student += last;
    }
    if (TView* id = FindSubView(FOUR_CHAR_CODE("stID")))
        SetTitle(id, student, true);
    TView* file = FindSubView(FOUR_CHAR_CODE("file"));
    // The name is shortened for display only; the file itself is known through fPictureSpec.
    if (file != nullptr)
        SetTitle(file, clearFileName ? CStr255_AC() : FitInField(text, file), true);
}

void TSchoolPhotographyView::PrintOrder() {
    // Prints fOrder as UpdateCustomView last left it. Without an installed hook nothing happens.
    if (calls().printOrder)
        calls().printOrder(fOrder, BackgroundPrinting());
}

void TSchoolPhotographyView::DoFKeyEvent(SInt16 n) {
    if (n <= 0)
        return;
    // A package that is not available has its field hidden by Setup, so its key or button does
    // nothing.
    TNumberText* field = QuantityField(n);
    if (field == nullptr || !field->IsShown())
        return;
    const long value = field->GetValue();
    // One step up, or one down with the Option key: 3 becomes 4 or 2. The lower end is 0, so
    // Option on 0 leaves 0.
    field->SetValue(OptionKeyDown() ? std::max<long>(value - 1, 0) : value + 1, true);
}

void TSchoolPhotographyView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = SourceID(source);
    // The range covers the quantity fields of packages 1 to 50; the family's own identifier is
    // outside it.
    if (eventNumber == mEditTextHit && id > kPackageQuantityFamily && id <= PackageItemID(kPackageQuantityFamily, 50)) {
        // A quantity typed into the view is part of the current order at once.
        UpdateCustomView();
        TView::DoEvent(eventNumber, source, event);
        return;
    }
    switch (id) {
    case FOUR_CHAR_CODE("clea"):
        ClearOrder();
        return;
    case FOUR_CHAR_CODE("edit"): {
        GWorldPtr picture = fPicture != nullptr ? fPicture->GetOffscreen() : nullptr;
        // A confirmed edit has already gone into the fields and fOrder through
        // editPackageQuantity, so EndPreview can write the picture's order file at once instead of
        // waiting until the picture is left.
        if (editPackageQuantity(picture))
            EndPreview(fPicture);
        return;
    }
    case FOUR_CHAR_CODE("prpa"):
        PrintOrder();
        return;
    case kReturn:
        // The command is posted instead of carried out here, so that it runs after this event has
        // been handled. The application takes over the new command object.
        if (gApplication != nullptr)
            gApplication->PostCommand(new TPostMenuCommand(kBackToStartCommand, 0));
        return;
    case FOUR_CHAR_CODE("summ"):
        // The summary belongs to the preview window; when that is not open the button does
        // nothing.
        if (TWindow* preview = FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")))
            preview->HandleMenuCommand(kOrderSummaryCommand);
        return;
    default:
        TView::DoEvent(eventNumber, source, event);
    }
}

void TSchoolPhotographyView::DoKeyEvent(TToolboxEvent*) {
    // Keys that reach the view itself are refused with a beep.
    SysBeep(1);
}

void TPackageQuantityView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
}

// The package quantity window

TSchoolPhotographyView* TPackageQuantityWindow::Quantities() {
    return dynamic_cast<TSchoolPhotographyView*>(FindSubView(TSchoolPhotographyView::kIdentifier));
}

void TPackageQuantityWindow::DoKeyEvent(TToolboxEvent* event) {
    // Only the first press counts: a key held down repeats as autoKey, which is another event
    // kind, so a quantity does not run away.
    if (event == nullptr || event->GetWhat() != keyDown)
        return;
    const UInt8 code = event->GetKeyCode();
    // The place of the code in the table is the package number: key code 122 is F1 and raises
    // package 1, 120 is F2 and raises package 2. Other keys are dropped without a beep.
    for (SInt16 key = 1; key <= SInt16(std::size(kFunctionKeyCodes)); ++key)
        if (kFunctionKeyCodes[key - 1] == code)
            if (TSchoolPhotographyView* view = Quantities())
                view->DoFKeyEvent(key);
}

void TPackageQuantityWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = SourceID(source);
    if (eventNumber == mButtonHit) {
        // A click on a package button does the same as its function key, including the step down
        // with Option. These clicks and 'clea' end here; other events go on to TWindow, which the
        // modal handling depends on.
        if (const SInt16 package = PackageOfButton(id); package > 0) {
            if (TSchoolPhotographyView* view = Quantities())
                view->DoFKeyEvent(package);
            return;
        }
        if (id == FOUR_CHAR_CODE("clea")) {
            if (TSchoolPhotographyView* view = Quantities())
                view->ClearOrder();
            return;
        }
    }
    TWindow::DoEvent(eventNumber, source, event);
}

void TPackageQuantityWindow::ConfirmedWithOK() {
    // Two beeps tell the operator the quantities were taken.
    SysBeep(1);
    SysBeep(1);
}

// The package button panel

void TPackageButtonView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    const SInt16 packages = GetNumberOfPackages();
    // The loop has no upper limit and stops at the first missing identifier, so the panel's
    // buttons must be numbered without a gap.
    for (SInt16 n = 1;; ++n) {
        TView* button = FindSubView(PackageItemID(kPackageButtonFamily, n));
        if (button == nullptr)
            break;
        if (n <= packages) {
            SetTitle(button, PackageName(n), true);
        } else {
            SetTitle(button, CStr255_AC("Unavailable"), false);
            button->ViewEnable(false, false);
            button->DimState(true, false);
        }
    }
    if (TView* back = FindSubView(kReturn)) {
        // Without the string list the description's own title stays.
        Str255 title{0};
        GetIndString(title, kReturnTitleList, 1);
        if (title[0] != 0)
            SetTitle(back, CStr255_AC(ConstStr255Param(title)), false);
    }
}

void TPackageButtonView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const IDType id = SourceID(source);
    if (id == kReturn) {
        if (gApplication != nullptr)
            gApplication->PostCommand(new TPostMenuCommand(kBackToStartCommand, 0));
    } else if (const SInt16 package = PackageOfButton(id); eventNumber == mButtonHit && package > 0) {
        // The cast cannot give null here: a package above 0 means that SourceID found an
        // identifier, and it finds one only on a view.
        auto* button = dynamic_cast<TView*>(source);
        // The button stays disabled during the question and the print call, so that a second click
        // cannot start the same print again. It is enabled again on either answer.
        button->ViewEnable(false, true);
        bool print = true;
        const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
        if (prefs != nullptr && prefs->confirmPackagePrint != 0)
            if (TWindow* confirm = MakeOrderWindow(kConfirmPackagePrintWindowView)) {
                CHandlerRef_AC<TWindow> ref(confirm);
                if (TView* name = confirm->FindSubView(FOUR_CHAR_CODE("pack")))
                    SetTitle(name, PackageName(package), false);
                print = confirm->PoseModally() == kOK;
                // The window is closed only if it still exists after the modal loop.
                if (ref.Get() != nullptr)
                    CloseAndFreeOrderWindow(confirm);
            }
        if (print && calls().printPackage)
            calls().printPackage(package, BackgroundPrinting());
        button->ViewEnable(true, true);
    }
    TView::DoEvent(eventNumber, source, event);
}

// The free functions

TSchoolPhotographyView* openSchoolPhotographyView() {
    TWindow* window = FindWindowWithIdentifier(TSchoolPhotographyView::kWindowIdentifier);
    return window != nullptr
               ? dynamic_cast<TSchoolPhotographyView*>(window->FindSubView(TSchoolPhotographyView::kIdentifier))
               : nullptr;
}

TSchoolPhotographyWindow* openSchoolPhotographyWindow() {
    // A window that is already open is returned as it is, so there is one at a time and its
    // quantities survive.
    if (auto* open = dynamic_cast<TSchoolPhotographyWindow*>(
            FindWindowWithIdentifier(TSchoolPhotographyView::kWindowIdentifier)))
        return open;
    auto* window = dynamic_cast<TSchoolPhotographyWindow*>(MakeOrderWindow(kSchoolPhotographyWindowView));
    if (window == nullptr)
        return nullptr;
    // Setup comes before Open, so that the window appears with package names and not with the
    // titles of its description.
    if (auto* view = dynamic_cast<TSchoolPhotographyView*>(window->FindSubView(TSchoolPhotographyView::kIdentifier)))
        view->Setup();
    window->Open();
    return window;
}

// `confirmed` is written only when OK was chosen and the quantity view was found; in every other
// case the answer is false and the struct keeps what the caller put in.
bool PoseQuantityWindow(GWorldPtr picture, const CStr255_AC& student, const CStr255_AC* fileName,
                        const tStudentOrderStruct* order, tStudentOrderStruct& confirmed) {
    auto* window = dynamic_cast<TPackageQuantityWindow*>(MakeOrderWindow(kPackageQuantityWindowView));
    if (window == nullptr)
        return false;
    CHandlerRef_AC<TWindow> ref(window);
    if (picture != nullptr)
        if (auto* shown = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("pict")))) {
            // The image belongs to the caller, so the view is told not to dispose of it before it
            // gets the pointer.
            shown->SetDoDisposeOffscreen(false);
            shown->SetOffscreen(picture);
        }
    if (fileName != nullptr)
        SetTitle(window->FindSubView(FOUR_CHAR_CODE("file")), *fileName, false);
    auto* quantities = dynamic_cast<TSchoolPhotographyView*>(window->FindSubView(TSchoolPhotographyView::kIdentifier));
    if (quantities != nullptr && order != nullptr)
        quantities->SetPackageQuantities(order);
    SetTitle(window->FindSubView(FOUR_CHAR_CODE("stID")), student, false);
    // Setup may follow the quantities because it changes titles, visibility and enabling but no
    // values.
    if (quantities != nullptr)
        quantities->Setup();
    const IDType answer = window->PoseModally();
    // If the window went away while it was posed, its subviews are gone as well and nothing can be
    // read from them.
    if (ref.Get() == nullptr)
        return false;
    if (answer == kOK && quantities != nullptr) {
        // The quantities are read before the window is closed, because its fields are freed with
        // it.
        quantities->GetPackageQuantities(&confirmed);
        window->ConfirmedWithOK();
    }
    // The borrowed image is taken out before the window is freed, so that the view does not keep a
    // pointer to it while closing.
    if (auto* shown = dynamic_cast<TOffscreenPicture*>(window->FindSubView(FOUR_CHAR_CODE("pict"))))
        shown->SetOffscreen(nullptr);
    CloseAndFreeOrderWindow(window);
    return answer == kOK && quantities != nullptr;
}

namespace {

CStr255_AC CurrentStudent() {
    TCameraHandler* camera = getCurrentCameraHandler();
    return camera != nullptr ? camera->GetCurrentStudent() : CStr255_AC();
}

} // namespace

bool editPackageQuantity(GWorldPtr picture) {
    CStr255_AC fileName("???");
    CStr255_AC student = CurrentStudent();
    TSchoolPhotographyView* school = openSchoolPhotographyView();
    tStudentOrderStruct order{};
    // Without an open school view the window starts with every package at 0, each entry carrying
    // its own package number.
    for (SInt16 k = 0; k < kOrderEntries; ++k)
        order.entries[k] = {SInt16(k + 1), 0};
    if (school != nullptr) {
        // An open view supplies the order, customer and file name instead, so the window shows
        // what the operator sees there.
        order = school->GetCurrentOrder();
        student = school->GetCurrentCustomer();
        fileName = ViewText(school->FindSubView(FOUR_CHAR_CODE("file")));
    }
    tStudentOrderStruct confirmed{};
    if (!PoseQuantityWindow(picture, student, school != nullptr ? &fileName : nullptr, &order, confirmed))
        return false;
    // The view is looked up again, since it may have been closed while the modal window was up and
    // `school` would then point to a freed object.
    if (TSchoolPhotographyView* open = openSchoolPhotographyView()) {
        open->SetPackageQuantities(&confirmed);
        // This carries the new quantities into fOrder, which the caller's EndPreview then writes.
        open->UpdateCustomView();
    }
    return true;
}

// Asks for quantities before there is a picture, so the window starts without an order, image or
// file name. They go into the fields only; the next UpdateCustomView, such as the one in
// BeginPreview, takes them into fOrder.
bool getPackageQuantity() {
    tStudentOrderStruct confirmed{};
    if (!PoseQuantityWindow(nullptr, CurrentStudent(), nullptr, nullptr, confirmed))
        return false;
    if (TSchoolPhotographyView* school = openSchoolPhotographyView())
        school->SetPackageQuantities(&confirmed);
    return true;
}

void markOrderedImages() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Pictures count from 1. Marks are only set here, and a picture whose file has no orders keeps
    // the mark it has.
    for (SInt16 n = 1; n <= handler->GetNumberOfFiles(); ++n) {
        TImageFileObject* picture = handler->ImageAt(n);
        FSSpec spec{};
        if (PictureSpec(picture, spec) && doesStudentHaveOrders(spec))
            NoteMarked(picture);
    }
}

MA_DEFINE_CLASS(TSchoolPhotographyWindow)
MA_DEFINE_CLASS(TSchoolPhotographyView)
MA_DEFINE_CLASS(TPackageQuantityView)
MA_DEFINE_CLASS(TPackageQuantityWindow)
MA_DEFINE_CLASS(TPackageButtonView)

void RegisterSchoolPhotographyClasses() {
    // The classes have to be registered before a window description that names them is turned into
    // a window, so this must run before the windows here are opened.
    RegisterCustomerDatabaseClasses();
    RegisterClass_TSchoolPhotographyWindow();
    RegisterClass_TSchoolPhotographyView();
    RegisterClass_TPackageQuantityView();
    RegisterClass_TPackageQuantityWindow();
    RegisterClass_TPackageButtonView();
}
