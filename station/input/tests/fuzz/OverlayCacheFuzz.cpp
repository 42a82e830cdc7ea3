// Fuzz target: an overlay cache file found beside a graphic. Byte 0 of the input picks the layout (even: the
// current one, odd: the older one) and whether the caller's check values are the file's own (bit 1 clear) or not;
// the rest is the file. A picture read has the sizes its header states and the file's pixels, and written again in
// the current layout gives back the file's bytes; a file whose check values differ reads nothing.
#include "station/input/OverlayCacheFiles.h"

#include "foundation/OffscreenImages.h"
#include "platform/carbon/Endian.h"
#include "station/input/tests/fuzz/InputFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace inputfuzz;

bool SamePixels(GWorldPtr w, const std::uint8_t* pixels, int width, int height) {
    PixMapHandle pm = GetGWorldPixMap(w);
    LockPixels(pm);
    const auto* base = reinterpret_cast<const UInt8*>(GetPixBaseAddr(pm));
    bool same = true;
    for (int y = 0; y < height && same; ++y)
        same = std::memcmp(base + std::size_t(y) * std::size_t(GetPixRowBytes(pm)),
                           pixels + std::size_t(y) * std::size_t(width) * 4, std::size_t(width) * 4) == 0;
    UnlockPixels(pm);
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const bool current = (data[0] & 1) == 0;
    const bool ownChecks = (data[0] & 2) == 0;
    const std::uint8_t* file = data + 1;
    const std::size_t length = size - 1;
    const std::size_t header = current ? kCacheFileHeaderSize : kOldCacheFileHeaderSize;
    const std::size_t checksAt = current ? 6 : 0;
    long check1 = 1, check2 = 2;
    if (length >= checksAt + 8) {
        check1 = long(LoadUInt32LE(file + checksAt));
        check2 = long(LoadUInt32LE(file + checksAt + 4));
    }
    if (!ownChecks)
        check1 = long(UInt32(check1) ^ 0x5A5A5A5A);
    WriteBytes("graphic cache", file, length);
    const FSSpec spec = SpecOf("graphic cache");
    CPoint_AC unscaled(0, 0);
    GWorldPtr read = current ? readOffscreenFromCacheFileNew(spec, check1, check2, unscaled)
                             : readOffscreenFromCacheFile(spec, check1, check2);
    if (read == nullptr)
        return 0;
    if (!ownChecks || length < header)
        std::abort();
    const int width = LoadUInt16LE(file + header - 4);
    const int height = LoadUInt16LE(file + header - 2);
    const Rect bounds = myGetPortRect(read);
    if (bounds.right - bounds.left != width || bounds.bottom - bounds.top != height ||
        length < header + std::size_t(width) * std::size_t(height) * 4 ||
        !SamePixels(read, file + header, width, height))
        std::abort();
    if (current) {
        const FSSpec again = SpecOf("written cache");
        if (!SaveOffscreen2CacheFileNew(read, again, check1, check2, unscaled))
            std::abort();
        std::ifstream in(Folder() / "written cache", std::ios::binary);
        const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t whole = header + std::size_t(width) * std::size_t(height) * 4;
        if (written.size() != whole || std::memcmp(written.data(), file, whole) != 0)
            std::abort();
    }
    myDisposeGWorld(read, false);
    return 0;
}
