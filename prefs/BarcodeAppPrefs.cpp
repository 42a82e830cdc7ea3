/*
 * Holds the one barcode-station record and moves it to and from a stream through a field layout
 * built on first use. Writing and reading share that layout, which keeps their field order
 * identical. Reading fills the global record in place without validating it, so
 * validateBarcodeAppPrefs has to be run separately afterwards.
 */
#include "prefs/BarcodeAppPrefs.h"

#include "platform/macapp/CException_AC.h"

#include <cstring>
#include <string>

namespace {

tBarcodeAppPrefs gBarcodeAppPrefs{};

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tBarcodeAppPrefs));
        // The chain must follow the struct member by member: 6 bytes of words, the 32-byte name, a
        // word, two floats, sixteen words and the reserved block give 6 + 32 + 2 + 8 + 32 + 180 =
        // 260.
        l.Int16().Int16().Int16().StringText(32).Int16().Float32().Float32();
        for (int i = 0; i < 16; ++i)
            l.Int16();
        return l.Bytes(180);
    }();
    return layout;
}

} // namespace

tBarcodeAppPrefs* getMyBarcodeAppPrefs() {
    return &gBarcodeAppPrefs;
}

bool setMyBarcodeAppPrefToFactoryDefaults(tBarcodeAppPrefs* record) {
    if (record == nullptr)
        return false;
    // Carried past the memset below together with the reserved bytes, since that would clear both.
    const SInt16 confirmSecond = record->confirmSecond;
    UInt8 reserved[sizeof record->reserved];
    std::memcpy(reserved, record->reserved, sizeof reserved);
    std::memset(record, 0, sizeof *record);
    record->threeBarcodes = 1;
    record->selectAllOnOpening = 1;
    record->choice1 = 1;
    record->choice2 = 1;
    record->specialPackage = 1;
    record->secondPackage = 1;
    record->confirmSecond = confirmSecond;
    std::memcpy(record->reserved, reserved, sizeof reserved);
    return true;
}

void validateBarcodeAppPrefs(tBarcodeAppPrefs* record) {
    if (record == nullptr)
        return;
    // Package numbers count from 1; only this lower bound is checked here, not whether such a
    // package exists.
    if (record->specialPackage < 1)
        record->specialPackage = 1;
    if (record->secondPackage < 1)
        record->secondPackage = 1;
    record->optionDem5 = 1;
}

const RecordLayout& BarcodeAppPrefsLayout() {
    return recordLayout();
}

void TBarcodeAppPref::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyBarcodeAppPrefs(), recordLayout());
}

void TBarcodeAppPref::ReadFrom(CStream_AC& stream) {
    // The name's length byte follows the three leading words. A name too long for its field is refused, not taken
    // for a value cut short.
    const long start = stream.GetPosition();
    constexpr long kNameAt = 6;
    if (stream.GetSize() > start + kNameAt) {
        // Peeks at the length byte, then goes back to the start so that the layout read begins
        // with the first word.
        stream.SetPosition(start + kNameAt);
        UInt8 length = 0;
        stream.ReadBytes(&length, 1);
        stream.SetPosition(start);
        // A Str31 has room for 31 characters after its length byte. The check stands outside the
        // try block because the handler there would swallow the failure.
        if (length > 31)
            Failure(paramErr, 0, "a stored location name of " + std::to_string(length) + " characters");
    }
    try {
        ReadRecordFields(stream, getMyBarcodeAppPrefs(), recordLayout());
    } catch (const CException_AC&) {
    }
}
