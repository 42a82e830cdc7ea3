/*
 * Moves fixed-size settings records between memory and 'Pref' resources in a picture's resource
 * fork. Each load or save works on a private copy in stored byte order, and readRecord or
 * writeRecord does the file work through a ForkInUse, which ties the open fork to a scope. The
 * caller's record is changed only after a load has succeeded.
 */
#include "processor/render/ProcessorImageRecords.h"

#include "platform/carbon/Resources.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CException_AC.h"
#include "prefs/ResourceRecords.h"

#include <memory>

namespace processor {

namespace {

constexpr ResType kPrefType = FOUR_CHAR_CODE("Pref");

// Pascal strings: the first byte is the length, hex 10 for 16 characters and hex 13 for 19. The
// literals are split after it because a hex escape takes in every hex digit that follows, and the
// C of "CK" is one.
const UInt8 kImagePropertiesName[] = "\x10"
                                     "Image Properties";
const UInt8 kCKImagePropertiesName[] = "\x13"
                                       "CK Image Properties";

// The picture's resource fork as the current resource file while it lives; the one before comes back.
class ForkInUse {
public:
    // fSaved must stay declared before fRef: members are set in that order, and opening the fork
    // makes it the current file, so CurResFile has to be asked first.
    ForkInUse(const FSSpec& spec, SInt8 permission) : fSaved(CurResFile()), fRef(FSpOpenResFile(&spec, permission)) {}
    ~ForkInUse() {
        if (fRef != -1)
            CloseResFile(fRef);
        if (fSaved != -1 && fSaved != fRef)
            UseResFile(fSaved);
    }
    ForkInUse(const ForkInUse&) = delete;
    ForkInUse& operator=(const ForkInUse&) = delete;

    bool IsOpen() const { return fRef != -1; }
    // Closes the fork now: noErr or the error of writing it out.
    OSErr Close() {
        // ResError is read straight after the close, before the destructor's UseResFile can
        // replace the error. With fRef at -1 the destructor does not close the fork a second time.
        CloseResFile(fRef);
        fRef = -1;
        return ResError();
    }

private:
    SInt16 fSaved;
    SInt16 fRef;
};

// `stored` is already in the stored byte order.
bool writeRecord(TFile* file, const void* stored, long length, SInt16 id, ConstStr255Param name) {
    FSSpec spec{};
    file->GetFileSpec(spec);
    FInfo info{};
    if (FSpGetFInfo(&spec, &info) != noErr)
        return false; // no picture there: no fork made for it
    file->SetFileType(info.fdType);
    file->SetFileCreator(info.fdCreator);
    // No result is checked here: a fork that already exists is just as good, and the open below
    // decides whether there is one to write to.
    FSpCreateResFile(&spec, info.fdCreator, info.fdType, smSystemScript);
    ForkInUse fork(spec, fsRdWrPerm);
    if (!fork.IsOpen())
        return false;
    try {
        SaveStruct(stored, id, name, length, kPrefType);
    } catch (const CException_AC&) {
        return false;
    }
    return fork.Close() == noErr;
}

// `stored` holds the caller's record in the stored byte order, so that a shorter resource leaves the rest of it.
bool readRecord(const FSSpec& spec, void* stored, long length, SInt16 id) {
    ForkInUse fork(spec, fsRdPerm);
    // IsOpen comes first because a failed open leaves the earlier resource file current, and the
    // read would look there.
    return fork.IsOpen() && ReadStruct2(stored, length, kPrefType, id) == 0;
}

FSSpec specOf(TFile* file) {
    FSSpec spec{};
    file->GetFileSpec(spec);
    return spec;
}

} // namespace

Boolean loadColorAdjustFromFile(const FSSpec& file, myCocoaImageColorAdjustInfo* record) {
    if (record == nullptr)
        return false;
    // The copy goes to stored order before the read so that old and new bytes can be swapped back
    // together. If a resource fills just the first 40 bytes, the rest return to the caller's
    // values before validation.
    auto stored = std::make_unique<myCocoaImageColorAdjustInfo>(*record);
    swapFromHost_MyCocoaImageColorAdjustInfo(stored.get());
    if (!readRecord(file, stored.get(), sizeof *stored, kCocoaColorAdjustResID))
        return false;
    swapMyCocoaImageColorAdjustInfo(stored.get());
    validateMyCocoaImageColorAdjustInfo(stored.get());
    *record = *stored;
    return true;
}

Boolean savePropertiesToFile(TFile* file, const tImageProperties* record) {
    if (file == nullptr || record == nullptr)
        return false;
    tImageProperties stored = *record;
    swapFromHost_ImageProperties(&stored);
    return writeRecord(file, &stored, sizeof stored, kImagePropertiesResID, kImagePropertiesName);
}

Boolean savePropertiesToFile(const FSSpec& file, const tImageProperties* record) {
    TFile object(file);
    // The qualified name keeps argument-dependent lookup from adding overloads out of TFile's
    // namespace.
    return processor::savePropertiesToFile(&object, record);
}

Boolean loadPropertiesFromFile(TFile* file, tImageProperties* record) {
    if (file == nullptr || record == nullptr)
        return false;
    tImageProperties stored = *record;
    swapFromHost_ImageProperties(&stored);
    if (!readRecord(specOf(file), &stored, sizeof stored, kImagePropertiesResID))
        return false;
    swapImageProperties(&stored);
    *record = stored;
    return true;
}

Boolean loadPropertiesFromFile(const FSSpec& file, tImageProperties* record) {
    TFile object(file);
    return processor::loadPropertiesFromFile(&object, record);
}

Boolean saveCKPropertiesToFile(TFile* file, const tCKImageProperties* record) {
    if (file == nullptr || record == nullptr)
        return false;
    auto stored = std::make_unique<tCKImageProperties>(*record);
    swapFromHost_CKImageProperties(stored.get());
    return writeRecord(file, stored.get(), sizeof *stored, kCKImagePropertiesResID, kCKImagePropertiesName);
}

Boolean saveCKPropertiesToFile(const FSSpec& file, const tCKImageProperties* record) {
    TFile object(file);
    return processor::saveCKPropertiesToFile(&object, record);
}

} // namespace processor
