// The 20 predefined strings with their labels that the editable text objects of layouts show: one record per
// string in the user defaults, reached through short-lived handler snapshots and the one-call accessors.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <array>
#include <string>

#pragma pack(push, 2)
// One predefined string as it is stored: label and text as length byte plus 255 bytes, then the text style.
struct tPredefinedStrings {
    Str255 label;
    Str255 string;
    tTextInfo textInfo;
};
#pragma pack(pop)
static_assert(sizeof(tPredefinedStrings) == 526);

inline constexpr int kPredefinedStringCount = 20;

// "Label n", "String n" and the plain black 12-point style of font 3, for record index (0 to 19).
void InitializeStringToDefault(tPredefinedStrings& record, int index);
// Reads record n from its key: a value of at least 526 bytes is copied over the record (the rest ignored); a missing
// value, or one too short to hold a whole record, leaves the record as it is.
void readPredefinedStringsSettings(tPredefinedStrings& record, int n);
// Stores the record's 526 bytes under key n, synchronising at once.
void writePredefinedStringsSettings(const tPredefinedStrings& record, int n);

// A snapshot of the 20 records: built, it reads them all; destroyed, it writes them all back unless told not to.
// Indexes run from 1 to 20; any other index reads as an empty text and changes nothing.
class TPredefinedStringHandler {
public:
    TPredefinedStringHandler();
    ~TPredefinedStringHandler();
    TPredefinedStringHandler(const TPredefinedStringHandler&) = delete;
    TPredefinedStringHandler& operator=(const TPredefinedStringHandler&) = delete;

    void ReadStringsFromResource();
    void WriteStringsToResource();

    void GetString(int n, CStr255_AC& out) const;
    void GetLabel(int n, CStr255_AC& out) const;
    void SetString(int n, const CStr255_AC& text);
    void SetLabel(int n, const CStr255_AC& text);
    void SetSaveOnDelete(bool flag) { fSaveOnDelete = flag; }
    bool GetSaveOnDelete() const { return fSaveOnDelete; }

    // Replaces the items of menu menuID (in the menu list) by the 20 labels, literally; a missing menu is raised
    // as a missing resource.
    void CreatePopupMenuFromLabels(SInt16 menuID) const;

private:
    std::array<tPredefinedStrings, kPredefinedStringCount> fStrings{};
    bool fSaveOnDelete = true;
};

// One-call accessors: each reads all 20 records; only setPredefinedString writes (all 20) back.
CStr255_AC getPredefinedString(int n);
void getPredefinedLabel(int n, CStr255_AC& out);
void setPredefinedString(int n, const CStr255_AC& text);

// Strings and labels files: exactly 20 entries of 256 bytes, a length byte and up to 255 characters each; entry k is
// string (or label) k. Strings files have type 'hvks', labels files 'hvkl', both creator 'HVKz'.
inline constexpr OSType kStringsFileType = FOUR_CHAR_CODE("hvks");
inline constexpr OSType kLabelsFileType = FOUR_CHAR_CODE("hvkl");
inline constexpr OSType kPredefinedFileCreator = FOUR_CHAR_CODE("HVKz");
using PredefinedTexts = std::array<CStr255_AC, kPredefinedStringCount>;

// Replaces any file of that name by a new one of the type holding the 20 texts, through the atomic writer: the old
// file stays as it was unless the new one was written whole. noErr or the failing call's code.
OSErr WritePredefinedTextFile(const FSSpec& file, OSType fileType, const PredefinedTexts& texts);
// Reads the 20 entries; a file that ends early leaves the texts of the missing entries empty. An entry's length
// byte is kept within its 255 characters, so whatever a file holds stays inside its entry.
OSErr ReadPredefinedTextFile(const FSSpec& file, PredefinedTexts& texts);
