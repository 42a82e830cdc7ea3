/*
 * Stands in for the colour picker with prepared answers. Tests queue colours or cancels, present()
 * records each request and takes the next answer, and the scope class swaps the picker in and out.
 * One lock covers both the queue and the record.
 */
#include "platform/testing/ScriptedColorPicker.h"

std::optional<RGBColor> ScriptedColorPicker::present(const ColorPickerRequest& request) {
    std::lock_guard lock(fLock);
    fRequests.push_back(request);
    // A queued cancel and an empty queue look the same to the caller.
    if (fAnswers.empty())
        return std::nullopt;
    std::optional<RGBColor> next = fAnswers.front();
    fAnswers.pop_front();
    return next;
}

void ScriptedColorPicker::answer(const RGBColor& color) {
    std::lock_guard lock(fLock);
    fAnswers.emplace_back(color);
}

void ScriptedColorPicker::cancel() {
    std::lock_guard lock(fLock);
    fAnswers.emplace_back(std::nullopt);
}

std::vector<ColorPickerRequest> ScriptedColorPicker::requests() const {
    std::lock_guard lock(fLock);
    return fRequests;
}

ScopedScriptedColorPicker::ScopedScriptedColorPicker()
    : fPicker(std::make_shared<ScriptedColorPicker>()), fPrevious(SetColorPickerPresenter(fPicker)) {}

ScopedScriptedColorPicker::~ScopedScriptedColorPicker() {
    SetColorPickerPresenter(fPrevious);
}
