/*
 * Keeps the single preview preference record of the process and gives it factory values, range
 * repair, byte swapping and streaming. The stream methods work directly on that shared record,
 * whichever TPreviewWindowPrefClass object they are called on. Two descriptions of the record
 * exist, one in memory order for swapping and one in stored order for streaming, and a changed
 * field has to be changed in both.
 */
#include "prefs/PreviewWindowPrefs.h"

#include "platform/macapp/CException_AC.h"
#include "prefs/StreamPieces.h"

#include <cstring>

namespace {

tPreviewPrefStruct gPreviewPrefs{};

RecordLayout& words(RecordLayout& l, int count) {
    for (int i = 0; i < count; ++i)
        l.Int16();
    return l;
}
RecordLayout wordRun(int count) {
    RecordLayout l(2 * size_t(count));
    return words(l, count);
}

// Memory order: 19 words, two doubles, 29 words and 58 raw bytes, so 38 + 16 + 58 + 58 = 170
// bytes.
const RecordLayout& recordLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tPreviewPrefStruct));
        words(l, 19).Float64().Float64();
        return words(l, 29).Bytes(58);
    }();
    return layout;
}

// The stored order: the one-up offset horizontal first, and the add-pictures action moved behind the one-up values.
const StreamPieces& streamPieces() {
    static const StreamPieces pieces = [] {
        StreamPieces p;
        RecordLayout head(54);
        // 19 words and two doubles fill the 54 bytes declared for this piece.
        words(head, 19).Float64().Float64();
        p.push_back({0, head});
        p.push_back({offsetof(tPreviewPrefStruct, palettesOverPreview), wordRun(1)});
        p.push_back({offsetof(tPreviewPrefStruct, oneUpOffsetH), wordRun(1)});
        p.push_back({offsetof(tPreviewPrefStruct, oneUpOffsetV), wordRun(1)});
        // The runs after the head hold 1 + 1 + 1 + 15 + 9 + 1 + 1 = 29 words, matching the second
        // word run of the memory layout.
        p.push_back({offsetof(tPreviewPrefStruct, oneUpZoom), wordRun(15)});
        p.push_back({offsetof(tPreviewPrefStruct, removeImagesFirst), wordRun(9)});
        p.push_back({offsetof(tPreviewPrefStruct, previewImagesAction), wordRun(1)});
        p.push_back({offsetof(tPreviewPrefStruct, printPreviewDpi), wordRun(1)});
        p.push_back({offsetof(tPreviewPrefStruct, reserved), RecordLayout(58).Bytes(58)});
        return p;
    }();
    return pieces;
}

} // namespace

tPreviewPrefStruct* getMyPreviewPrefs() {
    return &gPreviewPrefs;
}

bool setMyPreviewPrefToFactoryDefaults(tPreviewPrefStruct* record) {
    if (record == nullptr)
        return false;
    // Clearing first leaves every field not assigned below at zero, the reserved bytes included.
    std::memset(record, 0, sizeof *record);
    record->defaultPreviewMode = 1;
    record->highResPrintPreview = 1;
    record->cropMarkKind = 1;
    record->packageModeAtOpen = 1;
    record->currentPackage = 1;
    record->printToolbarKind = 3;
    record->memoOption = 1;
    record->thumbnailSize = 2;
    record->customCropWidth = 1.0;
    record->customCropHeight = 1.0;
    record->startSittingAction = 1;
    record->cropAnchor = 1;
    record->matchOrientation = 1;
    record->rotateDirection = 2;
    record->printCropAnchor = 1;
    record->daysToDeleteSittingFolders = 11;
    record->previewImagesAction = 1;
    record->printPreviewDpi = 300;
    return true;
}

// Resets only out-of-range fields, each to its factory value. ReadFrom does not call this, so a
// caller that needs values in range runs it after reading.
void validatePreviewPrefs(tPreviewPrefStruct* record) {
    if (record == nullptr)
        return;
    if (record->cropAnchor < 1 || record->cropAnchor > 3)
        record->cropAnchor = 1;
    if (record->printCropAnchor < 1 || record->printCropAnchor > 3)
        record->printCropAnchor = 1;
    if (record->rotateDirection != 1 && record->rotateDirection != 2)
        record->rotateDirection = 2;
    if (record->daysToDeleteSittingFolders < 2 || record->daysToDeleteSittingFolders > 11)
        record->daysToDeleteSittingFolders = 11;
    // A negative action would index the add-pictures choices below their first; it is repaired as 0 is.
    if (record->previewImagesAction < 1 || record->previewImagesAction > 4)
        record->previewImagesAction = 1;
    // 300 itself is stored again as 300: the window's number field offers 1 to 299 and the factory value.
    if (record->printPreviewDpi < 1 || record->printPreviewDpi > 299)
        record->printPreviewDpi = 300;
}

void swapFromHost_MyPreviewPrefStruct(tPreviewPrefStruct& record, bool flag) {
    SwapRecordFieldsFromHost(&record, recordLayout(), flag);
}

const RecordLayout& PreviewPrefsLayout() {
    return recordLayout();
}

// Turns the stored code into days: codes 2 to 7 mean that many days, 8, 9 and 10 give 14, 30 and
// 60, and the factory code 11 gives 90. Code 1 becomes index 0, is raised to 1 and gives 2 days.
SInt16 DaysToDeleteSittingFolders(SInt16 code) {
    SInt16 index = SInt16(code - 1);
    if (index < 1)
        index = 1;
    if (index <= 6)
        return SInt16(index + 1);
    constexpr SInt16 kLonger[] = {14, 30, 60};
    return index <= 9 ? kLonger[index - 7] : 90;
}

void TPreviewWindowPrefClass::WriteTo(CStream_AC& stream) const {
    WriteStreamPieces(stream, getMyPreviewPrefs(), streamPieces());
}

void TPreviewWindowPrefClass::ReadFrom(CStream_AC& stream) {
    // A stream exception ends the read here, so the caller gets a normal return and no sign of a
    // short value.
    try {
        ReadStreamPieces(stream, getMyPreviewPrefs(), streamPieces());
    } catch (const CException_AC&) {
    }
}
