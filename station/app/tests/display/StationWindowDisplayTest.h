// What the display tests of the station's order windows share: the station's application and classes over its
// resources, user defaults and a folder registry of the test's own, and real clicks and screenshots.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TWindow.h"
#include "platform/qt/testsupport/DisplayFixture.h"
#include "platform/testing/TempFolder.h"
#include "prefs/PrintPackages.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace stationdisplay {

inline const displaytest::Driver kDriver([] { gApplication->PollEvent(false); });

class StationWindowDisplayTest : public displaytest::FrameworkDisplayTest {
protected:
    explicit StationWindowDisplayTest(std::string domain)
        : FrameworkDisplayTest({StationResources()}), fDomain(std::move(domain)) {}

    void RegisterClasses() override { RegisterMacAppClasses(); }
    std::unique_ptr<TApplication> MakeApplication() override { return std::make_unique<TNelv2000Application>(); }
    void SetUp() override {
        DisplayTest::SetUp();
        if (IsSkipped())
            return;
        UseOwnDefaults(fTemp.path() / "defaults", fDomain);
        fRegistry = std::make_unique<files::ScopedFolderRegistry>(fTemp.path() / "registry");
        SetUpFramework();
    }
    void TearDown() override {
        if (!OnDisplay())
            return;
        TearDownFramework();
        fRegistry.reset();
        DropOwnDefaults();
    }

    // Packages 1 and 2 stored: Portrait Sheet at 4.25 and Wallet Set at 12.50, nothing else set.
    static void StorePackages() {
        ASSERT_TRUE(SpecifyPackageFile());
        const struct {
            const char* name;
            Float32 price;
        } packages[] = {{"Portrait Sheet", 4.25f}, {"Wallet Set", 12.5f}};
        SInt16 n = 0;
        for (const auto& p : packages) {
            tPrintPackage package;
            std::memset(static_cast<void*>(&package), 0, sizeof package);
            package.name[0] = UInt8(std::strlen(p.name));
            std::memcpy(package.name + 1, p.name, package.name[0]);
            package.price = p.price;
            ASSERT_TRUE(writePackage(package, ++n, true));
        }
    }
    QPoint OnScreen(const TView* view, long h, long v) const {
        return fPresenter->ToQt(view->LocalToGlobal(CLongPoint_AC(h, v)).ToPoint());
    }
    // A real click in the middle of the view of that identifier inside `root`.
    bool Click(TView* root, IDType id) const {
        TView* view = root->FindSubView(id);
        if (view == nullptr)
            return false;
        CLongRect_AC extent;
        view->GetExtent(extent);
        return kDriver.RunXdotool(displaytest::ClickAt(OnScreen(view, extent.GetWidth() / 2, extent.GetHeight() / 2)));
    }
    static void Photograph(const char* name) {
        kDriver.ServeUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(displaytest::SaveScreenshot(kOutput / name));
    }

    TempFolder fTemp;
    std::unique_ptr<files::ScopedFolderRegistry> fRegistry;

private:
    std::string fDomain;
};

} // namespace stationdisplay
