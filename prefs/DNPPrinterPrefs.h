// The DNP DS40's (kind 45) and DS80's (kind 46) printer-wide settings: two item numbers and ten floating-point
// factors, one record per model. Their factory values, the mapping between a factor and the slider that shows it
// (the factor times 100), and the stream object of the user-defaults values "DNP DS-40 Prefs" and "DNP DS-80 Prefs".
// The records and their accessors are in SettingsRecords.h; their job form is the swap of ByteOrder.h (the two words
// and ten floats big-endian, the rest as it is).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/PrinterKinds.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

static_assert(sizeof(tDNPPrinterSettings) == 1308 && offsetof(tDNPPrinterSettings, saturation) == 4);
static_assert(offsetof(tDNPPrinterSettings, notStored) == 44 && offsetof(tDNPPrinterSettings, reserved) == 1052);

// Panel models: 1 the DS40, 2 the DS80; any other value is taken as the DS40.
tDNPPrinterSettings* getMyDNPPrinterPrefsOfModel(SInt16 model);
// The record a kind streams to: 46 the DS80, 45 and any other kind the DS40.
tDNPPrinterSettings* getMyDNPPrinterPrefsOfKind(tPrinterType kind);

// All 1308 bytes zero, then both modes 1 and the factors saturation, contrast, red, green, blue and gamma 1.0
// (brightness, sharpen, exposure and hue 0.0). False for a null record.
bool setMyDNPPrinterPrefToFactoryDefaults(tDNPPrinterSettings* record);

// A slider shows its factor times 100, the fraction cut off (after the product is snapped to a thousandth, so that
// every slider value comes back as itself from its float); its value over 100 is the factor.
SInt32 DNPSliderValueOf(Float32 factor);
Float32 DNPFactorOfSlider(SInt32 value);

// The fields in record order: the two words, the ten floats, the 1008 bytes the value leaves out, the reserved
// bytes. The stream form is 300 bytes.
const RecordLayout& DNPPrinterPrefsLayout();
constexpr long kDNPStreamSize = 300;

class TDNPPrinterPrefObj : public MStreamable_AC {
public:
    TDNPPrinterPrefObj() = default;
    TDNPPrinterPrefObj(const TDNPPrinterPrefObj&) = default;
    ~TDNPPrinterPrefObj() override = default;
    TDNPPrinterPrefObj* Clone() const override { return new TDNPPrinterPrefObj(*this); }

    void WriteDataTo(CStream_AC& stream, tPrinterType kind) const;
    void ReadDataFrom(CStream_AC& stream, tPrinterType kind);
};
