// The station's print-count command: window 1097 is made through the station's class registry, posed modally with
// both programs' counts, and closed and freed once answered; without its description nothing is posed and the
// operator hears one beep.
#include "cmake/TestPaths.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/macapp/TCommand.h"
#include "platform/macapp/TEditText.h"
#include "platform/testing/ScriptedAlerts.h"
#include "platform/testing/TempFileTree.h"
#include "station/app/StationClasses.h"
#include "station/app/TNelv2000Application.h"
#include "station/printing/PrintServerFolders.h"
#include "station/printing/TPrintCountWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs `step` once from inside the posing loop (which runs posted commands).
class TWhilePrintCountPosed : public TCommand {
public:
    explicit TWhilePrintCountPosed(std::function<void()> step) : fStep(std::move(step)) {}
    void DoIt() override { fStep(); }

private:
    std::function<void()> fStep;
};

std::string ShownCount(TWindow* window, int row, int column) {
    auto* text = dynamic_cast<TStaticText*>(window->FindSubView(PrintCountCellID(row, column)));
    return text != nullptr ? text->GetText().ToString() : "(none)";
}

class PrintCountCommand : public testing::Test, protected filetest::TempFileTree {
protected:
    void SetUp() override {
        makeTree("nelv-print-count-command");
        fSavedFolders = *getMyPrintServerPrefs();
        setMyPrintServerPrefToFactoryDefaults(getMyPrintServerPrefs());
        fs::create_directories(tree() / "Spool");
        SInt16 volume = 0;
        SInt32 folder = 0;
        folderID(tree() / "Spool", &volume, &folder);
        getMyPrintServerPrefs()->spoolVRefNum = volume;
        getMyPrintServerPrefs()->spoolDirID = folder;
        SetResourcesFolders(
            {fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X", fs::path(NELV_SOURCE_DIR) / "resources/common"});
        RegisterMacAppClasses();
        fApp = std::make_unique<TNelv2000Application>();
        input::ResetBeepCount();
    }
    void TearDown() override {
        fApp.reset();
        SetResourcesFolders({});
        *getMyPrintServerPrefs() = fSavedFolders;
        removeTree();
    }

    ScopedScriptedAlerts fAlerts;
    std::unique_ptr<TNelv2000Application> fApp;

private:
    tPrintServerPrefs fSavedFolders;
};

TEST_F(PrintCountCommand, PosesWindow1097WithBothProgramsCountsThenClosesAndFreesIt) {
    // Two files written by the station today and three pages printed by the processor.
    addToPrintCount(2, kCountFileOutput, 0, 0, 0, 1);
    addToPrintCount(3, kCountPrinterOutput, 1, 1, 1, 1);
    const struct {
        const char* name;
        bool withDescription;
        bool posed;
        int beeps;
    } cases[] = {{"window 1097 in the bundle", true, true, 0}, {"no window descriptions", false, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.withDescription)
            SetResourcesFolders({fs::path(NELV_SOURCE_DIR) / "resources/common"});
        input::ResetBeepCount();
        bool posed = false;
        CHandlerRef_AC<TWindow> shown;
        std::vector<std::string> cells;
        fApp->PostCommand(new TWhilePrintCountPosed([&] {
            TWindow* modal = gApplication->GetModalWindow();
            auto* counts = dynamic_cast<TPrintCountWindow*>(modal);
            posed = counts != nullptr;
            if (counts == nullptr)
                return;
            shown = CHandlerRef_AC<TWindow>(counts);
            EXPECT_EQ(counts->GetIdentifier(), FOUR_CHAR_CODE("pcnt"));
            EXPECT_TRUE(counts->IsShown());
            // Station today, processor today, both today; the chosen day is today.
            for (auto [row, column] : {std::pair{1, 2}, {2, 1}, {5, 1}, {5, 2}, {9, 2}, {9, 1}, {3, 7}})
                cells.push_back(ShownCount(counts, row, column));
            counts->Dismiss(FOUR_CHAR_CODE("ok  "));
        }));
        fApp->DoMenuCommand(cShowPrintCount);
        EXPECT_EQ(posed, c.posed);
        EXPECT_EQ(input::BeepCount(), c.beeps);
        EXPECT_EQ(gApplication->GetModalWindow(), nullptr);
        if (c.posed) {
            EXPECT_EQ(cells, (std::vector<std::string>{"2", "3", "3", "2", "2", "3", "0"}));
            EXPECT_EQ(shown.Get(), nullptr) << "window 1097 was closed but not freed";
        }
        for (TWindow* window : gApplication->GetWindows())
            EXPECT_EQ(dynamic_cast<TPrintCountWindow*>(window), nullptr) << "a print-count window stayed open";
        // Without a posed window the posted step runs from the next pass of the loop.
        fApp->PollEvent(false);
    }
}

} // namespace
