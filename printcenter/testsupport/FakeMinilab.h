// A fake Noritsu minilab for the tests: a loopback TCP peer (platform/testing) that speaks the QSS messages from
// its own tables, written here from the message layouts and not from the driver's encoders. It answers the model,
// paper, error/action, order-status and printer-state requests, takes the print-data header with its image bytes
// and acknowledges them, and records the spool orders. It can be slow, silent, cut the connection during the
// image, answer a series with a bogus index, send an over-long reply, or call every order number taken.
#pragma once

#include "platform/testing/SimulatedTcpPeer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pctest {

class FakeMinilab {
public:
    enum class Fault {
        None,
        Slow,             // waits 0.2 s before every reply
        Silent,           // reads every request and never answers
        SilentAfterReady, // answers the printer-state request only (so it is found ready), nothing else
        CutDuringImage,   // cuts the connection half-way through the image bytes
        BogusIndex,       // every error/action reply carries the sequence number 99 of 3
        OversizeModel,    // the model reply announces 3,000 data bytes
        AllOrdersTaken,   // every order number has status 1
        WrongOrderNumber  // the first order-status reply names another number
    };
    struct Paper {
        std::uint16_t width;
        std::uint16_t surface;
    };
    struct Request {
        std::uint16_t command;
        std::string bytes; // the whole message, header and data
    };

    FakeMinilab() : fPeer([this](testing_support::PeerConnection& c) { session(c); }) {}

    int port() const { return fPeer.port(); }
    testing_support::SimulatedTcpPeer& peer() { return fPeer; }

    // The minilab's set-up (change it before the driver asks)
    void setFault(Fault fault) {
        with([&] { fFault = fault; });
    }
    void setModel(const std::string& model) {
        with([&] { fModel = model; });
    }
    void setInstalled(std::vector<Paper> papers) {
        with([&] { fInstalled = std::move(papers); });
    }
    void setRegistered(std::vector<Paper> papers) {
        with([&] { fRegistered = std::move(papers); });
    }
    void setState(std::uint16_t state, std::uint16_t mode) {
        with([&] { fState = state, fMode = mode; });
    }
    void setOrderStatus(std::uint16_t order, std::uint16_t status) {
        with([&] { fOrders[order] = status; });
    }
    void setAckCode(std::uint32_t code) {
        with([&] { fAckCode = code; });
    }

    // What it received
    std::vector<Request> requests() const {
        std::lock_guard lock(fLock);
        return fRequests;
    }
    std::vector<std::uint16_t> commands() const {
        std::vector<std::uint16_t> list;
        for (const Request& r : requests())
            list.push_back(r.command);
        return list;
    }
    std::string image() const {
        std::lock_guard lock(fLock);
        return fImage;
    }
    int spooledOrders() const {
        int count = 0;
        for (const Request& r : requests())
            count += r.command == 0x0300;
        return count;
    }

    // Byte helpers of the tests' own (big-endian)
    static void Put16(std::string& s, std::size_t at, std::uint32_t v) {
        s[at] = char(v >> 8);
        s[at + 1] = char(v);
    }
    static void Put32(std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + std::size_t(i)] = char(v >> (24 - 8 * i));
    }
    static std::uint32_t Get16(const std::string& s, std::size_t at) {
        return std::uint32_t(std::uint8_t(s[at])) << 8 | std::uint8_t(s[at + 1]);
    }
    static std::uint32_t Get32(const std::string& s, std::size_t at) { return Get16(s, at) << 16 | Get16(s, at + 2); }
    // A QSS message: 0x514E, version 0x01000304, the command, the data length, four zero bytes, the data.
    static std::string Message(std::uint16_t command, const std::string& data) {
        std::string m(16, '\0');
        Put16(m, 0, 0x514E);
        Put32(m, 2, 0x01000304);
        Put16(m, 6, command);
        Put32(m, 8, std::uint32_t(data.size()));
        return m + data;
    }

private:
    template <typename F> void with(F f) {
        std::lock_guard lock(fLock);
        f();
    }

    static std::string SeriesReply(std::uint16_t command, std::uint32_t total, std::uint32_t sequence,
                                   const std::string& record) {
        std::string data(40, '\0');
        Put32(data, 32, total);
        Put32(data, 36, sequence);
        return Message(command, data + record);
    }

    bool reply(testing_support::PeerConnection& c, const std::string& bytes, Fault fault) {
        if (fault == Fault::Silent)
            return true;
        if (fault == Fault::Slow && !c.Sleep(0.2))
            return false;
        return c.Write(bytes);
    }

    void session(testing_support::PeerConnection& c) {
        for (;;) {
            std::string header(16, '\0');
            if (!c.ReadExact(header.data(), 16, 60))
                return;
            const std::uint16_t command = std::uint16_t(Get16(header, 6));
            const std::uint32_t length = Get32(header, 8);
            if (length > 4096)
                return;
            std::string data(length, '\0');
            if (length > 0 && !c.ReadExact(data.data(), length, 60))
                return;
            Fault fault;
            {
                std::lock_guard lock(fLock);
                fRequests.push_back({command, header + data});
                fault = fFault;
            }
            if (fault == Fault::SilentAfterReady)
                fault = command == 0x0900 ? Fault::None : Fault::Silent;
            if (!answer(c, command, data, fault))
                return;
        }
    }

    bool answer(testing_support::PeerConnection& c, std::uint16_t command, const std::string& data, Fault fault) {
        std::unique_lock lock(fLock);
        switch (command) {
        case 0x0100: { // model: common block, then the name
            std::string body = std::string(32, '\0') + fModel + '\0';
            if (fault == Fault::OversizeModel)
                body.resize(3000, 'x');
            lock.unlock();
            return reply(c, Message(0x0100, body), fault);
        }
        case 0x0200: { // frame header: client (96) + frame (320); the image follows; then the acknowledgement
            const std::uint32_t size = Get32(data, 96 + 24);
            const std::uint32_t ack = fAckCode;
            lock.unlock();
            std::string image(size, '\0');
            if (fault == Fault::CutDuringImage) {
                c.ReadExact(image.data(), size / 2);
                c.Cut();
                return false;
            }
            if (!c.ReadExact(image.data(), size))
                return false;
            with([&] { fImage += image; });
            std::string body(32, '\0');
            Put32(body, 0, ack);
            return reply(c, Message(0x0200, body), fault);
        }
        case 0x0300: // spool order: no answer
            return true;
        case 0x0600: { // papers: one reply per paper, sequence numbers from 1
            const std::vector<Paper> papers = Get16(data, 0) == 1 ? fRegistered : fInstalled;
            lock.unlock();
            std::string all;
            const std::uint32_t total = std::uint32_t(papers.size());
            if (total == 0)
                all = SeriesReply(0x0610, 0, 0, std::string(64, '\0'));
            for (std::uint32_t i = 0; i < total; ++i) {
                std::string record(64, '\0');
                Put16(record, 0, papers[i].width);
                Put16(record, 10, papers[i].surface);
                all += SeriesReply(0x0610, total, i + 1, record);
            }
            return reply(c, all, fault);
        }
        case 0x0700: { // error/action messages: one message, or a bogus index over and over
            lock.unlock();
            std::string all;
            if (fault == Fault::BogusIndex)
                for (int i = 0; i < 5; ++i)
                    all += SeriesReply(0x0710, 3, 99, std::string(544, '\0'));
            else
                all = SeriesReply(0x0710, 1, 1, std::string(544, 'e'));
            return reply(c, all, fault);
        }
        case 0x0800: { // order status: common block, 8 bytes, OrderNo, OrderStatus, rest
            std::uint16_t order = std::uint16_t(Get16(data, 98));
            const auto found = fOrders.find(order);
            std::uint16_t status = found != fOrders.end() ? found->second : 0;
            if (fault == Fault::AllOrdersTaken)
                status = 1;
            if (fault == Fault::WrongOrderNumber && !fWrongSent) {
                fWrongSent = true;
                order = std::uint16_t(order + 1000);
            }
            lock.unlock();
            std::string body(72, '\0');
            Put16(body, 40, order);
            Put16(body, 42, status);
            return reply(c, Message(0x0810, body), fault);
        }
        case 0x0900: { // printer state: common block, QssState, QssMode, rest of the 192 bytes
            std::string body(224, '\0');
            Put16(body, 32, fState);
            Put16(body, 34, fMode);
            lock.unlock();
            return reply(c, Message(0x0910, body), fault);
        }
        default:
            return true;
        }
    }

    mutable std::mutex fLock;
    Fault fFault = Fault::None;
    std::string fModel = "QSS-3301";
    std::vector<Paper> fInstalled{{1520, 2}};
    std::vector<Paper> fRegistered{{1270, 1}, {2030, 1}};
    std::uint16_t fState = 0;
    std::uint16_t fMode = 0;
    std::map<std::uint16_t, std::uint16_t> fOrders;
    std::uint32_t fAckCode = 0;
    bool fWrongSent = false;
    std::vector<Request> fRequests;
    std::string fImage;
    testing_support::SimulatedTcpPeer fPeer; // last: its thread stops before the members above go
};

} // namespace pctest
