// Reading goes through the property-list values of the platform layer, in which a UID reads as its number. The
// values cannot hold UIDs, so the writer lays out the binary property list itself: an archive holds only
// dictionaries, arrays, ASCII strings, one integer and UIDs.
#include "station/keyer/MaskArchive.h"

#include "platform/cocoa/PlistValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

namespace {

using cocoa::PlistArray;
using cocoa::PlistValue;

// Largest magnitude ParseMaskRectString accepts for a coordinate. A larger one fails the whole
// string instead of being clamped.
constexpr double kMaxMaskCoordinate = 1e7;

// The object a UID names in "$objects"; null when the reference is not a UID inside the table. A UID of the XML
// form of property lists is a dictionary holding only "CF$UID".
const PlistValue* object(const PlistArray& objects, const PlistValue& reference) {
    const PlistValue* uid = &reference;
    if (reference.isDictionary() && reference.dictionary().size() == 1)
        uid = reference.find("CF$UID");
    // The sign is tested before the cast to unsigned, and the upper bound before the index. With 5
    // objects, UIDs 1 to 4 resolve and 5 gives null.
    if (uid == nullptr || !uid->isInteger() || uid->integer() <= 0 || std::uint64_t(uid->integer()) >= objects.size())
        return nullptr;
    return &objects[std::size_t(uid->integer())];
}

// The UIDs of an archived array's elements; null when the object is no archived array.
const PlistArray* arrayElements(const PlistValue& value) {
    if (!value.isDictionary())
        return nullptr;
    // An archived dictionary carries "NS.objects" too, for its values. The presence of "NS.keys"
    // tells it apart, so its values are not taken for array elements.
    const PlistValue* elements = value.find("NS.objects");
    if (elements == nullptr || !elements->isArray() || value.find("NS.keys") != nullptr)
        return nullptr;
    return &elements->array();
}

// A string object: plain, or an archived mutable string.
const std::string* stringValue(const PlistValue& value) {
    if (value.isString())
        return &value.string();
    if (value.isDictionary())
        if (const PlistValue* text = value.find("NS.string"); text != nullptr && text->isString())
            return &text->string();
    return nullptr;
}

// The binary property list of an archive.
class BinaryPlistWriter {
public:
    enum class Kind { Dict, Array, String, Integer, Uid };
    struct Node {
        Kind kind;
        std::string text = {};           // String
        std::uint64_t number = 0;        // Integer, Uid
        // For a Dict, a and b run in parallel: the key at a[i] belongs to the value at b[i].
        std::vector<std::size_t> a = {}; // Array elements; Dict keys
        std::vector<std::size_t> b = {}; // Dict values
    };

    // Equal texts share one node, whether they serve as dictionary keys or as values, so
    // "NS.objects" is stored once however many arrays use it.
    std::size_t string(const std::string& text) {
        if (auto known = fStrings.find(text); known != fStrings.end())
            return known->second;
        const std::size_t index = add(Node{Kind::String, text});
        fStrings.emplace(text, index);
        return index;
    }
    std::size_t integer(std::uint64_t value) { return add(Node{Kind::Integer, {}, value}); }
    // The value is a position in "$objects"; the returned index is the node that holds this
    // reference. Mixing up the two yields a well-formed file with wrong links.
    std::size_t uid(std::uint64_t value) { return add(Node{Kind::Uid, {}, value}); }
    std::size_t array(std::vector<std::size_t> elements) {
        Node node{Kind::Array};
        node.a = std::move(elements);
        return add(std::move(node));
    }
    std::size_t dict(std::vector<std::pair<std::string, std::size_t>> entries) {
        Node node{Kind::Dict};
        for (auto& [key, value] : entries) {
            node.a.push_back(string(key));
            node.b.push_back(value);
        }
        return add(std::move(node));
    }

    // Layout: an 8-byte header, the objects in node order, a table of their offsets, and a 32-byte
    // trailer. The top argument is the node index of the outermost object.
    std::vector<UInt8> bytes(std::size_t top) const {
        const std::size_t count = fNodes.size();
        // One width serves every object reference in the file, so it is chosen from the node
        // count. With 300 nodes each reference takes 2 bytes.
        const int refSize = count < 256 ? 1 : count < 65536 ? 2 : 4;
        std::vector<UInt8> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        std::vector<std::uint64_t> offsets;
        offsets.reserve(count);
        for (const Node& node : fNodes) {
            offsets.push_back(out.size());
            switch (node.kind) {
            case Kind::Integer:
                // The low digit of an integer marker is the power of two of its byte length: 3
                // means 8 bytes.
                out.push_back(0x13);
                putBigEndian(out, node.number, 8);
                break;
            case Kind::Uid: {
                const int size = node.number < 256 ? 1 : node.number < 65536 ? 2 : 4;
                // A UID marker stores its length minus one. UID 300 becomes 81 01 2C.
                out.push_back(UInt8(0x80 | (size - 1)));
                putBigEndian(out, node.number, size);
                break;
            }
            case Kind::String:
                // This type holds one byte per character, so texts have to be ASCII.
                // ArchiveMaskShapes checks that before it passes any shape string in.
                marker(out, 0x50, node.text.size());
                out.insert(out.end(), node.text.begin(), node.text.end());
                break;
            case Kind::Array:
                marker(out, 0xA0, node.a.size());
                for (std::size_t r : node.a)
                    putBigEndian(out, r, refSize);
                break;
            case Kind::Dict:
                marker(out, 0xD0, node.a.size());
                // The format wants all key references first and then all value references, not
                // alternating pairs.
                for (std::size_t r : node.a)
                    putBigEndian(out, r, refSize);
                for (std::size_t r : node.b)
                    putBigEndian(out, r, refSize);
                break;
            }
        }
        const std::uint64_t tableOffset = out.size();
        // Each object starts before the table, so a width that can hold the table's own offset can
        // hold every entry.
        const int offsetSize = tableOffset < 256 ? 1 : tableOffset < 65536 ? 2 : tableOffset < (1ull << 32) ? 4 : 8;
        for (std::uint64_t offset : offsets)
            putBigEndian(out, offset, offsetSize);
        // Trailer: 6 zero bytes, two width bytes and three 8-byte numbers, 32 in all. A parser
        // finds it by counting back from the end, so nothing may follow it.
        out.insert(out.end(), 6, 0);
        out.push_back(UInt8(offsetSize));
        out.push_back(UInt8(refSize));
        putBigEndian(out, count, 8);
        putBigEndian(out, top, 8);
        putBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    std::size_t add(Node node) {
        fNodes.push_back(std::move(node));
        return fNodes.size() - 1;
    }
    static void putBigEndian(std::vector<UInt8>& out, std::uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i)
            out.push_back(UInt8(value >> (8 * i)));
    }
    // A type marker with its count; counts from 15 up follow as an integer object.
    static void marker(std::vector<UInt8>& out, UInt8 type, std::size_t count) {
        // An array of 3 gets the single byte A3. A string of 20 gets 5F 10 14: the low digit F
        // announces an integer object, here one byte long, holding the count.
        if (count < 15) {
            out.push_back(UInt8(type | count));
            return;
        }
        out.push_back(UInt8(type | 0xF));
        const int size = count < 256 ? 1 : count < 65536 ? 2 : 4;
        out.push_back(UInt8(0x10 | (size == 1 ? 0 : size == 2 ? 1 : 2)));
        putBigEndian(out, count, size);
    }

    std::vector<Node> fNodes;
    std::map<std::string, std::size_t> fStrings;
};

bool plainASCII(const std::string& text) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // pass the upper test. Empty text passes.
    for (unsigned char c : text)
        if (c == 0 || c > 0x7F)
            return false;
    return true;
}

} // namespace

// Gives nullopt for anything malformed or over a limit, but an empty vector for a valid archive
// without shapes, so callers can tell the two apart.
std::optional<std::vector<MaskShapeStrings>> UnarchiveMaskShapes(const void* bytes, std::size_t length) {
    if (bytes == nullptr || length == 0 || length > kMaxMaskArchiveBytes)
        return std::nullopt;
    auto archive = PlistValue::fromBytes(bytes, length);
    if (!archive || !archive->isDictionary())
        return std::nullopt;
    const PlistValue* archiver = archive->find("$archiver");
    const PlistValue* top = archive->find("$top");
    const PlistValue* objects = archive->find("$objects");
    if (archiver == nullptr || !archiver->isString() || archiver->string() != "NSKeyedArchiver" || top == nullptr ||
        objects == nullptr || !objects->isArray())
        return std::nullopt;
    const PlistValue* rootReference = top->find("root");
    if (rootReference == nullptr)
        return std::nullopt;
    const PlistArray& table = objects->array();
    const PlistValue* root = object(table, *rootReference);
    const PlistArray* rootElements = root == nullptr ? nullptr : arrayElements(*root);
    // The limit counts the root's elements before any are skipped, so it also bounds the loop
    // below.
    if (rootElements == nullptr || rootElements->size() > kMaxMaskShapes)
        return std::nullopt;

    std::vector<MaskShapeStrings> shapes;
    for (const PlistValue& reference : *rootElements) {
        const PlistValue* element = object(table, reference);
        // A reference that resolves to nothing rejects the whole archive, unlike an object of
        // another kind, which is only passed over.
        if (element == nullptr)
            return std::nullopt;
        const PlistArray* strings = arrayElements(*element);
        if (strings == nullptr)
            continue; // not an array: skipped, as every reader does
        if (strings->size() > kMaxMaskShapeElements)
            return std::nullopt;
        MaskShapeStrings shape;
        shape.reserve(strings->size());
        for (const PlistValue& stringReference : *strings) {
            const PlistValue* item = object(table, stringReference);
            const std::string* text = item == nullptr ? nullptr : stringValue(*item);
            if (text == nullptr || text->size() > kMaxMaskStringLength)
                return std::nullopt;
            // Copied, because the text belongs to the parsed archive, which ends with this
            // function.
            shape.push_back(*text);
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// Works in two passes: the first assigns UIDs and checks limits, the second emits objects in
// exactly that order. Shapes {a, b} and {b, c} give $null 0, root 1, first shape 2, a 3, b 4,
// second shape 5, c 6, class 7.
std::optional<std::vector<UInt8>> ArchiveMaskShapes(const std::vector<MaskShapeStrings>& shapes) {
    if (shapes.size() > kMaxMaskShapes)
        return std::nullopt;
    BinaryPlistWriter writer;
    // "$objects": "$null", the root array, then each shape followed by its strings, then the class.
    std::vector<std::pair<std::string, std::size_t>> objectEntries;
    // Node indexes in "$objects" order: an entry's position here is its UID. The same node may
    // appear twice, for instance when a shape's text equals "$null", and each position still
    // counts.
    std::vector<std::size_t> objectNodes;
    objectNodes.push_back(writer.string("$null"));
    std::map<std::string, std::uint64_t> stringUids;
    const std::uint64_t rootUid = 1;
    // UIDs are the positions in "$objects"; lay out the positions first.
    std::uint64_t next = 2;
    std::vector<std::uint64_t> shapeUids;
    std::vector<std::vector<std::uint64_t>> elementUids;
    std::vector<std::string> newStrings;
    for (const MaskShapeStrings& shape : shapes) {
        if (shape.size() > kMaxMaskShapeElements)
            return std::nullopt;
        shapeUids.push_back(next++);
        std::vector<std::uint64_t> uids;
        for (const std::string& text : shape) {
            if (!plainASCII(text) || text.size() > kMaxMaskStringLength)
                return std::nullopt;
            auto known = stringUids.find(text);
            // A text gets a UID at its first appearance only; later uses refer back to it.
            // newStrings therefore lists the distinct texts in rising UID order.
            if (known == stringUids.end()) {
                known = stringUids.emplace(text, next++).first;
                newStrings.push_back(text);
            }
            uids.push_back(known->second);
        }
        elementUids.push_back(std::move(uids));
    }
    // The class takes the first number left over, so its object has to be appended last.
    const std::uint64_t classUid = next;

    auto uidArray = [&](const std::vector<std::uint64_t>& uids) {
        std::vector<std::size_t> nodes;
        for (std::uint64_t uid : uids)
            nodes.push_back(writer.uid(uid));
        return nodes;
    };
    auto archivedArray = [&](const std::vector<std::uint64_t>& uids) {
        return writer.dict({{"NS.objects", writer.array(uidArray(uids))}, {"$class", writer.uid(classUid)}});
    };
    objectNodes.push_back(archivedArray(shapeUids));
    // Cursor into newStrings that only moves forward. A repeated text never matches the entry it
    // points at, so it is not emitted twice: in the example, b in the second shape is passed over
    // and c is taken.
    std::size_t stringIndex = 0;
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        objectNodes.push_back(archivedArray(elementUids[s]));
        // The strings this shape archived first follow it.
        for (std::uint64_t uid : elementUids[s])
            if (stringIndex < newStrings.size() && uid == stringUids[newStrings[stringIndex]])
                objectNodes.push_back(writer.string(newStrings[stringIndex++]));
    }
    const std::size_t classes =
        writer.array({writer.string("NSMutableArray"), writer.string("NSArray"), writer.string("NSObject")});
    objectNodes.push_back(writer.dict({{"$classname", writer.string("NSMutableArray")}, {"$classes", classes}}));

    const std::size_t objectsNode = writer.array(objectNodes);
    const std::size_t topNode = writer.dict({{"root", writer.uid(rootUid)}});
    const std::size_t archive = writer.dict({{"$archiver", writer.string("NSKeyedArchiver")},
                                             {"$objects", objectsNode},
                                             {"$top", topNode},
                                             {"$version", writer.integer(100000)}});
    return writer.bytes(archive);
}

// Takes the first four numbers found and ignores the punctuation between them, so "{{10, 20}, {30,
// 40}}" gives 10, 20, 30, 40. Missing numbers stay 0, and text without any still succeeds. On
// failure *values is left untouched.
bool ParseMaskRectString(const std::string& text, MaskRectValues* values) {
    double numbers[4] = {0, 0, 0, 0};
    int found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && found < 4) {
        const char c = *p;
        const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!starts) {
            ++p;
            continue;
        }
        double value = 0;
        const auto [stop, error] = std::from_chars(p, end, value);
        // A lone "-" or "." starts no number; stepping over one character keeps the scan moving.
        if (error != std::errc() || stop == p) {
            ++p;
            continue;
        }
        // from_chars also reads "-inf" and "-nan", which the leading minus lets through to here.
        // The finiteness test is needed for NaN, since comparing it with the limit is false.
        if (!std::isfinite(value) || std::fabs(value) > kMaxMaskCoordinate)
            return false;
        numbers[found++] = value;
        p = stop;
    }
    *values = MaskRectValues{numbers[0], numbers[1], numbers[2], numbers[3]};
    return true;
}

std::string MaskRectString(double x, double y, double w, double h) {
    // The shortest form that reads back as the same number, as the Foundation prints them.
    auto number = [](double value) {
        char text[32];
        // to_chars writes no terminating zero, so the string's end comes from result.ptr. The
        // shortest form of a double takes at most 24 characters, which fits the buffer. It may use
        // an exponent, which ParseMaskRectString reads back.
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    };
    return "{{" + number(x) + ", " + number(y) + "}, {" + number(w) + ", " + number(h) + "}}";
}
