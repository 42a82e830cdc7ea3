/*
 * Runs the slide show and the print preview. startSlideShow passes the settings to the
 * application's TSlideShowBehavior, which lists the windows to use and then turns pages from its
 * idle calls: in expert mode it builds a page view with a grid of picture cells, otherwise it
 * steps the preview window. Each cell draws its picture into the page's one offscreen, which the
 * page view copies to the window. A click while a page is being filled is only noted in the
 * globals and acted on once filling ends. A two-page print preview uses the same cells.
 */
#include "station/preview/SlideShow.h"

#include "foundation/ColorProfiles.h"
#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/QuickDraw.h"
#include "prefspanels/PreferenceAreas.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/ExternalMonitors.h"
#include "station/preview/TPreviewImageWindow.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstring>
#include <string>

bool gCreatingPage = false;
bool gMouseClicked = false;
TSlideShowView* gSlideShowView = nullptr;
RGBColor grayColor = {0, 0, 0};

namespace {

constexpr IDType kFileView = FOUR_CHAR_CODE("file");
constexpr IDType kPreviewWindowID = FOUR_CHAR_CODE("prev");
constexpr IDType kButtons = FOUR_CHAR_CODE("buts");
constexpr IDType kPictureOfPage = FOUR_CHAR_CODE("view");
constexpr IDType kKill = FOUR_CHAR_CODE("kill");
constexpr SInt16 kGap = 5;
constexpr long kStepIdleTicks = 30;
constexpr long kPageIdleTicks = 60;
// As an idle interval this is 2,147,483,647 ticks, more than a year, which in effect switches the
// idle calls off.
constexpr long kNever = 0x7FFFFFFF;
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr CommandNumber kSettingsCommand = 1014;
constexpr long kSlideShowPanelConstant = 22;
constexpr SInt16 kNotPrinted = 102;

Rect ExtentOf(const TView& view) {
    CLongRect_AC extent;
    view.GetExtent(extent);
    return view.ViewToQD(extent);
}

// The view's own extent from (0, 0), as a cell lies on the page image before its frame's offset.
Rect LocalExtent(const TView& view) {
    CLongRect_AC extent;
    view.GetExtent(extent);
    return Rect{0, 0, SInt16(extent.GetHeight()), SInt16(extent.GetWidth())};
}

Rect Moved(Rect r, const Rect& origin) {
    OffsetRect(&r, origin.left, origin.top);
    return r;
}

Rect FrameOf(const TView& view) {
    CLongRect_AC frame;
    view.GetFrame(frame);
    return Rect{SInt16(frame.top), SInt16(frame.left), SInt16(frame.bottom), SInt16(frame.right)};
}

SInt16 Width(const Rect& r) {
    return SInt16(r.right - r.left);
}
SInt16 Height(const Rect& r) {
    return SInt16(r.bottom - r.top);
}

// Counts up in the last character of the identifier: 0 gives 'ima0', 1 'ima1', and 10 goes on past
// '9' to 'ima:'.
IDType PictureViewID(long n) {
    return IDType(FOUR_CHAR_CODE("ima0") + n);
}

TPreviewImageWindow* PreviewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowID));
}

// Posts the close as a command instead of closing at once, because the callers may still be
// running inside a method of that window or of one of its views.
void PostClose(TWindow* window) {
    if (gApplication != nullptr && window != nullptr)
        gApplication->PostCommand(new TPostWindowMenuCommand(window, cClose, 0));
}

// The source part of a picture that fills the area, centred (crop to fill).
Rect CropToFill(const Rect& picture, const Rect& area) {
    // The larger ratio makes the picture cover the area both ways, and what sticks out is cut
    // evenly. A 400 by 200 picture for a 100 by 100 area has scale 0.5, keeps 200 by 200 and
    // starts at left 100, top 0. The picture needs a width and height above zero, since both are
    // divided by.
    const double scale = std::max(double(Width(area)) / Width(picture), double(Height(area)) / Height(picture));
    const SInt16 w = SInt16(std::min<double>(Width(picture), Width(area) / scale));
    const SInt16 h = SInt16(std::min<double>(Height(picture), Height(area) / scale));
    const SInt16 left = SInt16((Width(picture) - w) / 2), top = SInt16((Height(picture) - h) / 2);
    return Rect{top, left, SInt16(top + h), SInt16(left + w)};
}

Rect Centred(SInt16 width, SInt16 height, const Rect& area) {
    const SInt16 left = SInt16(area.left + (Width(area) - width) / 2);
    const SInt16 top = SInt16(area.top + (Height(area) - height) / 2);
    return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// The slide show's expert page of a window: its main view, or null.
TSlideShowMainView* PageOf(TWindow* window) {
    return window != nullptr ? dynamic_cast<TSlideShowMainView*>(window->FindSubView(kSlideShowMainViewID)) : nullptr;
}

} // namespace

TSlideShowViewInfo* NewSlideShowViewInfoPtr() {
    return new (std::nothrow) TSlideShowViewInfo{};
}

// The record answered belongs to the caller, who deletes it after SetDrawInfo has copied it. Null
// for a missing image or no memory; when the texts cannot be had, the record keeps its initial
// ones.
TSlideShowViewInfo* CreateSlideViewInfo(TImageFileObject* image) {
    if (image == nullptr)
        return nullptr;
    TSlideShowViewInfo* info = NewSlideShowViewInfoPtr();
    if (info == nullptr)
        return nullptr;
    // The monitors' record carries the same texts (the sitting's strings come through the monitors' calls).
    const Rect one{0, 0, 1, 1};
    GWorldPtr dummy = myNewGWorld(&one);
    if (TExternalWindowInfo* texts = CreateDisplayImageInfo(dummy, image)) {
        std::memcpy(info->strings, texts->strings, sizeof info->strings);
        delete texts;
    }
    if (dummy != nullptr)
        DisposeGWorld(dummy);
    return info;
}

// Turns a running position into a position in the file list. For marked pictures it counts among
// the marked ones; otherwise it is the list position itself. Running past the end starts over at
// 1, and `position` is set back for the caller too: with 5 files, 6 becomes 1. Without an input
// handler the answer is 0, which DisplayImage rejects.
SInt16 getNextImageFile(SInt16& position, bool markedOnly) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return 0;
    if (markedOnly) {
        if (position <= 0)
            position = 1;
        const SInt16 image = handler->GetMarkedImageNumber(position);
        if (image != -1)
            return image;
        position = 1;
        return handler->GetMarkedImageNumber(1);
    }
    if (position >= 1 && position <= handler->GetNumberOfFiles())
        return position;
    position = 1;
    return 1;
}

void PaintFrame(GWorldPtr offscreen, const Rect& rect, const RGBColor& color) {
    KeptGWorld kept;
    SetGWorld(offscreen, nullptr);
    RGBForeColor(&color);
    PaintRect(&rect);
    // CopyBits tints what it copies with a foreground colour other than black, so black is put
    // back for the copies that follow.
    RGBForeColor(&kBlack);
}

// The page

TSlideShowMainView::TSlideShowMainView(const TSlideShowMainView& other)
    : TView(other), fIndex(other.fIndex), fMarkedOnly(other.fMarkedOnly), fRows(other.fRows), fColumns(other.fColumns),
      fPreview(other.fPreview) {}

// The page image is freed only while this view still owns it; HandPageToMonitor takes the
// ownership away when a monitor window shows the image.
TSlideShowMainView::~TSlideShowMainView() {
    if (fPage != nullptr && fDisposePage)
        DisposeGWorld(fPage);
}

// Starts each page with the click globals cleared, so a click on an earlier page cannot stop this
// one. fPreview is reset too, so SetPreview has to come after creation and before Setup.
void TSlideShowMainView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    gCreatingPage = false;
    gMouseClicked = false;
    gSlideShowView = nullptr;
    fPreview = false;
    fPage = nullptr;
    fDisposePage = true;
    if (TWindow* window = GetWindow()) {
        CLongRect_AC frame;
        window->GetFrame(frame);
        SetFrame(CLongRect_AC(0, 0, frame.GetWidth(), frame.GetHeight()), true);
    }
}

// Makes the page image and the grid of cells. It has to run once only for a view: another call
// would add a second set of cells and, for a preview, take a further 30 off the height.
void TSlideShowMainView::Setup(SInt16 rows, SInt16 columns) {
    CLongRect_AC frame;
    GetFrame(frame);
    if (fPreview) {
        frame.bottom -= 30;
        SetFrame(frame, true);
    }
    const RGBColor background = fPreview ? grayColor : kBlack;
    const SInt16 width = SInt16(frame.GetWidth()), height = SInt16(frame.GetHeight());
    if (fPage == nullptr) {
        const Rect bounds{0, 0, height, width};
        fPage = myNewColoredGWorld(&bounds, &background);
        protectTheGworld(fPage);
    }
    rows = std::max<SInt16>(rows, 1);
    columns = std::max<SInt16>(columns, 1);
    // One gap goes before each cell and one after the last. At a width of 1024 with 3 columns,
    // (1024 - 4 * 5) / 3 gives cells 334 wide, starting at 5, 344 and 683; the 2 left over stay at
    // the right edge.
    const SInt16 cellWidth = SInt16((width - (columns + 1) * kGap) / columns);
    const SInt16 cellHeight = SInt16((height - (rows + 1) * kGap) / rows);
    long n = 0;
    for (SInt16 row = 1; row <= rows; ++row)
        for (SInt16 column = 1; column <= columns; ++column) {
            TView* cell = gViewServer != nullptr
                              ? gViewServer->DoCreateViews(nullptr, this, kSlideShowPictureView, CLongPoint_AC(0, 0))
                              : nullptr;
            if (cell == nullptr)
                continue;
            const long left = kGap + (column - 1) * (cellWidth + kGap);
            const long top = kGap + (row - 1) * (cellHeight + kGap);
            cell->SetFrame(CLongRect_AC(left, top, left + cellWidth, top + cellHeight), true);
            cell->SetIdentifier(PictureViewID(n++));
        }
    fRows = rows;
    fColumns = columns;
    Locate(CLongPoint_AC(0, 0), false);
}

// Sets the position last shown; NextPage steps on before it loads. The marked-only setting is
// dropped while no picture is marked, so the show falls back to the whole list.
void TSlideShowMainView::SetCurrentImage(SInt16 position) {
    fIndex = position;
    TNELVFileHandler* handler = getCurrentInputHandler();
    fMarkedOnly =
        getMySlideShowPrefs()->markedOnly != 0 && handler != nullptr && handler->GetNumberOfMarkedImages() > 0;
}

// Fills the cells one after another and answers the position of the last picture, from which the
// next page goes on. With 5 files in a 2 by 2 grid the first page shows 1 to 4, the next 5, 1, 2,
// 3 and answers 3.
SInt16 TSlideShowMainView::NextPage() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Once a page has been shown and it has room for all the marked pictures, nothing is loaded
    // and 0 is answered.
    if (fMarkedOnly && fIndex != 0 && handler != nullptr && fRows * fColumns >= handler->GetNumberOfMarkedImages())
        return 0;
    gCreatingPage = true;
    for (TView* cell : std::vector<TView*>(GetSubViews())) {
        if (cell->GetIdentifier() == kFileView)
            continue;
        auto* picture = dynamic_cast<TSlideShowView*>(cell);
        if (picture == nullptr)
            continue;
        ++fIndex;
        const SInt16 position = getNextImageFile(fIndex, fMarkedOnly);
        const Rect drawn = picture->DisplayImage(position, fPage);
        if (Focus()) {
            Draw(CLongRect_AC(drawn.left, drawn.top, drawn.right, drawn.bottom));
            if (TWindow* window = GetWindow())
                window->PresentDrawnArea();
        }
        if (gMouseClicked)
            break;
    }
    // Has to be cleared before the calls below: SetStatus picks its text by it.
    gCreatingPage = false;
    // The whole page is drawn again with the next update.
    ForceRedraw();
    if (gMouseClicked && gSlideShowView != nullptr)
        gSlideShowView->CloseAndJumpToImageNumber();
    if (TSlideShowBehavior* behaviour = GetSlideShowBehavior())
        behaviour->SetStatus(CStr255_AC());
    return fIndex;
}

bool TSlideShowMainView::DoIdle(IdlePhase phase) {
    if (phase == idleContinue && TickCount() - fLastStep > UInt32(getMySlideShowPrefs()->delay)) {
        // Idle calls are switched off while the page loads, so a second page cannot begin inside
        // the first; the clock is read again afterwards, so the delay runs from the finished page.
        SetIdleFreq(kNever);
        NextPage();
        fLastStep = TickCount();
        if (gMouseClicked && gSlideShowView != nullptr)
            gSlideShowView->CloseAndJumpToImageNumber();
        else
            SetIdleFreq(kPageIdleTicks);
    }
    return false;
}

void TSlideShowMainView::Draw(const CLongRect_AC& area) {
    TView::Draw(area);
    if (fPage == nullptr)
        return;
    RGBForeColor(&kBlack);
    RGBBackColor(&kWhite);
    // The page image is scaled to the view when their sizes differ, as when the page moves on to a
    // monitor of another size.
    const Rect extent = ExtentOf(*this);
    const Rect source = myGetPortRect(fPage);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    CopyBits(GetPortBitMapForCopyBits(fPage), GetPortBitMapForCopyBits(port), &source, &extent, srcCopy, nullptr);
}

// Puts up to two finished page images into the first two cells, which Setup must have made.
// DrawImage frees each image it is given, so the caller must not use them afterwards.
void TSlideShowMainView::SetCurrentOffscreen(GWorldPtr first, GWorldPtr second, TImageFileObject* firstImage,
                                             TImageFileObject* secondImage) {
    const std::pair<GWorldPtr, TImageFileObject*> pages[] = {{first, firstImage}, {second, secondImage}};
    for (long n = 0; n < 2; ++n) {
        auto* cell = dynamic_cast<TSlideShowView*>(FindSubView(PictureViewID(n)));
        if (cell == nullptr || pages[n].first == nullptr)
            continue;
        TSlideShowViewInfo* info = CreateSlideViewInfo(pages[n].second);
        TSlideShowViewInfo empty;
        cell->SetDrawInfo(info != nullptr ? info : &empty);
        delete info;
        cell->DrawImage(pages[n].first, fPage);
    }
}

// A picture of the page

void TSlideShowView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    fInfo = TSlideShowViewInfo{};
}

void TSlideShowView::SetDrawInfo(const TSlideShowViewInfo* info) {
    if (info != nullptr)
        fInfo = *info;
}

TSlideShowMainView* TSlideShowView::MainView() const {
    return dynamic_cast<TSlideShowMainView*>(GetSuperView());
}

// Loads the picture at that list position and draws it into the page image. It makes the picture
// the input handler's current file, and a position outside the list answers an empty rectangle
// with nothing drawn.
Rect TSlideShowView::DisplayImage(SInt16 position, GWorldPtr page) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || position < 1 || position > handler->GetNumberOfFiles())
        return Rect{};
    fPosition = position;
    handler->SetCurrentFile(position);
    TImageFileObject* image = handler->ImageAt(position);
    if (image != nullptr)
        handler->SetRotationFloat(image->GetRotation());
    if (TSlideShowBehavior* behaviour = GetSlideShowBehavior())
        behaviour->SetStatus(CStr255_AC(("Loading Image: " + (image ? image->GetFileName().ToString() : "")).c_str()));
    GWorldPtr picture = nullptr;
    // Any other setting leaves `picture` null, and DrawImage then draws nothing.
    switch (getMySlideShowPrefs()->pictureSize) {
    case 0:
        picture = handler->GetFullSizeImage();
        break;
    case 1:
        picture = handler->GetPreviewImage();
        break;
    case 2:
        picture = handler->GetThumbnailImage();
        break;
    default:
        break;
    }
    TSlideShowViewInfo* info = CreateSlideViewInfo(image);
    SetDrawInfo(info);
    delete info;
    return DrawImage(picture, page);
}

// Fits the picture into the cell, draws it and its stamps into the page image and disposes of the
// picture, also when there is no page. The answer is the cell's frame on the page.
Rect TSlideShowView::DrawImage(GWorldPtr picture, GWorldPtr page) {
    const Rect frame = FrameOf(*this);
    if (picture == nullptr || page == nullptr) {
        if (picture != nullptr)
            DisposeGWorld(picture);
        return frame;
    }
    const tSlideShowPrefStruct* settings = getMySlideShowPrefs();
    const Rect area = LocalExtent(*this);
    Rect whole = myGetPortRect(picture);
    OffsetRect(&whole, SInt16(-whole.left), SInt16(-whole.top));
    Rect source = whole, destination = area;
    // Small means smaller than the cell both ways: 300 by 900 in a 400 by 600 cell is not, and
    // takes the fitLarger setting.
    const bool small = Width(whole) < Width(area) && Height(whole) < Height(area);
    const SInt16 fit = small ? settings->fitSmaller : settings->fitLarger;
    // 1 cuts the picture to fill the cell and 3 shows a small one centred at its own size; other
    // values, and 3 for a large picture, take the rectangle CalculateMaximumRect finds.
    if (fit == 1)
        source = CropToFill(whole, area);
    else if (fit == 3 && small)
        destination = Centred(Width(whole), Height(whole), area);
    else
        destination = Moved(CalculateMaximumRect(area, whole, true), area);
    // Painting 2 beyond the cell wipes the margin round the previous picture; two neighbours reach
    // 4 into the gap of 5 between them, so neither touches the other.
    Rect border = frame;
    InsetRect(&border, -2, -2);
    const TSlideShowMainView* main = MainView();
    PaintFrame(page, border, main != nullptr && main->IsPreview() ? grayColor : kBlack);
    // `destination` counts from the cell's corner, the page image from its own: left 10 in a cell
    // at 344 is 354 on the page.
    Rect onPage = destination;
    OffsetRect(&onPage, frame.left, frame.top);
    copyGWorldToGWorld(picture, page, &source, &onPage);
    {
        KeptGWorld kept;
        SetGWorld(page, nullptr);
        for (int n = 1; n <= 5; ++n) {
            const tMonitorStamp& stamp = settings->stamps[n];
            if (stamp.inUse == 0)
                continue;
            // A kind below 1 counts as the file name, and the check that follows keeps a kind
            // above the last one from indexing the texts.
            const SInt16 kind = stamp.kind < 1 ? SInt16(kStampFileName) : SInt16(stamp.kind);
            if (kind <= kStampPackageName)
                DrawStamp(&stamp, destination, CStr255_AC(fInfo.strings[kind]));
        }
    }
    DisposeGWorld(picture);
    return frame;
}

// Draws into the current port, which DrawImage has set to the page. Both rectangles are moved from
// the cell's corner to its place on the page; an empty text draws nothing.
void TSlideShowView::DrawStamp(const tMonitorStamp* stamp, const Rect& picture, const CStr255_AC& text) {
    if (stamp == nullptr || text.Length() == 0)
        return;
    const Rect frame = FrameOf(*this);
    const Rect extent = LocalExtent(*this);
    Rect shown = CalculateMaximumRect(extent, picture, true);
    OffsetRect(&shown, frame.left, frame.top);
    Rect whole = extent;
    OffsetRect(&whole, frame.left, frame.top);
    DrawStampInPort(*stamp, whole, shown, text);
}

// While a page is being filled the click is only noted, since acting now would stop the show under
// the running NextPage loop, which deals with it afterwards. On a finished page it takes effect at
// once; `this` stays valid there because the close is only posted.
void TSlideShowView::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    if (!gCreatingPage)
        CloseAndJumpToImageNumber();
    gMouseClicked = true;
    gSlideShowView = this;
}

// Ends the show, closes its window and, when the setting asks for it, announces through the file
// list a jump to this cell's picture. Nothing happens for a show on external monitors or in a
// print preview.
void TSlideShowView::CloseAndJumpToImageNumber() {
    const TSlideShowMainView* main = MainView();
    if ((getMySlideShowPrefs()->onExternalDisplays != 0 && useExternalVideoMonitors()) ||
        (main != nullptr && main->IsPreview()))
        return;
    if (TSlideShowBehavior* behaviour = GetSlideShowBehavior())
        behaviour->StartSlideShow(false);
    PostClose(GetWindow());
    if (getMySlideShowPrefs()->jumpToLastPicture != 0)
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            if (TImageFileList* list = handler->GetFileList())
                list->Changed(kJumpToImage, handler->ImageAt(fPosition));
}

// The windows

void TSlideControlWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TAlignWindow::DoEvent(eventNumber, source, event);
    const auto* view = dynamic_cast<TView*>(source);
    if (view == nullptr || (eventNumber != mButtonHit && eventNumber != mControlHit))
        return;
    const IDType id = view->GetIdentifier();
    TPreviewImageWindow* preview = PreviewWindow();
    TSlideShowBehavior* behaviour = GetSlideShowBehavior();
    const bool expert = GetIdentifier() == kSlideExpertControlWindowID;
    const bool previewOpen = FindWindowWithIdentifier(kPreviewWindowID) != nullptr;
    if (id == FOUR_CHAR_CODE("star")) {
        if (previewOpen)
            startSlideShow(true);
    } else if (id == FOUR_CHAR_CODE("stop")) {
        if (behaviour != nullptr)
            behaviour->StartSlideShow(false);
    } else if (id == FOUR_CHAR_CODE("clos")) {
        PostClose(this);
    } else if (id == FOUR_CHAR_CODE("sett")) {
        if (previewOpen && isSlideShowActive())
            startSlideShow(true);
        if (gApplication != nullptr) {
            gLastSelectedPreference = getItemNumberFromConstant(kSlideShowPanelConstant);
            gApplication->PostCommand(new TPostMenuCommand(kSettingsCommand, 0));
        }
    } else if (!expert && preview != nullptr && id == FOUR_CHAR_CODE("prev")) {
        // Two back and then on again: from 7 the number is set to 5 and ShowNextImage goes on from
        // there.
        preview->SetSlideShowImage(SInt16(preview->GetSlideShowImage() - 2));
        preview->ShowNextImage();
    } else if (!expert && preview != nullptr && id == FOUR_CHAR_CODE("next")) {
        preview->ShowNextImage();
    } else if (expert && behaviour != nullptr && id == FOUR_CHAR_CODE("paus")) {
        // Pausing only switches the idle calls, so the window list and the position stay for
        // resuming; the title is read from the new state.
        behaviour->Activate(!behaviour->IsActive());
        if (auto* button = dynamic_cast<TButton*>(FindSubView(id)))
            button->SetTitle(CStr255_AC(behaviour->IsActive() ? "Pause" : "Resume"), true);
    } else if (expert && behaviour != nullptr && id == FOUR_CHAR_CODE("prev")) {
        behaviour->PreviousPage();
    } else if (expert && behaviour != nullptr && id == FOUR_CHAR_CODE("next")) {
        behaviour->NextPage();
    }
}

void TShowPreviewWindow::DoPostCreate(TDocument* itsDocument) {
    TWindow::DoPostCreate(itsDocument);
    Rect display{};
    // A window placed off every display takes the main one.
    if (GetMaxIntersectedDevice(display) == nullptr || EmptyRect(&display))
        display = GetDisplayBounds(GetMainScreenDevice());
    SetFrame(CLongRect_AC(display.left, display.top, display.right, display.bottom), false);
    if (TView* buttons = FindSubView(kButtons)) {
        CLongRect_AC group;
        buttons->GetFrame(group);
        buttons->Locate(CLongPoint_AC((Width(display) - group.GetWidth()) / 2, Height(display) - group.GetHeight()),
                        false);
    }
}

// The behaviour

TSlideShowBehavior::TSlideShowBehavior(IDType identifier) : TBehavior(identifier) {
    SetIdleFreq(kNever);
}

TSlideShowBehavior::~TSlideShowBehavior() {
    FreeUnopenedWindow();
}

// fWindows may still hold the pointer freed here, so that list has to be cleared before it is used
// again. The pointer is dropped for an open window too, which then lives until it is closed.
void TSlideShowBehavior::FreeUnopenedWindow() {
    // The window the show made stays on the display once a page opened it (a click on it closes it); one a show
    // never opened, as in the ordinary mode that pages through the preview window, is in no window list and would
    // be lost.
    if (fMadeWindow != nullptr && !fMadeWindow->IsOpen())
        delete fMadeWindow;
    fMadeWindow = nullptr;
}

// The copy takes no windows, so two behaviours cannot free the same one.
TSlideShowBehavior::TSlideShowBehavior(const TSlideShowBehavior& other)
    : TBehavior(other), fIndex(other.fIndex), fRows(other.fRows), fColumns(other.fColumns), fDelay(other.fDelay) {}

TSlideShowBehavior* GetSlideShowBehavior() {
    return gApplication != nullptr ? dynamic_cast<TSlideShowBehavior*>(
                                         gApplication->GetBehaviorWithIdentifier(kSlideShowBehaviorIdentifier))
                                   : nullptr;
}

// Grid, delay and mode are copied only on starting, so a change of them takes effect at the next
// start; picture size and fit are read anew for each picture.
void startSlideShow(bool start) {
    TSlideShowBehavior* behaviour = GetSlideShowBehavior();
    if (behaviour == nullptr)
        return;
    if (start) {
        const tSlideShowPrefStruct* settings = getMySlideShowPrefs();
        behaviour->UseExternalVideoMonitors(settings->onExternalDisplays != 0 && useExternalVideoMonitors());
        behaviour->SetDoIdle(true);
        behaviour->SetDelay(settings->delay);
        behaviour->SetExpertMode(settings->expertMode != 0);
        behaviour->SetRowsAndColumns(settings->rows, settings->columns);
    }
    behaviour->StartSlideShow(start);
}

bool isSlideShowActive() {
    const TSlideShowBehavior* behaviour = GetSlideShowBehavior();
    return behaviour != nullptr && behaviour->IsActive();
}

// Does nothing unless the control window is open. fIndex is left alone, so a new start goes on
// after the last picture shown.
void TSlideShowBehavior::StartSlideShow(bool start) {
    TWindow* control = FindWindowWithIdentifier(kSlideControlWindowID);
    if (control == nullptr || !control->IsOpen())
        return;
    auto* star = dynamic_cast<TButton*>(control->FindSubView(FOUR_CHAR_CODE("star")));
    if (start) {
        if (!fUseMonitors && fExpert)
            HideMenuBar();
        SetWindowList();
        if (star != nullptr)
            star->SetTitle(CStr255_AC("Stop"), true);
        control->Open();
    } else {
        FreeUnopenedWindow();
        fWindows.clear();
        ShowMenuBar();
        if (fSecondControl != nullptr)
            fSecondControl->Show(false, true);
        if (star != nullptr)
            star->SetTitle(CStr255_AC("Start"), true);
    }
    // Comes before SetStatus, which words the prompt by fActive.
    Activate(start);
    SetStatus(CStr255_AC());
}

// fEnabled follows too, so keys are swallowed only while the show runs and pass through again
// while it is paused.
void TSlideShowBehavior::Activate(bool on) {
    SetIdleFreq(on ? kStepIdleTicks : kNever);
    fActive = on;
    fEnabled = on;
}

void TSlideShowBehavior::SetWindowList() {
    FreeUnopenedWindow();
    fWindows.clear();
    TExternalVideoWindowServer* server = getTExternalVideoWindowServer();
    if (fUseMonitors && server != nullptr) {
        const SInt16 count = server->GetNumberOfExternalDevices();
        // The first window in the list gets each new page and the others take over older ones.
        // With 3 monitors mode 2 lists 1, 2, 3 and any other mode 3, 2, 1, so pages travel the
        // other way.
        if (getMyExternalVideoPref()->mode == 2)
            for (SInt16 n = 1; n <= count; ++n)
                fWindows.push_back(server->GetWindow(n));
        else
            for (SInt16 n = count; n >= 1; --n)
                fWindows.push_back(server->GetWindow(n));
    } else if (gViewServer != nullptr) {
        if (TWindow* window = gViewServer->NewTemplateWindow(kSlideShowWindowView, nullptr)) {
            // The whole main display.
            const Rect display = GetDisplayBounds(GetMainScreenDevice());
            window->SetFrame(CLongRect_AC(display.left, display.top, display.right, display.bottom), false);
            fWindows.push_back(window);
            fMadeWindow = window;
        }
    }
    fWindowCount = SInt16(fWindows.size());
}

bool TSlideShowBehavior::DoIdle(IdlePhase phase) {
    if (phase == idleContinue && TickCount() - fLastStep > UInt32(fDelay)) {
        // Off while the page loads, as in the page's own DoIdle; turned on again only if no click
        // or stop has ended the show meanwhile.
        SetIdleFreq(kNever);
        ShowNextPage();
        fLastStep = TickCount();
        if (fActive)
            SetIdleFreq(kStepIdleTicks);
    }
    return false;
}

void TSlideShowBehavior::ShowNextPage() {
    if (fExpert)
        NextPage();
    else if (TPreviewImageWindow* preview = PreviewWindow())
        preview->ShowNextImage();
}

namespace {

// A monitor window takes the page image of the main view now in it (the view no longer frees it) and stops drawing
// its own picture.
void HandPageToMonitor(TWindow* window, TSlideShowMainView* page) {
    auto* monitor = dynamic_cast<TExternalVideoWindow*>(window);
    if (monitor == nullptr || page == nullptr)
        return;
    page->SetDisposeOffscreen(false);
    monitor->SetDrawOffscreenNew(page->GetOffscreen());
    monitor->SetShowPicture(false);
}

} // namespace

// Moves every page one window along and builds a new one in the first. With three windows a page
// is shown in the first, second and third in turn and is then deleted.
void TSlideShowBehavior::NextPage() {
    if (fWindows.empty() || SInt16(fWindows.size()) < fWindowCount)
        return;
    const size_t last = size_t(fWindowCount) - 1;
    if (TSlideShowMainView* gone = PageOf(fWindows[last])) {
        // The monitor has to let go of the image before the page view, owner again, frees it.
        if (auto* monitor = dynamic_cast<TExternalVideoWindow*>(fWindows[last]))
            monitor->ForgetDrawOffscreen();
        gone->SetDisposeOffscreen(true);
        fWindows[last]->RemoveSubView(gone);
        delete gone;
    }
    // Runs from the end so that each window has given up its page before it receives the next;
    // with a single window it does nothing.
    for (size_t n = last; n >= 1; --n) {
        TWindow* window = fWindows[n];
        TWindow* before = fWindows[n - 1];
        TSlideShowMainView* page = PageOf(before);
        if (page == nullptr)
            continue;
        before->RemoveSubView(page);
        window->AddSubView(page);
        CLongRect_AC frame;
        window->GetFrame(frame);
        page->SetFrame(CLongRect_AC(0, 0, frame.GetWidth(), frame.GetHeight()), true);
        if (auto* monitor = dynamic_cast<TExternalVideoWindow*>(before))
            monitor->ForgetDrawOffscreen();
        HandPageToMonitor(window, page);
        window->ForceRedraw();
    }
    TWindow* first = fWindows[0];
    auto* page = gViewServer != nullptr ? dynamic_cast<TSlideShowMainView*>(gViewServer->DoCreateViews(
                                              nullptr, first, kSlideShowMainView, CLongPoint_AC(0, 0)))
                                        : nullptr;
    if (page == nullptr)
        return;
    page->Setup(fRows, fColumns);
    if (!first->IsOpen())
        first->Open();
    first->Show(true, true);
    page->SetCurrentImage(fIndex);
    // Handed over before loading so that the monitor has the image while it fills, and once more
    // when the page is complete.
    HandPageToMonitor(first, page);
    fIndex = page->NextPage();
    HandPageToMonitor(first, page);
}

// Goes back two pages, as NextPage steps on by one. In a 2 by 2 grid with 9 to 12 showing, 12 - 8
// = 4 and the page starts at 5. On the first page 4 - 8 = -4, which getNextImageFile turns into 1.
void TSlideShowBehavior::PreviousPage() {
    fIndex = SInt16(fIndex - 2 * fRows * fColumns);
    NextPage();
}

// An empty text stands for the standing prompt, chosen by whether the show runs. While a stopped
// show is still filling a page, the waiting text replaces whatever is given.
void TSlideShowBehavior::SetStatus(const CStr255_AC& given) {
    CStr255_AC text = given;
    if (!fActive && gCreatingPage)
        text = CStr255_AC("Please Wait - Cancelling Slide Show\xC9");
    if (text.Length() == 0 && !gCreatingPage)
        text = CStr255_AC(fActive ? "Press the [Stop] Button to Stop the Slide Show\xC9"
                                  : "Press the [Start] Button to Start the Slide Show\xC9");
    TWindow* control = FindWindowWithIdentifier(kSlideControlWindowID);
    if (control == nullptr || !control->IsOpen() || !control->IsShown())
        return;
    if (auto* status = dynamic_cast<TStaticText*>(control->FindSubView(FOUR_CHAR_CODE("stat"))))
        status->SetText(text, true);
}

void TSlideShowBehavior::DoKeyEvent(TToolboxEvent* event) {
    if (!fEnabled) {
        TBehavior::DoKeyEvent(event);
        return;
    }
    // Enter toggles the second control window, and only when the settings ask for external
    // displays but the show runs without them.
    if (event->GetCharacter() == chEnter && fIdling && !fUseMonitors &&
        getMySlideShowPrefs()->onExternalDisplays != 0) {
        // The second control window is made the first time the operator asks for it, not with the behaviour: a
        // station that never shows it holds no window for it.
        if (fSecondControl == nullptr && gViewServer != nullptr)
            fSecondControl = gViewServer->NewTemplateWindow(kSlideSecondControlView, nullptr);
        if (fSecondControl == nullptr) {
            // Nothing to show.
        } else if (fSecondControl->IsShown() && gApplication != nullptr &&
                   gApplication->GetFrontWindow() == fSecondControl) {
            fSecondControl->Show(false, true);
        } else {
            fSecondControl->Open();
            fSecondControl->Select();
        }
    }
    // Every other key is taken without effect while the show runs: the customers' keyboard does nothing.
}

// The print preview

SInt16 DoPrintPreview2(GWorldPtr page, SInt16 viewID, bool actualSize, const CStr255_AC& title) {
    // Takes over `page`: on every path it is either disposed of or handed to the picture view,
    // which frees it. The answer is 102 when the window was left by 'kill', otherwise 0, also when
    // the window could not be made.
    TWindow* window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(viewID, nullptr) : nullptr;
    if (window == nullptr) {
        DisplayNormalMessagePascal(
            static_cast<ConstStringPtr>(CStr255_AC("Missing resource inside DoPrintPreviewNew")));
        if (page != nullptr)
            DisposeGWorld(page);
        return 0;
    }
    if (title.Length() > 0)
        window->SetTitle(CStr255_AC(("Preview of " + title.ToString()).c_str()));
    HideMenuBar();
    const Rect screen = GetDisplayBounds(GetMainScreenDevice());
    window->SetFrame(CLongRect_AC(screen.left, screen.top, screen.right, screen.bottom), false);
    const SInt16 width = Width(screen), height = Height(screen);
    SInt16 barHeight = 0;
    if (TView* buttons = window->FindSubView(kButtons)) {
        CLongRect_AC group;
        buttons->GetFrame(group);
        barHeight = SInt16(group.GetHeight());
        buttons->Locate(CLongPoint_AC((width - group.GetWidth()) / 2, height - barHeight), false);
    }
    auto* view = dynamic_cast<TOffscreenPicture*>(window->FindSubView(kPictureOfPage));
    if (view != nullptr) {
        const Rect area{0, 0, SInt16(height - barHeight), width};
        Rect placed = area;
        // Only a page smaller than the area both ways is shown at its own size. On a 1024 by 768
        // screen with a 40 high bar the area is 1024 by 728, and a 600 by 400 page goes to left
        // 212, top 164.
        if (actualSize && page != nullptr) {
            const Rect r = myGetPortRect(page);
            if (Width(r) < Width(area) && Height(r) < Height(area))
                placed = Centred(Width(r), Height(r), area);
        }
        view->SetFrame(CLongRect_AC(placed.left, placed.top, placed.right, placed.bottom), false);
        view->SetDoDisposeOffscreen(true);
        view->SetOffscreen(page);
    } else if (page != nullptr) {
        DisposeGWorld(page);
    }
    std::vector<TWindow*> hidden;
    if (gApplication != nullptr)
        for (TWindow* other : std::vector<TWindow*>(gApplication->GetWindows())) {
            const IDType id = other->GetIdentifier();
            // Floating windows would lie above the preview, so those showing are hidden and
            // remembered; only these are shown again afterwards.
            if (other != window && other->IsFloating() && other->IsShown() && id != kExternalVideoWindowID &&
                id != FOUR_CHAR_CODE("slwd") && id != FOUR_CHAR_CODE("show")) {
                other->Show(false, true);
                hidden.push_back(other);
            }
        }
    window->Open();
    window->Select();
    window->UpdateWindow();
    // Drops clicks and keys left waiting, which might otherwise dismiss the preview before it is
    // seen.
    FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    window->SetActiveState(false);
    window->SetActiveState(true);
    const IDType dismisser = window->PoseModally();
    window->SetFreeOnClosing(true);
    window->Close();
    ShowMenuBar();
    for (TWindow* other : hidden)
        other->Show(true, true);
    for (IDType id : {FOUR_CHAR_CODE("spho"), FOUR_CHAR_CODE("pabu")})
        if (TWindow* other = FindWindowWithIdentifier(id))
            other->Select();
    FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    return dismisser == kKill ? kNotPrinted : 0;
}

// Takes over both pages. One page goes to DoPrintPreview2, which can answer 102; two pages go into
// the slide page's cells, where the answer stays 0 however the window is dismissed.
SInt16 DoPrintPreviewWithSlideWindow(GWorldPtr page, GWorldPtr secondPage, SInt16 rows, SInt16 columns,
                                     TImageFileObject* file, TImageFileObject* secondFile) {
    if (page != nullptr)
        matchImageToMonitorProof(page);
    if (secondPage != nullptr)
        matchImageToMonitorProof(secondPage);
    if (isSlideShowActive()) {
        DisplayNormalMessagePascal(static_cast<ConstStringPtr>(
            CStr255_AC("Please stop the slide show by clicking the stop-button on the slide show control window!")));
        if (page != nullptr)
            DisposeGWorld(page);
        if (secondPage != nullptr)
            DisposeGWorld(secondPage);
        return kNotPrinted;
    }
    const bool monitors = useExternalVideoMonitors() && getTExternalVideoWindowServer() != nullptr;
    // With this setting no preview opens on the main display: the monitors alone show the page,
    // nobody is asked, and the answer is 0.
    const bool monitorsOnly = monitors && getMyExternalVideoPref()->printPreviewOnMonitors != 0;
    SInt16 result = 0;
    if (page != nullptr && secondPage == nullptr) {
        const CStr255_AC title = file != nullptr ? file->GetFileName() : CStr255_AC();
        if (monitors)
            getTExternalVideoWindowServer()->DisplayImage(CreateDisplayImageInfo(page, file));
        if (monitorsOnly)
            DisposeGWorld(page);
        else
            result = DoPrintPreview2(page, kPrintPreviewWindowView, false, title);
    } else {
        if (!monitorsOnly)
            HideMenuBar();
        TWindow* window =
            gViewServer != nullptr ? gViewServer->NewTemplateWindow(kPrintPreviewSlideWindowView, nullptr) : nullptr;
        auto* slides = window != nullptr ? dynamic_cast<TSlideShowMainView*>(gViewServer->DoCreateViews(
                                               nullptr, window, kSlideShowMainView, CLongPoint_AC(0, 0)))
                                         : nullptr;
        if (slides != nullptr) {
            // Before Setup, which reads it for the height and the background.
            slides->SetPreview(true);
            slides->Setup(rows, columns);
            slides->SetCurrentOffscreen(page, secondPage, file, secondFile);
            slides->Locate(CLongPoint_AC(0, 0), false);
            if (monitors)
                getTExternalVideoWindowServer()->DisplayImage(CreateDisplayImageInfo(slides->GetOffscreen(), file));
            if (!monitorsOnly) {
                window->Open();
                window->Select();
                window->PoseModally();
            }
        } else {
            // Without the slide page no cell frees the images, so it is done here.
            for (GWorldPtr p : {page, secondPage})
                if (p != nullptr)
                    DisposeGWorld(p);
        }
        if (window != nullptr) {
            window->SetFreeOnClosing(true);
            window->Close();
        }
        ShowMenuBar();
    }
    if (TWindow* toolbar = FindWindowWithIdentifier(FOUR_CHAR_CODE("pabu")))
        toolbar->Select();
    return result;
}

SInt16 DoPrintPreviewNew(GWorldPtr page, SInt16, bool, const CStr255_AC&) {
    DoPrintPreviewWithSlideWindow(page, nullptr, 1, 1, nullptr, nullptr);
    return 0;
}

SInt16 DebugOutputToScreen(GWorldPtr page) {
    DoPrintPreviewWithSlideWindow(page, nullptr, 1, 1, nullptr, nullptr);
    return 0;
}

MA_DEFINE_CLASS(TSlideShowMainView)
MA_DEFINE_CLASS(TSlideShowView)
MA_DEFINE_CLASS(TSlideControlWindow)
MA_DEFINE_CLASS(TSlideShowWindow)
MA_DEFINE_CLASS(TShowPreviewWindow)

void RegisterSlideShowClasses() {
    // The view server can make these classes from their templates only once they are registered,
    // so this has to run before any of the windows is opened.
    RegisterClass_TSlideShowMainView();
    RegisterClass_TSlideShowView();
    RegisterClass_TSlideControlWindow();
    RegisterClass_TSlideShowWindow();
    RegisterClass_TShowPreviewWindow();
}
