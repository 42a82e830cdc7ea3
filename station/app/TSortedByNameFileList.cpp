/*
 * Supplies the ordering a sorted file list works by, reducing the sign of a name comparison to
 * less, equal or greater.
 */
#include "station/app/TSortedByNameFileList.h"

#include "foundation/StringUtils.h"
#include "platform/macapp/TFile.h"

TSortedByNameFileList::~TSortedByNameFileList() = default;

CompareResult_AC TSortedByNameFileList::Compare(const void* item1, const void* item2) const {
    // The casts are unchecked, so both entries must really be TFile objects.
    const CStr255_AC first = static_cast<const TFile*>(item1)->GetName();
    const CStr255_AC second = static_cast<const TFile*>(item2)->GetName();
    const SInt16 order = pstrcomp3(first, second);
    return order < 0 ? kLessThan_AC : order > 0 ? kGreaterThan_AC : kEqual_AC;
}
