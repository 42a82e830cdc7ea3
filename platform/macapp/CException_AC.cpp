/*
 * Every raiser here ends in Failure, the one place that throws; FailOSErr and FailNIL simply
 * return when nothing is wrong.
 */
#include "platform/macapp/CException_AC.h"

CException_AC::CException_AC(OSErr error, long message, std::string description)
    : fError(error), fMessage(message), fDescription(std::move(description)) {
    // Built once, so what() can hand out a lasting pointer: -50 with "reading" gives "error -50:
    // reading".
    fWhat = "error " + std::to_string(fError);
    if (!fDescription.empty())
        fWhat += ": " + fDescription;
}

void Failure(OSErr error, long message, const std::string& description) {
    throw CException_AC(error, message, description);
}

void FailOSErr(OSErr error, const std::string& description) {
    if (error != noErr)
        Failure(error, 0, description);
}

void FailNIL(const void* p, const std::string& description) {
    if (p == nullptr)
        Failure(memFullErr, 0, description);
}

void FailMissingResource(const std::string& description) {
    Failure(resNotFound, 0, description);
}
