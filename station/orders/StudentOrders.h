// An order of packages as the school-photography and order windows hand it to printing.
#pragma once

#include "platform/carbon/MacTypes.h"

constexpr int kOrderEntries = 50;

// FIXME: only the record printing reads; the order windows and files that fill it are not built.
struct tStudentOrderEntry {
    SInt16 package;
    SInt16 quantity; // an entry of 0 or less is skipped
};

struct tStudentOrderStruct {
    tStudentOrderEntry entries[kOrderEntries];
};
static_assert(sizeof(tStudentOrderStruct) == 200);
