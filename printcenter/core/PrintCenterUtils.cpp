// The print center's helpers. The handle helpers stand on the platform's Memory Manager; the system questions on
// the platform's system queries, which answer in the Mac's terms.
#include "printcenter/core/PrintCenterUtils.h"

#include "foundation/StringUtils.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/MacMemory.h"
#include "platform/cocoa/SystemInfo.h"
#include "printcenter/core/MessageLog.h"

#include <cstdio>
#include <cstring>

namespace printcenter {

short myHNoPurge(char** h) {
    return h == nullptr ? 0 : MemError();
}

short myHLock(char** h) {
    if (h == nullptr)
        return 0;
    HLock(h);
    // MemError tells of the latest Memory Manager call, so it is read straight after HLock, before
    // another call can replace the result.
    return MemError();
}

short myHUnlock(char** h) {
    if (h == nullptr)
        return 0;
    HUnlock(h);
    return MemError();
}

// The results of the inner calls are dropped: the block is unlocked and disposed whatever they
// answer, and null comes back on every path.
char** myDisposeHandle(char** h) {
    if (h != nullptr) {
        myHNoPurge(h);
        myHUnlock(h);
        DisposeHandle(h);
    }
    return nullptr;
}

char** createHandle(char** old, long size) {
    // A block of the right size comes back as it stands: its old bytes are kept and its lock state
    // is not touched.
    if (old != nullptr && GetHandleSize(old) == size)
        return old;
    // The old block goes before the size is checked, so a size of 0 works as a plain disposal.
    // After a null answer the old handle is dead too, and the caller must store the result in its
    // place.
    if (old != nullptr)
        myDisposeHandle(old);
    if (size <= 0)
        return nullptr;
    char** h = NewHandle(size);
    if (h == nullptr)
        return nullptr;
    // Locked so that the block stays put while callers hold its dereferenced pointer.
    HLock(h);
    return h;
}

char** createHandle2(char** old, long size, short /*strict*/) {
    return createHandle(old, size);
}

bool mystrcmp(const unsigned char* a, const unsigned char* b, bool /*flag*/) {
    // Two nulls count as equal, a null and a string do not.
    if (a == nullptr || b == nullptr)
        return a == b;
    const char* ca = reinterpret_cast<const char*>(a);
    const char* cb = reinterpret_cast<const char*>(b);
    return std::strlen(ca) == std::strlen(cb) && std::strcmp(ca, cb) == 0;
}

// Space to tilde. The full 16 bits are compared, so 0x0141 is refused rather than taken for 'A'
// (0x41).
bool isAscii(unsigned short c) {
    return c >= 32 && c <= 126;
}

// Byte by byte, so the comparison ends at the first difference and a device name shorter than the model name
// (its zero byte against a letter) is never read beyond.
bool matchTwoStrings(const char* a, const char* b, short n) {
    if (n <= 0 || a == nullptr || b == nullptr)
        return false;
    for (short i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void myNumToString(long value, unsigned char* out) {
    char text[32];
    // The sign counts towards the width: 7 gives "0007", -7 gives "-007", and 12345 keeps its five
    // digits.
    std::snprintf(text, sizeof text, "%04li", value);
    ctopStrcpy(out, text);
}

// 0x3C gives '3' and 'C'. Either pointer may be null when only one digit is wanted, and no
// terminating zero is written.
void cnvtUInt8ToHex(unsigned char value, unsigned char* high, unsigned char* low) {
    static const char* const kDigits = "0123456789ABCDEF";
    if (high)
        *high = static_cast<unsigned char>(kDigits[value >> 4]);
    if (low)
        *low = static_cast<unsigned char>(kDigits[value & 0x0F]);
}

void myBlockMove(const unsigned char* src, unsigned char* dst, long count) {
    // The count is tested before the cast, which would turn a negative one into a huge size.
    if (src != nullptr && dst != nullptr && count > 0)
        std::memmove(dst, src, std::size_t(count));
}

// 0x10 matches at bit 4; 0x00 and 0x11 match no single bit and fall through.
short getBitPositionFromByte(unsigned char value, short* position) {
    for (short bit = 0; bit < 8; ++bit) {
        if (value == (1u << bit)) {
            if (position)
                *position = bit;
            return 0;
        }
    }
    // 7 is also the true answer for 0x80, so only the result tells the two apart.
    if (position)
        *position = 7;
    return -1;
}

short clearDataBuffer(char* buffer, long count) {
    if (buffer == nullptr)
        return -1;
    if (count > 0)
        std::memset(buffer, 0, std::size_t(count));
    return 0;
}

namespace {
// Borrowed, not owned: the flag must outlive its use here, or the thread must set null first.
thread_local const std::atomic<bool>* tStopRequest = nullptr;
}

void SetThreadStopRequest(const std::atomic<bool>* stopRequest) {
    tStopRequest = stopRequest;
}

bool checkForCmdDot(short /*show*/) {
    return tStopRequest != nullptr && tStopRequest->load();
}

bool checkForCmdDotWithTimeOut(long ticks) {
    const UInt32 start = TickCount();
    // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ticks.
    // With 0 ticks the stop request is still asked at least once; a negative count answers false
    // without asking.
    while (long(TickCount() - start) <= ticks) {
        if (checkForCmdDot(0))
            return true;
        // Sleeping a tick between checks keeps the wait from spinning the processor.
        Delay(1, nullptr);
    }
    return false;
}

bool rotateBuffer90Degrees(short direction, bufferInfo& info, char* src, char* dst) {
    if (src == nullptr || dst == nullptr)
        return false;
    const long columns = info.pixelsPerRow;
    const long rows = info.rowCount;
    const long bytes = info.bytesPerPixel;
    for (long r = 0; r < rows; ++r) {
        for (long c = 0; c < columns; ++c) {
            const char* from = src + (r * columns + c) * bytes;
            // The destination has `columns` rows of `rows` pixels.
            const long toRow = direction == 1 ? columns - 1 - c : c;
            // In an image 3 wide and 2 high, the top right pixel (r 0, c 2) goes to row 0, column
            // 0 for direction 1, and to row 2, column 1 otherwise.
            const long toColumn = direction == 1 ? r : rows - 1 - r;
            char* to = dst + (toRow * rows + toColumn) * bytes;
            // Three bytes a pixel at every call; fewer when a record says so.
            std::memcpy(to, from, std::size_t(bytes < 3 ? bytes : 3));
        }
    }
    // An image with no rows or columns also answers true, with nothing copied.
    return true;
}

short GetRunningOSVersion(MessageOwner* owner, long& version) {
    MessageLog::LogMessage("GetRunningOSVersion");
    version = cocoa::SystemVersionCode();
    if (version == 0) {
        SetErrorMessage(owner, "Unable to Get OSVersion");
        return -1;
    }
    // The system's own name and version ("Debian GNU/Linux 12"), not the kernel's release numbers.
    SetErrorMessage(owner, "Current Mac OS Version is: " + cocoa::RunningSystemName());
    return 0;
}

bool CheckIfTigerVersion(MessageOwner* owner) {
    MessageLog::LogMessage("CheckIfTigerVersion");
    long version = 0;
    // The result can be ignored: a failed query leaves version at 0, which fails the test below.
    // The owner still gets the version or error message.
    GetRunningOSVersion(owner, version);
    return version > 0x103F;
}

short GetNativeArchitecture(MessageOwner* owner, long& arch) {
    MessageLog::LogMessage("GetNativeArchitecture");
    // The caller receives the raw code even when it is unknown and the result is -1.
    arch = cocoa::NativeArchitectureCode();
    switch (arch) {
    case cocoa::gestaltPowerPC:
        SetErrorMessage(owner, "GetNativeArchitecture => gestaltPowerPC");
        return 0;
    case cocoa::gestaltIntel:
        SetErrorMessage(owner, "GetNativeArchitecture => gestaltIntel");
        return 0;
    case cocoa::gestalt68k:
        SetErrorMessage(owner, "GetNativeArchitecture => gestalt68k");
        return 0;
    default:
        SetErrorMessage(owner, "GetNativeArchitecture => UNKNOWN");
        return -1;
    }
}

bool IsRunningOnIntel() {
    const int answer = cocoa::ProcessRunsNatively();
    const bool native = answer != 0; // a failed query (-1) counts as native
    const UInt16 probe = 0xABCD;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    // The byte at the lowest address is 0xAB on a big-endian processor and 0xCD on a little-endian
    // one.
    if (first == 0xAB) {
        SetErrorMessage(nullptr, native ? "Is Running on PPC Natively" : "Is Running UNDER Rosetta");
        return false;
    }
    if (!native) {
        SetErrorMessage(nullptr, "Is Running ON INTEL Mode??? Why???");
        return false;
    }
    return true;
}

} // namespace printcenter
