// The external-monitor and slide-show records: their factory values, the titles of their stamps, and their stream
// forms (sizes, field order, round trips, the slide show's padding).
#include "prefs/MonitorPrefs.h"

#include "foundation/StringUtils.h"
#include "platform/macapp/CStream_AC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A Pascal string keeps its length in byte 0 and its characters from byte 1, so the length decides
// where the text ends and no terminator is looked for.
std::string Text(ConstStr255Param text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The object is made on the spot and given no record: WriteTo streams the shared record behind the
// getter. A test therefore changes that record first and calls this afterwards.
template <class Object> std::vector<UInt8> Streamed() {
    CBufferStream_AC stream;
    Object().WriteTo(stream);
    return stream.GetBuffer();
}

TEST(MonitorPrefs, LayoutsCoverTheRecords) {
    EXPECT_EQ(ExternalVideoPrefsLayout().Check(), "");
    EXPECT_EQ(SlideShowPrefsLayout().Check(), "");
}

TEST(MonitorPrefs, ExternalMonitorFactoryValues) {
    tExternalVideoPrefStruct record;
    // The 0x55 fill makes a field that the reset skips show up as 0x5555 instead of passing for a
    // zero.
    std::memset(&record, 0x55, sizeof record);
    // This has to follow the fill, which would overwrite it. It is the mark by which the later
    // check sees that the reset leaves slot 0 alone.
    ctopStrcpy(record.labels[0], "kept");
    ASSERT_TRUE(setMyExternalVideoPrefToFactoryDefaults(&record));
    EXPECT_FALSE(setMyExternalVideoPrefToFactoryDefaults(nullptr));
    EXPECT_EQ(record.useExternalMonitors, 1);
    EXPECT_EQ(record.matchOrientation, 1);
    EXPECT_EQ(record.rotation, 2);
    EXPECT_EQ(record.mode, 1);
    const SInt16 kinds[] = {3, 3, 4, 3, 3};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const tMonitorStamp& stamp = record.stamps[i];
        EXPECT_EQ(stamp.inUse, 0);
        EXPECT_EQ(stamp.relativeToWindow, 1);
        EXPECT_EQ(stamp.kind, kinds[i]);
        EXPECT_EQ(stamp.style.size, 12);
        EXPECT_EQ(stamp.style.font, 3);
        // Or-ing the words gives 0 only when each of them is 0, so one check covers the colour and
        // the style.
        EXPECT_EQ(stamp.style.red | stamp.style.green | stamp.style.blue | stamp.style.style, 0);
        EXPECT_EQ(stamp.orientation, 3);
        EXPECT_EQ(stamp.top, 0);
        // The first and the last of the 128 reserved bytes stand for the whole run.
        EXPECT_EQ(stamp.reserved[0] | stamp.reserved[127], 0);
    }
    EXPECT_EQ(Text(record.labels[0]), "kept") << "slot 0 is not touched";
    const char* labels[] = {"Set MonitorA", "Set MonitorB", "Set MonitorC", "Set MonitorD", "Set MonitorE"};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Text(record.labels[i]), labels[i - 1]);
    EXPECT_EQ(record.printPreviewOnMonitors, 0);
    EXPECT_EQ(record.backgroundRed | record.backgroundGreen | record.backgroundBlue, 0);
    EXPECT_EQ(record.reserved[0] | record.reserved[119], 0);
}

TEST(MonitorPrefs, SlideShowFactoryValues) {
    tSlideShowPrefStruct record;
    std::memset(&record, 0x55, sizeof record);
    ASSERT_TRUE(setMySlideShowPrefToFactoryDefaults(&record));
    EXPECT_FALSE(setMySlideShowPrefToFactoryDefaults(nullptr));
    EXPECT_EQ(record.delay, 240) << "4 seconds";
    EXPECT_EQ(record.rows, 1);
    EXPECT_EQ(record.columns, 1);
    EXPECT_EQ(record.pictureSize, 1) << "the preview image";
    EXPECT_EQ(record.startWhenIdle, 0);
    EXPECT_EQ(record.idleTime, 120);
    EXPECT_EQ(record.fitLarger, 2);
    EXPECT_EQ(record.fitSmaller, 2);
    EXPECT_EQ(record.expertMode | record.markedOnly | record.onExternalDisplays | record.jumpToLastPicture, 0);
    // Six stamps here against the monitors' five. Index 2 alone holds kind 4, the folder name; the
    // others hold kind 3, the file name.
    const SInt16 kinds[] = {3, 3, 4, 3, 3, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(record.stamps[i].kind, kinds[i]) << i;
    EXPECT_EQ(record.reserved[0] | record.reserved[97], 0);
}

TEST(MonitorPrefs, StampTitles) {
    // The kinds 0 and 7 have no title of their own and must give the placeholder.
    const std::pair<SInt16, const char*> cases[] = {
        {1, "Stamp Date"},         {2, "Stamp Time"}, {3, "Stamp File Name"}, {4, "Stamp Folder Name"},
        {5, "Stamp Package Name"}, {0, "Stamp ??"},   {7, "Stamp ??"}};
    for (const auto& [kind, title] : cases)
        EXPECT_EQ(GetStampString(kind).ToString(), title) << kind;
}

TEST(MonitorPrefs, ExternalMonitorStreamIsTheFieldsInOrder) {
    // The stream object works on the one shared record, so its content is set aside here and put
    // back at the end for whatever runs next.
    tExternalVideoPrefStruct saved = *getMyExternalVideoPref();
    tExternalVideoPrefStruct& record = *getMyExternalVideoPref();
    setMyExternalVideoPrefToFactoryDefaults(&record);
    record.mode = 3;
    record.stamps[1].inUse = 1;
    record.stamps[1].reserved[5] = 9;
    record.backgroundBlue = 0xABCD;
    const std::vector<UInt8> bytes = Streamed<TExternalVideoPrefObject>();
    // Four words make 8 bytes, five stamps of 154 end at 778, six labels of 256 end at 2314, four
    // words end at 2322, and 120 reserved bytes end at 2442.
    ASSERT_EQ(bytes.size(), 2442u);
    CBufferStream_AC check(bytes.data(), long(bytes.size()));
    check.SetPosition(6);
    EXPECT_EQ(check.ReadInteger(), 3) << "the mode is the fourth word";
    check.SetPosition(8 + 154);
    EXPECT_EQ(check.ReadInteger(), 1) << "stamp 1's in-use word";
    EXPECT_EQ(bytes[8 + 154 + 26 + 5], 9) << "its reserved bytes raw";
    // Slot 1 begins at 778 + 256 = 1034 with its length byte, so the S of "Set MonitorA" is at
    // 1035.
    EXPECT_EQ(bytes[778 + 256 + 1], 'S') << "the labels raw from 778 on, slot 1's first character";
    check.SetPosition(2320);
    // The cast is needed because the word is read as signed: 0xABCD would come back as -21555 and
    // not match.
    EXPECT_EQ(UInt16(check.ReadInteger()), 0xABCD);

    tExternalVideoPrefStruct written = record;
    // Clearing the record after the copy means that a match below can come only from what the read
    // put back.
    std::memset(&record, 0, sizeof record);
    CBufferStream_AC in(bytes.data(), long(bytes.size()));
    TExternalVideoPrefObject().ReadFrom(in);
    EXPECT_EQ(std::memcmp(&record, &written, sizeof record), 0);
    record = saved;
}

TEST(MonitorPrefs, SlideShowStreamEndsWithThirtyZeroBytesThatAReadDrops) {
    tSlideShowPrefStruct saved = *getMySlideShowPrefs();
    tSlideShowPrefStruct& record = *getMySlideShowPrefs();
    setMySlideShowPrefToFactoryDefaults(&record);
    // The last reserved byte and the last stamp are marked, so a stream that ends either run early
    // is noticed. The 98 reserved bytes start at 952 and end at 1050, where the padding begins.
    record.reserved[97] = 0x77;
    record.stamps[5].kind = 5;
    std::vector<UInt8> bytes = Streamed<TSlideShowPrefObject>();
    ASSERT_EQ(bytes.size(), 1080u);
    EXPECT_EQ(bytes[952 + 97], 0x77);
    for (size_t i = 1050; i < 1080; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    tSlideShowPrefStruct written = record;
    std::memset(&record, 0, sizeof record);
    for (size_t i = 1050; i < 1080; ++i)
        bytes[i] = 0xEE; // whatever stands there is dropped
    CBufferStream_AC in(bytes.data(), long(bytes.size()));
    TSlideShowPrefObject().ReadFrom(in);
    // The position shows that the read consumes the 30 padding bytes, while the comparison shows
    // that none of the 0xEE reached the record.
    EXPECT_EQ(in.GetPosition(), 1080);
    EXPECT_EQ(std::memcmp(&record, &written, sizeof record), 0);
    record = saved;
}

} // namespace
