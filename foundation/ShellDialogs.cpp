// The installed file dialogs. A dialog is copied out under the lock and run outside it, since it is modal and
// may itself install or reset dialogs.

#include "foundation/ShellDialogs.h"

#include "foundation/ReaderSlots.h"

#include <mutex>

namespace {

std::mutex gLock;
ShellDialogs gDialogs;

template <class F> std::function<F> installed(std::function<F> ShellDialogs::*dialog) {
    std::lock_guard guard(gLock);
    return gDialogs.*dialog;
}

} // namespace

void InstallShellDialogs(const ShellDialogs& dialogs) {
    std::lock_guard guard(gLock);
    InstallEachGiven(gDialogs, dialogs, &ShellDialogs::chooseFile, &ShellDialogs::saveFile,
                     &ShellDialogs::chooseImageFile);
}

void ResetShellDialogs() {
    std::lock_guard guard(gLock);
    gDialogs = {};
}

OSErr ShellChooseFile(FSSpec* file, OSType type, SInt16 prompt) {
    auto dialog = installed(&ShellDialogs::chooseFile);
    return dialog ? dialog(file, type, prompt) : OSErr(userCanceledErr);
}

OSErr ShellSaveFile(FSSpec* file, ConstStr255Param name, OSType type, ConstStr255Param title) {
    auto dialog = installed(&ShellDialogs::saveFile);
    return dialog ? dialog(file, name, type, title) : OSErr(userCanceledErr);
}

OSErr ShellChooseImageFile(FSSpec* file) {
    auto dialog = installed(&ShellDialogs::chooseImageFile);
    return dialog ? dialog(file) : OSErr(userCanceledErr);
}
