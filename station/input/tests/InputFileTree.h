// What the tests of the per-image records and the image files share: a temporary folder tree with its own folder
// registry, file specifications in it, and the stored bytes checked against (offset, width, value) tables.
#pragma once

#include "foundation/OffscreenImages.h"
#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/testing/TempFileTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace inputtest {

namespace fs = std::filesystem;

// One field of a stored record: its offset, its width in bytes and its value, most significant byte first when
// `bigEndian`, else least significant first.
struct StoredField {
    std::size_t offset;
    std::size_t width;
    std::uint64_t value;
};

// The bytes a record of `size` bytes is stored as: every byte zero but the fields given.
inline std::vector<UInt8> storedBytes(std::size_t size, const std::vector<StoredField>& fields, bool bigEndian) {
    std::vector<UInt8> bytes(size, 0);
    for (const StoredField& f : fields)
        for (std::size_t i = 0; i < f.width; ++i) {
            const std::size_t shift = 8 * (bigEndian ? f.width - 1 - i : i);
            bytes.at(f.offset + i) = UInt8(f.value >> shift);
        }
    return bytes;
}

inline std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Where two byte strings differ first, for a readable failure.
inline std::string firstDifference(const std::vector<UInt8>& a, const std::vector<UInt8>& b) {
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    return "none";
}

// A width × height offscreen whose pixel bytes (alpha, red, green, blue) `pixel(x, y, bytes)` fills.
template <class Pixel> GWorldPtr makeOffscreen(SInt16 width, SInt16 height, Pixel pixel) {
    const Rect bounds{0, 0, height, width};
    GWorldPtr w = myNewGWorld(&bounds);
    PixMapHandle pm = GetGWorldPixMap(w);
    LockPixels(pm);
    auto* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixel(x, y, base + y * GetPixRowBytes(pm) + 4 * x);
    UnlockPixels(pm);
    return w;
}

class InputFileTree : public ::testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override { makeTree("nelv-input"); }
    void TearDown() override { removeTree(); }

    // A file of `name` with `data` in the tree's folder, and its file specification.
    FSSpec makeFile(const std::string& name, std::string_view data = "DATA") {
        filetest::writeFile(tree() / name, data);
        return specIn(tree(), name);
    }

    // The stored bytes of a resource of the file's resource fork, or nothing when it has none.
    std::optional<std::vector<UInt8>> resourceBytes(const FSSpec& file, ResType type, SInt16 id) {
        SInt16 ref = FSpOpenResFile(&file, fsRdPerm);
        if (ref == -1)
            return std::nullopt;
        std::optional<std::vector<UInt8>> bytes;
        if (Handle h = Get1Resource(type, id)) {
            const auto* p = reinterpret_cast<const UInt8*>(*h);
            bytes.emplace(p, p + GetHandleSize(h));
            ReleaseResource(h);
        }
        CloseResFile(ref);
        return bytes;
    }

    // Stores raw bytes as a resource of the file's resource fork (made when missing).
    void putResource(const FSSpec& file, ResType type, SInt16 id, const std::vector<UInt8>& bytes) {
        FSpCreateResFile(&file, FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("????"), smSystemScript);
        SInt16 ref = FSpOpenResFile(&file, fsRdWrPerm);
        ASSERT_NE(ref, -1);
        if (Handle old = Get1Resource(type, id)) {
            RemoveResource(old);
            DisposeHandle(old);
        }
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        static const UInt8 kNoName = 0;
        AddResource(h, type, id, &kNoName);
        ASSERT_EQ(ResError(), noErr);
        CloseResFile(ref);
    }

    std::vector<UInt8> fileBytes(const std::string& name) {
        const std::string text = filetest::readFile(tree() / name);
        return std::vector<UInt8>(text.begin(), text.end());
    }

    std::vector<std::string> namesInTree() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace inputtest
