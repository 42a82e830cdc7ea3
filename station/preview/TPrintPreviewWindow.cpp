/*
 * Shows a composed page scaled into a window over the main screen, and keeps the visible floating
 * windows hidden while it is up. ShowPagesInPrintPreviewWindow joins two pages into one if need
 * be, creates the window, hands it the page and returns without waiting for it to close. From then
 * on the window owns the page: replacing it, closing the window or destroying the window disposes
 * it, and fPage is what tells whether one is still held. DoCloseThisWindow is the way out for keys
 * and clicks alike, because a click is turned into a Return key event.
 */
#include "station/preview/TPrintPreviewWindow.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Displays.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/QuickDraw.h"
#include "station/input/TImageFileObject.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <string>

// The copy takes over only the base class state. Its fPage stays null and its fHidden empty, so
// two windows never dispose the same page or bring back the same palettes.
TPrintPreviewWindow::TPrintPreviewWindow(const TPrintPreviewWindow& other) : TAlignWindow(other) {}

TPrintPreviewWindow::~TPrintPreviewWindow() {
    if (fPage != nullptr)
        DisposeGWorld(fPage);
}

void TPrintPreviewWindow::DoPostCreate(TDocument* itsDocument) {
    TAlignWindow::DoPostCreate(itsDocument);
    if (fPage != nullptr)
        DisposeGWorld(fPage);
    fPage = nullptr;
    fHidden.clear();
    // The windows are gathered first and hidden in a second loop, so that Show does not run while
    // the application's window list is being walked. For bringing them back only identifiers are
    // kept, since a pointer could outlive its window.
    std::vector<TWindow*> hide;
    if (gApplication != nullptr)
        for (TWindow* window : gApplication->GetWindows())
            if (window != this && window->IsFloating() && window->IsShown()) {
                fHidden.push_back(window->GetIdentifier());
                hide.push_back(window);
            }
    for (TWindow* window : hide)
        window->Show(false, true);
}

void TPrintPreviewWindow::Open() {
    TAlignWindow::Open();
    Select();
    SetTarget();
}

void TPrintPreviewWindow::SetDrawOffscreen(GWorldPtr page) {
    // Handing over the page already held must not free it, hence the comparison. Null is accepted
    // and leaves the window without a page, in which case Draw stops after the inherited drawing.
    if (fPage != nullptr && fPage != page)
        DisposeGWorld(fPage);
    fPage = page;
    ForceRedraw();
}

void TPrintPreviewWindow::Draw(const CLongRect_AC& area) {
    TAlignWindow::Draw(area);
    if (fPage == nullptr || !Focus())
        return;
    CLongRect_AC extentLong;
    GetExtent(extentLong);
    const Rect extent = ViewToQD(extentLong);
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    // CopyBits tints its result with the port's foreground and background colours, so black and
    // white are set to keep the page's own colours. The frame drawn at the end relies on the black
    // as well.
    RGBForeColor(&black);
    RGBBackColor(&white);
    // The largest rectangle of the page's proportions comes centred already, from the extent's origin.
    Rect shown = CalculateMaximumRect(extent, myGetPortRect(fPage), true);
    // For example, a rectangle returned with its left edge at 100 is drawn from 108 when the
    // extent starts at 8.
    OffsetRect(&shown, extent.left, extent.top);
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    const Rect source = myGetPortRect(fPage);
    CopyBits(GetPortBitMapForCopyBits(fPage), GetPortBitMapForCopyBits(port), &source, &shown, srcCopy, nullptr);
    FrameRect(&shown);
}

void TPrintPreviewWindow::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char ch = event->GetCharacter();
    // The closing keys are not passed on, and the method returns straight after closing so that it
    // does not touch the window again.
    if (ch == chEnter || ch == chReturn || ch == chEscape) {
        DoCloseThisWindow();
        return;
    }
    TAlignWindow::DoKeyEvent(event);
}

void TPrintPreviewWindow::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    // The click closes the window through the key, after the click's own handling.
    PostEvent(keyDown, UInt32(chReturn) | (UInt32(0x24) << 8));
}

void TPrintPreviewWindow::DoCloseThisWindow() {
    // Looking each window up by its identifier passes over a palette that has gone in the
    // meantime.
    for (IDType id : fHidden)
        if (TWindow* window = FindWindowWithIdentifier(id))
            window->Show(true, true);
    fHidden.clear();
    if (fPage != nullptr)
        DisposeGWorld(fPage);
    // The pointer is cleared before Close so that the destructor finds nothing left to dispose.
    fPage = nullptr;
    Close();
}

namespace {

constexpr SInt16 kSideBySideGap = 20;

// The two pages beside each other on white, their tops level; the pages are disposed.
GWorldPtr sideBySide(GWorldPtr first, GWorldPtr second) {
    const Rect a = myGetPortRect(first), b = myGetPortRect(second);
    // Pages of 600 by 800 and 400 by 500 give a joint page 1020 wide and 800 high, with the second
    // page running from 620 to 1020.
    const SInt16 width = SInt16((a.right - a.left) + kSideBySideGap + (b.right - b.left));
    const SInt16 height = std::max(SInt16(a.bottom - a.top), SInt16(b.bottom - b.top));
    const Rect bounds{0, 0, height, width};
    GWorldPtr both = myNewGWorld(&bounds);
    if (both != nullptr) {
        fillPixelMap(both, 0xFFFFFFFF);
        Rect left = a, right = b;
        // Both target rectangles are first brought back to the origin, so pages whose port
        // rectangles do not start at 0,0 still land in the right place.
        OffsetRect(&left, SInt16(-a.left), SInt16(-a.top));
        OffsetRect(&right, SInt16(left.right + kSideBySideGap - b.left), SInt16(-b.top));
        copyGWorldToGWorld(first, both, &a, &left);
        copyGWorldToGWorld(second, both, &b, &right);
    }
    DisposeGWorld(first);
    DisposeGWorld(second);
    return both;
}

} // namespace

SInt16 ShowPagesInPrintPreviewWindow(GWorldPtr first, GWorldPtr second, TImageFileObject* firstImage,
                                     TImageFileObject*) {
    // A lone second page is treated as the first, so the join is made only with two real pages.
    // With no page at all, or when the join fails, no window is created and no palette is hidden.
    if (first == nullptr) {
        first = second;
        second = nullptr;
    }
    GWorldPtr page = second != nullptr ? sideBySide(first, second) : first;
    if (page == nullptr)
        return 0;
    auto* window = new TPrintPreviewWindow;
    window->SetIdentifier(TPrintPreviewWindow::kIdentifier);
    window->DoPostCreate(nullptr);
    const Rect screen = GetDisplayBounds(GetMainScreenDevice());
    window->SetFrame(CLongRect_AC(screen.left, screen.top, screen.right, screen.bottom), false);
    std::string title = "Preview";
    if (firstImage != nullptr && !firstImage->GetFileName().View().empty())
        title = "Preview of " + firstImage->GetFileName().ToString();
    window->SetTitle(CStr255_AC(title.c_str()));
    window->SetDrawOffscreen(page);
    window->Open();
    window->UpdateWindow();
    // The clicks and keys that asked for the preview (a double click's release) must not close it at once.
    FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    return 0;
}

MA_DEFINE_CLASS(TPrintPreviewWindow)

void RegisterPrintPreviewWindowClass() {
    RegisterClass_TPrintPreviewWindow();
}
