// The Nikon camera-control modules over libgphoto2 on a machine without a camera, and over the simulated Nikon body:
// completions come at the next asynchronous turn and never for a command refused at once, a setting the camera lacks
// or keeps read-only is not offered to set, the capability list read with a wrong count asks to be read again, a
// picture is handed out in blocks and a transfer cut short ends in an error after the blocks that arrived.
#include "platform/camerasdk/Maid.h"
#include "platform/testing/SimulatedGPhotoCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A weak function that nothing defines has a null address. The test can thus link without the leak
// checker, provided each call is preceded by a null check.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

namespace {

// The result starts at a value other than 0, so a completion that never came cannot be mistaken
// for success.
struct Done {
    int count = 0;
    NkMAIDResult result = 99;
};

// The reference is the Done handed over with the command. Counting the calls, not just noting one,
// shows a completion delivered twice.
void complete(tagNkMAIDObject*, std::uint32_t, std::uint32_t, std::uint32_t, void*, void* reference,
              NkMAIDResult result) {
    auto* done = static_cast<Done*>(reference);
    ++done->count;
    done->result = result;
}

struct Blocks {
    std::vector<std::uint32_t> lengths;
    std::uint32_t total = 0;
    std::uint32_t kind = 0;
};

// Records the length of each block in order, while the total and the kind are those of the latest
// block. The bytes themselves are not looked at.
NkMAIDResult takeBlock(void* reference, void* info, void*) {
    auto* blocks = static_cast<Blocks*>(reference);
    const auto* file = static_cast<tagNkMAIDFileInfo*>(info);
    blocks->lengths.push_back(file->length);
    blocks->total = file->totalLength;
    blocks->kind = file->fileKind;
    return kNkMAIDResult_NoError;
}

class MaidModule : public testing::Test {
protected:
    // The simulated body is plugged in and its library installed before the module is loaded and
    // its root opened. A failed assertion here keeps the test body from running.
    void SetUp() override {
        library = std::make_shared<SimulatedGPhotoLibrary>();
        body = MakeSimulatedNikon();
        library->plugIn(body);
        camerasdk::InstallMAIDLibrary(library);
        entry = camerasdk::LoadMAIDModule("Type0001 Module.bundle");
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry(nullptr, kMAIDCommandOpen, 0, kMAIDDataObjectPtr, &root, nullptr, nullptr), 0);
    }
    // The tests never close the source themselves, so an open count of 0 shows that closing the
    // root closes what was opened beneath it. The library is taken out only after that.
    void TearDown() override {
        entry(&root, kMAIDCommandClose, 0, kMAIDDataNull, nullptr, nullptr, nullptr);
        EXPECT_EQ(camerasdk::MAIDOpenObjectCount(), 0);
        camerasdk::InstallMAIDLibrary(nullptr);
    }
    // Without a Done no completion function is passed either. With one, the Done must live until
    // the turn that delivers its completion, since the module holds only its address.
    NkMAIDResult call(tagNkMAIDObject* object, std::uint32_t command, std::uint32_t parameter, std::uint32_t type,
                      void* data, Done* done = nullptr) {
        return entry(object, command, parameter, type, data, done != nullptr ? complete : nullptr, done);
    }
    void turn(tagNkMAIDObject* object) { call(object, kMAIDCommandAsync, 0, kMAIDDataNull, nullptr); }
    // Reading an enumeration takes two calls: the first gives the number of elements, the second
    // fills memory supplied by the caller. There is room for one number here, so the count is
    // asserted to be 1 before its address is handed over.
    void openSource() {
        tagNkMAIDEnum list{};
        ASSERT_EQ(call(&root, kMAIDCommandCapGet, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list), 0);
        ASSERT_EQ(list.elements, 1u);
        std::uint32_t id = 0;
        list.data = &id;
        ASSERT_EQ(call(&root, kMAIDCommandCapGetArray, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list), 0);
        ASSERT_EQ(call(&root, kMAIDCommandOpen, id, kMAIDDataObjectPtr, &source), 0);
    }
    // The count passed with the list must be the one the module has just given; any other is
    // answered with a buffer size error.
    std::vector<tagNkMAIDCapInfo> capabilities(tagNkMAIDObject* object) {
        std::uint32_t count = 0;
        call(object, kMAIDCommandGetCapCount, 0, kMAIDDataUnsignedPtr, &count);
        std::vector<tagNkMAIDCapInfo> caps(count);
        call(object, kMAIDCommandGetCapInfo, count, kMAIDDataCapInfoPtr, caps.data());
        return caps;
    }
    // The pointer returned points into the caller's vector, so that vector has to be kept for as
    // long as the result is used.
    const tagNkMAIDCapInfo* find(const std::vector<tagNkMAIDCapInfo>& caps, std::uint32_t id) {
        auto found =
            std::find_if(caps.begin(), caps.end(), [id](const tagNkMAIDCapInfo& c) { return c.identifier == id; });
        return found == caps.end() ? nullptr : &*found;
    }

    std::shared_ptr<SimulatedGPhotoLibrary> library;
    std::shared_ptr<SimulatedGPhotoCamera> body;
    MAIDEntryPointProc entry = nullptr;
    tagNkMAIDObject root;
    tagNkMAIDObject source;
};

TEST(MaidModuleOverLibgphoto2, OpensListsNoCameraAndClosesWhereNoneIsPluggedIn) {
    MAIDEntryPointProc entry = camerasdk::LoadMAIDModule("D200 Module.bundle");
    ASSERT_NE(entry, nullptr);
    // A module name that is not known gives no entry point at all, rather than one that fails when
    // called.
    EXPECT_EQ(camerasdk::LoadMAIDModule("D300 Module.bundle"), nullptr);
    tagNkMAIDObject root;
    ASSERT_EQ(entry(nullptr, kMAIDCommandOpen, 0, kMAIDDataObjectPtr, &root, nullptr, nullptr), 0);
    tagNkMAIDEnum list{};
    // Leak checking is off only while the cameras are listed, so what is allocated during that
    // call and kept is not reported, while the rest of the test is still checked.
    if (__lsan_disable != nullptr)
        __lsan_disable();
    EXPECT_EQ(entry(&root, kMAIDCommandCapGet, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list, nullptr, nullptr),
              0);
    if (__lsan_enable != nullptr)
        __lsan_enable();
    EXPECT_EQ(list.elements, 0u) << "this machine has no camera";
    EXPECT_EQ(entry(&root, kMAIDCommandClose, 0, kMAIDDataNull, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(camerasdk::MAIDOpenObjectCount(), 0);
}

TEST_F(MaidModule, CompletionsComeAtTheNextTurnAndNeverForARefusal) {
    openSource();
    tagNkMAIDEnum list{};
    Done done;
    // The command has already succeeded here, yet the count stays 0 until the source is given its
    // turn.
    EXPECT_EQ(call(&source, kMAIDCommandCapGet, kNkMAIDCapability_WBMode, kMAIDDataEnumPtr, &list, &done), 0);
    EXPECT_EQ(done.count, 0);
    turn(&source);
    EXPECT_EQ(done.count, 1);
    EXPECT_EQ(done.result, 0);
    // A refused setting answers at once, with no completion to come.
    body->refuseSetting("whitebalance", GP_ERROR_IO);
    // Reuses the enumeration read above and changes only the chosen element, so the body's refusal
    // is what makes the command fail.
    list.current = 2;
    Done refused;
    EXPECT_NE(call(&source, kMAIDCommandCapSet, kNkMAIDCapability_WBMode, kMAIDDataEnumPtr, &list, &refused), 0);
    turn(&source);
    EXPECT_EQ(refused.count, 0);
    // A count that is not the module's asks for the list to be read again.
    std::vector<tagNkMAIDCapInfo> caps(2);
    EXPECT_EQ(call(&source, kMAIDCommandGetCapInfo, 2, kMAIDDataCapInfoPtr, caps.data()), kNkMAIDResult_BufferSize);
}

TEST_F(MaidModule, ASettingTheCameraLacksOrKeepsIsNotOfferedToSet) {
    // The body is changed before the source is opened. A setting that is missing disappears from
    // the list, whereas a read-only one stays in it with reading as its only operation.
    body->removeSetting("f-number");
    body->setReadOnly("iso", true);
    openSource();
    const std::vector<tagNkMAIDCapInfo> caps = capabilities(&source);
    EXPECT_EQ(find(caps, kNkMAIDCapability_Aperture), nullptr);
    ASSERT_NE(find(caps, kNkMAIDCapability_Sensitivity), nullptr);
    EXPECT_EQ(find(caps, kNkMAIDCapability_Sensitivity)->operations, kMAIDOperationGet);
    ASSERT_NE(find(caps, kNkMAIDCapability_WBTuneCloudy), nullptr);
    EXPECT_EQ(find(caps, kNkMAIDCapability_WBTuneCloudy)->type, kNkMAIDCapType_Range);
    tagNkMAIDRange range{};
    ASSERT_EQ(call(&source, kMAIDCommandCapGet, kNkMAIDCapability_WBTuneCloudy, kMAIDDataRangePtr, &range), 0);
    // From -6 to 6 in steps of 1 there are 13 positions. They count from 0, so position 6 is the
    // middle, a tuning of 0.
    EXPECT_EQ(range.lower, -6);
    EXPECT_EQ(range.upper, 6);
    EXPECT_EQ(range.positions, 13u);
    EXPECT_EQ(range.position, 6u);
}

TEST_F(MaidModule, APictureArrivesInBlocksAndATransferCutShortEndsInAnError) {
    openSource();
    // 600000 bytes are two full blocks of 262144 and a rest of 75712. The largest 64-bit number as
    // the limit means that no cut happens; the other limit falls exactly at the end of the first
    // block.
    struct Case {
        const char* name;
        std::size_t size;
        std::uint64_t cutAfter;
        std::vector<std::uint32_t> blocks;
        bool whole;
    } const cases[] = {
        {"DSC_0001.NEF", 600000, ~std::uint64_t(0), {262144, 262144, 75712}, true},
        {"DSC_0002.JPG", 600000, 262144, {262144}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body->cutTransferAfter(c.cutAfter, GP_ERROR_IO);
        body->takePicture(c.name, std::vector<unsigned char>(c.size, 1));
        Done enumerated;
        call(&source, kMAIDCommandEnumChildren, 0, kMAIDDataNull, nullptr, &enumerated);
        turn(&source);
        tagNkMAIDEnum list{};
        ASSERT_EQ(call(&source, kMAIDCommandCapGet, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list), 0);
        // Exactly one child is expected in the second round too, so the picture from the first
        // round must no longer be listed by then.
        ASSERT_EQ(list.elements, 1u);
        std::uint32_t id = 0;
        list.data = &id;
        ASSERT_EQ(call(&source, kMAIDCommandCapGetArray, kNkMAIDCapability_Children, kMAIDDataEnumPtr, &list), 0);
        tagNkMAIDObject item, data;
        ASSERT_EQ(call(&source, kMAIDCommandOpen, id, kMAIDDataObjectPtr, &item), 0);
        // A picture has two levels: the item, opened by its number, and beneath it the image data,
        // opened by the kind of data. Blocks are requested from the second.
        ASSERT_EQ(call(&item, kMAIDCommandOpen, kMAIDDataImage, kMAIDDataObjectPtr, &data), 0);
        Blocks blocks;
        // The block function travels as an untyped pointer next to its reference, and has to be
        // set before the transfer starts.
        tagNkMAIDCallback callback{reinterpret_cast<void*>(&takeBlock), &blocks};
        ASSERT_EQ(call(&data, kMAIDCommandCapSet, kNkMAIDCapability_DataProc, kMAIDDataCallbackPtr, &callback), 0);
        Done acquired;
        // Starting only reports that the transfer is pending; its outcome is known from the
        // completion after the turn.
        EXPECT_EQ(call(&data, kMAIDCommandCapStart, kNkMAIDCapability_Acquire, kMAIDDataNull, nullptr, &acquired),
                  kNkMAIDResult_Pending);
        turn(&data);
        EXPECT_EQ(acquired.count, 1);
        EXPECT_EQ(acquired.result == 0, c.whole);
        EXPECT_EQ(blocks.lengths, c.blocks);
        // Each block carries the length of the whole picture, so the total is 600000 even when
        // just 262144 bytes arrived.
        EXPECT_EQ(blocks.total, 600000u);
        // Only the item is closed, although the data object beneath it was opened as well; the
        // open count checked after the test covers both.
        EXPECT_EQ(call(&item, kMAIDCommandClose, 0, kMAIDDataNull, nullptr), 0);
    }
    EXPECT_EQ(body->deleted().size(), 1u) << "only the whole picture, taken for the computer, is deleted";
}

} // namespace
