// What the processor's image helpers ask of the program around them while they work on the job thread: one
// animation step of the progress bar (every 50 rows of a resize made here) and the redraw of the windows that need
// it (after a resize, between the passes of a toning). The processor's start-up installs both; until then a call does
// nothing and is reported as a read of an empty slot.
#pragma once

#include <functional>

namespace processor {

struct tProcessorImagingHooks {
    std::function<void()> idleProgress; // gProgressIndicator->IdleProgress()
    std::function<void()> pollEvent;    // myPollEvent
};

// Installs each hook given; an empty one leaves the one installed before.
void InstallProcessorImagingHooks(const tProcessorImagingHooks& hooks);
// Takes every hook away (tests).
void ResetProcessorImagingHooks();

// The calls themselves, for the helpers of this folder and the renderer.
void IdleProcessorProgress();
void ProcessorPollEvent();

} // namespace processor
