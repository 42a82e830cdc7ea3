#include "prefs/InputPrefs.h"

#include "foundation/StringUtils.h"
#include "platform/macapp/CException_AC.h"
#include "prefs/AllPreferences.h"
#include "prefs/StartSittingPrefs.h"
#include "prefs/StreamPieces.h"

#include <array>
#include <cstring>
#include <string>

namespace {

tInputPrefs gInputPrefs{};
// Entries 2 to 10: the alternative input sets (entries 0 and 1 are not used; set 1 is gInputPrefs).
std::array<tInputPrefs, 11> gNewInputPrefs{};

RecordLayout& sourceFields(RecordLayout& l) {
    return l.Int16().Int16().Int16();
}

const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tInputPrefs));
        l.Int16().Int16().Int16().Int32();
        sourceFields(l);
        sourceFields(l);
        l.Int16().Int16().Int16().Int16().Int16().StringText(32).Int16().Int16().StringText(32);
        for (int i = 0; i < 9; ++i)
            l.Int16();
        l.Float32().Int16().Int16().Int16().StringText(32).Int16().Int16().Bytes(2);
        return l;
    }();
    return layout;
}

RecordLayout words(size_t count) {
    RecordLayout l(2 * count);
    for (size_t i = 0; i < count; ++i)
        l.Int16();
    return l;
}

// The order earlier versions wrote: the numbers first, the two names after them, the delete flag last; the set name
// and the reserved word are left out.
const StreamPieces& streamPieces() {
    static const StreamPieces pieces = [] {
        StreamPieces p;
        RecordLayout head(32);
        head.Int16().Int16().Int16().Int32();
        for (int i = 0; i < 11; ++i)
            head.Int16();
        p.push_back({0, head});
        p.push_back({offsetof(tInputPrefs, autoPreview), words(2)});
        RecordLayout hotFolder(28);
        for (int i = 0; i < 9; ++i)
            hotFolder.Int16();
        hotFolder.Float32().Int16().Int16().Int16();
        p.push_back({offsetof(tInputPrefs, cameraAppInFront), hotFolder});
        p.push_back({offsetof(tInputPrefs, rotateByMetadata), words(1)});
        p.push_back({offsetof(tInputPrefs, cameraName), RecordLayout(32).StringText(32)});
        p.push_back({offsetof(tInputPrefs, cameraAppName), RecordLayout(32).StringText(32)});
        p.push_back({offsetof(tInputPrefs, deleteAfterTakeIn), words(1)});
        return p;
    }();
    return pieces;
}

const RecordLayout& sourceLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tSource));
        return sourceFields(l);
    }();
    return layout;
}

void setText(StringPtr field, const std::string& text) {
    std::memset(field, 0, 32);
    ctopStrcpy(field, text.c_str());
}

} // namespace

tInputPrefs* getMyInputPrefs() {
    return &gInputPrefs;
}

tInputPrefs* getNewInputPrefs(short n) {
    if (n == 1)
        return &gInputPrefs;
    // Callers pass 1 to 10; anything else is held to the array rather than read past it.
    return &gNewInputPrefs[(n >= 0 && n <= 10) ? size_t(n) : 0];
}

bool setMyInputPrefToFactoryDefaults(tInputPrefs* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->inputType = 2;
    record->rotation = 3;
    record->useThumbnails = 1;
    record->sourceKind = kFileSourceKind;
    record->cameraSource = {3, 1, 0};
    record->fileSource = {3, 1, 0};
    setText(record->cameraName, "My Camera");
    record->autoPreview = 1;
    // Kept at 1 although the handler then deletes every taken-in file and restarts the sitting: stored settings
    // and the factory file rely on it.
    record->restartAfter30 = 1;
    record->kodakCameraOrder = 4;
    return true;
}

void validateInputPrefs(tInputPrefs* record) {
    if (record == nullptr)
        return;
    if (gInputPrefs.cameraName[0] == 0)
        setText(gInputPrefs.cameraName, "My Camera");
    if (record->inputType < 1 || record->inputType > 18) {
        record->inputType = 2;
        record->sourceKind = kFileSourceKind;
        record->fileSource.source = 3;
        record->fileSource.mode = 1;
    }
    // The retired Fuji camera types: what they should become is not settled, so they become what stored settings
    // of earlier versions were turned into (the camera source, still the disabled Fuji item, is left alone, and the
    // panel derives type 11 or 12 from it again when it closes).
    if (record->inputType == 11 || record->inputType == 12) {
        record->sourceKind = kCameraSourceKind;
        record->inputType = 2;
        record->fileSource.source = 15;
        record->fileSource.mode = 1;
    }
    if (record->cameraName[0] == 0)
        setText(record->cameraName, "My Camera");
    if (record->cameraSource.mode == 4)
        record->cameraSource.mode = 1;
    record->autoPreview = record->autoPreview == 1 ? 1 : 0;
    validateStartSittingPrefs(getMyStartSittingPrefs());
    if (record->kodakCameraOrder < 1 || record->kodakCameraOrder > 5)
        record->kodakCameraOrder = 4;
    if (record->restartAfter30 != 0 && record->restartAfter30 != 1)
        record->restartAfter30 = 1;
    if (record->inputSetNumber < 1 || record->inputSetNumber > 10)
        record->inputSetNumber = 1;
    for (short n = 1; n <= 10; ++n) {
        tInputPrefs* set = getNewInputPrefs(n);
        if (set->inputSetName[0] == 0 || set->inputSetName[0] > 31)
            setText(set->inputSetName, "Input " + std::to_string(n));
    }
}

const RecordLayout& InputPrefsLayout() {
    return recordLayout();
}

void swap_MyInputPrefs(tInputPrefs& record, bool flag) {
    SwapRecordFieldsToHost(&record, InputPrefsLayout(), flag);
}
void swapFromHost_MyInputPrefs(tInputPrefs& record, bool flag) {
    SwapRecordFieldsFromHost(&record, InputPrefsLayout(), flag);
}
void swap_MytSource(tSource& source, bool flag) {
    SwapRecordFieldsToHost(&source, sourceLayout(), flag);
}
void swapFromHost_MytSource(tSource& source, bool flag) {
    SwapRecordFieldsFromHost(&source, sourceLayout(), flag);
}

SInt16 translateFileSourceToInput(const tSource* source) {
    constexpr SInt16 kTypes[] = {1, 3, 2, 6, 5, 14};
    if (source == nullptr || source->source < 1 || source->source > 6)
        return -1;
    return kTypes[source->source - 1];
}

SInt16 translateCameraSourceToInput(const tSource* source) {
    if (source == nullptr)
        return -1;
    switch (source->source) {
    case 1:
        return source->mode == 2 ? 13 : 8;
    case 2:
        return 4;
    case 3:
        return source->option != 0 ? 10 : 7;
    case 4:
        return source->mode == 3 ? 12 : 11;
    case 5:
        return 15;
    case 6:
        return 17;
    case 7:
        return 18;
    case 8:
        gInputPrefs.memoryCardInput = 1;
        return 15;
    default:
        return -1;
    }
}

bool IsSchoolPhotographyMode() {
    return gInputPrefs.schoolPhotography != 0;
}

void setInputToKodakDirectConnect() {
    gInputPrefs.inputType = 7;
    gInputPrefs.sourceKind = kCameraSourceKind;
    gInputPrefs.cameraSource = {3, 1, 0};
    SavePreferences();
}

SInt16 getInputKeepImageProperties() {
    return gInputPrefs.keepImageProperties;
}
void setInputKeepImageProperties(SInt16 flag) {
    gInputPrefs.keepImageProperties = flag;
}

void TInputPrefs::WriteTo(CStream_AC& stream) const {
    WriteStreamPieces(stream, getMyInputPrefs(), streamPieces());
}

void TInputPrefs::ReadFrom(CStream_AC& stream) {
    // Values of earlier versions may end early: what was read stays, the rest keeps what it held.
    try {
        ReadStreamPieces(stream, getMyInputPrefs(), streamPieces());
    } catch (const CException_AC&) {
    }
}
