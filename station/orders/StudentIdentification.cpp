#include "station/orders/StudentIdentification.h"

#include "foundation/Messages.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "station/camera/base/TCameraHandler.h"
#include "station/orders/SchoolPhotographyView.h"

bool gPromptForStartingNumber = false;

namespace {

constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");

TWindow* MakeWindow(short view) {
    try {
        return gViewServer != nullptr ? gViewServer->NewTemplateWindow(view, nullptr) : nullptr;
    } catch (const CException_AC&) {
        return nullptr;
    }
}

} // namespace

bool askStudentName(CStr255_AC& name) {
    TWindow* window = MakeWindow(kStudentIDWindow);
    if (window == nullptr)
        return false;
    CHandlerRef_AC<TWindow> ref(window);
    if (auto* prompt = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("prom"))))
        prompt->SetState(gPromptForStartingNumber, false);
    IDType answer = kOK;
    for (;;) {
        answer = window->PoseModally();
        if (ref.Get() == nullptr)
            return false;
        if (answer != kOK)
            break;
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(FOUR_CHAR_CODE("barc"))))
            name = field->GetText();
        if (name.Pos("_") == 0)
            break;
        DisplayNormalMessage("You can not use an underscore '_' sign in the customer name");
    }
    if (answer == kOK)
        if (auto* prompt = dynamic_cast<TCheckBox*>(window->FindSubView(FOUR_CHAR_CODE("prom"))))
            gPromptForStartingNumber = prompt->IsOn();
    window->SetFreeOnClosing(true);
    window->Close();
    return answer == kOK;
}

bool setCurrentStudent(const CStr255_AC& id) {
    CStr255_AC student = id;
    if (student.IsEmpty() && !askStudentName(student))
        return false;
    if (TCameraHandler* camera = getCurrentCameraHandler())
        camera->SetCurrentStudent(student);
    if (TSchoolPhotographyView* school = openSchoolPhotographyView())
        school->SetStudentSpec(student, true);
    return true;
}

void gotoNewThumbnailWindowMode(const CStr255_AC&) {}
