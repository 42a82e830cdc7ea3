/*
 * Runs an order window whose quantities live only in its text fields: a click on an up or down
 * button reads the number from the text, changes it and writes it back. Buttons and pictures all
 * report to DoEvent, which tells them apart by identifier, first by numbered family and then one
 * by one. A small picture that is clicked is copied into the large one, and the quantities start
 * again at 0. The window's classes must be registered before OpenNUpPOSViewWindow makes it from
 * its description.
 */
#include "station/app/NUpPOSViewWindow.h"

#include "foundation/Messages.h"
#include "foundation/OffscreenImages.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TCloseWindowCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "station/app/ProcessLookup.h"
#include "station/app/SettingsCommand.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/printing/PrintServerFolders.h"
#include "widgets/TOffscreenPicture.h"
#include "widgets/WindowLookup.h"

#include <cstdlib>
#include <string>

namespace {

constexpr CommandNumber kBackToStartCommand = 1000;
constexpr const char* kNoPackagesMessage = "You have not selected any packages!";

// The n-th item (0-based) of a family of identifiers whose last character counts.
IDType nupItem(IDType first, SInt16 n) {
    // An identifier is a number with its last character in the lowest byte, so 'qty0' plus 3 is
    // 'qty3'. This works as long as the last character stays a digit.
    return IDType(UInt32(first) + UInt32(n));
}

// The family member the sender is (0 to count - 1), or -1.
SInt16 nupIndexOf(IDType id, IDType first, SInt16 count) {
    // The answer counts from 0 whatever digit the family starts with: 'qup2' in the family of
    // 'qup0' gives 2, and 'pct1' in the family of 'pct1' gives 0.
    for (SInt16 n = 0; n < count; ++n)
        if (id == nupItem(first, n))
            return n;
    return -1;
}

bool nupConfirm(const char* what) {
    // Must come before the alert, which shows this text in place of its ^0.
    ParamText(CStr255_AC(what).Ptr(), nullptr, nullptr, nullptr);
    return MacAppAlert(kConfirmOrdersAlert) == 1;
}

} // namespace

long T_NUP_POSViewWindow::Quantity(SInt16 n) {
    auto* text = dynamic_cast<TStaticText*>(FindSubView(nupItem(FOUR_CHAR_CODE("qty0"), n)));
    // atol gives 0 for an empty text or one that does not start with a number, and a missing field
    // counts as 0 too.
    return text != nullptr ? std::atol(text->GetText().ToString().c_str()) : 0;
}

bool T_NUP_POSViewWindow::WereAnyPackagesSelected() {
    for (SInt16 n = 0; n < 5; ++n)
        if (Quantity(n) > 0)
            return true;
    return false;
}

void T_NUP_POSViewWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    flushStickyFingers();
    const IDType id = source != nullptr ? source->GetIdentifier() : kNoIdentifier;
    const auto setQuantity = [this](SInt16 n, long value) {
        if (auto* text = dynamic_cast<TStaticText*>(FindSubView(nupItem(FOUR_CHAR_CODE("qty0"), n))))
            text->SetText(CStr255_AC(std::to_string(value).c_str()), true);
    };
    if (const SInt16 up = nupIndexOf(id, FOUR_CHAR_CODE("qup0"), 5); up >= 0) {
        // Other events from an up button change no quantity, but they are used up here and do not
        // reach TFloatWindow.
        if (eventNumber == mButtonHit)
            setQuantity(up, Quantity(up) + 1);
        CalculateTotal();
        return;
    }
    if (const SInt16 down = nupIndexOf(id, FOUR_CHAR_CODE("qdn0"), 5); down >= 0) {
        // A field at 0 stays at 0, so a click never makes a quantity negative.
        if (eventNumber == mButtonHit && Quantity(down) > 0)
            setQuantity(down, Quantity(down) - 1);
        CalculateTotal();
        return;
    }
    if (nupIndexOf(id, FOUR_CHAR_CODE("pct1"), 6) >= 0) {
        auto* sender = dynamic_cast<TOffscreenPicture*>(source);
        if (auto* large = dynamic_cast<TOffscreenPicture*>(FindSubView(FOUR_CHAR_CODE("phto"))))
            if (sender != nullptr && sender->GetOffscreen() != nullptr) {
                // The large picture gets a duplicate and is set to dispose of it, so the small
                // picture keeps its own image.
                large->SetDoDisposeOffscreen(true);
                large->SetOffscreen(myDuplicateGWorld(sender->GetOffscreen()));
            }
        // Done even when the small picture holds no image and nothing was copied.
        for (SInt16 n = 0; n < 5; ++n)
            if (FindSubView(nupItem(FOUR_CHAR_CODE("qty0"), n)) != nullptr)
                setQuantity(n, 0);
        return;
    }
    switch (id) {
    case FOUR_CHAR_CODE("pral"):
        // Nothing is printed from this window, so nothing is counted.
        if (!WereAnyPackagesSelected())
            DisplayNormalMessage(kNoPackagesMessage);
        else if (nupConfirm("print all orders"))
            PrintAllOrders();
        return;
    case FOUR_CHAR_CODE("clal"):
        if (nupConfirm("clear all orders"))
            ClearAllOrders();
        return;
    case FOUR_CHAR_CODE("mkcd"):
        if (WereAnyPackagesSelected())
            MakeCD(false);
        else
            DisplayNormalMessage(kNoPackagesMessage);
        return;
    case FOUR_CHAR_CODE("cntl"):
    // Unlike 'mkcd', these two pass true and go ahead without a selected package.
    case FOUR_CHAR_CODE("hrcd"):
        MakeCD(true);
        return;
    case FOUR_CHAR_CODE("newc"):
        // Does nothing when no preview window is open.
        if (auto* preview = dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(kPreviewWindowIdentifier)))
            preview->NewSchoolPhotographySitting(CStr255_AC());
        return;
    case FOUR_CHAR_CODE("proc"):
        // The alert comes up only when the processor could not be brought to the front, since &&
        // stops at the first false part; item 1 then launches it.
        if (MyBringApplicationToFront(kProcessorSignature, kApplicationProcessType) != noErr &&
            MacAppAlert(kStartProcessorAlert) == 1)
            LaunchSpoolerApp(false);
        return;
    case FOUR_CHAR_CODE("clse"):
        // Posted to run later from the command queue, because this window is still in the middle
        // of handling the event.
        if (gApplication != nullptr)
            gApplication->PostCommand(new TCloseWindowCommand(cClose, this));
        ShowMenuBar();
        return;
    case FOUR_CHAR_CODE("canc"):
        if (gApplication != nullptr)
            gApplication->DoMenuCommand(kBackToStartCommand);
        return;
    default:
        TFloatWindow::DoEvent(eventNumber, source, event);
    }
}

void TOffscreenPictureButton::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    // Reports at the press, without following the mouse to its release. The picture passes itself
    // as the source, which is how DoEvent recognises it by its identifier.
    if (IsEnabledInTree())
        HandleEvent(mButtonHit, this, nullptr);
}

MA_DEFINE_CLASS(TOffscreenPictureButton)
MA_DEFINE_CLASS(T_NUP_POSViewWindow)

void RegisterNUpPOSViewClasses() {
    RegisterClass_TOffscreenPictureButton();
    RegisterClass_T_NUP_POSViewWindow();
}

T_NUP_POSViewWindow* OpenNUpPOSViewWindow() {
    auto* window = dynamic_cast<T_NUP_POSViewWindow*>(FindWindowWithIdentifier(kNUpPOSWindowIdentifier));
    // A window already open is used again. Without one and without a view server the answer is
    // null, so callers must test it.
    if (window == nullptr && gViewServer != nullptr)
        window = dynamic_cast<T_NUP_POSViewWindow*>(gViewServer->NewTemplateWindow(kNUpPOSWindowView, nullptr));
    if (window != nullptr) {
        window->Open();
        window->Select();
    }
    return window;
}
