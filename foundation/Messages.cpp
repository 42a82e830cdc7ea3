// The message alert family and the result-code tables. Each call shows at most one alert and returns when the
// operator has dismissed it; none keeps state.

#include "foundation/Messages.h"

#include "foundation/CursorCalls.h"
#include "foundation/StringUtils.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"

namespace {

const unsigned char kEmpty[1] = {0};

struct CodeToItem {
    OSErr code;
    SInt16 item;
};

// Result codes paired with items of list 4100: -43 gives item 21, and a code missing here gets the
// fallback 32 from fileErrorStringIndex.
constexpr CodeToItem kFileErrorItems[] = {
    {-5025, 15}, {-5000, 14}, {-120, 17}, {-61, 31}, {-51, 27}, {-50, 26}, {-49, 25}, {-48, 19}, {-46, 29},
    {-45, 20},   {-44, 30},   {-43, 21},  {-42, 28}, {-38, 22}, {-37, 16}, {-36, 23}, {-35, 24}, {-34, 18},
};

// Shared by the memory and resource lookups, so a changed item alters both; only their fallbacks
// (15 and 16) and their treatment of nilHandleErr differ.
constexpr CodeToItem kMemoryErrorItems[] = {
    {-108, 7}, {-111, 9}, {-112, 10}, {-117, 11}, {-194, 12}, {-192, 13}, {-193, 14},
};

// Linear search in which the first match wins, so a code entered twice would use its earlier item.
SInt16 lookUp(const CodeToItem* table, size_t count, OSErr code, SInt16 fallback) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code)
            return table[i].item;
    }
    return fallback;
}

// All four parameters are set each time, so no text from an earlier alert can linger in the unused
// ones.
void showText(ConstStr255Param text) {
    ParamText(text, kEmpty, kEmpty, kEmpty);
    MacAppAlert(kMessageAlertID);
}

} // namespace

SInt16 MacAppAlert(SInt16 alertID) {
    setToArrowCursor();
    // The application is brought to the front by the presenter, which owns the windows.
    SInt16 item = Alert(alertID, nullptr);
    if (item == -1)
        SysBeep(1);
    return item;
}

// A null text still brings up the alert, with an empty message.
void DisplayNormalMessagePascal(ConstStr255Param text) {
    showText(text ? text : kEmpty);
}

void DisplayNormalMessage(SInt16 listID, SInt16 index) {
    Str255 text;
    GetIndString(text, listID, index);
    DisplayNormalMessagePascal(text);
}

void DisplayWarningMessage(SInt16 listID, SInt16 index) {
    DisplayNormalMessage(listID, index);
}

void DisplayWarningMessage(SInt16 listID, SInt16 index, SInt16 show) {
    if (show)
        DisplayNormalMessage(listID, index);
}

void newDisplayNormalMessage(const char* text) {
    Str255 p;
    // Keeps p a valid empty Pascal string before the copy fills it.
    p[0] = 0;
    ctopStrcpy(p, text);
    DisplayNormalMessagePascal(p);
}

void DisplayNormalMessage(const char* text) {
    newDisplayNormalMessage(text);
}

void DisplayNormalMessage(ConstStr255Param text) {
    DisplayNormalMessagePascal(text);
}

void DisplayWarningMessage(ConstStr255Param text, SInt16 show) {
    if (show)
        DisplayNormalMessagePascal(text);
}

void DisplayWarningMessage(ConstStr255Param text) {
    DisplayWarningMessage(text, 0);
}

void DisplayNormalMessage(ConstStr255Param text1, ConstStr255Param text2) {
    // This form goes to the platform's alert directly, without the framework's cursor and beep handling.
    ParamText(text1 ? text1 : kEmpty, text2 ? text2 : kEmpty, kEmpty, kEmpty);
    Alert(kMessageAlertID, nullptr);
}

// Returns 0 only for noErr, which checkFileError takes as nothing to show; any other code yields
// some item and therefore an alert.
SInt16 fileErrorStringIndex(OSErr err) {
    if (err == noErr)
        return 0;
    return lookUp(kFileErrorItems, std::size(kFileErrorItems), err, 32);
}

// A nil handle counts as nothing to report here, whereas resErrorStringIndex gives it item 8.
SInt16 memErrorStringIndex(OSErr err) {
    if (err == noErr || err == nilHandleErr)
        return 0;
    return lookUp(kMemoryErrorItems, std::size(kMemoryErrorItems), err, 15);
}

SInt16 resErrorStringIndex(OSErr err) {
    if (err == noErr)
        return 0;
    // Tested before the lookup because the table has no entry for it and it would otherwise end as
    // the general item 16.
    if (err == nilHandleErr)
        return 8;
    return lookUp(kMemoryErrorItems, std::size(kMemoryErrorItems), err, 16);
}

void checkFileError(OSErr err) {
    if (SInt16 item = fileErrorStringIndex(err))
        DisplayNormalMessage(kFileErrorStrings, item);
}

void checkCatErr(OSErr err) {
    checkFileError(err);
}

void displayFileResultCode(OSErr err) {
    checkFileError(err);
}

// A failed flush beeps and then shows two alerts in turn: the fixed item 9, then the text for the
// code itself. Success is silent.
void flushOneVolume(SInt16 vRefNum) {
    OSErr err = FlushVol(nullptr, vRefNum);
    if (err != noErr) {
        SysBeep(1);
        DisplayNormalMessage(kFileErrorStrings, 9);
        checkFileError(err);
    }
}

void checkMyMemError(OSErr err) {
    if (SInt16 item = memErrorStringIndex(err))
        DisplayNormalMessage(kMemoryErrorStrings, item);
}

void myCheckResError(OSErr err) {
    if (SInt16 item = resErrorStringIndex(err))
        DisplayNormalMessage(kMemoryErrorStrings, item);
}

// Takes at most one key press per call, so a loop has to call it repeatedly. True means stop, and
// the beep and optional alert have already happened by then.
Boolean checkForCmdDot(Boolean show) {
    EventRecord evt;
    // EventAvail only looks and leaves the event queued; GetNextEvent below removes it.
    if (!EventAvail(keyDownMask, &evt))
        return false;
    // Whatever key is waiting is taken: type-ahead during a long loop is dropped on purpose.
    if (!GetNextEvent(keyDownMask, &evt))
        return false;
    unsigned char c = static_cast<unsigned char>(evt.message & charCodeMask);
    // 27 is Escape, which stops with or without modifiers. A period needs the command key; typed
    // alone it is removed from the queue and the answer is false.
    bool stop = c == 27 || (c == '.' && (evt.modifiers & cmdKey) != 0);
    if (!stop)
        return false;
    SysBeep(1);
    if (show)
        DisplayNormalMessage(kCopyErrorStrings, 4);
    flushStickyFingers();
    return true;
}

Boolean checkForCmdDot() {
    return checkForCmdDot(true);
}

void flushStickyFingers() {}
