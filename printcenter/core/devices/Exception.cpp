// Throwing helpers of the device errors.
#include "printcenter/core/devices/Exception.h"

// Turns numeric device results into thrown exceptions, with 0 as success, and gives IOKit codes a
// readable text and their three printed fields.
void Exception::ThrowIfError(int error, const std::string& text) {
    if (error != 0)
        throw Exception(error, text);
}

std::string IOKitError::TextForIOReturn(int ioReturn) {
    switch (ioReturn) {
    case kIOReturnNoDevice:
        return "kIOReturnNoDevice: no such device";
    case kIOReturnBadArgument:
        return "kIOReturnBadArgument: invalid argument";
    case kIOReturnTimeout:
        return "kIOReturnTimeout: I/O timeout";
    case kIOReturnAborted:
        return "kIOReturnAborted: operation aborted";
    case kIOReturnNotOpen:
        return "kIOReturnNotOpen: device not open";
    case kIOReturnExclusiveAccess:
        return "kIOReturnExclusiveAccess: exclusive access and device already open";
    case kIOReturnNotPrivileged:
        return "kIOReturnNotPrivileged: privilege violation";
    case kIOUSBPipeStalled:
        return "kIOUSBPipeStalled: pipe is stalled";
    default:
        // The number itself is not lost: ThrowIfIOError stores it in the exception next to this
        // text.
        return "unknown error";
    }
}

void IOKitError::ThrowIfIOError(int ioReturn) {
    if (ioReturn != 0)
        throw IOKitError(ioReturn, TextForIOReturn(ioReturn));
}

void IOKitError::SplitIOReturn(int ioReturn, int& system, int& subsystem, int& code) {
    // Unsigned, so that the shift brings in zeros and not copies of the sign bit. For example
    // 0xE00002D6 (kIOReturnTimeout) splits into system 0x38, subsystem 0 and code 0x2D6, which is
    // 726.
    const unsigned value = unsigned(ioReturn);
    system = int(value >> 26);
    subsystem = int((value >> 14) & 0xFFF);
    code = int(value & 0x3FFF);
}
