/*
 * Puts up the navigation dialogs for adding pictures and naming a copy, each call building its own
 * request and returning false when the operator cancels.
 */
#include "station/app/AddFilesDialogs.h"

#include "station/app/FileDialogs.h"

bool myChooseFilesOrFolders(const FSSpec& start, SInt16 prompt, const CStr255_AC& title, AEDescList& selection) {
    CNelvNavClass navigation;
    navigation.SetDefaultFolder(&start);
    navigation.SetPrompt(prompt);
    navigation.SetTitle(title);
    if (!navigation.ChooseFileOrFolder())
        return false;
    // Assigned only after confirmation, so a cancel leaves the caller's list untouched.
    selection = navigation.GetSelection();
    return true;
}

bool myChooseFolderFrom(const FSSpec& start, SInt16 prompt, SInt16& vRefNum, SInt32& dirID) {
    // The dialog call takes these by reference, as starting folder and result; working on copies
    // keeps the caller's pair unchanged on cancel.
    SInt16 chosenVRefNum = start.vRefNum;
    SInt32 chosenDirID = start.parID;
    if (!myNewChooseFolder(chosenVRefNum, chosenDirID, true, prompt))
        return false;
    vRefNum = chosenVRefNum;
    dirID = chosenDirID;
    return true;
}

bool mySaveImageCopyAs(const FSSpec& start, SInt16 prompt, const CStr255_AC& extension, FSSpec& chosen) {
    CNelvNavClass navigation;
    navigation.SetDefaultFolder(&start);
    navigation.SetPrompt(prompt);
    // Set outside the navigation object, so it has to precede SaveFile.
    setDefaultExtension(extension);
    return navigation.SaveFile(&chosen);
}
