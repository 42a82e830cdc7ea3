// The "Output Canvases" panel: the 40 canvases of any printer kind, edited in place in the kind's canvas list (name,
// enabled flag, resolution, tone, mirror, colour, print mode, minimum of marked pictures, page, repeat and the
// linked template), whether the kind is offered at all, and the per-canvas media or output settings of the kinds
// that have them. Its stream operations of one canvas are the store's (CanvasCodec.h), which use no state of a
// panel.
//
// Unlike the other panels it keeps no snapshot: an edit goes into the canvas list when the operator switches canvas
// or printer, presses a button that reads the panel again, or closes the panel; the window's Cancel reloads every
// list from the user defaults.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "prefs/CanvasCodec.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PrinterKinds.h"
#include "prefspanels/TPreferencesView.h"

// The text the canvas pop-up shows for a slot whose name begins with "-" (the bullets are Mac OS Roman 0xA5).
inline constexpr const char* kCanvasSeparatorText = "\xA5 ---  Line Separator  --- \xA5";
// What 'file' shows while the canvas's template is not in the templates folder.
inline constexpr const char* kNoTemplateLinkedText = "< Please Link A Template Definition >";
// The message after linking a file that is not in the templates folder.
inline constexpr const char* kNotAValidFileText = "Not a valid File";
// The prompt of the template chooser (list 4112), the one the layout editor's template chooser uses.
constexpr SInt16 kChooseTemplatePrompt = 5;
// The framework's event of the name field after which the panel records the texts and beeps.
constexpr EventNumber kCanvasNameRecordEvent = 26;
// The framework's event after which, like after a pop-up choice, the template's name is shown again.
constexpr EventNumber kCanvasFileRefreshEvent = 16;

class TCanvasPrefs : public TPreferencesView {
public:
    TCanvasPrefs() = default;
    TCanvasPrefs(const TCanvasPrefs& other) = default;
    // Closing the panel: the views go into the shown canvas (not while the preview window is open, when the panel
    // is shown read-only), and 'usep' into the shown kind's printer flag in every case.
    ~TCanvasPrefs() override;
    TCanvasPrefs* Clone() const override { return new TCanvasPrefs(*this); }

    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Shows the current kind (1 when it is 0 or above 47) and, of its slots, the first named like the current
    // canvas, else the current canvas's own slot, else slot 1.
    void DoPostCreate(TDocument* itsDocument) override;
    // The shown kind's canvases and media from the bundle's factory file, else its built-in factory canvases.
    void SetFactorySettings() override;
    // The edits are in the canvas lists already; Cancel of the window undoes them.
    void Revert() override {}
    void ViewsEnable(bool enable) override;

    // Points the panel at the canvas chosen by 'prtr' and 'size' and shows it.
    void SetSettings();
    // Writes the views into the canvas being shown.
    void GetSettings();
    // Fills 'size' with the 40 slots of the kind named by that item of 'prtr'.
    void SetupCanvasMenu(SInt16 printerItem);

    // What the panel shows (tests and the window read them).
    tNewCanvasSizesVersion14* GetShownCanvas() const { return fCanvas; }
    tPrinterType GetShownKind() const { return fKind; }
    SInt16 GetPrinterItem() const { return fPrinterItem; }

    // The stored form of one canvas in the user defaults, as the store writes and reads it (CanvasCodec.h).
    static void WriteTo(CStream_AC& stream, const tNewCanvasSizesVersion14& canvas, SInt16 = 0) {
        WriteCanvasValue(stream, canvas);
    }
    static void ReadFrom(CStream_AC& stream, tNewCanvasSizesVersion14& canvas, SInt16 = 0) {
        ReadCanvasValue(stream, canvas);
    }

private:
    // The kind the current 'prtr' item names (0 without the pop-up).
    tPrinterType KindOfPrinterItem(SInt16 item) const;
    // 'file': the template's name when the template is in the templates folder, else the request to link one.
    void ShowTemplateLink();
    void ChooseTemplate();
    void StoreUsePrinter();

    tNewCanvasSizesVersion14* fCanvas = nullptr; // into the canvas list of fKind
    SInt16 fPrinterItem = 1;                     // the 'prtr' item last seen
    tPrinterType fKind = 0;                      // the kind whose list 'size' shows
    // What the name field and the 'size' item held when last recorded; the pop-up follows the typing from there.
    CStr255_AC fRecordedName;
    CStr255_AC fRecordedSizeText;
};

MA_DECLARE_CLASS(TCanvasPrefs)
