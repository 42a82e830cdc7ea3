// The backup of a sitting's pictures into one of the five backup folders: the files themselves, or re-saved as
// JPEG, TIFF or PICT files after the rotation, crop, resize and turn the backup record asks for. Posted when a
// sitting is backed up; its work is done in DoIt.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TCommand.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "prefs/StartSittingPrefs.h"

#include <string>
#include <vector>

// The command number of the file-copy commands.
constexpr CommandNumber cBackupFilesCommand = 1327;

// The name a picture gets in the backup: for a save type other than 1 the text after its last '.' is replaced by
// the type's extension of the input-type table (2 ".TIF", 3 ".jpg", 5 ".pct", 6 ".tif"; appended when the name has
// none): IMG.jpeg → IMG.jpg, IMG → IMG.jpg.
CStr255_AC BackupFileName(const CStr255_AC& name, SInt16 saveType);

class TBackupFilesCommand : public TCommand {
public:
    // The record (not owned), the pictures (files of the current list; the record's use-given-list flag takes
    // them, else the files the camera saved in the sitting), the colour-balance flag and the backup number (1 to
    // 5). The sitting folder's name names the sub-folder of mode 0.
    TBackupFilesCommand(tBackupFilesStruct* record, std::vector<FSSpec> pictures, std::vector<FSSpec> cameraSavedFiles,
                        bool colorBalance, SInt16 number, CStr255_AC sittingFolderName);

    void DoIt() override;
    // The destination (its volume, and its own directory ID in the parent field): true to go on.
    bool ShowDestinationDialog(FSSpec& destination);
    // The folder named by the operator inside `folder` (created when new, or an existing one confirmed with alert
    // 1015): 0, or -99 when cancelled. `folder` then names it.
    SInt16 PromptForNewFolderName(FSSpec& folder);
    // The current picture re-saved in the save type into the destination: true when the file was written.
    bool SaveAsCustomType(const FSSpec& destination, SInt16 saveType, const CStr255_AC& name);
    // The record's target size (768 × 512 for 0 × 0, exchanged to the image's orientation when asked) cropped and
    // resized from the image: a new image, or the given one when none can be made.
    GWorldPtr CropGWorldToNewSize(GWorldPtr image);
    // The image turned to the record's wanted orientation: a new image (the given one released), or the given one.
    GWorldPtr SetOrientation(GWorldPtr image);

    // Why the last backup stopped early (empty when it went through or was cancelled).
    const std::string& Failure() const { return fFailure; }

private:
    tBackupFilesStruct* fRecord;
    std::vector<FSSpec> fPictures;
    std::vector<FSSpec> fCameraSavedFiles;
    bool fColorBalance;
    SInt16 fNumber;
    CStr255_AC fSittingFolderName;
    std::string fFailure;
};
