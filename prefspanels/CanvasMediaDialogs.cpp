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
static_assert(kCDWriteEntriesOffset + kMediaTableEntries * kSaveFilePrefSize <= sizeof(tCDWritePrefs));

// The media dialog of a kind with a common media table, or null.
using MediaDialogFunction = void (*)(tMediaTypePref*);
MediaDialogFunction mediaDialogOf(tPrinterType kind) {
    switch (kind) {
    case 9:
        return goToUPDR150PrefSettingsWindow;
    case 11:
    case 31:
        return goToMitsubishi9000MediaSettingsWindow;
    case 15:
        return goToCHCS1245MediaPrefSettingsWindow;
    case 16:
        return goToCHCS9045MediaPrefSettingsWindow;
    case 21:
        return goToUPDR1000PrefSettingsWindow;
    case 24:
        return goToKodak6800MediaPrefSettingsWindow;
    case 29:
        return goToKodak8500MediaPrefSettingsWindow;
    case 30:
        return goToNoritsuMediaPrefSettingsWindow;
    case 32:
    case 36:
        return goToMitsubishi3020MediaSettingsWindow;
    case 33:
        return goToKodak9810MediaPrefSettingsWindow;
    case 37:
        return goToUPCX1PrefSettingsWindow;
    case 38:
        return goToOlmecOP800MediaPrefSettingsWindow;
    case 39:
        return goToUPCR10LPrefSettingsWindow;
    case 40:
        return goToCHCS2145MediaPrefSettingsWindow;
    case 41:
        return goToSonyUPGR700PrefSettingsWindow;
    case 42:
        return goToUPDR200PrefSettingsWindow;
    case 43:
        return goToMitsubishi9800MediaSettingsWindow;
    case 44:
        return goToMitsubishi3800MediaSettingsWindow;
    case 45:
        return goToDNPDS40MediaSettingsWindow;
    case 46:
        return goToDNPDS80MediaSettingsWindow;
    case 47:
        return goToMitsubishiCPD70DWMediaSettingsWindow;
    default:
        return nullptr;
    }
}

} // namespace

const CanvasMediaDialog* FindCanvasMediaDialog(tPrinterType kind) {
    for (const CanvasMediaDialog& row : kDialogs)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

CanvasMediaEntry GetCanvasMediaEntry(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    if (row == nullptr || slot < 0 || slot >= kMediaTableEntries)
        return {};
    const auto index = size_t(slot);
    switch (row->record) {
    case kFlashWrite:
        return {getMyFloppyWritePrefs()->bytes + index * kSaveFilePrefSize, kSaveFilePrefSize};
    case kCDWrite:
        return {&getMyCDWritePrefs()->entries[index], kSaveFilePrefSize};
    case kMediaTable:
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

bool OpenCanvasMediaDialog(tPrinterType kind, SInt16 slot) {
    const CanvasMediaDialog* row = FindCanvasMediaDialog(kind);
    if (row == nullptr || slot < 1 || slot > kCanvasesPerPrinter)
        return false;
    const CanvasMediaEntry entry = GetCanvasMediaEntry(kind, slot);
    if (entry.data == nullptr)
        return false;
    switch (row->record) {
    case kMediaTable:
        if (MediaDialogFunction dialog = mediaDialogOf(kind)) {
            dialog(static_cast<tMediaTypePref*>(entry.data));
            return true;
        }
        return false;
    case kMitsubishi8000:
        goToMitsubishiPrefSettingsWindow(static_cast<tMitsubishiMediaPref*>(entry.data));
        return true;
    case kPrintToFileSet:
        goToPrint2FileItemPrefSettingsWindow(static_cast<tPrint2FileItem*>(entry.data));
        return true;
    case kFlashWrite:
    case kCDWrite:
        goToSaveFilePrefSettingsWindow(static_cast<tSaveFilePref*>(entry.data));
        return true;
    }
    return false;
}
