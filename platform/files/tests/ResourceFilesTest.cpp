// The Resource Manager's handle rules: what each call does to the handle and to the file, and the current file.

#include "platform/carbon/MacMemory.h"
#include "platform/carbon/Resources.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/ResourceHandles.h"
#include "platform/files/tests/FileTestSupport.h"

namespace {

using namespace filetest;

class ResourceFilesTest : public TempTree {
protected:
    SInt16 makeFile(const std::string& name) {
        FSSpec spec = specIn(tree(), name);
        FSpCreateResFile(&spec, FOUR_CHAR_CODE("HVKz"), FOUR_CHAR_CODE("pref"), smSystemScript);
        EXPECT_EQ(ResError(), noErr);
        SInt16 n = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(n, -1);
        return n;
    }
    Handle text(std::string_view s) {
        Handle h = NewHandle(Size(s.size()));
        std::memcpy(*h, s.data(), s.size());
        return h;
    }
    static std::string contents(Handle h) { return std::string(*h, size_t(GetHandleSize(h))); }
};

TEST_F(ResourceFilesTest, HandlesReleasedDetachedAndRemoved) {
    SInt16 file = makeFile("prefs");
    Handle a = text("alpha");
    AddResource(a, FOUR_CHAR_CODE("PREF"), 128, nullptr);
    ASSERT_EQ(ResError(), noErr);
    EXPECT_EQ(HGetState(a) & (1 << kHandleIsResourceBit), 1 << kHandleIsResourceBit);
    // A handle can be a resource only once.
    AddResource(a, FOUR_CHAR_CODE("PREF"), 129, nullptr);
    EXPECT_EQ(ResError(), addResFailed);
    UpdateResFile(file);
    ASSERT_EQ(ResError(), noErr);

    // Released, the resource stays in its file and loads again.
    ReleaseResource(a);
    EXPECT_EQ(ResError(), noErr);
    Handle again = Get1Resource(FOUR_CHAR_CODE("PREF"), 128);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(contents(again), "alpha");
    EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("PREF"), 128), again);

    // A change made before release is kept for the next update.
    SetHandleSize(again, 4);
    std::memcpy(*again, "beta", 4);
    ChangedResource(again);
    ReleaseResource(again);
    UpdateResFile(file);

    // Detached, the handle is the caller's and the resource loads anew.
    Handle detached = Get1Resource(FOUR_CHAR_CODE("PREF"), 128);
    EXPECT_EQ(contents(detached), "beta");
    DetachResource(detached);
    EXPECT_EQ(HGetState(detached) & (1 << kHandleIsResourceBit), 0);
    Handle fresh = Get1Resource(FOUR_CHAR_CODE("PREF"), 128);
    EXPECT_NE(fresh, detached);
    DisposeHandle(detached);

    // Removed, the resource is gone from the file; the handle is not freed.
    RemoveResource(fresh);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_TRUE(IsHandleValid(fresh));
    EXPECT_EQ(contents(fresh), "beta");
    DisposeHandle(fresh);
    EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("PREF"), 128), nullptr);
    CloseResFile(file);

    // A handle that is no resource is not freed by ReleaseResource.
    Handle plain = text("plain");
    ReleaseResource(plain);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_TRUE(IsHandleValid(plain));
    DisposeHandle(plain);
}

TEST_F(ResourceFilesTest, TheCurrentFileAndItsResources) {
    SInt16 first = makeFile("first");
    AddResource(text("one"), FOUR_CHAR_CODE("STR "), 1, reinterpret_cast<ConstStr255Param>("\x03one"));
    SInt16 second = makeFile("second");
    EXPECT_EQ(CurResFile(), second);
    AddResource(text("two"), FOUR_CHAR_CODE("STR "), 1, nullptr);
    AddResource(text("three"), FOUR_CHAR_CODE("STR "), 2, nullptr);
    EXPECT_EQ(Count1Resources(FOUR_CHAR_CODE("STR ")), 2);
    EXPECT_EQ(contents(Get1IndResource(FOUR_CHAR_CODE("STR "), 2)), "three");
    // Get1 looks in the current file only.
    EXPECT_EQ(Get1NamedResource(FOUR_CHAR_CODE("STR "), reinterpret_cast<ConstStr255Param>("\x03one")), nullptr);
    UseResFile(first);
    Handle one = Get1NamedResource(FOUR_CHAR_CODE("STR "), reinterpret_cast<ConstStr255Param>("\x03one"));
    ASSERT_NE(one, nullptr);
    SInt16 id = 0;
    ResType type = 0;
    Str255 name;
    GetResInfo(one, &id, &type, name);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(type, FOUR_CHAR_CODE("STR "));
    EXPECT_EQ(pascal(name), "one");
    EXPECT_EQ(HomeResFile(one), first);
    // Closing the current file makes the one opened before it current again.
    CloseResFile(first);
    EXPECT_EQ(CurResFile(), second);
    CloseResFile(second);
    EXPECT_EQ(CurResFile(), -1);
    EXPECT_EQ(Get1Resource(FOUR_CHAR_CODE("STR "), 1), nullptr);
    EXPECT_EQ(ResError(), resFNotFound);
    UseResFile(12345);
    EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(ResourceFilesTest, AReadOnlyFileTakesNoChanges) {
    SInt16 file = makeFile("readonly");
    AddResource(text("kept"), FOUR_CHAR_CODE("KEEP"), 1, nullptr);
    CloseResFile(file);
    FSSpec spec = specIn(tree(), "readonly");
    file = FSpOpenResFile(&spec, fsRdPerm);
    ASSERT_NE(file, -1);
    AddResource(text("new"), FOUR_CHAR_CODE("KEEP"), 2, nullptr);
    EXPECT_EQ(ResError(), resAttrErr);
    Handle kept = Get1Resource(FOUR_CHAR_CODE("KEEP"), 1);
    RemoveResource(kept);
    EXPECT_EQ(ResError(), rmvResFailed);
    CloseResFile(file);
}

TEST_F(ResourceFilesTest, AForkSavedAsAFileOfItsOwnOpensReadOnlyWithItsTypes) {
    SInt16 file = makeFile("with sidecar");
    AddResource(text("alpha"), FOUR_CHAR_CODE("Pref"), 5000, nullptr);
    AddResource(text("print"), FOUR_CHAR_CODE("PRNT"), 128, nullptr);
    AddResource(text("beta"), FOUR_CHAR_CODE("Pref"), 5001, nullptr);
    EXPECT_EQ(Count1Types(), 2);
    CloseResFile(file);
    std::vector<UInt8> fork = files::ReadSidecar(tree() / "with sidecar").resourceFork;
    writeFile(tree() / "bare", std::string(fork.begin(), fork.end()));
    FSSpec bare = specIn(tree(), "bare");
    EXPECT_EQ(FSpOpenResFile(&bare, fsRdPerm), -1); // no sidecar

    SInt16 opened = FSpOpenDataForkResFile(&bare);
    ASSERT_NE(opened, -1);
    EXPECT_EQ(CurResFile(), opened);
    EXPECT_EQ(Count1Types(), 2);
    ResType first = 0, second = 0, none = 1;
    Get1IndType(&first, 1);
    Get1IndType(&second, 2);
    Get1IndType(&none, 3);
    EXPECT_EQ(first, FOUR_CHAR_CODE("Pref"));
    EXPECT_EQ(second, FOUR_CHAR_CODE("PRNT"));
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_EQ(Count1Resources(FOUR_CHAR_CODE("Pref")), 2);
    Handle beta = Get1Resource(FOUR_CHAR_CODE("Pref"), 5001);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(contents(beta), "beta");
    // Read only: a change is not written into the data fork.
    AddResource(text("gamma"), FOUR_CHAR_CODE("Pref"), 5002, nullptr);
    CloseResFile(opened);
    EXPECT_EQ(readFile(tree() / "bare"), std::string(fork.begin(), fork.end()));

    writeFile(tree() / "plain", "no resource map here");
    FSSpec plain = specIn(tree(), "plain");
    EXPECT_EQ(FSpOpenDataForkResFile(&plain), -1);
    EXPECT_EQ(ResError(), mapReadErr);
    FSSpec missing = specIn(tree(), "missing");
    EXPECT_EQ(FSpOpenDataForkResFile(&missing), -1);
}

} // namespace

namespace {

// A program that opens a fork for each picture opens tens of thousands of files in a day: the numbers never reach
// -1 (the failure answer) nor a number still open, whose map the new file would take over.
TEST_F(ResourceFilesTest, FileNumbersAreUsedAgainAndNeverTakeAnOpenFilesNumber) {
    SInt16 kept = makeFile("kept");
    AddResource(text("kept"), FOUR_CHAR_CODE("PREF"), 128, nullptr);
    ASSERT_EQ(ResError(), noErr);
    SInt16 other = makeFile("other");
    CloseResFile(other);
    FSSpec spec = specIn(tree(), "other");
    for (int i = 0; i < 13000; ++i) {
        SInt16 n = FSpOpenResFile(&spec, fsRdPerm);
        ASSERT_GT(n, 0) << "open " << i;
        ASSERT_NE(n, kept) << "open " << i;
        CloseResFile(n);
    }
    UseResFile(kept);
    Handle h = Get1Resource(FOUR_CHAR_CODE("PREF"), 128);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(contents(h), "kept");
    CloseResFile(kept);
}

} // namespace
