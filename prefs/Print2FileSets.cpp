/*
 * Fills, searches, streams and converts the tables of the four print-to-file sets. The factory
 * functions work from the table down to the single item, and the start-up run applies them to the
 * records that getMyPrint2FileSetPref hands out. The stream pair passes the fields on as numbers,
 * while the stored pair rewrites a record in place. A table turned by Print2FileSetToStored
 * therefore has to go back through Print2FileSetFromStored before its fields are used as numbers
 * again.
 */
#include "prefs/Print2FileSets.h"

#include "foundation/ByteOrder.h"
#include "prefs/LittleEndianWords.h"
#include "prefs/MediaTables.h"
#include "prefs/SettingsRecords.h"

#include <cstddef>
#include <cstring>

namespace {
// With 41 entries this is 41 * 130 + 256 = 5586. A field added to the two stream functions changes
// the 130.
static_assert(kPrint2FileSetStreamSize == kMediaTableEntries * (5 * 2 + 120) + 256);
} // namespace

void setMyPrintToFileItemPrefToFactoryDefaults(tPrint2FileItem* item, tPrinterType kind) {
    std::memset(item, 0, sizeof *item);
    item->targetSet = SInt16(kind - kFirstPrintToFileSetKind + 1);
}

bool setMyPrint2FileSetPrefToFactoryDefaults(tPrint2FileSetPref* table, tPrinterType kind) {
    if (table == nullptr)
        return false;
    std::memset(table, 0, sizeof *table);
    for (tPrint2FileItem& item : table->entries)
        setMyPrintToFileItemPrefToFactoryDefaults(&item, kind);
    return true;
}

void initializePrint2FileSetsToFactory() {
    for (tPrinterType kind = kFirstPrintToFileSetKind; kind <= kLastPrintToFileSetKind; ++kind)
        setMyPrint2FileSetPrefToFactoryDefaults(getMyPrint2FileSetPref(kind), kind);
}

SInt16 findCanvasNameInPrint2FileSetList(ConstStr255Param name, tPrinterType kind) {
    if (!IsPrintToFileSetKind(kind))
        return 0;
    return findCanvasNameInPrinterList(kind, name);
}

void WritePrint2FileSet(CStream_AC& stream, const tPrint2FileSetPref& table) {
    for (const tPrint2FileItem& item : table.entries) {
        for (SInt16 field :
             {item.targetSet, item.keepAlpha, item.useSubfolders, item.customSubfolder, item.customSubfolder2})
            stream.WriteInteger(field);
        stream.WriteBytes(item.reserved, long(sizeof item.reserved));
    }
    stream.WriteBytes(table.reserved, long(sizeof table.reserved));
}

void ReadPrint2FileSet(CStream_AC& stream, tPrint2FileSetPref& table) {
    for (tPrint2FileItem& item : table.entries) {
        // The order must be that of WritePrint2FileSet, since the stream holds bare numbers
        // without names.
        for (SInt16* field :
             {&item.targetSet, &item.keepAlpha, &item.useSubfolders, &item.customSubfolder, &item.customSubfolder2})
            *field = stream.ReadInteger();
        stream.ReadBytes(item.reserved, long(sizeof item.reserved));
    }
    stream.ReadBytes(table.reserved, long(sizeof table.reserved));
}

void Print2FileItemToStored(tPrint2FileItem& item) {
    // Both values are taken before the swap and stored as bytes afterwards, so the result is the
    // same on every processor: customSubfolder 3 becomes 03 00, while targetSet 3 becomes 00 03.
    const SInt16 custom = item.customSubfolder;
    const SInt16 custom2 = item.customSubfolder2;
    swapFromHost_Print2FileMediaData(item, true); // the first three fields only
    StoreLittleEndian16(&item, offsetof(tPrint2FileItem, customSubfolder), custom);
    StoreLittleEndian16(&item, offsetof(tPrint2FileItem, customSubfolder2), custom2);
}

void Print2FileItemFromStored(tPrint2FileItem& item) {
    // These two are decoded from the raw bytes before the swap, then put back in host order over
    // whatever the swap left.
    const SInt16 custom = LoadLittleEndian16(&item, offsetof(tPrint2FileItem, customSubfolder));
    const SInt16 custom2 = LoadLittleEndian16(&item, offsetof(tPrint2FileItem, customSubfolder2));
    swapMyPrint2FileMediaData(item, true);
    item.customSubfolder = custom;
    item.customSubfolder2 = custom2;
}

void Print2FileSetToStored(tPrint2FileSetPref& table) {
    for (tPrint2FileItem& item : table.entries)
        Print2FileItemToStored(item);
}

void Print2FileSetFromStored(tPrint2FileSetPref& table) {
    for (tPrint2FileItem& item : table.entries)
        Print2FileItemFromStored(item);
}
