/*
 * Gives the Noritsu and Olmec OP800 settings their factory values and moves them to and from a
 * stream. Templates hold the shared steps, and the public functions and stream objects only choose
 * the record, which is read or changed in place.
 */
#include "prefs/NoritsuOlmecPrinterPrefs.h"

#include "prefs/SettingsRecords.h"

#include <cstring>

namespace {

// Both records share one layout: the colour adjustments, then the reserved bytes.
template <class Record> bool factory(Record* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    // Slot 10 counted from one; it has to be set after the clear, which would wipe it.
    record->colorAdjust.slots[9].value = 1;
    return true;
}

// The stream object is passed in because the colour-adjust conversion is a method of its base
// class. The order here, 122 bytes and then 512, must match the one in read.
template <class Record> void write(const TUpdColorAdjustInfoObject& object, CStream_AC& stream, const Record& record) {
    object.WriteToUpdColorAdjustInfo(stream, record.colorAdjust);
    stream.WriteBytes(record.reserved, long(sizeof record.reserved));
}

template <class Record> void read(TUpdColorAdjustInfoObject& object, CStream_AC& stream, Record& record) {
    object.ReadFromUpdColorAdjustInfo(stream, record.colorAdjust);
    stream.ReadBytes(record.reserved, long(sizeof record.reserved));
}

} // namespace

bool setMyNoritsuPrinterPrefToFactoryDefaults(tNoritsuPrinterSettings* record) {
    return factory(record);
}

bool setMyOlmecOP800PrinterPrefToFactoryDefaults(tOlmecOP800PrinterSettings* record) {
    return factory(record);
}

void validateMyNoritsuPrinterPrefs(tNoritsuPrinterSettings*) {}

void TNoritsuPrinterPrefObject::WriteTo(CStream_AC& stream) const {
    write(*this, stream, *getMyNoritsuPrinterPrefs());
}
void TNoritsuPrinterPrefObject::ReadFrom(CStream_AC& stream) {
    read(*this, stream, *getMyNoritsuPrinterPrefs());
}
void TOlmecOP800PrinterPrefObject::WriteTo(CStream_AC& stream) const {
    write(*this, stream, *getMyOlmecOP800PrinterPrefs());
}
void TOlmecOP800PrinterPrefObject::ReadFrom(CStream_AC& stream) {
    read(*this, stream, *getMyOlmecOP800PrinterPrefs());
}
