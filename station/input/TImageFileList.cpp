#include "station/input/TImageFileList.h"

#include "foundation/FileLookup.h"
#include "platform/macapp/TFile.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileObject.h"

#include <algorithm>
#include <cstring>

namespace {

CustomerFieldLookup gCustomerFieldLookup = nullptr;

FSSpec SpecOf(const TImageFileObject* image) {
    FSSpec spec{};
    if (image != nullptr && image->GetFile() != nullptr)
        image->GetFile()->GetFileSpec(spec);
    return spec;
}

CompareResult_AC Order(int difference) {
    return difference < 0 ? kLessThan_AC : difference > 0 ? kGreaterThan_AC : kEqual_AC;
}

} // namespace

int CompareNameText(const CStr255_AC& a, const CStr255_AC& b) {
    Str255 upperA, upperB;
    std::copy(a.Ptr(), a.Ptr() + a.Length() + 1, upperA);
    std::copy(b.Ptr(), b.Ptr() + b.Length() + 1, upperB);
    myUpperString(upperA);
    myUpperString(upperB);
    const std::string_view foldedA(reinterpret_cast<const char*>(upperA + 1), upperA[0]);
    const std::string_view foldedB(reinterpret_cast<const char*>(upperB + 1), upperB[0]);
    if (const int folded = foldedA.compare(foldedB); folded != 0)
        return folded;
    return a.View().compare(b.View());
}

void SetCustomerFieldLookup(CustomerFieldLookup lookup) {
    gCustomerFieldLookup = lookup;
}

void TImageFileList::SetSortFields(SInt16 primary, SInt16 secondary) {
    fPrimarySortField = primary;
    fSecondarySortField = secondary;
}

TImageFileObject* TImageFileList::ImageAt(ArrayIndex_AC index) const {
    return static_cast<TImageFileObject*>(At(index));
}

void TImageFileList::Insert(TImageFileObject* image) {
    InsertLast(image);
    Changed(kImageAdded, image);
}

CompareResult_AC TImageFileList::Compare(const void* item1, const void* item2) const {
    const auto* a = static_cast<const TImageFileObject*>(item1);
    const auto* b = static_cast<const TImageFileObject*>(item2);
    if (fPrimarySortField == kSortByCreationDate && fSecondarySortField == kSortByCreationDate) {
        const UInt32 dateA = a->GetCreationDate(), dateB = b->GetCreationDate();
        return dateA < dateB ? kLessThan_AC : dateA > dateB ? kGreaterThan_AC : kEqual_AC;
    }
    if (fPrimarySortField == kSortDefault && fSecondarySortField == kSortDefault) {
        if (a->IsImageMarked() != b->IsImageMarked())
            return a->IsImageMarked() ? kLessThan_AC : kGreaterThan_AC;
        const SInt32 folderA = SpecOf(a).parID, folderB = SpecOf(b).parID;
        if (folderA != folderB)
            return folderA > folderB ? kLessThan_AC : kGreaterThan_AC;
        return Order(CompareNameText(a->GetFileName(), b->GetFileName()));
    }
    return CompareDB(a, b);
}

CompareResult_AC TImageFileList::CompareDB(const TImageFileObject* a, const TImageFileObject* b) const {
    if (gCustomerFieldLookup == nullptr)
        return kEqual_AC;
    CStr255_AC primaryA, primaryB;
    const bool foundA = gCustomerFieldLookup(a->GetFileName(), fPrimarySortField, primaryA);
    const bool foundB = gCustomerFieldLookup(b->GetFileName(), fPrimarySortField, primaryB);
    if (!foundA && !foundB)
        return kEqual_AC;
    if (!foundA)
        return kLessThan_AC;
    if (!foundB)
        return kGreaterThan_AC;
    if (const int primary = CompareNameText(primaryA, primaryB); primary != 0)
        return Order(primary);
    CStr255_AC secondaryA, secondaryB;
    gCustomerFieldLookup(a->GetFileName(), fSecondarySortField, secondaryA);
    gCustomerFieldLookup(b->GetFileName(), fSecondarySortField, secondaryB);
    return Order(CompareNameText(secondaryA, secondaryB));
}

bool TImageFileList::CheckIfFileExistsInList(const TFile* file) const {
    if (file == nullptr)
        return false;
    FSSpec wanted{};
    file->GetFileSpec(wanted);
    for (void* entry : *this) {
        const FSSpec listed = SpecOf(static_cast<const TImageFileObject*>(entry));
        // The volume counts too: the same folder id on two volumes is two folders.
        if (listed.vRefNum == wanted.vRefNum && listed.parID == wanted.parID && listed.name[0] == wanted.name[0] &&
            std::memcmp(listed.name + 1, wanted.name + 1, wanted.name[0]) == 0)
            return true;
    }
    return false;
}
