// The registry of hook slots and the report of a read while empty.

#include "foundation/ReaderSlots.h"

#include "platform/appkit/NSLog.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace {

// Slots register while the program's statics are built, so the registry is built on first use.
struct Registry {
    // Guards the four maps below. It is not recursive, so no function here may call another that
    // takes it, or run a slot's check, while holding it.
    std::mutex lock;
    std::map<std::string, std::function<bool()>> slots;
    std::set<std::string> reported;
    // Keyed by where the installed member itself lives, so a copied table, whose members have
    // other addresses, finds no entry.
    std::map<const void*, std::string> addresses;
    std::map<std::string, std::string> standIns;
};

// Atomic and outside the lock, so a read during start-up can be dismissed without touching the
// registry.
std::atomic<bool> gStartUpDone{false};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

void RegisterHookSlot(std::string slot, std::function<bool()> filled) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Registering a name again replaces its earlier check.
    r.slots[std::move(slot)] = std::move(filled);
}

std::vector<std::string> RegisteredHookSlots() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    std::vector<std::string> names;
    for (const auto& [name, filled] : r.slots)
        names.push_back(name);
    return names;
}

std::vector<std::string> EmptyHookSlots() {
    // Copied out first: a slot's own check may take its table's lock.
    std::map<std::string, std::function<bool()>> slots;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        slots = r.slots;
    }
    std::vector<std::string> empty;
    for (const auto& [name, filled] : slots)
        if (!filled())
            empty.push_back(name);
    return empty;
}

void RegisterHookSlotAddress(const void* address, std::string slot) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.addresses[address] = std::move(slot);
}

void HookStartUpDone() {
    gStartUpDone.store(true);
}

bool IsHookStartUpDone() {
    return gStartUpDone.load();
}

void InstallStandIn(const char* slot, const char* replacedBy, const std::function<void()>& install) {
    if (install)
        install();
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.standIns[slot] = replacedBy;
}

std::vector<HookStandIn> HookStandIns() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    std::vector<HookStandIn> standIns;
    for (const auto& [slot, replacedBy] : r.standIns)
        standIns.push_back({slot, replacedBy});
    return standIns;
}

std::vector<std::string> UnansweredHookSlots() {
    std::vector<std::string> unanswered;
    const std::vector<HookStandIn> standIns = HookStandIns();
    for (const std::string& slot : EmptyHookSlots()) {
        const bool standIn =
            std::any_of(standIns.begin(), standIns.end(), [&slot](const HookStandIn& s) { return s.slot == slot; });
        if (!standIn)
            unanswered.push_back(slot);
    }
    return unanswered;
}

void ReportEmptyHookSlotAt(const void* address) {
    if (!gStartUpDone.load())
        return;
    std::string slot;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        const auto found = r.addresses.find(address);
        if (found == r.addresses.end() || r.standIns.count(found->second) != 0)
            return;
        // Copied so that the name outlives the lock, which must be released first because
        // ReportEmptyHookSlot takes it again.
        slot = found->second;
    }
    ReportEmptyHookSlot(slot.c_str());
}

// Does not check for start-up itself: ReadOr and CallIfInstalled come here directly and so report
// even before HookStartUpDone.
void ReportEmptyHookSlot(const char* slot) {
    bool first = false;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        // The insertion succeeds only for a name not yet in the set, which limits the log to one
        // line per slot.
        first = r.reported.insert(slot).second;
    }
    if (first)
        cocoa::NSLog(std::string("hook slot ") + slot +
                     " was read while empty: the program's start-up installs nothing there");
    // Runs at repeated reads too, and outside the lock, so a listener may query the registry.
    if (const EmptyHookSlotListener listener = EmptyHookSlotListenerSlot().load())
        listener(slot);
}
