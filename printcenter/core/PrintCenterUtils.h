// The print center's small helpers: memory handles, strings and bytes, timing, the 90-degree turn of an image,
// and the questions about the running system. They live in the namespace `printcenter` because the foundation
// has helpers of the same names (createHandle, myHLock, checkForCmdDot ...) that show alerts on failure; the
// print center's never show a message and report only through their results.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <atomic>

class MessageOwner;

namespace printcenter {

// Handles (Memory Manager blocks); none of these shows a message.
short myHNoPurge(char** h);
short myHLock(char** h);
short myHUnlock(char** h);
// Disposes the block when there is one; always answers null, for the caller to store back into its handle.
char** myDisposeHandle(char** h);
// `old` when its block already has `size` bytes; otherwise `old` is disposed and a new locked block of `size`
// bytes (not cleared) is answered, or null when size is not positive or the block cannot be made.
char** createHandle(char** old, long size);
// The same as createHandle; `strict` does not change the result.
char** createHandle2(char** old, long size, short strict);

// Strings and bytes
// True when the zero-terminated strings have the same length and bytes (case counts); `flag` changes nothing.
bool mystrcmp(const unsigned char* a, const unsigned char* b, bool flag);
bool isAscii(unsigned short c);
// Whether the first n bytes of a and b are equal, byte by byte, not stopping at a zero byte; false for n <= 0.
// Drivers use it to test whether a device name begins with a model name (n = the model name's length).
bool matchTwoStrings(const char* a, const char* b, short n);
// "%04i" of the value as a length-prefixed string.
void myNumToString(long value, unsigned char* out);
// The upper-case hexadecimal digits of the high and the low four bits.
void cnvtUInt8ToHex(unsigned char value, unsigned char* high, unsigned char* low);
// Copies count bytes, overlapping areas allowed, when both pointers are set and count is positive.
void myBlockMove(const unsigned char* src, unsigned char* dst, long count);
// For a value with exactly one bit set: that bit's number in `position`, result 0; otherwise 7 and -1.
short getBitPositionFromByte(unsigned char value, short* position);
// -1 for a null buffer; otherwise zeroes count bytes (none when count <= 0) and answers 0.
short clearDataBuffer(char* buffer, long count);

// Timing
// The print center offers no keyboard abort; instead this answers true once the queue whose printing thread asks
// is halting (its Stop, or the program quitting, which halts every queue), so that a driver loop asking it ends
// rather than waiting on, say, paper that does not match. False on any thread that is not a printing thread.
bool checkForCmdDot(short show);
// Waits until more than `ticks` sixtieths of a second have passed, then answers false; answers true at once when
// checkForCmdDot does.
bool checkForCmdDotWithTimeOut(long ticks);
// The stop request of the queue whose printing thread is the calling thread (null when it ends); kept per thread.
void SetThreadStopRequest(const std::atomic<bool>* stopRequest);

// Images
struct bufferInfo {
    short pixelsPerRow;
    short rowCount;
    short bytesPerPixel; // 3 at every call
};
// Turns the image by 90 degrees into `dst` (pixelsPerRow rows of rowCount pixels): direction 1 counter-clockwise
// (the source's right edge becomes the top), any other direction clockwise. False, nothing copied, when a buffer is
// null. dst must hold pixelsPerRow × rowCount × bytesPerPixel bytes and must not overlap src.
bool rotateBuffer90Degrees(short direction, bufferInfo& info, char* src, char* dst);

// The running system
short GetRunningOSVersion(MessageOwner* owner, long& version);
// True for the version code of GetRunningOSVersion above 0x103F (10.4.0 or later).
bool CheckIfTigerVersion(MessageOwner* owner);
short GetNativeArchitecture(MessageOwner* owner, long& arch);
// True when the program runs natively on a little-endian processor.
bool IsRunningOnIntel();

} // namespace printcenter
