// The canvas windows: the canvas dialog (view 1393) that edits how one canvas prints (resolution, print mode,
// page, repeat, mirror, grey, tone) and shows the template it is linked to, and the printer-and-canvas view
// (view 1394, 'layo') whose pop-ups choose the current printer and canvas and whose picture shows the thumbnail of
// the canvas's template.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrinterKinds.h"

enum : SInt16 {
    kCanvasEditWindowView = 1393,
    kPrinterCanvasView = 1394,
    kNoCanvasInUseAlert = 3005,
    kPrinterPopupMenu = 1003,
    kCanvasPopupMenu = 1009,
};

// Edits the canvas in place when the dialog ends with OK; a cancel leaves it as it was.
void EditCanvas(tNewCanvasSizesVersion14& canvas);

class TCanvasEditWindow : public TWindow {
public:
    TCanvasEditWindow() = default;
    TCanvasEditWindow(const TCanvasEditWindow&) = default;
    TCanvasEditWindow* Clone() const override { return new TCanvasEditWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // Shows the minimum-marked group in print mode 2, and the template's file name (in the templates folder) or
    // that none is linked.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    void SetTemplate(const FSSpec& file);
    const FSSpec& GetTemplate() const { return fTemplate; }
    // Points the template at the templates folder and shows its name when the file is there.
    void ShowTemplate();

private:
    FSSpec fTemplate{};
};
MA_DECLARE_CLASS(TCanvasEditWindow)

class TOldLayoutView : public TView {
public:
    TOldLayoutView() = default;
    TOldLayoutView(const TOldLayoutView&) = default;
    TOldLayoutView* Clone() const override { return new TOldLayoutView(*this); }
    // Opens on the current printer (or the first offered one) and on the current canvas, or the nearest one that
    // is not a separator.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The printer pop-up: the offered printers of menu 1008, separators kept single; none offered makes the
    // current printer 0.
    void SetupPrinterMenu();
    // The canvas pop-up: the canvases in use of the current printer; with `alert` an empty one shows alert 3005.
    void SetupCanvasMenu(bool alert);
    // The printer pop-up's item with that text; 0 when there is none.
    SInt16 FindStringInPrinterMenu(const CStr255_AC& text);
    // Makes current the printer's canvas named like that item of the canvas pop-up. A name none of the printer's
    // canvases carries is refused with a message and changes nothing.
    void CalculateCanvasSize(tPrinterType kind, SInt16 item, bool force);
    // The thumbnail of the current canvas's template in 'pict', when 'tnpv' shows or when forced.
    void DrawTemplateThumbnail(bool force);

    SInt16 GetPrinterItem() const { return fPrinterItem; }
    SInt16 GetCanvasItem() const { return fCanvasItem; }

private:
    SInt16 fPrinterItem = 0;
    SInt16 fCanvasItem = 0;
};
MA_DECLARE_CLASS(TOldLayoutView)

void RegisterCanvasWindowClasses();
