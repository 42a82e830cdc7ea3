// The student order file: one file beside a picture, named after it with ".i" (the older name) or ".info", holding
// the student's package quantities: 50 entries of package number and quantity, 200 bytes, big-endian.
// FIXME: writing the order files (writeStudentOrderFile, createStudentOrderFile) and doesStudentHaveOrders are not
// built.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"
#include "station/orders/StudentOrders.h"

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
// Reads the picture's order file over the record, preset to package k, quantity 0 for entry k; false when there is
// no order file or it does not open.
bool readStudentOrderFile(const FSSpec& picture, tStudentOrderStruct* record);
