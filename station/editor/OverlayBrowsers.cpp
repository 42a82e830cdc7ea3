/*
 * Puts overlay graphics on a layout page and lets the user choose them from category folders. An
 * overlay view owns the offscreen it shows and paints it into its page's offscreen. When it
 * becomes the target it opens a browser window whose list holds thumbnails of a folder's picture
 * files. Apply, a double click or a drop ends in the list's SetNewOverlaySettings, which changes
 * the overlay object, has the graphic read again and hands it back to the view. The view and the
 * browser list point at each other, so whichever goes first has to clear the other's pointer. A
 * separate modal window lets the user pick one overlay among several by its place in a popup.
 */
#include "station/editor/OverlayBrowsers.h"

#include "foundation/FileLookup.h"
#include "foundation/Masks.h"
#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/MacAppTypes.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/QuickDraw.h"
#include "records/LayoutRecords.h"
#include "station/composition/TDropPackages.h"
#include "station/composition/TDropPreviewImage.h"
#include "station/composition/TDropView.h"
#include "station/editor/OverlayFolders.h"
#include "station/input/ThumbnailResources.h"
#include "station/layout/TOverlayObject.h"
#include "widgets/InfoBalloons.h"
#include "widgets/TDataDragger.h"
#include "widgets/TDragHandler.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"

#include <algorithm>
#include <cstring>

// The category loaded last by any folder list, in its original case. It is shared by all of them:
// applying a graphic stores this name with the file, so SetCategory has to have run for the list
// on show.
Str31 gLastCategory{0};

// The classes defined here are the same ones that RegisterOverlayBrowserClasses registers at the
// end, and the two lists have to stay in step.
MA_DEFINE_CLASS(TOverlayView)
MA_DEFINE_CLASS(TOverlayListView)
MA_DEFINE_CLASS(TFolderOverlayList)
MA_DEFINE_CLASS(TOneUpOverlayList)
MA_DEFINE_CLASS(TDropOverlayWindow)
MA_DEFINE_CLASS(THorizontalOverlayList)
MA_DEFINE_CLASS(TOverlayWindow)
MA_DEFINE_CLASS(THorizontalOverlayWindow)
MA_DEFINE_CLASS(TFolderOverlayWindow)
MA_DEFINE_CLASS(TPickOverlayWindow)

namespace {

constexpr IDType kPictureID = FOUR_CHAR_CODE("pict");
constexpr IDType kTextViewID = FOUR_CHAR_CODE("text");
constexpr IDType kListID = FOUR_CHAR_CODE("smpc");
constexpr IDType kApplyButton = FOUR_CHAR_CODE("appl");
constexpr IDType kClearButton = FOUR_CHAR_CODE("clea");
constexpr IDType kPickPopup = FOUR_CHAR_CODE("pick");
constexpr IDType kFrameAdorner = FOUR_CHAR_CODE("frme");
// The modes choose how Draw copies the graphic. The two masked modes are drawn alike, cropped
// fills the frame with a part of the graphic, and fitted, like any other value, shows the whole
// graphic inside the frame.
constexpr SInt16 kModeMasked = 10;
constexpr SInt16 kModeMaskedToo = 5;
constexpr SInt16 kModeCropped = 1;
constexpr SInt16 kModeFitted = 4;
constexpr AdornPriority kFramePriority = 127;
constexpr SInt16 kNameFont = 3;
constexpr SInt16 kNameSize = 9;
constexpr size_t kLongestCategory = 31;
constexpr SInt16 kThumbnailProgressView = 9003;
constexpr SInt16 kBalloonPlacement = 9;

// A 32-byte string: the text cut to 31 characters, upper-cased when asked.
void Store(Str31 to, ConstStr255Param from, bool upper) {
    // A null source counts as empty. A 40-character name gives a length byte of 31 and loses its
    // last 9 characters, which keeps text and length byte within the 32 bytes of the destination.
    const size_t length = std::min<size_t>(from != nullptr ? from[0] : 0, kLongestCategory);
    to[0] = UInt8(length);
    if (length > 0)
        std::memcpy(to + 1, from + 1, length);
    if (upper)
        for (size_t i = 1; i <= length; ++i)
            to[i] = UInt8(std::toupper(to[i]));
}

// Used on both sides of a comparison, so that names are compared without regard to case and by
// their first 31 characters.
CStr255_AC Upper(ConstStr255Param text) {
    Str31 upper;
    Store(upper, text, true);
    return CStr255_AC(ConstStr255Param(upper));
}

// A missing window or button is passed over, so lists can call this in windows that lack one of
// the buttons.
void Enable(TWindow* window, IDType id, bool enabled) {
    if (window == nullptr)
        return;
    if (TView* button = window->FindSubView(id))
        button->DimState(!enabled, true);
}

// Null when the view has no superview or sits in something other than a drop view; Draw then has
// no destination and paints nothing.
TDropView* PageOf(const TView* view) {
    return view != nullptr ? dynamic_cast<TDropView*>(view->GetSuperView()) : nullptr;
}

// The object's graphic read again with its settings applied; the view owns it from then on.
GWorldPtr FreshOffscreen(TOverlayObject& object) {
    // The settings are applied only to a graphic that could be read; otherwise null is passed on,
    // and the view ends up showing nothing.
    GWorldPtr offscreen = object.GetOverlayOffscreenFromRecordNumber();
    if (offscreen != nullptr)
        offscreen = object.ApplySettingsToOffscreen(offscreen);
    // The object has to let go of its pointer, because the view disposes the offscreen when it is
    // replaced or when the view dies. Left in place, the pointer would outlive the graphic.
    object.fOverlayOffscreen = nullptr;
    return offscreen;
}

// Narrows the frame to QuickDraw's 16-bit Rect, whose fields run top, left, bottom, right. The
// frame is in the superview's coordinates, which is what Draw needs to place the graphic in the
// page's offscreen.
Rect FrameOf(const TView* view) {
    CLongRect_AC frame;
    view->GetFrame(frame);
    return Rect{SInt16(frame.top), SInt16(frame.left), SInt16(frame.bottom), SInt16(frame.right)};
}

} // namespace

// The overlay view

TOverlayView::TOverlayView() {
    SetIdentifier(kIdentifier);
}

// The offscreen, the drag handler and the browser are left out on purpose: the destructor releases
// them, and two views holding the same ones would release them twice. The overlay object is only
// pointed at, so the copy shares it.
TOverlayView::TOverlayView(const TOverlayView& other)
    : TView(other), fMaskCopy(other.fMaskCopy), fMode(other.fMode), fOverlayObject(other.fOverlayObject) {}

TOverlayView::~TOverlayView() {
    // The browser has to be closed here, since its list still points at this view and would
    // otherwise call into it after it is gone.
    if (fOffscreen != nullptr)
        myDisposeGWorld(fOffscreen, false);
    CloseBrowser();
    delete fDragHandler;
}

void TOverlayView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    // The check keeps a second call from replacing, and so leaking, the first handler. The handler
    // accepts overlay packages and passes them to HandleDropOverlay.
    if (fDragHandler == nullptr)
        fDragHandler = NewSimpleDragHandler(this, HandleDropOverlay, kOverlayPackageType);
    fMode = kModeMasked;
}

// Takes ownership of the offscreen; null clears the view. The mode is set together with the
// graphic because it tells how this particular graphic is to be drawn.
void TOverlayView::SetOffscreen(GWorldPtr offscreen, SInt16 mode) {
    SetNewOffscreen(offscreen);
    fMode = mode;
    // The keyed frames of the page show the overlays behind them in their own picture: they compose it again.
    if (TView* page = GetSuperView())
        for (TView* sibling : page->GetSubViews()) {
            // Only frames that composite are touched. Dropping their stored overlay picture before
            // Prepare4Drawing makes them build it from the new graphic instead of the one just
            // replaced.
            auto* frame = sibling->GetIdentifier() == kPictureID ? dynamic_cast<TDropPreviewImage*>(sibling) : nullptr;
            if (frame == nullptr || !frame->GetDoComposite())
                continue;
            frame->SetOverlayOffscreen(nullptr);
            frame->Prepare4Drawing(false);
        }
}

void TOverlayView::SetNewOffscreen(GWorldPtr offscreen) {
    // Passing the offscreen already held must not dispose it, hence the comparison. Any other one
    // held is freed here, so callers must not keep using a pointer they got earlier from this
    // view.
    if (fOffscreen != nullptr && fOffscreen != offscreen)
        myDisposeGWorld(fOffscreen, false);
    fOffscreen = offscreen;
    fChanged = true;
}

void TOverlayView::UpdateRelativeGraphics() {
    if (fOverlayObject == nullptr)
        return;
    // Zero means there is nothing to refresh. It stays zero for a file overlay with its own
    // category, whose graphic is set through the browser, and for object types other than file
    // overlays and group photos.
    SInt16 mode = 0;
    if (fOverlayObject->fType == kFileOverlayObjectType &&
        static_cast<TFileOverlayObject*>(fOverlayObject)->fOverlayKind != TFileOverlayObject::kOwnCategory)
        mode = kModeMasked;
    else if (fOverlayObject->fType == kGroupPhotoObjectType)
        mode = kModeFitted;
    if (mode == 0)
        return;
    SetOffscreen(FreshOffscreen(*fOverlayObject), mode);
    ForceRedraw();
}

void TOverlayView::Draw(const CLongRect_AC&) {
    TDropView* page = PageOf(this);
    // Drawing goes to the page's offscreen and not to the current port, so nothing is painted
    // until the page has one.
    GWorldPtr destination = page != nullptr ? page->GetDrawOffscreen() : nullptr;
    if (fOffscreen == nullptr || destination == nullptr)
        return;
    const Rect frame = FrameOf(this);
    const Rect whole = myGetPortRect(fOffscreen);
    switch (fMode) {
    case kModeMasked:
    case kModeMaskedToo:
        // Without the mask copy the graphic's white lets the page show through.
        myCopyOverlayWithMask(fMaskCopy ? 1 : 0, fOffscreen, destination, &whole, &frame);
        break;
    case kModeCropped: {
        // Here the source is cut and the frame is filled: only the part CropAndResize returns is
        // copied, to the full frame. The default case does the reverse, copying the whole graphic
        // to a smaller rectangle within the frame.
        const Rect part = CropAndResize(whole, frame, 1);
        myCopyBits(fOffscreen, destination, &part, &frame, srcCopy, nullptr);
        break;
    }
    default: {
        const Rect fitted = ResizeToFit(frame, whole);
        myCopyBits(fOffscreen, destination, &whole, &fitted, srcCopy, nullptr);
        break;
    }
    }
}

// Draws the graphic into a port and rectangle given by the caller, independent of the page. Only
// the fitted mode is told apart; the others go through the mask copy, whatever fMaskCopy says.
void TOverlayView::DrawWithOffset(GWorldPtr port, const Rect& at) const {
    if (fOffscreen == nullptr || port == nullptr)
        return;
    const Rect whole = myGetPortRect(fOffscreen);
    if (fMode == kModeFitted) {
        const Rect fitted = ResizeToFit(at, whole);
        myCopyBits(fOffscreen, port, &whole, &fitted, srcCopy, nullptr);
        return;
    }
    myCopyOverlayWithMask(1, fOffscreen, port, &whole, &at);
}

bool TOverlayView::HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    // Only an option-click on a view willing to be target is consumed. For the rest false is
    // returned, so a plain click stays available to other handling. SetTarget leads on to
    // BecameTarget and from there to the browser.
    if (!IsShown() || !ContainsMouse(theMouse) || event == nullptr || !event->IsOptionKeyPressed() ||
        !WantsToBeTarget())
        return false;
    SetTarget();
    return true;
}

bool TOverlayView::WantsToBeTarget() {
    return GetIdentifier() != kTextViewID;
}

void TOverlayView::BecameTarget() {
    TView::BecameTarget();
    OpenBrowser();
}

void TOverlayView::OpenBrowser() {
    // A browser is opened only for a file overlay with its own category; other overlays can still
    // become the target but get no window.
    auto* file = fOverlayObject != nullptr && fOverlayObject->fType == kFileOverlayObjectType
                     ? static_cast<TFileOverlayObject*>(fOverlayObject)
                     : nullptr;
    if (file == nullptr || file->fOverlayKind != TFileOverlayObject::kOwnCategory || fBrowser != nullptr ||
        fOpeningBrowser || gViewServer == nullptr)
        return;
    // Clears the flag on every way out, including an exception. The flag is needed because
    // fBrowser stays null while the category loads, so testing fBrowser alone would let a second
    // call in that time open another window.
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    } opening(fOpeningBrowser);
    TWindow* browser = nullptr;
    try {
        browser = gViewServer->NewTemplateWindow(kOverlayBrowserWindowView, nullptr);
    } catch (const CException_AC&) {
        browser = nullptr;
    }
    if (browser == nullptr)
        return;
    // The view decides when the window is freed: CloseBrowser turns this on again just before
    // closing. Until then fBrowser cannot be left pointing at a window that freed itself on
    // closing.
    browser->SetFreeOnClosing(false);
    // Loading the category may serve events (the progress indicator, the previews' resizing), and a window
    // coming to the front then takes the target: the browser becomes the view's only once loaded, so that a
    // resignation meanwhile cannot free the list while it loads.
    auto* list = dynamic_cast<TFolderOverlayList*>(browser->FindSubView(kListID));
    if (list != nullptr) {
        // The list needs its view and the current file before the category loads, so that its
        // later comparisons and changes refer to this overlay.
        list->SetOverlayView(this);
        list->SetCurrentFile(file->fOverlayFile.name, file->fCategory);
        list->SetCategory(CStr255_AC(ConstStr255Param(file->fCategory)));
    }
    fBrowser = browser;
    // If the target was lost while loading, WillingToResignTarget found no browser to close. The
    // finished window is therefore closed here, unopened and before the frame adorner is added.
    if (!IsTarget()) {
        CloseBrowser();
        return;
    }
    fBrowser->Open();
    AddAdorner(new TDoubleSizeFrameAdorner, kFramePriority, true);
}

void TOverlayView::CloseBrowser() {
    if (fBrowser == nullptr)
        return;
    // fBrowser is cleared first, so that a call coming back here during Close returns at once. The
    // list is then detached, so that its destructor leaves this view alone.
    TWindow* browser = fBrowser;
    fBrowser = nullptr;
    if (auto* list = dynamic_cast<TFolderOverlayList*>(browser->FindSubView(kListID)))
        list->SetOverlayView(nullptr);
    browser->SetFreeOnClosing(true);
    browser->Close();
}

bool TOverlayView::WillingToResignTarget() {
    CloseBrowser();
    DeleteAdorner(kFrameAdorner, true);
    return TView::WillingToResignTarget();
}

// The package carries the list it was dragged from and the column, which it calls a row. The list
// itself applies the graphic, just as for a double click or the Apply button.
void HandleDropOverlay(TView*, const CLongPoint_AC&, TDataPackage* package) {
    auto* overlay = dynamic_cast<TOverlayPackage*>(package);
    if (overlay == nullptr)
        return;
    if (auto* list = dynamic_cast<TOverlayListView*>(overlay->GetSourceView()))
        list->SetNewOverlaySettings(overlay->GetRow());
}

TView* NewOverlayViewOnPage(TView* dropView, const Rect& frame, bool maskCopy, TOverlayObject* object) {
    if (dropView == nullptr)
        return nullptr;
    auto* view = new TOverlayView;
    // CLongRect_AC takes left, top, right, bottom, unlike Rect, so the fields are passed by name
    // instead of copied in order.
    view->SetFrame(CLongRect_AC(frame.left, frame.top, frame.right, frame.bottom), false);
    view->SetMaskCopy(maskCopy);
    view->SetOverlayObject(object);
    dropView->AddSubView(view);
    // A view made in code does not come from a template, so its post-creation step is run by hand.
    // Through DoPostCreate it installs the drag handler and sets the masked mode. The page holds
    // the view by then, and the caller gets a pointer to it.
    view->HandlePostCreate(nullptr);
    return view;
}

void TDoubleSizeFrameAdorner::Draw(TView* itsView, const CLongRect_AC& area) {
    if (itsView == nullptr)
        return;
    CLongRect_AC extent;
    itsView->GetExtent(extent);
    if ((extent & area).IsEmpty())
        return;
    // The pen belongs to the port and not to the adorner, so it is put back to normal afterwards;
    // otherwise later lines in the same port would also come out two pixels thick.
    PenSize(2, 2);
    TFrameAdorner::Draw(itsView, area);
    PenNormal();
}

// The base list

PicHandle TOverlayListView::GetPictureHandle(const GridCell&) {
    return nullptr;
}

void TOverlayListView::GetText(const GridCell&, CStr255_AC& text) {
    text = CStr255_AC();
}

void TOverlayListView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TBaseImportList::DoMouseCommand(theMouse, event, hysteresis);
    // A double click is sent as a hit on the Apply button, so it runs the same code in the
    // window's DoEvent as a real press. Windows without that button ignore it.
    if (event != nullptr && event->GetClickCount() >= 2)
        if (TWindow* window = GetWindow())
            if (TView* apply = window->FindSubView(kApplyButton))
                window->HandleEvent(mButtonHit, apply, nullptr);
}

void TOverlayListView::SetCategory(const CStr255_AC&) {}

void TOverlayListView::SetNewOverlaySettings(SInt16) {}

void TOverlayListView::SetCurrentFile(ConstStr255Param fileName, ConstStr255Param category) {
    // Both names are kept in upper case, as CheckIfChanged compares them with upper-cased names.
    Store(fCurrentFile, fileName, true);
    Store(fCurrentCategory, category, true);
}

// The category list

TFolderOverlayList::~TFolderOverlayList() {
    FreeBalloons(fBalloons);
    // When the window goes before the view, the view has to forget it, or its own CloseBrowser
    // would later work on a freed window. The comparison leaves the view alone if its browser is
    // another window, or is not set yet because loading was still under way.
    if (fOverlayView != nullptr && fOverlayView->GetBrowserWindow() == GetWindow())
        fOverlayView->ForgetBrowserWindow();
}

void TFolderOverlayList::SetCategory(const CStr255_AC& category) {
    // Loads a category in three steps: collect the folder's picture files, rebuild the grid with
    // one column for each, then create thumbnails if one is missing. An empty or unknown category
    // gives two rows and no columns.
    fGraphics.clear();
    bool everyPreview = true;
    const FSSpec graphics = GetOverlayGraphicsFolder();
    Str255 name;
    // The extra byte is the Pascal length byte in front of the characters.
    std::memcpy(name, category.Ptr(), size_t(category.Length()) + 1);
    const SInt32 folderID = graphics.vRefNum != 0 && !category.IsEmpty() ? findFolder(graphics, name) : -1;
    if (folderID > 0) {
        const FSSpec folder{graphics.vRefNum, folderID, {0}};
        short index = 1;
        for (CStr255_AC next = getFileNameOfNextPictFileInFolder(folder, index); !next.IsEmpty();
             next = getFileNameOfNextPictFileInFolder(folder, index)) {
            FSSpec file{};
            // A file that cannot be resolved is skipped and gets no column, so the columns follow
            // fGraphics and not the folder's own numbering.
            if (FSMakeFSSpec(folder.vRefNum, folder.parID, next.Ptr(), &file) != noErr)
                continue;
            fGraphics.push_back(file);
            // The preview is read only to learn whether it exists and is released at once. One
            // missing preview sends the whole category through the second pass: with 12 files and
            // one gap, all 12 are processed and the progress runs to 12.
            if (PicHandle preview = GetThumbnailResourceFromFile(file, false))
                KillPicture(preview);
            else
                everyPreview = false;
        }
    }
    // The balloons are tied to columns of the old grid, so they go before those columns are
    // deleted.
    FreeBalloons(fBalloons);
    Store(gLastCategory, category.Ptr(), false);
    if (GetNumberOfColumns() > 0)
        DelColFirst(GetNumberOfColumns());
    if (GetNumberOfRows() > 0)
        DelRowFirst(GetNumberOfRows());
    // The order fixes the meaning of the rows: row 1 holds the picture and row 2 the name, which
    // DrawCell relies on.
    InsRowLast(1, kPictureRowHeight);
    InsRowLast(1, kNameRowHeight);
    if (!fGraphics.empty())
        InsColLast(SInt16(fGraphics.size()), kColumnWidth);
    for (SInt16 column = 1; column <= CountGraphics(); ++column) {
        // Each balloon is bound to the picture cell of its column, in row 1. The list keeps the
        // pointer as well as adding it to the application, so that it can release the balloons on
        // the next load or in the destructor.
        auto* balloon = new THGridViewBalloonBehavior(this, kBalloonPlacement, CLongPoint_AC(column, 1));
        if (gApplication != nullptr)
            gApplication->AddBehavior(balloon);
        fBalloons.push_back(balloon);
    }
    if (!everyPreview) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Start(long(fGraphics.size()), kThumbnailProgressView,
                                      CStr255_AC("Creating Thumbnails\xC9"), 0);
        for (const FSSpec& file : fGraphics) {
            if (gProgressIndicator != nullptr)
                gProgressIndicator->SetText1(GetFullFileName(file));
            createThumbnailResourceForFile(file);
            if (gProgressIndicator != nullptr)
                gProgressIndicator->Continue(1);
        }
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
    }
    ShowCategoryInPopup(FOUR_CHAR_CODE("fold"), category);
    // A newly loaded category starts with Apply disabled; a click in the list decides through
    // CheckIfChanged whether it is enabled.
    Enable(GetWindow(), kApplyButton, false);
    ForceRedraw();
}

void TFolderOverlayList::ShowCategoryInPopup(IDType popupID, const CStr255_AC& category) {
    TWindow* window = GetWindow();
    auto* popup = window != nullptr ? dynamic_cast<TPopup*>(window->FindSubView(popupID)) : nullptr;
    if (popup == nullptr)
        return;
    CStr255_AC shown;
    // Item numbers start at 1, so a lower value means nothing is chosen and there is no text to
    // fetch.
    if (popup->GetCurrentItem() >= 1)
        popup->GetItemText(popup->GetCurrentItem(), shown);
    // This is the usual case when the popup itself caused the load: it already shows the category
    // and is left as it is.
    if (shown == category)
        return;
    const CStr255_AC wanted = Upper(category.Ptr());
    for (SInt16 item = 1; item <= popup->CountItems(); ++item) {
        CStr255_AC text;
        popup->GetItemText(item, text);
        if (text == wanted) {
            popup->SetCurrentItem(item, true);
            break;
        }
    }
}

PicHandle TFolderOverlayList::GetPictureHandle(const GridCell& cell) {
    return HasGraphic(cell.h) ? GetThumbnailResourceFromFile(GraphicAt(cell.h), true) : nullptr;
}

void TFolderOverlayList::GetText(const GridCell& cell, CStr255_AC& text) {
    text = HasGraphic(cell.h) ? GetFullFileName(GraphicAt(cell.h)) : CStr255_AC();
}

void TFolderOverlayList::DrawCell(const GridCell& cell, const CLongRect_AC& rect) {
    const Rect area = ViewToQD(rect);
    if (cell.v == 1) {
        // The picture is fetched for this one drawing and belongs to the caller, hence the
        // KillPicture below. Returning early would leak it on each redraw.
        PicHandle picture = GetPictureHandle(cell);
        if (picture == nullptr)
            return;
        Rect frame{};
        QDGetPictureBounds(picture, &frame);
        const Rect drawn = PictureRect(area, SInt16(frame.right - frame.left), SInt16(frame.bottom - frame.top));
        DrawPicture(picture, &drawn);
        KillPicture(picture);
        return;
    }
    CStr255_AC text;
    GetText(cell, text);
    TextFont(kNameFont);
    TextSize(kNameSize);
    ForeColor(blackColor);
    // Centred on the row.
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 width = StringWidth(text.Ptr());
    // The text's height is ascent plus descent, and the baseline lies one ascent below its top.
    // For a row from 100 to 120 with ascent 9 and descent 3 this gives (220 + 9 - 3) / 2 = 113, so
    // the text covers 104 to 116 with 4 pixels free on either side.
    const SInt16 baseline = SInt16((area.top + area.bottom + info.ascent - info.descent) / 2);
    MoveTo(SInt16((area.left + area.right - width) / 2), baseline);
    DrawString(text.Ptr());
}

void TFolderOverlayList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    TWindow* window = GetWindow();
    const IDType where = window != nullptr ? window->GetIdentifier() : kNoIdentifier;
    // Clicks are acted on only in these two windows; in any other window the list just displays.
    if (where != FOUR_CHAR_CODE("horo") && where != kOneUpOverlayWindowID)
        return;
    GridCell cell;
    if (!IdentifyPoint(theMouse, cell) || gApplication == nullptr)
        return;
    // There are three outcomes: a double click applies the selected graphic, a click on the column
    // selected last starts a drag of it, and a click elsewhere selects. A first click therefore
    // selects and the next one can drag.
    const bool doubleClick = event != nullptr && event->GetClickCount() >= 2;
    if (doubleClick) {
        SetNewOverlaySettings(LastSelectedCell().h);
        if (TView* above = GetSuperView())
            above->ForceRedraw();
    } else if (AnyCellSelected() && cell.h == LastSelectedCell().h && HasGraphic(cell.h)) {
        CLongRect_AC outline;
        GetCellRect(cell, outline);
        auto* package = new TOverlayPackage;
        package->IOverlayPackage(this, theMouse, kOverlayPackageType, outline, cell.h);
        gApplication->PostCommand(NewDataDragger(package));
    } else if (CanSelectCell(cell)) {
        gApplication->PostCommand(new TColumnSelectCommand(this, theMouse,
                                                           event != nullptr && event->IsShiftKeyPressed(),
                                                           event != nullptr && event->IsCommandKeyPressed()));
    }
    // The selection command has only been posted and may not have run, so the clicked column is
    // passed instead of reading the selection.
    CheckIfChanged(cell.h);
}

void TFolderOverlayList::CheckIfChanged(SInt16 column) {
    TWindow* window = GetWindow();
    if (window == nullptr)
        return;
    CStr255_AC name;
    if (HasGraphic(column))
        name = Upper(GraphicAt(column).name);
    // Apply is offered when the file or the category differs from what is in use. With SKY in
    // NATURE current, clicking "Sky" in "Nature" leaves it disabled, while any column in "Sports"
    // enables it. Where the column has no graphic, the category alone decides.
    const bool changed =
        (HasGraphic(column) && name != GetCurrentFile()) || Upper(gLastCategory) != GetCurrentCategory();
    Enable(window, kApplyButton, changed);
    // Clear makes sense only while a graphic is in use, which a non-empty current file name shows.
    Enable(window, kClearButton, fCurrentFile[0] != 0);
}

void TFolderOverlayList::SetNewOverlaySettings(SInt16 column) {
    TOverlayObject* object = fOverlayView != nullptr ? fOverlayView->GetOverlayObject() : nullptr;
    if (object == nullptr)
        return;
    // Stays null when clearing. SetOffscreen then frees the old graphic, and Draw finds nothing to
    // paint.
    GWorldPtr offscreen = nullptr;
    if (column == kClearOverlayColumn) {
        if (object->fType == kFileOverlayObjectType)
            static_cast<TFileOverlayObject*>(object)->SetNewFile(FSSpec{-99, -99, {0}}, CStr255_AC().Ptr());
        SetCurrentFile(CStr255_AC().Ptr(), CStr255_AC().Ptr());
    } else {
        // Nothing is changed unless a column is selected, it has a graphic and the object is a
        // file overlay. The cast below depends on the last of these.
        if (!AnyCellSelected() || !HasGraphic(column) || object->fType != kFileOverlayObjectType)
            return;
        const FSSpec file = GraphicAt(column);
        // The object must have its new file before FreshOffscreen, which reads the graphic through
        // the object; the other way round would bring back the old picture.
        static_cast<TFileOverlayObject*>(object)->SetNewFile(file, gLastCategory);
        offscreen = FreshOffscreen(*object);
        SetCurrentFile(file.name, gLastCategory);
    }
    fOverlayView->SetOffscreen(offscreen, kModeMasked);
    fOverlayView->ForceRedraw();
    if (TView* page = fOverlayView->GetSuperView()) {
        page->ForceRedraw();
        page->Update();
        page->ForceRedraw();
        page->Update();
    }
}

// The one-up list

void TOneUpOverlayList::SetNewOverlaySettings(SInt16 column) {
    // Differs from the folder list in its receiver: there is no overlay object, so the owning
    // preview gets category and file name and finds the graphic itself. Two empty names clear it.
    // The current file is recorded even without such an owner.
    auto* owner = dynamic_cast<TOneUpPreviewImage*>(fOwnerView);
    if (column == kClearOverlayColumn) {
        if (owner != nullptr)
            owner->SetGraphicsOffscreen(CStr255_AC(), CStr255_AC());
        SetCurrentFile(CStr255_AC().Ptr(), CStr255_AC().Ptr());
        return;
    }
    if (!AnyCellSelected() || !HasGraphic(column))
        return;
    const FSSpec& file = GraphicAt(column);
    if (owner != nullptr)
        owner->SetGraphicsOffscreen(CStr255_AC(ConstStr255Param(gLastCategory)), CStr255_AC(file.name));
    SetCurrentFile(file.name, gLastCategory);
}

// The overlay tool window

void TDropOverlayWindow::DoPostCreate(TDocument* itsDocument) {
    TTopBarWindow::DoPostCreate(itsDocument);
    // The popup's maximum is set to the number createGraphicsFolderPopup returns, so its items can
    // be reached once the window is up.
    if (auto* popup = dynamic_cast<TPopup*>(FindSubView(FOUR_CHAR_CODE("fold"))))
        popup->SetMaximum(createGraphicsFolderPopup(), false);
}

TOverlayListView* TDropOverlayWindow::List() {
    return dynamic_cast<TOverlayListView*>(FindSubView(kListID));
}

void TDropOverlayWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TTopBarWindow::DoEvent(eventNumber, source, event);
    auto* view = dynamic_cast<TView*>(source);
    if (view == nullptr)
        return;
    TOverlayListView* list = List();
    const auto chosenText = [view] {
        CStr255_AC text;
        // Gives an empty text when the source is not a popup or has nothing chosen; SetCategory
        // then empties the list.
        if (auto* popup = dynamic_cast<TPopup*>(view); popup != nullptr && popup->GetCurrentItem() >= 1)
            popup->GetItemText(popup->GetCurrentItem(), text);
        return text;
    };
    switch (view->GetIdentifier()) {
    case kClearButton:
        ClearGraphic();
        break;
    case FOUR_CHAR_CODE("done"):
        // The close is posted as a command, so the window is not torn down while it is still
        // handling its own event.
        if (gApplication != nullptr)
            gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
        break;
    case FOUR_CHAR_CODE("fold"): {
        const CStr255_AC chosen = chosenText();
        // The category is loaded before the test, so choosing the "no graphic" item first replaces
        // the list's contents and then also clears the overlay.
        if (list != nullptr)
            list->SetCategory(chosen);
        if (chosen == CStr255_AC(kNoGraphicItem))
            ClearGraphic();
        break;
    }
    case FOUR_CHAR_CODE("cate"):
        if (list != nullptr)
            list->SetCategory(chosenText());
        break;
    case kApplyButton:
        // Without columns there can be no selection to apply. Afterwards the chosen graphic is the
        // current one, so Apply is disabled until the next change.
        if (list != nullptr && list->GetNumberOfColumns() > 0) {
            list->SetNewOverlaySettings(list->LastSelectedCell().h);
            Enable(this, kApplyButton, false);
        }
        break;
    default:
        break;
    }
}

void TDropOverlayWindow::ClearGraphic() {
    TOverlayListView* list = List();
    if (list == nullptr)
        return;
    // The overlay is cleared while the selection still stands; deselecting afterwards keeps the
    // list from showing a graphic that is no longer in use.
    list->SetNewOverlaySettings(kClearOverlayColumn);
    list->DeselectAll(true);
    list->ForceRedraw();
}

// The placeholder strip

PicHandle THorizontalOverlayList::GetPictureHandle(const GridCell&) {
    return nullptr;
}

void THorizontalOverlayList::GetText(const GridCell&, CStr255_AC& text) {
    text = CStr255_AC();
}

void THorizontalOverlayList::SetCategory(const CStr255_AC&) {}

void THorizontalOverlayList::DrawCell(const GridCell&, const CLongRect_AC&) {}

void THorizontalOverlayList::SetNewOverlaySettings(SInt16) {}

void THorizontalOverlayList::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    TGridView::DoMouseCommand(theMouse, event, hysteresis);
    if (event != nullptr && event->GetClickCount() >= 2)
        SetNewOverlaySettings(LastSelectedCell().h);
}

// The overlay windows

void TOverlayWindow::DockToScreen(Dock where) {
    // Receives the bounds of the screen the window overlaps most. Without such a screen the window
    // stays where it is.
    Rect screen{0, 0, 0, 0};
    if (GetMaxIntersectedDevice(screen) == nullptr)
        return;
    CLongRect_AC frame;
    GetFrame(frame);
    // The height is kept and the width follows the screen. On a 1024 by 768 screen a window 120
    // high runs from 4 to 1021 across; docked at the top it covers 15 to 135, at the bottom 644 to
    // 764.
    const long height = frame.GetHeight();
    frame.left = screen.left + 4;
    frame.right = screen.right - 3;
    if (where == Dock::kTop) {
        frame.top = screen.top + 15;
        frame.bottom = frame.top + height;
    } else {
        frame.bottom = screen.bottom - 4;
        frame.top = frame.bottom - height;
    }
    SetFrame(frame, false);
}

void THorizontalOverlayWindow::DoPostCreate(TDocument* itsDocument) {
    TOverlayWindow::DoPostCreate(itsDocument);
    DockToScreen(Dock::kTop);
}

void TFolderOverlayWindow::DoPostCreate(TDocument* itsDocument) {
    TOverlayWindow::DoPostCreate(itsDocument);
    DockToScreen(Dock::kBottom);
}

// The pick window

void TPickOverlayWindow::SetAttributes(const std::vector<TView*>& overlayViews) {
    fViews = overlayViews;
    if (auto* popup = dynamic_cast<TPopup*>(FindSubView(kPickPopup))) {
        MenuHandle menu = NewMenu(kPickOverlayWindowView, CStr255_AC().Ptr());
        // One item is added for each view, even when it has no file name, in which case the item
        // stays a blank. This keeps item n matched to fViews[n - 1]; skipping a view would shift
        // every later choice.
        for (TView* view : fViews) {
            auto* overlay = dynamic_cast<TOverlayView*>(view);
            TOverlayObject* object = overlay != nullptr ? overlay->GetOverlayObject() : nullptr;
            CStr255_AC name;
            if (object != nullptr && object->fType == kFileOverlayObjectType)
                name = CStr255_AC(ConstStr255Param(static_cast<TFileOverlayObject*>(object)->fOverlayFile.name));
            // Set after the item is made, so that no character of the name is read as a menu metacharacter.
            AppendMenu(menu, CStr255_AC(" ").Ptr());
            if (!name.IsEmpty())
                SetMenuItemText(menu, CountMenuItems(menu), name.Ptr());
        }
        popup->SetPopup(menu, 1, true);
    }
    if (auto* picture = dynamic_cast<TOffscreenPicture*>(FindSubView(kPictureID)))
        picture->SetDoDisposeOffscreen(false);
    ShowChosen();
}

void TPickOverlayWindow::ShowChosen() {
    auto* picture = dynamic_cast<TOffscreenPicture*>(FindSubView(kPictureID));
    auto* popup = dynamic_cast<TPopup*>(FindSubView(kPickPopup));
    // Without a popup the first view is shown. Items count from 1 and the vector from 0, so item 3
    // shows fViews[2], and anything out of range leaves the picture unchanged.
    const SInt16 chosen = popup != nullptr ? popup->GetCurrentItem() : SInt16(1);
    if (picture == nullptr || chosen < 1 || size_t(chosen) > fViews.size())
        return;
    auto* overlay = dynamic_cast<TOverlayView*>(fViews[size_t(chosen) - 1]);
    picture->SetOffscreen(overlay != nullptr ? overlay->GetOffscreen() : nullptr);
    picture->ForceRedraw();
}

void TPickOverlayWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
    auto* view = dynamic_cast<TView*>(source);
    if (eventNumber == mPopupHit && view != nullptr && view->GetIdentifier() == kPickPopup)
        ShowChosen();
}

// Returns the 1-based place of the chosen view in the vector, or 0 when the list is empty, the
// window cannot be made or the user does not confirm.
SInt16 PickOverlayOf(const std::vector<TView*>& overlayViews) {
    if (overlayViews.empty() || gViewServer == nullptr)
        return 0;
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(kPickOverlayWindowView, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    auto* pick = dynamic_cast<TPickOverlayWindow*>(window);
    if (pick == nullptr) {
        // A window of another class is of no use here and is freed; deleting null does nothing,
        // which covers a template that failed to load.
        delete window;
        return 0;
    }
    pick->SetAttributes(overlayViews);
    const bool confirmed = pick->PoseModally() == FOUR_CHAR_CODE("ok  ");
    auto* popup = dynamic_cast<TPopup*>(pick->FindSubView(kPickPopup));
    // The choice and the menu handle are read before Close, because closing frees the window and
    // its popup. The menu was made in SetAttributes and is disposed separately, once the popup
    // using it is gone.
    const SInt16 chosen = confirmed && popup != nullptr ? popup->GetCurrentItem() : SInt16(0);
    MenuHandle menu = popup != nullptr ? popup->GetMenu() : nullptr;
    pick->SetFreeOnClosing(true);
    pick->Close();
    if (menu != nullptr)
        DisposeMenu(menu);
    return chosen;
}

// Has to run before the browser or pick windows are made from their templates, since MacApp
// creates the classes named in a template from its register.
void RegisterOverlayBrowserClasses() {
    RegisterClass_TOverlayView();
    RegisterClass_TOverlayListView();
    RegisterClass_TFolderOverlayList();
    RegisterClass_TOneUpOverlayList();
    RegisterClass_TDropOverlayWindow();
    RegisterClass_THorizontalOverlayList();
    RegisterClass_TOverlayWindow();
    RegisterClass_THorizontalOverlayWindow();
    RegisterClass_TFolderOverlayWindow();
    RegisterClass_TPickOverlayWindow();
}
