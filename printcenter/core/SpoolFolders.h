// The print center's folders: the spool folder (a setting) and the six job folders inside it.
#pragma once

#include <string>

extern const char* const sSpoolerJobsToBePrintedFolder; // "Jobs To Be Printed": the inbox
extern const char* const sSpoolerJobsInSpoolFolder;     // "Jobs In Spool": taken in, waiting or printing
extern const char* const sSpoolerJobsPrintedFolder;     // "Jobs Printed"
extern const char* const sSpoolerJobsNotPrintedFolder;  // "Jobs Not Printed": printing failed
extern const char* const sSpoolerJobsNotValidFolder;    // "Jobs Not Valid"
extern const char* const sSpoolerJobsCanceledFolder;    // "Jobs Canceled": made with the others, never used

// <spool folder>/<job folder>
std::string SpoolSubfolder(const char* folderName);
