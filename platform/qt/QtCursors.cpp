/*
 * Turns the framework's current cursor into a Qt cursor. CursorFor answers theme cursors directly
 * and resource cursors through its map, which QtCursorFromResource fills after checking the
 * resource's shape.
 */
#include "platform/qt/QtCursors.h"

#include "platform/carbon/Resources.h"

#include <QBitmap>

#include <algorithm>

namespace {

constexpr int kCursorSize = 16;
constexpr size_t kCursorBytes = kCursorSize * kCursorSize / 8;

const cocoa::PlistData* CursorBits(const cocoa::PlistValue& resource, std::string_view key) {
    const cocoa::PlistValue* value = resource.find(key);
    // QBitmap::fromData gets a bare pointer and no length, so data of any size but 32 bytes has to
    // be refused here, or Qt could read past its end.
    if (value == nullptr || !value->isData() || value->data().size() != kCursorBytes)
        return nullptr;
    return &value->data();
}

} // namespace

std::optional<QCursor> QtCursorFromResource(SInt16 cursorID) {
    const std::optional<cocoa::PlistValue> resource = GetResourcePlist(FOUR_CHAR_CODE("CURS"), cursorID);
    if (!resource)
        return std::nullopt;
    const cocoa::PlistData* data = CursorBits(*resource, "data");
    const cocoa::PlistData* mask = CursorBits(*resource, "mask");
    const cocoa::PlistValue* hotSpot = resource->find("hotSpot");
    if (data == nullptr || mask == nullptr || hotSpot == nullptr || !hotSpot->isArray() ||
        hotSpot->array().size() != 2 || !hotSpot->array()[0].isInteger() || !hotSpot->array()[1].isInteger())
        return std::nullopt;
    // A hot spot outside the square is taken to its nearest edge, so that the window system never gets one.
    const auto clamp = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, 0, kCursorSize - 1)); };
    const QSize size(kCursorSize, kCursorSize);
    const QBitmap bitmap = QBitmap::fromData(size, data->data(), QImage::Format_Mono);
    const QBitmap maskBitmap = QBitmap::fromData(size, mask->data(), QImage::Format_Mono);
    return QCursor(bitmap, maskBitmap, clamp(hotSpot->array()[0].integer()), clamp(hotSpot->array()[1].integer()));
}

QCursor QtCursorCache::CursorFor(const CursorState& cursor) {
    if (cursor.isTheme)
        return QCursor(cursor.theme == kThemeWatchCursor ? Qt::WaitCursor : Qt::ArrowCursor);
    // A failed read is stored as well, as an empty optional, so a missing resource is looked up
    // once and shows the arrow from then on.
    auto it = fResourceCursors.find(cursor.resourceID);
    if (it == fResourceCursors.end())
        it = fResourceCursors.emplace(cursor.resourceID, QtCursorFromResource(cursor.resourceID)).first;
    return it->second ? *it->second : QCursor(Qt::ArrowCursor);
}
