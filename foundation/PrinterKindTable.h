// The printer kinds: every print destination of the station (a printer model, the system print dialog, the file,
// flash and CD outputs) is a short code from 1 to 47 that the station's settings, its job files, the print processor
// and the print center all carry. This is the one table of what each kind is: its family, where its prints go, the
// records its jobs carry, how the processor prepares its page and which print-center queue prints it. Every rule
// that depends on a kind reads its row here rather than comparing the code with numbers of its own.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <array>
#include <cstddef>

using tPrinterType = SInt16;

constexpr tPrinterType kMaxPrinterType = 47;

// The kinds by name, as string list 4002 names them.
constexpr tPrinterType kSonyUPD8800Kind = 1;
constexpr tPrinterType kSony5500Kind = 2;
constexpr tPrinterType kSony1500Kind = 3;
constexpr tPrinterType kFlashKind = 4;
constexpr tPrinterType kKodakXLS8600Kind = 5;
constexpr tPrinterType kKodakDS8650Kind = 6;
constexpr tPrinterType kKodakDS8657Kind = 7;
constexpr tPrinterType kSystemPrinterKind = 8;
constexpr tPrinterType kSonyUPDR150Kind = 9;
constexpr tPrinterType kSonyUPD8800At300dpiKind = 10;
constexpr tPrinterType kMitsubishi9000Kind = 11;
constexpr tPrinterType kFujiPictrography3000Kind = 12;
constexpr tPrinterType kFujiPictrography4000Kind = 13;
constexpr tPrinterType kUnusedKind = 14; // named "None": no canvases, no handler
constexpr tPrinterType kShinkoS1245Kind = 15;
constexpr tPrinterType kShinkoS9045Kind = 16;
constexpr tPrinterType kPrintToFileKind = 17;
constexpr tPrinterType kSonyD50Kind = 18;
constexpr tPrinterType kFujiNC600Kind = 19;
constexpr tPrinterType kFujiPictrography3500Kind = 20;
constexpr tPrinterType kSonyUPDR100Kind = 21;
constexpr tPrinterType kCDKind = 22;
constexpr tPrinterType kMitsubishi8000Kind = 23;
constexpr tPrinterType kKodak6800Kind = 24;
constexpr tPrinterType kPrintToFileSet1Kind = 25; // the four print-to-file sets
constexpr tPrinterType kPrintToFileSet2Kind = 26;
constexpr tPrinterType kPrintToFileSet3Kind = 27;
constexpr tPrinterType kPrintToFileSet4Kind = 28;
constexpr tPrinterType kFirstPrintToFileSetKind = kPrintToFileSet1Kind;
constexpr tPrinterType kLastPrintToFileSetKind = kPrintToFileSet4Kind;
constexpr tPrinterType kKodak8500Kind = 29;
constexpr tPrinterType kNoritsuNetOrderKind = 30;
constexpr tPrinterType kMitsubishi9550Kind = 31;
constexpr tPrinterType kMitsubishi3020Kind = 32;
constexpr tPrinterType kKodak9810Kind = 33;
constexpr tPrinterType kSonyUPD75Kind = 34;
constexpr tPrinterType kPrintToCDSetKind = 35;
constexpr tPrinterType kMitsubishi3020DAUKind = 36;
constexpr tPrinterType kSonyUPCX1Kind = 37;
constexpr tPrinterType kOlmecOP800Kind = 38;
constexpr tPrinterType kSonyUPCR10LKind = 39;
constexpr tPrinterType kShinkoS2145Kind = 40;
constexpr tPrinterType kSonyUPGR700Kind = 41;
constexpr tPrinterType kSonyUPDR200Kind = 42;
constexpr tPrinterType kMitsubishi9800Kind = 43;
constexpr tPrinterType kMitsubishi3800Kind = 44;
constexpr tPrinterType kDNPDS40Kind = 45;
constexpr tPrinterType kDNPDS80Kind = 46;
constexpr tPrinterType kMitsubishiCPD70Kind = 47;

enum class tPrinterFamily : UInt8 {
    none,
    sony,
    kodak,
    fuji,
    mitsubishi,
    shinko,
    noritsu,
    olmec,
    dnp,
    systemPrinter,
    printToFile,
    flash,
    cd,
    printToCD,
};

// Where the prints of a kind go.
enum class tKindOutput : UInt8 {
    none,          // nothing prints to it
    printerData,   // the processor writes a printer-data file that a print-center queue prints
    printToFile,   // the composed page is saved as an image file
    systemPrinter, // the system print dialog's printer
    flash,         // files written to a flash card
    cd,            // files written to a disc
};

// The printer settings record a background job of the kind carries, and its stored size there.
enum class tKindSettingsRecord : UInt8 {
    none,
    colorAdjust, // the 176-byte colour-adjust record (Sony and the later Kodak models)
    kodak86xx,   // the 32-byte Kodak settings and then the 86xx colour record
    fuji,
    shinko,
    mitsubishi, // one of the eight Mitsubishi models' records
    noritsu,
    olmec,
    dnp,
};

// The media record a background job of the kind carries.
enum class tKindMediaRecord : UInt8 {
    none,
    mediaTable,      // the canvas's entry of the kind's media table
    mitsubishiMedia, // the Mitsubishi 8000's own media table
    printToFileSet,  // the canvas's item of the print-to-file set
};

// The colour adjustment the processor applies to the page before it writes the printer data.
enum class tKindPageColor : UInt8 {
    none,
    sony,           // the job's Sony colour record
    kodak,          // the job's Kodak colour record
    settingsRecord, // the colour adjustment inside the kind's own settings record
};

// How the processor lays the pixels out in the printer-data file.
enum class tKindDataLayout : UInt8 { rgbInterleaved, rgbPlanes, bgrPlanes, jpeg };

struct tPrinterKindInfo {
    tPrinterFamily family = tPrinterFamily::none;
    tKindOutput output = tKindOutput::none;
    tKindSettingsRecord settings = tKindSettingsRecord::none;
    tKindMediaRecord media = tKindMediaRecord::none;
    tKindPageColor pageColor = tKindPageColor::none;
    tKindDataLayout dataLayout = tKindDataLayout::rgbInterleaved;
    // The print center's type code of the driver that prints the kind (0: no printer queue takes it).
    short printCenterType = 0;
    // The model index 1 to 8 of the Mitsubishi settings records (0 for other kinds).
    SInt16 mitsubishiModel = 0;
    // The printer turns the page over: the processor mirrors it, and its fine (600-dpi) mode takes twice the rows.
    bool mirroredWithFineMode = false;
};

namespace printer_kind_detail {

using F = tPrinterFamily;
using O = tKindOutput;
using S = tKindSettingsRecord;
using M = tKindMediaRecord;
using C = tKindPageColor;
using L = tKindDataLayout;

constexpr tPrinterKindInfo Model(F family, S settings, M media, C color, L layout, short type, SInt16 model = 0,
                                 bool mirrored = false) {
    return {family, O::printerData, settings, media, color, layout, type, model, mirrored};
}
constexpr tPrinterKindInfo Output(F family, O output, M media = M::none) {
    return {family, output, S::none, media};
}

// Row n is kind n; row 0 (kind 0, read as kind 1 where a canvas list is wanted) and row 14 name nothing.
constexpr std::array<tPrinterKindInfo, kMaxPrinterType + 1> kRows = {{
    /* 0 */ {},
    /* 1 */ Model(F::sony, S::colorAdjust, M::none, C::none, L::rgbInterleaved, 1),
    /* 2 */ Model(F::sony, S::colorAdjust, M::none, C::none, L::rgbInterleaved, 2),
    /* 3 */ Model(F::sony, S::colorAdjust, M::none, C::none, L::rgbInterleaved, 0),
    /* 4 */ Output(F::flash, O::flash),
    /* 5 */ Model(F::kodak, S::kodak86xx, M::none, C::kodak, L::bgrPlanes, 10),
    /* 6 */ Model(F::kodak, S::kodak86xx, M::none, C::kodak, L::bgrPlanes, 11),
    /* 7 */ Model(F::kodak, S::kodak86xx, M::none, C::kodak, L::rgbInterleaved, 12),
    /* 8 */ Output(F::systemPrinter, O::systemPrinter),
    /* 9 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::sony, L::rgbInterleaved, 6),
    /* 10 */ Model(F::sony, S::colorAdjust, M::none, C::none, L::rgbInterleaved, 1),
    /* 11 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 51, 4),
    /* 12 */ Model(F::fuji, S::fuji, M::none, C::none, L::rgbInterleaved, 20),
    /* 13 */ Model(F::fuji, S::fuji, M::none, C::none, L::rgbInterleaved, 21),
    /* 14 */ {},
    /* 15 */ Model(F::shinko, S::shinko, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 62),
    /* 16 */ Model(F::shinko, S::shinko, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 61),
    /* 17 */ Output(F::printToFile, O::printToFile),
    /* 18 */ Model(F::sony, S::colorAdjust, M::none, C::none, L::rgbInterleaved, 8),
    /* 19 */ Model(F::fuji, S::fuji, M::none, C::none, L::rgbInterleaved, 22),
    /* 20 */ Model(F::fuji, S::fuji, M::none, C::none, L::rgbInterleaved, 21),
    /* 21 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::none, L::rgbInterleaved, 24),
    /* 22 */ Output(F::cd, O::cd),
    /* 23 */ Model(F::mitsubishi, S::mitsubishi, M::mitsubishiMedia, C::settingsRecord, L::rgbPlanes, 30, 5),
    /* 24 */ Model(F::kodak, S::colorAdjust, M::mediaTable, C::kodak, L::rgbInterleaved, 31),
    /* 25 */ Output(F::printToFile, O::printToFile, M::printToFileSet),
    /* 26 */ Output(F::printToFile, O::printToFile, M::printToFileSet),
    /* 27 */ Output(F::printToFile, O::printToFile, M::printToFileSet),
    /* 28 */ Output(F::printToFile, O::printToFile, M::printToFileSet),
    /* 29 */ Model(F::kodak, S::colorAdjust, M::mediaTable, C::kodak, L::rgbInterleaved, 32),
    /* 30 */ Model(F::noritsu, S::noritsu, M::mediaTable, C::settingsRecord, L::jpeg, 70),
    /* 31 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 53, 1),
    /* 32 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbPlanes, 65, 3),
    /* 33 */ Model(F::kodak, S::colorAdjust, M::mediaTable, C::kodak, L::bgrPlanes, 33),
    /* 34 */ Model(F::sony, S::none, M::none, C::none, L::rgbInterleaved, 34),
    /* 35 */ {F::printToCD},
    /* 36 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbPlanes, 65, 2),
    /* 37 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::sony, L::rgbInterleaved, 76),
    /* 38 */ Model(F::olmec, S::olmec, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 80),
    /* 39 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::sony, L::rgbInterleaved, 75),
    /* 40 */ Model(F::shinko, S::shinko, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 63),
    /* 41 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::sony, L::rgbInterleaved, 81),
    /* 42 */ Model(F::sony, S::colorAdjust, M::mediaTable, C::sony, L::rgbInterleaved, 82),
    /* 43 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbInterleaved, 55, 6),
    /* 44 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbPlanes, 56, 7, true),
    /* 45 */ Model(F::dnp, S::dnp, M::mediaTable, C::none, L::rgbInterleaved, 90, 0, true),
    /* 46 */ Model(F::dnp, S::dnp, M::mediaTable, C::none, L::rgbInterleaved, 91, 0, true),
    /* 47 */ Model(F::mitsubishi, S::mitsubishi, M::mediaTable, C::settingsRecord, L::rgbPlanes, 57, 8),
}};

constexpr tPrinterKindInfo kNoKind{};

} // namespace printer_kind_detail

// The row of a kind; a code outside 0 to 47 gets the row of a kind that names nothing.
constexpr const tPrinterKindInfo& PrinterKindInfo(SInt16 kind) {
    return kind >= 0 && kind <= kMaxPrinterType ? printer_kind_detail::kRows[std::size_t(kind)]
                                                : printer_kind_detail::kNoKind;
}

constexpr tPrinterFamily PrinterKindFamily(SInt16 kind) {
    return PrinterKindInfo(kind).family;
}

constexpr tKindOutput PrinterKindOutput(SInt16 kind) {
    return PrinterKindInfo(kind).output;
}

// Print to file: kind 17 and the four print-to-file sets.
constexpr bool IsPrintToFileKind(SInt16 kind) {
    return PrinterKindOutput(kind) == tKindOutput::printToFile;
}

constexpr bool IsPrintToFileSetKind(SInt16 kind) {
    return kind >= kFirstPrintToFileSetKind && kind <= kLastPrintToFileSetKind;
}

// The set number 1 to 4 of a print-to-file set kind.
constexpr SInt16 PrintToFileSetOfKind(SInt16 kind) {
    return IsPrintToFileSetKind(kind) ? SInt16(kind - kFirstPrintToFileSetKind + 1) : SInt16(0);
}

// The outputs that save composed pages as files (print to file, flash, CD) rather than print them.
constexpr bool SavesPagesAsFiles(SInt16 kind) {
    const tKindOutput output = PrinterKindOutput(kind);
    return output == tKindOutput::printToFile || output == tKindOutput::flash || output == tKindOutput::cd;
}

// The kinds whose jobs the print processor takes: it prints them into printer-data files, saves them as files or
// hands them to the system printer.
constexpr bool ProcessorTakesKind(SInt16 kind) {
    const tKindOutput output = PrinterKindOutput(kind);
    return output == tKindOutput::printerData || output == tKindOutput::printToFile ||
           output == tKindOutput::systemPrinter;
}

// The kinds printed through a printer-data file and a print-center queue.
constexpr bool MakesPrinterData(SInt16 kind) {
    return PrinterKindOutput(kind) == tKindOutput::printerData;
}

// The eight Mitsubishi models, whose kinds share the Mitsubishi settings record.
constexpr bool IsMitsubishiKind(SInt16 kind) {
    return PrinterKindInfo(kind).mitsubishiModel != 0;
}

// The kind of Mitsubishi model index 1 to 8, or 0.
constexpr tPrinterType MitsubishiKindOfModelIndex(SInt16 model) {
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        if (PrinterKindInfo(kind).mitsubishiModel == model && model != 0)
            return kind;
    return 0;
}

// The stored sizes of the records a job of the kind carries.
constexpr long KindSettingsRecordSize(tKindSettingsRecord record) {
    switch (record) {
    case tKindSettingsRecord::none:
        return 0;
    case tKindSettingsRecord::colorAdjust:
        return 176;
    case tKindSettingsRecord::kodak86xx:
        return 32 + 176;
    case tKindSettingsRecord::fuji:
        return 282;
    case tKindSettingsRecord::shinko:
        return 380;
    case tKindSettingsRecord::mitsubishi:
        return 10296;
    case tKindSettingsRecord::noritsu:
    case tKindSettingsRecord::olmec:
        return 634;
    case tKindSettingsRecord::dnp:
        return 1308;
    }
    return 0;
}

constexpr long KindMediaRecordSize(tKindMediaRecord record) {
    switch (record) {
    case tKindMediaRecord::none:
        return 0;
    case tKindMediaRecord::mediaTable:
        return 134;
    case tKindMediaRecord::mitsubishiMedia:
        return 148;
    case tKindMediaRecord::printToFileSet:
        return 130;
    }
    return 0;
}
