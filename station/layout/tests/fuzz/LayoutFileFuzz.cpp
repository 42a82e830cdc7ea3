// Fuzz target: layout files from outside, the input following "hvkMM". The reader either refuses the file, raises the
// framework's failure, or reads objects that write back into a file it reads again to as many objects. Its seeds
// (seeds/LayoutFileFuzz/, the input after "hvkMM") hold image frames, file overlays of each kind, an old static
// overlay that reads as a group photo, group photos and a short image record before a text.
#include "station/layout/LayoutFile.h"

#include "platform/macapp/CException_AC.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "station/layout/TLayoutObject.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void freeObjects(CList_AC& list) {
    for (ArrayIndex_AC i = 1; i <= list.GetSize(); ++i)
        delete static_cast<TLayoutObject*>(list.At(i));
    list.DeleteAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(5 + size);
    std::memcpy(bytes.data(), "hvkMM", 5);
    if (size > 0)
        std::memcpy(bytes.data() + 5, data, size);
    CList_AC list;
    try {
        CBufferStream_AC stream(bytes.data(), long(bytes.size()));
        if (checkIfNewLayoutFileAddToList(&stream, &list) != kLayoutFileRead) {
            if (!list.IsEmpty())
                std::abort(); // a refused file adds nothing
            return 0;
        }
    } catch (const CException_AC&) {
        if (!list.IsEmpty())
            std::abort(); // nor does a file cut short
        return 0;
    }
    CBufferStream_AC written;
    WriteLayoutFile(&written, tLayoutPage{}, list);
    CList_AC again;
    written.SetPosition(0);
    if (checkIfNewLayoutFileAddToList(&written, &again) != kLayoutFileRead || again.GetSize() != list.GetSize())
        std::abort();
    freeObjects(again);
    freeObjects(list);
    return 0;
}
