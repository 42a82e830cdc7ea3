// The device of a printer reached over the network: a TCP client connection to a configured host and port. The
// address is looked up once, when the device is made (IPv4 and IPv6; a dotted address is taken as it is). Every
// connect, send and receive is bounded by the device time-out setting and ends at once on the stop request of the
// queue that owns the driver; a send goes on until the whole buffer is written. Failures travel as Exception with
// the system's error number and a text naming the address and the operation.
//
// After a failed send or receive the connection is closed, so bytes left over from a broken exchange are never
// read as the answer to the next request; the driver connects again before its next exchange.
#pragma once

#include "platform/tcp/TcpSocket.h"
#include "printcenter/core/devices/AbstractDevice.h"

#include <string>
#include <vector>

class NetworkDevice : public AbstractDevice {
public:
    // Stores the address and port and looks the address up (this blocks, within the device time-out).
    NetworkDevice(std::string address, long port);
    ~NetworkDevice() override;

    std::string GetDeviceName() override { return fAddress; }
    // Connects to the first address that answers; throws Exception "<address>: server not responding (connect
    // failed)." when none does, LogicError "device already open" when open already.
    void Open() override;
    // Closes the connection (nothing happens to a closed one).
    void Close() override;
    // Receives exactly `length` bytes and answers `length`; throws "<address>: server not responding (read
    // failed)." when the peer closed the connection, went silent beyond the time-out, or the stop came.
    unsigned long Read(void* buffer, unsigned long length);
    // Sends all `length` bytes; throws "<address>: server not responding (write failed)." otherwise.
    void Write(const void* data, unsigned long length);
    // Always true: readers wait in Read until the bytes come (bounded by the time-out).
    bool HasBytesAvailable() { return true; }
    // Reads and drops `length` bytes of a reply too long to keep, so the next reply starts where it should; throws
    // as Read does.
    void Skip(unsigned long length);

    // Bounds every following connect, send and receive to `seconds` when that is shorter than the device
    // time-out; 0 lifts the bound. The main thread's readiness questions use it to keep within their budget.
    void SetTimeOutLimit(double seconds) { fTimeOutLimit = seconds; }

    long GetPort() const { return fPort; }
    const std::vector<tcp::SocketAddress>& GetSocketAddresses() const { return fSocketAddresses; }

private:
    [[noreturn]] void Fail(const tcp::TcpResult& result, const char* operation);
    double TimeOut() const;

    std::string fAddress;
    long fPort;
    std::vector<tcp::SocketAddress> fSocketAddresses; // looked up at construction
    int fLookupError = 0;
    tcp::TcpSocket fSocket;
    double fTimeOutLimit = 0;
};
