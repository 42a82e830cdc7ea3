/*
 * Moves the default keying between its stored big-endian form and the values the keyer works with.
 * Reading copies the stored bytes into a record, turns them to host order, and the block overload
 * then spreads that record over the coefficient block and the process-wide matte and mask values.
 * Storing gathers the same values into a zeroed record, turns a copy and writes it out. Both
 * directions share one in-place exchange, so a record must be turned exactly once on each trip.
 */
#include "station/chromakey/ChromaKeyDefaults.h"

#include "foundation/Messages.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceKeys.h"
#include "station/chromakey/ChromaKeyGlobals.h"
#include "station/keyer/KeyerByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace {

// Turns the bytes of one field in place, whatever its type. Stored bytes 01 02 become 02 01, which
// a little-endian processor reads as 0x0102. The width must match the field's size, or
// neighbouring bytes get mixed in.
void reverse(void* field, std::size_t width) {
    auto* bytes = static_cast<UInt8*>(field);
    std::reverse(bytes, bytes + width);
}

void exchangeMask(tChromaKeyMask& mask) {
    reverse(&mask.rect.top, 2);
    reverse(&mask.rect.left, 2);
    reverse(&mask.rect.bottom, 2);
    reverse(&mask.rect.right, 2);
    reverse(&mask.flag, 4);
}

// Each coordinate is turned by itself, so v and h keep their places. The pointer carries no
// length: the array passed must hold at least 25 points.
void exchangePoints(Point* points) {
    for (int i = 0; i < 25; ++i) {
        reverse(&points[i].v, 2);
        reverse(&points[i].h, 2);
    }
}

// The exchange is its own inverse: the same turn goes either way.
void exchange(tChromaKeySettings* record) {
    if constexpr (std::endian::native == std::endian::big)
        return;
    if (record == nullptr)
        return;
    swapfixcoefBytes(record->coefficients);
    exchangeMask(record->exclusionMask);
    reverse(&record->defocus, 2);
    reverse(&record->inward, 2);
    reverse(&record->shrink, 4);
    // Only the second and third further masks travel; the first and fourth keep their bytes as they lie.
    exchangeMask(record->masks[1]);
    exchangeMask(record->masks[2]);
    exchangePoints(record->exclusionPoints);
    exchangePoints(record->garbagePoints);
}

// The memset also clears padding, so a record stored byte for byte holds no stray memory.
std::unique_ptr<tChromaKeySettings> freshRecord() {
    auto record = std::make_unique<tChromaKeySettings>();
    std::memset(record.get(), 0, sizeof *record);
    return record;
}

} // namespace

void swapChromaKeySettings(tChromaKeySettings* record) {
    exchange(record);
}

void swapFromHostChromaKeySettings(tChromaKeySettings* record) {
    exchange(record);
}

bool readDefaultChromaKeySettings(tChromaKeySettings* record) {
    if (record == nullptr)
        return false;
    const std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(kChromaKeySettingsKey);
    // A value shorter than a record is not one: taking part of it would key with half a block.
    if (!value || !value->isData() || value->data().size() < sizeof(tChromaKeySettings))
        return false;
    // Bytes beyond the record's size in a longer value are ignored.
    std::memcpy(record, value->data().data(), sizeof *record);
    swapChromaKeySettings(record);
    return true;
}

bool readDefaultChromaKeySettings(fixcoef* block) {
    auto record = freshRecord();
    // The record is filled completely before the block or a global is touched, so a failed read
    // leaves them all as they were.
    if (block == nullptr || !readDefaultChromaKeySettings(record.get()))
        return false;
    std::memcpy(block, record->coefficients, sizeof *block);
    gExclusionMaskRect = record->exclusionMask;
    gDefocusValue = record->defocus;
    gInwardFlag = record->inward;
    gShrinkValue = record->shrink;
    std::copy(std::begin(record->exclusionPoints), std::end(record->exclusionPoints), exclusionMaskPoints);
    return true;
}

bool getDefaultChromaKeySettings(fixcoef* block) {
    return readDefaultChromaKeySettings(block);
}

void writeDefaultChromaKeySettings(const tChromaKeySettings& record) {
    // The exchange works in place, so a copy is turned and the caller's record stays in host
    // order.
    auto stored = std::make_unique<tChromaKeySettings>(record);
    swapFromHostChromaKeySettings(stored.get());
    const auto* bytes = reinterpret_cast<const UInt8*>(stored.get());
    WriteToMyUserDefaults(cocoa::PlistValue(cocoa::PlistData(bytes, bytes + sizeof *stored)), kChromaKeySettingsKey,
                          true);
}

OSErr setDefaultChromaKeySettings(const fixcoef& block, bool quiet) {
    // Declining also returns noErr, so the result does not tell the caller whether anything was
    // stored.
    if (!quiet && MacAppAlert(kReplaceDefaultKeyAlertID) == 1)
        return noErr;
    // Fields not filled below, such as the garbage points and further masks, are stored as zeros
    // and replace those of the earlier default.
    auto record = freshRecord();
    std::memcpy(record->coefficients, &block, sizeof block);
    record->exclusionMask = gExclusionMaskRect;
    record->defocus = gDefocusValue;
    record->inward = gInwardFlag;
    record->shrink = gShrinkValue;
    std::copy(std::begin(exclusionMaskPoints), std::end(exclusionMaskPoints), record->exclusionPoints);
    writeDefaultChromaKeySettings(*record);
    return noErr;
}
