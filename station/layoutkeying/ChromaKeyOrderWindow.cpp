/*
 * Handles the order window for chroma-key results and the result views inside it. The quantity
 * text fields are the only store of an order: buttons rewrite them, and totalling, printing and CD
 * marking read them back. The window finds its result views by counting picture identifiers up
 * from 1 and stops at the first one missing, so they must be numbered without gaps. Composing,
 * printing and reaching the print processor go out through the hooks in gCalls, each tested before
 * it is called. A result view handles its own edit and update events and leaves the rest to its
 * base class.
 */
#include "station/layoutkeying/ChromaKeyOrderWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/layoutkeying/ChromaKeyLargePreview.h"
#include "widgets/TMyProgressIndicator.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <cstdlib>
#include <string>

namespace {

// Shared by the window and all result views. It stands before gCallsRegistered because objects in
// one source file are initialized in the order they are declared, and the registration takes its
// address.
ChromaKeyOrderCalls gCalls;
const bool gCallsRegistered =
    RegisterHookTable("ChromaKeyOrderCalls", gCalls, HookMemberOf("composeResult", &ChromaKeyOrderCalls::composeResult),
                      HookMemberOf("printPackage", &ChromaKeyOrderCalls::printPackage),
                      HookMemberOf("bringProcessorToFront", &ChromaKeyOrderCalls::bringProcessorToFront),
                      HookMemberOf("launchProcessor", &ChromaKeyOrderCalls::launchProcessor),
                      HookMemberOf("addToPrintCount", &ChromaKeyOrderCalls::addToPrintCount));

constexpr const char* kNoPackages = "You have not selected any packages!";

// The index is added to the identifier as an integer, which moves its last character: base 'qty0'
// with 3 gives 'qty3'.
IDType FieldID(const char (&base)[5], int i) {
    return IDType(ID(base) + IDType(i));
}

// The digit of a quantity button ('qup0' to 'qup4', 'qdn0' to 'qdn4'); -1 for any other identifier.
int ButtonDigit(IDType identifier, const char (&base)[5]) {
    // Signed subtraction makes an identifier below the base negative, so it is refused. 'qup3'
    // less 'qup0' is 3 and passes; 'qup5' gives 5, which is past the last of the five fields, and
    // returns -1.
    const long digit = long(identifier) - long(ID(base));
    return digit >= 0 && digit < kOrderPackageFields ? int(digit) : -1;
}

// The quantity buttons step on a click (the picture buttons report it as a picture hit, plain buttons as a button
// hit); every other report of theirs only totals again.
bool Stepped(EventNumber eventNumber) {
    return eventNumber == mPictureHit || eventNumber == mButtonHit;
}

// Returns the number of the alert item that was hit; callers take 1 as consent. The text replaces
// ^0 in the alert, and the other three parameters are set too because ParamText strings last until
// they are set again.
SInt16 AskToConfirm(const char* what) {
    const CStr255_AC text(what), none;
    ParamText(text.Ptr(), none.Ptr(), none.Ptr(), none.Ptr());
    return Alert(kOrderConfirmAlert, nullptr);
}

} // namespace

// The table is assigned as a whole and not merged, so a caller that wants to change one call has
// to pass the others again.
void InstallChromaKeyOrderCalls(ChromaKeyOrderCalls calls) {
    (void)gCallsRegistered;
    gCalls = std::move(calls);
}

// Null also when the window found under this identifier is of another class.
T_NUPCKViewWindow* FindChromaKeyOrderWindow() {
    return dynamic_cast<T_NUPCKViewWindow*>(FindWindowWithIdentifier(kChromaKeyOrderWindowID));
}

// T_NUPCKViewWindow

T_NUPCKViewWindow::T_NUPCKViewWindow() {
    SetIdentifier(kChromaKeyOrderWindowID);
}

// Goes from the picture to its superview, because the numbered identifier belongs to the picture
// and not to the result view. A number below 1 is refused, or 0 would look for 'pc00' itself. A
// picture whose superview is not a TCKView gives null as well and so ends the loops below.
TCKView* T_NUPCKViewWindow::ResultView(long n) const {
    TView* picture = n >= 1 ? const_cast<T_NUPCKViewWindow*>(this)->FindSubView(ResultPictureID(n)) : nullptr;
    return picture != nullptr ? dynamic_cast<TCKView*>(picture->GetSuperView()) : nullptr;
}

void T_NUPCKViewWindow::ClearAllOrders() {
    for (long n = 1; TCKView* view = ResultView(n); ++n)
        for (int i = 0; i < kOrderPackageFields; ++i)
            if (view->Quantity(i).value_or(0) > 0)
                view->SetQuantity(i, 0);
    if (auto* total = dynamic_cast<TStaticText*>(FindSubView(ID("totl"))))
        total->SetText(CStr255_AC("0"), true);
}

long T_NUPCKViewWindow::CalculateTotal() {
    // Every field counts, a negative one too.
    long sum = 0;
    for (long n = 1; TCKView* view = ResultView(n); ++n)
        for (int i = 0; i < kOrderPackageFields; ++i)
            sum += view->Quantity(i).value_or(0);
    if (auto* total = dynamic_cast<TStaticText*>(FindSubView(ID("totl"))))
        total->SetText(CStr255_AC(std::to_string(sum).c_str()), true);
    return sum;
}

// Each field is judged alone, unlike in the total: quantities of 2 and -2 add up to 0 but still
// count as a selection.
bool T_NUPCKViewWindow::WereAnyPackagesSelected() const {
    for (long n = 1; TCKView* view = ResultView(n); ++n)
        if (view->HasPackagesSelected())
            return true;
    return false;
}

void T_NUPCKViewWindow::MakeCD(bool all) {
    if (all) {
        if (gCalls.printPackage)
            gCalls.printPackage(kAllPicturesCDPackage, 0, nullptr, 0);
        return;
    }
    // Result view n stands for file n of the input list, so an ordered view beyond the end of that
    // list is passed over.
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr)
        return;
    // Every ordered picture is marked for the CD; one marked before stays marked (a toggle would drop it).
    for (long n = 1; TCKView* view = ResultView(n); ++n)
        if (view->HasPackagesSelected() && n <= handler->GetNumberOfFiles())
            if (TImageFileObject* image = handler->ImageAt(SInt16(n)))
                image->MarkImage(true);
    if (handler->GetNumberOfMarkedImages() == 0)
        return;
    if (gCalls.printPackage)
        gCalls.printPackage(kOrderedPicturesCDPackage, 0, nullptr, 0);
}

void T_NUPCKViewWindow::PrintAllOrders() {
    if (!gCalls.printPackage)
        return;
    // Field i orders package i + 1: quantities 2, 0, 1, 0, 0 send two requests, package 1 twice
    // and package 3 once. The hook gets a pointer to the view's own template, not a copy, so it is
    // valid only as long as the view.
    for (long n = 1; TCKView* view = ResultView(n); ++n)
        for (int i = 0; i < kOrderPackageFields; ++i)
            if (const long q = view->Quantity(i).value_or(0); q > 0)
                gCalls.printPackage(SInt16(i + 1), SInt16(q), &view->GetTemplate(), view->GetPictureNumber());
}

std::optional<FSSpec> T_NUPCKViewWindow::GetTemplateForImageNumber(long n) const {
    if (TCKView* view = ResultView(n))
        return view->GetTemplate();
    return std::nullopt;
}

// Takes n itself as the picture number, where Rebuild takes the number stored in the view. The
// picture on screen is not touched.
GWorldPtr T_NUPCKViewWindow::ComposeForPrinting(long n) {
    TCKView* view = ResultView(n);
    TView* drop = FindSubView(ID("drop"));
    if (view == nullptr || drop == nullptr || !gCalls.composeResult)
        return nullptr;
    return gCalls.composeResult(drop, view->GetTemplate(), SInt16(n), view->GetFileName(), true);
}

void T_NUPCKViewWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    flushStickyFingers();
    const auto* control = dynamic_cast<const TView*>(source);
    const IDType identifier = control != nullptr ? control->GetIdentifier() : kNoIdentifier;
    if (const int up = ButtonDigit(identifier, "qup0"); up >= 0) {
        // The same button identifiers occur in every result view; the button's superview tells
        // which one was meant.
        auto* view = dynamic_cast<TCKView*>(control->GetSuperView());
        if (view != nullptr && Stepped(eventNumber))
            if (const std::optional<long> q = view->Quantity(up))
                view->SetQuantity(up, *q + 1);
        CalculateTotal();
        return;
    }
    if (const int down = ButtonDigit(identifier, "qdn0"); down >= 0) {
        auto* view = dynamic_cast<TCKView*>(control->GetSuperView());
        // A field at 0 or below is not stepped, so clicking cannot make a quantity negative.
        if (view != nullptr && Stepped(eventNumber))
            if (const std::optional<long> q = view->Quantity(down); q && *q > 0)
                view->SetQuantity(down, *q - 1);
        CalculateTotal();
        return;
    }
    switch (identifier) {
    case ID("pral"):
        // Checked before the question is asked, so an empty order is never put up for
        // confirmation.
        if (!WereAnyPackagesSelected()) {
            DisplayNormalMessage(kNoPackages);
        } else if (AskToConfirm("print all orders") == 1) {
            // The whole run is entered in the print counts as one print, however many requests it
            // sent.
            PrintAllOrders();
            if (gCalls.addToPrintCount)
                gCalls.addToPrintCount(1, kOrderWindowPrintKind);
        }
        return;
    case ID("clal"):
        if (AskToConfirm("clear all orders") == 1)
            ClearAllOrders();
        return;
    case ID("mkcd"):
        if (WereAnyPackagesSelected())
            MakeCD(false);
        else
            DisplayNormalMessage(kNoPackages);
        return;
    case ID("cntl"):
    case ID("hrcd"):
        MakeCD(true);
        return;
    case ID("proc"):
        // The order of the conditions matters: the alert appears only when the processor could not
        // be brought forward, and the launch follows only on answer 1. Without the first hook not
        // even the alert comes up.
        if (gCalls.bringProcessorToFront && !gCalls.bringProcessorToFront() &&
            Alert(kStartProcessorAlert, nullptr) == 1 && gCalls.launchProcessor)
            gCalls.launchProcessor();
        return;
    case ID("clse"):
        // The close is posted as a command and not done here, since this method is still running
        // inside the window.
        if (gApplication != nullptr)
            gApplication->PostCommand(new TCloseWindowCommand(0, this));
        ShowMenuBar();
        return;
    default:
        TFloatWindow::DoEvent(eventNumber, source, event);
        return;
    }
}

// TCKView

TCKView::TCKView() {
    SetIdentifier(kChromaKeyResultViewID);
}

// No value means that the field is missing, which the step buttons must tell from 0: a missing
// field is not stepped. The sums and tests treat both alike.
std::optional<long> TCKView::Quantity(int i) const {
    const auto* field = dynamic_cast<const TStaticText*>(const_cast<TCKView*>(this)->FindSubView(FieldID("qty0", i)));
    if (field == nullptr)
        return std::nullopt;
    // As the C library reads a number: leading blanks and a sign, then the leading digits.
    return std::atol(field->GetText().ToString().c_str());
}

// Changes the field only; the caller has to call CalculateTotal for the total to follow.
void TCKView::SetQuantity(int i, long quantity) {
    if (auto* field = dynamic_cast<TStaticText*>(FindSubView(FieldID("qty0", i))))
        field->SetText(CStr255_AC(std::to_string(quantity).c_str()), true);
}

bool TCKView::HasPackagesSelected() const {
    for (int i = 0; i < kOrderPackageFields; ++i)
        if (Quantity(i).value_or(0) > 0)
            return true;
    return false;
}

void TCKView::Rebuild() {
    TWindow* window = GetWindow();
    TView* drop = window != nullptr ? window->FindSubView(ID("drop")) : nullptr;
    if (drop != nullptr && gCalls.composeResult) {
        if (gProgressIndicator != nullptr)
            gProgressIndicator->SetTitle(CStr255_AC("Loading New Preview\xC9"));
        GWorldPtr composed = gCalls.composeResult(drop, fTemplate, fPictureNumber, fFileName, false);
        auto* picture = dynamic_cast<TOffscreenPicture*>(FindSubView(ResultPictureID(fPictureNumber)));
        if (picture != nullptr && composed != nullptr) {
            // The caller of composeResult owns the image; from here that duty passes to the
            // picture.
            picture->SetDoDisposeOffscreen(true);
            picture->SetOffscreen(composed);
        } else if (composed != nullptr) {
            // No picture view can take the image, so it is freed here. When nothing was composed
            // neither branch runs and the old picture stays.
            myDisposeGWorld(composed, true);
        }
        if (gProgressIndicator != nullptr)
            gProgressIndicator->Stop();
    }
    fEdited = false;
}

void TCKView::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    const auto* control = dynamic_cast<const TView*>(source);
    const IDType identifier = control != nullptr ? control->GetIdentifier() : kNoIdentifier;
    if (identifier == ID("updt")) {
        Rebuild();
        return;
    }
    if (identifier == ID("edit")) {
        EditCurrentTemplate();
        return;
    }
    // The quantity buttons are not handled here; through the base class their events travel on to
    // the window's DoEvent.
    TView::DoEvent(eventNumber, source, event);
}

void TCKView::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) {
    if (event != nullptr && event->GetClickCount() >= 2) {
        EditCurrentTemplate();
        return;
    }
    TView::DoMouseCommand(theMouse, event, hysteresis);
}

void TCKView::EditCurrentTemplate() {
    // The preview is modal and events run while it is up, so this view may be destroyed before the
    // call returns. The reference then reads as null, and no field may be touched before it is
    // tested.
    CHandlerRef_AC<TCKView> self(this);
    const bool accepted = PoseLargePreview(fTemplate, fPictureNumber);
    // The order window may have gone while the preview was posed.
    if (!self)
        return;
    if (accepted)
        Rebuild();
    // Set after Rebuild, which clears the flag; the other way round an accepted edit would not
    // show in WasEdited.
    fEdited = true;
}

MA_DEFINE_CLASS(T_NUPCKViewWindow)
MA_DEFINE_CLASS(TCKView)

void RegisterChromaKeyOrderClasses() {
    RegisterClass_T_NUPCKViewWindow();
    RegisterClass_TCKView();
    RegisterLargePreviewClasses();
}
