/*
 * Moves the ten process-wide colour values to and from a 20-byte file, and turns one frame's shift
 * and zoom into another frame's terms. Saving reads the globals as slider values, encodes them
 * into bytes and writes those to a file that takes the old one's place only when complete. Loading
 * runs the other way and touches the globals only after a whole file has been read and decoded.
 * Both directions go through one table of pointers, whose order is the order in the file. The
 * shift and zoom transfer is plain arithmetic and shares no state with the rest.
 */
#include "station/composition/ColorSettingsFiles.h"

#include "foundation/FileCopying.h"
#include "foundation/Messages.h"
#include "station/picturefiles/PerImageRecords.h"

#include <cmath>

namespace {

// The process-wide values in file order.
double* const kFileOrder[kColorFileValueCount] = {&myRedness,  &myGreenness, &myBlueness, &mySaturation, &myBrightness,
                                                  &myContrast, &myGamma,     &myHue,      &mySharpness,  &myExposure};

// Shifts rather than a memory copy split each value, so the bytes come out low first on any
// machine: -100 is 0xFF9C and is stored as 9C FF.
void encode(const ColorSliderValues& values, UInt8* bytes) {
    for (int i = 0; i < kColorFileValueCount; ++i) {
        const auto value = static_cast<UInt16>(values[static_cast<std::size_t>(i)]);
        bytes[2 * i] = static_cast<UInt8>(value & 0xFF);
        bytes[2 * i + 1] = static_cast<UInt8>(value >> 8);
    }
}

ColorSliderValues decode(const UInt8* bytes) {
    ColorSliderValues values{};
    // The cast to SInt16 brings the sign back: 9C FF joins to 0xFF9C, which is -100.
    for (int i = 0; i < kColorFileValueCount; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<SInt16>(UInt16(bytes[2 * i]) | UInt16(bytes[2 * i + 1]) << 8);
    return values;
}

OSErr writeAll(const FSSpec& file, const UInt8* bytes, long length) {
    SInt16 ref = 0;
    OSErr err = FSpOpenDF(&file, fsWrPerm, &ref);
    if (err != noErr)
        return err;
    long count = length;
    err = FSWrite(ref, &count, bytes);
    // A short write without an error code still fails, so a cut-off file never replaces the old
    // one.
    if (err == noErr && count != length)
        err = ioErr;
    if (err == noErr)
        err = SetEOF(ref, length);
    const OSErr closed = FSClose(ref);
    // The first error wins, but an error that shows only on closing counts too.
    return err != noErr ? err : closed;
}

} // namespace

ColorSliderValues CurrentColorSliderValues() {
    ColorSliderValues values{};
    for (int i = 0; i < kColorFileValueCount; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<SInt16>(*kFileOrder[i] * 100.0);
    return values;
}

void SetCurrentColorSliderValues(const ColorSliderValues& values) {
    for (int i = 0; i < kColorFileValueCount; ++i)
        *kFileOrder[i] = values[static_cast<std::size_t>(i)] / 100.0;
}

OSErr WriteColorSettingsFile(const FSSpec& file, const ColorSliderValues& values) {
    UInt8 bytes[kColorSettingsFileSize];
    encode(values, bytes);
    FSSpec target = file;
    FSSpec replaced{};
    OSErr err = CreateUniqueFSSpecNew(target, kColorSettingsFileCreator, kColorSettingsFileType, smSystemScript, true,
                                      &replaced);
    if (err != noErr)
        return err;
    err = writeAll(target, bytes, kColorSettingsFileSize);
    if (err == noErr && replaced.name[0] != 0)
        err = files::ReplaceFile(target, replaced);
    if (err != noErr)
        FSpDelete(&target);
    return err;
}

OSErr ReadColorSettingsFile(const FSSpec& file, ColorSliderValues& values) {
    SInt16 ref = 0;
    OSErr err = FSpOpenDF(&file, fsRdPerm, &ref);
    if (err != noErr)
        return err;
    UInt8 bytes[kColorSettingsFileSize];
    long count = kColorSettingsFileSize;
    err = FSRead(ref, &count, bytes);
    FSClose(ref);
    // eofErr passes here because the count decides: 12 bytes are refused, and bytes past the
    // twentieth are never read.
    if (err == noErr || err == eofErr) {
        if (count != kColorSettingsFileSize)
            return eofErr;
        values = decode(bytes);
        return noErr;
    }
    return err;
}

OSErr SaveCurrentColorSettings(const FSSpec& file) {
    const OSErr err = WriteColorSettingsFile(file, CurrentColorSliderValues());
    if (err != noErr)
        DisplayNormalMessage("The colour settings could not be saved.");
    return err;
}

OSErr LoadCurrentColorSettings(const FSSpec& file) {
    ColorSliderValues values{};
    const OSErr err = ReadColorSettingsFile(file, values);
    if (err != noErr) {
        DisplayNormalMessage("The colour settings could not be read.");
        return err;
    }
    SetCurrentColorSliderValues(values);
    return noErr;
}

ShiftAndZoom TransferShiftAndZoom(const ShiftAndZoom& source, double sourceRotation, double candidateRotation,
                                  double sourceScale, double candidateScale) {
    // The remainder keeps its sign: from 90 to 0 degrees gives -90, handled below like 270.
    const long turn = static_cast<long>(candidateRotation - sourceRotation) % 360;
    ShiftAndZoom result = source;
    // With h 10 and v 4, a turn of 270 gives 4 and -10, a turn of 90 gives -4 and 10. Other angles
    // leave the offset unturned.
    if (turn == 270 || turn == -90)
        result.h = source.v, result.v = -source.h;
    else if (turn == 90 || turn == -270)
        result.h = -source.v, result.v = source.h;
    else if (turn == 180 || turn == -180)
        result.h = -source.h, result.v = -source.v;
    // From scale 0.25 to 0.5, g is 2 and an offset of -15 becomes -7. A source scale of 0 skips
    // the division.
    if (candidateScale != sourceScale && sourceScale != 0.0) {
        const double g = candidateScale / sourceScale;
        result.h = static_cast<SInt32>(std::trunc(result.h / g));
        result.v = static_cast<SInt32>(std::trunc(result.v / g));
        result.zoom = static_cast<SInt32>(std::trunc(source.zoom / g));
    }
    return result;
}
