// An order of packages as the school-photography and order windows hand it to printing.
#pragma once

#include "platform/carbon/MacTypes.h"

constexpr int kOrderEntries = 50;

// The school photography view and the package quantity window fill it, the student order files read and write it
// and the order printing reads it.
struct tStudentOrderEntry {
    SInt16 package;
    SInt16 quantity; // an entry of 0 or less is skipped
};

struct tStudentOrderStruct {
    tStudentOrderEntry entries[kOrderEntries];
};
static_assert(sizeof(tStudentOrderStruct) == 200);
