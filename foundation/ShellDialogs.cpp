// The installed file dialogs. A dialog is copied out under the lock and run outside it, since it is modal and
// may itself install or reset dialogs.

#include "foundation/ShellDialogs.h"

#include "foundation/ReaderSlots.h"

#include <mutex>

namespace {

// Guards every access to gDialogs. It is not recursive, so code holding it must not call
// installed().
std::mutex gLock;
ShellDialogs gDialogs;

// The result is copied before the guard lets go, so the caller's dialog stays callable even if
// another thread replaces or clears the slot meanwhile.
template <class F> std::function<F> installed(std::function<F> ShellDialogs::*dialog) {
    std::lock_guard guard(gLock);
    return gDialogs.*dialog;
}

// Registration runs during static initialisation; each lambda looks at its slot afresh when
// called, so a dialog installed later is seen.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("ShellDialogs.chooseFile", [] { return bool(installed(&ShellDialogs::chooseFile)); });
    RegisterHookSlot("ShellDialogs.saveFile", [] { return bool(installed(&ShellDialogs::saveFile)); });
    RegisterHookSlot("ShellDialogs.chooseImageFile", [] { return bool(installed(&ShellDialogs::chooseImageFile)); });
    return true;
}();

} // namespace

void InstallShellDialogs(const ShellDialogs& dialogs) {
    std::lock_guard guard(gLock);
    // One lock covers all three slots; installing only saveFile leaves the other two as they were.
    InstallEachGiven(gDialogs, dialogs, &ShellDialogs::chooseFile, &ShellDialogs::saveFile,
                     &ShellDialogs::chooseImageFile);
}

void ResetShellDialogs() {
    std::lock_guard guard(gLock);
    gDialogs = {};
}

OSErr ShellChooseFile(FSSpec* file, OSType type, SInt16 prompt) {
    auto dialog = installed(&ShellDialogs::chooseFile);
    // With no dialog installed, the caller gets the same code as for a cancelled one.
    return ReadOr("ShellDialogs.chooseFile", dialog, OSErr(userCanceledErr), file, type, prompt);
}

OSErr ShellSaveFile(FSSpec* file, ConstStr255Param name, OSType type, ConstStr255Param title) {
    auto dialog = installed(&ShellDialogs::saveFile);
    return ReadOr("ShellDialogs.saveFile", dialog, OSErr(userCanceledErr), file, name, type, title);
}

OSErr ShellChooseImageFile(FSSpec* file) {
    auto dialog = installed(&ShellDialogs::chooseImageFile);
    return ReadOr("ShellDialogs.chooseImageFile", dialog, OSErr(userCanceledErr), file);
}
