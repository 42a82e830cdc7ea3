// Resources from a folder of property lists: string lists by 1-based item, Mac OS Roman texts, ResError, the
// cache, and resource types that must not reach outside the folder.
#include "platform/carbon/Resources.h"
#include "cmake/TestPaths.h"

#include "platform/cocoa/NSBundle.h"
#include "platform/cocoa/PlistValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

// Checks that resources are looked up as "<folder>/<type>/<id>.plist" and handed out as Pascal
// strings, lists, property lists and ids. The fixture points the process-wide resources folder at
// the shared test data before each test and clears it afterwards. A test that writes its own files
// builds them under temp(), then sets that folder, because earlier lookups are answered from the
// cache until the folder is set. ResError() is read straight after the call it belongs to, on the
// same thread.
const std::filesystem::path kResources = std::string(NELV_TEST_DATA_DIR) + "/Resources";

// Takes the length from byte 0 and the characters from byte 1 on, so the bytes are compared as Mac
// OS Roman without any conversion.
std::string Text(ConstStringPtr p) {
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { SetResourcesFolder(kResources); }
    void TearDown() override {
        // The global folder is let go before the temporary one is deleted, so the next test does
        // not start on a folder that is gone.
        SetResourcesFolder({});
        if (!fTemp.empty())
            std::filesystem::remove_all(fTemp);
    }

    // A folder of its own for tests that write resources.
    const std::filesystem::path& temp() {
        // Made on first use, so tests that only read the shared data leave nothing on disk.
        if (fTemp.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "nelv-resources-XXXXXX").string();
            // mkdtemp overwrites the six X's in place, hence the writable string rather than a
            // constant.
            fTemp = ::mkdtemp(pattern.data());
        }
        return fTemp;
    }
    void writeResource(const std::filesystem::path& folder, const std::string& type, SInt16 id,
                       const cocoa::PlistValue& value) {
        std::filesystem::create_directories(folder / type);
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the next line runs. Type "STR#" with id 200 gives "STR#/200.plist".
        std::ofstream(folder / type / (std::to_string(id) + ".plist")) << value.toXML();
    }

    std::filesystem::path fTemp;
};

} // namespace

TEST_F(ResourcesTest, GetIndStringItems) {
    struct Case {
        SInt16 list;
        SInt16 index;
        std::string text; // Mac OS Roman
        OSErr err;
    };
    const Case cases[] = {
        {4100, 1, "Volume could not be flushed.", noErr},
        {4100, 2, "", noErr},
        {4100, 3, "Caf\x8E \xD2quoted\xD3 \xC9", noErr},
        {4100, 4, "", noErr}, // not a string: empty, but the numbering stays
        {4100, 5, std::string(255, 'x'), noErr},
        {4100, 6, "Euro \xDB and ^", noErr},
        {4100, 0, "", resNotFound},
        {4100, -1, "", resNotFound},
        {4100, 7, "", resNotFound},
        {4199, 1, "", resNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.list) + "/" + std::to_string(c.index));
        Str255 text;
        // Fills the buffer with a value no case expects: left untouched, it would read as a length
        // of 170, so the cases that want "" also prove that the length byte was written.
        std::fill(std::begin(text), std::end(text), 0xAA);
        GetIndString(text, c.list, c.index);
        EXPECT_EQ(Text(text), c.text);
        // The text alone cannot tell an empty item from a missing one: item 2 and item 0 both give
        // "", but only item 0 gives resNotFound.
        EXPECT_EQ(ResError(), c.err);
    }
}

TEST_F(ResourcesTest, CountIndStrings) {
    EXPECT_EQ(CountIndStrings(4100), 6);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CountIndStrings(4199), 0);
    EXPECT_EQ(ResError(), resNotFound);
    // A list that is no array is no list.
    EXPECT_EQ(CountIndStrings(4190), 0);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(ResourcesTest, GetResourcePlist) {
    std::optional<cocoa::PlistValue> alert = GetResourcePlist(FOUR_CHAR_CODE("ALRT"), 1001);
    ASSERT_TRUE(alert);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(alert->find("message")->string(), "^0");
    // Type and id must both match: 1001 exists as ALRT but not as PICT, and ALRT has no 1.
    EXPECT_FALSE(GetResourcePlist(FOUR_CHAR_CODE("ALRT"), 1));
    EXPECT_EQ(ResError(), resNotFound);
    EXPECT_FALSE(GetResourcePlist(FOUR_CHAR_CODE("PICT"), 1001));
}

TEST_F(ResourcesTest, ResTypeToString) {
    EXPECT_EQ(ResTypeToString(FOUR_CHAR_CODE("STR#")), "STR#");
    EXPECT_EQ(ResTypeToString(FOUR_CHAR_CODE("ALRT")), "ALRT");
    EXPECT_EQ(ResTypeToString(FOUR_CHAR_CODE("snd ")), "snd ");
    // The byte 0x8E must come back as it is, not as UTF-8. The expected literal is split because
    // "\x8Eabc" would be read as one long hex escape.
    EXPECT_EQ(ResTypeToString(0x8E000000u | FOUR_CHAR_CODE("\0abc")), "\x8E"
                                                                      "abc");
}

TEST_F(ResourcesTest, TypeCannotReachOutsideTheFolder) {
    // Resources live in temp()/Resources; a file one level up must stay out of reach.
    const std::filesystem::path folder = temp() / "Resources";
    writeResource(folder, "TEXT", 1, cocoa::PlistValue("inside"));
    // From temp()/Resources the type "..//" would lead to exactly this file, so a lookup that
    // merely joined the paths would return "outside".
    std::ofstream(temp() / "1.plist") << cocoa::PlistValue("outside").toXML();
    std::filesystem::create_directories(folder / "a");
    std::ofstream(folder / "a" / "1.plist") << cocoa::PlistValue("nested").toXML();
    SetResourcesFolder(folder);

    // Shows that the folder is set and readable, so the failures below come from the types
    // themselves.
    EXPECT_EQ(GetResourcePlist(FOUR_CHAR_CODE("TEXT"), 1), cocoa::PlistValue("inside"));
    for (ResType type : {FOUR_CHAR_CODE("..//"), FOUR_CHAR_CODE("../."), FOUR_CHAR_CODE("a/.."),
                         FOUR_CHAR_CODE("TEX\0"), FOUR_CHAR_CODE("\0\0\0\0")}) {
        SCOPED_TRACE(ResTypeToString(type));
        EXPECT_FALSE(GetResourcePlist(type, 1));
        EXPECT_EQ(ResError(), resNotFound);
    }
}

TEST_F(ResourcesTest, ReadOnceUntilTheFolderIsSetAgain) {
    const std::filesystem::path folder = temp();
    writeResource(folder, "STR#", 200, cocoa::PlistValue(cocoa::PlistArray{cocoa::PlistValue("old")}));
    SetResourcesFolder(folder);
    Str255 text;
    GetIndString(text, 200, 1);
    EXPECT_EQ(Text(text), "old");
    // Asks for 201 before its file exists, so that the miss is remembered as well.
    EXPECT_FALSE(GetResourcePlist(FOUR_CHAR_CODE("STR#"), 201));

    writeResource(folder, "STR#", 200, cocoa::PlistValue(cocoa::PlistArray{cocoa::PlistValue("new")}));
    // An empty list still counts as a resource: once the folder is set again, 201 is found.
    writeResource(folder, "STR#", 201, cocoa::PlistValue(cocoa::PlistArray{}));
    GetIndString(text, 200, 1);
    EXPECT_EQ(Text(text), "old");
    EXPECT_FALSE(GetResourcePlist(FOUR_CHAR_CODE("STR#"), 201));

    // Setting the same path again is enough to drop both the old text and the remembered miss.
    SetResourcesFolder(folder);
    GetIndString(text, 200, 1);
    EXPECT_EQ(Text(text), "new");
    EXPECT_TRUE(GetResourcePlist(FOUR_CHAR_CODE("STR#"), 201));
}

TEST_F(ResourcesTest, DamagedResourceIsMissing) {
    std::filesystem::create_directories(temp() / "STR#");
    // The text breaks off inside an open element. The outcome must equal that of a missing file:
    // an empty string and resNotFound.
    std::ofstream(temp() / "STR#" / "300.plist") << "<plist><array><string>cut";
    SetResourcesFolder(temp());
    Str255 text;
    GetIndString(text, 300, 1);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(ResourcesTest, DefaultFolderIsTheBundles) {
    // Nothing needs to exist at this path, since the folder is worked out from the path alone: two
    // levels up to Contents, then Resources.
    cocoa::SetExecutablePath("/Applications/Nelv-X.app/Contents/MacOS/Nelv-X");
    SetResourcesFolder({});
    EXPECT_EQ(GetResourcesFolders(), std::vector<std::filesystem::path>{"/Applications/Nelv-X.app/Contents/Resources"});
    // The executable's path is global and TearDown does not reset it, so it is put back here for
    // the tests that follow.
    cocoa::SetExecutablePath({});
    SetResourcesFolder(kResources);
    EXPECT_EQ(GetResourcesFolders(), std::vector<std::filesystem::path>{kResources});
}

TEST_F(ResourcesTest, FoldersAreSearchedInOrder) {
    // The first folder holding a resource gives it; the others fill in what it lacks.
    const std::filesystem::path own = temp() / "own";
    writeResource(own, "STR#", 4100, cocoa::PlistValue(cocoa::PlistArray{cocoa::PlistValue("the test's own")}));
    writeResource(own, "STR#", 7, cocoa::PlistValue(cocoa::PlistArray{cocoa::PlistValue("only here")}));
    std::filesystem::create_directories(own / "STR#");
    // The name is not a number, so it must not show up among the ids below.
    std::ofstream(own / "STR#" / "notes.plist") << "not a resource";
    SetResourcesFolders({own, kResources});
    Str255 text;
    GetIndString(text, 4100, 1);
    EXPECT_EQ(Text(text), "the test's own");
    GetIndString(text, 7, 1);
    EXPECT_EQ(Text(text), "only here");
    // 4190 is only in the second folder.
    EXPECT_TRUE(GetResourcePlist(FOUR_CHAR_CODE("STR#"), 4190));
    // 4100 lies in both folders but is listed once; 7 comes from the first folder and 4190 from
    // the second.
    EXPECT_EQ(GetResourceIDs(FOUR_CHAR_CODE("STR#")), (std::vector<SInt16>{7, 4100, 4190}))
        << "each id once, lowest first";
    EXPECT_TRUE(GetResourceIDs(FOUR_CHAR_CODE("../.")).empty());
}

TEST_F(ResourcesTest, ResErrorBelongsToEachThread) {
    SetResError(resNotFound);
    // Starts as neither noErr nor resNotFound, so the check below proves that the thread stored
    // what it read.
    OSErr seen = 1;
    std::thread([&] {
        seen = ResError();
        Str255 text;
        // A successful call in the other thread must leave this thread's resNotFound in place.
        GetIndString(text, 4100, 1);
    }).join();
    EXPECT_EQ(seen, noErr);
    EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(ResourcesTest, ThreadsReadTogether) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                Str255 text;
                // Each thread starts at another item and stays within 1 to 6: t = 3 and i = 4 give
                // 1 + 7 % 6 = 2.
                GetIndString(text, 4100, SInt16(1 + (i + t) % 6));
                // The folder set meanwhile is the same one, so the count must be 6 whether it
                // comes from the cache or from a fresh read.
                if (CountIndStrings(4100) != 6)
                    ++wrong;
            }
        });
    }
    // Setting the folder again drops the cache while the others read.
    threads.emplace_back([] {
        for (int i = 0; i < 50; ++i)
            SetResourcesFolder(kResources);
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}
