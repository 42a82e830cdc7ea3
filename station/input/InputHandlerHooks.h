// What the input handlers ask of folders above them through slots that the station's start-up fills
// (station/program/StationHooks.cpp): the application shell's navigation dialogs, and the order part's rules for
// image numbers in file names and its gathering of a folder tree. Tests install scripted answers. A slot read while
// empty answers as a cancelled dialog or a name that carries no number, and is reported (foundation/ReaderSlots.h).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/navigation/Navigation.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>

struct InputHandlerDialogs {
    // A navigation dialog that chooses files or folders, opening in `start` (its volume and directory ID), with
    // message `prompt` of the prompt list and the window title; true with the selection when confirmed.
    std::function<bool(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection)>
        chooseFilesOrFolders;
    // A navigation dialog that chooses one folder, opening in `start`; true with the folder's volume and its own
    // directory ID when confirmed.
    std::function<bool(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID)> chooseFolder;
};

// Installs each dialog given; an empty one leaves the one installed before.
void InstallInputHandlerDialogs(const InputHandlerDialogs& dialogs);
// Takes every dialog away (tests).
void ResetInputHandlerDialogs();

bool InputChooseFilesOrFolders(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection);
bool InputChooseFolder(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID);

struct InputOrderCalls {
    // Whether the file name carries the image number under the current naming scheme (matchImage).
    std::function<bool(const CStr255_AC& name, long number)> matchImage;
    // Adds the pictures of the folder (its volume, its parent's ID and its name) and of all its sub-folders to the
    // current input list (getAllFilesInFolder); 0, or -99 when the operator stopped it.
    std::function<SInt16(const FSSpec& folder)> getAllFilesInFolder;
};

void InstallInputOrderCalls(const InputOrderCalls& calls);
void ResetInputOrderCalls();

bool InputMatchImage(const CStr255_AC& name, long number);
SInt16 InputGetAllFilesInFolder(const FSSpec& folder);

class TImageFileObject;

// The preview windows that show one picture of the list (they are above this folder). Each takes the picture over
// and answers true; false leaves it with the caller, which disposes of it.
struct InputPreviewCalls {
    // The print-preview window shows the picture with its file name, for that image of the list (DoPrintPreview).
    std::function<bool(GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image)> doPrintPreview;
    // The preview window of that view description shows the picture, titled (DoPrintPreviewNew).
    std::function<bool(GWorldPtr picture, SInt16 viewID, const CStr255_AC& title)> doPrintPreviewNew;
};

void InstallInputPreviewCalls(const InputPreviewCalls& calls);
void ResetInputPreviewCalls();

bool InputDoPrintPreview(GWorldPtr picture, const CStr255_AC& name, TImageFileObject* image);
bool InputDoPrintPreviewNew(GWorldPtr picture, SInt16 viewID, const CStr255_AC& title);
