/*
 * Keeps the list of pictures and, beside it, a hash index that counts the entries having each
 * file, so that the duplicate test is one look-up. The shadowing insert, put and delete methods
 * change the framework list and the index together. A key is computed from the entry's file as it
 * stands, so an entry is taken out of the index before it is replaced, deleted or given another
 * file. Sorting goes through Compare, which picks one of three orders from the two sort fields.
 */
#include "station/input/TImageFileList.h"

#include "foundation/FileLookup.h"
#include "platform/macapp/TFile.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileObject.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

CustomerFieldLookup gCustomerFieldLookup = nullptr;

// A null image or one without a file gives a zeroed spec, so all such entries share one index key.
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
    // Case decides last: "a.jpg" and "A.JPG" fold alike, then the exact text puts "A.JPG" first,
    // since 'A' is 65 and 'a' is 97.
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
    // Dependents hear of the picture when both the list and the index already have it.
    InsertLast(image);
    Changed(kImageAdded, image);
}

CompareResult_AC TImageFileList::Compare(const void* item1, const void* item2) const {
    const auto* a = static_cast<const TImageFileObject*>(item1);
    const auto* b = static_cast<const TImageFileObject*>(item2);
    // Both fields must hold the code; a mixture such as 77 and 99 goes on to CompareDB.
    if (fPrimarySortField == kSortByCreationDate && fSecondarySortField == kSortByCreationDate) {
        const UInt32 dateA = a->GetCreationDate(), dateB = b->GetCreationDate();
        // The dates are unsigned, so they are compared directly: a difference of 3,000,000,000
        // would turn negative in Order's int.
        return dateA < dateB ? kLessThan_AC : dateA > dateB ? kGreaterThan_AC : kEqual_AC;
    }
    if (fPrimarySortField == kSortDefault && fSecondarySortField == kSortDefault) {
        // Marked pictures come first, then higher folder ids, then names in ascending order.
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
    // Pictures without a record are equal to each other and come before those that have one.
    if (!foundA && !foundB)
        return kEqual_AC;
    if (!foundA)
        return kLessThan_AC;
    if (!foundB)
        return kGreaterThan_AC;
    // Values are compared as text, so "10" comes before "9".
    if (const int primary = CompareNameText(primaryA, primaryB); primary != 0)
        return Order(primary);
    CStr255_AC secondaryA, secondaryB;
    gCustomerFieldLookup(a->GetFileName(), fSecondarySortField, secondaryA);
    gCustomerFieldLookup(b->GetFileName(), fSecondarySortField, secondaryB);
    return Order(CompareNameText(secondaryA, secondaryB));
}

// The index

bool TImageFileList::FileKey::operator==(const FileKey& other) const {
    // Equal length bytes are established first, so memcmp covers the same count in both names and
    // ignores what lies behind them.
    return vRefNum == other.vRefNum && parID == other.parID && name[0] == other.name[0] &&
           std::memcmp(name.data() + 1, other.name.data() + 1, name[0]) == 0;
}

size_t TImageFileList::FileKeyHash::operator()(const FileKey& key) const {
    const size_t text = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(key.name.data() + 1), key.name[0]));
    // The casts prevent sign extension: volume -1 becomes 0xFFFF above bit 31 and leaves the
    // folder id's 32 bits alone.
    const size_t folder = (size_t(UInt16(key.vRefNum)) << 32) ^ size_t(UInt32(key.parID));
    return text ^ (std::hash<size_t>()(folder) + 0x9e3779b97f4a7c15ULL + (text << 6) + (text >> 2));
}

TImageFileList::FileKey TImageFileList::KeyOf(const FSSpec& spec) {
    FileKey key;
    key.vRefNum = spec.vRefNum;
    key.parID = spec.parID;
    // The array holds a length byte and 63 characters; a longer name is cut to fit.
    const size_t length = std::min<size_t>(spec.name[0], key.name.size() - 1);
    key.name[0] = static_cast<unsigned char>(length);
    std::memcpy(key.name.data() + 1, spec.name + 1, length);
    return key;
}

void TImageFileList::Index(const TImageFileObject* image) {
    ++fIndex[KeyOf(SpecOf(image))];
}

void TImageFileList::Unindex(const TImageFileObject* image) {
    const auto found = fIndex.find(KeyOf(SpecOf(image)));
    // The key must go at zero, because CheckIfFileExistsInList tests for its presence and not for
    // the count.
    if (found != fIndex.end() && --found->second == 0)
        fIndex.erase(found);
}

void TImageFileList::RespecifyFile(TImageFileObject* image, const FSSpec& spec) {
    if (image == nullptr || image->GetFile() == nullptr)
        return;
    const bool listed = GetEqualItemNo(image) != kEmptyIndex_AC;
    // The old key can be computed only until Specify changes the file.
    if (listed)
        Unindex(image);
    image->GetFile()->Specify(spec);
    if (listed)
        Index(image);
}

void TImageFileList::InsertLast(TImageFileObject* image) {
    CList_AC::InsertLast(image);
    Index(image);
}

void TImageFileList::InsertFirst(TImageFileObject* image) {
    CList_AC::InsertFirst(image);
    Index(image);
}

void TImageFileList::InsertBefore(ArrayIndex_AC index, TImageFileObject* image) {
    const ArrayIndex_AC before = GetSize();
    CList_AC::InsertBefore(index, image);
    // An unchanged size means the framework list refused the index, so nothing is counted.
    if (GetSize() != before)
        Index(image);
}

void TImageFileList::AtPut(ArrayIndex_AC index, TImageFileObject* image) {
    if (!Valid(index))
        return;
    Unindex(ImageAt(index));
    CList_AC::AtPut(index, image);
    Index(image);
}

void TImageFileList::Delete(const TImageFileObject* image) {
    const ArrayIndex_AC index = GetEqualItemNo(image);
    if (index != kEmptyIndex_AC)
        AtDelete(index);
}

void TImageFileList::AtDelete(ArrayIndex_AC index) {
    if (!Valid(index))
        return;
    Unindex(ImageAt(index));
    CList_AC::AtDelete(index);
}

void TImageFileList::DeleteAll() {
    CList_AC::DeleteAll();
    fIndex.clear();
}

bool TImageFileList::CheckIfFileExistsInList(const TFile* file) const {
    if (file == nullptr)
        return false;
    FSSpec wanted{};
    file->GetFileSpec(wanted);
    // The volume counts too: the same folder id on two volumes is two folders.
    return fIndex.find(KeyOf(wanted)) != fIndex.end();
}
