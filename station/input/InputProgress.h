// The progress window of the input handlers' longer walks (loading a folder, writing settings into every picture,
// reading a full image): started with the number of units, the progress view and a title, advanced once per
// unit and stopped when the walk ends, however it ends. Without the application's progress indicator it does
// nothing, so the walks run the same headless and in tests that make none.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "widgets/TMyProgressIndicator.h"

class InputProgress {
public:
    // `max` -1 shows an open-ended bar.
    InputProgress(long max, SInt16 view, const CStr255_AC& title) : fIndicator(gProgressIndicator) {
        if (fIndicator != nullptr)
            fIndicator->Start(max, view, title, 0);
    }
    ~InputProgress() {
        if (fIndicator != nullptr)
            fIndicator->Stop();
    }
    InputProgress(const InputProgress&) = delete;
    InputProgress& operator=(const InputProgress&) = delete;

    // Advances the bar and keeps the window and the application's events served.
    void Advance(long count = 1) {
        if (fIndicator != nullptr)
            fIndicator->Continue(count);
    }
    void SetFileName(const CStr255_AC& name) {
        if (fIndicator != nullptr)
            fIndicator->SetFileName(name);
    }
    void SetText1(const CStr255_AC& text) {
        if (fIndicator != nullptr)
            fIndicator->SetText1(text);
    }
    // Turns an open-ended bar into one that counts.
    void SetDeterminate() {
        if (fIndicator != nullptr)
            fIndicator->SetDeterminate(true);
    }

private:
    TMyProgressIndicator* fIndicator;
};

// The progress view of the long walks that name no view of their own.
constexpr SInt16 kDefaultInputProgressView = 9001;
