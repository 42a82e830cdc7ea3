// Fuzz target: the photo web service's reply to the upload of one picture. Byte 0 of the input picks how the reply
// arrives (mostly status 200; also 500, cut short, or the connection dropped); the rest is its body. Whatever the
// reply says, the picture ends in exactly one of the picture folders (the source tree, the mirror, the problem
// folder), nothing else is written beside it, and the folder outside the picture folders stays as it was.
#include "platform/appkit/NSRunLoop.h"
#include "platform/appkit/NSThread.h"
#include "platform/cocoa/NSNotificationCenter.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "uploader/AppController.h"
#include "uploader/HttpController.h"
#include "uploader/UploadItem.h"
#include "uploader/tests/fuzz/UploaderFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

using namespace uploaderfuzz;

constexpr const char* kRelative = "Client/Event/pic.jpg";

// The controller without its windows or its watcher, halted so that an upload's end starts no new round; the HTTP
// controller registers after it, as at launch.
AppController& Controller() {
    static AppController* controller = [] {
        TheWorld();
        auto* made = new AppController();
        made->setFailureWaits(0, 0);
        made->setDidHaltProcess(true);
        return made;
    }();
    static HttpController http;
    return *controller;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const World& w = TheWorld();
    AppController& controller = Controller();
    std::error_code ec;
    for (const fs::path& folder : {w.source, w.mirror, w.problems})
        fs::remove_all(folder / "Client", ec);
    static const std::vector<std::uint8_t> picture = testing_support::EncodeGrayJPEG(16, 8);
    testing_support::WriteBytes(w.source / kRelative, picture);
    fs::create_directories((w.mirror / kRelative).parent_path()); // as the scan makes the mirror's tree

    testing_support::ScriptedReply reply;
    reply.body.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 8) {
    case 5:
        reply.status = 500;
        break;
    case 6:
        reply.cutShort = true;
        break;
    case 7:
        reply.dropConnection = true;
        break;
    default:
        break;
    }
    testing_support::LoopbackHttpServer service;
    service.addReply(reply);
    service.addReply({200, kOK});
    Preferences::setText(kPrefQelURL, service.url());

    cocoa::PlistDictionary item{{kLocalRootFolder, w.source.string()},
                                {kLocalItem, kRelative},
                                {kLocalMirrorFolder, w.mirror.string()},
                                {kEdFileName, (w.source / kRelative).string()},
                                {kEdUser, "anna"},
                                {kEdPasswd, kPassword},
                                {kEdClientName, "Client"},
                                {kEdEventName, "Event"},
                                {kEdMetaData, ""},
                                {kEdCaptureTime, "2010-07-30 12:00:00"},
                                {kEdQelFuseAction, "upload.upload"}};
    cocoa::NSNotificationCenter::defaultCenter().postNotificationName(kUploadStartNotification, nullptr, item);
    if (!controller.waitForRoundThreads(30) || !cocoa::WaitForDetachedThreads(30))
        std::abort();
    cocoa::NSRunLoop::mainRunLoop().reset();

    int found = 0;
    for (const fs::path& folder : {w.source, w.mirror, w.problems})
        if (fs::exists(folder / kRelative, ec))
            ++found;
    if (found != 1 || !OutsideUntouched())
        std::abort();
    // Nothing but the picture in the picture folders' client trees.
    for (const fs::path& folder : {w.source, w.mirror, w.problems}) {
        if (!fs::exists(folder / "Client", ec))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "Client"))
            if (entry.is_regular_file() && entry.path() != folder / kRelative)
                std::abort();
    }
    return 0;
}
