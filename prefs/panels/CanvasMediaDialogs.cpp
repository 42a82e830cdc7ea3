/*
 * Finds, for a printer kind and canvas slot, which settings dialog applies and which stored entry
 * it edits, then hands both to an installed opener. A constant table maps the kind to a record
 * type and a dialog name; the record type decides how the entry's address and size are worked out.
 * The opener is a replaceable callback, so this code needs no dialog classes itself, and it must
 * be installed before a dialog can open.
 */
#include "prefs/panels/CanvasMediaDialogs.h"

#include "foundation/ReaderSlots.h"
#include "prefs/SettingsRecords.h"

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
// Checked at compile time because the entries are reached by slot number: a larger entry or table
// would otherwise run past the end of the record.
static_assert(kCDWriteEntriesOffset + kMediaTableEntries * kSaveFilePrefSize <= sizeof(tCDWritePrefs));

CanvasMediaDialogOpener gOpener;
// The variable exists for its initializer, which registers the slot at program start. The
// registered test looks at gOpener when it is called, so it also reflects a later install or
// reset.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("CanvasMediaDialogOpener", [] { return bool(gOpener); });
    return true;
}();

} // namespace

// Returns the first row of that kind, or null for a kind without a dialog. The pointer leads into
// the constant table and stays valid.
const CanvasMediaDialog* FindCanvasMediaDialog(tPrinterType kind) {
    for (const CanvasMediaDialog& row : kDialogs)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// Gives the entry's address and size, or an empty entry for an unknown kind, a slot outside the
// table or a kind whose table lookup yields null. Slot 0 is accepted here, though
// OpenCanvasMediaDialog starts at 1.
CanvasMediaEntry GetCanvasMediaEntry(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    if (row == nullptr || slot < 0 || slot >= kMediaTableEntries)
        return {};
    const auto index = size_t(slot);
    switch (row->record) {
    case kFlashWrite:
        // This record is addressed as plain bytes, so the offset is computed by hand: slot 3
        // starts 3 * kSaveFilePrefSize bytes in.
        return {getMyFloppyWritePrefs()->bytes + index * kSaveFilePrefSize, kSaveFilePrefSize};
    case kCDWrite:
        return {&getMyCDWritePrefs()->entries[index], kSaveFilePrefSize};
    case kMediaTable:
        // Looked up by the kind itself, not by the dialog: 11 and 31 share a dialog name, but each
        // asks for its own kind's table.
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

// True means that the opener was called, not that anything was changed. An unsuitable kind or slot
// returns false quietly; only a missing opener is reported, and only once there is a valid entry
// to edit.
bool OpenCanvasMediaDialog(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    if (row == nullptr || slot < 1 || slot > kCanvasesPerPrinter)
        return false;
    const CanvasMediaEntry entry = GetCanvasMediaEntry(kind, slot);
    if (entry.data == nullptr)
        return false;
    if (!gOpener) {
        ReportEmptyHookSlot("CanvasMediaDialogOpener");
        return false;
    }
    gOpener(*row, slot, entry);
    return true;
}

// Replaces any earlier opener; installing an empty one has the same effect as the reset below.
void InstallCanvasMediaDialogOpener(CanvasMediaDialogOpener opener) {
    gOpener = std::move(opener);
}

void ResetCanvasMediaDialogOpener() {
    gOpener = nullptr;
}
