// For a test that reads hook slots while empty on purpose (to pin the answer a missing reader gives): while it
// lives, each read of an empty slot is recorded here instead of failing the test, so the test can check which slots
// were reported.
#pragma once

#include "foundation/ReaderSlots.h"

#include <mutex>
#include <string>
#include <vector>

class RecordedEmptyHookReads {
public:
    RecordedEmptyHookReads() {
        {
            std::lock_guard guard(lock());
            recorded().clear();
        }
        fBefore = EmptyHookSlotListenerSlot().exchange(&Record);
    }
    ~RecordedEmptyHookReads() { EmptyHookSlotListenerSlot().store(fBefore); }
    RecordedEmptyHookReads(const RecordedEmptyHookReads&) = delete;
    RecordedEmptyHookReads& operator=(const RecordedEmptyHookReads&) = delete;

    // The slots read while empty, in the order of the reads.
    std::vector<std::string> slots() const {
        std::lock_guard guard(lock());
        return recorded();
    }

private:
    static std::mutex& lock() {
        static std::mutex instance;
        return instance;
    }
    static std::vector<std::string>& recorded() {
        static std::vector<std::string> instance;
        return instance;
    }
    static void Record(const char* slot) {
        std::lock_guard guard(lock());
        recorded().push_back(slot);
    }

    EmptyHookSlotListener fBefore = nullptr;
};
