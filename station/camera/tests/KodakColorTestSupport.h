// What the click-balance tests share: a Kodak raw picture of a grey patch on a red ground (shot under a light that
// is not daylight), the current input handler holding it as its current picture, the station's views and classes,
// and the window of view 2125 opened on it by a family handler.
#pragma once

#include "platform/macapp/TApplication.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefspanels/PrefsClasses.h"
#include "station/camera/kodak/TClickBalanceWindow.h"
#include "station/camera/kodak/tests/KodakTestSupport.h"
#include "station/input/TAllFilesHandler.h"
#include "station/input/TImageFileList.h"
#include "widgets/FieldFormatting.h"
#include "widgets/WidgetClasses.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kodakcolor {

namespace fs = std::filesystem;

// The picture's size and its grey patch (the middle half of each side).
constexpr int kWidth = 256, kHeight = 192;

inline std::array<int, 3> PixelAt(GWorldPtr image, int x, int y) {
    PixMapHandle map = GetGWorldPixMap(image);
    const auto* p = reinterpret_cast<const UInt8*>(GetPixBaseAddr(map)) + y * GetPixRowBytes(map) + x * 4;
    return {p[1], p[2], p[3]};
}

inline int Spread(const std::array<int, 3>& p) {
    return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
}

class ClickBalance : public kodaktest::KodakFiles {
protected:
    void SetUp() override {
        KodakFiles::SetUp();
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        fApp = std::make_unique<TApplication>();
        RegisterFrameworkClasses();
        RegisterWidgetClasses();
        InitUFields();
        RegisterPrefsClasses();
        RegisterKodakColorWindowClasses();
        testing_support::SyntheticRaw picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.asShotNeutral = {0.45, 1.0, 0.7};
        const auto grey = testing_support::GreyAsShot(picture, 0.4);
        picture.sample = [grey](int x, int y, int c) {
            const bool patch = x >= kWidth / 4 && x < 3 * kWidth / 4 && y >= kHeight / 4 && y < 3 * kHeight / 4;
            return patch ? grey(x, y, c) : (c == 0 ? 30000u : 3000u);
        };
        file = raw("patch.dcr", picture);
        auto* image = new TFile(file);
        ASSERT_TRUE(input.AddToList(image));
        input.SetCurrentFile(1);
        input.GetFileList()->ImageAt(1)->SetFileSize(CPoint_AC(kWidth, kHeight));
        setCurrentInputHandler(&input);
    }
    void TearDown() override {
        setCurrentInputHandler(nullptr);
        input.ClearFileList();
        fApp.reset();
        TPopup::DisposeLoadedMenus();
        SetResourcesFolder(fs::path(NELV_SOURCE_DIR) / "resources/common");
        KodakFiles::TearDown();
    }
    // The window of view 2125 on the picture, as the handler's click balance opens it (not posed).
    TClickBalanceWindow* open() {
        auto* window = dynamic_cast<TClickBalanceWindow*>(gViewServer->NewTemplateWindow(kClickBalanceView, nullptr));
        if (window == nullptr)
            return nullptr;
        view = dynamic_cast<TClickBalanceView*>(window->FindSubView(ID("pict")));
        if (view == nullptr)
            return nullptr;
        view->SetHandler(&handler, &file);
        return window;
    }
    // The colour spread of the rendered picture's middle (inside the grey patch).
    int middleSpread() const {
        GWorldPtr picture = view->GetPicture();
        const Rect r = myGetPortRect(picture);
        return Spread(PixelAt(picture, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
    }

    std::unique_ptr<TApplication> fApp;
    TAllFilesHandler input;
    TKodakPro4SLRCameraHandler handler;
    FSSpec file{};
    TClickBalanceView* view = nullptr;
};

} // namespace kodakcolor
