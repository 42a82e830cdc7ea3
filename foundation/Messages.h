// The one modal message alert (alert 1001) through which every part tells the operator about a problem or a
// notice, the result-code-to-text tables of the file system, memory and resources, and the stop poll that lets the
// operator end a long loop with Escape or command-period.
#pragma once

#include "platform/carbon/MacTypes.h"

// The alert every message is shown in, and the string lists of the foundation's error texts.
constexpr SInt16 kMessageAlertID = 1001;
enum : SInt16 {
    kFileErrorStrings = 4100,
    kOffscreenErrorStrings = 4101,
    kMemoryErrorStrings = 4102,
    kFolderErrorStrings = 4104,
    kCopyErrorStrings = 4105,
    kPixelBufferErrorStrings = 4106,
};

// The framework's alert call: arrow cursor, application to the front, the alert run modally; a missing alert
// resource gives a beep instead. Answers the item hit (or -1 when the alert was missing).
SInt16 MacAppAlert(SInt16 alertID);

void DisplayNormalMessagePascal(ConstStr255Param text);
void DisplayNormalMessage(SInt16 listID, SInt16 index);
void DisplayWarningMessage(SInt16 listID, SInt16 index);
void DisplayWarningMessage(SInt16 listID, SInt16 index, SInt16 show);
void newDisplayNormalMessage(const char* text);
void DisplayNormalMessage(const char* text);
void DisplayNormalMessage(ConstStr255Param text);
void DisplayWarningMessage(ConstStr255Param text, SInt16 show);
void DisplayWarningMessage(ConstStr255Param text);
void DisplayNormalMessage(ConstStr255Param text1, ConstStr255Param text2);

// The list 4100 item for a file-system result code (0 for noErr); used by checkFileError.
SInt16 fileErrorStringIndex(OSErr err);
// The list 4102 items for memory and resource result codes (0: nothing to show).
SInt16 memErrorStringIndex(OSErr err);
SInt16 resErrorStringIndex(OSErr err);

void checkFileError(OSErr err);
void checkCatErr(OSErr err);
void displayFileResultCode(OSErr err);
void flushOneVolume(SInt16 vRefNum);
void checkMyMemError(OSErr err);
void myCheckResError(OSErr err);

Boolean checkForCmdDot(Boolean show);
Boolean checkForCmdDot();
void flushStickyFingers();
