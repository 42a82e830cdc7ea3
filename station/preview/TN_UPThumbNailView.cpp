/*
 * Runs the thumbnail strip: a row of cells, reused from page to page, each showing one numbered
 * image of the input handler's list. DoPostCreate makes the strip a dependent of that list, whose
 * messages arrive in DoUpdate; it adds or deletes cells and has LoadPage give them their image
 * numbers. A cell drawn without a thumbnail asks the strip for one, workers make it, and DoIdle
 * hands it to the image object and redraws the cell. Clicks and menu commands on a cell act on its
 * image through the handler and the list.
 */
#include "station/preview/TN_UPThumbNailView.h"

#include "foundation/Messages.h"
#include "foundation/Rotation.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/PreviewGeometry.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TThumbNailWindow.h"
#include "widgets/T3DFrameAdorner.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDataPackage.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <string>

// LoadPage holds this true while it gives the cells their new images.
bool gThumbnailIsBusy = false;

namespace {

// A thumbnail read from the file, turned as the image is turned (a group-photo image never is), as the image's
// own thumbnails are: by the handler's turn, whose rotation is put back afterwards.
GWorldPtr turnedAsStored(GWorldPtr thumbnail, const TImageFileObject& image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const float degrees = image.IsStaticImage() ? 0 : image.GetRotation();
    if (thumbnail == nullptr || handler == nullptr || degrees == 0)
        return thumbnail;
    const float saved = handler->GetRotation();
    handler->SetRotationFloat(degrees);
    GWorldPtr turned = handler->RotateImage(thumbnail);
    handler->SetRotationFloat(saved);
    return turned;
}

// The input settings' default turn becomes the handler's, so that the strip shows new pictures as they will be
// read. Every code of the settings record counts, 180 degrees (code 4) too; an unknown code keeps the handler's turn.
void takeDefaultRotation(TNELVFileHandler& handler, SInt16 code) {
    switch (code) {
    case kRotate270:
    case kRotate90:
    case kRotateNone:
    case kRotate180:
        handler.SetRotationFloat(float(constantToDegrees(code)));
        break;
    default:
        break;
    }
}

// The image list's change messages the strip follows.
enum : long {
    kImagesAdded = 1320,
    kImagesRemoved = 1321,
    kImageRedraw = 1322,
    kThumbnailChanged = 1331,
    kImageMarkChanged = 1341,
    kFolderAddBegins = 1346,
    kFolderAddEnds = 1347,
    kFolderAdded = 1348,
    kReloadOff = 1351,
    kReloadOn = 1352,
    kThumbnailChangedAgain = 1360,
    kImagesRemovedQuietly = 1361,
};
constexpr long kCellGap = 2;
constexpr long kCellTop = 2;
// The file name's field measures in the 9-point system font of the strip.
constexpr SInt16 kFileNameFont = 3, kFileNameSize = 9;

TImageFileObject* imageAt(SInt16 image) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr ? handler->ImageAt(image) : nullptr;
}

SInt16 fileCount() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr ? handler->GetNumberOfFiles() : SInt16(0);
}

SInt16 cellWidth() {
    return ThumbnailCellWidth(getMyPreviewPrefs()->thumbnailSize);
}

// The pen is put back to normal, but the foreground colour stays as set, so whatever is drawn next
// must choose its own.
void frame(const Rect& r, RGBColor colour, SInt16 pen) {
    RGBForeColor(&colour);
    PenSize(pen, pen);
    FrameRect(&r);
    PenNormal();
}

} // namespace

// Cells

TThumbNailView::TThumbNailView() {
    // The picture is the input list's: the list frees it.
    SetDoDisposeOffscreen(false);
}

// Only borrows the image's thumbnail. The offscreen becomes null when the number has no image or
// its thumbnail is not made yet, and Draw then paints the cell grey.
void TThumbNailView::SetThumbNailNumber(SInt16 image) {
    fImage = image;
    TImageFileObject* object = imageAt(image);
    SetDoDisposeOffscreen(false);
    SetOffscreen(object != nullptr ? object->GetOffscreen() : nullptr);
}

void TThumbNailView::Draw(const CLongRect_AC& area) {
    // A page that is not full leaves cells with numbers past the last image; they draw nothing
    // here.
    if (fImage > fileCount() || !Focus())
        return;
    // The thumbnail is the image's own: a turn drops it and the workers make another, so it is taken afresh.
    if (TImageFileObject* object = imageAt(fImage); object != nullptr && object->GetOffscreen() != fOffscreen)
        SetThumbNailNumber(fImage);
    CLongRect_AC extent;
    GetExtent(extent);
    const Rect e = ViewToQD(extent);
    if (fOffscreen == nullptr) {
        const RGBColor empty{0x8000, 0x8000, 0x8000};
        RGBForeColor(&empty);
        PaintRect(&e);
        // The thumbnail is made by the strip's workers and drawn when it comes.
        for (TView* view = GetSuperView(); view != nullptr; view = view->GetSuperView())
            if (auto* strip = dynamic_cast<TN_UPThumbNailView*>(view)) {
                // Asking at every draw is harmless: the strip drops a request for a thumbnail that
                // is already being made or could not be read.
                strip->RequestThumbnail(fImage);
                break;
            }
    } else {
        TOffscreenPicture::Draw(area);
    }
    TImageFileObject* image = imageAt(fImage);
    if (image == nullptr || !Focus())
        return;
    // The three frames share one rectangle, so a later one covers an earlier one: an image that is
    // both static and selected shows only the two-pixel selection frame.
    if (image->IsStaticImage())
        frame(e, RGBColor{0, 65535, 0}, 1);
    if (image->IsSpecialImage())
        frame(e, RGBColor{0, 0, 65535}, 1);
    if (image->IsSelectedImage())
        frame(e, RGBColor{21000, 32768, 65535}, 2);
}

void TThumbNailView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    constexpr UInt32 kHoldTicks = 10, kSecondClickHoldTicks = 15, kQuickDoubleClickTicks = 29;
    constexpr AdornPriority kFramePriority = 122;
    const TMyProgressIndicator* progress = getTMyProgressIndicator();
    if (progress != nullptr && progress->IsVisible())
        return;
    // The cell is marked while the click is decided.
    TView* cell = GetSuperView();
    // Climbs to the view directly below the strip, which is the whole cell with its name and
    // number. Outside a strip the climb ends at null and nothing is marked.
    while (cell != nullptr && dynamic_cast<TN_UPThumbNailView*>(cell->GetSuperView()) == nullptr)
        cell = cell->GetSuperView();
    if (cell != nullptr) {
        // The mark is taken off again by its identifier further down, so no return may come in
        // between, or the cell would stay marked.
        cell->AddAdorner(new T3DFrameAdorner, kFramePriority, true);
        cell->Update();
    }
    if (auto* window = dynamic_cast<TThumbNailWindow*>(GetWindow()))
        window->SetMouseDownIdentifier(UInt32(fImage));
    const UInt32 when = event != nullptr ? event->GetWhen() : TickCount();
    const bool single = event == nullptr || event->GetClickCount() <= 1;
    if (imageAt(fImage) != nullptr) {
        // Ticks are sixtieths of a second. A second click 40 ticks after the first picks the image
        // again, while one after 20 ticks that is already released does nothing here. Only single
        // clicks set fLastClick, so a third click is measured from the first.
        if (single) {
            PickOrDrag(theMouse, kHoldTicks);
            fLastClick = when;
        } else if (when - fLastClick > kQuickDoubleClickTicks || StillDown()) {
            // A slow second click, or one held, is a click of its own; a quick one adds nothing.
            PickOrDrag(theMouse, kSecondClickHoldTicks);
        }
    }
    if (cell != nullptr)
        cell->DeleteAdorner(FOUR_CHAR_CODE("frme"), true);
    TOffscreenPicture::DoMouseCommand(theMouse, event, hysteresis);
}

void TThumbNailView::PickOrDrag(const CLongPoint_AC& theMouse, UInt32 holdTicks) {
    constexpr long kPickedByHand = 1343, kShowImage = 1324;
    TImageFileObject* image = imageAt(fImage);
    CLongRect_AC extent;
    GetExtent(extent);
    if (image == nullptr || !extent.Contains(theMouse))
        return;
    // The package is made before the wait, since it is needed if the button is still down
    // afterwards. It has one owner on either path: the dragger when the drag starts, or this
    // method, which deletes it for a plain click.
    auto* package = new TLayoutObjectPackage;
    package->ILayoutObjectPackage(this, theMouse, FOUR_CHAR_CODE("prim"), extent, image, 0);
    previewwindow::WaitTicks(holdTicks);
    // Held: the picture is dragged to the view it is let go on; the dragger owns the package.
    if (StillDown() && gApplication != nullptr) {
        gApplication->PostCommand(NewDataDragger(package));
        return;
    }
    delete package;
    if (TNELVFileHandler* handler = getCurrentInputHandler())
        if (TImageFileList* list = handler->GetFileList()) {
            // The list's followers get two messages in this order, the first without an object and
            // the second with the image. The strip follows the same list but has no case for
            // either, so they go to its inherited DoUpdate.
            list->Changed(kPickedByHand, nullptr);
            list->Changed(kShowImage, image);
        }
}

void TThumbNailView::DoSetupMenus() {
    TOffscreenPicture::DoSetupMenus();
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || imageAt(fImage) == nullptr)
        return;
    for (CommandNumber command : {1150, 1151, 1152, 1153, 1154, 1155, 1053, 1056})
        Enable(command, true);
    // These four depend on the state: the first image cannot go to the top nor the last to the
    // bottom, colour balance needs its settings, and 1051 needs a start sitting.
    Enable(1158, fImage != 1);
    Enable(1159, fImage != handler->GetNumberOfFiles());
    Enable(1157, handler->HasColorBalanceSettings());
    Enable(1051, handler->IsStartSitting());
}

void TThumbNailView::DoMenuCommand(CommandNumber command) {
    constexpr long kColourBalanced = 1325;
    TNELVFileHandler* handler = getCurrentInputHandler();
    TImageFileObject* image = imageAt(fImage);
    if (handler == nullptr || image == nullptr) {
        TOffscreenPicture::DoMenuCommand(command);
        return;
    }
    TImageFileList* list = handler->GetFileList();
    switch (command) {
    case kRotate90CWCommand:
    case kRotate180Command:
    case kRotate90CCWCommand:
    case kRotateResetCommand:
        // The order matters: the image turns first, then the cell takes up the changed offscreen,
        // and only then is it redrawn. The draw finds no thumbnail and asks the strip for a new
        // one, which DoIdle turns to the image's new rotation.
        image->Rotate(command);
        SetThumbNailNumber(fImage); // the turn dropped the thumbnail
        if (TWindow* window = GetWindow())
            window->ForceRedraw();
        ForceRedraw();
        Update();
        // The preview that shows the picture shows it turned too.
        if (list != nullptr)
            list->Changed(kThumbnailChanged, image);
        break;
    case 1154:
        handler->DeleteImage(fImage, true);
        break;
    case 1155:
        image->MarkImage();
        if (list != nullptr)
            list->Changed(kImageMarkChanged, image);
        ForceRedraw();
        break;
    case 1157:
        // DoColorBalance takes no image number, so the clicked image is made the current one
        // first. The followers are told only when it answers 'done'.
        handler->SetCurrentFile(fImage);
        if (handler->DoColorBalance() == FOUR_CHAR_CODE("done") && list != nullptr)
            list->Changed(kColourBalanced, image);
        break;
    case 1158:
        handler->MoveToTop(fImage);
        break;
    case 1159:
        handler->MoveToBottom(fImage);
        break;
    case 1167:
    case 1185:
        image->ShowFullScreenPreview(fImage, command == 1185);
        break;
    case 1183:
        image->RenameFile();
        break;
    case 1200:
        image->ShowOne2OnePreview();
        break;
    case 1333:
        handler->RemoveImageFromList(fImage);
        break;
    case 1355:
        handler->MoveImageToTrash(fImage, false);
        break;
    case 1053: {
        const tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs();
        handler->SaveToFolder(sittings->mainVRefNum, sittings->mainDirID, fImage, true);
        break;
    }
    case 1051:
        // The start sitting is held as a file specification, which has to be resolved to a volume
        // and a folder number before saving. If either step fails, nothing is saved.
        if (handler->IsStartSitting()) {
            SInt16 volume = 0;
            SInt32 folder = 0;
            if (const auto path = files::SpecPath(handler->GetStartSittingFSSpec());
                path && files::FolderID(*path, &volume, &folder))
                handler->SaveToFolder(volume, folder, fImage, true);
        }
        break;
    case 1056:
        handler->SaveAs(fImage);
        break;
    default:
        TOffscreenPicture::DoMenuCommand(command);
        break;
    }
}

// The strip

TN_UPThumbNailView::TN_UPThumbNailView(const TN_UPThumbNailView& other)
    : TView(other), fPaging(other.fPaging), fReloadOnRemoval(other.fReloadOnRemoval) {}

// Asks the workers for a thumbnail unless the image has no file, has its thumbnail, could not be
// read before or is already being worked on. The insert stands last in the test because it also
// records the request, which must happen only when the other checks have passed.
void TN_UPThumbNailView::RequestThumbnail(SInt16 image) {
    TImageFileObject* object = imageAt(image);
    if (object == nullptr || object->GetFile() == nullptr || object->GetOffscreen() != nullptr ||
        fUnreadable.count(object) != 0 || !fRequested.insert(image).second)
        return;
    FSSpec spec{};
    object->GetFile()->GetFileSpec(spec);
    const auto path = files::SpecPath(spec);
    if (!path)
        return;
    if (!fMaker)
        fMaker = std::make_unique<ThumbnailMaker>(kThumbnailWorkers);
    const SInt16 width = cellWidth();
    // The image number goes along as the tag by which DoIdle finds the image again. The box is
    // four to three: a cell width of 80 asks for 80 by 60.
    fMaker->Request(image, *path, width, SInt16(width * 3 / 4));
    // Asks for idle time as often as possible, so that finished thumbnails are collected soon;
    // DoIdle slows down again when none is awaited.
    SetIdleFreq(1);
}

// Collects what the workers have finished and gives each thumbnail to its image object. The
// workers never touch the views or the list; that is left to this method.
bool TN_UPThumbNailView::DoIdle(IdlePhase phase) {
    const bool again = TView::DoIdle(phase);
    if (!fMaker)
        return again;
    for (const ThumbnailMaker::Made& made : fMaker->TakeFinished()) {
        // The request is struck off whatever came of it, so that the same number can be asked for
        // again after a turn has dropped the thumbnail.
        fRequested.erase(SInt16(made.tag));
        TImageFileObject* object = imageAt(SInt16(made.tag));
        // The image may have gone, or got a thumbnail another way, while the worker was busy.
        // Nobody else takes this world then, so it is freed here.
        if (object == nullptr || object->GetOffscreen() != nullptr) {
            if (made.world != nullptr)
                DisposeGWorld(made.world);
            continue;
        }
        if (made.world == nullptr) {
            // Not asked for again at every draw: the cell stays grey.
            if (object != nullptr)
                fUnreadable.insert(object);
            continue;
        }
        object->SetOffscreen(turnedAsStored(made.world, *object));
        // The cell is found by the identifier that ShowCell gave it. When the strip has moved to
        // another page there may be no such cell; the image still keeps the thumbnail for later.
        if (TView* cell = FindSubView(CellIdentifier(SInt16(made.tag))))
            if (auto* picture = dynamic_cast<TThumbNailView*>(cell->FindSubView(FOUR_CHAR_CODE("pict")))) {
                picture->SetThumbNailNumber(SInt16(made.tag));
                picture->ForceRedraw();
            }
    }
    if (fRequested.empty())
        SetIdleFreq(kMaxIdleTime);
    return again || !fRequested.empty();
}

TN_UPThumbNailView::~TN_UPThumbNailView() {
    // Set only where DoPostCreate joined the list, so a view that never joined, such as a fresh
    // copy, does not stop the handler's idling for the others.
    if (fFollowing)
        if (TNELVFileHandler* handler = getCurrentInputHandler()) {
            if (TImageFileList* list = handler->GetFileList())
                list->RemoveDependent(this);
            handler->StopIdle();
        }
}

void TN_UPThumbNailView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    if (TNELVFileHandler* handler = getCurrentInputHandler()) {
        if (TImageFileList* list = handler->GetFileList()) {
            list->AddDependent(this);
            fFollowing = true;
        }
        // The turn is set before the handler starts idling and before any cell of this strip is
        // made, so that the first thumbnails come under the default turn.
        takeDefaultRotation(*handler, getMyInputPrefs()->rotation);
        handler->StartIdle();
    }
    fPaging.page = 1;
    fReloadOnRemoval = true;
    fFolderAdding = false;
    fScrolling = false;
}

// Works out the paging anew from the number of files, the strip's width and the cell width. It has
// to run again whenever one of these changes.
void TN_UPThumbNailView::CalculateConstants() {
    fPaging.Calculate(fileCount(), GetSize().h, cellWidth());
}

// Turns an existing cell into the cell of another image. The identifier must change together with
// the picture's number, because DoIdle looks for the cell by it when a thumbnail arrives. A number
// without an image leaves the mark and the file name as they were.
void TN_UPThumbNailView::ShowCell(TView* cell, SInt16 image) {
    cell->SetIdentifier(CellIdentifier(image));
    if (auto* picture = dynamic_cast<TThumbNailView*>(cell->FindSubView(FOUR_CHAR_CODE("pict"))))
        picture->SetThumbNailNumber(image);
    if (auto* number = dynamic_cast<TStaticText*>(cell->FindSubView(FOUR_CHAR_CODE("imag"))))
        number->SetText(CStr255_AC(std::to_string(image).c_str()), false);
    if (auto* mark = dynamic_cast<TCheckBox*>(cell->FindSubView(FOUR_CHAR_CODE("mark"))))
        if (TImageFileObject* object = imageAt(image))
            mark->SetState(object->IsImageMarked(), false);
    DrawFileName(cell, image);
}

// Any size other than 2 and 3 takes the smallest cells. Size 3 gives 1314 with file names and 1310
// without.
SInt16 TN_UPThumbNailView::CellViewDescription(SInt16 size, bool fileNames) {
    // View 1300 is the preview window's own description: the smallest cells without names are 1312.
    switch (size) {
    case 2:
        return fileNames ? 1313 : 1311;
    case 3:
        return fileNames ? 1314 : 1310;
    default:
        return fileNames ? 1315 : 1312;
    }
}

void TN_UPThumbNailView::CreateThumbNailViews(SInt16 first, SInt16 count, bool visible) {
    CalculateConstants();
    fPaging.firstShown = first;
    const SInt16 description =
        CellViewDescription(getMyPreviewPrefs()->thumbnailSize, getMyPreviewPrefs()->showFileNames != 0);
    // The left edge follows from the cell's number, so new cells line up after those already
    // there: with cells 80 wide, the fourth starts at 3 * 82 = 246.
    long x = (first - 1) * (cellWidth() + kCellGap);
    // At most one page of cells is ever made, since later pages reuse them: with room for 6 cells
    // and 10 images, a start at 4 makes cells 4, 5 and 6.
    for (SInt16 i = first; i <= fPaging.cellsPerPage && i <= std::max(count, first); ++i) {
        TView* cell = gViewServer->DoCreateViews(nullptr, this, description, CLongPoint_AC(x, kCellTop));
        fCells.push_back(cell);
        if (TView* picture = cell->FindSubView(FOUR_CHAR_CODE("pict"))) {
            const CLongPoint_AC size = picture->GetSize();
            setThumbnailSize(CPoint_AC(SInt16(size.h), SInt16(size.v)));
            picture->Show(visible, false);
        }
        ShowCell(cell, i);
        x += cell->GetSize().h + kCellGap;
    }
    // The window is as tall as the cells of the size, less its title bar.
    if (TWindow* window = GetWindow()) {
        CLongRect_AC frame;
        window->GetFrame(frame);
        frame.bottom = frame.top + ThumbNailWindowHeightForSize(getMyPreviewPrefs()->thumbnailSize) - 22;
        window->SetFrame(frame, true);
        // The paging buttons beside the strip share the window's new height.
        if (TView* tools = window->FindSubView(FOUR_CHAR_CODE("tntl"))) {
            CLongRect_AC whole;
            tools->GetFrame(whole);
            whole.bottom = whole.top + frame.GetHeight();
            tools->SetFrame(whole, true);
        }
    }
    ForceRedraw();
}

// Draws the cells one at a time, each updated at once, so that command-period can be noticed
// between two of them. Once the user confirms the stop, the pictures that remain are hidden; the
// next call shows them again.
void TN_UPThumbNailView::DrawThumbNails() {
    constexpr SInt16 kStopDrawingAlert = 1036, kStopButton = 1;
    bool stopped = false;
    for (TView* cell : fCells) {
        TView* picture = cell->FindSubView(FOUR_CHAR_CODE("pict"));
        if (picture == nullptr)
            continue;
        if (stopped) {
            picture->Show(false, true);
            continue;
        }
        picture->Show(true, false);
        picture->ForceRedraw();
        picture->Update();
        if (checkForCmdDot(false) && previewwindow::Alert(kStopDrawingAlert) == kStopButton)
            stopped = true;
    }
}

void TN_UPThumbNailView::DrawFileName(TView* cell, SInt16 image) {
    const tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    auto* field = cell != nullptr ? dynamic_cast<TStaticText*>(cell->FindSubView(FOUR_CHAR_CODE("file"))) : nullptr;
    TImageFileObject* object = imageAt(image);
    if (prefs->showFileNames == 0 || field == nullptr || object == nullptr)
        return;
    // ThumbnailFileName calls this to measure the text it fits into the field. It sets the font on
    // the current port and leaves it set.
    const auto width = [](const std::string& text) {
        TextFont(kFileNameFont);
        TextSize(kFileNameSize);
        return long(UTF8TextWidth(text));
    };
    // The name in its own letters, even those Mac OS Roman cannot hold.
    field->SetUnicodeText(
        ThumbnailFileName(object->GetUnicodeFileName(), prefs->hideFileExtension != 0, field->GetSize().h, width),
        true);
}

// Gives every cell of the strip its image for the page that starts at the given image. The cells
// take consecutive numbers from the one the paging answers: if that is 7, six cells show 7 to 12,
// even when there are only 9 images.
void TN_UPThumbNailView::LoadPage(long firstImage) {
    gThumbnailIsBusy = true;
    ++fReloads;
    SInt16 n = fPaging.LoadPage(SInt16(firstImage));
    for (TView* cell : GetCells())
        ShowCell(cell, n++);
    ForceRedraw();
    gThumbnailIsBusy = false;
}

// An image number the paging does not accept only beeps; the page on show stays.
void TN_UPThumbNailView::JumpTo(long image) {
    if (!fPaging.IsValidJump(SInt16(image))) {
        previewwindow::Beep();
        return;
    }
    LoadPage(image);
}

void TN_UPThumbNailView::ScrollTo(IDType command, bool toEnd) {
    // A scroll that arrives while another is running is dropped, so that two page loads never run
    // into each other.
    if (fScrolling)
        return;
    fScrolling = true;
    SInt16 first = 0;
    // Three outcomes: the paging refuses and the strip beeps; it names a first image and the page
    // is loaded from there; or it leaves first at 0, and the page is loaded with 0 and the counter
    // is then set to that page's start.
    if (!fPaging.Scroll(command, toEnd, first)) {
        previewwindow::Beep();
    } else if (first != 0) {
        LoadPage(first);
    } else {
        LoadPage(0);
        ResetCounter();
    }
    fScrolling = false;
}

void TN_UPThumbNailView::ResetCounter() {
    fPaging.firstShown = fPaging.PageStart();
}

void TN_UPThumbNailView::DeleteCellsBeyond(SInt16 count) {
    // A count below zero is taken as zero, and a count above the number of cells keeps them all.
    const size_t keep = std::min(fCells.size(), size_t(std::max<SInt16>(count, 0)));
    for (size_t i = keep; i < fCells.size(); ++i) {
        // The cell leaves the strip before it is deleted, so that the strip is not left with a
        // pointer to a freed view.
        RemoveSubView(fCells[i]);
        delete fCells[i];
    }
    fCells.resize(keep);
}

void TN_UPThumbNailView::DoUpdate(long change, MDependable_AC* changedObject, void* object,
                                  CDependencySpace_AC* space) {
    switch (change) {
    case kFolderAdded:
        fFolderAdding = false;
        [[fallthrough]];
    case kImagesAdded: {
        // While a folder is being added the single messages are passed over, and the work is done
        // once when the folder is complete: kFolderAdded clears the flag first and then falls
        // through to here.
        if (fFolderAdding)
            break;
        const SInt16 files = fileCount();
        // Adds only the cells that are not there yet: with 4 cells present, numbering goes on at 5
        // and stops when the page is full.
        CreateThumbNailViews(SInt16(fCells.size() + 1), files, true);
        fPaging.images = files;
        if (getMyPreviewPrefs()->stayOnThumbnailPage == 0)
            fPaging.page = fPaging.pages;
        LoadPage(0);
        break;
    }
    case kFolderAddBegins:
        fFolderAdding = true;
        break;
    case kFolderAddEnds:
        fFolderAdding = false;
        break;
    case kImagesRemoved:
    case kImagesRemovedQuietly: {
        const SInt16 files = fileCount();
        fPaging.images = files;
        DeleteCellsBeyond(files);
        // Steps back when the page has lost its last image: on page 3 with 6 cells a page, 12
        // files left gives 12 <= 12, so page 2 is shown. Page 1 stays even when the list is empty.
        if (fPaging.cellsPerPage > 0 && files <= (fPaging.page - 1) * fPaging.cellsPerPage && fPaging.page > 1)
            --fPaging.page;
        CalculateConstants();
        // The quiet message brings the cells and the paging up to date without loading or
        // redrawing. For the ordinary one, kReloadOff holds back the page load but not the redraw.
        if (change == kImagesRemoved) {
            if (fReloadOnRemoval)
                LoadPage(0);
            ForceRedraw();
        }
        break;
    }
    case kReloadOff:
        fReloadOnRemoval = false;
        break;
    case kReloadOn:
        fReloadOnRemoval = true;
        break;
    case kThumbnailChanged:
    case kThumbnailChangedAgain:
    case kImageMarkChanged:
    case kImageRedraw:
        // No cell is renumbered here: a redraw is enough for the pictures, since each cell's Draw
        // takes its image's present thumbnail.
        ForceRedraw();
        break;
    default:
        MDependable_AC::DoUpdate(change, changedObject, object, space);
        break;
    }
}

MA_DEFINE_CLASS(TThumbNailView)
MA_DEFINE_CLASS(TN_UPThumbNailView)

void RegisterThumbnailClasses() {
    RegisterClass_TThumbNailView();
    RegisterClass_TN_UPThumbNailView();
}
