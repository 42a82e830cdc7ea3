#include "station/printcount/PrintLog.h"

#include "foundation/Messages.h"
#include "foundation/TimeStrings.h"
#include "platform/files/Files.h"
#include "prefs/LogFilePrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"

#include <string>

namespace {

constexpr OSType kLogFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kLogFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr char kLineEnd = '\r';

// Writes the whole text at the end of the open file.
bool append(SInt16 refNum, const std::string& line) {
    if (SetFPos(refNum, fsFromLEOF, 0) != noErr)
        return false;
    long count = static_cast<long>(line.size());
    return FSWrite(refNum, &count, line.data()) == noErr && count == static_cast<long>(line.size());
}

} // namespace

CStr255_AC getStringFromPrinterType(SInt16 printerKind) {
    Str255 name{0};
    GetStringFromPrinterType(printerKind, name);
    return CStr255_AC(ConstStr255Param(name));
}

CStr255_AC getCanvasString(SInt16 printerKind, SInt16 canvas) {
    const tNewCanvasSizesVersion14* list = getThePrinterCanvas(printerKind);
    if (list == nullptr || canvas < 1 || canvas > kCanvasesPerPrinter)
        return CStr255_AC();
    return CStr255_AC(ConstStr255Param(list[canvas - 1].name));
}

std::string PrintLogLine(SInt16 recordKind, const CStr255_AC& printerOrPackage, const CStr255_AC& canvas,
                         const CStr255_AC& time, SInt16 quantity) {
    const bool canvasLine = recordKind == kPrintLogCanvasLine;
    std::string line = canvasLine ? "C" : "P";
    for (const std::string& field : {printerOrPackage.ToString(), canvasLine ? canvas.ToString() : std::string(),
                                     time.ToString(), std::to_string(quantity)})
        line += '\t' + field;
    return line;
}

SInt16 writeLog(SInt16 recordKind, SInt16 printerKind, SInt16 canvas, SInt16 packageNumber, SInt16 quantity,
                const CStr255_AC* canvasName) {
    if (getMyLogFilePrefs()->printLogEnabled == 0)
        return 0;
    FSSpec file{};
    if (!GetPrintLogFileFSSpec(&file)) {
        DisplayNormalMessage("Please point to a valid directory to save the log-file\xC9");
        return 1;
    }
    const OSErr created = FSpCreate(&file, kLogFileCreator, kLogFileType, smSystemScript);
    if (created != noErr && created != dupFNErr)
        return 1;
    SInt16 refNum = 0;
    if (FSpOpenDF(&file, fsRdWrPerm, &refNum) != noErr)
        return 1;
    CStr255_AC canvasText;
    CStr255_AC first;
    if (recordKind == kPrintLogCanvasLine) {
        first = getStringFromPrinterType(printerKind);
        canvasText = canvasName != nullptr ? *canvasName : getCanvasString(printerKind, canvas);
    } else {
        first = GetMyPackageName(packageNumber);
    }
    long size = 0;
    std::string lines;
    if (GetEOF(refNum, &size) == noErr && size == 0)
        lines = std::string("RecType\tPrinter\tCanvas\tTime\tQTY") + kLineEnd;
    lines += PrintLogLine(recordKind, first, canvasText, getCurrentTimeString2(), quantity) + kLineEnd;
    append(refNum, lines);
    FSClose(refNum);
    return 1;
}
