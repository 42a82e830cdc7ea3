/*
 * Finds the pictures in the current input folder whose file names carry a student ID, shows them
 * as up to three rows of thumbnails with check boxes, and puts the checked files in place of the
 * input handler's list. The way in is gotoNewThumbnailWindowMode: it gets the ID, fills the window
 * through DoSearch, poses it and then hands the files over. A search scans the folder into lists
 * of TFile, and each list is moved into its row, which owns the files until AddMarkedFiles
 * releases them. Item views and files are paired by number alone: the item with identifier 'tn00'
 * + n shows entry n - 1 of the row's list. RemoveViews has to run before a row is filled again and
 * before the window closes.
 */
#include "station/orders/BarcodeThumbnailWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/InputPrefs.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/ThumbnailResources.h"
#include "station/layout/TEditTextObject.h"
#include "station/orders/StudentIdentification.h"
#include "station/orders/StudentOrderFiles.h"
#include "station/picturefiles/PerImageRecords.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr IDType kBarcodeOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kBarcodeDone = FOUR_CHAR_CODE("done");
constexpr IDType kBarcodeMain = FOUR_CHAR_CODE("main");
// The base for item identifiers, to which the item's number is added as plain arithmetic on the
// last byte, not as decimal digits: item 1 is 'tn01', but item 10 is 'tn0:', since 0x30 + 10 is
// 0x3A. The numbering therefore starts at 1, and code that looks for an item must add in the same
// way.
constexpr IDType kBarcodeFirstItem = FOUR_CHAR_CODE("tn00");
constexpr IDType kBarcodeRows[3] = {FOUR_CHAR_CODE("lst1"), FOUR_CHAR_CODE("lst2"), FOUR_CHAR_CODE("lst3")};
constexpr CommandNumber kBarcodeQuitCommand = 36;
constexpr CommandNumber kBarcodePreviewNoSelectionCommand = 1197;
constexpr UInt32 kBarcodeDeferral = 60;
constexpr SInt16 kBarcodeMaximumItems = 100;
constexpr const char* kBarcodeSingleModeLine = "You are currently in the Single Barcode ID mode";
constexpr const char* kBarcodeThreeModeLine = "You are currently in the Three Barcode ID mode";

// The ID last typed into the ID dialog, offered there again.
long gLastBarcodeValue = 1;

// Read from the preferences on every call, so a changed mode takes effect at the next search. It
// decides between FindImageMethod1 and FindImageMethod2.
bool barcodeThreeIDMode() {
    return getMyBarcodeAppPrefs()->threeBarcodes != 0;
}

const char* barcodeModeLine() {
    return barcodeThreeIDMode() ? kBarcodeThreeModeLine : kBarcodeSingleModeLine;
}

// One pass of the event loop, so that the window can be redrawn while a row is still being built
// or cleared.
void barcodeServeEvents() {
    if (gApplication != nullptr)
        gApplication->PollEvent(false);
}

void barcodeProgressContinue() {
    if (TMyProgressIndicator* progress = gProgressIndicator)
        progress->Continue(-1);
}

// Every visible plain file of the folder (its volume, its own directory ID in the parent field) that is not a
// student order file and whose name `accept` takes, in catalogue order.
template <class Accept> ThumbnailFileList barcodeScanFolder(const FSSpec& folder, const Accept& accept) {
    // The folder's own catalogue record tells how many entries it has; the entries are then read
    // by index from 1. A folder that cannot be read gives an empty list, and an entry that cannot
    // be read is passed over without ending the scan.
    ThumbnailFileList files;
    CInfoPBRec self{};
    if (readFolderItself(folder.vRefNum, folder.parID, nullptr, &self) != noErr)
        return files;
    const SInt16 count = SInt16(self.dirInfo.ioDrNmFls);
    for (SInt16 n = 1; n <= count; ++n) {
        Str255 name;
        CInfoPBRec pb{};
        if (myPBGetCatInfoSyncIndex(folder.vRefNum, folder.parID, n, name, &pb) != noErr || IsFolder(pb) ||
            (pb.hFileInfo.ioFlFndrInfo.fdFlags & kIsInvisible) != 0)
            continue;
        const CStr255_AC itemName{ConstStr255Param(name)};
        const std::string_view text = itemName.View();
        // Companion files ending in .info or .i are left out before `accept` is asked, so the
        // callers' name rules see just candidates for pictures.
        if (text.ends_with(".info") || text.ends_with(".i") || isStudentOrderFileName(itemName) || !accept(text))
            continue;
        FSSpec spec{};
        spec.vRefNum = folder.vRefNum;
        spec.parID = folder.parID;
        // An FSSpec holds at most 63 characters of name after its length byte, while the
        // catalogue's buffer is a Str255; the copy is cut to fit.
        spec.name[0] = std::min<UInt8>(name[0], 63);
        std::memcpy(spec.name + 1, name + 1, spec.name[0]);
        files.push_back(std::make_unique<TFile>(spec));
    }
    return files;
}

// The folder the rows are searched in: that of the current input handler's current file.
FSSpec barcodeSearchedFolder() {
    // The parent ID in the current file's spec is the directory ID of the folder it lies in, which
    // is the form barcodeScanFolder takes. Without an input handler the spec stays zeroed.
    FSSpec spec{};
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        handler->GetCurrentFile(&spec);
    return spec;
}

// The ID dialog: kBarcodeDone, kBarcodeMain, or 'ok  ' with the value.
IDType barcodeAskID(long& value) {
    // When the dialog cannot be made, the answer is the same as for Done, so the callers stop
    // without searching.
    TWindow* dialog =
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kThumbnailIDDialogView, nullptr) : nullptr;
    if (dialog == nullptr)
        return kBarcodeDone;
    auto* field = dynamic_cast<TNumberText*>(dialog->FindSubView(FOUR_CHAR_CODE("imag")));
    if (field != nullptr)
        field->SetValue(gLastBarcodeValue, false);
    if (auto* text = dynamic_cast<TStaticText*>(dialog->FindSubView(FOUR_CHAR_CODE("text"))))
        text->SetText(CStr255_AC(barcodeModeLine()), false);
    const IDType answer = dialog->PoseModally();
    // The value has to be fetched before Close, which frees the dialog together with its field. It
    // is filled in whatever the answer, and is 0 when the template has no number field.
    value = field != nullptr ? field->GetValue() : 0;
    dialog->SetFreeOnClosing(true);
    dialog->Close();
    return answer;
}

void barcodePostQuit() {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TPostMenuCommand(kBarcodeQuitCommand, kBarcodeDeferral));
}

} // namespace

// Takes the files whose name has the ID as its field 1, 2 or 3. An empty ID is refused because an
// empty text would be found at position 0 of any name.
ThumbnailFileList getAllFilesInFolderWithBaseName3(const FSSpec& folder, const CStr255_AC& IDText, SInt16 field) {
    const std::string id = IDText.ToString();
    if (id.empty() || field < 1 || field > 3)
        return {};
    // The fields before the wanted one are taken to be as long as the ID, with one separator after
    // each: for ID 123 and field 2 the position is 1 * (3 + 1) = 4, as in 456_123_a.jpg. As find
    // gives the first occurrence, 123_123_a.jpg counts for field 1 and not for field 2.
    const size_t wanted = size_t(field - 1) * (id.size() + 1);
    return barcodeScanFolder(folder, [&](std::string_view name) { return name.find(id) == wanted; });
}

// The customer part of the file name must equal the ID as a whole, compared as text: 12 does not
// find a customer part of 123.
ThumbnailFileList getAllFilesInFolderWithBaseName2(const FSSpec& folder, const CStr255_AC& IDText) {
    const std::string id = IDText.ToString();
    if (id.empty())
        return {};
    return barcodeScanFolder(folder, [&](std::string_view name) {
        return getCustomerNameFromFileName(CStr255_AC(std::string(name))).ToString() == id;
    });
}

// A name without an underscore comes back whole, since substr then runs to the end: 12_a.jpg gives
// 12, and a.jpg stays a.jpg.
CStr255_AC getBaseNameBeforeUnderscore(const CStr255_AC& name) {
    const std::string_view text = name.View();
    return CStr255_AC(std::string(text.substr(0, text.find('_'))));
}

// Two sources are tried in turn for the stored thumbnail, and null means that neither had one or
// that it could not be turned into an offscreen. The caller owns the result; TMyThumbNailView
// disposes of it in its destructor.
GWorldPtr getThumbnailOffscreen(const FSSpec& file) {
    PicHandle picture = GetThumbnailFromFile(file);
    if (picture == nullptr)
        picture = GetThumbnailResourceFromFile(file, true);
    if (picture == nullptr)
        return nullptr;
    GWorldPtr offscreen = PicHandleToOffscreen(picture);
    KillPicture(picture);
    if (offscreen == nullptr)
        return nullptr;
    TAllFilesHandler turner;
    tImageProperties properties{};
    // The rotation recorded for this file goes before the general one in the input preferences,
    // which serves for files without a record.
    if (loadPropertiesFromFile(file, &properties))
        turner.SetRotationFloat(properties.rotation);
    else
        turner.SetRotation(getMyInputPrefs()->rotation);
    return turner.RotateImage(offscreen);
}

// TMyBarcodeClass

void TMyBarcodeClass::FindImageMethod1(const FSSpec& folder) {
    // Row k gets the files that carry the ID in field k, so one ID fills all three rows by its
    // position in the name.
    const CStr255_AC text(std::to_string(fID));
    for (SInt16 k = 1; k <= 3; ++k)
        fRows[k - 1] = getAllFilesInFolderWithBaseName3(folder, text, k);
}

// Row 1 gets the ID itself or the next one above it that has files, row 2 the nearest below, row 3
// the nearest beyond row 1's. With ID 10, fTries 3 and files for 8, 12 and 15, row 1 stops at 12
// (d = 2), row 2 tries 9 and takes 8, and row 3 tries 13 and 14 and takes 15. Every ID tried is a
// fresh scan of the folder, so a larger fTries makes a search without hits slower.
void TMyBarcodeClass::FindImageMethod2(const FSSpec& folder) {
    const auto filesOf = [&](long id) {
        return getAllFilesInFolderWithBaseName2(folder, CStr255_AC(std::to_string(id)));
    };
    const long id = long(fID);
    // The distance from the ID at which row 1 stopped; row 3 counts on from it so that it does not
    // show row 1's files again.
    long d = 0;
    fRows[0] = filesOf(id);
    while (fRows[0].empty() && d < fTries + 2) {
        ++d;
        if (d <= fTries + 1)
            fRows[0] = filesOf(id + d);
    }
    // IDs below zero are not looked for, so a small ID tries fewer steps down: ID 2 tries 1 and 0.
    for (long below = 1; below <= fTries + 2 && fRows[1].empty(); ++below)
        if (id - below >= 0)
            fRows[1] = filesOf(id - below);
    for (long above = 1; above <= fTries + 2 && fRows[2].empty(); ++above)
        fRows[2] = filesOf(id + d + above);
}

// The pointer leads into this object, so the caller may move the list out but must not keep the
// pointer longer than the search.
ThumbnailFileList* TMyBarcodeClass::GetImageList(SInt16 row) {
    return row >= 1 && row <= 3 ? &fRows[row - 1] : nullptr;
}

// TThumbnailListView

// A copy has no pictures of its own: a row is filled by a search.
TThumbnailListView::TThumbnailListView(const TThumbnailListView& other) : TView(other) {}

// Counts the views, not the files, and stops at the first missing number. The loops over a row's
// items rely on this: a number up to the count has a view, so they use FindSubView's result
// without a test.
SInt16 TThumbnailListView::CountItems() {
    SInt16 n = 0;
    while (n < kBarcodeMaximumItems && FindSubView(kBarcodeFirstItem + IDType(n + 1)) != nullptr)
        ++n;
    return n;
}

// The row's list must already be set and hold at least `count` files, because each balloon takes
// its text from it.
void TThumbnailListView::CreateThumbNailViews(SInt16 count) {
    long h = 0;
    for (SInt16 i = 1; i <= count && gViewServer != nullptr; ++i) {
        TView* item = gViewServer->DoCreateViews(nullptr, this, kThumbnailItemView, CLongPoint_AC(h, 1));
        if (item == nullptr)
            break;
        if (TView* picture = item->FindSubView(FOUR_CHAR_CODE("pict")))
            picture->ViewEnable(false, false);
        item->SetIdentifier(kBarcodeFirstItem + IDType(i));
        if (auto* number = dynamic_cast<TNumberText*>(item->FindSubView(FOUR_CHAR_CODE("imag"))))
            number->SetValue(i, false);
        // The items stand side by side with one unit between them: widths of 100 put them at 0,
        // 101 and 202.
        h += item->GetSize().h + 1;
        item->ForceRedraw();
        // The balloon is registered with the application, not with the view, so deleting the item
        // would leave it behind; RemoveViews takes it out again.
        if (TView* picture = item->FindSubView(FOUR_CHAR_CODE("pict")); picture != nullptr && gApplication != nullptr)
            gApplication->AddBehavior(new TShowBCImageBalloonBehavior(picture, 9, fList[size_t(i - 1)]->GetName()));
    }
    CLongRect_AC frame;
    GetFrame(frame);
    // The row grows to hold its items but is not made narrower here, so after a long result it
    // stays wide for a short one.
    frame.right = frame.left + std::max(h, long(frame.right - frame.left));
    SetFrame(frame, true);
    barcodeServeEvents();
    barcodeServeEvents();
}

bool TThumbnailListView::IsAnyFileMarked() {
    for (SInt16 n = 1; n <= CountItems(); ++n)
        if (auto* mark = dynamic_cast<TCheckBox*>(
                FindSubView(kBarcodeFirstItem + IDType(n))->FindSubView(FOUR_CHAR_CODE("mark")));
            mark != nullptr && mark->IsOn())
            return true;
    return false;
}

void TThumbnailListView::MarkAll(bool on) {
    for (SInt16 n = 1; n <= CountItems(); ++n)
        if (auto* mark = dynamic_cast<TCheckBox*>(
                FindSubView(kBarcodeFirstItem + IDType(n))->FindSubView(FOUR_CHAR_CODE("mark"))))
            mark->SetState(on, true);
}

// Hands over the checked files in the order shown. The entries stay in the list as null, so item
// numbers still match and a second call passes them over.
void TThumbnailListView::AddMarkedFiles() {
    TNELVFileHandler* current = getCurrentInputHandler();
    for (SInt16 n = 1; n <= CountItems(); ++n) {
        auto* mark =
            dynamic_cast<TCheckBox*>(FindSubView(kBarcodeFirstItem + IDType(n))->FindSubView(FOUR_CHAR_CODE("mark")));
        if (mark == nullptr || !mark->IsOn() || size_t(n) > fList.size() || !fList[size_t(n - 1)])
            continue;
        // The release gives the file to the handler. It is done only when there is a handler;
        // otherwise the row goes on owning the file and frees it.
        if (current != nullptr)
            current->AddToList(fList[size_t(n - 1)].release());
    }
}

// Empties the row in a fixed order: balloons, then item views, then files. The balloons point at
// the picture views, so they must be gone before those are deleted.
void TThumbnailListView::RemoveViews() {
    // The balloons of the row's pictures go first.
    if (gApplication != nullptr)
        for (SInt16 n = 1; n <= CountItems(); ++n)
            if (TView* picture = FindSubView(kBarcodeFirstItem + IDType(n))->FindSubView(FOUR_CHAR_CODE("pict")))
                for (TBehavior* behavior : gApplication->GetBehaviors())
                    if (auto* balloon = dynamic_cast<TShowBalloonBehavior*>(behavior);
                        balloon != nullptr && balloon->GetView() == picture) {
                        gApplication->RemoveBehavior(balloon);
                        delete balloon;
                        // Leaves the loop at once, since the collection being walked has just
                        // changed; one balloon was added for each picture, so there is no other to
                        // find.
                        break;
                    }
    for (SInt16 n = 1; n <= kBarcodeMaximumItems; ++n) {
        TView* item = FindSubView(kBarcodeFirstItem + IDType(n));
        if (item == nullptr)
            break;
        RemoveSubView(item);
        delete item;
        ForceRedraw();
        // Items not yet removed may be drawn during these passes, and their Draw looks into the
        // row's list; that is why the list is cleared after the last view has gone.
        barcodeServeEvents();
        barcodeServeEvents();
    }
    // The pictures not handed over are the row's to free.
    fList.clear();
}

MA_DEFINE_CLASS(TThumbnailListView)

// TMyThumbNailView

TMyThumbNailView::TMyThumbNailView(const TMyThumbNailView& other) : TPicture(other) {}

TMyThumbNailView::~TMyThumbNailView() {
    if (fOffscreen != nullptr)
        myDisposeGWorld(fOffscreen, false);
}

// The view does not know its file: it climbs to its item for the number and to the row for the
// list. An item 'tn03' gives 3 and so entry 2. A number outside the list or a file already handed
// over draws nothing.
void TMyThumbNailView::Draw(const CLongRect_AC&) {
    TView* item = GetSuperView();
    auto* row = item != nullptr ? dynamic_cast<TThumbnailListView*>(item->GetSuperView()) : nullptr;
    if (row == nullptr)
        return;
    const long n = long(item->GetIdentifier()) - long(kBarcodeFirstItem);
    if (n < 1 || size_t(n) > row->GetImageList().size() || !row->GetImageList()[size_t(n - 1)])
        return;
    // The thumbnail is loaded at the first drawing, not when the row is built. The flag is set
    // before the attempt, so a file without a thumbnail is not read again at each redraw.
    if (!fTried) {
        fTried = true;
        FSSpec spec{};
        row->GetImageList()[size_t(n - 1)]->GetFileSpec(spec);
        fOffscreen = getThumbnailOffscreen(spec);
    }
    if (fOffscreen == nullptr || !Focus())
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect container = ViewToQD(extent);
    Rect bounds{};
    GetPortBounds(fOffscreen, &bounds);
    Rect target = CalculateMaximumRect(container, bounds, true);
    // The fitted rectangle is moved by the container's top left corner to lie inside this item's
    // picture area.
    OffsetRect(&target, container.left, container.top);
    simpleDraw(fOffscreen, &bounds, &target);
}

MA_DEFINE_CLASS(TMyThumbNailView)

// TMyThumbnailListWindow

void TMyThumbnailListWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    // The frame keeps the display's size but is shifted 3 to the left and 7 up: a display of 1024
    // by 768 at the origin gives left -3, top -7, right 1021 and bottom 761.
    Rect display;
    // A window on no display keeps the frame of its description.
    if (GetMaxIntersectedDevice(display) != nullptr)
        SetFrame(CLongRect_AC(display.left - 3, display.top - 7, display.right - 3, display.bottom - 7), false);
}

// Null for a number outside 1 to 3 as well as for a row the template lacks; the callers test for
// it.
TThumbnailListView* TMyThumbnailListWindow::Row(SInt16 row) {
    return row >= 1 && row <= 3 ? dynamic_cast<TThumbnailListView*>(FindSubView(kBarcodeRows[row - 1])) : nullptr;
}

void TMyThumbnailListWindow::DoSearch(UInt32 ID) {
    TMyProgressIndicator* progress = gProgressIndicator;
    if (progress != nullptr) {
        progress->Start(-1, kThumbnailSearchProgressView, CStr255_AC("Searching Files\xC9"), 0);
        progress->Continue(-1);
    }
    // All rows are cleared before the search, also those that will stay empty, so no files of the
    // former ID remain. New items take the same identifiers again, which would clash with old ones
    // left in place.
    for (SInt16 row = 1; row <= 3; ++row)
        if (TThumbnailListView* view = Row(row))
            view->RemoveViews();
    TMyBarcodeClass search(ID);
    if (barcodeThreeIDMode())
        search.FindImageMethod1(barcodeSearchedFolder());
    else
        search.FindImageMethod2(barcodeSearchedFolder());
    barcodeProgressContinue();
    // The starting point for the next and previous buttons and for the + and - keys.
    fCurrentID = ID;
    if (auto* number = dynamic_cast<TNumberText*>(FindSubView(FOUR_CHAR_CODE("nmbr"))))
        number->SetValue(long(ID), true);
    auto* status = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("sta0")));
    if (status != nullptr)
        status->SetText(CStr255_AC("Searching..."), false);
    for (SInt16 row = 1; row <= 3; ++row) {
        ThumbnailFileList* list = search.GetImageList(row);
        TThumbnailListView* view = Row(row);
        if (list == nullptr || list->empty() || view == nullptr)
            continue;
        // The first file's name must be read before the list is moved into the row below; the same
        // holds for the count.
        if (row == 1 && status != nullptr)
            status->SetText(getBaseNameBeforeUnderscore((*list)[0]->GetName()), true);
        const SInt16 count = SInt16(std::min<size_t>(list->size(), 32767));
        // The list goes in before the views are made, as CreateThumbNailViews and the pictures'
        // Draw both read it.
        view->SetImageList(std::move(*list));
        view->CreateThumbNailViews(count);
        barcodeProgressContinue();
    }
    if (progress != nullptr)
        progress->Stop();
}

// Done in the ID dialog leaves the rows as they are.
void TMyThumbnailListWindow::FindImage() {
    long value = 0;
    const IDType answer = barcodeAskID(value);
    if (answer == kBarcodeDone)
        return;
    if (answer == kBarcodeMain) {
        // Dismissing with 'canc' ends the modal run with an answer other than 'ok  ', so
        // gotoNewThumbnailWindowMode hands over no files before the posted quit command is served.
        Dismiss(FOUR_CHAR_CODE("canc"));
        barcodePostQuit();
        return;
    }
    gLastBarcodeValue = value;
    DoSearch(UInt32(value));
}

// The identifier of the view that sent the event chooses the action. A source that is no view
// counts as 0 and goes to the framework, and the buttons handled here do not reach it.
void TMyThumbnailListWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* view = dynamic_cast<TView*>(source);
    const IDType id = view != nullptr ? view->GetIdentifier() : 0;
    switch (id) {
    case FOUR_CHAR_CODE("next"):
        DoSearch(fCurrentID + 1);
        return;
    case FOUR_CHAR_CODE("prev"):
        DoSearch(fCurrentID - 1);
        return;
    case FOUR_CHAR_CODE("find"):
        FindImage();
        return;
    case FOUR_CHAR_CODE("slc1"):
    case FOUR_CHAR_CODE("slc2"):
    case FOUR_CHAR_CODE("slc3"):
        // The last character of the identifier is the row's digit: 'slc2' ends in 0x32, and taking
        // away '0' (0x30) leaves 2.
        if (TThumbnailListView* row = Row(SInt16((id & 0xFF) - '0')))
            row->MarkAll(true);
        return;
    case FOUR_CHAR_CODE("dsl1"):
    case FOUR_CHAR_CODE("dsl2"):
    case FOUR_CHAR_CODE("dsl3"):
        if (TThumbnailListView* row = Row(SInt16((id & 0xFF) - '0')))
            row->MarkAll(false);
        return;
    default:
        // The framework's own handling: the buttons that dismiss the window.
        TWindow::DoEvent(eventNumber, source, event);
    }
}

void TMyThumbnailListWindow::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char key = event != nullptr ? event->GetCharacter() : 0;
    // "+" steps to the ID below, "-" to the ID above, as the keys compute them.
    if (key == '+')
        DoSearch(fCurrentID - 1);
    else if (key == '-')
        DoSearch(fCurrentID + 1);
    // Unlike the buttons in DoEvent, a key that started a search is still passed on to the
    // framework afterwards.
    TWindow::DoKeyEvent(event);
}

MA_DEFINE_CLASS(TMyThumbnailListWindow)

void gotoNewThumbnailWindowMode(const CStr255_AC& IDText) {
    long id = 0;
    if (!IDText.IsEmpty()) {
        // Takes the number at the start of the text, so 123abc gives 123, and a text that does not
        // begin with a number gives 0. The dialog is asked only when the text is empty.
        id = std::strtol(IDText.ToString().c_str(), nullptr, 10);
    } else {
        const IDType answer = barcodeAskID(id);
        if (answer == kBarcodeDone)
            return;
        if (answer == kBarcodeMain) {
            barcodePostQuit();
            return;
        }
    }
    gLastBarcodeValue = id;
    auto* window = dynamic_cast<TMyThumbnailListWindow*>(
        gViewServer != nullptr ? gViewServer->NewTemplateWindow(kThumbnailListWindowView, nullptr) : nullptr);
    if (window == nullptr)
        return;
    if (auto* text = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("text"))))
        text->SetText(CStr255_AC(barcodeModeLine()), false);
    // The rows are filled before the window is posed; the marking that follows needs their check
    // boxes to exist.
    window->DoSearch(UInt32(id));
    // The preference acts as if the first row's select button had been hit; rows 2 and 3 stay
    // unmarked.
    if (getMyBarcodeAppPrefs()->selectAllOnOpening != 0)
        if (TView* markRow = window->FindSubView(FOUR_CHAR_CODE("slc1")))
            window->DoEvent(mButtonHit, markRow, nullptr);
    const IDType answer = window->PoseModally();
    if (answer == kBarcodeOK) {
        bool marked = false;
        // The marks are checked before the handler's list is touched, so OK without a selection
        // leaves the former files in it.
        for (SInt16 row = 1; row <= 3; ++row)
            if (TThumbnailListView* view = window->Row(row))
                marked = marked || view->IsAnyFileMarked();
        if (!marked) {
            DisplayNormalMessage("No Images were selected!");
            if (TWindow* preview = FindWindowWithIdentifier(FOUR_CHAR_CODE("prev")); preview != nullptr && gApplication)
                gApplication->PostCommand(
                    new TPostWindowMenuCommand(preview, kBarcodePreviewNoSelectionCommand, kBarcodeDeferral));
        } else if (TNELVFileHandler* current = getCurrentInputHandler()) {
            // Counts down so that removing a file does not shift the numbers of those still to be
            // removed.
            for (SInt16 n = current->GetNumberOfFiles(); n >= 1; --n)
                current->RemoveImageFromList(n);
            // Must come before RemoveViews, which frees the files still owned by the rows.
            for (SInt16 row = 1; row <= 3; ++row)
                if (TThumbnailListView* view = window->Row(row))
                    view->AddMarkedFiles();
        }
    }
    // Done for every answer, also a cancel, because the balloons belong to the application and
    // would outlive the window with pointers to its deleted views.
    for (SInt16 row = 1; row <= 3; ++row)
        if (TThumbnailListView* view = window->Row(row))
            view->RemoveViews();
    window->SetFreeOnClosing(true);
    window->Close();
}

// To be called before the first window is made from the templates, so that the view server can
// create these classes.
void RegisterBarcodeThumbnailClasses() {
    RegisterClass_TThumbnailListView();
    RegisterClass_TMyThumbNailView();
    RegisterClass_TMyThumbnailListWindow();
}
