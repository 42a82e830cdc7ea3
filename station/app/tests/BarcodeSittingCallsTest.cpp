// The barcode sitting's calls the application gives the input handler: the helper program found running and
// handed the temporary folder, and the two flags its statuses set, cleared one by one.
#include "platform/testing/SimulatedHelper.h"
#include "station/app/ScriptCommands.h"
#include "station/app/SittingStart.h"
#include "station/app/tests/HelperTestSupport.h"
#include "station/input/InputHandlerReaders.h"

namespace {

class BarcodeSittingCalls : public StationBesideItsHelpers {
protected:
    BarcodeSittingCalls() {
        // The calls are emptied before they are installed, so those tested can only come from
        // InstallSittingCalls. The former set is returned and kept for the destructor.
        fPrevious = SetInputHandlerCalls({});
        InstallSittingCalls();
        std::filesystem::create_directories(fTemp.path() / "Temporary");
        fFolder = FolderRef(fTemp.path() / "Temporary");
        // Keeps the volume and parent id of the folder but gives it an empty name: the leading 0
        // is the length byte of a Pascal string.
        fFolder = FSSpec{fFolder.vRefNum, fFolder.parID, {0}};
    }
    ~BarcodeSittingCalls() override {
        SetInputHandlerCalls(std::move(fPrevious));
        // Both flags are globals of the program and would carry over into the next test.
        gBarcodeAppDone = 0;
        gAbortOperation = false;
    }

    InputHandlerCalls fPrevious;
    FSSpec fFolder{};
};

TEST_F(BarcodeSittingCalls, TheRunningHelperIsFoundAndGetsTheFolder) {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    // Checked before use, since calling an empty std::function throws and would hide which call
    // was not installed.
    ASSERT_TRUE(calls.barcodeHelperRunning && calls.openWithBarcodeHelper && calls.doFinalStep);
    EXPECT_FALSE(calls.barcodeHelperRunning());
    EXPECT_NE(calls.openWithBarcodeHelper(fFolder), noErr) << "no helper runs and none is in the application folder";

    // From here on a helper runs under the name the calls look for. It lives until the end of the
    // test, and running() is asserted first so that a failed start is reported as such.
    SimulatedHelper barcode("Nelv-Barcode");
    ASSERT_TRUE(barcode.running()) << barcode.failure();
    EXPECT_TRUE(calls.barcodeHelperRunning());
    EXPECT_EQ(calls.openWithBarcodeHelper(fFolder), noErr);
    // 'odoc' is the Apple event that asks a program to open documents; exactly one arrives for the
    // one successful call.
    EXPECT_EQ(barcode.countOf("aevt", "odoc"), 1u);
}

TEST_F(BarcodeSittingCalls, EachFlagIsClearedOnlyWhenAsked) {
    const InputHandlerCalls& calls = GetInputHandlerCalls();
    ASSERT_TRUE(calls.clearBarcodeFlags && calls.barcodeAborted);
    const struct Row {
        bool done, abort;
        SInt16 doneAfter;
        bool abortAfter;
    } rows[] = {{true, true, 0, false}, {true, false, 0, true}, {false, true, 1, false}, {false, false, 1, true}};
    // Both flags are raised anew for each row, so a flag that was not asked for must still be up
    // afterwards. With done true and abort false, gBarcodeAppDone falls to 0 while the abort flag
    // stays true.
    for (const Row& row : rows) {
        gBarcodeAppDone = 1;
        gAbortOperation = true;
        calls.clearBarcodeFlags(row.done, row.abort);
        EXPECT_EQ(gBarcodeAppDone, row.doneAfter) << row.done << row.abort;
        EXPECT_EQ(calls.barcodeAborted(), row.abortAfter) << row.done << row.abort;
    }
}

} // namespace
