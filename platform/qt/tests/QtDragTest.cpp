// A drag's flavours as the window system's MIME data and back: the program's own types keep every item's flavour
// with its flags and bytes, flavours only the sender sees stay out, files travel as a URI list and texts also as
// plain text; what another program hands over becomes files or a text; a record cut short ends the list.
#include "platform/qt/QtDrag.h"
#include "platform/files/Files.h"
#include "platform/testing/TempFolder.h"

#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct DragDeleter {
    void operator()(OpaqueDragRef* drag) const { DisposeDrag(drag); }
};
using Drag = std::unique_ptr<OpaqueDragRef, DragDeleter>;

Drag NewTestDrag() {
    DragRef drag = nullptr;
    NewDrag(&drag);
    return Drag(drag);
}

std::string Bytes(DragRef drag, DragItemRef item, FlavorType type) {
    char buffer[256] = {};
    Size size = sizeof buffer;
    if (GetFlavorData(drag, item, type, buffer, &size, 0) != noErr)
        return "(none)";
    return std::string(buffer, size_t(size));
}

HFSFlavor FileFlavor(DragRef drag, UInt16 index) {
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, index, &item);
    HFSFlavor hfs;
    Size size = sizeof hfs;
    EXPECT_EQ(GetFlavorData(drag, item, kDragFlavorTypeHFS, &hfs, &size, 0), noErr);
    return hfs;
}

TEST(QtDrag, FlavoursGoOutAsTheProgramsOwnTypesAndComeBackWithTheirFlags) {
    Drag out = NewTestDrag();
    const UInt32 number = 42;
    AddDragItemFlavor(out.get(), 3, FOUR_CHAR_CODE("imag"), &number, sizeof number, 42);
    AddDragItemFlavor(out.get(), 3, kScrapFlavorTypeText, "Caf\x8E\r2", 6, 0); // Mac OS Roman é, a Mac line break
    AddDragItemFlavor(out.get(), 3, FOUR_CHAR_CODE("priv"), "secret", 6, flavorSenderOnly);
    AddDragItemFlavor(out.get(), 9, FOUR_CHAR_CODE("imag"), &number, sizeof number, 8);

    std::unique_ptr<QMimeData> mime(MimeDataForDrag(out.get()));
    EXPECT_TRUE(mime->hasFormat(FlavorMimeType(FOUR_CHAR_CODE("imag"))));
    EXPECT_EQ(FlavorMimeType(kScrapFlavorTypeText), QStringLiteral("application/x-nelv-flavor-54455854"));
    EXPECT_FALSE(mime->hasFormat(FlavorMimeType(FOUR_CHAR_CODE("priv")))) << "only the sender sees it";
    EXPECT_EQ(mime->text(), QStringLiteral("Café\n2"));

    Drag in(DragFromMimeData(*mime));
    UInt16 items = 0;
    CountDragItems(in.get(), &items);
    ASSERT_EQ(items, 2);
    FlavorFlags flags = 0;
    EXPECT_EQ(GetFlavorFlags(in.get(), 3, FOUR_CHAR_CODE("imag"), &flags), noErr);
    EXPECT_EQ(flags, 42u);
    EXPECT_EQ(GetFlavorFlags(in.get(), 9, FOUR_CHAR_CODE("imag"), &flags), noErr);
    EXPECT_EQ(flags, 8u);
    EXPECT_EQ(Bytes(in.get(), 3, kScrapFlavorTypeText), "Caf\x8E\r2");
    EXPECT_EQ(Bytes(in.get(), 3, FOUR_CHAR_CODE("priv")), "(none)");
    DragAttributes attributes = 0;
    GetDragAttributes(in.get(), &attributes);
    EXPECT_EQ(attributes & kDragInsideSenderApplication, 0u) << "read back as from outside";
}

TEST(QtDrag, FilesTravelAsAURIListAndAnotherProgramsFilesAndTextComeIn) {
    TempFolder temp;
    std::ofstream(temp.path() / "Portrait.jpg") << "x";
    std::filesystem::create_directories(temp.path() / "Sitting");

    // Another program's files: one 'hfs ' item each (a folder typed as one); an address that is no local file is
    // left out.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString((temp.path() / "Portrait.jpg").string())),
                   QUrl(QStringLiteral("https://example.invalid/x.jpg")),
                   QUrl::fromLocalFile(QString::fromStdString((temp.path() / "Sitting").string()))});
    Drag in(DragFromMimeData(files));
    UInt16 items = 0;
    CountDragItems(in.get(), &items);
    ASSERT_EQ(items, 2);
    const HFSFlavor picture = FileFlavor(in.get(), 1), folder = FileFlavor(in.get(), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(picture.fileSpec.name + 1), picture.fileSpec.name[0]),
              "Portrait.jpg");
    EXPECT_EQ(folder.fileType, kFolderFlavorFileType);

    // Out again: the files' paths, as the file manager takes them.
    std::unique_ptr<QMimeData> mime(MimeDataForDrag(in.get()));
    ASSERT_EQ(mime->urls().size(), 2);
    EXPECT_EQ(mime->urls()[0].toLocalFile().toStdString(), (temp.path() / "Portrait.jpg").string());

    QMimeData text;
    text.setText(QStringLiteral("Café\r\nline"));
    Drag typed(DragFromMimeData(text));
    EXPECT_EQ(Bytes(typed.get(), 1, kScrapFlavorTypeText), "Caf\x8E\rline");
}

TEST(QtDrag, ARecordCutShortEndsTheList) {
    QByteArray data;
    auto word = [&](UInt32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char((v >> shift) & 0xFF));
    };
    word(1);
    word(0);
    word(3);
    data.append("abc");
    word(2);
    word(0);
    word(1000); // longer than what follows
    data.append("de");
    QMimeData mime;
    mime.setData(FlavorMimeType(kScrapFlavorTypeText), data);
    Drag in(DragFromMimeData(mime));
    UInt16 items = 0;
    CountDragItems(in.get(), &items);
    ASSERT_EQ(items, 1);
    EXPECT_EQ(Bytes(in.get(), 1, kScrapFlavorTypeText), "abc");
}

} // namespace
