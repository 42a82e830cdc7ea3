// Fuzz target: the point of sale's reply, the entries of the order as paid, read against a queue of twelve package
// prints. The reader takes at most the queue's 30 entries, never names a picture outside the input list, hands each
// entry at most the queue's marked pictures, and keeps the entries in the order of their product codes. Its seeds
// (seeds/PointOfSaleReplyFuzz/) are a reply with entries reordered and quantities changed, and one of more entries
// than the queue holds.
#include "platform/testing/ScriptedAlerts.h"
#include "station/orders/DatabaseRecords.h"
#include "station/orders/PointOfSaleFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr SInt16 kQueued = 12;

// "P<n>.jpg" is picture n of the list, for n from 1 to 12.
SInt16 ImageNumber(const CStr255_AC& fileName) {
    const std::string name = fileName.ToString();
    if (name.size() < 6 || name[0] != 'P' || name.substr(name.size() - 4) != ".jpg")
        return -1;
    const std::string digits = name.substr(1, name.size() - 5);
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = std::stoi(digits);
    return n >= 1 && n <= kQueued ? SInt16(n) : SInt16(-1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader tells the operator of what it leaves out; the alerts are answered at once and forgotten.
    static ScopedScriptedAlerts alerts;
    static const auto queue = [] {
        std::vector<tSessionPrintStruct> entries(kQueued);
        for (SInt16 i = 0; i < kQueued; ++i) {
            entries[size_t(i)].imageNumber = UInt32(i + 1);
            entries[size_t(i)].packageNumber = SInt16(1 + i % 3);
            entries[size_t(i)].markedCount = SInt16(i % 4);
            for (SInt16 m = 0; m < entries[size_t(i)].markedCount; ++m)
                entries[size_t(i)].markedImages[m] = SInt16(1 + (i + m) % kQueued);
        }
        return entries;
    }();
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    tSessionPrintStruct entries[kSessionPrintEntries];
    const SInt16 taken = InterpretPOSReply(reply, queue.data(), kQueued, ImageNumber, entries);
    if (taken < 0 || taken > kSessionPrintEntries)
        std::abort();
    for (SInt16 i = 0; i < taken; ++i) {
        const tSessionPrintStruct& entry = entries[i];
        if (entry.imageNumber > UInt32(kQueued) || entry.markedCount < 0 || entry.markedCount > kSessionMarkedImages)
            std::abort();
        if (i > 0 && TDataList::CompareStrings(CStr255_AC(entries[i - 1].upcText), CStr255_AC(entry.upcText)) > 0)
            std::abort();
    }
    alerts->clear();
    return 0;
}
