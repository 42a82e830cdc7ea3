// The printer-kind table against the kind lists the station, the processor and the print center were written
// from: the sets each rule names, the records a job carries and the Mitsubishi models' indexes.
#include "foundation/PrinterKindTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::set<tPrinterType> kindsWhere(bool (*rule)(SInt16)) {
    std::set<tPrinterType> kinds;
    for (tPrinterType kind = -1; kind <= kMaxPrinterType + 1; ++kind)
        if (rule(kind))
            kinds.insert(kind);
    return kinds;
}

TEST(PrinterKindTable, TheSetsTheRulesName) {
    struct Case {
        const char* rule;
        bool (*test)(SInt16);
        std::set<tPrinterType> kinds;
    };
    const std::vector<Case> cases = {
        {"print to file", [](SInt16 k) { return IsPrintToFileKind(k); }, {17, 25, 26, 27, 28}},
        {"print-to-file set", [](SInt16 k) { return IsPrintToFileSetKind(k); }, {25, 26, 27, 28}},
        {"saved as files", [](SInt16 k) { return SavesPagesAsFiles(k); }, {4, 17, 22, 25, 26, 27, 28}},
        {"Mitsubishi", [](SInt16 k) { return IsMitsubishiKind(k); }, {11, 23, 31, 32, 36, 43, 44, 47}},
        {"mirrored, fine mode doubled", [](SInt16 k) { return PrinterKindInfo(k).mirroredWithFineMode; }, {44, 45, 46}},
        {"Kodak colour",
         [](SInt16 k) { return PrinterKindInfo(k).pageColor == tKindPageColor::kodak; },
         {5, 6, 7, 24, 29, 33}},
        {"Sony colour",
         [](SInt16 k) { return PrinterKindInfo(k).pageColor == tKindPageColor::sony; },
         {9, 37, 39, 41, 42}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindsWhere(c.test), c.kinds) << c.rule;

    // The processor refuses the kinds with no output of its own (unknown, flash, CD, the print-to-CD set).
    std::set<tPrinterType> refused;
    for (tPrinterType kind = -1; kind <= kMaxPrinterType + 1; ++kind)
        if (!ProcessorTakesKind(kind))
            refused.insert(kind);
    EXPECT_EQ(refused, (std::set<tPrinterType>{-1, 0, 4, 14, 22, 35, 48}));
    // Print to file and the system printer make no printer-data file.
    for (tPrinterType kind : {8, 17, 25, 28})
        EXPECT_FALSE(MakesPrinterData(kind)) << kind;
}

TEST(PrinterKindTable, TheRecordsAJobCarries) {
    struct Case {
        std::vector<tPrinterType> kinds;
        long settings;
        long media;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 10, 18}, 176, 0},
        {{5, 6, 7}, 32 + 176, 0},
        {{9, 21, 24, 29, 33, 37, 39, 41, 42}, 176, 134},
        {{11, 31, 32, 36, 43, 44, 47}, 10296, 134},
        {{23}, 10296, 148},
        {{12, 13, 19, 20}, 282, 0},
        {{15, 16, 40}, 380, 134},
        {{25, 26, 27, 28}, 0, 130},
        {{30, 38}, 634, 134},
        {{45, 46}, 1308, 134},
        {{0, 4, 8, 14, 17, 22, 34, 35}, 0, 0},
    };
    std::set<tPrinterType> seen;
    for (const Case& c : cases)
        for (tPrinterType kind : c.kinds) {
            EXPECT_EQ(KindSettingsRecordSize(PrinterKindInfo(kind).settings), c.settings) << kind;
            EXPECT_EQ(KindMediaRecordSize(PrinterKindInfo(kind).media), c.media) << kind;
            seen.insert(kind);
        }
    EXPECT_EQ(seen.size(), size_t(kMaxPrinterType + 1)) << "every kind has its case";
}

TEST(PrinterKindTable, EachMitsubishiModelIndexNamesOneKind) {
    // The model index is the item of the Mitsubishi panel's printer pop-up, not the kind's place in kind order.
    const tPrinterType byModel[] = {31, 36, 32, 11, 23, 43, 44, 47};
    for (SInt16 model = 1; model <= 8; ++model) {
        EXPECT_EQ(MitsubishiKindOfModelIndex(model), byModel[model - 1]) << model;
        EXPECT_EQ(PrinterKindInfo(byModel[model - 1]).mitsubishiModel, model);
        EXPECT_EQ(PrinterKindFamily(byModel[model - 1]), tPrinterFamily::mitsubishi);
    }
    EXPECT_EQ(MitsubishiKindOfModelIndex(0), 0);
    EXPECT_EQ(MitsubishiKindOfModelIndex(9), 0);
}

TEST(PrinterKindTable, EveryPrinterDataKindHasAQueueButTheOneWithoutADriver) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind) {
        const tPrinterKindInfo& row = PrinterKindInfo(kind);
        if (row.output != tKindOutput::printerData) {
            EXPECT_EQ(row.printCenterType, 0) << kind;
        } else if (kind != kSony1500Kind) {
            EXPECT_NE(row.printCenterType, 0) << kind;
        }
    }
    // Models that share a driver share its type code.
    EXPECT_EQ(PrinterKindInfo(1).printCenterType, PrinterKindInfo(10).printCenterType);
    EXPECT_EQ(PrinterKindInfo(13).printCenterType, PrinterKindInfo(20).printCenterType);
    EXPECT_EQ(PrinterKindInfo(32).printCenterType, PrinterKindInfo(36).printCenterType);
}

} // namespace
