// The web-upload metadata codec: the XML property list in a JPEG's EXIF user comment (read back by exiftool, an
// outside reader, when it is installed) and in the PNG block, and the readers' refusals.
#include "records/UploadImageMetadata.h"

#include "platform/imagemetadata/ImageMetadata.h"
#include "platform/testing/SamplePictures.h"
#include "platform/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using namespace processor;
using testing_support::EncodeGrayJPEG;
using testing_support::TinyPNG;
using testing_support::WriteBytes;

// The values cover text beyond ASCII, an apostrophe, digits with a leading zero that must stay
// text, and a real integer, so a codec that loses a type or an encoding fails the comparison.
cocoa::PlistDictionary sampleSitting() {
    return {{"firstname", "Zoë"}, {"lastname", "O'Hara"}, {"sittingid", "0123"}, {"age", 7}};
}

// Collects standard output until fread returns 0. A pipe that cannot be opened and a command that
// prints nothing both give an empty string, and the exit status is not passed on.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

TEST(UploadImageMetadataTest, JpegCommentRoundTripKeepsTheSittingAndNonAsciiText) {
    TempFolder folder;
    auto file = folder.path() / "Set_0007.JPG";
    WriteBytes(file, EncodeGrayJPEG(32, 16));
    // The path goes in as Mac OS Roman, where 8E is é, and is expected back below as UTF-8. The
    // space after the escape matters: a hex escape takes every hex digit that follows it.
    auto metadata =
        MakeUploadImageMetadata(kUploadMetadataSittingVersion, "/Volumes/Station/Caf\x8E 1.jpg", sampleSitting());
    std::string error;
    ASSERT_TRUE(WriteUploadMetadataToJpeg(file, metadata, &error)) << error;
    auto back = ReadUploadMetadataFromJpeg(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, metadata);
    EXPECT_EQ(back->at("OriginalPath").string(), "/Volumes/Station/Café 1.jpg");
    EXPECT_FALSE(back->count(std::string(kUploadMetadataKeyEmails)));
    EXPECT_TRUE(imagemetadata::IsReadableImageFile(file));

    // The shell prints the tool's location only when it finds it, so empty output means not
    // installed. The skip comes after the checks of our own reader, which therefore run on every
    // machine.
    if (run("command -v exiftool").empty())
        GTEST_SKIP() << "exiftool is not installed";
    // With -b the tool prints the bare value without a label, so its output can go straight to the
    // parser.
    std::string outside = run("exiftool -b -UserComment '" + file.string() + "'");
    auto parsed = ParseUploadImageMetadata(outside);
    ASSERT_TRUE(parsed) << outside;
    EXPECT_EQ(*parsed, metadata);
}

TEST(UploadImageMetadataTest, PngBlockIsExactly2048BytesAfterTheUnchangedPicture) {
    TempFolder folder;
    auto file = folder.path() / "Set_0001.png";
    auto png = TinyPNG();
    WriteBytes(file, png);
    auto metadata = MakeUploadImageMetadata(kUploadMetadataVersion, "/Output/Set_0001.png");
    ASSERT_TRUE(AppendUploadMetadataPngBlock(file, metadata));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), png.size() + kNelvPngMetaDataLength);
    EXPECT_EQ(bytes.substr(0, png.size()), std::string(png.begin(), png.end()));
    // The block is checked in two parts: the document starts right at the picture's old end, and
    // only zero bytes follow it up to the end of the file.
    std::string xml = UploadImageMetadataXML(metadata);
    EXPECT_EQ(bytes.substr(png.size(), xml.size()), xml);
    EXPECT_EQ(bytes.find_first_not_of('\0', png.size() + xml.size()), std::string::npos);
    EXPECT_EQ(ReadUploadMetadataFromPngBlock(file), metadata);
}

TEST(UploadImageMetadataTest, AnOversizedPngDocumentIsRefusedNotCut) {
    TempFolder folder;
    auto file = folder.path() / "Big.png";
    WriteBytes(file, TinyPNG());
    // The path alone has 3000 characters, so the document exceeds 2048 bytes whatever the XML
    // around it adds.
    auto metadata = MakeUploadImageMetadata(kUploadMetadataVersion, std::string(3000, 'a'));
    std::string error;
    EXPECT_FALSE(AppendUploadMetadataPngBlock(file, metadata, &error));
    EXPECT_FALSE(error.empty());
    // An unchanged size shows that the refusal came before anything was appended.
    EXPECT_EQ(std::filesystem::file_size(file), TinyPNG().size());
}

TEST(UploadImageMetadataTest, OnlyAnXmlDictionaryCountsAsMetadata) {
    // Each text is refused for its own reason: nothing at all, no XML, an array as root, a
    // dictionary cut off before its end, and the opening bytes of a binary property list.
    const char* cases[] = {
        "",
        "plain text comment",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Version</key>",
        "bplist00",
    };
    for (const char* text : cases)
        EXPECT_FALSE(ParseUploadImageMetadata(text)) << text;
    // The zeros stand for the fill of a PNG block. They are part of the string's length, so the
    // parser does receive them and has to stop at the document's end.
    std::string withZeros = UploadImageMetadataXML(MakeUploadImageMetadata("1.01alpha", "/x")) + std::string(40, '\0');
    EXPECT_TRUE(ParseUploadImageMetadata(withZeros));
}

TEST(UploadImageMetadataTest, PathTextEscapesWhatAUrlMayNotHold) {
    struct Case {
        const char* path;
        const char* text;
    } cases[] = {
        {"/Output/Set 1/Café.jpg", "/Output/Set%201/Caf%8E.jpg"},
        {"/a\"b%c<d>.jpg", "/a%22b%25c%3Cd%3E.jpg"},
        {"/plain/name_01.JPG", "/plain/name_01.JPG"},
    };
    // é becomes the single escape %8E, its Mac OS Roman byte, and not the two UTF-8 escapes
    // %C3%A9. A percent sign is itself escaped to %25, which keeps it apart from an escape.
    for (const Case& c : cases)
        EXPECT_EQ(WebUploadPathText(c.path), c.text);
    // The limit counts escaped bytes: the 401 characters would fit, but each space becomes three,
    // giving 1 + 400 * 3 = 1201, which is over 1023.
    EXPECT_EQ(WebUploadPathText("/" + std::string(400, ' ')), "");
}

} // namespace
