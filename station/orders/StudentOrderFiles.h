// The student order file: one file beside a picture, named after it with ".i" (the older name) or ".info", holding
// the student's package quantities: 50 entries of package number and quantity, 200 bytes, big-endian.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/orders/StudentOrders.h"

class TFile;

// The station's own text files (order, customer and point-of-sale files): type 'TEXT', creator 'HVKz'.
constexpr OSType kStationFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kStationFileCreator = FOUR_CHAR_CODE("HVKz");
// A file object (the caller's) for the file, which is created when missing, for reading and writing; the
// reference is left naming the file as the file system holds it. Null when the folder cannot be read or the file
// not made, after a message; the error in `error`.
TFile* createFileObject(FSSpec& file, OSErr* error = nullptr);

// True when the name ends in ".i" or ".info" (the folder listings leave such files out of image lists).
bool isStudentOrderFileName(const CStr255_AC& name);

// The picture's reference turned into its order file's, in the same folder: the picture's full name followed by
// ".info" (current) or ".i" (old). False when that name does not fit a file reference.
bool formStudentOrderFileName(FSSpec& spec);
bool formStudentOrderFileNameOld(FSSpec& spec);
// Whether the picture's order file exists, the current name first; the reference is left naming the file found,
// else the old name. A picture whose customer is its whole name (no "_", no ".") would have its customer file as
// its current order name: that file is never taken as the order, the old name is used.
bool doesStudentOrderFileExistNew(FSSpec& spec);
bool doesStudentOrderFileExist(FSSpec spec);
// The picture's existing order file (as doesStudentOrderFileExistNew finds it) in `orderFile`; false, leaving
// `orderFile` as it was, when the picture has none.
bool findStudentOrderFile(const FSSpec& picture, FSSpec& orderFile);
// Reads the picture's order file over the record, preset to package k, quantity 0 for entry k; false when there is
// no order file, it does not open or read, or it is damaged (empty, or cut inside an entry: refused with a
// message). A file that holds fewer whole entries than 50 gives those entries.
bool readStudentOrderFile(const FSSpec& picture, tStudentOrderStruct* record);

// Open the order file itself for reading and writing (type 'TEXT', creator 'HVKz' when it is created), its data
// fork's reference number in `refNum`; false after the message that says what failed. The create form makes the
// file; the open form opens it, also creating a missing one.
bool createStudentOrderFile(const FSSpec& file, SInt16& refNum);
bool openStudentOrderFile(const FSSpec& file, SInt16& refNum);
// Writes the record as the picture's order file: over the first 200 bytes of the file found under either name (a
// longer file keeps its tail), else into a new file under the old name. Then, whether or not that worked, the date
// ordered of the picture's customer in the picture's folder is set (updateDateOrdered). A null record does nothing.
// True when the 200 bytes were written.
bool writeStudentOrderFile(const FSSpec& picture, const tStudentOrderStruct* record);
// True when the picture's order file holds a quantity of at least 1 for one of the defined packages (at most 50;
// with none defined, the first entry alone is looked at). An entry the file does not hold has no order.
bool doesStudentHaveOrders(const FSSpec& picture);

// The customer-order setting 'auto': the pictures of students with orders are marked as they are loaded and after
// order entry. A 16-bit flag at offset 200 of the customer-order record; any value but 0 is on.
bool markOrderedPicturesAutomatically();
