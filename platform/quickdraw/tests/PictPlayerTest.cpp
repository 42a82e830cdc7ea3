// Pictures of other programs: version 1 and version 2 data with vector operations (lines, rectangles, ovals,
// round rectangles, arcs, polygons, regions, text) drawn as the same calls would draw them, scaled to the
// destination, with the port's own state given back afterwards; and damaged, cut and hostile data that draws
// nothing at all, reports paramErr and never reads past the data or runs away.
#include "platform/quickdraw/testsupport/QDTestSupport.h"

#include "platform/carbon/Endian.h"
#include "platform/carbon/MacMemory.h"
#include "platform/quickdraw/Fonts.h"
#include "platform/quickdraw/PictUtils.h"
#include "platform/quickdraw/QuickDraw.h"

#include <chrono>
#include <cstring>
#include <random>

using namespace qdtest;

namespace {

// Writes picture data opcode by opcode; version 2 opcodes are word-aligned.
class PictWriter {
public:
    PictWriter(int version, const Rect& frame) : version_(version) {
        U16(0);
        RectBE(frame);
        if (version == 1) {
            U8(0x11);
            U8(0x01);
            return;
        }
        U16(0x0011);
        U16(0x02FF);
        U16(0x0C00);
        U32(0xFFFFFFFF); // version -1 header: fixed-point bounds and reserved words follow
        for (int i = 0; i < 5; ++i)
            U32(0);
    }
    PictWriter& Op(UInt16 op) {
        if (version_ == 2) {
            if (data_.size() % 2 != 0)
                U8(0);
            U16(op);
        } else {
            U8(UInt8(op));
        }
        return *this;
    }
    PictWriter& U8(UInt8 v) {
        data_.push_back(v);
        return *this;
    }
    PictWriter& U16(UInt16 v) { return U8(UInt8(v >> 8)).U8(UInt8(v)); }
    PictWriter& U32(UInt32 v) { return U16(UInt16(v >> 16)).U16(UInt16(v)); }
    PictWriter& RectBE(const Rect& r) { return U16(r.top).U16(r.left).U16(r.bottom).U16(r.right); }
    PictWriter& Pt(int h, int v) { return U16(UInt16(v)).U16(UInt16(h)); }
    PictWriter& Text(const char* s) {
        U8(UInt8(std::strlen(s)));
        for (const char* p = s; *p; ++p)
            U8(UInt8(*p));
        return *this;
    }
    std::vector<UInt8> Finish() {
        Op(0x00FF);
        StoreUInt16BE(data_.data(), UInt16(data_.size()));
        return data_;
    }

private:
    int version_;
    std::vector<UInt8> data_;
};

PicHandle FromBytes(const std::vector<UInt8>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    if (!bytes.empty())
        std::memcpy(*h, bytes.data(), bytes.size());
    return reinterpret_cast<PicHandle>(h);
}

// Draws the picture into a fresh white world of its size (or the given one).
void Draw(const std::vector<UInt8>& bytes, const World& w, const Rect& dst) {
    PicHandle pic = FromBytes(bytes);
    CurrentPort port(w);
    DrawPicture(pic, &dst);
    KillPicture(pic);
}

std::vector<UInt32> Pixels(const World& w) {
    std::vector<UInt32> v;
    const Rect r = w.bounds();
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            v.push_back(w.at(x, y));
    return v;
}

void Prepare(const World& w) {
    w.fill(kWhite);
    CurrentPort port(w);
    PenNormal();
    RGBColor black = kRGBBlack, white = kRGBWhite;
    RGBForeColor(&black);
    RGBBackColor(&white);
    TextFont(systemFont);
    TextSize(0);
    TextFace(normal);
    Rect open = R(-32767, -32767, 32767, 32767);
    ClipRect(&open);
}

// The version 1 picture of the tests: a red square, a black oval frame, a line, a word and a triangle.
std::vector<UInt8> VectorPictureV1() {
    PictWriter w(1, R(0, 0, 60, 40));
    w.Op(0x0E).U32(redColor);
    w.Op(0x31).RectBE(R(2, 2, 10, 8)); // paint rect
    w.Op(0x0E).U32(blackColor);
    w.Op(0x07).Pt(2, 2);
    w.Op(0x50).RectBE(R(12, 2, 40, 22)); // frame oval
    w.Op(0x07).Pt(1, 1);
    w.Op(0x20).Pt(0, 30).Pt(59, 30); // line
    w.Op(0x03).U16(kFontIDMonaco);
    w.Op(0x0D).U16(12);
    w.Op(0x28).Pt(2, 38).Text("Nelv");                                                  // long text
    w.Op(0x71).U16(10 + 3 * 4).RectBE(R(44, 2, 58, 20)).Pt(44, 2).Pt(58, 2).Pt(44, 20); // paint polygon
    return w.Finish();
}

TEST(PictPlayer, VersionOneVectorsDrawAsTheCallsWould) {
    World played(60, 40), direct(60, 40);
    Prepare(played);
    Prepare(direct);
    const std::vector<UInt8> pict = VectorPictureV1();
    Draw(pict, played, R(0, 0, 60, 40));
    {
        CurrentPort port(direct);
        ForeColor(redColor);
        Rect r = R(2, 2, 10, 8);
        PaintRect(&r);
        ForeColor(blackColor);
        PenSize(2, 2);
        r = R(12, 2, 40, 22);
        FrameOval(&r);
        PenSize(1, 1);
        MoveTo(0, 30);
        LineTo(59, 30);
        TextFont(kFontIDMonaco);
        TextSize(12);
        MoveTo(2, 38);
        DrawString(reinterpret_cast<ConstStr255Param>("\x04Nelv"));
        TextFont(systemFont);
        TextSize(0);
    }
    // Everything but the triangle, which has no call of its own: compare it by its pixels.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 44; ++x)
            ASSERT_EQ(played.at(x, y), direct.at(x, y)) << x << "," << y;
    EXPECT_EQ(played.at(45, 3), kBlack);                           // inside the triangle, near its right angle
    EXPECT_EQ(played.at(57, 18), kWhite);                          // beyond its long side
    EXPECT_EQ(played.at(5, 5), ARGBPixel(0xFF, 0xDD, 0x08, 0x06)); // the classic red
    PictInfo info;
    PicHandle pic = FromBytes(pict);
    ASSERT_EQ(GetPictInfo(pic, &info, 0, 0, 0, 0), noErr);
    EXPECT_EQ(info.version, 1);
    EXPECT_EQ(info.rectCount, 1);
    EXPECT_EQ(info.ovalCount, 1);
    EXPECT_EQ(info.lineCount, 1);
    EXPECT_EQ(info.textCount, 1);
    EXPECT_EQ(info.polyCount, 1);
    EXPECT_EQ(info.pixMapCount + info.bitMapCount, 0);
    const Rect frame = R(0, 0, 60, 40);
    EXPECT_TRUE(EqualRect(&info.sourceRect, &frame));
    KillPicture(pic);
}

TEST(PictPlayer, ScaledPicturesScaleShapesAndPens) {
    World played(120, 80), direct(120, 80);
    Prepare(played);
    Prepare(direct);
    PictWriter w(2, R(0, 0, 60, 40));
    w.Op(0x07).Pt(2, 1);
    w.Op(0x30).RectBE(R(4, 4, 30, 20));  // frame rect
    w.Op(0x51).RectBE(R(32, 4, 56, 36)); // paint oval
    Draw(w.Finish(), played, R(0, 0, 120, 80));
    {
        CurrentPort port(direct);
        PenSize(4, 2);
        Rect r = R(8, 8, 60, 40);
        FrameRect(&r);
        r = R(64, 8, 112, 72);
        PaintOval(&r);
    }
    EXPECT_EQ(Pixels(played), Pixels(direct));
}

TEST(PictPlayer, VersionTwoColoursPatternsRegionsArcsAndState) {
    World w(64, 48);
    Prepare(w);
    {
        CurrentPort port(w);
        PenSize(3, 3); // the port's own state, to be given back
        RGBColor blue = kRGBBlue;
        RGBForeColor(&blue);
        TextFont(kFontIDTimes);
    }
    PictWriter p(2, R(100, 100, 164, 148));                     // a frame away from the origin
    p.Op(0x001A).U16(0).U16(0xFFFF).U16(0);                     // green
    p.Op(0x0061).RectBE(R(100, 100, 140, 140)).U16(90).U16(90); // paint arc: the quarter from three to six o'clock
    p.Op(0x001A).U16(0).U16(0).U16(0);
    p.Op(0x000A).U32(0xAA55AA55).U32(0xAA55AA55); // fill pattern: a checker
    p.Op(0x000B).Pt(8, 8);
    p.Op(0x0044).RectBE(R(142, 100, 162, 120)); // fill round rect with the pattern
    // Invert a region of two rectangles: rows 130 to 140, columns 142 to 146 and 150 to 154.
    p.Op(0x0083).U16(10 + 2 + 8 + 2 + 2 + 8 + 2 + 2).RectBE(R(142, 130, 154, 140));
    p.U16(130).U16(142).U16(146).U16(150).U16(154).U16(0x7FFF);
    p.U16(140).U16(142).U16(146).U16(150).U16(154).U16(0x7FFF);
    p.U16(0x7FFF);
    p.Op(0x00A1).U16(100).U16(3).U8(1).U8(2).U8(3); // a long comment, passed over
    p.Op(0x0200).U32(0);                            // a reserved opcode of (op >> 8) × 2 bytes
    p.Op(0x8201).U32(4).U32(0);                     // and one of a 32-bit count
    const std::vector<UInt8> pict = p.Finish();
    Draw(pict, w, R(0, 0, 64, 48));
    EXPECT_EQ(w.at(30, 30), kGreen);                                 // in the arc's quarter
    EXPECT_EQ(w.at(10, 30), kWhite);                                 // the quarter from six to nine: not drawn
    EXPECT_EQ(w.at(30, 10), kWhite);                                 // nor the one above
    EXPECT_EQ(w.at(21, 21), kGreen);                                 // by the centre
    EXPECT_EQ(w.at(50, 10), ((50 + 10) % 2 == 0) ? kBlack : kWhite); // the checker: bit 7 − x % 8 of row y
    EXPECT_EQ(w.at(51, 10), ((51 + 10) % 2 == 0) ? kBlack : kWhite);
    EXPECT_EQ(w.at(42, 0), kWhite);  // the round corner
    EXPECT_EQ(w.at(43, 32), kBlack); // inverted
    EXPECT_EQ(w.at(47, 32), kWhite); // between the two
    EXPECT_EQ(w.at(51, 39), kBlack);
    CurrentPort port(w);
    PenState pen;
    GetPenState(&pen);
    EXPECT_EQ(pen.pnSize.h, 3);
    RGBColor fg;
    GetForeColor(&fg);
    EXPECT_EQ(fg.blue, 0xFFFF);
    EXPECT_EQ(fg.red, 0);
    EXPECT_EQ(GetPortTextFont(w), kFontIDTimes);
    PictInfo info;
    PicHandle pic = FromBytes(pict);
    ASSERT_EQ(GetPictInfo(pic, &info, 0, 0, 0, 0), noErr);
    EXPECT_EQ(info.version, 2);
    EXPECT_EQ(info.arcCount, 1);
    EXPECT_EQ(info.rRectCount, 1);
    EXPECT_EQ(info.regionCount, 1);
    EXPECT_EQ(info.commentCount, 1);
    KillPicture(pic);
}

TEST(PictPlayer, ClipAndOriginOfThePicture) {
    World w(40, 40);
    Prepare(w);
    PictWriter p(2, R(0, 0, 40, 40));
    p.Op(0x0001).U16(10).RectBE(R(0, 0, 20, 40));   // clip to the left half
    p.Op(0x0031).RectBE(R(0, 0, 40, 10));           // paint a band: only its left half shows
    p.Op(0x000C).U16(UInt16(-10)).U16(UInt16(-10)); // origin moved: coordinates shift by 10
    p.Op(0x0031).RectBE(R(-10, 10, 0, 20));         // lands at (0, 20) to (10, 30)
    Draw(p.Finish(), w, R(0, 0, 40, 40));
    EXPECT_EQ(w.at(5, 5), kBlack);
    EXPECT_EQ(w.at(25, 5), kWhite);
    EXPECT_EQ(w.at(5, 25), kBlack);
    EXPECT_EQ(w.at(5, 15), kWhite);
}

// Every piece shorter than the whole, and every picture with bytes changed, draws either as a whole or not at
// all; the sanitizers see any read past the end.
TEST(PictPlayer, CutAndDamagedPicturesDrawNothing) {
    std::vector<std::vector<UInt8>> pictures = {VectorPictureV1()};
    {
        PictWriter p(2, R(0, 0, 30, 20));
        p.Op(0x0070 + 1).U16(10 + 12).RectBE(R(0, 0, 20, 20)).Pt(0, 0).Pt(20, 0).Pt(0, 20);
        p.Op(0x0060 + 1).RectBE(R(0, 0, 20, 20)).U16(0).U16(270);
        p.Op(0x002C).U16(8).U16(300).Text("Times"); // a font's name
        p.Op(0x0003).U16(300);
        p.Op(0x0028).Pt(1, 15).Text("Hi");
        p.Op(0x0029).U8(10).Text("there");
        // A packed one-bit bitmap of 16 × 2.
        p.Op(0x0098).U16(2).RectBE(R(0, 0, 16, 2)).RectBE(R(0, 0, 16, 2)).RectBE(R(10, 10, 26, 12)).U16(srcOr);
        p.U8(0x01).U8(0xF0).U8(0x0F).U8(0x00); // row bytes below 8: rows stored unpacked
        pictures.push_back(p.Finish());
    }
    World w(30, 20);
    std::mt19937 random(1234);
    for (const std::vector<UInt8>& whole : pictures) {
        Prepare(w);
        const std::vector<UInt32> blank = Pixels(w);
        for (std::size_t n = 0; n < whole.size(); ++n) {
            Draw(std::vector<UInt8>(whole.begin(), whole.begin() + std::ptrdiff_t(n)), w, R(0, 0, 30, 20));
            ASSERT_EQ(QDError(), paramErr) << n;
            ASSERT_EQ(Pixels(w), blank) << n;
        }
        Draw(whole, w, R(0, 0, 30, 20));
        EXPECT_EQ(QDError(), noErr);
        EXPECT_NE(Pixels(w), blank);
        for (int round = 0; round < 3000; ++round) {
            std::vector<UInt8> bad = whole;
            for (int k = 0; k < 1 + round % 3; ++k)
                bad[10 + random() % (bad.size() - 10)] = UInt8(random());
            Prepare(w);
            Draw(bad, w, R(0, 0, 30, 20));
            PicHandle pic = FromBytes(bad);
            PictInfo info;
            const OSErr infoErr = GetPictInfo(pic, &info, 0, 0, 0, 0);
            KillPicture(pic);
            if (QDError() == paramErr) {
                ASSERT_EQ(Pixels(w), blank) << round;
                ASSERT_EQ(infoErr, paramErr) << round;
            } else {
                ASSERT_EQ(infoErr, noErr) << round;
            }
        }
    }
}

TEST(PictPlayer, HugeShapesCostNoMoreThanThePort) {
    World w(50, 50);
    Prepare(w);
    PictWriter p(2, R(-32000, -32000, 32000, 32000));
    p.Op(0x0061).RectBE(R(-32000, -32000, 32000, 32000)).U16(0).U16(359); // an arc as big as can be
    p.Op(0x0040).RectBE(R(-32000, -32000, 32000, 32000));                 // framed round rect
    p.Op(0x0071).U16(10 + 4 * 8000).RectBE(R(-32000, -32000, 32000, 32000));
    for (int i = 0; i < 8000; ++i)
        p.Pt((i % 2) ? 32000 : -32000, -32000 + 8 * i);
    const std::vector<UInt8> pict = p.Finish();
    const auto start = std::chrono::steady_clock::now();
    Draw(pict, w, R(-32000, -32000, 32000, 32000));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(QDError(), noErr);
    EXPECT_EQ(w.at(25, 25), kBlack);
    EXPECT_LT(seconds, 20.0); // generous: a sanitizer build on a busy machine
}

// A stored region of the given rows: each row's y and the x positions where an edge flips.
std::vector<UInt8> StoredRegion(const Rect& bounds, const std::vector<std::pair<int, std::vector<int>>>& rows) {
    std::vector<UInt8> body;
    auto put = [&](int v) {
        body.push_back(UInt8(UInt16(v) >> 8));
        body.push_back(UInt8(v));
    };
    for (const auto& [y, xs] : rows) {
        put(y);
        for (int x : xs)
            put(x);
        put(0x7FFF);
    }
    put(0x7FFF);
    std::vector<UInt8> out;
    const std::size_t size = 10 + body.size();
    out.push_back(UInt8(size >> 8));
    out.push_back(UInt8(size));
    for (int v : {int(bounds.top), int(bounds.left), int(bounds.bottom), int(bounds.right)}) {
        out.push_back(UInt8(UInt16(v) >> 8));
        out.push_back(UInt8(v));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct RefusedCase {
    const char* what;
    std::vector<UInt8> bytes;
};

// Each picture draws nothing into a 10 × 10 world and reports paramErr.
void ExpectRefused(const std::vector<RefusedCase>& cases) {
    World w(10, 10);
    for (const RefusedCase& c : cases) {
        Prepare(w);
        const std::vector<UInt32> blank = Pixels(w);
        Draw(c.bytes, w, R(0, 0, 10, 10));
        EXPECT_EQ(QDError(), paramErr) << c.what;
        EXPECT_EQ(Pixels(w), blank) << c.what;
    }
}

TEST(PictPlayer, RegionRowsThatChangeNothingShareTheirBand) {
    // Rows that flip no edge (and edges listed twice in a row, which flip back) leave the band as it was.
    PictWriter p(2, R(0, 0, 10, 8));
    p.Op(0x0081);
    for (UInt8 b : StoredRegion(R(2, 1, 8, 7), {{1, {2, 6}}, {2, {}}, {3, {4, 4}}, {4, {}}, {5, {2, 6}}, {6, {}}}))
        p.U8(b);
    World w(10, 8);
    Prepare(w);
    Draw(p.Finish(), w, R(0, 0, 10, 8));
    EXPECT_EQ(QDError(), noErr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(w.at(x, y), (y >= 1 && y < 5 && x >= 2 && x < 6) ? kBlack : kWhite) << x << "," << y;
}

TEST(PictPlayer, AFramedRegionLosesWhatThePenCannotReachInside) {
    // A rectangle with a hole, framed with pens of several sizes: a pixel of the region is painted unless every
    // pixel within the pen's reach (its width across, its height up and down) is inside the region too. A pen far
    // larger than the region frames all of it.
    auto inside = [](int x, int y) {
        return x >= 2 && x < 18 && y >= 2 && y < 14 && !(x >= 8 && x < 12 && y >= 6 && y < 9);
    };
    const std::vector<UInt8> region =
        StoredRegion(R(2, 2, 18, 14), {{2, {2, 18}}, {6, {8, 12}}, {9, {8, 12}}, {14, {2, 18}}});
    for (const auto& [ph, pv] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {2, 5}, {7, 1}, {30000, 30000}}) {
        PictWriter p(2, R(0, 0, 20, 16));
        p.Op(0x0007).Pt(ph, pv);
        p.Op(0x0080);
        for (UInt8 b : region)
            p.U8(b);
        World w(20, 16);
        Prepare(w);
        Draw(p.Finish(), w, R(0, 0, 20, 16));
        ASSERT_EQ(QDError(), noErr);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 20; ++x) {
                bool reached = true;
                for (int dy = -std::min(pv, 20); dy <= std::min(pv, 20) && reached; ++dy)
                    for (int dx = -std::min(ph, 20); dx <= std::min(ph, 20) && reached; ++dx)
                        reached = inside(x + dx, y + dy);
                EXPECT_EQ(w.at(x, y), inside(x, y) && !reached ? kBlack : kWhite)
                    << ph << "x" << pv << " at " << x << "," << y;
            }
    }
}

TEST(PictPlayer, WhatAPictureDeclaresIsBoundedByWhatItHolds) {
    std::vector<RefusedCase> cases;
    {
        // 64 KB of region: 4,000 edges in force, then 7,000 rows that each flip one span further right. Each band
        // holds every edge in force, so read whole this asked for 28 million edges (seconds and a hundred MB).
        std::vector<std::pair<int, std::vector<int>>> rows;
        std::vector<int> first;
        for (int x = 0; x < 4000; ++x)
            first.push_back(2 * x);
        rows.push_back({0, first});
        for (int y = 1; y <= 7000; ++y)
            rows.push_back({y, {9000, 9001}});
        PictWriter p(2, R(0, 0, 10, 10));
        p.Op(0x0081);
        for (UInt8 b : StoredRegion(R(0, 0, 9002, 7001), rows))
            p.U8(b);
        cases.push_back({"region of many edges over many rows", p.Finish()});
    }
    {
        // A packed pixel map of 2,000 rows of 4,000 pixels whose rows would each need 32 packets, in 8 KB.
        PictWriter p(2, R(0, 0, 10, 10));
        p.Op(0x009A).U32(0xFF).U16(0x8000 | 16000).RectBE(R(0, 0, 4000, 2000)).U16(0).U16(4).U32(0);
        p.U32(0x00480000).U32(0x00480000).U16(16).U16(32).U16(3).U16(8).U32(0).U32(0).U32(0);
        p.RectBE(R(0, 0, 4000, 2000)).RectBE(R(0, 0, 10, 10)).U16(srcCopy);
        for (int i = 0; i < 2000; ++i)
            p.U16(2).U8(0x81).U8(0);
        cases.push_back({"rows larger than the picture", p.Finish()});
    }
    ExpectRefused(cases);
}

TEST(PictPlayer, UnknownVersionsAndOpcodesAreRefused) {
    std::vector<RefusedCase> cases;
    {
        PictWriter p(1, R(0, 0, 10, 10));
        p.Op(0x9A); // direct pixels do not exist in version 1
        cases.push_back({"direct bits in version 1", p.Finish()});
    }
    {
        std::vector<UInt8> v3 = {0, 14, 0, 0, 0, 0, 0, 10, 0, 10, 0x00, 0x11, 0x03, 0xFF, 0x00, 0xFF};
        cases.push_back({"version 3", v3});
    }
    {
        PictWriter p(2, R(0, 0, 10, 10));
        p.Op(0x0C00).U32(0xFFFE0000).U32(0).U32(0).RectBE(R(5, 5, 5, 5)).U32(0); // empty source rectangle
        cases.push_back({"empty source", p.Finish()});
    }
    {
        PictWriter p(2, R(0, 0, 10, 10));
        p.Op(0x0071).U16(4).RectBE(R(0, 0, 1, 1)); // polygon size below its header
        cases.push_back({"short polygon", p.Finish()});
    }
    {
        PictWriter p(2, R(0, 0, 10, 10));
        p.Op(0x00A1).U16(0).U16(60000); // a comment longer than the picture
        cases.push_back({"long comment", p.Finish()});
    }
    ExpectRefused(cases);
}

} // namespace
