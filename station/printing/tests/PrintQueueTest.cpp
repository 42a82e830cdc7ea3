// The print queue's entries by themselves: the refusals when adding, the order of printing, removed entries never
// printed, quantities staying with their slots, a failed print answered by the operator, and sending all to the
// processor stopping at the first failure.
#include "station/printing/PrintQueue.h"

#include <gtest/gtest.h>

#include "platform/cocoa/PlistValue.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The name is a Pascal string: byte 0 holds the length and the characters follow from byte 1, so
// "4x6" is stored as 3, '4', 'x', '6' with no terminator. The length is not checked here, so a
// name has to fit behind its length byte. Other fields stay zero.
tNewCanvasSizesVersion14 Canvas(const std::string& name, SInt16 mode, SInt16 minimumMarked = 0) {
    tNewCanvasSizesVersion14 canvas{};
    canvas.name[0] = UInt8(name.size());
    std::memcpy(canvas.name + 1, name.data(), name.size());
    canvas.printMode = mode;
    canvas.minimumMarked = minimumMarked;
    return canvas;
}

// Plays the program around the queue: some fields are the answers the queue gets to its calls, the
// others record what it asked for. Tests change the answers between queue calls to show what an
// entry keeps from the moment it was added.
struct Station {
    bool processorRunning = false;
    tPrinterType kind = 1;
    tNewCanvasSizesVersion14 canvas = Canvas("4x6", PrintQueue::kModeSelectedImage);
    long images = 10;
    std::vector<long> marked;
    bool addDuplicate = true;
    int duplicateAsked = 0;
    std::vector<long> markedForPrint;
    SInt16 failWith = 0;                        // the result of every print while non-zero
    std::vector<std::pair<long, bool>> printed; // picture and whether through the processor
    std::vector<std::string> files;             // the file of picture n is files[n - 1]; empty: no files

    // The lambdas hold this station's address, so a field changed later is seen at the queue's
    // next call. The station must therefore outlive the queue and stay where it is; the tests
    // declare it first.
    PrintQueueCalls Calls() {
        PrintQueueCalls calls;
        calls.processorRunning = [this] { return processorRunning; };
        calls.printerKind = [this] { return kind; };
        calls.currentCanvas = [this] { return &canvas; };
        calls.imageCount = [this] { return images; };
        calls.markedImages = [this] { return marked; };
        calls.addDuplicateAnyway = [this](const tPrintQueueStruct&) {
            ++duplicateAsked;
            return addDuplicate;
        };
        calls.markOnly = [this](const std::vector<long>& numbers) { markedForPrint = numbers; };
        calls.print = [this](const tPrintQueueStruct& entry, bool throughProcessor) {
            // A failing print returns before it is recorded, so printed holds successful prints
            // only.
            if (failWith != 0)
                return failWith;
            printed.emplace_back(entry.imageNumber, throughProcessor);
            // Both returns must have the same type for the lambda's result to be deduced; a plain
            // 0 would be an int beside failWith's SInt16.
            return SInt16(0);
        };
        // Decided once, when Calls() runs: a test about files has to fill the list before it makes
        // the queue. What the list holds may change afterwards.
        if (!files.empty()) {
            calls.pictureFile = [this](long n) {
                // Picture numbers start at 1, so picture 1 is files[0]. A number outside the list
                // gives an empty name.
                return n >= 1 && n <= long(files.size()) ? files[size_t(n - 1)] : std::string();
            };
            calls.pictureNumber = [this](const std::string& file) {
                const auto at = std::find(files.begin(), files.end(), file);
                // The reverse lookup: a file at offset 2 is picture 3, and 0 means the file is not
                // in the list.
                return at == files.end() ? 0L : long(at - files.begin() + 1);
            };
        }
        return calls;
    }
};

// The limit of 100 steps turns a queue that never stops into a failed expectation instead of a
// hanging test. A failed print ends the run too, because the step after it returns Stopped.
void RunUntilStopped(PrintQueue& queue) {
    queue.Start();
    for (int i = 0; i < 100 && queue.DoIdleStep() != PrintQueue::Step::Stopped; ++i) {
    }
}

TEST(PrintQueue, RefusesAddingAsTheOperatorIsTold) {
    using A = PrintQueue::Added;
    struct Case {
        const char* what;
        bool processorRunning;
        tPrinterType kind;
        SInt16 mode;
        SInt16 minimum;
        int marked;
        A expected;
    } cases[] = {
        {"the processor runs, even with the queue empty", true, 1, 1, 0, 0, A::ProcessorRunning},
        {"flash output", false, 4, 1, 0, 0, A::KindWithoutQueue},
        {"the system printer", false, 8, 1, 0, 0, A::KindWithoutQueue},
        {"minimum 3, two marked", false, 1, 2, 3, 2, A::TooFewMarked},
        {"minimum 3, three marked", false, 1, 2, 3, 3, A::Yes},
        {"all pictures", false, 1, 3, 0, 0, A::Yes},
    };
    for (const Case& c : cases) {
        Station station;
        station.processorRunning = c.processorRunning;
        station.kind = c.kind;
        station.canvas = Canvas("pack", c.mode, c.minimum);
        // Marks pictures 2, 4, 6 and so on, so the numbers differ from their positions and a row
        // that stored positions would not match.
        for (int i = 1; i <= c.marked; ++i)
            station.marked.push_back(i * 2);
        PrintQueue queue(station.Calls());
        EXPECT_EQ(queue.Add(1), c.expected) << c.what;
        EXPECT_EQ(queue.Count(), c.expected == A::Yes ? 1 : 0) << c.what;
        if (c.expected == A::Yes && c.mode == 2) {
            EXPECT_EQ(queue.Row(1).markedImages, station.marked) << c.what;
        }
    }
}

TEST(PrintQueue, TheTwentyFirstEntryIsRefused) {
    Station station;
    PrintQueue queue(station.Calls());
    for (long i = 1; i <= PrintQueue::kCapacity; ++i)
        ASSERT_EQ(queue.Add(i), PrintQueue::Added::Yes);
    // Picture 5 is already queued and the operator would accept a duplicate, so the limit alone
    // can cause this refusal.
    EXPECT_EQ(queue.Add(5), PrintQueue::Added::Full);
    EXPECT_EQ(queue.Count(), PrintQueue::kCapacity);
}

TEST(PrintQueue, AnEqualSelectedPictureEntryIsAddedOnlyWhenTheOperatorSaysSo) {
    Station station;
    PrintQueue queue(station.Calls());
    ASSERT_EQ(queue.Add(3), PrintQueue::Added::Yes);
    ASSERT_EQ(queue.Add(4), PrintQueue::Added::Yes);
    EXPECT_EQ(station.duplicateAsked, 0) << "other pictures are not asked about";
    station.addDuplicate = false;
    EXPECT_EQ(queue.Add(3), PrintQueue::Added::Cancelled);
    station.addDuplicate = true;
    EXPECT_EQ(queue.Add(3), PrintQueue::Added::Yes);
    // One question for the cancelled entry and one for the accepted entry. The count staying at 2
    // below shows that the same picture on a canvas of another name raises no question.
    EXPECT_EQ(station.duplicateAsked, 2);
    station.canvas = Canvas("5x7", PrintQueue::kModeSelectedImage);
    EXPECT_EQ(queue.Add(3), PrintQueue::Added::Yes) << "another canvas is another request";
    EXPECT_EQ(station.duplicateAsked, 2);
}

TEST(PrintQueue, DroppedNumbersOutsideTheListAddNothing) {
    Station station;
    PrintQueue queue(station.Calls());
    // The station has 10 pictures, so 11 is the first number past the end and 10, added below, is
    // the last valid one.
    for (long number : {0L, -1L, 11L, 5000L})
        EXPECT_EQ(queue.AddDropped(number), PrintQueue::Added::NoSuchImage) << number;
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(queue.AddDropped(10), PrintQueue::Added::Yes);
}

TEST(PrintQueue, PrintsInOrderAndNeverARemovedEntry) {
    Station station;
    PrintQueue queue(station.Calls());
    for (long i : {1L, 2L, 3L, 4L})
        queue.Add(i);
    queue.Remove(2);
    ASSERT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.Row(2).imageNumber, 3) << "the old rows 3 and 4 are rows 2 and 3";
    EXPECT_EQ(queue.Row(3).imageNumber, 4);
    // Rows hold pictures 1, 3, 4 after the removal; swapping rows 3 and 2 makes that 1, 4, 3, the
    // order expected from printing.
    ASSERT_TRUE(queue.Swap(3, 2));
    RunUntilStopped(queue);
    const std::vector<std::pair<long, bool>> expected = {{1, false}, {4, false}, {3, false}};
    EXPECT_EQ(station.printed, expected);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_FALSE(queue.IsRunning()) << "after the last entry the next idle call stops the queue";
}

TEST(PrintQueue, QuantitiesStayWithTheirSlotsAndMoveUpWithTheirEntries) {
    Station station;
    PrintQueue queue(station.Calls());
    for (long i : {1L, 2L, 3L})
        queue.Add(i);
    queue.SetQuantity(1, 5);
    queue.SetQuantity(2, 6);
    queue.SetQuantity(3, 7);
    queue.SetQuantity(4, 8); // a slot beyond the queue keeps its quantity for the entry added there
    // Slots 1 to 4 hold 5, 6, 7, 8. Removing row 1 moves them up to 6, 7, 8, so the entry added
    // next lands in slot 3 and takes the 8.
    queue.Remove(1);
    EXPECT_EQ(queue.Row(1).quantity, 6);
    EXPECT_EQ(queue.Row(2).quantity, 7);
    queue.Add(9);
    EXPECT_EQ(queue.Row(3).quantity, 8) << "the quantity of the slot below moved up with it";
    // Slot 4 has no entry, and a swap needs one in both rows.
    EXPECT_FALSE(queue.Swap(1, 4));
}

TEST(PrintQueue, AMarkedPicturesEntryMarksItsOwnPicturesBeforePrinting) {
    Station station;
    station.canvas = Canvas("pack", PrintQueue::kModeMarkedImages, 2);
    station.marked = {2, 5};
    PrintQueue queue(station.Calls());
    ASSERT_EQ(queue.Add(1), PrintQueue::Added::Yes);
    // The marks change after the entry was made; the print must still use 2 and 5, the pictures
    // marked when it was added.
    station.marked = {7, 8, 9};
    RunUntilStopped(queue);
    EXPECT_EQ(station.markedForPrint, (std::vector<long>{2, 5}));
}

TEST(PrintQueue, AFailedPrintWaitsForTheOperatorsAnswer) {
    using F = PrintQueue::AfterFailure;
    struct Case {
        F answer;
        bool runningAfter;
        SInt16 countAfter;
    } cases[] = {{F::Retry, true, 2}, {F::RemoveEntry, true, 1}, {F::Stop, false, 2}};
    for (const Case& c : cases) {
        Station station;
        PrintQueue queue(station.Calls());
        queue.Add(1);
        queue.Add(2);
        queue.Start();
        // Set only after the queue has started, so the first entry is the one that fails and both
        // entries are still queued when the operator answers.
        station.failWith = -1;
        ASSERT_EQ(queue.DoIdleStep(), PrintQueue::Step::Failed);
        EXPECT_FALSE(queue.IsRunning());
        EXPECT_EQ(queue.DoIdleStep(), PrintQueue::Step::Stopped) << "nothing prints before the answer";
        queue.ResolveFailure(c.answer);
        EXPECT_EQ(queue.IsRunning(), c.runningAfter);
        EXPECT_EQ(queue.Count(), c.countAfter);
        station.failWith = 0;
        if (c.runningAfter) {
            EXPECT_EQ(queue.DoIdleStep(), PrintQueue::Step::Printed);
            // The failed attempt was not recorded, so the first recorded print is picture 1 after
            // a retry and picture 2 once the failed entry is removed.
            EXPECT_EQ(station.printed.front().first, c.answer == F::Retry ? 1 : 2) << "retry prints the same one";
        }
    }
}

TEST(PrintQueue, SendingAllStopsAtTheFirstFailureAndKeepsTheRest) {
    Station station;
    PrintQueue queue(station.Calls());
    for (long i : {1L, 2L, 3L})
        queue.Add(i);
    // Works without Start() and returns the number of entries sent. Sent entries leave the queue,
    // which is why only pictures 4 and 5 are counted after the failure below.
    EXPECT_EQ(queue.SendAllToProcessor(), 3);
    EXPECT_EQ(station.printed, (std::vector<std::pair<long, bool>>{{1, true}, {2, true}, {3, true}}));
    for (long i : {4L, 5L})
        queue.Add(i);
    station.failWith = -1;
    EXPECT_EQ(queue.SendAllToProcessor(), 0);
    EXPECT_EQ(queue.Count(), 2);
}

// A request follows its picture's file: after the list changed it prints the picture it was made for, and one
// whose picture left the list fails (the operator is asked) rather than print whichever picture took its place.
TEST(PrintQueue, ARequestPrintsItsOwnPictureWhereverTheListNowHoldsIt) {
    Station station;
    station.files = {"/p/A.JPG", "/p/B.JPG", "/p/C.JPG"};
    station.canvas = Canvas("pack", PrintQueue::kModeMarkedImages, 1);
    station.marked = {1, 3};
    PrintQueue queue(station.Calls());
    ASSERT_EQ(queue.Add(1), PrintQueue::Added::Yes);
    station.canvas = Canvas("4x6", PrintQueue::kModeSelectedImage);
    ASSERT_EQ(queue.Add(2), PrintQueue::Added::Yes);
    ASSERT_EQ(queue.Add(3), PrintQueue::Added::Yes);
    station.files = {"/p/C.JPG", "/p/B.JPG", "/p/A.JPG"}; // the list sorted the other way
    queue.Start();
    EXPECT_EQ(queue.DoIdleStep(), PrintQueue::Step::Printed);
    // The numbers are looked up again by file and handed over in ascending order, not in the order
    // A, C.
    EXPECT_EQ(station.markedForPrint, (std::vector<long>{1, 3})) << "A and C, now 3 and 1";
    EXPECT_EQ(queue.DoIdleStep(), PrintQueue::Step::Printed);
    station.files = {"/p/A.JPG", "/p/B.JPG"}; // C left the list
    EXPECT_EQ(queue.DoIdleStep(), PrintQueue::Step::Failed);
    // The first entry is still printed under number 1 although A is now picture 3; its pictures
    // are checked through markedForPrint instead. B is picture 2 in both orders.
    EXPECT_EQ(station.printed, (std::vector<std::pair<long, bool>>{{1, false}, {2, false}}));
}

TEST(PrintQueue, ASavedQueueComesBackWithItsQuantitiesAndPictures) {
    Station station;
    station.files = {"/p/A.JPG", "/p/B.JPG", "/p/C.JPG"};
    PrintQueue queue(station.Calls());
    for (long i : {3L, 1L})
        queue.Add(i);
    queue.SetQuantity(2, 4);
    // Only two entries exist, so this quantity belongs to an empty slot and shows that such slots
    // are saved as well.
    queue.SetQuantity(5, 7);
    const cocoa::PlistValue saved = queue.Saved();

    station.files = {"/p/C.JPG", "/p/A.JPG"};
    PrintQueue again(station.Calls());
    again.Restore(saved);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Row(1).imageNumber, 1) << "C is now the first picture";
    EXPECT_EQ(again.Row(2).imageNumber, 2);
    EXPECT_EQ(again.Row(2).quantity, 4);
    // Reads the Pascal name back: it starts at byte 1 and runs for the length in byte 0.
    EXPECT_EQ(std::string(again.Row(1).canvas.name + 1, again.Row(1).canvas.name + 1 + again.Row(1).canvas.name[0]),
              "4x6");
    EXPECT_FALSE(again.IsRunning());
    again.Add(2);
    EXPECT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Row(3).imageNumber, 2);
    // Index 4 of the saved array is slot 5, as the array counts from 0.
    EXPECT_EQ(queue.Saved().find("Quantities")->array()[4].integer(), 7) << "a slot beyond the queue keeps its own";

    // Something else in the file: an empty queue, nothing guessed.
    for (const cocoa::PlistValue& other :
         {cocoa::PlistValue(cocoa::PlistDictionary{{"Version", cocoa::PlistValue(2)}}), cocoa::PlistValue("text"),
          cocoa::PlistValue(cocoa::PlistDictionary{
              {"Version", cocoa::PlistValue(1)},
              {"Entries", cocoa::PlistValue(cocoa::PlistArray{cocoa::PlistValue(
                              cocoa::PlistDictionary{{"Canvas", cocoa::PlistValue(cocoa::PlistData{1, 2})}})})}})}) {
        // The three cases are another version number, a value that is no dictionary, and the
        // accepted version with an entry whose canvas data is only two bytes long.
        PrintQueue restored(station.Calls());
        // With an entry already queued, a count of 0 proves that Restore empties the queue rather
        // than leaving it as it was.
        restored.Add(1);
        restored.Restore(other);
        EXPECT_EQ(restored.Count(), 0);
    }
}

} // namespace
