#include "station/printcount/PrintCountReport.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "platform/carbon/DateTime.h"
#include "platform/files/Files.h"
#include "platform/navigation/Navigation.h"
#include "station/printcount/PrintLog.h"

#include <cstring>
#include <filesystem>
#include <optional>

namespace {

constexpr OSType kReportFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kReportFileCreator = FOUR_CHAR_CODE("HVKz");
// The report is written under this name beside its final place, then renamed over it.
constexpr const char* kReportWorkName = ".Count Report in progress";

CStr255_AC abbreviatedDate(UInt32 date) {
    Str255 text{0};
    DateString(date, abbrevDate, text);
    return CStr255_AC(ConstStr255Param(text));
}

// The file the operator names in the save dialog: the name typed, in the folder chosen. The dialog takes only a
// name that is one name of that folder. Nothing when the operator cancels or the name cannot be a file's.
std::optional<FSSpec> askReportFile(const CStr255_AC& defaultName) {
    NavDialogCreationOptions options;
    NavGetDefaultDialogCreationOptions(&options);
    options.actionButtonLabel = "Save";
    options.saveFileName = defaultName.ToString();
    options.optionFlags |= kNavNoTypePopup;
    NavDialogRef dialog = nullptr;
    if (NavCreatePutFileDialog(&options, kReportFileType, kReportFileCreator, nullptr, nullptr, &dialog) != noErr)
        return std::nullopt;
    std::optional<FSSpec> chosen;
    NavReplyRecord reply;
    if (NavDialogRun(dialog) == noErr && NavDialogGetUserAction(dialog) != kNavUserActionCancel &&
        NavDialogGetReply(dialog, &reply) == noErr) {
        FSSpec folder{};
        const std::string name = NavDialogGetSaveFileName(dialog);
        if (reply.validRecord &&
            AEGetNthPtr(&reply.selection, 1, typeFSS, nullptr, nullptr, &folder, Size(sizeof folder), nullptr) ==
                noErr &&
            !name.empty() && name.size() <= 63) {
            // The reply names the folder itself, or the folder shown when it has no name.
            const SInt32 dirID = folder.name[0] == 0 ? folder.parID : GetFolderDirID(folder);
            FSSpec file{};
            if (dirID != -9999 && FSMakeFSSpec(folder.vRefNum, dirID, CStr255_AC(name.c_str()), &file) != bdNamErr)
                chosen = file;
        }
        NavDisposeReply(&reply);
    }
    NavDialogDispose(dialog);
    return chosen;
}

// The text written whole beside the target and then renamed over it; the target is untouched when anything fails.
bool writeWhole(const FSSpec& target, const std::string& text) {
    FSSpec work{};
    const OSErr made = FSMakeFSSpec(target.vRefNum, target.parID, CStr255_AC(kReportWorkName), &work);
    if (made != noErr && made != fnfErr)
        return false;
    FSpDelete(&work); // left over from a write that was cut short
    if (FSpCreate(&work, kReportFileCreator, kReportFileType, smSystemScript) != noErr)
        return false;
    bool written = false;
    if (auto path = files::SpecPath(work)) {
        std::error_code ignored;
        std::filesystem::permissions(*path, std::filesystem::perms::all, ignored);
        SInt16 refNum = 0;
        if (FSpOpenDF(&work, fsRdWrPerm, &refNum) == noErr) {
            long count = static_cast<long>(text.size());
            written = FSWrite(refNum, &count, text.data()) == noErr && count == static_cast<long>(text.size());
            written = FSClose(refNum) == noErr && written;
        }
    }
    if (written && files::ReplaceFile(work, target) == noErr)
        return true;
    FSpDelete(&work);
    return false;
}

} // namespace

CStr255_AC PrintCountReportName(bool processor, UInt32 date) {
    return CStr255_AC((abbreviatedDate(date).ToString() + (processor ? " - Processor" : " - Nelv-X")).c_str());
}

std::string PrintCountReportText(const tPrintQuantityInfo& cumulative, const tPrintQuantityInfo& today,
                                 const CStr255_AC& dateText) {
    std::string text;
    for (SInt16 p = 1; p <= kReportPrinterKinds; ++p) {
        for (SInt16 c = 1; c <= kReportCanvasSlots; ++c) {
            const UInt32 total = cumulative.printerCanvasCounts[p][c];
            if (total == 0)
                continue;
            text += dateText.ToString() + '\t' + getStringFromPrinterType(p).ToString() + '\t' +
                    getCanvasString(p, c).ToString() + '\t' + std::to_string(today.printerCanvasCounts[p][c]) + '\t' +
                    std::to_string(total) + '\r';
        }
    }
    return text;
}

void createReport(bool processor) {
    tPrintQuantityInfo cumulative{};
    tPrintQuantityInfo today{};
    if (getPrintCount(&cumulative, processor, false) != noErr || getPrintCount(&today, processor, true) != noErr) {
        DisplayNormalMessage("An unexpected error occured in getPrintCount");
        return;
    }
    UInt32 now = 0;
    GetDateTime(&now);
    const std::optional<FSSpec> file = askReportFile(PrintCountReportName(processor, now));
    if (!file)
        return;
    // A file that cannot be written is skipped without a message, as the log's is.
    writeWhole(*file, PrintCountReportText(cumulative, today, abbreviatedDate(now)));
}
