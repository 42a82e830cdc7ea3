#include "prefs/DNPPrinterPrefs.h"

#include "prefs/SettingsRecords.h"

#include <cmath>
#include <cstring>

namespace {

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tDNPPrinterSettings));
        l.Int16().Int16();
        for (int i = 0; i < 10; ++i)
            l.Float32();
        return l.Unstreamed(1008).Bytes(256);
    }();
    return layout;
}

} // namespace

tDNPPrinterSettings* getMyDNPPrinterPrefsOfModel(SInt16 model) {
    return model == 2 ? getMyDNPDS80PrinterPrefs() : getMyDNPDS40PrinterPrefs();
}

tDNPPrinterSettings* getMyDNPPrinterPrefsOfKind(tPrinterType kind) {
    return kind == kDNPDS80Kind ? getMyDNPDS80PrinterPrefs() : getMyDNPDS40PrinterPrefs();
}

bool setMyDNPPrinterPrefToFactoryDefaults(tDNPPrinterSettings* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->sharpnessMode = 1;
    record->resolutionMode = 1;
    record->saturation = 1.0f;
    record->contrast = 1.0f;
    record->red = 1.0f;
    record->green = 1.0f;
    record->blue = 1.0f;
    record->gamma = 1.0f;
    return true;
}

SInt32 DNPSliderValueOf(Float32 factor) {
    // A slider's own value comes back as a float a hair below it (59 is stored as 0.58999997): cutting the fraction
    // of that product would show 58 and, as the panel writes its sliders back when it closes, change the setting
    // every time it is opened. The product is therefore snapped to a thousandth before the fraction is cut; a true
    // fraction (0.555 as 55.5) is still cut. A stored value no slider can show (not a number, out of range) shows 0.
    const double snapped = std::round(double(factor) * 100.0 * 1000.0) / 1000.0;
    if (!(snapped > -2147483648.0 && snapped < 2147483647.0))
        return 0;
    return SInt32(std::trunc(snapped));
}

Float32 DNPFactorOfSlider(SInt32 value) {
    return Float32(value) / 100.0f;
}

const RecordLayout& DNPPrinterPrefsLayout() {
    return recordLayout();
}

void TDNPPrinterPrefObj::WriteDataTo(CStream_AC& stream, tPrinterType kind) const {
    WriteRecordFields(stream, getMyDNPPrinterPrefsOfKind(kind), recordLayout());
}

void TDNPPrinterPrefObj::ReadDataFrom(CStream_AC& stream, tPrinterType kind) {
    ReadRecordFields(stream, getMyDNPPrinterPrefsOfKind(kind), recordLayout());
}
