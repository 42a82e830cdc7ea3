// Canvases are read by the print processor and the legacy preference files: the tests compare bytes built here from
// the field lists, independently of the codec, and walk the kind and canvas-number rules.
#include "platform/carbon/Menus.h"
#include "prefs/CanvasCodec.h"
#include "prefs/PrinterKinds.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using namespace prefstest;
using Bytes = std::vector<UInt8>;

// A canvas with a distinct value in every field.
tNewCanvasSizesVersion14 sampleCanvas() {
    tNewCanvasSizesVersion14 c;
    std::memset(&c, 0, sizeof c);
    c.inUse = 1;
    setPascal(c.name, "2-5x7 [Portrait]", 31);
    c.tone = 0x0102;
    c.mirror = 1;
    c.color = 0;
    setPascal(c.secondName, "B", 31);
    SInt16 words[9] = {0x0A01, 2, 0x0A03, 3, 1, 0x0A06, 0x0A07, 0x0A08, 0x0A09};
    std::memcpy(&c.carried70, words, sizeof words);
    c.reserved88[0] = 1.5f;
    c.reserved88[1] = -2.0f;
    SInt16 more[6] = {0x0B01, 300, 0x0B03, 0x0B04, 0x0B05, -3};
    std::memcpy(&c.reserved96, more, sizeof more);
    c.templateFile.parID = 0x11223344;
    setPascal(c.templateFile.name, "2-5 x7 [Prt] template", 63);
    c.templateFile.name[63] = 0xEE; // a byte past the name is carried too
    c.repeat = 1;
    return c;
}

// The stored value, field by field in the order of the stored form: flag, name, tone, mirror, colour, second name,
// the nine words at 70..86, the two floats at 88 and 92, the six words at 96..106, the directory ID at 108, the 64
// name bytes at 112, the repeat flag at 176.
Bytes expectedValue(const tNewCanvasSizesVersion14& c) {
    const UInt8* raw = reinterpret_cast<const UInt8*>(&c);
    Bytes b;
    b.push_back(raw[0]);
    b.insert(b.end(), raw + 2, raw + 2 + 1 + raw[2]);
    b.insert(b.end(), raw + 34, raw + 36); // the tone; the host is little-endian, so as it lies in memory
    b.push_back(raw[36]);
    b.push_back(raw[37]);
    b.insert(b.end(), raw + 38, raw + 38 + 1 + raw[38]);
    for (int at = 70; at <= 86; at += 2)
        b.insert(b.end(), raw + at, raw + at + 2);
    b.insert(b.end(), raw + 88, raw + 96);
    for (int at = 96; at <= 106; at += 2)
        b.insert(b.end(), raw + at, raw + at + 2);
    b.insert(b.end(), raw + 108, raw + 112);
    b.insert(b.end(), raw + 112, raw + 176);
    b.push_back(raw[176]);
    return b;
}

TEST(CanvasCodec, TheStoredValueIsTheFieldsInOrderLittleEndian) {
    static_assert(std::endian::native == std::endian::little, "the expected bytes are built on a little-endian host");
    tNewCanvasSizesVersion14 canvas = sampleCanvas();
    Bytes value = MakePrefValue(0, [&](CStream_AC& s) { WriteCanvasValue(s, canvas); });
    EXPECT_EQ(value.size(), 114u + 16 + 1);
    EXPECT_EQ(value, expectedValue(canvas));
    // Spot checks written out: the tone at 18 (after flag and 17 name bytes) and the resolution.
    EXPECT_EQ(value[18], 0x02);
    EXPECT_EQ(value[19], 0x01);
    size_t resolutionAt = 1 + 17 + 2 + 1 + 1 + 2 + 18 + 8 + 2;
    EXPECT_EQ(value[resolutionAt], 300 & 0xFF);
    EXPECT_EQ(value[resolutionAt + 1], 300 >> 8);

    // A value with the key's initial size keeps its 178 bytes, and reads back into the same record.
    Bytes padded = MakePrefValue(kCanvasInitialBuffer, [&](CStream_AC& s) { WriteCanvasValue(s, canvas); });
    ASSERT_EQ(padded.size(), 178u);
    tNewCanvasSizesVersion14 back;
    std::memset(&back, 0, sizeof back);
    EXPECT_EQ(ReadPrefValue(padded, [&](CStream_AC& s) { ReadCanvasValue(s, back); }), PrefReadResult::kRead);
    EXPECT_EQ(std::memcmp(&back, &canvas, sizeof back), 0);
}

TEST(CanvasCodec, NamesOfThirtyOneCharactersPassAndLongerOnesFailTheRead) {
    tNewCanvasSizesVersion14 canvas = sampleCanvas();
    setPascal(canvas.name, std::string(31, 'n'), 31);
    Bytes value = MakePrefValue(0, [&](CStream_AC& s) { WriteCanvasValue(s, canvas); });
    tNewCanvasSizesVersion14 back = sampleCanvas();
    ASSERT_EQ(ReadPrefValue(value, [&](CStream_AC& s) { ReadCanvasValue(s, back); }), PrefReadResult::kRead);
    EXPECT_EQ(pascal(back.name), std::string(31, 'n'));

    value[1] = 32; // a stored name of 32 characters does not fit the field
    tNewCanvasSizesVersion14 before = sampleCanvas();
    back = before;
    back.inUse = 0;
    EXPECT_EQ(ReadPrefValue(value, [&](CStream_AC& s) { ReadCanvasValue(s, back); }), PrefReadResult::kShort);
    EXPECT_EQ(back.inUse, 1); // read before the failure
    EXPECT_EQ(pascal(back.name), pascal(before.name));
}

TEST(CanvasCodec, TheLegacyImageTurnsExactlyItsListedFields) {
    // (offset, width) of every field the big-endian image turns: tone, the nine words at 70..86, the floats at 88
    // and 92, the six words at 96..106.
    std::vector<std::pair<int, int>> turned = {{34, 2}};
    for (int at = 70; at <= 86; at += 2)
        turned.push_back({at, 2});
    turned.push_back({88, 4});
    turned.push_back({92, 4});
    for (int at = 96; at <= 106; at += 2)
        turned.push_back({at, 2});
    Bytes bytes(178);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = UInt8(i * 7 + 3);
    Bytes expected = bytes;
    for (auto [at, width] : turned)
        std::reverse(expected.begin() + at, expected.begin() + at + width);
    tNewCanvasSizesVersion14 canvas;
    std::memcpy(&canvas, bytes.data(), 178);
    swapCanvasPrefs(&canvas);
    Bytes after(178);
    std::memcpy(after.data(), &canvas, 178);
    EXPECT_EQ(after, expected);
    swapFromHost_CanvasPrefs(&canvas, true);
    std::memcpy(after.data(), &canvas, 178);
    EXPECT_EQ(after, bytes);
    swapFromHost_CanvasPrefs(&canvas, false);
    std::memcpy(after.data(), &canvas, 178);
    EXPECT_EQ(after, bytes);
}

class PrinterKinds : public PrefsTest {};

TEST_F(PrinterKinds, KindsZeroAndFourteenAndTheCanvasNumberRule) {
    setMyPrinterType(5);
    EXPECT_EQ(getThePrinterCanvas(0), getThePrinterCanvas(1));
    EXPECT_EQ(getMyPrinterType(), 1);
    for (tPrinterType none : {14, -1, 48})
        EXPECT_EQ(getThePrinterCanvas(none), nullptr) << none;
    for (tPrinterType kind = 1; kind <= 47; ++kind)
        EXPECT_EQ(getThePrinterCanvas(kind) != nullptr, kind != 14) << kind;

    tNewCanvasSizesVersion14* list = getThePrinterCanvas(6);
    for (int i = 0; i < 40; ++i)
        list[i].inUse = 0;
    list[0].inUse = 1;
    list[2].inUse = 1;
    GetCurrentCanvas(6, 2);
    EXPECT_EQ(getCurrentCanvas(), &list[2]);
    GetCurrentCanvas(14, 1);
    EXPECT_EQ(getCurrentCanvas(), &list[2]);
    GetCurrentCanvas(6, 9); // more than enabled: the last enabled canvas
    EXPECT_EQ(getCurrentCanvas(), &list[2]);
    list[0].inUse = 0;
    EXPECT_EQ(SlotOfCanvasNumber(list, 0), 1);
    setPascal(list[2].name, "third", 31);
    tNewCanvasSizesVersion14 copy;
    GetCanvas(6, 1, &copy);
    EXPECT_EQ(pascal(copy.name), "third");
    setPascal(list[39].name, "slot 40", 31);
    EXPECT_EQ(GetCanvasByIndex(6, 40, &copy), 6);
    EXPECT_EQ(pascal(copy.name), "slot 40");

    setChooserCanvas(nullptr);
    std::vector<UInt8> zeros(178, 0);
    EXPECT_EQ(std::memcmp(getChooserCanvas(), zeros.data(), 178), 0);
}

TEST_F(PrinterKinds, NamesAreLookedUpInTheirStringList) {
    Str255 name;
    GetStringFromPrinterType(45, name);
    EXPECT_EQ(pascal(name), "DNP DS40");
    Str255 text;
    setPascal(text, "Kodak 6800");
    EXPECT_EQ(GetPrinterTypeFromMenu(text), 24);
    setPascal(text, "No Such Printer");
    EXPECT_EQ(GetPrinterTypeFromMenu(text), 48); // all 47 kinds have names
}

TEST_F(PrinterKinds, ThePrinterMenuDecidesWhichKindsAreOffered) {
    Str255 text;
    setPascal(text, "Sony D50");
    EXPECT_THROW(FindStringInResourceMenu(text, kPrinterMenuID), CException_AC);
    MenuHandle menu = NewMenu(kPrinterMenuID, reinterpret_cast<ConstStr255Param>("\x07Printer"));
    InsertMenu(menu, 0);
    for (const char* item : {"Kodak 6800", "Sony D50"}) {
        Str255 p;
        setPascal(p, item);
        AppendMenu(menu, p);
    }
    EXPECT_EQ(FindStringInResourceMenu(text, kPrinterMenuID), 2);
    EXPECT_EQ(GetPrinterTypeFromMenu(kPrinterMenuID, 2), 18);
    std::memset(gUsePrinter, 0, sizeof gUsePrinter);
    gUsePrinter[18] = gUsePrinter[24] = gUsePrinter[45] = 1;
    initializePrinterPopupSettings();
    EXPECT_EQ(gUsePrinter[18], 1);
    EXPECT_EQ(gUsePrinter[24], 1);
    EXPECT_EQ(gUsePrinter[45], 0);
    DisposeMenu(menu);
}

TEST_F(PrinterKinds, AFreshCanvasHasItsInitialValues) {
    tNewCanvasSizesVersion14 c;
    std::memset(&c, 0x5A, sizeof c);
    initializeCanvasStruct(&c);
    EXPECT_EQ(c.inUse, 0);
    EXPECT_EQ(c.tone, 1);
    EXPECT_EQ(c.color, 1);
    EXPECT_EQ(c.carried70, 2);
    EXPECT_EQ(c.resolution, 300);
    EXPECT_EQ(c.minimumMarked, 1);
    EXPECT_EQ(c.printMode, 1);
    EXPECT_EQ(c.templateFile.name[0], 0);
    EXPECT_EQ(c.name[0], 0x5A); // the name is not touched
}

TEST_F(PrinterKinds, GeneralDefaultsAndPrinterFlagsHaveTheirFixedSizes) {
    setMyPrinterType(5);
    setMyCanvasSize(3);
    myWriteGeneralDefaultsPref(false);
    EXPECT_EQ(ReadFromMyUserDefaults("generalDefaultsPref")->data(), (Bytes{0x05, 0x00, 0x03, 0x00}));
    std::memset(gUsePrinter, 0, sizeof gUsePrinter);
    gUsePrinter[45] = 1;
    myWriteUsePrinterDefaultsPref(false);
    Bytes flags = ReadFromMyUserDefaults("usePrinterDefaultsPref")->data();
    ASSERT_EQ(flags.size(), 100u);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 1);
    EXPECT_EQ(flags[45], 1);

    bool previewOpen = true;
    SetPreviewWindowOpenQuery([&] { return previewOpen; });
    setMyPrinterType(7);
    myReadGeneralDefaultsPref();
    EXPECT_EQ(getMyPrinterType(), 7);
    previewOpen = false;
    myReadGeneralDefaultsPref();
    EXPECT_EQ(getMyPrinterType(), 5);
    SetPreviewWindowOpenQuery(nullptr);
}

TEST_F(PrinterKinds, ACanvasListCutShortKeepsTheOtherSlotsAndKinds) {
    for (tPrinterType kind : {5, 9}) {
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        for (int i = 0; i < 40; ++i) {
            initializeCanvasStruct(&list[i]);
            setPascal(list[i].name, "k" + std::to_string(kind) + " s" + std::to_string(i + 1), 31);
            list[i].resolution = SInt16(100 + i);
        }
    }
    myWriteOutputCanvases(false);
    EXPECT_EQ(ReadFromMyUserDefaults("OutputCanvases 05")->array().size(), 40u);
    EXPECT_FALSE(ReadFromMyUserDefaults("OutputCanvases 14"));

    // Slot 3 of kind 5 cut short after its tone; kind 9 intact.
    cocoa::PlistValue list5 = *ReadFromMyUserDefaults("OutputCanvases 05");
    Bytes cut = list5.array()[2].data();
    cut.resize(1 + 1 + cut[1] + 2);
    list5.array()[2] = cocoa::PlistValue(cut);
    WriteToMyUserDefaults(list5, "OutputCanvases 05", false);
    for (tPrinterType kind : {5, 9})
        for (int i = 0; i < 40; ++i)
            getThePrinterCanvas(kind)[i].resolution = 1;

    EXPECT_FALSE(myReadOutputCanvases());
    EXPECT_EQ(getThePrinterCanvas(5)[1].resolution, 101);
    EXPECT_EQ(getThePrinterCanvas(5)[2].resolution, 1); // past the cut: as before
    EXPECT_EQ(pascal(getThePrinterCanvas(5)[2].name), "k5 s3");
    EXPECT_EQ(getThePrinterCanvas(5)[3].resolution, 103);
    EXPECT_EQ(getThePrinterCanvas(9)[39].resolution, 139);
}

} // namespace
