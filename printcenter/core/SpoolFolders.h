// The print center's folders: the spool folder (a setting) and the six job folders inside it, and the one way a
// job moves between them.
#pragma once

#include <string>

extern const char* const sSpoolerJobsToBePrintedFolder; // "Jobs To Be Printed": the inbox
extern const char* const sSpoolerJobsInSpoolFolder;     // "Jobs In Spool": taken in, waiting or printing
extern const char* const sSpoolerJobsPrintedFolder;     // "Jobs Printed"
extern const char* const sSpoolerJobsNotPrintedFolder;  // "Jobs Not Printed": printing failed
extern const char* const sSpoolerJobsNotValidFolder;    // "Jobs Not Valid"
extern const char* const sSpoolerJobsCanceledFolder;    // "Jobs Canceled": made with the others, never used
// The file in the spool folder whose lock the running print center holds, so that no second copy works on the
// same folder (hidden, so neither intake nor the operator's listing takes it for a job).
extern const char* const sSpoolFolderLockFile;

// <spool folder>/<job folder>
std::string SpoolSubfolder(const char* folderName);

// The longest name a folder entry may have, in bytes.
constexpr std::size_t kMaxFileNameBytes = 255;

// A name for `name` in the folder that nothing holds yet: the name itself, else the name with "_0001" ...
// "_9999" appended, its base shortened (never inside a UTF-8 character) so that the whole stays within
// kMaxFileNameBytes. Empty when every numbered name is taken.
std::string FreeNameIn(const std::string& folder, const std::string& name);

// Moves the file at `source` into the folder under a free name (FreeNameIn), never replacing anything; a name
// taken between the look and the move makes it try the next one. The name used goes to `movedName`; on failure
// false, with the reason in `error`.
bool MoveToFreeName(const std::string& source, const std::string& folder, const std::string& name,
                    std::string* movedName = nullptr, std::string* error = nullptr);
