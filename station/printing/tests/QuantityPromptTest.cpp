// The quantity prompt of the printer handlers: the station's window 1028 posed modally and answered with scripted
// keys, as an operator types.
#include "cmake/TestPaths.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/testsupport/FrameworkTestSupport.h"
#include "prefs/PrintingPrefs.h"
#include "station/printing/PrintDispatcherCalls.h"
#include "station/printing/PrinterHandlers.h"
#include "station/printing/TGeneralPrintHandler.h"

#include <filesystem>

namespace quantityprompt {

class QuantityPromptTest : public FrameworkFixture {
protected:
    QuantityPromptTest() : FrameworkFixture(std::filesystem::path(NELV_SOURCE_DIR) / "resources/Nelv-X") {}
    // Keys typed into the window once it is posed, over the selected text of its field.
    void type(const std::string& keys) {
        UInt32 at = 2;
        for (char key : keys)
            fInput.keyDownAfter(at++, static_cast<unsigned char>(key));
    }
};

// The number typed becomes the quantity (below 1 becomes 1); Escape cancels and leaves the quantity as it was; the
// system printer asks nothing.
TEST_F(QuantityPromptTest, TheNumberTypedIsTheQuantity) {
    struct Case {
        SInt16 kind;
        std::string keys;
        bool accepted;
        SInt16 quantity;
    } cases[] = {
        {1, "7\r", true, 7}, {1, "0\r", true, 1}, {9, "250\r", true, 250}, {1, "5\x1B", false, 3}, {8, "", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        type(c.keys);
        SInt16 quantity = 3;
        EXPECT_EQ(DoPromptForPrintQuantity(c.kind, quantity), c.accepted);
        EXPECT_EQ(quantity, c.quantity);
        Serve();
    }
    // The dispatcher's slot is this prompt.
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    ASSERT_TRUE(calls.promptForQuantity);
    SInt16 quantity = 2;
    EXPECT_TRUE(calls.promptForQuantity(8, quantity));
    EXPECT_EQ(quantity, 2);
}

// The package number is asked in the same window: the number typed, or false (the number unchanged) on Escape;
// the dispatcher asks it only with the printing settings' package prompt on, and a cancel leaves no package.
TEST_F(QuantityPromptTest, ThePackageNumberTypedIsThePackage) {
    struct Case {
        std::string keys;
        bool accepted;
        SInt16 package;
    } cases[] = {{"12\r", true, 12}, {"0\r", true, 0}, {"4\x1B", false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        type(c.keys);
        SInt16 package = 9;
        EXPECT_EQ(DoPromptForPackageNumber(package), c.accepted);
        EXPECT_EQ(package, c.package);
        Serve();
    }
    PrintDispatcherCalls calls;
    InstallPrinterHandlerCalls(calls);
    InstallPrintDispatcherCalls(calls);
    tPrintingPrefs* printing = getMyPrintingPrefs();
    const SInt16 kept = printing->askPackageNumber;
    struct Request {
        SInt16 ask;
        std::string keys;
        SInt16 package;
    } requests[] = {{0, "", 3}, {1, "7\r", 7}, {1, "7\x1B", 0}};
    for (const Request& r : requests) {
        SCOPED_TRACE(r.keys);
        printing->askPackageNumber = r.ask;
        type(r.keys);
        TGeneralPrintHandler handler;
        handler.SetPackageNumberToPrint(3);
        EXPECT_EQ(handler.GetPackageNumber(), r.package);
        Serve();
    }
    printing->askPackageNumber = kept;
    ResetPrintDispatcherCalls();
}

} // namespace quantityprompt
