/*
 * Runs three modal mask dialogs over an image that stays the caller's. Each pose follows one
 * order: hide the floating windows, build the dialog with one of its two mask views showing, load
 * that view, pose, read the results, close the dialog, show the floats again. Results have to be
 * read before the close, which frees the dialog. A dialog or view that cannot be had skips the
 * middle steps and counts as not accepted, but the floats still come back.
 */
#include "station/layoutkeying/MaskDialogs.h"

#include "foundation/Messages.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "station/layoutkeying/ExclusionMaskPicture.h"
#include "station/layoutkeying/MaskEditorViews.h"

std::vector<CHandlerRef_AC<TWindow>> getAndHideAllFloatWindows() {
    std::vector<CHandlerRef_AC<TWindow>> windows;
    if (gApplication == nullptr)
        return windows;
    for (TWindow* window : gApplication->GetWindows())
        if (window->IsFloating() && window->IsShown())
            windows.emplace_back(window);
    // Hiding starts only once the list is complete, so it cannot disturb the walk over the
    // application's own window list.
    for (auto& listed : windows) {
        TWindow* window = listed.Get();
        const IDType identifier = window != nullptr ? window->GetIdentifier() : kNoIdentifier;
        if (window != nullptr && identifier != ID("vdeo") && identifier != ID("slwd") && identifier != ID("show"))
            window->Show(false, false);
    }
    return windows;
}

void ShowFloatWindowsAgain(const std::vector<CHandlerRef_AC<TWindow>>& windows) {
    // A window that went away while the dialog was up yields null here and is skipped.
    for (const auto& listed : windows)
        if (TWindow* window = listed.Get())
            window->Show(true, true);
}

namespace {

// The dialog's window with only the mask view of that identifier shown (the dialogs hold both kinds).
TWindow* NewMaskDialog(SInt16 dialogView, IDType shownView) {
    TWindow* dialog = gViewServer != nullptr ? gViewServer->NewTemplateWindow(dialogView, nullptr) : nullptr;
    if (dialog == nullptr)
        return nullptr;
    // For 'jmvw' this hides 'view' and keeps the shape list; for 'view' it hides both 'jmvw' and
    // 'shap'.
    const bool editor = shownView == ID("jmvw");
    if (TView* other = dialog->FindSubView(editor ? ID("view") : ID("jmvw")))
        other->Show(false, false);
    // The shape list belongs to the editor.
    if (TView* list = dialog->FindSubView(ID("shap")); list != nullptr && !editor)
        list->Show(false, false);
    return dialog;
}

void CloseDialog(TWindow* dialog) {
    // The window is freed by closing, so neither it nor a view found in it may be used afterwards.
    dialog->SetFreeOnClosing(true);
    dialog->Close();
}

} // namespace

bool PoseJunkMaskRectangleDialog(GWorldPtr image, Rect& rectangle) {
    const auto floats = getAndHideAllFloatWindows();
    TWindow* dialog = NewMaskDialog(kJunkMaskDialogView, ID("view"));
    auto* picture = dialog != nullptr ? dynamic_cast<TCompositeMaskPicture*>(dialog->FindSubView(ID("view"))) : nullptr;
    bool accepted = false;
    if (picture != nullptr) {
        // The image belongs to the caller, so the view must not dispose of it when the dialog
        // goes.
        picture->SetDoDisposeOffscreen(false);
        picture->SetSelection(CLongRect_AC(rectangle.left, rectangle.top, rectangle.right, rectangle.bottom));
        picture->SetOffscreen(image);
        accepted = dialog->PoseModally() == ID("ok  ");
        if (accepted) {
            const CLongRect_AC chosen = picture->GetSelectionRect(1);
            // Rect runs top, left, bottom, right, whereas CLongRect_AC was built above from left,
            // top, right, bottom: a selection of (20, 10, 220, 110) comes back as {10, 20, 110,
            // 220}. After a cancel the caller's rectangle is unchanged.
            rectangle = Rect{SInt16(chosen.top), SInt16(chosen.left), SInt16(chosen.bottom), SInt16(chosen.right)};
        }
    }
    if (dialog != nullptr)
        CloseDialog(dialog);
    ShowFloatWindowsAgain(floats);
    return accepted;
}

bool PoseMaskEditorDialog(SInt16 dialogView, GWorldPtr image, const FSSpec& file) {
    const auto floats = getAndHideAllFloatWindows();
    TWindow* dialog = NewMaskDialog(dialogView, ID("jmvw"));
    auto* editor = dialog != nullptr ? dynamic_cast<TJunkMaskView*>(dialog->FindSubView(ID("jmvw"))) : nullptr;
    bool accepted = false;
    if (editor != nullptr) {
        editor->SetDoDisposeOffscreen(false);
        editor->SetOffscreen(image);
        editor->SetObjects(file);
        accepted = dialog->PoseModally() == ID("ok  ");
        // GetObjects writes the drawn shapes to the file. If it fails the operator is told, yet
        // the result stays true, since it reports the OK and not the storing.
        if (accepted && !editor->GetObjects(file))
            DisplayNormalMessage("The mask could not be stored in the picture's file.");
    }
    if (dialog != nullptr)
        CloseDialog(dialog);
    ShowFloatWindowsAgain(floats);
    return accepted;
}

bool PoseExclusionOutlineDialog(GWorldPtr image, MaskRecords& records, MaskPoints& points) {
    const auto floats = getAndHideAllFloatWindows();
    TWindow* dialog = NewMaskDialog(kExclusionMaskDialogView, ID("view"));
    auto* picture = dialog != nullptr ? dynamic_cast<TCompositeMaskPicture*>(dialog->FindSubView(ID("view"))) : nullptr;
    bool accepted = false;
    if (picture != nullptr) {
        picture->SetDoDisposeOffscreen(false);
        picture->SetOffscreen(image);
        picture->SetSelection3(records, points);
        accepted = dialog->PoseModally() == ID("ok  ");
        // Read back without testing the answer, so edits reach the caller even after a cancel;
        // both stay untouched only when the picture view was not found.
        picture->GetSelectionData2(records);
        picture->GetMaskPoints(points);
    }
    if (dialog != nullptr)
        CloseDialog(dialog);
    ShowFloatWindowsAgain(floats);
    return accepted;
}
