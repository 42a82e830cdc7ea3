/*
 * Holds one table of two callbacks, which the install and reset calls change and the two
 * forwarding calls read.
 */
#include "processor/imaging/ImagingHooks.h"

#include "foundation/ReaderSlots.h"

namespace processor {

namespace {

tProcessorImagingHooks gHooks;
using H = tProcessorImagingHooks;
// Registration runs during static initialization, so gHooks must stay defined above it.
[[maybe_unused]] const bool kRegistered =
    RegisterHookTable("tProcessorImagingHooks", gHooks, HookMemberOf("idleProgress", &H::idleProgress),
                      HookMemberOf("pollEvent", &H::pollEvent));

} // namespace

void InstallProcessorImagingHooks(const tProcessorImagingHooks& hooks) {
    InstallEachGiven(gHooks, hooks, &H::idleProgress, &H::pollEvent);
}

// Assigning a fresh table empties both slots, which installing empty hooks cannot do.
void ResetProcessorImagingHooks() {
    gHooks = {};
}

void IdleProcessorProgress() {
    CallIfInstalled("tProcessorImagingHooks.idleProgress", gHooks.idleProgress);
}

void ProcessorPollEvent() {
    CallIfInstalled("tProcessorImagingHooks.pollEvent", gHooks.pollEvent);
}

} // namespace processor
