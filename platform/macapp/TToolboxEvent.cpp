/*
 * Derives typed text from key-down and auto-key events.
 */
#include "platform/macapp/TToolboxEvent.h"

#include "platform/carbon/TextEncoding.h"

TToolboxEvent::TToolboxEvent(const EventRecord& record, SInt16 clickCount)
    : fEventRecord(record), fClickCount(clickCount) {}

std::string TToolboxEvent::GetTypedText() const {
    const UInt16 what = fEventRecord.what;
    if (what != keyDown && what != autoKey)
        return {};
    // A control code here does not end the search; the Roman character gets the same test below.
    // Return, 13 in both, gives empty text.
    if (fEventRecord.unicode >= 0x20 && fEventRecord.unicode != 0x7F)
        return UTF32ToUTF8(std::u32string(1, fEventRecord.unicode));
    const unsigned char ch = GetCharacter();
    if (ch < 0x20 || ch == 0x7F)
        return {};
    return MacRomanToUTF8(std::string(1, char(ch)));
}
