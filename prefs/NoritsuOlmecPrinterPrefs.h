// The Noritsu minilab's (kind 30) and the Olmec OP800's (kind 38) printer-wide settings: one colour-adjust block
// each (slots 1 to 5 and 7 adjustments, slot 10 a count; 6, 8 and 9 carried), then 512 reserved bytes. Their factory
// values, and the stream objects of the user-defaults values "NoritsuNetOrderPrefs" and "OlmecOP800Prefs". The
// records and their accessors are in SettingsRecords.h; their legacy and job form is the swap of ByteOrder.h (the
// colour adjustments big-endian, the reserved bytes as they are).
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/ColorAdjustValues.h"

#include <cstddef>

static_assert(sizeof(tNoritsuPrinterSettings) == 634 && offsetof(tNoritsuPrinterSettings, reserved) == 122);
static_assert(sizeof(tOlmecOP800PrinterSettings) == 634 && offsetof(tOlmecOP800PrinterSettings, reserved) == 122);

// The stored size of both user-defaults values: the colour adjustments (122 bytes), then the reserved bytes.
constexpr long kNoritsuOlmecStreamSize = 634;

// All 634 bytes zero, then the value of slot 10 is 1. False for a null record.
bool setMyNoritsuPrinterPrefToFactoryDefaults(tNoritsuPrinterSettings* record);
bool setMyOlmecOP800PrinterPrefToFactoryDefaults(tOlmecOP800PrinterSettings* record);
// Changes nothing: every stored value is taken.
void validateMyNoritsuPrinterPrefs(tNoritsuPrinterSettings* record);

// The user-defaults values: the colour adjustments in the value records' first form, then the reserved bytes raw.
class TNoritsuPrinterPrefObject : public TUpdColorAdjustInfoObject {
public:
    TNoritsuPrinterPrefObject() = default;
    TNoritsuPrinterPrefObject(const TNoritsuPrinterPrefObject&) = default;
    ~TNoritsuPrinterPrefObject() override = default;
    TNoritsuPrinterPrefObject* Clone() const override { return new TNoritsuPrinterPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TOlmecOP800PrinterPrefObject : public TUpdColorAdjustInfoObject {
public:
    TOlmecOP800PrinterPrefObject() = default;
    TOlmecOP800PrinterPrefObject(const TOlmecOP800PrinterPrefObject&) = default;
    ~TOlmecOP800PrinterPrefObject() override = default;
    TOlmecOP800PrinterPrefObject* Clone() const override { return new TOlmecOP800PrinterPrefObject(*this); }

    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
