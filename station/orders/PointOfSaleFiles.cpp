/*
 * Exchanges one order with the point-of-sale program through two text files in a folder. Going
 * out, FormatPOSOrderFile builds the text from the queued prints and WritePOSOrderFile puts it on
 * disk. Coming back, ReadPOSReplyFile loads the reply through TImporter and hands its entry text
 * to InterpretPOSReply, which needs the same queue again to give each paid entry its marked
 * pictures back. Problems are told to the operator here, so a caller gets just a bool or a count.
 */
#include "station/orders/PointOfSaleFiles.h"

#include "foundation/Messages.h"
#include "platform/macapp/TFile.h"
#include "prefs/PrintPackages.h"
#include "station/orders/DatabaseRecords.h"
#include "station/orders/TImporter.h"
#include "widgets/FieldFormatting.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

namespace {

constexpr char kTab = 9;
constexpr char kCR = 13;

std::string TextOf(const CStr255_AC& text) {
    return text.ToString();
}

// The first byte holds the length, so at most 255 bytes of the text are kept and no terminator is
// written.
void SetPascal(Str255 target, std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), 255);
    target[0] = UInt8(n);
    std::copy_n(text.data(), n, target + 1);
}

bool SamePicture(const tSessionPrintStruct& a, const tSessionPrintStruct& b) {
    return a.imageNumber == b.imageNumber && a.packageNumber == b.packageNumber;
}

} // namespace

std::string FormatPOSOrderFile(const tSessionPrintStruct* entries, SInt16 count, const CStr255_AC& date,
                               const CStr255_AC& time, const POSPictureName& pictureName) {
    std::string text = "versNum\torderNumber\torderDate\torderTime\t"
                       "orderList ( upcName, displayName, photoName, qty, unitPrice, extPrice)";
    text += kCR;
    text += "V1001\ttarnomyOrderNo\t" + TextOf(date) + kTab + TextOf(time) + kTab;
    for (SInt16 i = 0; i < count; ++i) {
        const tSessionPrintStruct& entry = entries[i];
        // The price is read once, so the unit price and the extended price of an entry agree: at
        // 4.00 and quantity 3 the last field is the text of 12.00.
        const Float32 price = GetPackagePrice(entry.packageNumber);
        const CStr255_AC picture = pictureName ? pictureName(entry.imageNumber) : CStr255_AC();
        text += TextOf(GetMyPackageUPC(entry.packageNumber)) + "," + TextOf(GetMyPackageName(entry.packageNumber)) +
                "," + TextOf(picture) + "," + std::to_string(entry.quantity) + "," + TextOf(floatToString(price)) +
                "," + TextOf(floatToString(price * Float32(entry.quantity))) + "~";
    }
    text += kCR;
    return text;
}

bool WritePOSOrderFile(const FSSpec& folder, std::string_view text) {
    const std::optional<std::filesystem::path> path = files::SpecPath(folder);
    bool written = false;
    if (path.has_value()) {
        const std::filesystem::path file = *path / kPOSOrderFileName;
        // The earlier order is deleted before the new one is opened, so that a failed open does
        // not leave it behind to be taken for this one. The error of the deletion is ignored
        // because opening and writing decide the result.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // The flush brings out errors that buffered writing would otherwise hide until the stream
        // is destroyed, when the result is already decided.
        written = out && out.write(text.data(), std::streamsize(text.size())) && out.flush();
    }
    if (!written)
        DisplayNormalMessage("The order could not be written for the point of sale\xC9");
    return written;
}

SInt16 InterpretPOSReply(std::string_view entryText, const tSessionPrintStruct* queue, SInt16 queueCount,
                         const POSImageNumber& imageNumberOf, tSessionPrintStruct* entries) {
    // The entries one at a time, in file order, with the importer's field rules.
    std::vector<tSessionPrintStruct> taken;
    std::vector<bool> marksUsed(size_t(std::max<SInt16>(queueCount, 0)), false);
    bool tooMany = false;
    size_t start = 0;
    // Each piece runs up to and including its "~": "a,b~c,d~e" gives "a,b~" and "c,d~", and the
    // unended "e" is dropped. `start` moves on before any `continue`, so a skipped piece is not
    // met again.
    for (size_t end = entryText.find('~'); end != std::string_view::npos; end = entryText.find('~', start)) {
        const std::string_view piece = entryText.substr(start, end - start + 1);
        start = end + 1;
        const std::unique_ptr<TDataList> list = TImporter::ReadFieldsFromArrayWithDelimiter(piece, '~', ',');
        const TRecordObject* record = list != nullptr && list->GetSize() == 1 ? list->At(1) : nullptr;
        if (record == nullptr)
            continue;
        // Only entries already taken count toward the limit, so one left out for its picture uses
        // no place. The flag puts the message off until after the loop, so that it appears once.
        if (SInt16(taken.size()) == kSessionPrintEntries) {
            tooMany = true;
            continue;
        }
        tSessionPrintStruct entry;
        const CStr255_AC upc = record->Get(1);
        entry.packageNumber = getPackageNumberFromUPC(upc.Ptr());
        const CStr255_AC picture = record->Get(3);
        const SInt16 image = imageNumberOf ? imageNumberOf(picture) : SInt16(-1);
        // A missing picture matters only when the entry has a package; an entry without a package
        // stays, with image number 0.
        if (entry.packageNumber > 0 && image < 1) {
            DisplayNormalMessage(("The point of sale names a picture that is not in the list: " + TextOf(picture) +
                                  "; it is not printed.")
                                     .c_str());
            continue;
        }
        entry.imageNumber = image < 1 ? 0 : UInt32(image);
        // Text that is no number gives 0, and 70000 is held at 32767.
        const long quantity = std::atol(std::string(record->View(4)).c_str());
        entry.quantity =
            SInt16(std::clamp<long>(quantity, std::numeric_limits<SInt16>::min(), std::numeric_limits<SInt16>::max()));
        SetPascal(entry.upcText, record->View(1));
        SetPascal(entry.displayName, record->View(2));
        SetPascal(entry.unitPriceText, record->View(5));
        SetPascal(entry.extPriceText, record->View(6));
        for (SInt16 q = 0; q < queueCount; ++q) {
            // Each queued entry gives its marks away once. When the same picture and package is
            // queued twice, the first reply entry gets the marks of the first and the second those
            // of the second, instead of both getting the first.
            if (!marksUsed[size_t(q)] && SamePicture(queue[q], entry)) {
                marksUsed[size_t(q)] = true;
                entry.markedCount = std::clamp<SInt16>(queue[q].markedCount, 0, kSessionMarkedImages);
                std::copy_n(queue[q].markedImages, kSessionMarkedImages, entry.markedImages);
                break;
            }
        }
        taken.push_back(entry);
    }
    if (tooMany)
        DisplayNormalMessage("The point of sale sent more than 30 entries; only the first 30 are taken.");
    // The reply is taken in the order of its product codes, as the record list keeps it.
    std::stable_sort(taken.begin(), taken.end(), [](const tSessionPrintStruct& a, const tSessionPrintStruct& b) {
        // The sort is stable, so entries with equal codes keep the reply's order. The marks were
        // copied into the entries before this and move with them.
        return TDataList::CompareStrings(CStr255_AC(a.upcText), CStr255_AC(b.upcText)) < 0;
    });
    std::copy(taken.begin(), taken.end(), entries);
    return SInt16(taken.size());
}

SInt16 ReadPOSReplyFile(const FSSpec& folder, const tSessionPrintStruct* queue, SInt16 queueCount,
                        const POSImageNumber& imageNumberOf, tSessionPrintStruct* entries) {
    const std::optional<std::filesystem::path> path = files::SpecPath(folder);
    FSSpec reply{};
    std::error_code ignored;
    if (!path.has_value() || !std::filesystem::is_regular_file(*path / kPOSReplyFileName, ignored) ||
        FSMakeFSSpec(folder.vRefNum, folder.parID, CStr255_AC(kPOSReplyFileName), &reply) != noErr) {
        DisplayNormalMessage("An error occured while trying to read: tarnomyReplyOrderFile");
        return 0;
    }
    TFile file(reply);
    TImporter importer;
    std::vector<char> buffer(static_cast<size_t>(kImportChunkBytes));
    const long length = importer.NewReadImportFileWithDelimiter(&file, kCR, kTab, buffer.data());
    importer.CloseImportFile();
    // The length is tested before the cast, since a negative one would turn into a huge size_t.
    // The text is only a view into `buffer`, which must outlive the call.
    const SInt16 taken = length > 0 ? InterpretPOSReply(std::string_view(buffer.data(), size_t(length)), queue,
                                                        queueCount, imageNumberOf, entries)
                                    : SInt16(0);
    if (taken == 0)
        DisplayNormalMessage("The point of sale's reply holds no order to print.");
    return taken;
}
