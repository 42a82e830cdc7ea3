// The list of pictures the current input handler shows and works on, and the broadcaster through which every
// change of that set reaches the views that show it (the codes of ImageListChanges.h). Entries are
// TImageFileObject pointers, 1-based; the list owns none of them: the input handler makes each one when it adds a
// file and frees it when the entry leaves.
#pragma once

#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/MDependable_AC.h"

#include <array>
#include <cstddef>
#include <unordered_map>

struct FSSpec;
class TFile;
class TImageFileObject;

// Sort fields: both 77 orders by creation date, both 99 is the default order, anything else compares the fields
// (0 to 40) of the pictures' customer-database records.
enum : SInt16 { kSortByCreationDate = 77, kSortDefault = 99 };

class TImageFileList : public CList_AC, public MDependable_AC {
public:
    TImageFileList() = default;
    ~TImageFileList() override = default;

    // Order
    void SetSortFields(SInt16 primary, SInt16 secondary);
    SInt16 GetPrimarySortField() const { return fPrimarySortField; }
    SInt16 GetSecondarySortField() const { return fSecondarySortField; }
    CompareResult_AC Compare(const void* item1, const void* item2) const override;
    CompareResult_AC CompareDB(const TImageFileObject* a, const TImageFileObject* b) const;

    // Entries
    // Appends the image (no ordering) and announces it (1320).
    void Insert(TImageFileObject* image);
    TImageFileObject* ImageAt(ArrayIndex_AC index) const;
    // True when an entry's file has the same name, folder id and volume as `file`. Answered from an index of the
    // entries' files, so that filling a list of n pictures costs n look-ups rather than n squared comparisons.
    bool CheckIfFileExistsInList(const TFile* file) const;

    // Changing without announcing: the list's own forms of the framework list's changes, which keep the index in
    // step (the framework's forms are not virtual; every change of a picture list goes through these). An entry's
    // file is indexed as it is when the entry comes in: a listed entry's file is not re-pointed in place.
    void InsertLast(TImageFileObject* image);
    void InsertFirst(TImageFileObject* image);
    void InsertBefore(ArrayIndex_AC index, TImageFileObject* image);
    void AtPut(ArrayIndex_AC index, TImageFileObject* image);
    void Delete(const TImageFileObject* image);
    void AtDelete(ArrayIndex_AC index);
    void DeleteAll();
    // Points the image's file at `spec` (its file was renamed or moved), keeping the index in step when the image
    // is listed.
    void RespecifyFile(TImageFileObject* image, const FSSpec& spec);
    // Sort keeps the set of entries, and so the index, as it is.

private:
    // What the duplicate test compares: volume, folder id and the exact name.
    struct FileKey {
        SInt16 vRefNum = 0;
        SInt32 parID = 0;
        std::array<unsigned char, 64> name{};
        bool operator==(const FileKey& other) const;
    };
    struct FileKeyHash {
        size_t operator()(const FileKey& key) const;
    };
    static FileKey KeyOf(const FSSpec& spec);
    void Index(const TImageFileObject* image);
    void Unindex(const TImageFileObject* image);

    // How many entries have each file (the list itself does not refuse a duplicate).
    std::unordered_map<FileKey, int, FileKeyHash> fIndex;
    SInt16 fPrimarySortField = kSortDefault;
    SInt16 fSecondarySortField = kSortDefault;
};

// The text comparison of names: letters compared without regard to case first, then the exact text, so that two
// names compare equal only when they are the same text.
int CompareNameText(const CStr255_AC& a, const CStr255_AC& b);

// The customer-database lookup the database order compares by: the field (0 to 40) of the record of the customer
// that the picture's file name carries, or false when there is no such record.
// The order folder installs it; without it no picture has a record and the database order leaves the list as it is.
using CustomerFieldLookup = bool (*)(const CStr255_AC& fileName, SInt16 field, CStr255_AC& value);
void SetCustomerFieldLookup(CustomerFieldLookup lookup);
