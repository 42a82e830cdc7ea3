// The built-in factory canvases: which slots a kind's procedure writes, with what, and what it leaves alone.
#include "prefs/FactoryCanvases.h"
#include "prefs/tests/PrefsTestSupport.h"

#include <cstring>

namespace {

using namespace prefstest;

// Each test marks a kind's live canvases, runs the factory procedure on them and reads the same
// array back. A field still holding its mark was left alone, and any other value was written.
// Slots count from 1 here while the array counts from 0, so slot 22 is list[21].
class FactoryCanvases : public PrefsTest {
protected:
    // Every slot of the kind marked so that a change shows.
    void mark(tPrinterType kind) {
        // The pointer leads to the array that the procedure edits and the checks read again, so
        // the marks go straight into the data under test.
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        for (int i = 0; i < 40; ++i) {
            // Clearing the whole entry first gives the unmarked bytes a known value. Resolution
            // therefore starts at 0 and the template name starts empty, which later checks rely
            // on.
            std::memset(&list[i], 0, sizeof list[i]);
            setPascal(list[i].name, "old " + std::to_string(i + 1), 31);
            list[i].inUse = 1;
            list[i].tone = 77;
            list[i].mirror = 1;
        }
    }
    std::string name(tPrinterType kind, int slot) { return pascal(getThePrinterCanvas(kind)[slot - 1].name); }
    const tNewCanvasSizesVersion14& canvas(tPrinterType kind, int slot) { return getThePrinterCanvas(kind)[slot - 1]; }
};

TEST_F(FactoryCanvases, KindOneWritesListAAndLeavesTheLaterSlotsNamedAsTheyWere) {
    mark(1);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(1));
    EXPECT_EQ(name(1, 1), "1-8x10 [Portrait]");
    EXPECT_EQ(pascal(canvas(1, 1).templateFile.name), "1-8 x10 [Prt] template");
    FSSpec templates = folderSpec(tree() / "Templates");
    // Packed fields are compared through locals: the matchers take references.
    SInt16 vRefNum = canvas(1, 1).templateFile.vRefNum, templatesVRefNum = templates.vRefNum;
    // The template file must carry the volume and directory of the Templates folder itself, since
    // the procedure is given a kind and no folder.
    SInt32 parID = canvas(1, 1).templateFile.parID, templatesParID = templates.parID;
    EXPECT_EQ(vRefNum, templatesVRefNum);
    EXPECT_EQ(parID, templatesParID);
    EXPECT_EQ(canvas(1, 4).tone, 20);
    EXPECT_EQ(name(1, 9), "-");
    EXPECT_EQ(canvas(1, 9).tone, 1);
    // Slot 18 started with zero in printMode, repeat and page and 77 in tone, so these checks show
    // what the list wrote there.
    const tNewCanvasSizesVersion14& contact = canvas(1, 18);
    EXPECT_EQ(contact.printMode, kPrintAll);
    EXPECT_EQ(contact.repeat, 1);
    EXPECT_EQ(contact.page, 1);
    EXPECT_EQ(contact.tone, 19);
    EXPECT_EQ(pascal(canvas(1, 21).templateFile.name), "1 - 8 x 10  Border Template");
    // The list ends at slot 21. After it, the name and tone keep their marks, while resolution
    // goes from 0 to 150 and mirror from 1 to 0. The common values are thus applied to all 40
    // slots, apart from the list.
    for (int slot = 22; slot <= 40; ++slot) {
        EXPECT_EQ(name(1, slot), "old " + std::to_string(slot));
        EXPECT_EQ(canvas(1, slot).tone, 77);
        EXPECT_EQ(canvas(1, slot).resolution, 150); // common values reach every slot
        EXPECT_EQ(canvas(1, slot).mirror, 0);
    }
    // Applying it twice gives the same canvases.
    std::vector<tNewCanvasSizesVersion14> once(getThePrinterCanvas(1), getThePrinterCanvas(1) + 40);
    // The second run starts from the first run's result instead of the marks, and the comparison
    // covers every byte of the 40 entries.
    doPrinterFactoryCanvasSettings(1);
    EXPECT_EQ(std::memcmp(once.data(), getThePrinterCanvas(1), sizeof(tNewCanvasSizesVersion14) * 40), 0);
}

TEST_F(FactoryCanvases, KindTwentyNineStartsFromFreshCanvasesNamedAfterTheKind) {
    mark(29);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(29));
    EXPECT_EQ(canvas(29, 1).resolution, 314);
    // Unlike kind 1, the slots after the list lose their marks: "old 22" becomes "Kodak 8500 print
    // 22", inUse goes from 1 to 0 and tone from 77 to 1.
    for (int slot = 22; slot <= 40; ++slot) {
        EXPECT_EQ(name(29, slot), "Kodak 8500 print " + std::to_string(slot));
        EXPECT_EQ(canvas(29, slot).inUse, 0);
        EXPECT_EQ(canvas(29, slot).tone, 1);
    }
}

TEST_F(FactoryCanvases, KindThirtyFourPutsTheUPD75ListOverListA) {
    mark(34);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(34));
    EXPECT_EQ(name(34, 1), "1-8x10");
    EXPECT_EQ(pascal(canvas(34, 1).templateFile.name), "[S_D75] 1-8x10");
    EXPECT_EQ(name(34, 6), "-");
    EXPECT_EQ(pascal(canvas(34, 6).templateFile.name), "Blank");
    EXPECT_EQ(name(34, 11), "4-5x4");
    EXPECT_EQ(name(34, 12), "2-5x7 [2 different][Landscape]");
    EXPECT_EQ(name(34, 21), "1- 8x10 Prt [ Graphic]");
    // Slot 22 keeps its mark, so this kind does not start from fresh canvases as kind 29 does.
    EXPECT_EQ(name(34, 22), "old 22");
}

TEST_F(FactoryCanvases, ListsBCAndTheKindsWithoutCanvases) {
    mark(5);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(5));
    EXPECT_EQ(name(5, 10), "1-8x10 [Landscape]");
    EXPECT_EQ(pascal(canvas(5, 14).templateFile.name), "1-8.5 x12 [LS] template");
    EXPECT_EQ(canvas(5, 17).printMode, kPrintMarked);
    // Slot 18 still has its marked name, so the list for kind 5 stops at slot 17, four slots short
    // of the one for kind 1.
    EXPECT_EQ(name(5, 18), "old 18");

    mark(9);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(9));
    EXPECT_EQ(name(9, 3), "2 - 3.5 x 5 [LS] DR100 Marked");
    EXPECT_EQ(pascal(canvas(9, 3).templateFile.name), "2 - 3.5 x 5 [LS] DR100");
    EXPECT_EQ(canvas(9, 3).minimumMarked, 1);
    EXPECT_EQ(name(9, 6), "1 - 5 x 7  [Prt] DR100");
    EXPECT_EQ(canvas(9, 6).resolution, 334);

    mark(3);
    ASSERT_TRUE(doPrinterFactoryCanvasSettings(3));
    EXPECT_EQ(name(3, 2), "2-up");
    // The mark set inUse to 1, so the 0 was written by the list: a named slot can still be out of
    // use.
    EXPECT_EQ(canvas(3, 2).inUse, 0);
    EXPECT_EQ(canvas(3, 4).tone, 16);
    EXPECT_EQ(canvas(3, 1).templateFile.name[0], 0); // no templates are set

    mark(43);
    // Kind 43 is accepted and returns true, yet not one byte of its 40 entries changes. The kinds
    // in the loop below return false instead, so a true result does not prove that canvases were
    // written.
    std::vector<tNewCanvasSizesVersion14> before(getThePrinterCanvas(43), getThePrinterCanvas(43) + 40);
    EXPECT_TRUE(doPrinterFactoryCanvasSettings(43));
    EXPECT_EQ(std::memcmp(before.data(), getThePrinterCanvas(43), sizeof(tNewCanvasSizesVersion14) * 40), 0);
    for (tPrinterType kind : {14, 39, 42, 44, 45, 46, 47, 48})
        EXPECT_FALSE(doPrinterFactoryCanvasSettings(kind)) << kind;
}

// These two procedures take no kind and fill their own global arrays, which are indexed from 0
// here: g2550CanvasSizes[7] is the eighth entry. No marks are set first, so the test shows what is
// written but not what is left alone.
TEST_F(FactoryCanvases, TheRetiredLists) {
    doSony2550FactorySettings();
    EXPECT_EQ(pascal(g2550CanvasSizes[0].name), "Stereo Images [Landscape]");
    EXPECT_EQ(g2550CanvasSizes[0].tone, 24);
    EXPECT_EQ(pascal(g2550CanvasSizes[2].name), "2-up");
    EXPECT_EQ(g2550CanvasSizes[2].inUse, 0);
    EXPECT_EQ(pascal(g2550CanvasSizes[7].name), "Lenticular Print [Portrait]");
    EXPECT_EQ(g2550CanvasSizes[7].resolution, 310);
    doSonyM55FactorySettings();
    EXPECT_EQ(pascal(gM55CanvasSizes[7].name), "2-up [Portrait]");
    EXPECT_EQ(gM55CanvasSizes[7].inUse, 0);
    EXPECT_EQ(pascal(gM55CanvasSizes[11].name), "4-Up [2-Different] [Portrait]");
    EXPECT_EQ(gM55CanvasSizes[11].tone, 5);
}

} // namespace
