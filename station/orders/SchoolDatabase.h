// The schools' customer databases: one text file of the station's own per school in the database folder, named
// after the school; the listing of that folder, the two windows in which the operator picks (or names) the school,
// and the cleaning of every field value the importer stores.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStr255_AC.h"

#include <memory>
#include <vector>

class TFile;

enum : SInt16 {
    kChooseSchoolWindow = 1296, // existing or new school
    kChooseExistingSchoolWindow = 1363,
    kSchoolsMenu = 1028,
};
constexpr OSType kDatabaseFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kDatabaseFileCreator = FOUR_CHAR_CODE("HVKz");
inline constexpr char kNoExistingSchools[] = "No Existing Schools";

// The database files of a folder (volume, the folder's own ID in parID): its visible files of type 'TEXT' and
// creator 'HVKz', in the folder's order; folders, invisible files and other files are left out. Empty when the
// folder cannot be read. The list and its objects are the caller's.
std::vector<std::unique_ptr<TFile>> getFilesInFolder(const FSSpec& folder);

// Window 1296: true unless cancelled. Created ('crnw'): the typed name; opened ('opex'): the chosen file's name and
// `existing` true (left as it was otherwise).
bool getCurrentHighSchoolName(CStr255_AC& name, bool& existing);
// Window 1363, existing schools only: true unless cancelled; the name is set only when a school was opened.
bool getCurrentHighSchoolNameExistingOnly(CStr255_AC& name);

// The school's database file in the school database folder. A school's name is one file name: the file layer keeps
// a '/' in it as ':' on disk, so the name can never reach another folder; "", "." and ".." and names with a NUL name
// no file (bdNamErr), nor does a name too long for a file reference.
OSErr makeSchoolDatabaseFileSpec(const CStr255_AC& school, FSSpec& spec);
// The same in any folder (volume, the folder's own ID).
OSErr makeFileSpecInFolder(const FSSpec& folder, const CStr255_AC& name, FSSpec& spec);

// A field value as stored: one pair of enclosing double quotes removed, then every character below a space.
CStr255_AC filterString(const CStr255_AC& text);
