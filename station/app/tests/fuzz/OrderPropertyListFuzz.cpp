// Fuzz target: an order list another ordering system hands the station, read and printed as the station reads it.
// The store holds a package "P1" and a media package "M1"; the station's images folder holds two pictures, and
// beside it lies a file no order may reach. Whatever the bytes, only the images folder's pictures are taken into
// the list, each print is one package on a picture of the list, and the list is empty again after each package.
// Its seeds (seeds/OrderPropertyListFuzz/) are an order of both packages in XML and one that names pictures outside
// the images folder.
#include "foundation/ReaderSlots.h"
#include "platform/cocoa/NSUserDefaults.h"
#include "platform/files/Files.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFolder.h"
#include "prefs/FolderReferences.h"
#include "prefs/PrintPackages.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/OrderPropertyList.h"
#include "station/app/StationPrintCall.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TImageFileObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;

struct World {
    TempFolder folder;
    fs::path images, outside, list;
    TGenericFileHandler input;
    ScopedScriptedAlerts alerts;
    int prints = 0;

    World() {
        const fs::path root = fs::canonical(folder.path());
        images = root / "Main Images";
        outside = root / "Private";
        list = root / "order.plist";
        fs::create_directories(images / "Sitting 1");
        fs::create_directories(outside);
        fs::create_directories(root / "defaults");
        cocoa::SetUserDefaultsFolder(root / "defaults");
        cocoa::SetApplicationDomain("com.nelv.fuzz.orderlist");
        cocoa::NSUserDefaults::resetStandardUserDefaults();
        for (const char* name : {"Sitting 1/IMG_0001.JPG", "Sitting 1/IMG_0002.JPG"})
            testing_support::WriteBytes(images / name, testing_support::EncodeGrayJPEG(8, 8));
        testing_support::WriteBytes(outside / "secret.JPG", testing_support::EncodeGrayJPEG(8, 8));
        SInt16 volume = 0;
        SInt32 directory = 0;
        if (!files::FolderID(images, &volume, &directory))
            std::abort();
        tSittingDirectoryStruct* sittings = getMySittingDirectoryPrefs();
        sittings->mainVRefNum = volume;
        sittings->mainDirID = directory;
        sittings->specialVRefNum = kUnsetFolderValue;
        for (const auto& [number, code, media] : {std::tuple{1, "P1", 0}, std::tuple{2, "M1", 1}}) {
            tPrintPackage package;
            package.itemCount = 0;
            package.price = 0;
            package.reserved198 = 0;
            package.mediaMinimum = 0;
            package.mediaMaximum = 0;
            package.pad222 = 0;
            package.name[0] = 1;
            package.name[1] = code[0];
            package.mediaPackage = SInt16(media);
            package.upc[0] = UInt8(std::strlen(code));
            std::memcpy(package.upc + 1, code, package.upc[0]);
            writePackage(package, SInt16(number), true);
        }
        setCurrentInputHandler(&input);
        SetStationPrintCall([this](const StationPrintRequest& request) {
            // One package a print, on a picture the list holds.
            if (request.packageQuantity != 1 || request.packageNumber < 1 || request.packageNumber > 2 ||
                request.imageNumber < 1 || request.imageNumber > input.GetNumberOfFiles())
                std::abort();
            for (SInt16 i = 1; i <= input.GetNumberOfFiles(); ++i) {
                FSSpec spec{};
                input.ImageAt(i)->GetFile()->GetFileSpec(spec);
                const std::optional<fs::path> path = files::SpecPath(spec);
                if (!path || path->string().rfind(images.string(), 0) != 0)
                    std::abort(); // a picture from outside the images folder was taken
            }
            ++prints;
            return SInt16(0);
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    {
        std::ofstream out(world.list, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // The bytes name any path they like; the images folder's own pictures are the only ones that may come in.
    getDictionary(world.list);
    if (world.input.GetNumberOfFiles() != 0)
        std::abort(); // every package empties the list again
    world.alerts->clear();
    return 0;
}
