// The current camera handler is answered only for the input types that take pictures through one, whatever is
// stored; each tethered camera's handler is an input handler and a camera handler at once.
#include "prefs/InputPrefs.h"
#include "station/camera/CameraInputHandlers.h"
#include "station/input/TDummyCameraHandler.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CurrentCameraHandler, IsAnsweredOnlyForTheInputTypesThatHaveOne) {
    TDummyCameraHandler handler;
    setCurrentCameraHandler(&handler);
    const SInt16 before = getMyInputPrefs()->inputType;
    struct Case {
        SInt16 inputType;
        bool answered;
    } cases[] = {{1, false}, {2, true},   {3, true},  {4, false},  {5, true},   {6, true},   {7, true},
                 {8, false}, {9, false},  {10, true}, {11, false}, {12, false}, {13, false}, {14, true},
                 {15, true}, {16, false}, {17, true}, {18, true},  {0, false},  {19, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputType);
        getMyInputPrefs()->inputType = c.inputType;
        EXPECT_EQ(IsCameraHandlerInputType(c.inputType), c.answered);
        EXPECT_EQ(getCurrentCameraHandler(), c.answered ? &handler : nullptr);
    }
    setCurrentCameraHandler(nullptr);
    getMyInputPrefs()->inputType = 7;
    EXPECT_EQ(getCurrentCameraHandler(), nullptr) << "none stored";
    getMyInputPrefs()->inputType = before;
}

TEST(CameraInputHandlers, AreInputHandlersAndCameraHandlersAtOnce) {
    std::unique_ptr<TNELVFileHandler> handlers[] = {
        std::make_unique<TKodakCameraHandler>(), std::make_unique<TNikonCameraHandler>(),
        std::make_unique<TMyCanonCameraHandler>(), std::make_unique<TDummyCameraHandler>()};
    for (const auto& handler : handlers) {
        auto* camera = dynamic_cast<TCameraHandler*>(handler.get());
        ASSERT_NE(camera, nullptr);
        // Without a camera there is no picture to take (the Kodak handler says so with -2) and nothing to poll.
        EXPECT_EQ(camera->GrabImage(), dynamic_cast<TKodakCameraHandler*>(handler.get()) != nullptr ? -2 : 0);
        EXPECT_EQ(camera->GetIdleFrequency(), 0x7FFFFFFF);
    }
}

} // namespace
