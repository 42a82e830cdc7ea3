#include "station/preview/TPrintPreviewWindow.h"

#include "foundation/OffscreenImages.h"
#include "foundation/PlacementGeometry.h"
#include "platform/carbon/Events.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/quickdraw/QuickDraw.h"
#include "widgets/WindowLookup.h"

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
    RGBForeColor(&black);
    RGBBackColor(&white);
    Rect shown = CalculateMaximumRect(extent, myGetPortRect(fPage), true);
    OffsetRect(&shown, SInt16(extent.left + (extent.right - extent.left - (shown.right - shown.left)) / 2),
               SInt16(extent.top + (extent.bottom - extent.top - (shown.bottom - shown.top)) / 2));
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    const Rect source = myGetPortRect(fPage);
    CopyBits(GetPortBitMapForCopyBits(fPage), GetPortBitMapForCopyBits(port), &source, &shown, srcCopy, nullptr);
    FrameRect(&shown);
}

void TPrintPreviewWindow::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char ch = event->GetCharacter();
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
    for (IDType id : fHidden)
        if (TWindow* window = FindWindowWithIdentifier(id))
            window->Show(true, true);
    fHidden.clear();
    if (fPage != nullptr)
        DisposeGWorld(fPage);
    fPage = nullptr;
    Close();
}

MA_DEFINE_CLASS(TPrintPreviewWindow)

void RegisterPrintPreviewWindowClass() {
    RegisterClass_TPrintPreviewWindow();
}
