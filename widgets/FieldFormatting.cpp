/*
 * Prepares shared number and date data once, then turns reals and times into text. InitUFields has
 * to run before Float2String and GetNamedFormat, because both pass on the gNumberParts it loads.
 * Problems during loading are raised as failures, while a bad format text later gives "?" instead.
 */
#include "widgets/FieldFormatting.h"

#include "platform/carbon/MacMemory.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"

#include <cstring>

NumberParts gNumberParts{};
NumFormatString gGeneralFormat{};
DateCacheRecord gDateCache{};
LongDateRec gEmptyDateRec{};
LongDateTime gZeroDateTime = 0;

MA_DECLARE_CLASS(TFloatText)
MA_DECLARE_CLASS(TDateText)
MA_DECLARE_CLASS(TTimeText)
MA_DECLARE_CLASS(TSpecialTimeText)

namespace {

// InitDefaultParts reads bytes 36 to 39 by literal index, so a change here has to be made there
// too.
constexpr long kDefaultPartsOffsetField = 36;

// The default number parts of the 'itl4' resource: 172 bytes from the offset its field at byte 36 holds.
void InitDefaultParts() {
    Handle itl4 = GetIntlResource(4);
    if (itl4 == nullptr || *itl4 == nullptr)
        Failure(resNotFound, 0, "the number format resource 'itl4' 0 is missing");
    const Size size = GetHandleSize(itl4);
    if (size < kDefaultPartsOffsetField + 4)
        Failure(resNotFound, 0, "the number format resource 'itl4' 0 is too short");
    const auto* bytes = reinterpret_cast<const UInt8*>(*itl4);
    const UInt32 offset =
        (UInt32(bytes[36]) << 24) | (UInt32(bytes[37]) << 16) | (UInt32(bytes[38]) << 8) | UInt32(bytes[39]);
    // The first test keeps the unsigned subtraction from wrapping. In a resource of 200 bytes,
    // offset 28 just leaves room for the 172 bytes and 29 fails.
    if (offset > UInt32(size) || UInt32(size) - offset < sizeof(NumberParts))
        Failure(resNotFound, 0, "the number parts of 'itl4' 0 lie outside the resource");
    std::memcpy(&gNumberParts, bytes + offset, sizeof(NumberParts));
    std::memset(&gEmptyDateRec, 0, sizeof gEmptyDateRec);
    // Derived from the record zeroed just above, so the two globals stand for the same date.
    LongDateToSeconds(&gEmptyDateRec, &gZeroDateTime);
}

} // namespace

void GetNamedFormat(const CStr255_AC& name, NumFormatString& format) {
    GetNamedNumberFormat(name.Ptr(), &gNumberParts, &format);
}

void InitUFields() {
    RegisterClass_TFloatText();
    RegisterClass_TDateText();
    RegisterClass_TTimeText();
    RegisterClass_TSpecialTimeText();
    InitDefaultParts();
    FailOSErr(InitDateCache(&gDateCache), "the date cache");
    GetNamedFormat(CStr255_AC("GeneralFormat"), gGeneralFormat);
}

void Float2String(double value, const CStr255_AC& formatText, CStr255_AC& result) {
    NumFormatString format;
    Str255 text;
    // The order matters: format is uninitialised until StringToFormatRec fills it, so
    // ExtendedToString is skipped when that fails.
    if (StringToFormatRec(formatText.Ptr(), &gNumberParts, &format) != fFormatOK ||
        ExtendedToString(&value, &format, &gNumberParts, text) != fFormatOK) {
        result = CStr255_AC("?");
        return;
    }
    result = CStr255_AC(ConstStr255Param(text));
}

CStr255_AC floatToString(float value) {
    CStr255_AC result;
    Float2String(value, CStr255_AC("##0.00"), result);
    return result;
}

void Time2String(LongDateTime dateTime, bool withSeconds, CStr255_AC& result) {
    Str255 text;
    LongTimeString(&dateTime, withSeconds, text, nullptr);
    result = CStr255_AC(ConstStr255Param(text));
}
