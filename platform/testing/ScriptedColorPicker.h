// The colour picker for tests: a presenter that records every request and answers from a queue (a colour for OK,
// nothing for Cancel; Cancel once the queue is empty), and a scope that installs it for the process.
#pragma once

#include "platform/quickdraw/ColorPicker.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ScriptedColorPicker final : public ColorPickerPresenter {
public:
    std::optional<RGBColor> present(const ColorPickerRequest& request) override;

    // Queues the next answer: OK with the colour, or Cancel.
    void answer(const RGBColor& color);
    void cancel();
    std::vector<ColorPickerRequest> requests() const;

private:
    mutable std::mutex fLock;
    std::deque<std::optional<RGBColor>> fAnswers;
    std::vector<ColorPickerRequest> fRequests;
};

// Installs a scripted picker while it lives and puts the previous presenter back afterwards.
class ScopedScriptedColorPicker {
public:
    ScopedScriptedColorPicker();
    ~ScopedScriptedColorPicker();
    ScopedScriptedColorPicker(const ScopedScriptedColorPicker&) = delete;
    ScopedScriptedColorPicker& operator=(const ScopedScriptedColorPicker&) = delete;

    ScriptedColorPicker* operator->() { return fPicker.get(); }

private:
    std::shared_ptr<ScriptedColorPicker> fPicker;
    std::shared_ptr<ColorPickerPresenter> fPrevious;
};
