// Fuzz target: the photo web service's reply to the high-resolution order check, which names the originals to
// upload by the paths their web-upload copies recorded. Byte 0 of the input picks the reply version the check asks
// for (even: 4, odd: 3); the rest is the reply, with "@ROOT@" standing for the folder the station's picture folders
// are in (so an input can name them, and the file beside them). Whatever the reply names, only an original of the
// picture folders is uploaded: never the file outside them, also not through a link inside them.
#include "platform/appkit/NSThread.h"
#include "platform/testing/LoopbackHttpServer.h"
#include "uploader/HttpHiResController.h"
#include "uploader/UploadItem.h"
#include "uploader/tests/fuzz/UploaderFuzzWorld.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace uploaderfuzz;
    if (size == 0)
        return 0;
    const World& w = TheWorld();
    static const std::string inside = ReadFile(w.originals / "Sitting 7/12345_001.jpg");
    static const bool once = [] {
        cocoa::NSUserDefaults::standardUserDefaults().setObject(std::int64_t(3), kPrefSearchPathMethodTag);
        return true;
    }();
    (void)once;
    Preferences::setText(kPrefCheckHiResOrderFuseAction, (data[0] & 1) == 0 ? "orders.v4check" : "orders.check");

    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string token = "@ROOT@";
    for (std::size_t at = body.find(token); at != std::string::npos; at = body.find(token, at))
        body.replace(at, token.size(), w.root.string()), at += w.root.string().size();

    testing_support::LoopbackHttpServer service;
    service.addReply({200, body});
    service.addReply({200, "<r><status>OK</status><message>Saved</message></r>"});
    Preferences::setText(kPrefQelURL, service.url("/orders"));
    HttpHiResController().doQueryAndUploadHiResWithInfo({{kEdUser, "anna"}, {kEdPasswd, kPassword}});
    if (!cocoa::WaitForDetachedThreads(30))
        std::abort();

    const std::vector<testing_support::RecordedRequest> requests = service.requests();
    for (std::size_t i = 1; i < requests.size(); ++i) {
        const auto type = requests[i].headers.find("content-type");
        if (type == requests[i].headers.end())
            std::abort();
        const auto fields = testing_support::ParseMultipartFormData(type->second, requests[i].body);
        if (!fields)
            std::abort();
        for (const testing_support::MultipartField& field : *fields)
            if (field.name == "imgfile" && field.data != inside)
                std::abort(); // a file that is not an original of the picture folders went to the service
    }
    if (!OutsideUntouched())
        std::abort();
    return 0;
}
