// The sitting folder: made (or chosen) inside the main images folder by the start-sitting settings' naming mode,
// kept as the current sitting folder and handed to the input handler as the place new pictures go; the enabled
// capture sub-folders inside it; the barcode sitting's last stage; and the sitting's date and time texts that the
// stamps print.
#pragma once

#include "platform/carbon/DateTime.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <functional>
#include <string>

// The current sitting folder: its volume, its own directory id (in the parent field) and its name.
extern FSSpec gSittingFSSpec;

// Resources of the sitting folder's questions.
enum : SInt16 {
    kSittingFolderNameWindow = 1017,
    kExistingSittingFolderAlert = 1005,
    kChooseSittingFolderPrompt = 25,
    kFolderErrorMessages = 4104,
};
constexpr OSType kResumeSittingFolder = FOUR_CHAR_CODE("rsme");
constexpr const char* kSittingFolderComment = "Nelv1000 Folder";
constexpr const char* kTemporarySittingFolderName = "NELV TEMP FOLDER";

struct SittingFolderDialogs {
    // Poses the sitting-folder window (1017) with `name` in its field 'ctnm': the dismisser, and the text typed.
    std::function<OSType(CStr255_AC& name)> askFolderName;
    // Poses the base-name window (1021), 'text' showing "Base Name": the dismisser, and the text typed in 'name'.
    std::function<OSType(CStr255_AC& name)> askBaseName;
    // The sitting-folder window answering the text typed in its own letters (UTF-8); when set it is asked instead
    // of askFolderName.
    std::function<OSType(std::string& utf8Name)> askFolderNameInLetters = {};
};
// The base-name window (1021) through the installed dialog or the window itself.
OSType AskPreviewBaseName(CStr255_AC& name);
// Installs the dialog given (an empty one restores the window itself); answers the one replaced.
SittingFolderDialogs SetSittingFolderDialogs(SittingFolderDialogs dialogs);

// "12-15-2026": month, day, four-digit year.
CStr255_AC GetDateString(const DateTimeRec& when);
// "9;05;03 AM": a 12-hour clock (hour 0 stays 0), semicolons between the parts.
CStr255_AC GetTimeString(const DateTimeRec& when);
// The date-and-time folder name of the current moment ("ƒ" at its end), by the sitting-folder mode; the date and
// time texts become the sitting's.
CStr255_AC BuildDateTimeString();
CStr255_AC BuildDateTimeString(const DateTimeRec& when);

// Creates or chooses the sitting folder: 0, -99 when the operator cancelled, else the file system's result (-120
// when the main images folder is missing).
SInt16 CreateCustomFolder();
// Creates the enabled capture sub-folders (5 down to 1) inside `folder`, each time taking the one made as the
// folder, and makes the last the input handler's sitting folder.
void CreateAllInFolders(FSSpec& folder);
// The barcode sitting's last stage: the custom-named sitting folder, into which the temporary folder's files are
// copied.
SInt16 DoFinalStep();
// The sitting's date and time texts and folder name for stamps; style 1 or 2 takes the current date in that
// system date style.
void GetStartSittingFolderCreationStrings(CStr255_AC& date, CStr255_AC& time, CStr255_AC& folderName, SInt16 style);

// The sitting's date and time texts as the last date-and-time name left them.
const CStr255_AC& GetSittingDateText();
const CStr255_AC& GetSittingTimeText();
