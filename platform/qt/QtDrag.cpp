/*
 * Carries a drag between the framework's flavours and Qt's MIME data in both directions, and draws
 * the outline shown under the pointer. MimeDataForDrag packs each flavour type into a MIME format
 * of its own and adds files as URLs and text as Unicode for other programs. DragFromMimeData
 * unpacks those formats, takes local files from the URLs, and falls back to plain text when
 * neither gave an item. Both sides must agree on the record layout that PutWord and TakeWord
 * handle.
 */
#include "platform/qt/QtDrag.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"

#include <QMimeData>
#include <QPainter>
#include <QPen>
#include <QUrl>

#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

// One flavour type's MIME data: for each item that has it, the item's reference number, the flavour's flags and
// its length (32 bits each, most significant byte first), then its bytes.
void PutWord(QByteArray& out, UInt32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

bool TakeWord(const QByteArray& in, qsizetype& at, UInt32& value) {
    // With fewer than four bytes left, neither the position nor the value is touched.
    if (at + 4 > in.size())
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | UInt8(in[at + i]);
    at += 4;
    return true;
}

std::optional<FlavorType> FlavorOfMimeType(const QString& format) {
    const QString prefix = QString::fromLatin1(kFlavorMimePrefix);
    // Other programs' formats such as text/plain end here; a type needs exactly the eight digits
    // that FlavorMimeType writes.
    if (!format.startsWith(prefix) || format.size() != prefix.size() + 8)
        return std::nullopt;
    bool ok = false;
    const UInt32 type = format.mid(prefix.size()).toUInt(&ok, 16);
    return ok ? std::optional<FlavorType>(type) : std::nullopt;
}

std::vector<unsigned char> FlavorBytes(DragRef drag, DragItemRef item, FlavorType type) {
    Size size = 0;
    if (GetFlavorDataSize(drag, item, type, &size) != noErr || size <= 0)
        return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    GetFlavorData(drag, item, type, bytes.data(), &size, 0);
    // GetFlavorData sets size to the number of bytes it delivered, which may be less than was
    // asked for.
    bytes.resize(size_t(size));
    return bytes;
}

std::optional<HFSFlavor> FileFlavorOf(const std::string& path) {
    FSRef ref;
    Boolean folder = false;
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, &folder) != noErr)
        return std::nullopt;
    HFSFlavor hfs;
    if (FSRefMakeFSSpec(&ref, &hfs.fileSpec) != noErr)
        return std::nullopt;
    if (folder) {
        hfs.fileType = kFolderFlavorFileType;
        hfs.fileCreator = kFolderFlavorCreator;
    } else if (FInfo info{}; FSpGetFInfo(&hfs.fileSpec, &info) == noErr) {
        hfs.fileType = info.fdType;
        hfs.fileCreator = info.fdCreator;
        hfs.fdFlags = info.fdFlags;
    }
    return hfs;
}

} // namespace

QString FlavorMimeType(FlavorType type) {
    // Padded with zeros to eight hex digits, since FlavorOfMimeType checks the length: 'TEXT'
    // gives 54455854 and the value 0x2A gives 0000002a.
    return QString::fromLatin1(kFlavorMimePrefix) + QStringLiteral("%1").arg(type, 8, 16, QLatin1Char('0'));
}

QMimeData* MimeDataForDrag(DragRef drag) {
    auto* mime = new QMimeData;
    std::map<FlavorType, QByteArray> own;
    // The map sorts by type code, so this list keeps the order in which the types first appeared,
    // and the formats are offered in that order.
    std::vector<FlavorType> order;
    QList<QUrl> urls;
    QString text;
    UInt16 items = 0;
    CountDragItems(drag, &items);
    for (UInt16 i = 1; i <= items; ++i) {
        DragItemRef item = 0;
        GetDragItemReferenceNumber(drag, i, &item);
        UInt16 flavors = 0;
        CountDragItemFlavors(drag, item, &flavors);
        for (UInt16 f = 1; f <= flavors; ++f) {
            FlavorType type = 0;
            FlavorFlags flags = 0;
            GetFlavorType(drag, item, f, &type);
            GetFlavorFlags(drag, item, type, &flags);
            // Flavours meant for the sender alone don't leave the program.
            if ((flags & flavorSenderOnly) != 0)
                continue;
            const std::vector<unsigned char> bytes = FlavorBytes(drag, item, type);
            if (type == kDragFlavorTypeHFS) {
                // A file specification means nothing to another program: its path does.
                HFSFlavor hfs;
                if (bytes.size() >= sizeof hfs) {
                    std::memcpy(&hfs, bytes.data(), sizeof hfs);
                    if (const auto path = files::SpecPath(hfs.fileSpec))
                        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path->string())));
                }
                // File flavours get no private format; they travel as URLs, which is why
                // DragFromMimeData reads URLs even beside its own types.
                continue;
            }
            // Plain text for other programs comes from the first item with text that isn't empty.
            // The flavour is still recorded below with its original Mac bytes, for every item.
            if (type == kScrapFlavorTypeText && text.isEmpty())
                text = QString::fromStdString(MacRomanToUTF8(std::string(bytes.begin(), bytes.end())))
                           .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (own.count(type) == 0)
                order.push_back(type);
            // Records of several items follow one another under one type. Item 1 with flags 0 and
            // the text "Hi" takes 14 bytes: the words 1, 0 and 2, then 48 69.
            QByteArray& data = own[type];
            PutWord(data, item);
            PutWord(data, flags);
            PutWord(data, UInt32(bytes.size()));
            data.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }
    }
    for (FlavorType type : order)
        mime->setData(FlavorMimeType(type), own[type]);
    if (!urls.isEmpty())
        mime->setUrls(urls);
    if (!text.isEmpty())
        mime->setText(text);
    return mime;
}

DragRef DragFromMimeData(const QMimeData& mime) {
    DragRef drag = nullptr;
    NewDrag(&drag);
    dragstate::SetFromOutside(drag);
    bool ownTypes = false;
    for (const QString& format : mime.formats()) {
        const std::optional<FlavorType> type = FlavorOfMimeType(format);
        if (!type)
            continue;
        ownTypes = true;
        const QByteArray data = mime.data(format);
        qsizetype at = 0;
        UInt32 item = 0, flags = 0, length = 0;
        // A record cut short ends the list: what came before it stays.
        while (TakeWord(data, at, item) && TakeWord(data, at, flags) && TakeWord(data, at, length) &&
               at + qsizetype(length) <= data.size()) {
            // MimeDataForDrag doesn't write the sender-only flag, but the bytes come from outside,
            // so it is cleared here as well.
            AddDragItemFlavor(drag, item, *type, data.constData() + at, Size(length), flags & ~flavorSenderOnly);
            at += qsizetype(length);
        }
    }
    DragItemRef next = 1;
    if (!ownTypes && mime.hasUrls()) {
        for (const QUrl& url : mime.urls()) {
            if (!url.isLocalFile())
                continue;
            // The number moves on only when a file was added, so web addresses and unreadable
            // paths leave no gaps: each file becomes an item of its own, counted from 1.
            if (const std::optional<HFSFlavor> hfs = FileFlavorOf(url.toLocalFile().toStdString()))
                AddDragItemFlavor(drag, next++, kDragFlavorTypeHFS, &*hfs, Size(sizeof *hfs), 0);
        }
    } else if (ownTypes && mime.hasUrls()) {
        // Files of another copy of the program come as its URI list beside its own types.
        UInt16 count = 0;
        CountDragItems(drag, &count);
        // Starting above 0x10000 keeps the files apart from small reference numbers the sender's
        // items may have; with two items the first file gets 0x10002. A number already in use
        // would add the file to that item as another flavour.
        next = 0x10000 + count;
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile())
                if (const std::optional<HFSFlavor> hfs = FileFlavorOf(url.toLocalFile().toStdString()))
                    AddDragItemFlavor(drag, next++, kDragFlavorTypeHFS, &*hfs, Size(sizeof *hfs), 0);
    }
    // Counted afresh after the files: a dragged web link has a URL but no local file, so it still
    // arrives as text.
    UInt16 count = 0;
    CountDragItems(drag, &count);
    if (count == 0 && mime.hasText()) {
        QString text = mime.text();
        // The pairs have to go first; replacing single line feeds first would turn "a\r\nb" into
        // "a\r\rb", with an empty line between.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
        const std::string macRoman = UTF8ToMacRoman(text.toStdString());
        AddDragItemFlavor(drag, 1, kScrapFlavorTypeText, macRoman.data(), Size(macRoman.size()), 0);
    }
    return drag;
}

QPixmap OutlinePixmap(DragRef drag, QPoint& hotSpot) {
    const Rect bounds = dragstate::OutlineBounds(drag);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // An empty outline gives a null pixmap and leaves hotSpot as the caller set it.
    if (width <= 0 || height <= 0)
        return QPixmap();
    Point origin{0, 0};
    GetDragOrigin(drag, &origin);
    // The drag's origin measured from the outline's top left corner: an origin at h 120 with the
    // left edge at 100 gives x 20.
    hotSpot = QPoint(origin.h - bounds.left, origin.v - bounds.top);
    // The outline the Mac drew: a grey dotted line along the region's edge, the inside left clear.
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the fill must come before the drawing.
    image.fill(Qt::transparent);
    const QRgb grey = qRgba(64, 64, 64, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // From image coordinates back to those of the outline; a Point takes the vertical
            // value first.
            const Point p{SInt16(bounds.top + y), SInt16(bounds.left + x)};
            if (!dragstate::InOutline(drag, p))
                continue;
            // A pixel inside the outline is on the edge when one of its four neighbours lies
            // outside or when it touches the image's border.
            const bool edge = !dragstate::InOutline(drag, Point{SInt16(p.v - 1), p.h}) ||
                              !dragstate::InOutline(drag, Point{SInt16(p.v + 1), p.h}) ||
                              !dragstate::InOutline(drag, Point{p.v, SInt16(p.h - 1)}) ||
                              !dragstate::InOutline(drag, Point{p.v, SInt16(p.h + 1)}) || x == 0 || y == 0 ||
                              x == width - 1 || y == height - 1;
            // An even sum of x and y picks every other pixel along straight edges: on row 0 those
            // at x 0, 2 and 4.
            if (edge && ((x + y) & 1) == 0)
                image.setPixel(x, y, grey);
        }
    return QPixmap::fromImage(image);
}
