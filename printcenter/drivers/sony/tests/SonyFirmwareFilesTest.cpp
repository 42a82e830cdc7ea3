// The Sony firmware files: their check by printer type and size, the search in the spool folder and the file the
// operator chooses.
#include "printcenter/drivers/sony/SonyFirmware.h"

#include "platform/appkit/NSOpenPanel.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks how a firmware file is accepted for a printer type, found in the spool folder and taken
// from the operator. The tests write small files under the fixture's root or install a counting
// panel, then call the driver's free functions and look at the answer together with the struct or
// path that was filled. The path goes in and out through one optional string, so what it holds
// before a call matters as much as what it holds afterwards.
class DriverFrame : public pctest::PrintCenterWorld {};

// Sony firmware files

std::string FirmwareFile(std::size_t imageLength, bool signature, unsigned char model) {
    // The 128 header bytes and the image start as zeros, and the length at bytes 26-29 is written
    // with or without the signature, so an unsigned file can still be checked by size.
    std::string bytes(128 + imageLength, '\0');
    if (signature) {
        // The signature begins with a zero byte, so it is copied by count; as a C string it would
        // end at once.
        const char sig[5] = {0x00, 0x21, 0x50, 0x47, 0x4D};
        bytes.replace(0, 5, sig, 5);
        bytes[6] = char(model);
        bytes[10] = 1;
        bytes[11] = 20;
    }
    // High byte first: a length of 40 is stored as 00 00 00 28.
    bytes[26] = char(imageLength >> 24);
    bytes[27] = char(imageLength >> 16);
    bytes[28] = char(imageLength >> 8);
    bytes[29] = char(imageLength);
    return bytes;
}

TEST_F(DriverFrame, FirmwareFilesAreCheckedByTypeAndSize) {
    const fs::path file = fRoot / "firmware";
    sonyFirmwareStruct info{};
    pctest::WriteFile(file, FirmwareFile(40, false, 0) + "x");
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 6, &info)) << "one byte longer than stated";
    pctest::WriteFile(file, FirmwareFile(40, false, 0));
    // Without a signature no model code is compared, so even type 40 passes here, although it is
    // refused below once the file is signed.
    for (short type : {1, 6, 24, 34, 40, 75, 76})
        EXPECT_TRUE(IsValidFirmwareFile(file.string(), type, &info)) << "unsigned, type " << type;
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 2, &info)) << "a type that is not checked";
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 6, nullptr));
    pctest::WriteFile(file, FirmwareFile(40, true, 21));
    EXPECT_TRUE(IsValidFirmwareFile(file.string(), 6, &info));
    EXPECT_EQ(info.modelCode, 21);
    EXPECT_EQ(info.versionMajor, 1);
    EXPECT_EQ(info.versionMinor, 20);
    EXPECT_EQ(info.imageLength, 40ul);
    // Only the model code changes, from 21 to 22, so this refusal comes from the model and not
    // from the size.
    pctest::WriteFile(file, FirmwareFile(40, true, 22));
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 6, &info));
    pctest::WriteFile(file, FirmwareFile(40, true, 17));
    EXPECT_TRUE(IsValidFirmwareFile(file.string(), 34, &info));
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 40, &info)) << "no model code is known for the UP-D55";
    EXPECT_FALSE(IsValidFirmwareFile((fRoot / "missing").string(), 6, &info));
    pctest::WriteFile(file, std::string(10, '\0'));
    EXPECT_FALSE(IsValidFirmwareFile(file.string(), 6, &info)) << "shorter than a header";
}

TEST_F(DriverFrame, FirmwareSearchInTheSpoolFolder) {
    const fs::path folder = spoolFolder() / "Firmware Folder";
    fs::create_directories(folder);
    // One byte cannot hold a 128-byte header, so these files can be found by their names alone.
    pctest::WriteFile(folder / "VUPDR100_V210", "x");
    pctest::WriteFile(folder / "VUPDR100_V226", "x");
    std::optional<std::string> path;
    EXPECT_TRUE(autoFindValidFirmwareFile(path, 24));
    EXPECT_EQ(path, (folder / "VUPDR100_V226").string());
    // A path that is already set is kept, even though it does not lie in the searched folder.
    std::optional<std::string> kept = std::string("/chosen/before");
    EXPECT_TRUE(autoFindValidFirmwareFile(kept, 24));
    EXPECT_EQ(kept, "/chosen/before");
    std::optional<std::string> none;
    EXPECT_FALSE(autoFindValidFirmwareFile(none, 6));
    EXPECT_FALSE(autoFindValidFirmwareFile(none, 2));
    EXPECT_FALSE(none.has_value());
}

class CountingPanel : public cocoa::NSOpenPanelPresenter {
public:
    std::optional<std::string> runModal(const cocoa::NSOpenPanelRequest& request) override {
        ++shown;
        EXPECT_TRUE(request.canChooseFiles);
        EXPECT_FALSE(request.canChooseDirectories);
        return answer;
    }
    int shown = 0;
    std::optional<std::string> answer;
};

TEST_F(DriverFrame, FirmwareFromTheOperator) {
    auto panel = std::make_shared<CountingPanel>();
    // The presenter is shared by the whole process, so the previous one goes back at the end;
    // otherwise later tests would get this panel.
    auto previous = cocoa::SetOpenPanelPresenter(panel);
    std::optional<std::string> path;
    EXPECT_FALSE(getFirmwareFileFromUser(path, "/firmware", 76));
    EXPECT_EQ(panel->shown, 0) << "type 76 shows no panel";
    EXPECT_FALSE(getFirmwareFileFromUser(path, "/firmware", 6)) << "cancelled";
    panel->answer = "/firmware/VUPDR150";
    EXPECT_TRUE(getFirmwareFileFromUser(path, "/firmware", 6));
    EXPECT_EQ(path, "/firmware/VUPDR150");
    // The cancelled call and the answered call showed one panel each.
    EXPECT_EQ(panel->shown, 2);
    cocoa::SetOpenPanelPresenter(previous);
}

} // namespace
