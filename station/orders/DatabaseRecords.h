// The customer database's records and their sorted lists: one customer's 41 length-prefixed fields as plain data
// (the layout the background print job copies whole), the heap record around it, the smaller log record of the
// order logs, and the lists kept sorted by one field with the key searches of the look-ups.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr SInt16 kRecordFields = 41;   // field 41 is never filled from a file
constexpr SInt16 kImportedFields = 40; // fields taken from a line
constexpr SInt16 kShownFields = 20;    // shown, edited and copied into customer info files

// One record as bytes: field n (1 to 41) is string n - 1.
struct tRecordStruct {
    Str255 fields[kRecordFields];
};
static_assert(sizeof(tRecordStruct) == 10496);

struct tLogRecordStruct {
    Str255 fields[11];
};
static_assert(sizeof(tLogRecordStruct) == 2816);

// The current database record the layouts' database fields draw from: slot n holds field n for n = 1 to 20.
extern tRecordStruct myDbTempStruct;

// The upper case of the ASCII letters; every other byte as it was.
void convertStringToUpper(CStr255_AC& text);
// The station's text comparison of two customer texts: letters without regard to case or diacritics first (so that
// "smith", "Smith" and "SMITH" sort together and "Ådams" beside "Adams"), then the bytes, so that only equal texts
// answer 0. -1, 0 or 1.
SInt16 CompareStrings(const CStr255_AC& a, const CStr255_AC& b);
SInt16 CompareTexts(std::string_view a, std::string_view b);

// A customer's record: its 41 fields, each at most 255 characters. The fields are held as texts, not as the 10,496
// bytes of the record's stored layout, so that a school of 20,000 students loads at once; GetAll gives the layout.
class TRecordObject {
public:
    TRecordObject() = default;
    explicit TRecordObject(const tRecordStruct& record);

    // Filters the value and stores it as field n (1 to 41); other numbers change nothing.
    void Set(SInt16 n, const CStr255_AC& value);
    // Stores a value that is filtered already (the importer's, cleaned and cut on the way).
    void SetFiltered(SInt16 n, std::string_view value);
    // Field n; empty outside 1 to 41.
    CStr255_AC Get(SInt16 n) const;
    void GetAll(tRecordStruct* out) const;
    // Field n (1 to 41) without a copy.
    std::string_view View(SInt16 n) const { return fFields[size_t(n - 1)]; }
    // Whether fields 1 to 20 are all empty (such a line is no record).
    bool HasNoShownField() const;

private:
    std::array<std::string, kRecordFields> fFields;
};

class TLogRecordObject {
public:
    // Stores the value unfiltered as field n (1 to 11).
    void Set(SInt16 n, const CStr255_AC& value);
    CStr255_AC Get(SInt16 n) const;

private:
    tLogRecordStruct fRecord{};
};

// Records kept in the order of their sort field (then of their key). Positions run from 1 to GetSize(); the list
// owns its records.
class TDataList {
public:
    SInt16 GetSortField() const { return fSortField; }
    // Takes effect for later insertions; the owner re-sorts the list (SortList) after changing it.
    void SetSortField(SInt16 n) { fSortField = n; }
    void SortList();

    long GetSize() const { return long(fRecords.size()); }
    TRecordObject* At(long position) const;
    // Inserts in sort order (after the records that compare equal); answers the position.
    long Insert(std::unique_ptr<TRecordObject> record);
    // Adds the record at the end, out of order: the reader of a whole file sorts once at the end.
    void Append(std::unique_ptr<TRecordObject> record) {
        if (record != nullptr)
            fRecords.push_back(std::move(record));
    }
    // Takes every record out, in the list's order; the list is empty afterwards.
    std::vector<std::unique_ptr<TRecordObject>> TakeAll() { return std::exchange(fRecords, {}); }
    // Takes the record out of the list and hands it back; null outside the list.
    std::unique_ptr<TRecordObject> Remove(long position);
    // Where the record lies; 0 when it is not in the list.
    long GetIdentityItemNo(const TRecordObject* record) const;

    // The sort field's values compared, then the keys (field 1) when those are equal.
    SInt16 Compare(const TRecordObject& a, const TRecordObject& b) const;
    static SInt16 CompareStrings(const CStr255_AC& a, const CStr255_AC& b) { return ::CompareStrings(a, b); }

    // Searches a list sorted by `field`: the first record whose field, upper-cased and cut to the key's length, is
    // not below the upper-cased key; GetSize() + 1 when there is none.
    long GetEqualItemNo(const CStr255_AC& key, SInt16 field) const;
    // The first record whose field, upper-cased and cut to the key's length, equals the upper-cased key (a prefix
    // match in any case); GetSize() + 1 when there is none.
    long GetEqualItemNoUnique(const CStr255_AC& key, SInt16 field) const;
    // The first record whose whole field equals the key in any case (ASCII letters); GetSize() + 1 when none. The
    // duplicate and uniqueness tests of the window go through this, so that SMI and SMITH are two customers.
    long GetExactItemNo(const CStr255_AC& key, SInt16 field) const;

private:
    std::vector<std::unique_ptr<TRecordObject>> fRecords;
    SInt16 fSortField = 1;
};

// The order logs' records, ordered by their field 2.
class TNewDataList {
public:
    long GetSize() const { return long(fRecords.size()); }
    TLogRecordObject* At(long position) const;
    long Insert(std::unique_ptr<TLogRecordObject> record);
    static SInt16 Compare(const TLogRecordObject& a, const TLogRecordObject& b);

private:
    std::vector<std::unique_ptr<TLogRecordObject>> fRecords;
};
