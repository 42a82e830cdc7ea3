// Linked into every GoogleTest binary: a hook slot read while empty fails the test that reads it, naming the slot.
// A test that runs a lower folder without the one above installs its own answers in its set-up. Only the listener's
// inline slot is used here, so a binary that links no hook slot needs nothing more.
#include "foundation/ReaderSlots.h"

#include <gtest/gtest.h>

namespace {

void FailTheRunningTest(const char* slot) {
    ADD_FAILURE() << "hook slot " << slot
                  << " was read while empty: install an answer for it in the test's set-up (the programs' start-up "
                     "installs every slot, see docs/architecture.md)";
}

[[maybe_unused]] const bool gInstalled = [] {
    EmptyHookSlotListenerSlot().store(FailTheRunningTest);
    return true;
}();

} // namespace
