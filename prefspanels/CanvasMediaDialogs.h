// The per-canvas media and output dialogs of the printer kinds that have them: each kind keeps one record entry per
// canvas slot (a media table entry, a print-to-file item or a file-naming entry), and its dialog edits the one entry
// it is given. The canvas panel opens the dialog of the kind it shows for the slot it shows.
#pragma once

#include "prefs/PrinterKinds.h"

#include <cstddef>

// Which record of the kind holds the per-canvas entries.
enum class CanvasMediaRecord : UInt8 {
    kFlashWrite,     // the flash write record: 41 file-naming entries
    kCDWrite,        // the CD write record: its CD name, then 41 file-naming entries
    kMediaTable,     // the kind's own media table
    kMitsubishi8000, // the Mitsubishi 8000 media table
    kPrintToFileSet, // the kind's print-to-file set
};

// One row of the table: the kind, its record and the name of the dialog that edits one entry of it.
struct CanvasMediaDialog {
    tPrinterType kind;
    CanvasMediaRecord record;
    const char* dialog;
};

// The size of one file-naming entry of the flash and CD write records, and where the CD record's entries begin.
constexpr size_t kSaveFilePrefSize = 330;
constexpr size_t kCDWriteEntriesOffset = 32;

// The kind's row, or null for a kind without per-canvas settings.
const CanvasMediaDialog* FindCanvasMediaDialog(tPrinterType kind);
inline bool HasCanvasMediaDialog(tPrinterType kind) {
    return FindCanvasMediaDialog(kind) != nullptr;
}

// The entry of a slot: the records hold 41 entries indexed by the slot number itself (entry 0 belongs to no slot).
struct CanvasMediaEntry {
    void* data = nullptr;
    size_t size = 0;
};
// Null data for a kind without per-canvas settings or a slot outside 0 to 40.
CanvasMediaEntry GetCanvasMediaEntry(tPrinterType kind, SInt16 slot);

// Opens the kind's dialog on the entry of the slot (1 to 40) and answers true once it is closed: the media dialogs
// of MediaDialogs.h, the print-to-file dialog of TPrintToFileSettingsWindow.h, the file-naming dialog of the
// flash-card and CD kinds (TCDPreferences.h). False, and nothing opened, for a kind without one or another slot.
bool OpenCanvasMediaDialog(tPrinterType kind, SInt16 slot);
