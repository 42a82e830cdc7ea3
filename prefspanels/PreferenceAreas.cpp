/*
 * Keeps the tables that tie an area's index to its name and its user-defaults key, and the lock
 * flags of the list positions. A lock lives in one of two stores, the password record for the
 * first 30 positions and a local array for the other 25; setting and testing a lock follow the
 * same split, and clearing empties both. Names are looked up both ways: from a text to an area
 * through the table, and from an area to its item in the string list resource by comparing texts.
 */
#include "prefspanels/PreferenceAreas.h"

#include "platform/carbon/Resources.h"
#include "prefs/LegacyPrefFile.h"
#include "prefs/PrinterKinds.h"

#include <algorithm>
#include <iterator>

namespace {

// Positions the password record has lock flags for.
constexpr SInt16 kRecordLockCount = SInt16(std::size(tPasswordStruct{}.locks));
// Position 30 is where gMoreLocks takes over. If the record's flag count changed, positions would
// move from one store to the other, so the build stops instead.
static_assert(kRecordLockCount == 30);

// The locks of the positions the password record has no flags for.
UInt8 gMoreLocks[kPreferenceAreaCount - kRecordLockCount] = {};

} // namespace

// "Setup Printing…" ends in the ellipsis, one character (0xC9) in Mac OS Roman.
const CStr255_AC gPreferenceStringList[kPreferenceAreaCount] = {
    "StartOfList",
    "Input",
    "Operations Window",
    "Start Sitting",
    "Sitting Folders",
    "Output Canvases",
    "  Editable Text",
    "Resizing",
    "Output Files",
    "Nelv-Processor",
    "Setup Printing\xC9",
    "  Sony",
    "  Kodak",
    "  Fuji",
    "  OS Print Center",
    "General Options",
    "NELV-X Quendrel Prefs",
    "ColorSync",
    "  Shinko",
    "External Video Monitors",
    "Internet Prefs",
    "  Print To File",
    "Slide Show Prefs",
    "  Prompt For Images",
    "Freeze Frame Startup Prefs",
    "Freeze Frame Prefs",
    "Card Reader Prefs",
    "Preview Images",
    "  Graphics",
    "  Thumbnail Window",
    "  Print Toolbar",
    "  ChromaKey Prefs",
    "CD-Write Prefs",
    "Print Count Prefs",
    "Customer Order Prefs",
    "  Sepiatone Prefs",
    "Database Prefs",
    "  Mitsubishi",
    "  Kodak 8500",
    "Network Options",
    "  Camera Station",
    "  Sales Station",
    "  Reprint Station",
    "Log-File Prefs",
    "CD-Burn Prefs",
    "  Noritsu",
    "  Olmec OP800",
    "  Old Time Color Prefs",
    "Advanced Prefs 1",
    "  DNP Printer",
    "Flash Card Write Prefs",
    "EndOfList",
    "Advanced Prefs 2",
    "Combine Sitting Prefs",
    "Advanced Prefs",
};

// Entries stand in the order of gPreferenceStringList, so an insertion in one table needs the same
// in the other. Areas 27, 29 and 30 share one key and the dummy key recurs, so a key does not
// identify its area.
const char* const gPreferencesKeyList[kPreferenceAreaCount] = {
    "kPrefKeyFirstString",
    "inputPref",
    "previewWindowPref",
    "startSittingPref2",
    "sittingFoldersPref",
    "outputCanvasesPref",
    "EditableTextContentPrefs",
    "resizePrefs",
    "outputFilesPref",
    "printServerPref",
    "generalPrintingPrefs",
    "Sony 8800 Prefs",
    "Kodak 86xx Prefs",
    "FujiPG3000Prefs",
    "OSPrintCenterPrefs",
    "generalDefaultsPref",
    "kPrefKeyDummyKey",
    "colorsyncPrefs",
    "Shinko 1245 Prefs",
    "exernalVideoPrefs",
    "kPrefKeyDummyKey",
    "OldPrintToFilePrefs",
    "slideShowPrefs",
    "promptForImagesPref",
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
    "previewImagesPref",
    "kPrefKeyDummyKey",
    "previewImagesPref",
    "previewImagesPref",
    "chromaKeyModePref",
    "CDWritePrefs",
    "printCountPref",
    "customerOrderPrefs",
    "sepiaTonePref",
    "databasePrefs",
    "Mitsu9550Prefs",
    "Kodak 8500 Prefs",
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
    "logFilePrefs",
    "CDBurnPrefs",
    "NoritsuNetOrderPrefs",
    "OlmecOP800Prefs",
    "oldTimeColorPref",
    "barcodeAPPrefs",
    "DNPPrinterPrefs",
    "kPrefKeyEndOfString",
    nullptr,
    "advanced2Prefs",
    // The combine-sitting record has no user-defaults value of its own, nor has the advanced one.
    "kPrefKeyDummyKey",
    "kPrefKeyDummyKey",
};

SInt16 gLastSelectedPreference = 1;

// 0 is also the index of "StartOfList", so a caller cannot tell that name from a text that matches
// nothing. The two leading blanks belong to a sub-area's name: "  Sony" gives 11.
SInt16 GetPreferenceAreaFromName(const CStr255_AC& text) {
    for (SInt16 index = 0; index < kPreferenceAreaCount; ++index)
        if (gPreferenceStringList[index] == text)
            return index;
    return 0;
}

bool IsPreferenceLocked(SInt16 position) {
    if (position < 0 || position >= kPreferenceAreaCount)
        return false;
    // Position 29 is the last one in the record; position 30 reads gMoreLocks[0] and 54 reads
    // gMoreLocks[24]. Only the value 1 means locked, so another byte value in the record counts as
    // unlocked.
    if (position < kRecordLockCount)
        return gPasswordStruct.locks[position] == 1;
    return gMoreLocks[position - kRecordLockCount] == 1;
}

void SetPreferenceLocked(SInt16 position, bool locked) {
    if (position < 0 || position >= kPreferenceAreaCount)
        return;
    const UInt8 flag = locked ? 1 : 0;
    if (position < kRecordLockCount)
        gPasswordStruct.locks[position] = flag;
    else
        gMoreLocks[position - kRecordLockCount] = flag;
}

bool AnyPreferenceLocked() {
    for (SInt16 position = 0; position < kPreferenceAreaCount; ++position)
        if (IsPreferenceLocked(position))
            return true;
    return false;
}

void ClearPreferenceLocks() {
    // Only the lock flags of the record are cleared; its other fields stay as they are.
    std::fill(std::begin(gPasswordStruct.locks), std::end(gPasswordStruct.locks), 0);
    std::fill(std::begin(gMoreLocks), std::end(gMoreLocks), 0);
}

SInt16 getItemNumberFromConstant(SInt16 panel) {
    constexpr SInt16 kListedPanels = 50;
    // An index outside the table, or a panel without a name, would match the empty items past the list's end.
    if (panel < 0 || panel >= kPreferenceAreaCount || gPreferenceStringList[panel].Length() == 0)
        return 0;
    for (SInt16 item = 1; item <= kListedPanels; ++item) {
        Str255 text;
        // Items count from 1, and GetIndString gives an empty text for an item past the end of the
        // list. The match goes by text, so the list may stand in another order than the areas, and
        // the first equal item wins.
        GetIndString(text, kPreferencePanelStrings, item);
        if (CStr255_AC(text) == gPreferenceStringList[panel])
            return item;
    }
    return 0;
}
