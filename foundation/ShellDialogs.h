// The station's file dialogs as the layers below the application shell reach them: the preference store's and
// the widgets' windows ask for a file to open or a name to save under, and the shell, built above them, installs
// its dialogs at start-up. Until then every call answers userCanceledErr, as if the operator had cancelled.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <functional>

struct ShellDialogs {
    // MyChooseFile: a file of `type` ('all ' for any), starting at `file`, with message `prompt` of the prompt
    // list; 0 with `file` set to the choice, userCanceledErr when cancelled.
    std::function<OSErr(FSSpec* file, OSType type, SInt16 prompt)> chooseFile;
    // MySaveFile: a name to save a file of `type` under, starting in the folder of `file`, proposing `name`, with
    // window title `title`; 0 with `file` set to the file to write, -1 otherwise. The dialog never deletes an
    // existing file: the caller replaces it only once its new contents are written whole.
    std::function<OSErr(FSSpec* file, ConstStr255Param name, OSType type, ConstStr255Param title)> saveFile;
    // MyChooseImageFileWithReply: any readable picture file; 0 with `file` set to the choice.
    std::function<OSErr(FSSpec* file)> chooseImageFile;
};

// Installs each dialog given; an empty one leaves the dialog installed before.
void InstallShellDialogs(const ShellDialogs& dialogs);
// Takes every dialog away (tests); a dialog then answers userCanceledErr and is reported as a read of an empty
// slot.
void ResetShellDialogs();

OSErr ShellChooseFile(FSSpec* file, OSType type, SInt16 prompt);
OSErr ShellSaveFile(FSSpec* file, ConstStr255Param name, OSType type, ConstStr255Param title);
OSErr ShellChooseImageFile(FSSpec* file);
