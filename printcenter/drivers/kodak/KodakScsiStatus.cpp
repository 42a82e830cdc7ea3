// The Kodak 8600-series command block and the SIB parser. Every offset into the SIB is checked against the bytes
// the read brought before it is used: a printer's block lengths are outside input.
#include "printcenter/drivers/kodak/KodakScsiStatus.h"

#include "platform/carbon/Endian.h"

#include <algorithm>
#include <cstring>

// Writes the eight-byte header that starts a printer command, and turns the bytes of a status read
// into a status record. The parser goes through the arguments, the fixed header, the block
// positions, the CIB, the PIB and then the variable parts; the first step that fails ends it and
// is named in the returned value. The text helper keeps no state and cuts one field out of a
// ";"-separated string. The command's buffer must have room for eight bytes, as it is not checked.
void FormKodakCommandBlock(unsigned char* buffer, unsigned char code, unsigned char subCode, std::uint32_t length) {
    buffer[0] = 0x47;
    buffer[1] = 0x06;
    buffer[2] = code;
    buffer[3] = subCode;
    StoreUInt32BE(buffer + 4, length);
}

KodakSIBParse ParseKodakSIB(const unsigned char* sib, std::size_t available, kodakPrinterStatusInfo* record) {
    KodakSIBParse parse;
    if (sib == nullptr) {
        parse.result = -1;
        parse.step = KodakSIBStep::NoSIB;
        return parse;
    }
    if (record == nullptr) {
        parse.result = -2;
        parse.step = KodakSIBStep::NoRecord;
        return parse;
    }
    if (available < kKodakSIBHeaderSize) {
        parse.result = -1;
        parse.step = KodakSIBStep::Truncated;
        return parse;
    }
    std::memcpy(record->header, sib, 8);
    record->statusVersion = sib[8];
    record->cibLength = sib[9];
    record->pibLength = sib[10];
    record->smbLength = sib[11];
    record->embLength = sib[12];
    record->dataLength = LoadUInt32BE(sib + 13);
    // Emptied before the first check that can fail on block lengths, so a refused SIB leaves no
    // blocks of an earlier parse behind.
    record->smb.clear();
    record->emb.clear();
    record->db.clear();

    const std::size_t cibAt = kKodakSIBHeaderSize;
    // Each block starts where the one before it ends: lengths 9, 7, 2 and 0 put the PIB at 26, the
    // SMB at 33, and the EMB and DB at 35.
    const std::size_t pibAt = cibAt + record->cibLength;
    const std::size_t smbAt = pibAt + record->pibLength;
    const std::size_t embAt = smbAt + record->smbLength;
    const std::size_t dbAt = embAt + record->embLength;
    // CIB, PIB, SMB and EMB must lie within what was read; the DB may be cut.
    if (dbAt > available) {
        parse.result = -1;
        parse.step = KodakSIBStep::Truncated;
        return parse;
    }

    if (record->cibLength == 9) {
        record->activePort = sib[cibAt];
        std::memcpy(record->portStatus, sib + cibAt + 1, 8);
    } else {
        record->activePort = 0;
        std::memset(record->portStatus, 0, sizeof record->portStatus);
        parse.result = -4;
        parse.step = KodakSIBStep::CIB;
        return parse;
    }

    unsigned char* pib[7] = {&record->ncopies,    &record->mediaType, &record->mediaSize,  &record->jobsToPrint,
                             &record->memorySize, &record->donorType, &record->surfaceType};
    // Zeroed first, so a PIB of three bytes leaves the last four fields 0. Bytes past the seventh
    // are skipped, since smbAt counts the whole PIB.
    for (unsigned char* field : pib)
        *field = 0;
    if (record->pibLength == 0) {
        parse.result = -5;
        parse.step = KodakSIBStep::PIB;
        return parse;
    }
    const std::size_t pibCount = std::min<std::size_t>(record->pibLength, 7);
    for (std::size_t i = 0; i < pibCount; ++i)
        *pib[i] = sib[pibAt + i];

    record->smb.assign(sib + smbAt, sib + embAt);
    record->emb.assign(sib + embAt, sib + dbAt);
    const std::size_t dbWanted = record->dataLength;
    // With 3000 bytes read, dbAt 35 and a stated length of 5000, 2965 bytes are kept and dbCut is
    // set, while result stays 0.
    const std::size_t dbHere =
        std::min<std::size_t>({dbWanted, std::size_t(kKodakReceiveMaxBlockSize), available - dbAt});
    parse.dbCut = dbHere < dbWanted;
    record->db.assign(sib + dbAt, sib + dbAt + dbHere);
    return parse;
}

short getAKodakStatusField(const char* text, std::size_t available, char* field, short* length) {
    std::size_t scanned = 0;
    std::size_t copied = 0;
    if (text != nullptr) {
        while (scanned < available && text[scanned] != ';') {
            const unsigned char c = static_cast<unsigned char>(text[scanned]);
            // Past 254 characters the copying stops but the scan goes on, so the length still
            // reaches the ";". "AB", a control byte, then "C;" gives "ABC" and length 4.
            if (c >= 32 && c <= 126 && copied < 254 && field != nullptr)
                field[copied++] = char(c);
            ++scanned;
        }
    }
    if (field != nullptr)
        field[copied] = '\0';
    if (length != nullptr)
        *length = short(std::min<std::size_t>(scanned, 32767));
    return 1;
}
