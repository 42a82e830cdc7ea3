/*
 * Moves canvas records between memory and the user defaults, and turns their byte order for the
 * legacy image. Each printer kind's list is stored under its own key as an array with one data
 * value per slot, whose byte sequence WriteCanvasValue and ReadCanvasValue define between them; a
 * change to one needs the same change in the other. The selected kind and canvas and the printer
 * flags travel as two small values of their own. Reads answer absent, short or read, and trouble
 * with one kind does not keep the others from being read.
 */
#include "prefs/CanvasCodec.h"

#include "foundation/ByteOrder.h"
#include "foundation/DebugLog.h"
#include "foundation/ReaderSlots.h"
#include "prefs/FactoryCanvases.h"

#include <cstring>

namespace {

std::function<bool()> gPreviewWindowOpen;
// The constant exists for its initialiser, which registers the slot during static initialisation,
// before anyone has to call a function of this code. The registered check tells whether a query
// has been installed.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterHookSlot("PreviewWindowOpenQuery", [] { return bool(gPreviewWindowOpen); });
    return true;
}();

// The fields the legacy image keeps big-endian, turned through locals (the record is packed) by the byte-order
// helpers of the side asked for.
void turnCanvas(tNewCanvasSizesVersion14* c, void (*turn16)(UInt16&, bool), void (*turnFloat)(Float32&, bool),
                bool flag) {
    // Both callers share this one list of fields, so a field added here is turned for
    // swapCanvasPrefs and swapFromHost_CanvasPrefs alike.
    auto word = [&](SInt16& field) {
        UInt16 v = UInt16(field);
        turn16(v, flag);
        field = SInt16(v);
    };
    word(c->tone);
    word(c->carried70);
    word(c->printMode);
    word(c->reserved74);
    word(c->minimumMarked);
    word(c->page);
    word(c->reserved80);
    for (SInt16& v : c->carried82)
        word(v);
    for (int i = 0; i < 2; ++i) {
        Float32 v = c->reserved88[i];
        turnFloat(v, flag);
        c->reserved88[i] = v;
    }
    word(c->reserved96);
    word(c->resolution);
    for (SInt16& v : c->reserved100)
        word(v);
    // Of the template file just the volume number is turned; its directory ID and name pass
    // through as they are.
    word(c->templateFile.vRefNum);
}

// The flags go as the bytes the record holds, so a round trip keeps them exactly.
void writeByte(CStream_AC& stream, UInt8 value) {
    stream.WriteBytes(&value, 1);
}

UInt8 readByte(CStream_AC& stream) {
    UInt8 value;
    stream.ReadBytes(&value, 1);
    return value;
}

} // namespace

void WriteCanvasValue(CStream_AC& stream, const tNewCanvasSizesVersion14& canvas) {
    tNewCanvasSizesVersion14 c = canvas;
    writeByte(stream, c.inUse);
    WritePrefString(stream, c.name, sizeof c.name);
    stream.WriteInteger(c.tone);
    writeByte(stream, c.mirror);
    writeByte(stream, c.color);
    WritePrefString(stream, c.secondName, sizeof c.secondName);
    // The braces copy the values into a list of their own, so no reference to a member of the
    // packed record is formed. Their order is the stored order and must match the single reads in
    // ReadCanvasValue.
    for (SInt16 v : {c.carried70, c.printMode, c.reserved74, c.minimumMarked, c.page, c.reserved80, c.carried82[0],
                     c.carried82[1], c.carried82[2]})
        stream.WriteInteger(v);
    stream.WriteFloat(c.reserved88[0]);
    stream.WriteFloat(c.reserved88[1]);
    for (SInt16 v :
         {c.reserved96, c.resolution, c.reserved100[0], c.reserved100[1], c.reserved100[2], c.templateFile.vRefNum})
        stream.WriteInteger(v);
    stream.WriteLong(c.templateFile.parID);
    // A fixed 64 bytes whatever the length of the name; the reader takes back the same count.
    stream.WriteBytes(c.templateFile.name, 64);
    writeByte(stream, c.repeat);
}

// Each field goes into the record as soon as it is read. If the stream ends early, the fields
// before the break are new and those after it keep their earlier values.
void ReadCanvasValue(CStream_AC& stream, tNewCanvasSizesVersion14& c) {
    c.inUse = readByte(stream);
    stream.ReadString(c.name, sizeof c.name);
    c.tone = stream.ReadInteger();
    c.mirror = readByte(stream);
    c.color = readByte(stream);
    stream.ReadString(c.secondName, sizeof c.secondName);
    c.carried70 = stream.ReadInteger();
    c.printMode = stream.ReadInteger();
    c.reserved74 = stream.ReadInteger();
    c.minimumMarked = stream.ReadInteger();
    c.page = stream.ReadInteger();
    c.reserved80 = stream.ReadInteger();
    for (SInt16& v : c.carried82)
        v = stream.ReadInteger();
    // Element by element: the floats lie at offsets the packed record does not align.
    c.reserved88[0] = stream.ReadFloat();
    c.reserved88[1] = stream.ReadFloat();
    c.reserved96 = stream.ReadInteger();
    c.resolution = stream.ReadInteger();
    for (SInt16& v : c.reserved100)
        v = stream.ReadInteger();
    c.templateFile.vRefNum = stream.ReadInteger();
    c.templateFile.parID = stream.ReadLong();
    stream.ReadBytes(c.templateFile.name, 64);
    c.repeat = readByte(stream);
}

void swapCanvasPrefs(tNewCanvasSizesVersion14* canvas) {
    if (canvas != nullptr)
        turnCanvas(canvas, swapUInt16, swapFloat32, true);
}

void swapFromHost_CanvasPrefs(tNewCanvasSizesVersion14* canvas, bool flag) {
    if (canvas != nullptr)
        turnCanvas(canvas, swapFromHost_UInt16, swapFromHost_Float32, flag);
}

std::string OutputCanvasesKey(tPrinterType kind) {
    return PrefKey2Digits("OutputCanvases ", kind);
}

void myWriteOutputCanvasesForPrinter(tPrinterType kind, bool synchronize) {
    // Kind 0 is stopped before the lookup, and a kind for which the lookup gives no list writes
    // nothing, leaving its key as it was.
    const tNewCanvasSizesVersion14* list = kind == 0 ? nullptr : getThePrinterCanvas(kind);
    if (list == nullptr)
        return;
    cocoa::PlistArray array;
    array.reserve(kCanvasesPerPrinter);
    // Every slot is written, in use or not, because the reader matches entries to canvases by
    // position and treats an array of fewer than 40 as broken.
    for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
        tNewCanvasSizesVersion14 copy = list[slot];
        array.emplace_back(
            MakePrefValue(kCanvasInitialBuffer, [&](CStream_AC& stream) { WriteCanvasValue(stream, copy); }));
    }
    WriteToMyUserDefaults(cocoa::PlistValue(std::move(array)), OutputCanvasesKey(kind), synchronize);
}

void myWriteOutputCanvases(bool synchronize) {
    // The kinds are written with synchronising off, so that the whole set costs at most one
    // synchronisation, after the last kind.
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        myWriteOutputCanvasesForPrinter(kind, false);
    if (synchronize)
        SynchronizeMyUserDefaults();
}

PrefReadResult myReadOutputCanvasesForPrinter(tPrinterType kind) {
    std::string key = OutputCanvasesKey(kind);
    std::optional<cocoa::PlistValue> value = ReadFromMyUserDefaults(key);
    tNewCanvasSizesVersion14* list = kind == 0 ? nullptr : getThePrinterCanvas(kind);
    // A value of another type than an array is handled like a missing one, and the kind's canvases
    // in memory stay as they are.
    if (!value || !value->isArray() || list == nullptr)
        return PrefReadResult::kAbsent;
    const cocoa::PlistArray& array = value->array();
    // An array cut short is a broken value of this kind alone: the kind gets its factory canvases rather than a
    // mixture of stored and earlier slots, and the other kinds are read as usual.
    if (array.size() < size_t(kCanvasesPerPrinter)) {
        initializePrinterCanvases(kind);
        doPrinterFactoryCanvasSettings(kind);
        std::string message = "The stored canvas list \"" + key + "\" holds " + std::to_string(array.size()) +
                              " of its 40 canvases; the factory canvases of the kind are used";
        writeToDebugLogFile(message.c_str());
        return PrefReadResult::kShort;
    }
    PrefReadResult result = PrefReadResult::kRead;
    // Entries beyond the fortieth are ignored.
    for (size_t slot = 0; slot < size_t(kCanvasesPerPrinter) && slot < array.size(); ++slot) {
        // A slot that is not data keeps the canvas already in memory and does not change the
        // result.
        if (!array[slot].isData())
            continue;
        tNewCanvasSizesVersion14& canvas = list[slot];
        if (ReadPrefValue(array[slot].data(), [&](CStream_AC& s) { ReadCanvasValue(s, canvas); }) ==
            PrefReadResult::kShort) {
            // One short slot marks the whole list as short, yet the loop goes on and the remaining
            // slots are still read. The message counts canvases from 1, so slot 0 is reported as
            // canvas 1.
            result = PrefReadResult::kShort;
            std::string message =
                "The stored canvas " + std::to_string(slot + 1) + " of \"" + key + "\" ends before its last field";
            writeToDebugLogFile(message.c_str());
        }
    }
    return result;
}

bool myReadOutputCanvases() {
    // Only a short list makes the answer false; an absent one does not. The loop has no early
    // exit, so a broken kind does not cost the later ones their stored canvases.
    bool whole = true;
    for (tPrinterType kind = 1; kind <= kMaxPrinterType; ++kind)
        if (myReadOutputCanvasesForPrinter(kind) == PrefReadResult::kShort)
            whole = false;
    return whole;
}

void SetPreviewWindowOpenQuery(std::function<bool()> query) {
    gPreviewWindowOpen = std::move(query);
}
bool IsPreviewWindowOpen() {
    // The last argument is the answer for the case that no query is installed: the preview then
    // counts as closed.
    return ReadOr("PreviewWindowOpenQuery", gPreviewWindowOpen, false);
}

void myWriteGeneralDefaultsPref(bool synchronize) {
    WritePrefRecord(
        "generalDefaultsPref", 4,
        [](CStream_AC& s) {
            // Two 16-bit integers, kind before canvas, make up the 4 bytes; the reader depends on
            // this order.
            s.WriteInteger(getMyPrinterType());
            s.WriteInteger(getMyCanvasSize());
        },
        synchronize);
}

PrefReadResult myReadGeneralDefaultsPref() {
    // With the preview open the current selection must not change under it, so neither the stored
    // values nor the range corrections below are applied.
    if (IsPreviewWindowOpen())
        return PrefReadResult::kAbsent;
    // Both start from the current selection. An absent value therefore leaves it in force, and one
    // that ends after the kind combines the stored kind with the current canvas.
    tPrinterType kind = getMyPrinterType();
    SInt16 canvas = getMyCanvasSize();
    PrefReadResult result = ReadPrefRecord("generalDefaultsPref", [&](CStream_AC& s) {
        kind = s.ReadInteger();
        canvas = s.ReadInteger();
    });
    // The two values index the canvas lists: a kind outside 1..47 (or 14, which has no list) gives the factory
    // kind and canvas, a canvas outside 1..40 the factory canvas.
    if (kind < 1 || kind > kMaxPrinterType || kind == kUnusedKind) {
        kind = kFactoryPrinterType;
        canvas = kFactoryCanvasSize;
    }
    // Tested after the kind, whose correction has already replaced the canvas. Kind 5 with canvas
    // 41 keeps kind 5 and gets the factory canvas, while kind 14 with canvas 3 loses both.
    if (canvas < 1 || canvas > kCanvasesPerPrinter)
        canvas = kFactoryCanvasSize;
    // Set whatever the read gave, so the selection is in range even after an absent or short
    // value; the result only tells how the read went.
    setMyPrinterType(kind);
    setMyCanvasSize(canvas);
    return result;
}

void myWriteUsePrinterDefaultsPref(bool synchronize) {
    WritePrefRecord(
        "usePrinterDefaultsPref", kPrinterFlagCount,
        [](CStream_AC& s) { s.WriteBytes(gUsePrinter, kPrinterFlagCount); }, synchronize);
}

PrefReadResult myReadUsePrinterDefaultsPref() {
    // Read whole or not at all: a short value must not leave half the table changed.
    UInt8 flags[kPrinterFlagCount];
    PrefReadResult result =
        ReadPrefRecord("usePrinterDefaultsPref", [&](CStream_AC& s) { s.ReadBytes(flags, kPrinterFlagCount); });
    // After an absent or short value the local table is not fully filled, so it may be copied only
    // when the read was complete.
    if (result == PrefReadResult::kRead)
        std::memcpy(gUsePrinter, flags, kPrinterFlagCount);
    return result;
}
