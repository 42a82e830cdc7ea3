// The chroma-key order window: one result view per picture of the sitting, the picture keyed onto its own chroma-key
// template, with up to five package quantities underneath; the total of them all, printing every order through the
// print processor, and writing the ordered (or all) pictures to CD through print packages 6 and 7. The results are
// composed in the window's drop view ('drop'), which lies above this library: the station installs the composing.
// A result is edited in the large preview (ChromaKeyLargePreview.h) and composed again when that ends with OK.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TFloatWindow.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <optional>

class TCKView;

constexpr IDType kChromaKeyOrderWindowID = ID("nupc");
constexpr IDType kChromaKeyResultViewID = ID("ckvw");
constexpr int kOrderPackageFields = 5;
// The print packages the CD buttons print: the ordered pictures, and every picture.
constexpr SInt16 kOrderedPicturesCDPackage = 6;
constexpr SInt16 kAllPicturesCDPackage = 7;
enum : SInt16 {
    kOrderConfirmAlert = 2200,
    kStartProcessorAlert = 1062,
};
// The print kind the print counts give an order window's print.
constexpr SInt16 kOrderWindowPrintKind = 10;

// What the order window asks of the station above it. A call not installed does nothing (no result is composed,
// nothing is printed).
struct ChromaKeyOrderCalls {
    // The drop view lets go of its objects and composes the template with picture n of the input list (the file
    // name for stamps), reading the template; the caller owns the result, null when it could not be composed.
    HookSlot<GWorldPtr(TView* dropView, const FSSpec& chromaKeyTemplate, SInt16 picture, const CStr255_AC& fileName,
                       bool highResolution)>
        composeResult;
    // One print request through the print dispatcher: a package through the print processor, rush; with a template
    // and picture number (0: none) and the quantity.
    HookSlot<void(SInt16 package, SInt16 quantity, const FSSpec* chromaKeyTemplate, SInt16 picture)> printPackage;
    // Brings the print processor to the front; false when it is not running.
    HookSlot<bool()> bringProcessorToFront;
    // Starts the print processor.
    HookSlot<void()> launchProcessor;
    // Adds prints to the station's print counts.
    HookSlot<void(SInt16 quantity, SInt16 kind)> addToPrintCount;
};
void InstallChromaKeyOrderCalls(ChromaKeyOrderCalls calls);

// The picture view identifier of result view n: 'pc00' plus n as an integer ('pc01' to 'pc09', then 'pc0:').
constexpr IDType ResultPictureID(long n) {
    return IDType(ID("pc00") + n);
}

class T_NUPCKViewWindow : public TFloatWindow {
public:
    T_NUPCKViewWindow();
    T_NUPCKViewWindow(const T_NUPCKViewWindow&) = default;
    T_NUPCKViewWindow* Clone() const override { return new T_NUPCKViewWindow(*this); }
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // Result view n (from 1), the superview of picture 'pc00' + n; null past the last.
    TCKView* ResultView(long n) const;
    void ClearAllOrders();
    long CalculateTotal();
    bool WereAnyPackagesSelected() const;
    void MakeCD(bool all);
    void PrintAllOrders();
    // The template of result view n; none without one.
    std::optional<FSSpec> GetTemplateForImageNumber(long n) const;
    // The result for picture n composed at print resolution in the window's drop view (the caller owns it); null
    // without a result view for it, a drop view or a composing.
    GWorldPtr ComposeForPrinting(long n);
};

class TCKView : public TView {
public:
    TCKView();
    TCKView(const TCKView&) = default;
    TCKView* Clone() const override { return new TCKView(*this); }
    // 'edit' edits the result in the large preview, 'updt' rebuilds it.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // A double click edits the result in the large preview.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // What the code that fills the window gives each result view.
    void SetTemplate(const FSSpec& chromaKeyTemplate) { fTemplate = chromaKeyTemplate; }
    const FSSpec& GetTemplate() const { return fTemplate; }
    void SetPictureNumber(SInt16 picture) { fPictureNumber = picture; }
    SInt16 GetPictureNumber() const { return fPictureNumber; }
    void SetFileName(const CStr255_AC& name) { fFileName = name; }
    const CStr255_AC& GetFileName() const { return fFileName; }
    bool WasEdited() const { return fEdited; }

    bool HasPackagesSelected() const;
    // The quantity of package i + 1 as the field reads (a text without leading digits counts 0); none without
    // the field.
    std::optional<long> Quantity(int i) const;
    void SetQuantity(int i, long quantity);
    // Composes the result anew in the window's drop view and shows it in the picture of its number.
    void Rebuild();
    // The large preview of the template with the picture, posed modally; on OK the picture's file takes the
    // changes and the result is rebuilt. The view counts as edited afterwards, also after Cancel.
    void EditCurrentTemplate();

private:
    bool fEdited = false;
    FSSpec fTemplate{};
    SInt16 fPictureNumber = 0;
    CStr255_AC fFileName;
};

MA_DECLARE_CLASS(T_NUPCKViewWindow)
MA_DECLARE_CLASS(TCKView)
void RegisterChromaKeyOrderClasses();

// The open order window, or null.
T_NUPCKViewWindow* FindChromaKeyOrderWindow();
