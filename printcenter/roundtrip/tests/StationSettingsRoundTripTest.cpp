// One round trip per printer family: the station's record, as its panel leaves it, is put into a background job in
// its job form; the print processor takes it back and writes it into a printer-data header; the print center reads
// the file and its driver reads the settings from the header. At each stored step the bytes are held to the same
// cell table (prefs/tests/PrinterRecordTables.h), so the station, the processor and the print center cannot drift
// apart, and the driver's view of the settings is the station's.
#include "foundation/ByteOrder.h"
#include "prefs/FujiPrinterPrefs.h"
#include "prefs/KodakPrinterPrefs.h"
#include "prefs/MitsubishiPrinterPrefs.h"
#include "prefs/ShinkoPrinterPrefs.h"
#include "prefs/SonyPrinterPrefs.h"
#include "prefs/tests/PrinterRecordTables.h"
#include "printcenter/core/PrintJob.h"
#include "printcenter/drivers/kodak/Kodak8800Printer.h"
#include "printcenter/drivers/kodak/tests/Kodak8800PrinterModel.h"
#include "printcenter/drivers/mitsubishi/CP9000JobSettings.h"
#include "printcenter/drivers/sony/SonyJobSteps.h"
#include "printcenter/drivers/tests/USBDriverRig.h"
#include "printcenter/testsupport/PrintCenterTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace printertables;
namespace fs = std::filesystem;

template <class T> std::vector<UInt8> bytesOf(const T& record) {
    const auto* p = reinterpret_cast<const UInt8*>(&record);
    return std::vector<UInt8>(p, p + sizeof record);
}

class StationSettingsRoundTrip : public pctest::PrintCenterWorld {
protected:
    void SetUp() override {
        PrintCenterWorld::SetUp();
        makeJobFolders();
    }

    // The processor's part: the header (the job's records in it, in host order) written as a printer-data file,
    // whose stored header must hold `table` at the record's offset; then the print center's reading of the file.
    tPrintInfoStruct throughPrinterDataFile(tPrintInfoStruct header, size_t recordOffset, const Table& table) {
        header.version = kPrintInfoVersion;
        header.width = 2;
        header.height = 1;
        header.dataType = kDataTypeRGBInterleaved;
        header.dataSize = 6;
        std::string file(kPrinterDataImageOffset, '\0');
        WritePrinterDataFileStart(header, reinterpret_cast<UInt8*>(file.data()));
        file += std::string(6, '\x40');
        EXPECT_EQ(CheckCells(reinterpret_cast<const UInt8*>(file.data()), file.size(), table,
                             kPrinterDataHeaderOffset + recordOffset),
                  "");
        const fs::path path = jobFolder("Jobs In Spool") / "job.raw";
        pctest::WriteFile(path, file);
        PrintJob job(path.string(), &fOwner);
        EXPECT_TRUE(job.IsValidJob());
        return job.fHeader;
    }

    pctest::RecordingOwner fOwner;
};

// The job form of a record: big-endian as its table says, and the processor's reading of it gives the record back.
template <class T>
T throughJobForm(const T& record, void (*toStored)(T&, bool), void (*toHost)(T&, bool), const Table& table) {
    T job = record;
    toStored(job, true);
    const std::vector<UInt8> bytes = bytesOf(job);
    EXPECT_EQ(CheckCells(bytes.data(), bytes.size(), table), "");
    toHost(job, true);
    EXPECT_EQ(bytesOf(job), bytesOf(record));
    return job;
}

TEST_F(StationSettingsRoundTrip, SonyColourAdjustmentsReachTheSonyDrivers) {
    myUpdColorAdjustInfo2* record = getMyUpdColorAdjustInfoPtr(1);
    ASSERT_NE(record, nullptr);
    initializeUpd8800SettingToFactory(record);
    const SInt32 values[7] = {5, -6, 7, -8, 9, 2, -10}; // red, green, blue, dark, light, sharpness, gamma
    for (int s = 0; s < 7; ++s)
        record->slots[s].value = values[s];
    record->laminationType = 3;
    const myUpdColorAdjustInfo2 job = throughJobForm(*record, swapFromHost_MyUpdColorAdjustInfo2,
                                                     swapMyUpdColorAdjustInfo2, ColorAdjustInfo2JobTable(*record));
    tPrintInfoStruct header{};
    header.colorAdjustInfo = job;
    const tPrintInfoStruct read = throughPrinterDataFile(header, 32, ColorAdjustInfo2JobTable(*record));
    const SonyColorAdjustInfo v = sonyjob::WantedColors(read);
    EXPECT_EQ(int(v.red), 5);
    EXPECT_EQ(int(v.green), -6);
    EXPECT_EQ(int(v.blue), 7);
    EXPECT_EQ(int(v.dark), -8);
    EXPECT_EQ(int(v.light), 9);
    EXPECT_EQ(int(v.sharpness), 2);
    EXPECT_EQ(int(v.gamma), -10);
    EXPECT_EQ(sonyjob::LaminationType(read), 3);
}

TEST_F(StationSettingsRoundTrip, FujiRecordReachesTheFujiDriverWhole) {
    myFujiColorAdjustInfo* record = getMyFujiPrinterPrefs(19);
    *record = FujiFixture();
    const myFujiColorAdjustInfo job = throughJobForm(*record, swapFromHost_myFujiColorAdjustInfo,
                                                     swapMyFujiColorAdjustInfo, FujiTable(*record, Order::kBig));
    tPrintInfoStruct header{};
    header.fujiColorAdjustInfo = job;
    const tPrintInfoStruct read = throughPrinterDataFile(header, 416, FujiTable(*record, Order::kBig));
    // The Fuji driver takes the header's record as it is (FujiScsiPrinter2::InitializePrinter).
    EXPECT_EQ(bytesOf(read.fujiColorAdjustInfo), bytesOf(*record));
    EXPECT_EQ(read.fujiColorAdjustInfo.recordTag, 0x1002);
}

TEST_F(StationSettingsRoundTrip, MitsubishiSettingsReachTheCP9000JobInformation) {
    // The 9550 (model 1) as its panel leaves it: factory values, then sharpness item 3, gamma item 1, print mode 2,
    // lamination item 1 (no overcoat) and the mirror on.
    tMitsubishiSettings* record = getMyMitsubishiPrinterPrefs(1);
    setMyMitsubishiPrinterPrefToFactoryDefaults(record, 1);
    record->sharpness = 3;
    record->density = 1;
    record->printMode = 2;
    record->lamination = 1;
    record->mirror = 1;
    record->printerData[0] = 0x5E;
    const tMitsubishiSettings job = throughJobForm(*record, swapFromHost_tMitsubishiSettings, swapMyMitsubishiSettings,
                                                   MitsubishiJobTable(*record));
    tPrintInfoStruct header{};
    header.mitsubishiPrinterPrefs = job;
    header.printQuantity = 2;
    const tPrintInfoStruct read = throughPrinterDataFile(header, 832, MitsubishiJobTable(*record));
    tPrintInfoStruct driverHeader = read;
    cp9000::mitsuJobInfo info;
    ASSERT_TRUE(cp9000::GetAllJobInfo(&driverHeader, &info, &fOwner));
    EXPECT_EQ(info.sharpness, 2);    // setting 3
    EXPECT_EQ(info.gammaValue, 1);   // setting 1: high contrast
    EXPECT_EQ(info.printingMode, 2); // setting 2: super fine
    EXPECT_EQ(info.doOPPrint, 0);    // lamination setting 1
    EXPECT_EQ(info.mirrorMode, 1);
    EXPECT_EQ(read.mitsubishiPrinterPrefs.printerData[0], 0x5E);
}

TEST_F(StationSettingsRoundTrip, ShinkoMatteLevelTravelsLowByteFirst) {
    // The CHC-S1245 as its panel leaves it, with a negative matte level: its bytes stay in the writer's order from
    // the station's record to the printer-data header, where the Shinko driver reads them (offset 11128 + 124).
    tShinkoPrinterSettings* record = getMyShinkoPrinterPrefsOfModel(1);
    setMyShinkoPrinterPrefToFactoryDefaults(record);
    record->printMode = 2;
    record->matteLevel = -25;
    record->colorAdjust.slots[0].value = -4;
    const tShinkoPrinterSettings job = throughJobForm(
        *record, +[](tShinkoPrinterSettings& r, bool) { ShinkoSettingsToStored(r); },
        +[](tShinkoPrinterSettings& r, bool) { ShinkoSettingsFromStored(r); }, ShinkoJobTable(*record));
    tPrintInfoStruct header{};
    header.shinkoPrinterSettings = job;
    const tPrintInfoStruct read = throughPrinterDataFile(header, 11128, ShinkoJobTable(*record));
    // The golden bytes: -25 is 0xFFE7, low byte first.
    const std::string file = pctest::ReadFile(jobFolder("Jobs In Spool") / "job.raw");
    EXPECT_EQ(UInt8(file[4 + 11128 + 124]), 0xE7);
    EXPECT_EQ(UInt8(file[4 + 11128 + 125]), 0xFF);
    EXPECT_EQ(UInt8(file[4 + 11128 + 122]), 0x00);
    EXPECT_EQ(UInt8(file[4 + 11128 + 123]), 0x02);
    EXPECT_EQ(read.shinkoPrinterSettings.matteLevel, -25);
    EXPECT_EQ(read.shinkoPrinterSettings.printMode, 2);
    EXPECT_EQ(read.shinkoPrinterSettings.colorAdjust.slots[0].value, -4);
}

struct KodakRig : usbrig::Rig<Kodak8800Printer> {
    std::shared_ptr<rtpmodel::RtpPrinter> printer = std::make_shared<rtpmodel::RtpPrinter>();
    KodakRig() : usbrig::Rig<Kodak8800Printer>("Kodak 9810") {
        printer->stop = &stop;
        std::shared_ptr<rtpmodel::RtpPrinter> p = printer;
        unit->setResponder([p](const usbrig::Bytes& w) { return p->respond(w); });
        printer->freeBuffer = 1 << 20;
    }
};

// The 9810 keeps the sharpness pop-up's item in slot 6 as item + 1; the 8800/9810 driver prints each item at its
// own level and takes no stored value of the panel as unexpected.
TEST_F(StationSettingsRoundTrip, KodakSharpnessItemsReachThe9810DriverAsTheirLevels) {
    ScopedVirtualClock clock;
    setDefault("deviceTimeOut", 1);
    struct Row {
        SInt16 item;
        int level;
    };
    for (const Row& row : {Row{1, 0}, Row{2, 18}, Row{3, 25}}) {
        SCOPED_TRACE(row.item);
        myUpdColorAdjustInfo2* record = getMyKodakPrinterPrefsOfModel(4);
        setMyKodak86xxPrinterPrefToFactoryDefaults(record);
        record->slots[5].value = KodakSharpnessOfItem(row.item);
        record->slots[7].value = 1;
        const myUpdColorAdjustInfo2 job = throughJobForm(*record, swapFromHost_MyUpdColorAdjustInfo2,
                                                         swapMyUpdColorAdjustInfo2, ColorAdjustInfo2JobTable(*record));
        tPrintInfoStruct header{};
        header.colorAdjustInfo2 = job;
        header.printQuantity = 1;
        tPrintInfoStruct read = throughPrinterDataFile(header, 208, ColorAdjustInfo2JobTable(*record));
        read.media.mediaType = 2;
        read.media.ribbonType = 3;
        KodakRig rig;
        usbrig::Bytes page(6, 0x40);
        rig.run(read, page);
        const std::string stored = std::to_string(KodakSharpnessOfItem(row.item));
        EXPECT_TRUE(rig.logged("sharpenIndex = [" + stored + "] => sharpLevel [" + std::to_string(row.level) + "]"));
        EXPECT_FALSE(rig.logged("sharpenIndex = [" + stored + "] is unexpected"));
    }
}

// The 86xx job carries the options record (its memory reference written as 0) and the 86xx colour record.
TEST_F(StationSettingsRoundTrip, Kodak86xxOptionsReachTheHeaderWithoutTheMemoryReference) {
    KodakSettings* options = getMyKodakPrinterPrefs();
    *options = KodakSettingsFixture();
    const KodakSettings job = KodakSettingsForJob(*options);
    const std::vector<UInt8> jobBytes = bytesOf(job);
    EXPECT_EQ(CheckCells(jobBytes.data(), jobBytes.size(), KodakSettingsTable(*options, true)), "");
    KodakSettings host = job;
    KodakSettingsFromStored(host);
    tPrintInfoStruct header{};
    header.kodakSettings = host;
    const tPrintInfoStruct read = throughPrinterDataFile(header, 384, KodakSettingsTable(*options, true));
    EXPECT_EQ(read.kodakSettings.laminate, options->laminate); // the 86xx driver's lamination
    EXPECT_EQ(read.kodakSettings.sharpness, options->sharpness);
    EXPECT_EQ(read.kodakSettings.word18, options->word18);
    EXPECT_EQ(std::vector<UInt8>(read.kodakSettings.memoryReference, read.kodakSettings.memoryReference + 4),
              std::vector<UInt8>(4, 0));
}

} // namespace
