/*
 * Leads from a printer kind and a canvas slot to the settings entry stored for them, and opens the
 * dialog that edits that entry in place. One constant table says which record a kind uses; the
 * lookup of the entry and the choice of the dialog both branch on that record. The entry travels
 * between them as an untyped pointer, so the two branches have to agree on its type. A kind
 * without a row, or a slot out of range, ends in an empty entry or false before a dialog opens.
 */
#include "prefspanels/CanvasMediaDialogs.h"

#include "prefs/SettingsRecords.h"
#include "prefspanels/MediaDialogs.h"
#include "prefspanels/TCDPreferences.h"
#include "prefspanels/TPrintToFileSettingsWindow.h"

#include <iterator>

namespace {

using enum CanvasMediaRecord;

// Kinds 31 and 36 share the dialogs of 11 and 32; 4 and 22 share the file-naming dialog; the four print-to-file
// sets share theirs.
constexpr CanvasMediaDialog kDialogs[] = {
    {4, kFlashWrite, "goToSaveFilePrefSettingsWindow"},
    {9, kMediaTable, "goToUPDR150PrefSettingsWindow"},
    {11, kMediaTable, "goToMitsubishi9000MediaSettingsWindow"},
    {15, kMediaTable, "goToCHCS1245MediaPrefSettingsWindow"},
    {16, kMediaTable, "goToCHCS9045MediaPrefSettingsWindow"},
    {21, kMediaTable, "goToUPDR1000PrefSettingsWindow"},
    {22, kCDWrite, "goToSaveFilePrefSettingsWindow"},
    {23, kMitsubishi8000, "goToMitsubishiPrefSettingsWindow"},
    {24, kMediaTable, "goToKodak6800MediaPrefSettingsWindow"},
    {25, kPrintToFileSet, "goToPrint2FileItemPrefSettingsWindow"},
    {26, kPrintToFileSet, "goToPrint2FileItemPrefSettingsWindow"},
    {27, kPrintToFileSet, "goToPrint2FileItemPrefSettingsWindow"},
    {28, kPrintToFileSet, "goToPrint2FileItemPrefSettingsWindow"},
    {29, kMediaTable, "goToKodak8500MediaPrefSettingsWindow"},
    {30, kMediaTable, "goToNoritsuMediaPrefSettingsWindow"},
    {31, kMediaTable, "goToMitsubishi9000MediaSettingsWindow"},
    {32, kMediaTable, "goToMitsubishi3020MediaSettingsWindow"},
    {33, kMediaTable, "goToKodak9810MediaPrefSettingsWindow"},
    {36, kMediaTable, "goToMitsubishi3020MediaSettingsWindow"},
    {37, kMediaTable, "goToUPCX1PrefSettingsWindow"},
    {38, kMediaTable, "goToOlmecOP800MediaPrefSettingsWindow"},
    {39, kMediaTable, "goToUPCR10LPrefSettingsWindow"},
    {40, kMediaTable, "goToCHCS2145MediaPrefSettingsWindow"},
    {41, kMediaTable, "goToSonyUPGR700PrefSettingsWindow"},
    {42, kMediaTable, "goToUPDR200PrefSettingsWindow"},
    {43, kMediaTable, "goToMitsubishi9800MediaSettingsWindow"},
    {44, kMediaTable, "goToMitsubishi3800MediaSettingsWindow"},
    {45, kMediaTable, "goToDNPDS40MediaSettingsWindow"},
    {46, kMediaTable, "goToDNPDS80MediaSettingsWindow"},
    {47, kMediaTable, "goToMitsubishiCPD70DWMediaSettingsWindow"},
};

// The file-naming entries lie inside their records.
static_assert(kMediaTableEntries * kSaveFilePrefSize <= sizeof(tFloppyWritePrefs));
// With 41 entries of 330 bytes after the 32 bytes in front, the last one ends at byte 13562, which
// the record must reach.
static_assert(kCDWriteEntriesOffset + kMediaTableEntries * kSaveFilePrefSize <= sizeof(tCDWritePrefs));

// The media dialog of a kind with a common media table, or null.
using MediaDialogFunction = void (*)(tMediaTypePref*);
// Picks the function by kind; the name string in the table row plays no part in the call. A new
// media-table kind therefore needs both a row and a case here, or its dialog won't open.
MediaDialogFunction mediaDialogOf(tPrinterType kind) {
    switch (kind) {
    case kSonyUPDR150Kind:
        return goToUPDR150PrefSettingsWindow;
    // Two kinds share this dialog, but the caller fetches the entry by kind before it calls the
    // function.
    case kMitsubishi9000Kind:
    case kMitsubishi9550Kind:
        return goToMitsubishi9000MediaSettingsWindow;
    case kShinkoS1245Kind:
        return goToCHCS1245MediaPrefSettingsWindow;
    case kShinkoS9045Kind:
        return goToCHCS9045MediaPrefSettingsWindow;
    case kSonyUPDR100Kind:
        return goToUPDR1000PrefSettingsWindow;
    case kKodak6800Kind:
        return goToKodak6800MediaPrefSettingsWindow;
    case kKodak8500Kind:
        return goToKodak8500MediaPrefSettingsWindow;
    case kNoritsuNetOrderKind:
        return goToNoritsuMediaPrefSettingsWindow;
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
        return goToMitsubishi3020MediaSettingsWindow;
    case kKodak9810Kind:
        return goToKodak9810MediaPrefSettingsWindow;
    case kSonyUPCX1Kind:
        return goToUPCX1PrefSettingsWindow;
    case kOlmecOP800Kind:
        return goToOlmecOP800MediaPrefSettingsWindow;
    case kSonyUPCR10LKind:
        return goToUPCR10LPrefSettingsWindow;
    case kShinkoS2145Kind:
        return goToCHCS2145MediaPrefSettingsWindow;
    case kSonyUPGR700Kind:
        return goToSonyUPGR700PrefSettingsWindow;
    case kSonyUPDR200Kind:
        return goToUPDR200PrefSettingsWindow;
    case kMitsubishi9800Kind:
        return goToMitsubishi9800MediaSettingsWindow;
    case kMitsubishi3800Kind:
        return goToMitsubishi3800MediaSettingsWindow;
    case kDNPDS40Kind:
        return goToDNPDS40MediaSettingsWindow;
    case kDNPDS80Kind:
        return goToDNPDS80MediaSettingsWindow;
    case kMitsubishiCPD70Kind:
        return goToMitsubishiCPD70DWMediaSettingsWindow;
    // Kinds whose entries live in another record end here too, as do kinds without a row.
    default:
        return nullptr;
    }
}

} // namespace

// Searches the rows in order; each kind has one row. The answer points into the constant table, so
// it stays valid and must not be freed.
const CanvasMediaDialog* FindCanvasMediaDialog(tPrinterType kind) {
    for (const CanvasMediaDialog& row : kDialogs)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The pointer leads into the record itself, so writing through it changes the settings directly.
// Slot 0 is accepted here, although no canvas uses it.
CanvasMediaEntry GetCanvasMediaEntry(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    // The sign has to be tested before the cast below, which would turn slot -1 into a huge index.
    if (row == nullptr || slot < 0 || slot >= kMediaTableEntries)
        return {};
    const auto index = size_t(slot);
    switch (row->record) {
    case kFlashWrite:
        // This record is addressed as plain bytes, so the offset is worked out by hand: slot 2
        // starts at 2 * 330 = 660.
        return {getMyFloppyWritePrefs()->bytes + index * kSaveFilePrefSize, kSaveFilePrefSize};
    case kCDWrite:
        return {&getMyCDWritePrefs()->entries[index], kSaveFilePrefSize};
    case kMediaTable:
        // The table is asked for by kind and may be null, which gives an empty entry.
        if (tDefaultMediaTypePref* table = getMyMediaPrefsForKind(kind))
            return {&table->entries[index], sizeof table->entries[index]};
        return {};
    case kMitsubishi8000:
        return {&getMyMitsubishiPrefs()->entries[index], sizeof(tMitsubishiMediaPref)};
    case kPrintToFileSet:
        if (tPrint2FileSetPref* set = getMyPrint2FileSetPref(kind))
            return {&set->entries[index], sizeof set->entries[index]};
        return {};
    }
    return {};
}

// Takes a narrower range than the entry lookup: slot 0 has an entry but gets no dialog.
bool OpenCanvasMediaDialog(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    if (row == nullptr || slot < 1 || slot > kCanvasesPerPrinter)
        return false;
    const CanvasMediaEntry entry = GetCanvasMediaEntry(kind, slot);
    // Catches a kind that has a row but whose table or set came back null.
    if (entry.data == nullptr)
        return false;
    // Each cast has to name the type that GetCanvasMediaEntry stored for the same record, since
    // the compiler can't check it through the void pointer. A new record kind needs a case in both
    // switches.
    switch (row->record) {
    case kMediaTable:
        if (MediaDialogFunction dialog = mediaDialogOf(kind)) {
            dialog(static_cast<tMediaTypePref*>(entry.data));
            return true;
        }
        // Reached when a row names the media table but mediaDialogOf has no case for its kind.
        return false;
    case kMitsubishi8000:
        goToMitsubishiPrefSettingsWindow(static_cast<tMitsubishiMediaPref*>(entry.data));
        return true;
    case kPrintToFileSet:
        goToPrint2FileItemPrefSettingsWindow(static_cast<tPrint2FileItem*>(entry.data));
        return true;
    // Flash and CD entries share one layout and one dialog; only the place of the entry differs,
    // and that is already settled.
    case kFlashWrite:
    case kCDWrite:
        goToSaveFilePrefSettingsWindow(static_cast<tSaveFilePref*>(entry.data));
        return true;
    }
    return false;
}
