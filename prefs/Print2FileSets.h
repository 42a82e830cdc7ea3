// The print-to-file sets (printer kinds 25 to 28): per set, one item for each of its 40 canvas slots (item n is slot
// n, item 0 belongs to no slot) saying which of the print processor's four print-to-file destinations receives the
// canvas's pages and how the files are treated. Here are the factory values, the canvas lookup, the user-defaults
// stream form and the legacy and job form, whose byte order is mixed. The tables live in SettingsRecords.cpp
// (getMyPrint2FileSetPref); the dialog that edits one item is prefspanels/TPrintToFileSettingsWindow.h.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrinterKinds.h"

// The item cleared, then targetSet the set's own number (kind - 24).
void setMyPrintToFileItemPrefToFactoryDefaults(tPrint2FileItem* item, tPrinterType kind);
// False for a null table; otherwise all 5586 bytes cleared and the item defaults applied to the 41 items; true.
bool setMyPrint2FileSetPrefToFactoryDefaults(tPrint2FileSetPref* table, tPrinterType kind);
// The start-up run: the four sets.
void initializePrint2FileSetsToFactory();

// The slot (1 to 40) of the first canvas of set kind 25 to 28 whose name equals the given one (as the media tables'
// lookups: the lower slot wins); 0 when none does or for another kind.
SInt16 findCanvasNameInPrint2FileSetList(ConstStr255Param name, tPrinterType kind);

// The user-defaults form "print2FileSetPrefs " 1 to 4 (through the store's little-endian filter): for each item its
// five fields as 16-bit integers and its 120 reserved bytes raw, then the 256 reserved bytes (5586 bytes).
constexpr long kPrint2FileSetStreamSize = 5586;
void WritePrint2FileSet(CStream_AC& stream, const tPrint2FileSetPref& table);
void ReadPrint2FileSet(CStream_AC& stream, tPrint2FileSetPref& table);

// The legacy 'Pref' form (resources 5057 to 5060) and the job form of an item, in place: targetSet, keepAlpha and
// useSubfolders big-endian (the swap of ByteOrder.h); customSubfolder and customSubfolder2 in the order of the
// machines that have always written these files, low byte first, whatever this processor's order. The print
// processor reads the two flags only for zero or not: a flag 1 written high byte first reads as 256, still set.
void Print2FileItemToStored(tPrint2FileItem& item);
void Print2FileItemFromStored(tPrint2FileItem& item);
// The same for every item of a table; the reserved bytes stay as they are.
void Print2FileSetToStored(tPrint2FileSetPref& table);
void Print2FileSetFromStored(tPrint2FileSetPref& table);
