// The framework's failure: an error code and a message number (string list in the high 16 bits, item in the low
// 16 bits, 0 for none), and for the program's log a description of what failed. The event loop catches it and shows
// the error alert, except for noErr and userCanceledErr, which end the operation silently.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <exception>
#include <string>

class CException_AC : public std::exception {
public:
    CException_AC(OSErr error, long message = 0, std::string description = {});

    OSErr GetError() const { return fError; }
    long GetMessage() const { return fMessage; }
    // What failed, in words, for the error alert and the log (may be empty).
    const std::string& GetDescription() const { return fDescription; }
    // Whether the event loop shows it: not for noErr and userCanceledErr.
    bool IsShown() const { return fError != noErr && fError != userCanceledErr; }
    const char* what() const noexcept override { return fWhat.c_str(); }

private:
    OSErr fError;
    long fMessage;
    std::string fDescription;
    std::string fWhat;
};

// Message numbers: a string list and an item of it.
constexpr long MessageNumber_AC(SInt16 listID, SInt16 index) {
    return (long(listID) << 16) | UInt16(index);
}

// The framework's failure codes beyond the system's: a view description that names a class or a property the
// framework does not know, or holds a value of the wrong kind.
enum : OSErr { kBadViewDescriptionErr = -30551 };

[[noreturn]] void Failure(OSErr error, long message, const std::string& description = {});
// Raise when the code is not noErr.
void FailOSErr(OSErr error, const std::string& description = {});
// Raise memFullErr for a null pointer.
void FailNIL(const void* p, const std::string& description = {});
// The failure of a resource the program needs and cannot find (resNotFound).
[[noreturn]] void FailMissingResource(const std::string& description);
