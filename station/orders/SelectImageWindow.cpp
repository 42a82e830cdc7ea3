/*
 * Lets the operator fetch pictures by number into the current input list. gotoSelectImageWindow
 * runs the sequence: a folder ID unless all folders are searched, then an image number, then a
 * window of thumbnails. That window collects the matches in a private search handler, has their
 * thumbnails written to a temporary resource file, and keeps its own copies of them for drawing.
 * Button k, picture resource kSelectImageFirstPicture + k, thumbnail k and search entry k all
 * stand for the same file, so their numbering must stay in step. On OK, the files behind the
 * ticked check boxes move from the search list to the current input list.
 */
#include "station/orders/SelectImageWindow.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/NamingSettings.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/CustomFolderName.h"
#include "prefs/GeneralPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SettingsRecords.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TDummyCameraHandler.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/orders/ImageLookup.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kDone = FOUR_CHAR_CODE("done");
constexpr IDType kGridHolder = FOUR_CHAR_CODE("slvw");
constexpr IDType kGrid = FOUR_CHAR_CODE("view");
constexpr IDType kTopView = FOUR_CHAR_CODE("tvue");
constexpr IDType kBottomView = FOUR_CHAR_CODE("bvue");
constexpr IDType kFirstButton = FOUR_CHAR_CODE("icn0");
constexpr IDType kFirstText = FOUR_CHAR_CODE("txt0");
constexpr SInt16 kDateTimeNumberNaming = 7;
constexpr ResType kPictureType = FOUR_CHAR_CODE("PICT");

// The folder ID typed last, offered again.
CStr255_AC gLastFolderName;

TWindow* newWindow(SInt16 view) {
    return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
}

// The window frees itself as it closes, so the caller's pointer is dead afterwards and anything
// needed from its fields must be read first. Null is accepted, which lets callers close windows
// that were never made.
void closeAndFree(TWindow* window) {
    if (window == nullptr)
        return;
    window->SetFreeOnClosing(true);
    window->Close();
}

// Every view below `view` that is a T, depth first.
template <class T, class Visit> void eachSubViewOf(TView* view, const Visit& visit) {
    // Callers may pass the result of a failed lookup: a null view simply has nothing to visit. A
    // matching view is visited before its own subviews, which are searched as well.
    if (view == nullptr)
        return;
    for (TView* sub : view->GetSubViews()) {
        if (auto* typed = dynamic_cast<T*>(sub))
            visit(*typed);
        eachSubViewOf<T>(sub, visit);
    }
}

// A negative amount shrinks the rectangle: (0, 0, 100, 80) by -4 gives (4, 4, 96, 76).
CLongRect_AC enlarged(const CLongRect_AC& r, long by) {
    return CLongRect_AC(r.left - by, r.top - by, r.right + by, r.bottom + by);
}

// The button's frame in the coordinates of `in`.
CLongRect_AC frameIn(TView& button, TView& in) {
    CLongRect_AC extent;
    button.GetExtent(extent);
    // Converted by way of window coordinates, because the button may lie several views below `in`
    // and its own frame is relative only to its direct parent.
    const CLongPoint_AC topLeft = in.WindowToLocal(button.LocalToWindow(CLongPoint_AC(extent.left, extent.top)));
    return CLongRect_AC(topLeft.h, topLeft.v, topLeft.h + (extent.right - extent.left),
                        topLeft.v + (extent.bottom - extent.top));
}

// Asks for the folder ID until it names an item of the main images folder; false for 'done'.
bool askFolderID(const FSSpec& mainImagesFolder, CStr255_AC& folderID) {
    TWindow* dialog = newWindow(kSelectImageFolderView);
    if (dialog == nullptr)
        return false;
    auto* field = dynamic_cast<TEditText*>(dialog->FindSubView(FOUR_CHAR_CODE("fldr")));
    const tBaseNameStruct* naming = getBaseNamePrefPtr();
    // In naming mode 7 the field starts with the custom folder name from the preferences; in other
    // modes it starts with the ID accepted last.
    const CStr255_AC preset =
        naming != nullptr && naming->namingMode == kDateTimeNumberNaming ? getMyNewCustomFolderName() : gLastFolderName;
    if (field != nullptr)
        field->SetText(preset, false);
    bool accepted = false;
    // Any dismissal other than 'done' tests the text typed, and a rejected ID poses the same
    // dialog again with that text still in it. On 'done' after a rejected try, folderID still
    // holds the rejected text, so callers must go by the result alone.
    while (dialog->PoseModally() != kDone) {
        folderID = field != nullptr ? field->GetText() : CStr255_AC();
        if (selectedAValidFolder(mainImagesFolder, folderID.Ptr(), true)) {
            accepted = true;
            break;
        }
    }
    closeAndFree(dialog);
    if (accepted)
        gLastFolderName = folderID;
    return accepted;
}

} // namespace

// Only the odd page sizes 1 to 9 are kept, so that the wanted number has equally many neighbours
// on both sides; any other stored value, such as 0 or 4, becomes 5.
SInt16 SelectImageCount(SInt16 stored) {
    switch (stored) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        return stored;
    default:
        return 5;
    }
}

// Gives the view template whose buttons match the page size. The default covers 5, so the count
// passed should already have gone through SelectImageCount.
SInt16 SelectImageGridView(SInt16 count) {
    switch (count) {
    case 1:
        return 1619;
    case 3:
        return 1620;
    case 7:
        return 1611;
    case 9:
        return 1612;
    default:
        return 1610;
    }
}

// The wanted number comes first, so its picture is looked for before its neighbours, which follow
// in ascending order. Numbers below 1 are dropped and not replaced: number 2 with count 5 has side
// 2, runs from 0 to 4 and gives 2, 1, 3, 4.
std::vector<long> SelectImageFolderNumbers(long number, SInt16 count) {
    std::vector<long> numbers{number};
    const long side = (count - 1) / 2;
    for (long j = number - side; j <= number + side; ++j)
        if (j != number && j >= 1)
            numbers.push_back(j);
    return numbers;
}

// TSelectImageWindow

TSelectImageWindow::TSelectImageWindow() = default;

// A copy searches afresh: it has its own search list and no icon file.
TSelectImageWindow::TSelectImageWindow(const TSelectImageWindow& other)
    : TResizeToScreenWindow(other), fFolder(other.fFolder), fNumber(other.fNumber), fFolderID(other.fFolderID),
      fCount(other.fCount) {}

// The handler is tested because it is made in DoPostCreate, not in the constructor: a window that
// never got that far, or a fresh copy, has none.
TSelectImageWindow::~TSelectImageWindow() {
    CloseIconFile();
    if (fSearchHandler)
        fSearchHandler->ClearFileList();
}

void TSelectImageWindow::DoPostCreate(TDocument* itsDocument) {
    TResizeToScreenWindow::DoPostCreate(itsDocument);
    fSearchHandler = std::make_unique<TDummyCameraHandler>();
}

// The pictures are detached from the resource file, so they belong to the window and must be
// killed here. The file on disk is only temporary and is deleted along with its object. Clearing
// both members makes a second call harmless.
void TSelectImageWindow::CloseIconFile() {
    for (PicHandle picture : fThumbnails)
        if (picture != nullptr)
            KillPicture(picture);
    fThumbnails.clear();
    if (fIconFile == nullptr)
        return;
    fIconFile->CloseFile();
    fIconFile->DeleteFile();
    delete fIconFile;
    fIconFile = nullptr;
}

// Index counts from 1. Null means out of range or a picture that could not be read, and the check
// box then draws itself in its ordinary way.
PicHandle TSelectImageWindow::GetThumbnail(SInt16 index) const {
    return index >= 1 && size_t(index) <= fThumbnails.size() ? fThumbnails[size_t(index - 1)] : nullptr;
}

// Looks for the number itself, then the lower neighbours outward, then the higher ones, until the
// page is full. For 100 with a page of 5 the order is 100, 99, 98, 101, 102. A stopped search ends
// both loops but keeps what was found so far, which is then shown.
void TSelectImageWindow::SearchAllFolders(long number) {
    TDummyCameraHandler* handler = fSearchHandler.get();
    TMyProgressIndicator* progress = gProgressIndicator;
    if (progress != nullptr)
        progress->Start(-1, kSelectImageSearchProgressView, CStr255_AC("Searching Files\xC9"), 0);
    const SInt16 side = SInt16((fCount - 1) / 2);
    bool stopped = findFileInAllFolders(fFolder, number, handler, fCount) == kImageSearchStopped;
    for (SInt16 i = 1; i <= side && !stopped && handler->GetNumberOfFiles() < fCount; ++i)
        stopped = findFileInAllFolders(fFolder, number - i, handler, fCount) == kImageSearchStopped;
    for (SInt16 i = 1; i <= side && !stopped && handler->GetNumberOfFiles() < fCount; ++i)
        stopped = findFileInAllFolders(fFolder, number + i, handler, fCount) == kImageSearchStopped;
    if (progress != nullptr)
        progress->Stop();
}

// Centres the top view, stretches the bottom view to the window's width and gives the holder the
// space between them. With a window 1000 wide and a top view 400 wide, the top view runs from 300
// to 700. This must come before the grid is made, since the grid is centred in the holder's new
// extent.
void TSelectImageWindow::LayOut() {
    CLongRect_AC extent;
    GetExtent(extent);
    const long width = extent.right - extent.left;
    TView* top = FindSubView(kTopView);
    TView* bottom = FindSubView(kBottomView);
    TView* holder = FindSubView(kGridHolder);
    CLongRect_AC topFrame, bottomFrame;
    if (top != nullptr) {
        top->GetFrame(topFrame);
        const long topWidth = topFrame.right - topFrame.left;
        topFrame =
            CLongRect_AC((width - topWidth) / 2, topFrame.top, (width - topWidth) / 2 + topWidth, topFrame.bottom);
        top->SetFrame(topFrame, false);
    }
    if (bottom != nullptr) {
        bottom->GetFrame(bottomFrame);
        bottomFrame.right = bottomFrame.left + width;
        bottom->SetFrame(bottomFrame, false);
    }
    if (top != nullptr && bottom != nullptr && holder != nullptr)
        holder->SetFrame(CLongRect_AC(0, topFrame.bottom, width, bottomFrame.top), false);
}

void TSelectImageWindow::LoadThumbnails(Point size, long count) {
    fIconFile = OpenIconResourceFile();
    if (fIconFile == nullptr)
        return;
    // The handler writes the pictures of the current input list: the search list is current while it does.
    TNELVFileHandler* current = getCurrentInputHandler();
    setCurrentInputHandler(fSearchHandler.get());
    fSearchHandler->LoadImagesIntoResourceFile(fIconFile, size, count);
    // Must be put back before the window is posed: PutSelectedImagesInMainFileList takes the
    // current handler as the destination, and would otherwise add the files to the search list
    // itself.
    setCurrentInputHandler(current);
    // The window draws from its own copies of the pictures, read back from the file.
    FSSpec spec{};
    fIconFile->GetFileSpec(spec);
    // Opening a resource file makes it the current one, so the previous one is remembered here and
    // restored at the end. While ours is current, Get1Resource looks in it alone and cannot pick
    // up a picture with the same ID from another open file.
    const SInt16 saved = CurResFile();
    const SInt16 ref = FSpOpenResFile(&spec, fsRdPerm);
    for (long k = 1; k <= count; ++k) {
        Handle picture = ref != -1 ? Get1Resource(kPictureType, SInt16(kSelectImageFirstPicture + k)) : nullptr;
        // Detaching keeps the handle alive after CloseResFile, which would otherwise dispose of it
        // with the file's resource map.
        if (picture != nullptr)
            DetachResource(picture);
        // A missing picture is stored as null rather than skipped, so that thumbnail k still
        // belongs to button k.
        fThumbnails.push_back(reinterpret_cast<PicHandle>(picture));
    }
    if (ref != -1)
        CloseResFile(ref);
    UseResFile(saved);
}

// Runs the search and fills the window; it must succeed before the window is posed. False means
// that nothing was found, which the operator is told, or that a view or handler needed for the
// display is missing.
bool TSelectImageWindow::SetImageToShowSpecs(const FSSpec& folder, long number, const CStr255_AC& folderID) {
    fFolder = folder;
    fNumber = number;
    fFolderID = folderID;
    fCount = SelectImageCount(getMySelectImagePrefs()->picturesPerPage);
    TDummyCameraHandler* handler = fSearchHandler.get();
    if (handler == nullptr)
        return false;
    if (getMySelectImagePrefs()->allFolders != 0)
        SearchAllFolders(number);
    else
        for (long j : SelectImageFolderNumbers(number, fCount))
            findImage(folder, folderID, j, handler);
    const SInt16 found = handler->GetNumberOfFiles();
    if (found <= 0) {
        DisplayNormalMessage(CStr255_AC("Cannot Find Your Image:\rFolder ID: " + folderID.ToString() +
                                        "\rImage ID: " + std::to_string(number)));
        return false;
    }
    auto* holder = dynamic_cast<TSelectImageView*>(FindSubView(kGridHolder));
    if (holder == nullptr || gViewServer == nullptr)
        return false;
    LayOut();
    // The grid goes inside the holder before any button is looked up, because the numbered buttons
    // and labels come from its template.
    TView* grid = gViewServer->DoCreateViews(nullptr, holder, SelectImageGridView(fCount), CLongPoint_AC(0, 0));
    if (grid != nullptr) {
        CLongRect_AC holderExtent, gridFrame;
        holder->GetExtent(holderExtent);
        grid->GetFrame(gridFrame);
        grid->Locate(CLongPoint_AC(((holderExtent.right - holderExtent.left) - (gridFrame.right - gridFrame.left)) / 2,
                                   ((holderExtent.bottom - holderExtent.top) - (gridFrame.bottom - gridFrame.top)) / 2),
                     false);
    }
    // Height comes first in a Point. The thumbnails are made 15 smaller than the first button each
    // way, so a button 150 high and 215 wide gives 135 by 200, the same as the size used when
    // there is no first button.
    Point size{135, 200};
    if (TView* first = FindSubView(kFirstButton + 1)) {
        CLongRect_AC frame;
        first->GetFrame(frame);
        size = Point{SInt16(frame.bottom - frame.top - 15), SInt16(frame.right - frame.left - 15)};
    }
    // There are only fCount buttons, so no more thumbnails than that are made. With a page of 5
    // and 3 files found, 3 are made, and buttons 4 and 5 are disabled and dimmed below.
    const long shown = std::min<long>(fCount, found);
    LoadThumbnails(size, shown);
    holder->SetNumberOfImages(found);
    for (SInt16 k = 1; k <= fCount; ++k) {
        if (auto* text = dynamic_cast<TStaticText*>(FindSubView(kFirstText + k)))
            text->SetText(CStr255_AC(), false);
        TView* button = FindSubView(kFirstButton + k);
        if (auto* box = dynamic_cast<TIconCheckBox*>(button))
            box->SetIconID(SInt16(kSelectImageFirstPicture + k), false);
        else if (auto* radio = dynamic_cast<TIconRadio*>(button))
            radio->SetIconID(SInt16(kSelectImageFirstPicture + k), false);
        if (k <= found) {
            // GetFileName takes no index, so entry k has to be made the current one before its
            // name is asked for.
            handler->SetCurrentFile(k);
            if (auto* text = dynamic_cast<TStaticText*>(FindSubView(kFirstText + k)))
                text->SetText(static_cast<TNELVFileHandler*>(handler)->GetFileName(), false);
        } else if (button != nullptr) {
            button->ViewEnable(false, false);
            button->DimState(true, false);
        }
    }
    // The first picture starts selected, and the holder is told which button that is: its DoEvent
    // moves the red frame only once it knows a previous selection.
    if (auto* first = dynamic_cast<TControl*>(FindSubView(kFirstButton + 1))) {
        if (auto* box = dynamic_cast<TCheckBox*>(first))
            box->SetState(true, false);
        else if (auto* radio = dynamic_cast<TRadio*>(first))
            radio->SetState(true, false);
        holder->SetSelectedButton(first);
    }
    ForceRedraw();
    return true;
}

void TSelectImageWindow::PutSelectedImagesInMainFileList() {
    TDummyCameraHandler* handler = fSearchHandler.get();
    TNELVFileHandler* current = getCurrentInputHandler();
    TView* grid = FindSubView(kGridHolder) != nullptr ? FindSubView(kGridHolder)->FindSubView(kGrid) : nullptr;
    if (handler == nullptr)
        return;
    eachSubViewOf<TIconCheckBox>(grid, [&](TIconCheckBox& box) {
        // Turns the button's identifier back into the entry number: 'icn3' gives 3. The range test
        // also keeps out check boxes that stand for no file.
        const long k = long(box.GetIdentifier()) - long(kFirstButton);
        if (!box.IsOn() || k < 1 || k > handler->GetNumberOfFiles())
            return;
        TImageFileObject* entry = handler->ImageAt(SInt16(k));
        TFile* file = entry != nullptr ? entry->GetFile() : nullptr;
        if (file == nullptr)
            return;
        // The entry gives up the file before another list receives it, so the two never hold it
        // together. The entry itself stays in the search list until the loop is over; removing it
        // here would shift the numbers of the buttons still to come.
        entry->SetFile(nullptr);
        if (current != nullptr)
            current->AddFileToList(file);
        else
            delete file;
    });
    handler->ClearFileList();
}

MA_DEFINE_CLASS(TSelectImageWindow)

// TSelectImageView

void TSelectImageView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    fColumns = 3;
    fRows = 2;
}

// Invalidates the old and the new button, each with a margin of 2, because CompleteDrawing puts
// the red frame just outside the button; without the margin, traces of the old frame would remain.
// The event is then passed on in every case, so normal handling still takes place.
void TSelectImageView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    auto* radio = dynamic_cast<TIconRadio*>(source);
    TView* grid = FindSubView(kGrid);
    if (radio != nullptr && fSelected != nullptr && grid != nullptr) {
        grid->InvalidateRect(enlarged(frameIn(*fSelected, *grid), 2));
        grid->InvalidateRect(enlarged(frameIn(*radio, *grid), 2));
        fSelected = radio;
    }
    TView::DoEvent(eventNumber, source, event);
}

void TSelectImageView::CompleteDrawing(const CLongRect_AC& area) {
    TView::CompleteDrawing(area);
    TView* grid = FindSubView(kGrid);
    if (grid == nullptr || !Focus())
        return;
    eachSubViewOf<TIconRadio>(grid, [&](TIconRadio& radio) {
        if (!radio.IsOn())
            return;
        // FrameRect draws inside its rectangle, so a pen of 2 on a rectangle enlarged by 2
        // surrounds the button without covering it. Pen and colour are set back afterwards for
        // whatever draws next.
        const CRect_AC r = ViewToQD(enlarged(frameIn(radio, *this), 2));
        const RGBColor red{0xFFFF, 0, 0};
        const RGBColor black{0, 0, 0};
        RGBForeColor(&red);
        PenSize(2, 2);
        FrameRect(&r);
        PenSize(1, 1);
        RGBForeColor(&black);
    });
}

MA_DEFINE_CLASS(TSelectImageView)

// TSelectImageCheckBox

void TSelectImageCheckBox::Draw(const CLongRect_AC& area) {
    auto* window = dynamic_cast<TSelectImageWindow*>(GetWindow());
    // The icon ID set by the window carries the picture's number, so subtracting the base gives
    // the thumbnail index. In any other kind of window there is no thumbnail and the inherited
    // drawing is used.
    PicHandle picture =
        window != nullptr ? window->GetThumbnail(SInt16(GetIconID() - kSelectImageFirstPicture)) : nullptr;
    if (picture == nullptr) {
        TIconCheckBox::Draw(area);
        return;
    }
    CLongRect_AC extent;
    GetExtent(extent);
    // The inset of 4 equals the width of the ticked frame, which therefore fits around the picture
    // without hiding its edge.
    CRect_AC r = ViewToQD(enlarged(extent, -4));
    DrawPicture(picture, &r);
    // A ticked picture is framed in the selection colour; an unticked one has a thin grey edge.
    const RGBColor ticked{0, 0x6666, 0xCCCC};
    const RGBColor plain{0x9999, 0x9999, 0x9999};
    const RGBColor black{0, 0, 0};
    CRect_AC edge = ViewToQD(extent);
    RGBForeColor(IsOn() ? &ticked : &plain);
    PenSize(IsOn() ? 4 : 1, IsOn() ? 4 : 1);
    FrameRect(&edge);
    PenSize(1, 1);
    RGBForeColor(&black);
}

MA_DEFINE_CLASS(TSelectImageCheckBox)

TFile* OpenIconResourceFile() {
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRefNum, &dirID) != noErr)
        return nullptr;
    static constexpr char kName[] = "Icon Resource File";
    FSSpec spec{};
    spec.vRefNum = vRefNum;
    spec.parID = dirID;
    // A file name in an FSSpec is a Pascal string: the length byte comes first and the terminating
    // zero is left out.
    spec.name[0] = UInt8(sizeof(kName) - 1);
    std::memcpy(spec.name + 1, kName, sizeof(kName) - 1);
    // A file left by an earlier run holds thumbnails of other pictures: start empty.
    FSpDelete(&spec);
    FSpCreateResFile(&spec, gApplicationCreator, FOUR_CHAR_CODE("rsrc"), smSystemScript);
    if (ResError() != noErr)
        return nullptr;
    auto* file = new TFile(spec);
    file->SetFileType(FOUR_CHAR_CODE("rsrc"));
    file->SetFileCreator(gApplicationCreator);
    file->SetPermissions(fsRdWrPerm);
    file->SetUsesForks(true, true);
    return file;
}

// False only when school photography is on and the feature is refused; a cancelled or fruitless
// selection still answers true.
bool gotoSelectImageWindow() {
    if (getMyInputPrefs()->schoolPhotography != 0) {
        DisplayNormalMessage("Prompt for Images is not supported in Customer order Mode\xC9");
        return false;
    }
    const tSelectImagePrefStruct& prefs = *getMySelectImagePrefs();
    const FSSpec mainImagesFolder = getMySittingDirectoryPrefs()->mainImagesFolder.spec;
    // From here on no step returns early: a cancelled or failed one sets `ended` or is passed
    // over, so that every path closes the windows and shows the menu bar again.
    HideMenuBar();
    TWindow* backdrop = newWindow(kSelectImageBackdropView);
    if (backdrop != nullptr)
        backdrop->Open();
    bool ended = false;
    bool handedOver = false;
    CStr255_AC folderID;
    TWindow* numberDialog = nullptr;
    if (prefs.allFolders == 0 && !askFolderID(mainImagesFolder, folderID))
        ended = true;
    if (!ended) {
        numberDialog = newWindow(kSelectImageNumberView);
        if (numberDialog == nullptr || numberDialog->PoseModally() == kDone)
            ended = true;
    }
    if (!ended) {
        long number = 0;
        // The number is read from the dialog after it was dismissed, which is why that dialog is
        // not freed until the end. Without the field the number stays 0.
        if (auto* field = dynamic_cast<TNumberText*>(numberDialog->FindSubView(FOUR_CHAR_CODE("imag"))))
            number = field->GetValue();
        if (auto* window = dynamic_cast<TSelectImageWindow*>(newWindow(kSelectImageWindowView))) {
            if (window->SetImageToShowSpecs(mainImagesFolder, number, folderID) && window->PoseModally() == kOK) {
                window->PutSelectedImagesInMainFileList();
                handedOver = true;
            }
            closeAndFree(window);
        }
    }
    closeAndFree(numberDialog);
    closeAndFree(backdrop);
    ShowMenuBar();
    if (!ended && handedOver && prefs.previewAfterPrompt != 0) {
        if (TWindow* active = gApplication != nullptr ? gApplication->GetActiveWindow(false) : nullptr)
            active->Update();
        TNELVFileHandler* current = getCurrentInputHandler();
        TImageFileList* list = current != nullptr ? current->GetFileList() : nullptr;
        if (list != nullptr && list->GetSize() > 0) {
            if (getMyPreviewPrefs()->zoomAfterSelect != 0)
                list->Changed(kImagePickedByHand, nullptr);
            // Entries count from 1, so the list's size names its last entry, and that is the
            // picture jumped to. The zoom notice, when wanted, goes out before the jump.
            list->Changed(kJumpToImage, current->ImageAt(SInt16(list->GetSize())));
        }
    }
    return true;
}

void RegisterSelectImageClasses() {
    RegisterClass_TSelectImageWindow();
    RegisterClass_TSelectImageView();
    RegisterClass_TSelectImageCheckBox();
}
