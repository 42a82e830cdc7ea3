// The student order file: one file beside a picture, named after it with ".i" (the older name) or ".info", holding
// the student's package quantities.
// FIXME: reading and writing the order files and finding a picture's order file (doesStudentOrderFileExistNew) are
// not built; only the name rule is.
#pragma once

#include "platform/macapp/CStr255_AC.h"

// True when the name ends in ".i" or ".info" (the folder listings leave such files out of image lists).
bool isStudentOrderFileName(const CStr255_AC& name);
