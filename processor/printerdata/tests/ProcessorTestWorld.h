// What the tests of the printer-data file and of the image helpers share: a world of their own (the print center's
// fixture world, so its job reader can read what is written, with a folder tree of its own registry), the hook
// answers the program's start-up would install, scripted alerts, and small pages of known pixels.
#pragma once

#include "foundation/ImageImportExport.h"
#include "foundation/OffscreenImages.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"
#include "processor/imaging/ImagingHooks.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace ptest {

namespace fs = std::filesystem;

using Pixel = std::array<UInt8, 4>; // alpha, red, green, blue

// A new offscreen of width × height whose pixel (x, y) is colour(x, y).
inline GWorldPtr MakePage(int width, int height, const std::function<Pixel(int x, int y)>& colour) {
    const Rect bounds{0, 0, SInt16(height), SInt16(width)};
    GWorldPtr page = myNewGWorld(&bounds);
    if (page == nullptr)
        return nullptr;
    const LockedGWorldInfo locked(page);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<UInt8*>(GWorldInfoRow(locked.info, y));
        for (int x = 0; x < width; ++x) {
            const Pixel p = colour(x, y);
            std::copy(p.begin(), p.end(), row + 4 * x);
        }
    }
    return page;
}

inline Pixel PixelAt(GWorldPtr page, int x, int y) {
    const LockedGWorldInfo locked(page);
    const auto* p = reinterpret_cast<const UInt8*>(GWorldInfoRow(locked.info, y)) + 4 * x;
    return Pixel{p[0], p[1], p[2], p[3]};
}

// Every pixel of two offscreens of one size, compared.
inline bool SamePixels(GWorldPtr a, GWorldPtr b) {
    const LockedGWorldInfo la(a), lb(b);
    if (la.info.width != lb.info.width || la.info.height != lb.info.height)
        return false;
    for (int y = 0; y < la.info.height; ++y)
        if (std::memcmp(GWorldInfoRow(la.info, y), GWorldInfoRow(lb.info, y), std::size_t(la.info.width) * 4) != 0)
            return false;
    return true;
}

class World : public pctest::PrintCenterWorld, public filetest::TempFileTree {
protected:
    void SetUp() override {
        pctest::PrintCenterWorld::SetUp();
        makeTree("processor-printerdata");
        fAlerts = std::make_unique<ScopedScriptedAlerts>();
        ImageFileReaders readers;
        readers.jpegQuality = [] { return SInt16(75); };
        readers.applyEmbeddedProfile = [] { return SInt16(0); }; // the processor's loader matches nothing
        readers.thumbnailSize = [] { return Point{0, 0}; };
        readers.applyProfile = [](GWorldPtr, const std::vector<UInt8>&) {};
        InstallImageFileReaders(readers);
        processor::InstallProcessorImagingHooks({[this] { ++fProgressIdles; }, [this] { ++fPolls; }});
    }
    void TearDown() override {
        processor::ResetProcessorImagingHooks();
        ResetImageFileReaders();
        fAlerts.reset();
        removeTree();
        pctest::PrintCenterWorld::TearDown();
    }

    // The folder reference of a folder of the tree (made when missing): its own directory ID in the parent field.
    FSSpec folderRef(const fs::path& folder) {
        fs::create_directories(folder);
        SInt16 v = 0;
        SInt32 id = 0;
        folderID(folder, &v, &id);
        FSSpec spec{};
        spec.vRefNum = v;
        spec.parID = id;
        return spec;
    }

    std::unique_ptr<ScopedScriptedAlerts> fAlerts;
    int fProgressIdles = 0;
    int fPolls = 0;
};

} // namespace ptest
