// Fuzz target: view descriptions from a damaged bundle. The input is read as a property list and built into views;
// it must build or fail with the framework's failure, never crash.
#include "cmake/TestPaths.h"
#include "platform/carbon/Resources.h"
#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TViewServer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<TApplication> application = [] {
        SetResourcesFolders({std::filesystem::path(NELV_SOURCE_DIR) / "resources/common"});
        return std::make_unique<TApplication>();
    }();
    std::optional<cocoa::PlistValue> description = cocoa::PlistValue::fromBytes(data, size);
    if (!description)
        return 0;
    try {
        TView* view = gViewServer->CreateViewsFromDescription(*description, 1000, nullptr, nullptr);
        CLongRect_AC frame;
        view->GetFrame(frame);
        delete view;
    } catch (const CException_AC&) {
    }
    return 0;
}
