// The package order log of a compiled folder: its log folder, the records of each picture's ordered package
// items, the text file "Package Orders" and the JPEG copies of the pictures beside it.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <array>
#include <vector>

class TFile;

// One line of the log: customer, picture name, package name, canvas name, quantity, the picture's full path.
struct OrderLogRecord {
    std::array<CStr255_AC, 6> fields;
};
// The log's records, kept ordered by picture name (records of the same picture name in the order added).
using OrderLogRecords = std::vector<OrderLogRecord>;

constexpr const char* kPackageOrdersFileName = "Package Orders";

// "Package Orders" in the folder given by the reference's volume and folder id (its own name is not used), open
// for writing: created when missing, emptied when `replace`, else written after its end. Null when it cannot be
// made ("createPackageLogFile: Unable to file…") or opened.
TFile* createPackageLogFile(const FSSpec& folder, bool replace);

// The log folder's name for a compiled folder and a date (MM-DD-YYYY): "Log ", the folder's name, " ", the date,
// in at most 31 characters. The folder's name is shortened to fit, never the date, so that each day keeps a
// folder of its own.
CStr255_AC LogFolderName(const CStr255_AC& folderName, const CStr255_AC& date);

// The full path of a file, at most 255 characters.
CStr255_AC FSSpec2PathName(const FSSpec& spec);

// Adds the records of one picture: one for each item (of quantity above 0) of each package the picture's student
// order file orders. A picture without a readable order file adds nothing.
void WriteLog(const FSSpec& pictureSpec, const CStr255_AC& pictureName, OrderLogRecords& records);
// Writes the records into "Package Orders" of the log folder (its volume, its own directory ID in the parent
// field): fields separated by tabs, each line ended by a carriage return. The file, closed, or null when it could
// not be opened (nothing written).
TFile* writeDataToLogFile(const FSSpec& logFolder, const OrderLogRecords& records, bool replaceLog);

// Copies the pictures of the current input list as JPEGs (when `writeJPEGs`) into the compiled folder's log folder
// of today, writes their records into its "Package Orders", and marks each picture's customer processed: with
// JPEG copies wanted, only once its copy was written. The list is emptied. The log file, or null when there is
// none. The folder is named by its volume, its parent's ID and its name (a chosen folder has an empty name and
// its own directory ID in the parent field).
TFile* SaveFilesAsJPEGAndWriteLogFile(const FSSpec& folder, bool replaceLog, bool writeJPEGs);
