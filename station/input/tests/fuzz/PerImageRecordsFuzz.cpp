// Fuzz target: the settings a picture from outside carries in its resource fork. Byte 0 of the input picks the
// record (image properties, chroma-key image properties, colour adjustment); the rest is the stored resource. A
// resource no larger than its record reads (an empty or a larger one is refused); what reads, written back to the
// picture and read again over other bytes, is the same record bit for bit.
#include "station/picturefiles/PerImageRecords.h"

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "prefs/OneUpPrefs.h"
#include "station/input/tests/fuzz/InputFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace inputfuzz;

constexpr ResType kPref = FOUR_CHAR_CODE("Pref");

// A picture whose fork holds the one resource.
FSSpec Picture(SInt16 id, const std::uint8_t* body, std::size_t size) {
    WriteBytes("picture.jpg", reinterpret_cast<const std::uint8_t*>("JPEG"), 4);
    std::error_code ec;
    fs::remove(Folder() / "._picture.jpg", ec);
    const FSSpec spec = SpecOf("picture.jpg");
    FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("JPEG"), 0);
    const SInt16 saved = CurResFile();
    const SInt16 fork = FSpOpenResFile(&spec, fsRdWrPerm);
    if (fork == -1)
        std::abort();
    Handle h = NewHandle(Size(size));
    if (size > 0)
        std::memcpy(*h, body, size);
    AddResource(h, kPref, id,
                reinterpret_cast<ConstStr255Param>("\x06"
                                                   "record"));
    CloseResFile(fork);
    if (saved != -1)
        UseResFile(saved);
    return spec;
}

template <class Record, class Load, class Save>
void Check(SInt16 id, const std::uint8_t* body, std::size_t size, Load load, Save save) {
    const FSSpec spec = Picture(id, body, size);
    auto first = std::make_unique<Record>();
    std::memset(first.get(), 0, sizeof(Record));
    const bool read = load(spec, first.get());
    if (read != (size > 0 && size <= sizeof(Record)))
        std::abort();
    if (!read)
        return;
    if (!save(spec, first.get()))
        std::abort();
    auto again = std::make_unique<Record>();
    std::memset(again.get(), 0xA5, sizeof(Record));
    if (!load(spec, again.get()) || std::memcmp(first.get(), again.get(), sizeof(Record)) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    setInputKeepImageProperties(1);
    getMyNewOneUpPrefs()->keepCKPropertiesInFiles = 1;
    getMyNewOneUpPrefs()->newColorAdjust = 1;
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    switch (data[0] % 3) {
    case 0:
        Check<tImageProperties>(
            kImagePropertiesResID, body, length,
            [](const FSSpec& f, tImageProperties* r) { return loadPropertiesFromFile(f, r) != 0; },
            [](const FSSpec& f, tImageProperties* r) { return savePropertiesToFile(f, r) != 0; });
        break;
    case 1:
        Check<tCKImageProperties>(
            kCKImagePropertiesResID, body, length,
            [](const FSSpec& f, tCKImageProperties* r) { return loadCKPropertiesFromFile(f, r) != 0; },
            [](const FSSpec& f, tCKImageProperties* r) { return saveCKPropertiesToFile(f, r) != 0; });
        break;
    default:
        Check<myCocoaImageColorAdjustInfo>(
            kCocoaColorAdjustResID, body, length,
            [](const FSSpec& f, myCocoaImageColorAdjustInfo* r) { return loadColorAdjustFromFile(f, r) != 0; },
            [](const FSSpec& f, myCocoaImageColorAdjustInfo* r) { return saveColorAdjustToFile(f, r) != 0; });
        break;
    }
    return 0;
}
