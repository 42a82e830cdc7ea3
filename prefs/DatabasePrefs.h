// The customer-database settings of school picture days: how the imported text file is split into fields, whether
// the database is used, how strictly a look-up matches, whether a new school sitting confirms the student, which
// print-to-file canvas the yearbook output uses and how output files are named from database fields. The record
// with its factory values, validation and the stream object of the user-defaults value "databasePrefs".
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// 260 bytes; also the legacy 'Pref' 5052 "Database Prefs", stored as it lies in memory (no byte swapping).
struct tDatabasePrefs {
    UInt8 fieldSeparator; // 9 (tab) or 44 (comma)
    UInt8 reserved1;
    SInt16 confirmStudent; // 'conf'
    SInt16 exactMatch;     // 'exct'
    SInt16 yearbookCanvas; // canvas slot 1 to 40 of print to file, 'size'
    SInt16 useDatabase;    // 'usdb'
    SInt16 nameByFields;   // 1: output files are named from database fields, 0: by image name
    SInt16 nameField[4];   // field numbers 1 to 20, 'fld1' to 'fld4'
    UInt8 namePart[4][10]; // length-prefixed, at most 9 characters, 'txt1' to 'txt4'
    UInt8 reserved[200];
};

#pragma pack(pop)

static_assert(sizeof(tDatabasePrefs) == 260);
static_assert(offsetof(tDatabasePrefs, yearbookCanvas) == 6 && offsetof(tDatabasePrefs, nameByFields) == 10);
static_assert(offsetof(tDatabasePrefs, nameField) == 12 && offsetof(tDatabasePrefs, namePart) == 20);
static_assert(offsetof(tDatabasePrefs, reserved) == 60);

constexpr UInt8 kDatabaseTab = 9;
constexpr UInt8 kDatabaseComma = 44;

tDatabasePrefs* getMyDatabasePrefs();
// Every byte cleared, then tab, canvas 1, fields 5, 3, 7, 8 and the parts ", ", " (", ", ", ")". False for a null
// record.
bool setMyDatabasePrefsToFactoryDefaults(tDatabasePrefs* record);
// A canvas outside 1 to 40 becomes 1, a field number outside 1 to 20 its factory number, a separator other than
// tab or comma tab.
void validateMyDatabasePrefs(tDatabasePrefs* record);
// The fields in record order, which is also the stream order (the byte after the separator is not streamed).
const RecordLayout& DatabasePrefsLayout();

class TDatabasePrefs : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    // A value cut short ends the read quietly: the fields not yet read keep what they held.
    virtual void ReadFrom(CStream_AC& stream);
};
