// The layout file of templates ('tmpl'), nodes ('trpr') and chroma-key templates ('tmp2'), creator 'HVKz': "hvk",
// "MM", the layout version, the page size in points and inches, the resolution, the object count and one framed
// object record per object, all big-endian. Files of the older form lack the "MM" (every later field lies two bytes
// earlier); they are read, never written. The layout editor's view, the list readers and the print processor's job
// reader all go through these functions.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

#include <vector>

class CList_AC;
class CStream_AC;

constexpr OSType kTemplateFileType = FOUR_CHAR_CODE("tmpl");
constexpr OSType kNodeFileType = FOUR_CHAR_CODE("trpr");
constexpr OSType kChromaKeyTemplateFileType = FOUR_CHAR_CODE("tmp2");
constexpr OSType kLayoutFileCreator = FOUR_CHAR_CODE("HVKz");

// The version every layout is written with.
constexpr SInt32 kCurrentLayoutVersion = 1103;

// Results of the readers.
enum : SInt16 { kLayoutFileRejected = 101, kLayoutFileRead = 102 };

// The layout versions that are read: 1101, 1102, 1103 and 2125.
bool isValidLayoutFileVersion(SInt32 version);
// The version of the last layout file whose version was checked (accepted or not); 0 at start.
SInt32 getCurrentLayoutVersion();
void setCurrentLayoutVersion(SInt32 version);

// The page of a layout as its file's header holds it.
struct tLayoutPage {
    SInt32 pageHeight = 0; // points
    SInt32 pageWidth = 0;
    Float32 widthInches = 0;
    Float32 heightInches = 0;
    SInt16 resolution = 72;
};

// Writes the whole file from the stream's position: the header with the current layout version, then each
// object of the list (TLayoutObject*) in order, its position floats refreshed first.
void WriteLayoutFile(CStream_AC* stream, const tLayoutPage& page, const CList_AC& objects);

// Where a file that is read lies and what it is, so that a file of the older form can be copied into the OLD folder
// of its layout type inside the application folder.
struct tLayoutFileOrigin {
    FSSpec file;
    OSType layoutType;
};

// The editor's reader: the page and the objects (appended to `objects` as TLayoutObject*, owned by the list's
// holder). A file of the older form is first copied into its OLD folder when the origin is given. The progress
// indicator, when it is visible, counts the objects. Answers 102 when read; 101 when rejected (no "hvk", a version
// that is not read, a record size that is negative or larger than what remains of the file, so also a file cut
// inside a record, an object count that is negative or larger than 32767), after showing "Invalid Layout File;
// probably from a unknown version!", with nothing added. A file that ends inside its header or before a counted
// object's class identifier raises eofErr, also with nothing added. A record of a kind
// that is not known is skipped with "Unknown Object; object will be ignored…" and the other objects are read.
SInt16 ReadLayoutFile(CStream_AC* stream, tLayoutPage& page, CList_AC* objects, const tLayoutFileOrigin* origin);

// The same container read into a caller's list, without the page, the OLD copy, the progress indicator or the
// rejection message. Answers 102 or 101; raises eofErr for a file cut short (nothing added then either).
SInt16 checkIfNewLayoutFileAddToList(CStream_AC* stream, CList_AC* objects);

// The same container with its page, for the readers that need the layout's size (the node object): no OLD copy,
// progress indicator or message. Answers 102 or 101; raises eofErr for a file cut short.
SInt16 ReadLayoutFileToList(CStream_AC* stream, tLayoutPage& page, CList_AC* objects);

// The whole data fork of a layout file into `bytes`; false when it cannot be opened or read, or is empty.
bool ReadLayoutFileBytes(const FSSpec& file, std::vector<UInt8>& bytes);

// The name of the OLD folder for a layout type (Mac OS Roman); empty for a type that has none.
const char* OldLayoutFolderName(OSType layoutType);
// Copies the file under its own name into the OLD folder of its layout type inside the application folder, making
// the folder when it is missing; an existing copy of that name is kept and the new one takes a " copy" name. The
// folder and copy helpers report their own failures; the result is theirs (paramErr for a type without a folder).
OSErr CopyOldLayoutFile(const FSSpec& file, OSType layoutType);
