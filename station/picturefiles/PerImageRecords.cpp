/*
 * Keeps settings that belong to a single picture as 'Pref' resources in that picture's resource
 * fork, and converts, checks and defaults them. Saving copies the caller's record, turns the copy
 * into big-endian order and hands it to writeRecord; loading does the same before readRecord and
 * turns the result back. A preference switches each kind of record on or off for both directions.
 * The chroma-key template file is separate: it is a plain data file in little-endian order and
 * asks no preference. The colour part moves ten values between global sliders, records and stored
 * defaults, always by the same index order.
 */
#include "station/picturefiles/PerImageRecords.h"

#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CException_AC.h"
#include "platform/posix/AtomicFile.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreferenceKeys.h"
#include "prefs/ResourceRecords.h"
#include "station/keyer/KeyerByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// The ten live slider values, declared in the order that kSliders, tmpColorSettings and the values
// array of a colour record share. That order is what links a slider to its stored number: index 0
// is saturation, 7 is gamma and 9 is hue.
double mySaturation = 1, myBrightness = 0, myContrast = 1, myRedness = 1, myGreenness = 1, myBlueness = 1,
       mySharpness = 0, myGamma = 1, myExposure = 0, myHue = 0;
double mySaturationDefault = 1, myBrightnessDefault = 0, myContrastDefault = 1, myRednessDefault = 1,
       myGreennessDefault = 1, myBluenessDefault = 1, mySharpnessDefault = 0, myGammaDefault = 1, myExposureDefault = 0,
       myHueDefault = 0;
double tmpColorSettings[10] = {1, 0, 1, 1, 1, 1, 0, 1, 0, 0};

namespace {

constexpr ResType kPrefType = FOUR_CHAR_CODE("Pref");
constexpr Float32 kNeutralColor[10] = {1, 0, 1, 1, 1, 1, 0, 1, 0, 0};

// A run of `count` fields of `width` bytes from `offset`.
struct FieldRun {
    // Offsets count from the start of the record. The run {16, 4, 2} therefore means two 4-byte
    // fields, at bytes 16 to 19 and 20 to 23.
    std::size_t offset;
    std::size_t width;
    std::size_t count;
};

// The multi-byte fields of each record; reserved bytes, names and the mask rectangles' neighbours are bytes.
constexpr FieldRun kImagePropertiesFields[] = {
    {0, 2, 2}, {4, 2, 1}, {8, 4, 1}, {12, 2, 1}, {16, 4, 2}, {24, 2, 1}, {26, 2, 6}, {38, 2, 2},
};
// These runs follow one another without a gap from byte 10904 to 11152, behind the coefficients.
// They are literal offsets, so a change to the record's layout must be carried over here by hand.
constexpr FieldRun kCKTailFields[] = {
    {10904, 2, 4}, {10912, 4, 1}, {10916, 2, 2}, {10920, 4, 1}, {10924, 2, 4},
    {10932, 4, 1}, {10936, 2, 2}, {10940, 2, 4}, {10948, 4, 1}, {10952, 2, 100},
};
constexpr FieldRun kColorAdjustFields[] = {{0, 4, 10}};

// Reverses the bytes inside each field and leaves bytes outside the runs alone. Running it twice
// gives back the original, which is why one table serves both saving and loading.
template <std::size_t N> void reverseFields(void* record, const FieldRun (&runs)[N]) {
    auto* bytes = static_cast<UInt8*>(record);
    for (const FieldRun& run : runs)
        for (std::size_t i = 0; i < run.count; ++i)
            std::reverse(bytes + run.offset + i * run.width, bytes + run.offset + (i + 1) * run.width);
}

constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// The record begins with the same fields as tImageProperties, so the shorter table covers its
// head. The coefficient block has a swap of its own, and the tail table covers what lies behind
// it.
void exchangeCKImageProperties(tCKImageProperties* record) {
    reverseFields(record, kImagePropertiesFields);
    swapfixcoefBytes(reinterpret_cast<UInt8*>(record) + offsetof(tCKImageProperties, coefficients));
    reverseFields(record, kCKTailFields);
}

// Host order to little-endian and back: nothing on a little-endian processor.
void ckImagePropertiesHostToLittleEndian(tCKImageProperties* record) {
    // This is the opposite condition to the resource swaps: those act on a little-endian processor
    // to reach big-endian order, this one acts only on other processors to reach little-endian
    // order.
    if constexpr (kLittleEndianHost)
        return;
    reverseFields(record, kImagePropertiesFields);
    fixcoefHostToLittleEndian(reinterpret_cast<UInt8*>(record) + offsetof(tCKImageProperties, coefficients));
    reverseFields(record, kCKTailFields);
}

void headerHostToLittleEndian(tHeaderInfo* header) {
    if constexpr (kLittleEndianHost)
        return;
    constexpr FieldRun kHeaderFields[] = {{0, 2, 2}, {4, 4, 3}};
    reverseFields(header, kHeaderFields);
}

bool keepImageProperties() {
    return getInputKeepImageProperties() != 0;
}
bool keepCKProperties() {
    return getMyNewOneUpPrefs()->keepCKPropertiesInFiles != 0;
}
bool useColorAdjust() {
    return getMyNewOneUpPrefs()->newColorAdjust != 0;
}

// Makes the picture's resource fork the current resource file for as long as it lives, and restores the one
// before.
class PictureResources {
public:
    // CurResFile must be asked before the open, because opening a resource fork makes it the
    // current one. The member order matters too, since fSaved is initialised first.
    PictureResources(const FSSpec& spec, SInt8 permission) : fSaved(CurResFile()) {
        fRef = FSpOpenResFile(&spec, permission);
        // ResError reports on the latest Resource Manager call, so it is read at once, before
        // another call can replace it.
        fError = fRef == -1 ? ResError() : OSErr(noErr);
    }
    ~PictureResources() {
        if (fRef != -1)
            CloseResFile(fRef);
        // A saved reference equal to the fork just closed is no longer valid, so it is not made
        // current again.
        if (fSaved != -1 && fSaved != fRef)
            UseResFile(fSaved);
    }
    PictureResources(const PictureResources&) = delete;
    PictureResources& operator=(const PictureResources&) = delete;

    bool IsOpen() const { return fRef != -1; }
    OSErr Error() const { return fError; }
    // Closes the fork now, writing what changed; noErr or the error of the write.
    OSErr Close() {
        if (fRef == -1)
            return fError;
        CloseResFile(fRef);
        OSErr err = ResError();
        // Marks the fork as closed so that the destructor does not close it a second time; it
        // still restores the earlier resource file.
        fRef = -1;
        return err;
    }

private:
    SInt16 fSaved;
    SInt16 fRef = -1;
    OSErr fError = noErr;
};

// Stores `stored` (already in the stored byte order) as 'Pref' `id` of the file's resource fork.
bool writeRecord(TFile* file, const void* stored, long length, SInt16 id, ConstStr255Param name, bool logOpenFailure,
                 const char* caller) {
    FSSpec spec{};
    file->GetFileSpec(spec);
    FInfo info{};
    // A picture that is not there gets no resource fork (and no empty file made for it).
    if (FSpGetFInfo(&spec, &info) != noErr)
        return false;
    file->SetFileType(info.fdType);
    file->SetFileCreator(info.fdCreator);
    file->SetPermissions(fsRdWrPerm);
    // This call also reports an error when the file already has a resource fork, which is normal
    // on a second save. Its result therefore only goes into the log line, and the open below
    // decides whether the save can go on.
    FSpCreateResFile(&spec, info.fdCreator, info.fdType, smSystemScript);
    OSErr created = ResError();
    PictureResources fork(spec, fsRdWrPerm);
    if (!fork.IsOpen()) {
        if (logOpenFailure)
            std::fprintf(stderr, "%s: the resource fork could not be opened, error %d (creating it: %d)\n", caller,
                         int(fork.Error()), int(created));
        return false;
    }
    try {
        SaveStruct(stored, id, name, length, kPrefType);
    } catch (const CException_AC&) {
        return false; // SaveStruct wrote the failed add to the standard error stream
    }
    // Closed by hand rather than left to the destructor, because changes reach the disk at this
    // point and a failed write must turn the answer into false.
    return fork.Close() == noErr;
}

// Reads 'Pref' `id` into `stored` (holding the caller's record in the stored byte order, so that a shorter
// resource leaves the rest of it as it was).
bool readRecord(TFile* file, void* stored, long length, SInt16 id) {
    FSSpec spec{};
    file->GetFileSpec(spec);
    PictureResources fork(spec, fsRdPerm);
    if (!fork.IsOpen())
        return false;
    // A stored colour record of 32 bytes, for example, would fill values 0 to 7 and leave values 8
    // and 9 as the caller passed them, once the whole copy is swapped back.
    return ReadStruct2(stored, length, kPrefType, id) == 0;
}

// Gives the FSSpec overloads a TFile that lives only for this call, so the function must not keep
// the pointer. The callers pass lambdas because the bare name of an overloaded function would not
// tell the template which overload is meant.
template <class Record, class Function> Boolean withFileObject(const FSSpec& spec, Record* record, Function function) {
    TFile file(spec);
    return function(&file, record);
}

// Pascal strings: the first byte is the length, here 16, and must be changed along with the text.
// The length stands in a literal of its own because a hex escape takes in every hex digit after
// it; in the next name "\x13" followed directly by "CK" would swallow the C.
const UInt8 kImagePropertiesName[] = "\x10"
                                     "Image Properties";
const UInt8 kCKImagePropertiesName[] = "\x13"
                                       "CK Image Properties";
const UInt8 kCocoaColorAdjustName[] = "\x12"
                                      "Cocoa Color Adjust";

} // namespace

// Byte order

void swapImageProperties(tImageProperties* record) {
    // On a big-endian processor the record is already in stored order and stays as it is. Null is
    // ignored.
    if (kLittleEndianHost && record != nullptr)
        reverseFields(record, kImagePropertiesFields);
}
void swapFromHost_ImageProperties(tImageProperties* record) {
    swapImageProperties(record);
}
void swapCKImageProperties(tCKImageProperties* record) {
    if (kLittleEndianHost && record != nullptr)
        exchangeCKImageProperties(record);
}
void swapFromHost_CKImageProperties(tCKImageProperties* record) {
    swapCKImageProperties(record);
}
void swapMyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record) {
    if (kLittleEndianHost && record != nullptr)
        reverseFields(record, kColorAdjustFields);
}
void swapFromHost_MyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record) {
    swapMyCocoaImageColorAdjustInfo(record);
}

// Validation

Boolean validateProperties(tImageProperties* record) {
    if (record == nullptr)
        return true;
    // Repairs the record in place instead of rejecting it, so the answer is true in every case. An
    // unknown crop kind, such as 0 or 7, becomes 1.
    if (record->cropKind < 1 || record->cropKind > 6)
        record->cropKind = 1;
    // Written as a negated comparison so that a scale that is not a number is caught as well. One
    // bad scale resets both: 0 and 2 become 1 and 1.
    if (!(record->hScale > 0) || !(record->vScale > 0)) {
        record->hScale = 1;
        record->vScale = 1;
    }
    if (record->mode < 1 || record->mode > 3)
        record->mode = 1;
    myImageColorAdjustInfo c = record->colorAdjust;
    const SInt16 values[] = {c.red, c.green, c.blue, c.dark, c.light, c.gamma};
    // The limits themselves are allowed. A single value outside them, such as a red of 33,
    // discards all six adjustments, not just the one that is wrong.
    if (std::any_of(std::begin(values), std::end(values), [](SInt16 v) { return v < -32 || v > 32; }))
        record->colorAdjust = myImageColorAdjustInfo{};
    return true;
}

Boolean validateCKProperties(tCKImageProperties* record) {
    return record == nullptr || validateProperties(&record->head);
}

void validateMyCocoaImageColorAdjustInfo(myCocoaImageColorAdjustInfo* record) {
    if (record == nullptr)
        return;
    // A gamma that is no number at all is as unusable as one below 0.1.
    if (!(record->values[7] >= 0.1f))
        record->values[7] = 1;
    // Both ends are excluded, so a hue of exactly 1 becomes 0, and so does one that is not a
    // number.
    if (!(record->values[9] > -1 && record->values[9] < 1))
        record->values[9] = 0;
}

// Records in the resource fork

Boolean savePropertiesToFile(TFile* file, const tImageProperties* record) {
    if (!keepImageProperties() || file == nullptr || record == nullptr)
        return false;
    // The swap works on a copy, so the caller's record stays in host order and usable after the
    // save.
    tImageProperties stored = *record;
    swapFromHost_ImageProperties(&stored);
    return writeRecord(file, &stored, sizeof stored, kImagePropertiesResID, kImagePropertiesName, false,
                       "savePropertiesToFile");
}

Boolean savePropertiesToFile(const FSSpec& file, const tImageProperties* record) {
    return withFileObject(file, record, [](TFile* f, const tImageProperties* r) { return savePropertiesToFile(f, r); });
}

Boolean loadPropertiesFromFile(TFile* file, tImageProperties* record) {
    if (!keepImageProperties() || file == nullptr || record == nullptr)
        return false;
    // The copy starts with the caller's values in stored order, to be overlaid by the resource.
    // The caller's record is assigned only after a successful read, so a failure leaves it
    // unchanged.
    tImageProperties stored = *record;
    swapFromHost_ImageProperties(&stored);
    if (!readRecord(file, &stored, sizeof stored, kImagePropertiesResID))
        return false;
    swapImageProperties(&stored);
    *record = stored;
    return true;
}

Boolean loadPropertiesFromFile(const FSSpec& file, tImageProperties* record) {
    return withFileObject(file, record, [](TFile* f, tImageProperties* r) { return loadPropertiesFromFile(f, r); });
}

Boolean saveCKPropertiesToFile(TFile* file, const tCKImageProperties* record) {
    if (!keepCKProperties() || file == nullptr || record == nullptr)
        return false;
    // The record runs to at least 11152 bytes, so the working copy lives on the heap instead of
    // the stack and is freed on every return.
    auto stored = std::make_unique<tCKImageProperties>(*record);
    swapFromHost_CKImageProperties(stored.get());
    return writeRecord(file, stored.get(), sizeof *stored, kCKImagePropertiesResID, kCKImagePropertiesName, true,
                       "saveCKPropertiesToFile");
}

Boolean saveCKPropertiesToFile(const FSSpec& file, const tCKImageProperties* record) {
    return withFileObject(file, record,
                          [](TFile* f, const tCKImageProperties* r) { return saveCKPropertiesToFile(f, r); });
}

Boolean loadCKPropertiesFromFile(TFile* file, tCKImageProperties* record) {
    if (!keepCKProperties() || file == nullptr || record == nullptr)
        return false;
    auto stored = std::make_unique<tCKImageProperties>(*record);
    swapFromHost_CKImageProperties(stored.get());
    if (!readRecord(file, stored.get(), sizeof *stored, kCKImagePropertiesResID))
        return false;
    swapCKImageProperties(stored.get());
    *record = *stored;
    validateCKProperties(record);
    return true;
}

Boolean loadCKPropertiesFromFile(const FSSpec& file, tCKImageProperties* record) {
    return withFileObject(file, record, [](TFile* f, tCKImageProperties* r) { return loadCKPropertiesFromFile(f, r); });
}

Boolean saveColorAdjustToFile(TFile* file, const myCocoaImageColorAdjustInfo* record) {
    if (!useColorAdjust() || file == nullptr || record == nullptr)
        return false;
    myCocoaImageColorAdjustInfo stored = *record;
    swapFromHost_MyCocoaImageColorAdjustInfo(&stored);
    return writeRecord(file, &stored, sizeof stored, kCocoaColorAdjustResID, kCocoaColorAdjustName, false,
                       "saveColorAdjustToFile");
}

Boolean saveColorAdjustToFile(const FSSpec& file, const myCocoaImageColorAdjustInfo* record) {
    return withFileObject(file, record,
                          [](TFile* f, const myCocoaImageColorAdjustInfo* r) { return saveColorAdjustToFile(f, r); });
}

Boolean loadColorAdjustFromFile(TFile* file, myCocoaImageColorAdjustInfo* record) {
    if (!useColorAdjust() || file == nullptr || record == nullptr)
        return false;
    myCocoaImageColorAdjustInfo stored = *record;
    swapFromHost_MyCocoaImageColorAdjustInfo(&stored);
    bool found = readRecord(file, &stored, sizeof stored, kCocoaColorAdjustResID);
    if (found) {
        swapMyCocoaImageColorAdjustInfo(&stored);
        *record = stored;
    }
    // Runs whether or not a resource was found, so the caller's own values are also brought into
    // range. It is not reached when the preference is off or a pointer is null.
    validateMyCocoaImageColorAdjustInfo(record);
    return found;
}

Boolean loadColorAdjustFromFile(const FSSpec& file, myCocoaImageColorAdjustInfo* record) {
    return withFileObject(file, record,
                          [](TFile* f, myCocoaImageColorAdjustInfo* r) { return loadColorAdjustFromFile(f, r); });
}

// The chroma-key template file

void fillHeaderInfo(tHeaderInfo* header) {
    if (header == nullptr)
        return;
    // Clearing the whole struct first gives every byte a known value before the header is copied
    // into the file.
    std::memset(header, 0, sizeof *header);
    header->marker = 19789;
    header->zero = 0;
    header->version = 1100;
    header->count = 1;
    // The length of the record that follows the header, not of the whole file.
    header->size = sizeof(tCKImageProperties);
}

Boolean saveCKPropertiesToTemplateFile(const FSSpec& file, const tCKImageProperties* record) {
    if (record == nullptr)
        return false;
    std::optional<std::filesystem::path> path = files::SpecPath(file);
    if (!path)
        return false;
    // Header and record are put together in one buffer so that a single atomic write replaces the
    // file; a template never ends up with a new header and an old record.
    std::vector<UInt8> bytes(sizeof(tHeaderInfo) + sizeof(tCKImageProperties));
    tHeaderInfo header;
    fillHeaderInfo(&header);
    headerHostToLittleEndian(&header);
    std::memcpy(bytes.data(), &header, sizeof header);
    auto stored = std::make_unique<tCKImageProperties>(*record);
    ckImagePropertiesHostToLittleEndian(stored.get());
    std::memcpy(bytes.data() + sizeof header, stored.get(), sizeof *stored);
    return posix::WriteFileAtomically(*path, bytes.data(), bytes.size());
}

Boolean loadCKPropertiesFromTemplateFile(const FSSpec& file, tCKImageProperties* record) {
    if (record == nullptr)
        return false;
    SInt16 ref = 0;
    if (FSpOpenDF(&file, fsRdPerm, &ref) != noErr)
        return false;
    tHeaderInfo header;
    long count = sizeof header;
    // This read also moves the file position past the header, so the next one starts at the
    // record.
    FSRead(ref, &count, &header); // the head is not checked
    // What the file holds replaces the leading part of the record; the rest stays as it was.
    auto stored = std::make_unique<tCKImageProperties>(*record);
    ckImagePropertiesHostToLittleEndian(stored.get());
    // FSRead overwrites count with the bytes it read, so it has to be set again before the second
    // read.
    count = long(sizeof *stored);
    if (count > 0)
        FSRead(ref, &count, stored.get());
    FSClose(ref);
    ckImagePropertiesHostToLittleEndian(stored.get());
    *record = *stored;
    return true;
}

// Colour defaults

namespace {

// Entry i points at the slider for values[i] of a colour record. The loops below rely on this, so
// a slider moved here would load and save under another slider's number.
double* const kSliders[10] = {&mySaturation, &myBrightness, &myContrast, &myRedness,  &myGreenness,
                              &myBlueness,   &mySharpness,  &myGamma,    &myExposure, &myHue};

} // namespace

void SetDefaultForMyCocoaImageColorAdjust(myCocoaImageColorAdjustInfo* record) {
    if (record == nullptr)
        return;
    std::memset(record, 0, sizeof *record);
    for (int i = 0; i < 10; ++i)
        record->values[i] = kNeutralColor[i];
}

void SetDefaultForMyCocoaImageColorAdjustFromPrefs(myCocoaImageColorAdjustInfo* record) {
    if (record == nullptr)
        return;
    const myCocoaImageColorAdjustInfo* defaults = getMyCocoaImageColorDefaults();
    // Copied before the record is cleared, so the function also works when the caller passes the
    // defaults record itself.
    const myCocoaImageColorAdjustInfo copy = *defaults;
    // Until the operator stores colour defaults the application's record is all zeros, which as an adjustment
    // (no contrast, no gain in any channel) would blank every picture read through it: the neutral values stand in.
    if (std::all_of(std::begin(copy.values), std::end(copy.values), [](Float32 v) { return v == 0; })) {
        SetDefaultForMyCocoaImageColorAdjust(record);
        return;
    }
    // One value other than zero is enough to count as stored defaults, and then all ten are taken
    // as they are, zeros included.
    std::memset(record, 0, sizeof *record);
    for (int i = 0; i < 10; ++i)
        record->values[i] = copy.values[i];
}

void SetDefaultFromPrefs() {
    myCocoaImageColorAdjustInfo scratch;
    SetDefaultForMyCocoaImageColorAdjustFromPrefs(&scratch);
    for (int i = 0; i < 10; ++i)
        *kSliders[i] = scratch.values[i];
}

void RestoreDefaults() {
    // Takes the values from tmpColorSettings, not from the stored defaults as SetDefaultFromPrefs
    // does. That array starts out with the neutral values.
    for (int i = 0; i < 10; ++i)
        *kSliders[i] = tmpColorSettings[i];
}

void SetNewColorDefaults(bool ask) {
    // The alert appears only when ask is true. Any answer but the confirming item leaves the
    // defaults as they were.
    if (ask && Alert(kNewColorDefaultsAlert, nullptr) != kNewColorDefaultsConfirmItem)
        return;
    myCocoaImageColorAdjustInfo* defaults = getMyCocoaImageColorDefaults();
    // The sliders are doubles and the record holds Float32, so a value such as 0.1 is rounded to
    // the nearest Float32. The record in memory is filled first, and the call after the loop then
    // writes the defaults.
    for (int i = 0; i < 10; ++i)
        defaults->values[i] = Float32(*kSliders[i]);
    myWriteCocoaImageColorAdjustDefaults(true);
}
