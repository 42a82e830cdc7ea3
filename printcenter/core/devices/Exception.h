// The exceptions by which device errors travel inside the device layer; the drivers turn them into result codes.
#pragma once

#include "platform/usb/IOUSBLib.h"

#include <string>

class Exception {
public:
    Exception(int number, std::string text) : fNumber(number), fText(std::move(text)) {}
    virtual ~Exception() = default;

    virtual std::string GetExceptionText() const { return fText; }
    int GetExceptionNumber() const { return fNumber; }

    // Throws Exception(error, text) when error is not 0.
    static void ThrowIfError(int error, const std::string& text);

protected:
    int fNumber;
    std::string fText;
};

// An IOKit return code, named where the code is a known one.
class IOKitError : public Exception {
public:
    IOKitError(int ioReturn, std::string text) : Exception(ioReturn, std::move(text)) {}

    // Throws for any code but 0.
    static void ThrowIfIOError(int ioReturn);
    static std::string TextForIOReturn(int ioReturn);
    // The three fields in which a return code is printed.
    static void SplitIOReturn(int ioReturn, int& system, int& subsystem, int& code);
};

// A misuse or a missing resource; its number is always 2.
class LogicError : public Exception {
public:
    explicit LogicError(std::string text) : Exception(2, std::move(text)) {}
};
