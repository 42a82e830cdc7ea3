// Reading a layout file into a list of layout objects for the checks made before printing, and counting what the
// list holds.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"

class CList_AC;
class CLongintList_AC;

// Reads the layout file of that type ('tmpl' template, 'tmp2' chroma-key template) into the list as layout objects
// (TLayoutObject*, the caller's to free with DeleteLayoutObjectList); false, with nothing added, when it cannot be
// read.
bool ReadLayoutObjectsFromFileToList(OSType type, const FSSpec& file, CList_AC* list);
// Frees the objects of the list and empties it.
void DeleteLayoutObjectList(CList_AC* list);

// FIXME: the objects of the node files a template's nodes name are not searched yet; only the list's own objects
// are counted.
// Counts the group-photo overlays of the list into `count` and appends each one's number to `numbers`.
void getNumberOfOverlayGroupPhotoObjectType(const CList_AC* list, SInt16& count, CLongintList_AC* numbers);
