/*
 * Holds the external-monitor and slide-show settings, one shared record each, and gives them
 * factory values and a stream form. Both records are filled with factory values during static
 * initialisation, before any stored value is read. The stream objects carry no data: they pass the
 * shared record and its layout to the common field reader and writer, then call the validation
 * hook after a read. The layouts describe the structs field by field, so a struct change must be
 * matched there.
 */
#include "prefs/MonitorPrefs.h"

#include "foundation/StringUtils.h"

#include <cstring>

namespace {

// Built at static initialisation, so initialisers in other source files can't count on finding it
// filled. The record is zeroed first because the factory function leaves label slot 0 alone.
tExternalVideoPrefStruct gExternalVideoPref = [] {
    tExternalVideoPrefStruct record{};
    setMyExternalVideoPrefToFactoryDefaults(&record);
    return record;
}();
tSlideShowPrefStruct gSlideShowPrefs = [] {
    tSlideShowPrefStruct record{};
    setMySlideShowPrefToFactoryDefaults(&record);
    return record;
}();

// The slide-show value ends with 30 zero bytes after the record's reserved tail.
constexpr size_t kSlideShowStreamPadding = 30;

// Extends the caller's layout and returns that same object, which lets the calls be chained and
// nested.
RecordLayout& Words(RecordLayout& layout, int count) {
    for (int i = 0; i < count; ++i)
        layout.Int16();
    return layout;
}

// A stamp: its thirteen words, then its reserved bytes raw.
RecordLayout& Stamps(RecordLayout& layout, int count) {
    for (int i = 0; i < count; ++i)
        Words(layout, 13).Bytes(128);
    return layout;
}

} // namespace

void setMonitorStampToFactoryDefaults(tMonitorStamp& stamp) {
    // Everything not set below stays zero, which makes the stamp unused, at the bottom and with
    // its file extension shown.
    std::memset(&stamp, 0, sizeof stamp);
    stamp.relativeToWindow = 1;
    stamp.style.size = 12;
    stamp.style.font = 3;
    stamp.kind = kStampFileName;
    stamp.orientation = 3;
}

tExternalVideoPrefStruct* getMyExternalVideoPref() {
    return &gExternalVideoPref;
}

bool setMyExternalVideoPrefToFactoryDefaults(tExternalVideoPrefStruct* record) {
    if (record == nullptr)
        return false;
    record->useExternalMonitors = 1;
    record->matchOrientation = 1;
    record->rotation = 2;
    record->mode = 1;
    for (tMonitorStamp& stamp : record->stamps)
        setMonitorStampToFactoryDefaults(stamp);
    // Must follow the loop, which sets each stamp to the file name kind.
    record->stamps[2].kind = kStampFolderName;
    const char* labels[] = {"Set MonitorA", "Set MonitorB", "Set MonitorC", "Set MonitorD", "Set MonitorE"};
    for (int i = 0; i < 5; ++i)
        ctopStrcpy(record->labels[i + 1], labels[i]);
    record->printPreviewOnMonitors = 0;
    record->backgroundRed = record->backgroundGreen = record->backgroundBlue = 0;
    std::memset(record->reserved, 0, sizeof record->reserved);
    validateExternalVideoPref(record);
    return true;
}

// Called after a factory reset as well as after a stream read, so a check added here would act on
// both.
void validateExternalVideoPref(tExternalVideoPrefStruct*) {}

const RecordLayout& ExternalVideoPrefsLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tExternalVideoPrefStruct));
        // The running offsets are 8 after the four words, 778 after five stamps of 154 bytes, 2314
        // after the labels, 2322 after four more words and 2442 at the end. A stamp's thirteen
        // words include seven for its text style.
        Stamps(Words(l, 4), 5).Bytes(sizeof(tExternalVideoPrefStruct::labels));
        return Words(l, 4).Bytes(120);
    }();
    return layout;
}

tSlideShowPrefStruct* getMySlideShowPrefs() {
    return &gSlideShowPrefs;
}

bool setMySlideShowPrefToFactoryDefaults(tSlideShowPrefStruct* record) {
    if (record == nullptr)
        return false;
    std::memset(record, 0, sizeof *record);
    record->delay = 240;
    record->fitLarger = 2;
    record->fitSmaller = 2;
    record->idleTime = 120;
    record->rows = 1;
    record->columns = 1;
    record->pictureSize = 1;
    for (tMonitorStamp& stamp : record->stamps)
        setMonitorStampToFactoryDefaults(stamp);
    record->stamps[2].kind = kStampFolderName;
    return true;
}

// Runs after a stream read only; the factory function doesn't call it.
void validateSlideShowPref(tSlideShowPrefStruct*) {}

const RecordLayout& SlideShowPrefsLayout() {
    static const RecordLayout layout = [] {
        RecordLayout l(sizeof(tSlideShowPrefStruct));
        // 28 bytes of words and six stamps of 154 reach 952, and the 98 reserved bytes bring it to
        // 1050.
        return Stamps(Words(l, 14), 6).Bytes(98);
    }();
    return layout;
}

CStr255_AC GetStampString(SInt16 kind) {
    static const char* const kNames[] = {"Date", "Time", "File Name", "Folder Name", "Package Name"};
    const char* name = kind >= 1 && kind <= 5 ? kNames[kind - 1] : "??";
    return CStr255_AC((std::string("Stamp ") + name).c_str());
}

void TExternalVideoPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMyExternalVideoPref(), ExternalVideoPrefsLayout());
}

void TExternalVideoPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMyExternalVideoPref(), ExternalVideoPrefsLayout());
    validateExternalVideoPref(getMyExternalVideoPref());
}

void TSlideShowPrefObject::WriteTo(CStream_AC& stream) const {
    WriteRecordFields(stream, getMySlideShowPrefs(), SlideShowPrefsLayout());
    const UInt8 padding[kSlideShowStreamPadding] = {};
    stream.WriteBytes(padding, sizeof padding);
}

void TSlideShowPrefObject::ReadFrom(CStream_AC& stream) {
    ReadRecordFields(stream, getMySlideShowPrefs(), SlideShowPrefsLayout());
    UInt8 padding[kSlideShowStreamPadding];
    // Taken off the stream so that the whole 1080-byte value is consumed; the contents are not
    // used.
    stream.ReadBytes(padding, sizeof padding);
    validateSlideShowPref(getMySlideShowPrefs());
}
