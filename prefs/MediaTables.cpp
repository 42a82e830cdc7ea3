/*
 * Gives each printer kind's media table its factory values, repairs old values in it and moves it
 * to and from a stream. Nearly everything is keyed by the kind number: the named accessors and
 * canvas lookups only pass a fixed number on, and two switches pick the factory function or the
 * check for a kind. Factory values are built in layers, from a cleared entry to its defaults to
 * values that depend on the entry's index. Kind 23 has a table type of its own, so it runs beside
 * the common path with its own fill, check and stream functions. Writers and readers must list the
 * fields in the same order, since the stream carries no field names.
 */
#include "prefs/MediaTables.h"

#include "platform/macapp/CStr255_AC.h"
#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

// The one way from a kind number to its common table; the accessors below differ only in the
// number they pass, which must match the kind used in the factory and check switches.
tDefaultMediaTypePref* table(tPrinterType kind) {
    return getMyMediaPrefsForKind(kind);
}

// The entries of a table, each cleared and given its factory values by `fill(index, entry)`.
template <class Table, class Fill> bool fillTable(Table* t, Fill fill) {
    if (t == nullptr)
        return false;
    // Clears the whole table, its trailing reserved bytes included. A `fill` may therefore set
    // just the fields that are not 0 and leave the rest alone.
    std::memset(t, 0, sizeof *t);
    for (int i = 0; i < kMediaTableEntries; ++i)
        fill(i, t->entries[i]);
    return true;
}
// A template because the common table and the kind 23 table have different entry types. Each entry
// goes to `check` by reference, so a check corrects it in place; entry 0 is checked too, although
// it belongs to no slot.
template <class Table, class Check> void checkTable(Table* t, Check check) {
    if (t != nullptr)
        for (auto& entry : t->entries)
            check(entry);
}

// Clears the reserved bytes along with the fields. The entry must not be null: neither this nor
// the one-entry functions built on it test for that.
void clearEntry(tMediaTypePref* entry) {
    std::memset(entry, 0, sizeof *entry);
}
// Overwrites just these three fields. Whatever the kind's defaults put into orientation, finish or
// ribbonType stays, which is why the defaults have to be set before this is called.
void setThree(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode) {
    entry->rotate = rotate;
    entry->mediaType = mediaType;
    entry->cutMode = cutMode;
}

// The media type of the Mitsubishi 9550 and 8000 factory entries by entry range; the 8000's types are one higher.
SInt16 mediaTypeByRange(int entry) {
    // Both ends of each range are included. Entry 20 gives 3 here, and so 4 in the kind 23 table,
    // which adds one.
    if (entry >= 9 && entry <= 18)
        return 2;
    if (entry >= 19 && entry <= 26)
        return 3;
    if (entry >= 27 && entry <= 31)
        return 4;
    // Reached by the entries 0 to 8 and again by those from 32 up.
    return 1;
}

} // namespace

// Accessors

tDefaultMediaTypePref* getMyUPDR150Prefs() {
    return table(9);
}
tDefaultMediaTypePref* getMyMitsubishi9000MediaPrefs() {
    return table(11);
}
tDefaultMediaTypePref* getMyCHCS1245MediaPrefs() {
    return table(15);
}
tDefaultMediaTypePref* getMyCHCS9045MediaPrefs() {
    return table(16);
}
tDefaultMediaTypePref* getMyUPDR100Prefs() {
    return table(21);
}
tDefaultMediaTypePref* getMyKodak6800MediaPrefs() {
    return table(24);
}
tDefaultMediaTypePref* getMyKodak8500MediaPrefs() {
    return table(29);
}
tDefaultMediaTypePref* getMyNoritsuMediaPrefs() {
    return table(30);
}
tDefaultMediaTypePref* getMyMitsubishi9550MediaPrefs() {
    return table(31);
}
tDefaultMediaTypePref* getMyMitsubishi3020MediaPrefs() {
    return table(32);
}
tDefaultMediaTypePref* getMyKodak9810MediaPrefs() {
    return table(33);
}
tDefaultMediaTypePref* getMyMitsubishi3020DAUMediaPrefs() {
    return table(36);
}
tDefaultMediaTypePref* getMyUPCX1Prefs() {
    return table(37);
}
tDefaultMediaTypePref* getMyOlmecOP800MediaPrefs() {
    return table(38);
}
tDefaultMediaTypePref* getMyUPCR10LPrefs() {
    return table(39);
}
tDefaultMediaTypePref* getMyCHCS2145MediaPrefs() {
    return table(40);
}
tDefaultMediaTypePref* getMyUPGR700MediaPrefs() {
    return table(41);
}
tDefaultMediaTypePref* getMyUPDR200Prefs() {
    return table(42);
}
tDefaultMediaTypePref* getMyMitsubishi9800MediaPrefs() {
    return table(43);
}
tDefaultMediaTypePref* getMyMitsubishi3800MediaPrefs() {
    return table(44);
}
tDefaultMediaTypePref* getMyDNPDS40MediaPrefs() {
    return table(45);
}
tDefaultMediaTypePref* getMyDNPDS80MediaPrefs() {
    return table(46);
}
tDefaultMediaTypePref* getMyMitsubishiCPD70DWMediaPrefs() {
    return table(47);
}

// Canvas lookups

SInt16 findCanvasNameInPrinterList(tPrinterType kind, ConstStr255Param name) {
    // Kind 0 would be read as kind 1 by the list accessor; a lookup of no kind finds nothing.
    const tNewCanvasSizesVersion14* list = kind >= 1 ? getThePrinterCanvas(kind) : nullptr;
    // A missing list and a missing name both end here as "not found", before the name is turned
    // into a string.
    if (list == nullptr || name == nullptr)
        return 0;
    // Converted once, outside the loop, as it is compared with up to 40 names.
    const CStr255_AC wanted(name);
    // Slots count from 1 and the list from 0, so slot 1 is list[0] and slot 40 is list[39]. Going
    // upwards and returning at once is what makes the lower of two equal names win.
    for (int slot = 1; slot <= kCanvasesPerPrinter; ++slot)
        if (CStr255_AC(ConstStr255Param(list[slot - 1].name)) == wanted)
            return SInt16(slot);
    // 0 can serve as "not found" because no canvas has slot 0. Used as an index into a media table
    // it would still reach an existing entry, so callers have to test for it.
    return 0;
}
SInt16 findCanvasNameInUPDR150List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(9, name);
}
SInt16 findCanvasNameInMitsubishi9000List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(11, name);
}
SInt16 findCanvasNameInCHCS1245MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(15, name);
}
SInt16 findCanvasNameInCHCS9045MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(16, name);
}
SInt16 findCanvasNameInUPDR100List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(21, name);
}
// Kind 23 differs in its media table, not in its canvas list, so the common lookup serves it as
// well.
SInt16 findCanvasNameInMitsubishiList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(23, name);
}
SInt16 findCanvasNameInKodak6800MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(24, name);
}
SInt16 findCanvasNameInKodak8500MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(29, name);
}
SInt16 findCanvasNameInNoritsuMediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(30, name);
}
SInt16 findCanvasNameInMitsubishi9550List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(31, name);
}
SInt16 findCanvasNameInMitsubishi3020List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(32, name);
}
SInt16 findCanvasNameInKodak9810MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(33, name);
}
SInt16 findCanvasNameInMitsubishi3020DAUList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(36, name);
}
SInt16 findCanvasNameInUPCX1List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(37, name);
}
SInt16 findCanvasNameInOlmecOP800MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(38, name);
}
SInt16 findCanvasNameInUPCR10LList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(39, name);
}
SInt16 findCanvasNameInCHCS2145MediaList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(40, name);
}
SInt16 findCanvasNameInUPGR700List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(41, name);
}
SInt16 findCanvasNameInUPDR200List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(42, name);
}
SInt16 findCanvasNameInMitsubishi9800List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(43, name);
}
SInt16 findCanvasNameInMitsubishi3800List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(44, name);
}
SInt16 findCanvasNameInDNPDS40List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(45, name);
}
SInt16 findCanvasNameInDNPDS80List(ConstStr255Param name) {
    return findCanvasNameInPrinterList(46, name);
}
SInt16 findCanvasNameInMitsubishiCPD70DWList(ConstStr255Param name) {
    return findCanvasNameInPrinterList(47, name);
}

// One entry's factory values

void setMyKodakMediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->rotate = 1;
    entry->mediaType = 2;
}
void setMyKodak8500MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->rotate = 1;
    entry->mediaType = 2;
}
// The only entry defaults here that set ribbonType; the matching check turns a ribbonType of 0
// into the same 1.
void setMyKodak9810MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->rotate = 1;
    entry->mediaType = 2;
    entry->ribbonType = 1;
}
void setMyNoritsuMediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->rotate = 1;
    entry->mediaType = 1;
    entry->orientation = 1;
    entry->finish = 1;
}
// Differs from the Noritsu entry in the surface alone: finish is 2 here and 1 there.
void setMySonyUPGR700MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->rotate = 1;
    entry->mediaType = 1;
    entry->orientation = 1;
    entry->finish = 2;
}
void setSonyDR100MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->mediaType = 1;
}
// Type 2, where the DR100 entry has 1. The check for kind 9 turns a stored 1 into this 2.
void setSonyDR150MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->mediaType = 2;
}
void setMyMitsubishi9000MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->mediaType = 1;
}
void setMyMitsubishi3020MediaTypePrefToFactoryDefaults(tMediaTypePref* entry) {
    clearEntry(entry);
    entry->mediaType = 1;
}

// The order matters in all the forms with three values: the first call clears the entry and would
// wipe out rotate, mediaType and cutMode if it came second. With (entry, 0, 3, 1) the entry first
// gets rotate 1 and mediaType 2, then ends with rotate 0, mediaType 3 and cutMode 1.
void setMyKodakMediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode) {
    setMyKodakMediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setMyKodak8500MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                  SInt16 cutMode) {
    setMyKodak8500MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
// ribbonType 1 from the first call survives, because the second touches only the three values
// given.
void setMyKodak9810MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                  SInt16 cutMode) {
    setMyKodak9810MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setMyNoritsuMediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                SInt16 cutMode) {
    setMyNoritsuMediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
// orientation 1 and finish 2 remain from the defaults, whatever three values are passed.
void setMySonyUPGR700MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                    SInt16 cutMode) {
    setMySonyUPGR700MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setSonyDR100MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                SInt16 cutMode) {
    setSonyDR100MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setSonyDR150MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                SInt16 cutMode) {
    setSonyDR150MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setMyMitsubishi9000MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cutMode) {
    setMyMitsubishi9000MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}
void setMyMitsubishi3020MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cutMode) {
    setMyMitsubishi3020MediaTypePrefToFactoryDefaults(entry);
    setThree(entry, rotate, mediaType, cutMode);
}

// Clears with its own memset, as clearEntry takes the common entry type only.
void setMyMitsubishiMediaPrefToFactoryDefaults(tMitsubishiMediaPref* entry) {
    std::memset(entry, 0, sizeof *entry);
    entry->mediaType = 2;
    entry->cutX = entry->cutL = entry->cutM = entry->cutW = 1;
}
void setMyMitsubishi8000MediaTypePrefToFactoryDefaults(tMitsubishiMediaPref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cut) {
    // Sets the four cut patterns to 1 and they stay so; of the defaults, mediaType 2 is replaced
    // by the value passed in.
    setMyMitsubishiMediaPrefToFactoryDefaults(entry);
    entry->rotate = rotate;
    entry->mediaType = mediaType;
    entry->cut = cut;
}
// Fills the entries only: it neither tests for null nor clears the table's trailing reserved
// bytes. setMyMitsubishiPrefToFactoryDefaults does both before calling it.
void setMyMitsubishi8000MediaPrefToFactoryDefaults(tMitsubishiPref* t) {
    // The added one shifts the shared ranges: entry 5 gets 1 + 1 = 2 and entry 30 gets 4 + 1 = 5.
    // Type 1 is thus never produced, in line with the check that turns a stored 1 into 2.
    for (int i = 0; i < kMediaTableEntries; ++i)
        setMyMitsubishi8000MediaTypePrefToFactoryDefaults(&t->entries[i], 0, SInt16(mediaTypeByRange(i) + 1), 0);
}

// Whole tables

bool setSonyDR150MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    // The inner call has the same name as this function but takes an entry pointer, so it picks
    // the one-entry form and does not recurse. The same holds for the DR100 table.
    return fillTable(t, [](int, tMediaTypePref& e) { setSonyDR150MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyMitsubishi9000MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMyMitsubishi9000MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyCHCS1245MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    // No one-entry function exists for this kind; the entry arrives cleared from fillTable, so two
    // assignments are enough.
    return fillTable(t, [](int, tMediaTypePref& e) {
        e.mediaType = 2;
        e.printMode = 1;
    });
}
bool setMyCHCS9045MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { e.mediaType = 2; });
}
bool setSonyDR100MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setSonyDR100MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyKodak6800MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMyKodakMediaTypePrefToFactoryDefaults(&e); });
}
bool setMyKodak8500MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMyKodak8500MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyNoritsuMediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMyNoritsuMediaTypePrefToFactoryDefaults(&e); });
}
bool setMyMitsubishi9550MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    // Uses the ranges as they are, without the added one of kind 23: entry 5 gets 1 and entry 30
    // gets 4.
    return fillTable(t, [](int i, tMediaTypePref& e) { e.mediaType = mediaTypeByRange(i); });
}
bool setMyMitsubishi3020MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    // Three ranges: entries 0 to 13 get type 1 unturned, 14 to 32 type 3 unturned, and 33 to 40
    // type 3 turned. Entry 13 is thus (0, 1, 0), entry 14 (0, 3, 0) and entry 33 (1, 3, 0).
    return fillTable(t, [](int i, tMediaTypePref& e) {
        if (i <= 13)
            setMyMitsubishi3020MediaTypePrefToFactoryDefaults(&e, 0, 1, 0);
        else if (i <= 32)
            setMyMitsubishi3020MediaTypePrefToFactoryDefaults(&e, 0, 3, 0);
        else
            setMyMitsubishi3020MediaTypePrefToFactoryDefaults(&e, 1, 3, 0);
    });
}
bool setMyKodak9810MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMyKodak9810MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyCHCS2145MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { e.mediaType = 2; });
}
bool setMySonyUPGR700MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    return fillTable(t, [](int, tMediaTypePref& e) { setMySonyUPGR700MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyMitsubishi9800MediaPrefToFactoryDefaults(tDefaultMediaTypePref* t) {
    // Kind 43 borrows the entry defaults of kind 11, so a change to those alters both tables.
    return fillTable(t, [](int, tMediaTypePref& e) { setMyMitsubishi9000MediaTypePrefToFactoryDefaults(&e); });
}
bool setMyMitsubishiPrefToFactoryDefaults(tMitsubishiPref* t) {
    if (t == nullptr)
        return false;
    // Needed although each entry is cleared again below: this is what zeroes the reserved bytes
    // after the entries.
    std::memset(t, 0, sizeof *t);
    setMyMitsubishi8000MediaPrefToFactoryDefaults(t);
    return true;
}

bool setMediaTableOfKindToFactoryDefaults(tPrinterType kind) {
    // Fetched for every kind before the choice is made. The result goes unused for kind 23 and for
    // kinds without a factory function; the table functions themselves answer false if it is null.
    tDefaultMediaTypePref* t = getMyMediaPrefsForKind(kind);
    switch (kind) {
    case kSonyUPDR150Kind:
        return setSonyDR150MediaTypePrefToFactoryDefaults(t);
    case kMitsubishi9000Kind:
        return setMyMitsubishi9000MediaPrefToFactoryDefaults(t);
    case kShinkoS1245Kind:
        return setMyCHCS1245MediaTypePrefToFactoryDefaults(t);
    case kShinkoS9045Kind:
        return setMyCHCS9045MediaTypePrefToFactoryDefaults(t);
    case kSonyUPDR100Kind:
        return setSonyDR100MediaTypePrefToFactoryDefaults(t);
    // The one case that does not use `t`, because this table has another type and its own
    // accessor.
    case kMitsubishi8000Kind:
        return setMyMitsubishiPrefToFactoryDefaults(getMyMitsubishiPrefs());
    case kKodak6800Kind:
        return setMyKodak6800MediaPrefToFactoryDefaults(t);
    case kKodak8500Kind:
        return setMyKodak8500MediaPrefToFactoryDefaults(t);
    case kNoritsuNetOrderKind:
        return setMyNoritsuMediaPrefToFactoryDefaults(t);
    case kMitsubishi9550Kind:
        return setMyMitsubishi9550MediaPrefToFactoryDefaults(t);
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
        return setMyMitsubishi3020MediaPrefToFactoryDefaults(t);
    case kKodak9810Kind:
        return setMyKodak9810MediaPrefToFactoryDefaults(t);
    case kShinkoS2145Kind:
        return setMyCHCS2145MediaTypePrefToFactoryDefaults(t);
    case kSonyUPGR700Kind:
        return setMySonyUPGR700MediaPrefToFactoryDefaults(t);
    case kMitsubishi9800Kind:
        return setMyMitsubishi9800MediaPrefToFactoryDefaults(t);
    // Returns without writing anything, so false can also mean that the kind's table has kept its
    // values.
    default:
        return false;
    }
}

void initializeMediaTablesToFactory() {
    // Lists exactly the kinds that have a case in the switch above. A kind added there must be
    // added here too, or its table is not filled at start-up. The results are ignored.
    for (tPrinterType kind : {9, 11, 15, 16, 21, 23, 24, 29, 30, 31, 32, 33, 36, 40, 41, 43})
        setMediaTableOfKindToFactoryDefaults(kind);
}

// Legacy checks

void validateMyUPDR150Pref(tDefaultMediaTypePref* t) {
    // Any other value is kept, a 0 included, so this is no range check. Running it twice gives the
    // same result as once.
    checkTable(t, [](tMediaTypePref& e) {
        if (e.mediaType == 1)
            e.mediaType = 2;
    });
}
void validateMyCHCS1245MediaTypePrefs(tDefaultMediaTypePref* t) {
    checkTable(t, [](tMediaTypePref& e) {
        if (e.printMode == 0)
            e.printMode = 1;
    });
}
// Must be called directly: validateLegacyMediaTableOfKind takes the common table type and does
// nothing for kind 23.
void validateMyMitsubishiMediaPref(tMitsubishiPref* t) {
    checkTable(t, [](tMitsubishiMediaPref& e) {
        if (e.mediaType == 1)
            e.mediaType = 2;
    });
}
// The two fields are tested separately: an entry with finish 2 and resizeMode 0 keeps its finish
// and gets resizeMode 1.
void validateMyNoritsuMediaPrefs(tDefaultMediaTypePref* t) {
    checkTable(t, [](tMediaTypePref& e) {
        if (e.finish == 0)
            e.finish = 1;
        if (e.resizeMode == 0)
            e.resizeMode = 1;
    });
}
// An entry that is all zeros gets type 1 here, whatever its index; the ranges of the factory
// values are not applied again.
void validateMyMitsubishi3020MediaPref(tDefaultMediaTypePref* t) {
    checkTable(t, [](tMediaTypePref& e) {
        if (e.mediaType == 0)
            e.mediaType = 1;
    });
}
void validateKodak9810MediaPrefs(tDefaultMediaTypePref* t) {
    checkTable(t, [](tMediaTypePref& e) {
        if (e.ribbonType == 0)
            e.ribbonType = 1;
    });
}

// A null table may be passed for any kind, since checkTable tests for it. The caller must pair
// kind and table correctly: nothing here confirms that the table belongs to the kind.
void validateLegacyMediaTableOfKind(tPrinterType kind, tDefaultMediaTypePref* t) {
    switch (kind) {
    case kSonyUPDR150Kind:
        validateMyUPDR150Pref(t);
        break;
    case kShinkoS1245Kind:
        validateMyCHCS1245MediaTypePrefs(t);
        break;
    case kNoritsuNetOrderKind:
        validateMyNoritsuMediaPrefs(t);
        break;
    case kMitsubishi3020Kind:
    case kMitsubishi3020DAUKind:
        validateMyMitsubishi3020MediaPref(t);
        break;
    case kKodak9810Kind:
        validateKodak9810MediaPrefs(t);
        break;
    default:
        break;
    }
}

// User-defaults forms

void WriteMediaTable(CStream_AC& stream, const tDefaultMediaTypePref& t) {
    // Entry 0 is written as well, which makes 41 entries. Each takes 8 * 2 + 118 = 134 bytes, so
    // the entries fill 5494 bytes and the table's 256 reserved bytes bring the stream to 5750.
    for (const tMediaTypePref& e : t.entries) {
        // This order is the stored format. Moving a field here without moving it in ReadMediaTable
        // would put values into the wrong fields without any error, and would also misread
        // settings saved before.
        for (SInt16 field :
             {e.rotate, e.mediaType, e.cutMode, e.orientation, e.finish, e.ribbonType, e.resizeMode, e.printMode})
            stream.WriteInteger(field);
        stream.WriteBytes(e.reserved, long(sizeof e.reserved));
    }
    stream.WriteBytes(t.reserved, long(sizeof t.reserved));
}

void ReadMediaTable(CStream_AC& stream, tDefaultMediaTypePref& t) {
    for (tMediaTypePref& e : t.entries) {
        // A list of pointers, unlike the values in the writer, so that each integer read lands in
        // the entry itself.
        for (SInt16* field : {&e.rotate, &e.mediaType, &e.cutMode, &e.orientation, &e.finish, &e.ribbonType,
                              &e.resizeMode, &e.printMode})
            *field = stream.ReadInteger();
        // With these bytes every field and reserved byte of the entry has been replaced, so no
        // clearing is needed first.
        stream.ReadBytes(e.reserved, long(sizeof e.reserved));
    }
    stream.ReadBytes(t.reserved, long(sizeof t.reserved));
}

namespace {
// Kept as a constant because the entry holds 128 reserved bytes in memory: taking sizeof there
// would lengthen each entry by 10 bytes and shift everything after it.
constexpr long kMitsubishiStreamedReserved = 118;
// Ties the published sizes to the entry count, so a changed count stops the build instead of the
// reading of saved settings: with 40 entries this sum would be 5616.
static_assert(kMediaTableStreamSize == kMediaTableEntries * (8 * 2 + 118) + 256);
// One entry takes 10 * 2 + 118 = 138 bytes; 41 of them make 5658, and 256 more give 5914.
static_assert(kMitsubishiMediaStreamSize == kMediaTableEntries * (10 * 2 + kMitsubishiStreamedReserved) + 256);
} // namespace

void WriteMitsubishiMediaTable(CStream_AC& stream, const tMitsubishiPref& t) {
    for (const tMitsubishiMediaPref& e : t.entries) {
        // The three spare words are streamed like real fields, so their values survive a save and
        // a load.
        for (SInt16 field :
             {e.rotate, e.mediaType, e.cut, e.cutX, e.cutL, e.cutM, e.cutW, e.spare[0], e.spare[1], e.spare[2]})
            stream.WriteInteger(field);
        stream.WriteBytes(e.reserved, kMitsubishiStreamedReserved);
    }
    stream.WriteBytes(t.reserved, long(sizeof t.reserved));
}

void ReadMitsubishiMediaTable(CStream_AC& stream, tMitsubishiPref& t) {
    for (tMitsubishiMediaPref& e : t.entries) {
        // The stream does not cover the whole entry, so without this the uncovered tail would keep
        // whatever the table held before the read.
        std::memset(&e, 0, sizeof e);
        for (SInt16* field : {&e.rotate, &e.mediaType, &e.cut, &e.cutX, &e.cutL, &e.cutM, &e.cutW, &e.spare[0],
                              &e.spare[1], &e.spare[2]})
            *field = stream.ReadInteger();
        // Must take the same count as the writer; the next entry's rotate is read from the byte
        // right after these.
        stream.ReadBytes(e.reserved, kMitsubishiStreamedReserved);
    }
    // The table's own reserved bytes are streamed in full, so sizeof is right here, unlike for the
    // entries.
    stream.ReadBytes(t.reserved, long(sizeof t.reserved));
}
