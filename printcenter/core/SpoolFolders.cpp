// The job folders' names.
#include "printcenter/core/SpoolFolders.h"

#include "printcenter/core/Preferences.h"

const char* const sSpoolerJobsToBePrintedFolder = "Jobs To Be Printed";
const char* const sSpoolerJobsInSpoolFolder = "Jobs In Spool";
const char* const sSpoolerJobsPrintedFolder = "Jobs Printed";
const char* const sSpoolerJobsNotPrintedFolder = "Jobs Not Printed";
const char* const sSpoolerJobsNotValidFolder = "Jobs Not Valid";
const char* const sSpoolerJobsCanceledFolder = "Jobs Canceled";

std::string SpoolSubfolder(const char* folderName) {
    return Preferences::getSpoolFolder() + "/" + folderName;
}
