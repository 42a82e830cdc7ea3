/*
 * Runs one modal window per call, with plain data going in and coming out. PoseInputHandlerWindow
 * makes the window from its view number, Preset fills its fields, the operator works in it, and
 * Answer reads the fields back before the window is closed. Preset and Answer both switch on the
 * view number, and a view without a case in one of them moves no fields in that direction. Fields
 * are looked up by four-character id, and one that is absent or of another class is passed over or
 * read as a fallback value.
 */
#include "station/input/InputHandlerWindows.h"

#include "foundation/ImageImportExport.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefspanels/SittingStartWindows.h"
#include "station/input/InputCustomerCalls.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/input/TStartSittingHandler.h"
#include "widgets/LettersNotKept.h"
#include "widgets/TDateTimeText.h"
#include "widgets/TOffscreenPicture.h"

#include <string>

namespace {

// The array reference of five accepts only a literal of four characters plus its closing zero. The
// dynamic_cast gives null both for an id that is not found and for a view of another class, so
// callers must test the result.
template <class View> View* Sub(TWindow& window, const char (&id)[5]) {
    return dynamic_cast<View*>(window.FindSubView(FOUR_CHAR_CODE(id)));
}

void SetText(TWindow& window, const char (&id)[5], const CStr255_AC& text) {
    if (auto* view = Sub<TStaticText>(window, id))
        view->SetText(text, false);
}

// Writes the number as text, so the field need not be a TNumberText.
void SetNumberText(TWindow& window, const char (&id)[5], SInt32 number) {
    SetText(window, id, CStr255_AC(std::to_string(number)));
}

// The fallback covers a missing field or one that is not a TNumberText; otherwise the result is
// whatever GetValue gives.
SInt32 NumberOf(TWindow& window, const char (&id)[5], SInt32 otherwise) {
    if (auto* view = Sub<TNumberText>(window, id))
        return SInt32(view->GetValue());
    return otherwise;
}

void SetChoice(TWindow& window, const char (&id)[5], OSType choice) {
    if (auto* cluster = Sub<TCluster>(window, id))
        cluster->SetCurrentChoice(choice, false);
}

// Falls back in two cases: there is no such cluster, or the cluster has no current choice.
OSType ChoiceOf(TWindow& window, const char (&id)[5], OSType otherwise) {
    if (auto* cluster = Sub<TCluster>(window, id))
        if (const IDType choice = cluster->GetCurrentChoice(); choice != kNoIdentifier)
            return choice;
    return otherwise;
}

bool BoxOf(TWindow& window, const char (&id)[5]) {
    auto* box = Sub<TCheckBox>(window, id);
    return box != nullptr && box->IsOn();
}

// Only four zeros mean that no frame was given; a frame at the top left corner with a real size
// still counts as one.
bool IsZero(const Rect& r) {
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

// What the handler hands over goes into the window's fields.
void Preset(TWindow& window, SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title) {
    switch (view) {
    case kRenameWindow:
        // Both fields start with the same name, but only 'name' is read back by Answer.
        SetText(window, "curn", preset.text);
        SetText(window, "name", preset.text);
        if (!IsZero(preset.frame))
            window.SetFrame(CLongRect_AC(preset.frame.left, preset.frame.top, preset.frame.right, preset.frame.bottom),
                            false);
        break;
    case kBaseNameWindow:
        // The window object is told the starting number as well as the 'stno' field; Answer takes
        // the number from the field alone.
        if (auto* base = dynamic_cast<TBaseNameWindow*>(&window))
            base->SetStartingNumber(preset.number1);
        if (auto* number = Sub<TNumberText>(window, "stno"))
            number->SetValue(preset.number1, false);
        SetText(window, "bsnm", preset.text);
        break;
    case kAddedFilesSummaryWindow:
        SetNumberText(window, "num1", preset.number1);
        SetNumberText(window, "num2", preset.number2);
        SetNumberText(window, "num3", preset.number3);
        break;
    case kStartSittingIDWindow:
        // Here number1 is a length, not a value: 6 limits the ID to six characters. In the answer
        // the same member carries the number typed. The field is emptied so that each posing
        // starts without an ID.
        if (auto* number = Sub<TEditText>(window, "num1")) {
            number->SetMaxChars(SInt16(preset.number1));
            number->SetText(CStr255_AC(), false);
        }
        SetText(window, "txt1", preset.text);
        SetText(window, "txt2", title);
        break;
    case kApplyZoomShiftWindow:
        if (!title.IsEmpty())
            if (auto* same = Sub<TCheckBox>(window, "defo"))
                same->SetTitle(title, false);
        SetChoice(window, "sele", preset.selection);
        break;
    case kCustomRotationWindow:
    case kApplyCKWindow:
    case kApplyNewColorWindow:
        SetChoice(window, "sele", preset.selection);
        break;
    case kSortByDbFieldWindow:
        if (auto* first = Sub<TPopup>(window, "fld1"))
            first->SetCurrentItem(SInt16(preset.number1), false);
        // For this window cluster carries a pop-up item number, not a four-character code.
        if (auto* second = Sub<TPopup>(window, "fld2"))
            second->SetCurrentItem(SInt16(preset.cluster), false);
        break;
    case kEraseWindow:
        SetText(window, "fldr", preset.text);
        // The plain text set above stays as the fallback when no UTF-8 path was handed over.
        if (auto* path = Sub<TStaticText>(window, "fldr"); path != nullptr && !preset.unicodeText.empty())
            path->SetUnicodeText(preset.unicodeText, false);
        break;
    case kGroupPhotoConfirmWindow:
        SetText(window, "file", preset.text);
        // Byte 0 of a Pascal string is its length, so zero means that no picture file was given
        // and nothing is loaded.
        if (auto* picture = Sub<TOffscreenPicture>(window, "pict"); picture != nullptr && preset.file.name[0] != 0)
            picture->SetOffscreen(getGWorldFromFileSpec(preset.file));
        break;
    case kCanvasForCustomerWindow:
        // The seconds pass through UInt32 before being widened, so that the sign bit is not
        // carried along. For example, 3000000000 is held in number1 as -1294967296, and this step
        // restores 3000000000.
        if (auto* date = Sub<TDateTimeText>(window, "date"))
            date->SetValue(LongDateTime(UInt32(preset.number1)), false);
        if (auto* byName = Sub<TCheckBox>(window, "rad1"))
            byName->SetState(preset.box2, false);
        break;
    // Both erase checks fill the same three fields, and Answer reads none of them back: only the
    // dismisser tells the caller anything new.
    case kEraseDoubleCheckWindow:
    case kEraseTripleCheckWindow:
        SetText(window, "volu", preset.text);
        SetText(window, "fold", title);
        SetNumberText(window, "ftot", preset.number1);
        break;
    default:
        break;
    }
}

// What the operator left in the window comes back.
tChoiceAnswer Answer(TWindow& window, SInt16 view, const tChoiceAnswer& preset, IDType dismisser) {
    // Starting from the preset means that members a view does not read back return as they were
    // handed in.
    tChoiceAnswer answer = preset;
    answer.dismisser = dismisser;
    switch (view) {
    case kRenameWindow: {
        if (auto* name = Sub<TStaticText>(window, "name")) {
            answer.text = name->GetText();
            // Cancelling skips the message about letters, though the text still goes into the
            // answer. Callers must therefore look at the dismisser before using it.
            if (dismisser != window.GetCancelItem())
                SayLettersNotKept(*name, "picture's name");
        }
        CLongRect_AC frame;
        window.GetFrame(frame);
        // Rect is filled top, left, bottom, right, while the CLongRect_AC built in Preset takes
        // left first; swapping the orders would misplace the window. The frame is returned on
        // cancel too.
        answer.frame = Rect{SInt16(frame.top), SInt16(frame.left), SInt16(frame.bottom), SInt16(frame.right)};
        break;
    }
    case kBaseNameWindow:
        answer.number1 = NumberOf(window, "stno", preset.number1);
        if (auto* name = Sub<TStaticText>(window, "bsnm")) {
            answer.text = name->GetText();
            if (dismisser != window.GetCancelItem())
                SayLettersNotKept(*name, "base name");
        }
        break;
    case kGroupPhotoChoiceWindow:
        answer.number1 = NumberOf(window, "stat", 0);
        break;
    case kStartSittingIDWindow:
        answer.number1 = NumberOf(window, "num1", 0);
        break;
    case kCustomRotationWindow:
    case kApplyZoomShiftWindow:
        answer.selection = ChoiceOf(window, "sele", preset.selection);
        answer.cluster = ChoiceOf(window, "rota", 0);
        break;
    case kApplyCKWindow:
        answer.selection = ChoiceOf(window, "sele", preset.selection);
        answer.box1 = BoxOf(window, "sel1");
        answer.box2 = BoxOf(window, "sel2");
        answer.box3 = BoxOf(window, "sel3");
        break;
    case kApplyNewColorWindow:
        answer.selection = ChoiceOf(window, "sele", preset.selection);
        break;
    case kCanvasForCustomerWindow: {
        answer.box1 = BoxOf(window, "grou");
        answer.box2 = BoxOf(window, "rad1");
        // The date chosen, at the time of day of the time field.
        LongDateTime cutOff = LongDateTime(UInt32(preset.number1));
        // Without a date field cutOff keeps the preset's date. This must come before the time
        // field, which is given the result and then read in turn.
        if (auto* date = Sub<TDateTimeText>(window, "date"))
            date->GetValue(cutOff);
        if (auto* time = Sub<TDateTimeText>(window, "time")) {
            time->SetValue(cutOff, false);
            time->GetValue(cutOff);
        }
        // The reverse of the conversion in Preset: the low 32 bits are kept, so a late date may
        // look negative in number1.
        answer.number1 = SInt32(UInt32(cutOff));
        break;
    }
    case kSortByDbFieldWindow:
        if (auto* first = Sub<TPopup>(window, "fld1"))
            answer.number1 = first->GetCurrentItem();
        if (auto* second = Sub<TPopup>(window, "fld2"))
            answer.cluster = OSType(second->GetCurrentItem());
        break;
    default:
        break;
    }
    return answer;
}

} // namespace

// The answer for a window that cannot be made, or that is gone after the modal run, is the preset
// with 'canc' as dismisser.
tChoiceAnswer PoseInputHandlerWindow(SInt16 view, const tChoiceAnswer& preset, const CStr255_AC& title) {
    tChoiceAnswer cancelled = preset;
    cancelled.dismisser = FOUR_CHAR_CODE("canc");
    TWindow* window = nullptr;
    try {
        // Without a view server, as when running headless, no window is made and the caller gets
        // the cancelled answer. A CException_AC from the template ends the same way, while other
        // exceptions pass through.
        window = gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr)
        return cancelled;
    // Taken before posing because the window may go away during the modal run and the raw pointer
    // would not show it. Afterwards the window is reached only through what this reference
    // returns.
    CHandlerRef_AC<TWindow> ref(window);
    Preset(*window, view, preset, title);
    const IDType dismisser = window->PoseModally();
    TWindow* still = ref.Get();
    if (still == nullptr)
        return cancelled;
    // The fields must be read before Close, because the window is set to be freed on closing and
    // its views go with it.
    const tChoiceAnswer answer = Answer(*still, view, preset, dismisser);
    still->SetFreeOnClosing(true);
    still->Close();
    return answer;
}
