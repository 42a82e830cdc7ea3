// Fuzz target: resource forks from outside, read through the Resource Manager from a sidecar. A fork that opens is
// walked, takes one more resource and is written; the fork written must open again and hold that resource.
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/Files.h"
#include "platform/files/ResourceHandles.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr ResType kAdded = 0x7A7A7A7A; // 'zzzz'

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nelv-fuzz-forks-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        std::ofstream(std::filesystem::path(pattern) / "item") << "data";
        return std::filesystem::path(pattern);
    }();
    return folder;
}

FSSpec ItemSpec() {
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(Folder(), &v, &id))
        std::abort();
    FSSpec spec{};
    spec.vRefNum = v;
    spec.parID = id;
    spec.name[0] = 4;
    std::memcpy(spec.name + 1, "item", 4);
    return spec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path item = Folder() / "item";
    files::AppleDoubleContents sidecar;
    sidecar.resourceFork.assign(data, data + size);
    if (files::WriteSidecar(item, sidecar) != noErr)
        return 0;
    const FSSpec spec = ItemSpec();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    if (file == -1)
        return 0;
    // The types of the first references, as the fork names them, walked by index.
    for (ResType type : {ResType(0x53545220) /* 'STR ' */, ResType(0x54455854) /* 'TEXT' */}) {
        const SInt16 count = Count1Resources(type);
        for (SInt16 i = 1; i <= count && i <= 8; ++i)
            if (Handle h = Get1IndResource(type, i))
                ReleaseResource(h);
    }
    Handle added = NewHandle(3);
    std::memcpy(*added, "new", 3);
    AddResource(added, kAdded, 1,
                reinterpret_cast<ConstStr255Param>("\x03"
                                                   "new"));
    const bool addedOne = ResError() == noErr;
    CloseResFile(file);
    if (!addedOne || ResError() != noErr)
        return 0;
    file = FSpOpenResFile(&spec, fsRdPerm);
    if (file == -1)
        std::abort(); // a fork written here must read again
    Handle back = Get1Resource(kAdded, 1);
    if (back == nullptr || GetHandleSize(back) != 3 || std::memcmp(*back, "new", 3) != 0)
        std::abort();
    CloseResFile(file);
    return 0;
}
