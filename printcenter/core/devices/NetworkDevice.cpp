// The network printer's connection over platform/tcp.
#include "printcenter/core/devices/NetworkDevice.h"

#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"
#include "printcenter/core/devices/Exception.h"

#include <algorithm>
#include <cerrno>

// Carries bytes to and from a printer over one TCP connection. The constructor looks the address
// up and keeps any error instead of throwing, so a bad host or port shows when Open is called.
// Open, Read and Write pass the current time-out and the stop request to the socket, and each
// turns a failed result into an exception through Fail.
NetworkDevice::NetworkDevice(std::string address, long port) : fAddress(std::move(address)), fPort(port) {
    tcp::TcpResult result;
    if (port >= 0 && port <= 65535)
        fSocketAddresses = tcp::LookupHost(fAddress, int(port), Preferences::getDeviceTimeOut(), nullptr, &result);
    else
        result.error = EINVAL;
    fLookupError = result.error;
}

NetworkDevice::~NetworkDevice() {
    fSocket.Close();
}

void NetworkDevice::Fail(const tcp::TcpResult& result, const char* operation) {
    // A failed result may carry no error number; EIO then keeps the exception's number from being
    // 0, which reads as success elsewhere.
    const int error = result.error != 0 ? result.error : EIO;
    throw Exception(error, fAddress + ": server not responding (" + operation + " failed).");
}

double NetworkDevice::TimeOut() const {
    const double seconds = Preferences::getDeviceTimeOut();
    return fTimeOutLimit > 0 ? std::min(seconds, fTimeOutLimit) : seconds;
}

void NetworkDevice::Open() {
    if (fIsOpen)
        throw LogicError("device already open");
    tcp::TcpResult result;
    // Preset to a failure, because with no addresses the loop never runs and this result is what
    // Fail reports.
    result.status = tcp::TcpStatus::Failed;
    result.error = fLookupError != 0 ? fLookupError : EHOSTUNREACH;
    for (const tcp::SocketAddress& address : fSocketAddresses) {
        result = fSocket.Connect(address, TimeOut(), fStopRequest);
        if (result.ok() || result.status == tcp::TcpStatus::Stopped)
            break;
    }
    if (!result.ok())
        Fail(result, "connect");
    // The device is marked open after the connection stands, so a failed Open can simply be tried
    // again.
    AbstractDevice::Open();
}

void NetworkDevice::Close() {
    AbstractDevice::Close();
    fSocket.Close();
}

unsigned long NetworkDevice::Read(void* buffer, unsigned long length) {
    if (length == 0)
        return 0;
    const tcp::TcpResult result = fSocket.ReadExact(buffer, length, TimeOut(), fStopRequest);
    if (!result.ok()) {
        // Must come before Fail, which throws and does not return.
        Close();
        Fail(result, "read");
    }
    return length;
}

void NetworkDevice::Write(const void* data, unsigned long length) {
    if (length == 0)
        return;
    const tcp::TcpResult result = fSocket.SendAll(data, length, TimeOut(), fStopRequest);
    if (!result.ok()) {
        Close();
        Fail(result, "write");
    }
}

void NetworkDevice::Skip(unsigned long length) {
    unsigned char scratch[4096];
    while (length > 0) {
        // Dropping 10,000 bytes takes reads of 4096, 4096 and 1808, each with its own time-out.
        const unsigned long piece = std::min<unsigned long>(length, sizeof scratch);
        Read(scratch, piece);
        length -= piece;
    }
}
