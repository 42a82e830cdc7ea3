// The print preview: a composed page shown fitted into the window, with the floating palettes out of the way
// until it closes. Enter, Return, Escape or a click close it.
#pragma once

#include "platform/quickdraw/QDOffscreen.h"
#include "widgets/TAlignWindow.h"

#include <vector>

class TImageFileObject;

class TPrintPreviewWindow : public TAlignWindow {
public:
    TPrintPreviewWindow() = default;
    TPrintPreviewWindow(const TPrintPreviewWindow& other);
    TPrintPreviewWindow& operator=(const TPrintPreviewWindow&) = delete;
    ~TPrintPreviewWindow() override;
    TPrintPreviewWindow* Clone() const override { return new TPrintPreviewWindow(*this); }

    // Hides the visible floating windows, remembering them.
    void DoPostCreate(TDocument* itsDocument) override;
    // Comes to the front and takes the keys.
    void Open() override;
    // Takes the page over (the window frees it).
    void SetDrawOffscreen(GWorldPtr page);
    GWorldPtr GetDrawOffscreen() const { return fPage; }
    void Draw(const CLongRect_AC& area) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void DoSetupMenus() override {}
    // Shows the remembered palettes again, frees the page and closes the window.
    void DoCloseThisWindow();

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("ppvw");

private:
    std::vector<IDType> fHidden;
    GWorldPtr fPage = nullptr;
};

void RegisterPrintPreviewWindowClass();

// Shows a page, or two pages side by side, in a print-preview window over the main screen, titled by the first
// picture's file name, and takes the pages over; always 0 (the window is not posed, so it cannot report a kill).
// The station's print previews go through the full-screen display of SlideShow.h; this plain window is kept for
// the callers that want a preview that does not wait.
SInt16 ShowPagesInPrintPreviewWindow(GWorldPtr first, GWorldPtr second, TImageFileObject* firstImage,
                                     TImageFileObject* secondImage);
