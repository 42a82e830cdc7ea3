// A list of file objects kept in ascending order of their names, compared without regard to case over the first
// name's length, so that two names of which one begins the other compare equal.
#pragma once

#include "platform/macapp/CList_AC.h"

class TSortedByNameFileList : public CSortedList_AC {
public:
    TSortedByNameFileList() = default;
    ~TSortedByNameFileList() override;
    // The entries are TFile objects.
    CompareResult_AC Compare(const void* item1, const void* item2) const override;
};
