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

// One member of a table of readers, for RegisterHookTable.
template <class Table, class F> struct HookMember {
    const char* name;
    std::function<F> Table::*member;
};
template <class Table, class F> HookMember<Table, F> HookMemberOf(const char* name, std::function<F> Table::*member) {
    return {name, member};
}

// Registers each member of the installed table as the slot "<table>.<member>". Answers true, so that a file can
// register its table in the initialiser of a constant.
template <class Table, class... F>
bool RegisterHookTable(const char* table, const Table& installed, HookMember<Table, F>... members) {
    (RegisterHookSlot(std::string(table) + "." + members.name,
                      [&installed, member = members.member] { return bool(installed.*member); }),
     ...);
    return true;
}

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
