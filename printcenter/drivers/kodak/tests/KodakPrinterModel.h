// A simulated Kodak 8600-series printer for the tests of the driver and of the print center: the status block it
// answers, built from the printer's tables, and a model of its job session as the responder of a simulated SCSI
// target.
#pragma once

#include "platform/testing/SimulatedSCSITarget.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kodaktest {

using Reply = SimulatedSCSITarget::Reply;
using Bytes = std::vector<UInt8>;
using Command = SimulatedSCSITarget::Command;

// A SIB as the printer sends it: fixed header, a 9-byte CIB, the PIB, the SMB and EMB texts, the DB.
struct SIBSpec {
    UInt8 activePort = 0;
    UInt8 portStatus[8] = {};
    Bytes pib = {0, 1, 3, 0, 8, 1}; // no copies, reflective paper, A_SPECIAL, no jobs, memory, a donor
    std::string smb = "status: idle";
    std::string emb;
    Bytes db;
    std::optional<UInt8> cibLength;
    std::optional<UInt32> dbLength;
};

inline Bytes MakeSIB(const SIBSpec& s) {
    Bytes b = {'L', 'E', 'A', 'D', 'B', 'Y', 'T', 'E'};
    b.push_back(0x13);
    b.push_back(s.cibLength.value_or(9));
    b.push_back(UInt8(s.pib.size()));
    b.push_back(UInt8(s.smb.size()));
    b.push_back(UInt8(s.emb.size()));
    const UInt32 db = s.dbLength.value_or(UInt32(s.db.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(UInt8(db >> shift));
    b.push_back(s.activePort);
    b.insert(b.end(), s.portStatus, s.portStatus + 8);
    b.insert(b.end(), s.pib.begin(), s.pib.end());
    b.insert(b.end(), s.smb.begin(), s.smb.end());
    b.insert(b.end(), s.emb.begin(), s.emb.end());
    b.insert(b.end(), s.db.begin(), s.db.end());
    return b;
}

// A Kodak command block as the printer's manual lays it out.
inline Bytes Block(UInt8 code, UInt8 sub, UInt32 length, const Bytes& payload = {}) {
    Bytes b = {0x47, 0x06, code, sub, UInt8(length >> 24), UInt8(length >> 16), UInt8(length >> 8), UInt8(length)};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

// The simulated printer: a session opens on new-job and closes on end-job, a write request is granted at once,
// the status says idle. Tests change its answers through the fields.
struct KodakModel {
    SIBSpec idle;
    bool session = false;
    bool granted = false;
    bool grantNever = false;
    int sessionRefusals = 0; // new-job commands that open no session
    std::function<std::optional<Reply>(const Command&)> override;
    std::vector<Bytes> blocks; // the command blocks written, in order
    int ends = 0, cancels = 0;

    Reply answer(const Command& c) {
        if (override)
            if (std::optional<Reply> r = override(c))
                return *r;
        switch (c.cdb[0]) {
        case 0x03: {
            Bytes sense(18, 0);
            sense[0] = 0x70;
            return Reply::Good(sense);
        }
        case 0x08: {
            SIBSpec s = idle;
            if (session) {
                s.activePort = 0x80;
                s.portStatus[7] = granted ? 0x04 : 0x00;
            }
            return Reply::Good(MakeSIB(s));
        }
        case 0x0A: {
            blocks.push_back(c.written);
            if (c.written.size() >= 8) {
                switch (c.written[2]) {
                case 0x01:
                    if (sessionRefusals > 0)
                        --sessionRefusals;
                    else
                        session = true;
                    break;
                case 0x02:
                    session = false;
                    ++ends;
                    break;
                case 0x03:
                    ++cancels;
                    break;
                case 0x05:
                    granted = !grantNever;
                    break;
                case 0x00:
                    granted = false;
                    break;
                }
            }
            return Reply::Good();
        }
        default:
            return Reply::Good();
        }
    }
};

} // namespace kodaktest
