// Reading a layout file into a list of layout objects for the checks made before printing, and counting what the
// list holds, down into the node files its nodes place.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

class CList_AC;
class CLongintList_AC;
struct tLayoutPage;

// Reads the file's objects (TLayoutObject*, the caller's to free with DeleteLayoutObjectList) onto the end of the
// list. False for a null list and for a file that cannot be opened, is not a layout file or is cut short: the list
// then stays as it was.
bool ReadLayoutObjectsFromFileToList(const FSSpec& file, CList_AC* list);
// The same for a layout type: a template ('tmpl') is looked for by name in the templates folder and a node
// ('trpr') in the nodes folder (the reference then names it there), any other at the given place; false when it is
// not there.
bool ReadLayoutObjectsFromFileToList(OSType type, const FSSpec& file, CList_AC* list);
// The file's objects and page; 102 read, 101 rejected (also a file that cannot be opened or is cut short).
SInt16 ReadLayoutFileObjects(const FSSpec& file, tLayoutPage& page, CList_AC* list);
// −1 without info (the file is not opened); 0 for a file read, 1 for a file that could not be read (the list
// stays as it was). The template information is not filled.
struct templateInfo;
SInt16 ReadObjects(const FSSpec& file, templateInfo* info, CList_AC* list);
// Frees the objects of the list (first entry first) and empties it; a null list does nothing.
void DeleteLayoutObjectList(CList_AC* list);

// How deep nodes may be nested in nodes before a layout counts as invalid.
constexpr int kMaximumNodeDepth = 16;

// Adds to count the objects of the type in the list and in the node files of its nodes (a negative count is first
// set to 0). Editable texts with the load flag are not counted; file overlays of kind 1 or 3 are not counted. The
// tally, when given, receives per predefined-string number (1 to 20; others are not counted) every editable text,
// flag or not: it has kPredefinedStringTallySize entries, indexed by the number. False when a node includes itself
// or nodes are nested deeper than kMaximumNodeDepth: the counting then stops there.
constexpr int kPredefinedStringTallySize = 21;
bool GetNumberOfSpecificObjectType(const CList_AC* list, OSType type, SInt16& count, SInt16* tally);
// Counts the group photos of the list and its nodes into `count` and inserts the number of each one whose file
// is named "Group Photo n" (any case; one without a file name by its own number) into `numbers`; answers the count (−1
// for a layout whose nodes include themselves).
SInt16 getNumberOfOverlayGroupPhotoObjectType(const CList_AC* list, SInt16& count, CLongintList_AC* numbers);
// The file overlays that take their graphic from the current category at print time (kind 2), in the layout and
// its nodes; 0 for a null list, −1 for a layout whose nodes include themselves.
SInt16 FindAllFileOverlayOnTemplate(const CList_AC* list);
// The editable texts without the load flag, in the layout and its nodes, with the tally as above; 0 for a null
// list, −1 for a layout whose nodes include themselves.
SInt16 FindAllEditableTextOnTemplate(const CList_AC* list, SInt16* tally);
