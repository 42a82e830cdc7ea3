// What the hook slots share: a slot holds the reader or call a higher folder installs at start-up, so that a lower
// folder can ask it. Every slot registers under its name ("NamingSettingsReaders.baseName"), and each program's
// start-up fills every slot before anything reads one (docs/architecture.md lists them). A slot read while empty is
// a fault of the start-up: the read logs the slot's name once, tells the listener (tests fail the running test
// through it, see cmake/TestHookSlots.cpp) and answers what the caller gives for that case, which never opens a
// gate.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The registry

// Adds a slot under its name; `filled` tells whether something is installed in it now.
void RegisterHookSlot(std::string slot, std::function<bool()> filled);
// Every slot registered, in name order.
std::vector<std::string> RegisteredHookSlots();
// The slots that hold nothing now, in name order.
std::vector<std::string> EmptyHookSlots();

// A slot of a hook table that checks itself: it is a `std::function`, but testing it while empty (`if (slot)`, the
// way a caller picks its own answer) reports the read once the program's start-up has run (HookStartUpDone), named
// by the table that registered it. Before that (a test that runs a lower folder alone) the caller's own answer
// stands without a report. Copies of a table are not registered and never report.
template <class F> class HookSlot : public std::function<F> {
public:
    using std::function<F>::function;
    using std::function<F>::operator=;
    HookSlot() = default;

    explicit operator bool() const;
};

// Whether a slot holds something, without reporting a read.
template <class F> bool HookHolds(const std::function<F>& slot) {
    return static_cast<bool>(slot);
}

// One member of a table of readers, for RegisterHookTable: a `std::function` or a HookSlot.
template <class Table, class M> struct HookMember {
    const char* name;
    M Table::*member;
};
template <class Table, class M> HookMember<Table, M> HookMemberOf(const char* name, M Table::*member) {
    return {name, member};
}

// Remembers which slot lives at `address` (a member of an installed table), so that a HookSlot read while empty
// names itself.
void RegisterHookSlotAddress(const void* address, std::string slot);

// Registers each member of the installed table as the slot "<table>.<member>". Answers true, so that a file can
// register its table in the initialiser of a constant.
template <class Table, class... M>
bool RegisterHookTable(const char* table, const Table& installed, HookMember<Table, M>... members) {
    (RegisterHookSlot(std::string(table) + "." + members.name,
                      [&installed, member = members.member] { return HookHolds(installed.*member); }),
     ...);
    (RegisterHookSlotAddress(&(installed.*members.member), std::string(table) + "." + members.name), ...);
    return true;
}

// Registers a single installed call (not a table) as the slot `slot`.
template <class F> bool RegisterHookCall(const char* slot, const std::function<F>& installed) {
    RegisterHookSlot(slot, [&installed] { return HookHolds(installed); });
    RegisterHookSlotAddress(&installed, slot);
    return true;
}

// The program's start-up

// Called by a program's wiring once every table is installed: from then on a HookSlot read while empty is a fault
// of the start-up and is reported. A test that runs a program's real wiring has it called too.
void HookStartUpDone();
bool IsHookStartUpDone();

// Stand-ins: a slot answered by a least form of a part that is not built yet. The wiring marks it only through
// InstallStandIn, which names the slot and what replaces it; each program's start-up test lists them. A stand-in
// either installs its least form, or (without `install`) leaves the slot empty so that the reader's own answer for a
// missing part stands; such a slot is not reported when it is read.
struct HookStandIn {
    std::string slot;
    std::string replacedBy;
};
// Runs `install` (when given) and records the stand-in.
void InstallStandIn(const char* slot, const char* replacedBy, const std::function<void()>& install = {});
// The stand-ins marked so far, in slot order.
std::vector<HookStandIn> HookStandIns();
// The registered slots that hold nothing and are not stand-ins left to their readers: after a program's start-up,
// none.
std::vector<std::string> UnansweredHookSlots();

// Reads of an empty slot

// Called with the slot's name at every read of an empty slot, besides the log line. Tests install one that fails the
// running test; the programs install none. Inline, so that the tests' listener needs no library of its own.
using EmptyHookSlotListener = void (*)(const char* slot);
inline std::atomic<EmptyHookSlotListener>& EmptyHookSlotListenerSlot() {
    static std::atomic<EmptyHookSlotListener> listener{nullptr};
    return listener;
}

// Logs "hook slot <slot> was read while empty" (once per slot and run) and tells the listener.
void ReportEmptyHookSlot(const char* slot);
// The same for the registered slot at `address`, once the start-up has run; nothing for an unregistered address.
void ReportEmptyHookSlotAt(const void* address);

template <class F> HookSlot<F>::operator bool() const {
    const bool filled = HookHolds(static_cast<const std::function<F>&>(*this));
    if (!filled)
        ReportEmptyHookSlotAt(this);
    return filled;
}

// Installing and reading

template <class F> void InstallIfGiven(std::function<F>& slot, const std::function<F>& given) {
    if (given)
        slot = given;
}

// Installs every reader of `given` named by the member pointers that is not empty into `installed`.
template <class Readers, class... Slots>
void InstallEachGiven(Readers& installed, const Readers& given, Slots... slots) {
    (InstallIfGiven(installed.*slots, given.*slots), ...);
}

// The reader's answer; `empty` (reported) when nothing is installed.
template <class R, class... Args, class... Given>
R ReadOr(const char* slot, const std::function<R(Args...)>& reader, R empty, Given&&... args) {
    if (reader)
        return reader(std::forward<Given>(args)...);
    ReportEmptyHookSlot(slot);
    return empty;
}

// Makes the call; nothing (reported) when nothing is installed.
template <class... Args, class... Given>
void CallIfInstalled(const char* slot, const std::function<void(Args...)>& call, Given&&... args) {
    if (call)
        call(std::forward<Given>(args)...);
    else
        ReportEmptyHookSlot(slot);
}
