// A test-only program: writes background jobs into a print-jobs folder without end, for the test that kills it at
// random moments. Arguments: the folder-ID registry file, the print-jobs, images and unknown-jobs folders, the
// pictures folder (IMG_0001.JPG … IMG_0004.JPG) and a number that keeps its job names apart from earlier runs.
#include "platform/files/Files.h"
#include "platform/files/MountedVolumes.h"
#include "station/layout/TImageObject.h"
#include "station/printing/BackgroundJobWriter.h"
#include "station/printing/TPrintView.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

// The context, canvas and picture source are set up once; each pass of the loop then builds a new
// view and writes one job from it. The loop has no exit, so main returns only before it starts: 2
// for a wrong argument count, 3 when the jobs folder gets no ID.
int main(int argc, char** argv) {
    if (argc != 7)
        return 2;
    files::SetFolderRegistryFile(argv[1]);
    // The folder lookups below work with this single fixed volume at "/" instead of the machine's
    // own mounts, so it has to be set before the first of them.
    files::MountedVolume volume;
    volume.mountPoint = "/";
    volume.name = "Macintosh HD";
    volume.device = "/dev/sda1";
    volume.wholeDisk = "/dev/sda";
    volume.fileSystem = "ext4";
    files::SetVolumeSource(std::make_shared<files::StaticVolumeSource>(std::vector<files::MountedVolume>{volume}));
    tJobContext context;
    SInt16 v = 0;
    SInt32 id = 0;
    if (!files::FolderID(argv[2], &v, &id))
        return 3;
    context.folders.vRefNum = v;
    context.folders.jobsDirID = id;
    files::FolderID(argv[3], &v, &id);
    context.folders.imagesDirID = id;
    files::FolderID(argv[4], &v, &id);
    context.folders.unknownJobsDirID = id;
    SInt16 picturesVolume = 0;
    SInt32 picturesID = 0;
    files::FolderID(argv[5], &picturesVolume, &picturesID);
    const int run = std::atoi(argv[6]);

    tNewCanvasSizesVersion14 canvas{};
    canvas.name[0] = 3;
    std::memcpy(canvas.name + 1, "4x6", 3);
    canvas.printMode = 3;
    canvas.repeat = 1;
    canvas.resolution = 300;
    tPageImageSource source;
    source.count = [] { return SInt16(4); };
    source.isMarked = [](SInt16) { return false; };
    source.isStatic = [](SInt16) { return false; };
    // A picture number becomes a file name behind a Pascal length byte: 1 gives IMG_0001.JPG with
    // length 12. The fixed zeros suit one-digit numbers, which is enough for a count of 4.
    source.file = [&](SInt16 i) {
        FSSpec spec{};
        spec.vRefNum = picturesVolume;
        spec.parID = picturesID;
        const std::string name = "IMG_000" + std::to_string(i) + ".JPG";
        spec.name[0] = UInt8(name.size());
        std::memcpy(spec.name + 1, name.data(), name.size());
        return spec;
    };
    for (int job = 0;; ++job) {
        TPrintView view;
        view.SetCanvas(&canvas);
        view.SetImageSource(source);
        view.fPageWidth = 432;
        view.fPageHeight = 288;
        // Four frames in a row, each 90 wide with a gap of 10: they start at 0, 100, 200 and 300,
        // and the last ends at 390, inside the page width of 432.
        for (int i = 0; i < 4; ++i) {
            TImageObject* frame =
                TImageObject::New(CLongRect_AC(LayoutFixed(100 * i), 0, LayoutFixed(100 * i + 90), LayoutFixed(90)));
            frame->SetConstants();
            view.AddObject(frame);
        }
        // Run 2 numbers its jobs 2000 to 2999, then starts at 2000 again. Runs up to 31 stay
        // within SInt16, whose largest value is 32767.
        view.fJobCounter = SInt16(run * 1000 + job % 1000);
        tJobContext each = context;
        each.header.printerKind = 1;
        each.header.colorCorrection.assign(176, 0xA1);
        each.header.colorSyncPrefs.assign(kColorSyncPrefsSize, 0xC5);
        each.header.specialPrintToFile.assign(kSpecialPrintToFileSize, 0);
        each.header.oldTimePhoto.assign(kOldTimePhotoSize, 0x0D);
        each.priority = job % 2 == 1;
        WriteBackgroundJob(view, each, 1);
    }
}
