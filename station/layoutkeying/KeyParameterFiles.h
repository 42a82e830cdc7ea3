// The key-parameter files the keying window saves and loads: the binary dump (the coefficient block in its stored
// big-endian form, then the inward flag, defocus level and shrink of the matte and the exclusion-mask record, 10716
// bytes, type 'TEXT', creator 'HVKz') and the text dump for reading (creator 'MSWD'). Both are written whole beside
// the file they replace and take its place only once complete, so a failed save leaves the old file as it was.
#pragma once

#include "platform/files/Files.h"
#include "records/ChromaKeySettingsRecord.h"
#include "station/keyer/KeyerCore.h"

#include <optional>
#include <string>

constexpr OSType kKeyParameterFileType = FOUR_CHAR_CODE("TEXT");
constexpr OSType kKeyParameterFileCreator = FOUR_CHAR_CODE("HVKz");
constexpr OSType kKeyParameterTextCreator = FOUR_CHAR_CODE("MSWD");
// The block alone; with the matte values; with the exclusion mask too (the whole dump).
constexpr long kKeyParameterBlockBytes = 10696;
constexpr long kKeyParameterMatteBytes = kKeyParameterBlockBytes + 8;
constexpr long kKeyParameterFileBytes = kKeyParameterMatteBytes + 12;

// The junk mask last chosen in the keying window and the size of the picture it belongs to.
extern Rect gJunkMaskRect;
extern Point gForeGroundSize;

// The binary dump of the block (host order; a stored copy is written) with the process-wide inward flag, defocus,
// shrink and exclusion mask. 0 and nothing written for a null file; else the file layer's error.
OSErr SaveKeyParameterToFile(const FSSpec* file, const fixcoef& block);
// The text dump of the block, line by line. 0 and nothing written for a null file.
OSErr SaveKeyParameterToAsciiFile(const FSSpec* file, const fixcoef& block);
// The text the dump writes.
std::string KeyParameterText(const fixcoef& block);

// What a binary dump holds: the block (host order) always, the matte values when the file goes on past the block,
// the exclusion mask when it goes on past those.
struct KeyParameterFile {
    fixcoef block{};
    bool hasMatte = false;
    SInt16 inward = 0;
    SInt16 defocus = 0;
    Float32 shrink = 0;
    bool hasExclusionMask = false;
    tChromaKeyMask exclusionMask{};
};
// Reads a binary dump. A file shorter than the coefficient block is refused (eofErr): a block is only ever used
// whole. Otherwise the file layer's error, or 0.
OSErr ReadKeyParameterFile(const FSSpec& file, KeyParameterFile& contents);
