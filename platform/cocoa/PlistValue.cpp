// Property-list values and their XML and binary forms, read and written through libplist. Input is checked
// before libplist sees it: libplist parses, writes and frees nested containers recursively, so a deeply
// nested file from outside would overflow the stack, and it stops the program with an assertion on a text
// holding a NUL character.
#include "platform/cocoa/PlistValue.h"

#include "platform/posix/AtomicFile.h"

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace cocoa {

namespace {

// Deeper than any list this system writes by far, and shallow enough for libplist's recursion on any thread.
constexpr int kMaxPlistDepth = 512;
// Larger files are not property lists of ours; libplist takes at most 4 GB anyway.
constexpr std::uintmax_t kMaxPlistFileSize = 256u * 1024 * 1024;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistFree>;

// Depth of the containers (<array>, <dict>) of an XML property list, found by reading the tags as libplist
// reads them: a tag ends at the first '<' or '>' outside double quotes (so `<array "/>">` opens a level), and
// processing instructions and the document type skip quoted text too. Comments and CDATA sections are skipped
// as libplist skips them. -1 when a construct is not closed or a tag runs into the next one. A tag is counted as
// opening a level whenever libplist could take it for one, so the answer is never below the depth libplist builds.
int XMLContainerDepth(std::string_view text) {
    constexpr std::size_t npos = std::string_view::npos;
    auto startsWith = [&](std::size_t pos, std::string_view what) { return text.substr(pos, what.size()) == what; };
    auto skipPast = [&](std::size_t pos, std::string_view end) {
        std::size_t found = text.find(end, pos);
        return found == npos ? found : found + end.size();
    };
    // The first of `stops` at or after `pos` outside double-quoted text; npos when there is none or a quote is
    // not closed.
    auto findOutsideQuotes = [&](std::size_t pos, std::string_view stops) {
        while (pos < text.size()) {
            if (text[pos] == '"') {
                pos = text.find('"', pos + 1);
                if (pos == npos)
                    return npos;
            } else if (stops.find(text[pos]) != npos) {
                return pos;
            }
            ++pos;
        }
        return npos;
    };
    // The end of `what` at or after `pos`, quoted text skipped; npos when there is none.
    auto skipPastOutsideQuotes = [&](std::size_t pos, std::string_view what) {
        while (pos < text.size()) {
            if (startsWith(pos, what))
                return pos + what.size();
            if (text[pos] == '"') {
                pos = text.find('"', pos + 1);
                if (pos == npos)
                    return npos;
            }
            ++pos;
        }
        return npos;
    };
    auto isNameEnd = [&](std::size_t pos) {
        if (pos >= text.size())
            return true;
        char c = text[pos];
        return c == '>' || c == '<' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };

    int depth = 0;
    int maxDepth = 0;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != npos) {
        if (startsWith(pos, "<!--")) {
            pos = skipPast(pos + 4, "-->");
        } else if (startsWith(pos, "<![CDATA[")) {
            pos = skipPast(pos + 9, "]]>");
        } else if (startsWith(pos, "<?")) {
            pos = skipPastOutsideQuotes(pos + 1, "?>");
        } else if (startsWith(pos, "<!DOCTYPE")) {
            pos = findOutsideQuotes(pos + 9, "[>");
            if (pos != npos)
                pos = text[pos] == '>' ? pos + 1 : skipPastOutsideQuotes(pos, "]>");
        } else if (startsWith(pos, "<!")) {
            return -1; // libplist takes no other declaration
        } else {
            const bool closing = startsWith(pos, "</");
            const std::size_t name = pos + (closing ? 2 : 1);
            std::size_t nameEnd = name;
            while (nameEnd < text.size() && std::string_view(" \r\n\t<>").find(text[nameEnd]) == npos)
                ++nameEnd;
            const std::size_t close =
                nameEnd < text.size() && text[nameEnd] == '>' ? nameEnd : findOutsideQuotes(nameEnd, "<>");
            if (close == npos || text[close] != '>')
                return -1;
            const bool container =
                (startsWith(name, "array") && isNameEnd(name + 5)) || (startsWith(name, "dict") && isNameEnd(name + 4));
            if (container) {
                if (closing)
                    depth = depth > 0 ? depth - 1 : 0;
                else if (text[close - 1] != '/')
                    maxDepth = std::max(maxDepth, ++depth);
            }
            pos = close + 1;
        }
        if (pos == npos)
            return -1;
    }
    return maxDepth;
}

std::uint64_t ReadBigEndian(const std::uint8_t* p, unsigned size) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// What libplist builds from a binary list of `length` bytes may hold at most this many values and bytes of text
// and data. A list shares objects by reference, and libplist gives every reference its own copy, so a small file
// whose arrays each refer twice to the next would expand without end. A list that shares no container expands to
// at most one value per reference, so to fewer values than it has bytes; shared texts may repeat their bytes.
std::uint64_t MaxExpandedValues(std::size_t length) {
    return (std::uint64_t(1) << 16) + length;
}
std::uint64_t MaxExpandedBytes(std::size_t length) {
    return std::min<std::uint64_t>((std::uint64_t(1) << 20) + 16 * std::uint64_t(length), UINT32_MAX);
}

// Depth of the containers of a binary property list, found from its offset table and object references
// without recursion; -1 when the table or a reference points outside the list, objects contain each other, a
// string holds a NUL character, or the list expands beyond MaxExpandedValues or MaxExpandedBytes as libplist
// copies each shared object once per reference.
int BinaryContainerDepth(const std::uint8_t* bytes, std::size_t length) {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    if (length < kHeader + kTrailer)
        return -1;
    const std::uint8_t* trailer = bytes + length - kTrailer;
    const unsigned offsetSize = trailer[6];
    const unsigned refSize = trailer[7];
    const std::uint64_t objectCount = ReadBigEndian(trailer + 8, 8);
    const std::uint64_t topObject = ReadBigEndian(trailer + 16, 8);
    const std::uint64_t offsetTable = ReadBigEndian(trailer + 24, 8);
    const std::size_t objectsEnd = length - kTrailer;
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || objectCount == 0 ||
        topObject >= objectCount || offsetTable < kHeader || offsetTable > objectsEnd ||
        objectCount > (objectsEnd - offsetTable) / offsetSize)
        return -1;
    const std::uint64_t maxValues = MaxExpandedValues(length);
    const std::uint64_t maxBytes = MaxExpandedBytes(length);

    struct Container {
        bool isContainer = false;
        std::size_t refs = 0;      // where the references start
        std::uint64_t count = 0;   // how many references
        std::uint64_t payload = 0; // bytes of text or data of a leaf
    };
    // Reads the count of an object whose marker is at `offset` (the low four bits, or an integer after the
    // marker when they are all set) and the position after it; false when it lies outside the objects.
    auto countOf = [&](std::size_t offset, std::uint64_t& count, std::size_t& pos) {
        count = bytes[offset] & 0x0F;
        pos = offset + 1;
        if (count != 0x0F)
            return true;
        if (pos >= offsetTable || (bytes[pos] >> 4) != 0x1 || (bytes[pos] & 0x0F) > 3)
            return false;
        unsigned countSize = 1u << (bytes[pos] & 0x0F);
        if (pos + 1 + countSize > offsetTable)
            return false;
        count = ReadBigEndian(bytes + pos + 1, countSize);
        pos += 1 + countSize;
        return true;
    };
    // Reads object `index`'s references; false when the object lies outside the list, or is a string with a
    // NUL character in it (libplist stops on those with an assertion, and they could not be written again
    // anyway).
    auto containerOf = [&](std::uint64_t index, Container& out) {
        std::uint64_t offset = ReadBigEndian(bytes + offsetTable + index * offsetSize, offsetSize);
        if (offset < kHeader || offset >= offsetTable)
            return false;
        unsigned kind = bytes[offset] >> 4;
        out = {};
        std::uint64_t count = 0;
        std::size_t pos = 0;
        if (kind == 0x4) { // data
            if (!countOf(offset, count, pos) || count > offsetTable - pos)
                return false;
            out.payload = count;
            return true;
        }
        if (kind == 0x5 || kind == 0x6) { // ASCII and UTF-16 strings
            if (!countOf(offset, count, pos))
                return false;
            const std::uint64_t unit = kind == 0x5 ? 1 : 2;
            if (count > (offsetTable - pos) / unit)
                return false;
            for (std::uint64_t i = 0; i < count; ++i)
                if (bytes[pos + i * unit] == 0 && (unit == 1 || bytes[pos + i * unit + 1] == 0))
                    return false;
            out.payload = count * unit;
            return true;
        }
        // Arrays, ordered sets, sets and dictionaries hold references; everything else is a leaf.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return true;
        if (!countOf(offset, count, pos))
            return false;
        std::uint64_t available = (offsetTable - pos) / refSize;
        if (count > available || (kind == 0xD && count > available / 2))
            return false;
        out.isContainer = true;
        out.refs = pos;
        out.count = kind == 0xD ? 2 * count : count;
        return true;
    };

    // Each object's depth and expanded size are found once (objects may be shared), walking with an explicit
    // stack; a shared object adds its expanded size again wherever it is referred to.
    constexpr std::int16_t kUnknown = -1;
    constexpr std::int16_t kOpen = -2;
    std::vector<std::int16_t> depthOf(objectCount, kUnknown);
    std::vector<std::uint32_t> valuesOf(objectCount, 0);
    std::vector<std::uint32_t> bytesOf(objectCount, 0);
    struct Frame {
        std::uint64_t index;
        Container container;
        std::uint64_t next = 0;
        int deepestChild = 0;
        std::uint64_t values = 1; // itself and what it holds, expanded
        std::uint64_t bytes = 0;
    };
    // Adds a child's expanded size to its container's; false once the list is too large.
    auto add = [&](Frame& frame, std::uint64_t values, std::uint64_t payload) {
        frame.values += values;
        frame.bytes += payload;
        return frame.values <= maxValues && frame.bytes <= maxBytes;
    };
    std::vector<Frame> stack;
    Container top;
    if (!containerOf(topObject, top))
        return -1;
    if (!top.isContainer)
        return 0;
    depthOf[topObject] = kOpen;
    stack.push_back({topObject, top});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.container.count) {
            int depth = frame.deepestChild + 1;
            depthOf[frame.index] = std::int16_t(depth);
            valuesOf[frame.index] = std::uint32_t(frame.values);
            bytesOf[frame.index] = std::uint32_t(frame.bytes);
            const std::uint64_t values = frame.values;
            const std::uint64_t payload = frame.bytes;
            stack.pop_back();
            if (stack.empty())
                return depth;
            stack.back().deepestChild = std::max(stack.back().deepestChild, depth);
            if (!add(stack.back(), values, payload))
                return -1;
            continue;
        }
        std::uint64_t child = ReadBigEndian(bytes + frame.container.refs + frame.next * refSize, refSize);
        ++frame.next;
        if (child >= objectCount || depthOf[child] == kOpen)
            return -1; // a reference outside the list, or an object inside itself
        if (depthOf[child] != kUnknown) {
            frame.deepestChild = std::max(frame.deepestChild, int(depthOf[child]));
            if (!add(frame, valuesOf[child], bytesOf[child]))
                return -1;
            continue;
        }
        Container container;
        if (!containerOf(child, container))
            return -1;
        if (!container.isContainer) {
            depthOf[child] = 0;
            valuesOf[child] = 1;
            bytesOf[child] = std::uint32_t(std::min<std::uint64_t>(container.payload, UINT32_MAX));
            if (!add(frame, 1, container.payload))
                return -1;
            continue;
        }
        if (stack.size() >= std::size_t(kMaxPlistDepth))
            return kMaxPlistDepth + 1;
        depthOf[child] = kOpen;
        stack.push_back({child, container});
    }
    return -1;
}

// Dates go through libplist as whole seconds and microseconds since 2001, in 32 bits: dates beyond its range
// (before 1933 or after 2069) are kept at the nearest end of it.
void SplitDate(double seconds, std::int32_t& sec, std::int32_t& usec) {
    if (std::isnan(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, double(INT32_MIN), double(INT32_MAX));
    double whole = std::floor(seconds);
    double micro = std::round((seconds - whole) * 1e6);
    if (micro >= 1e6 && whole < double(INT32_MAX)) {
        whole += 1;
        micro = 0;
    }
    sec = std::int32_t(whole);
    usec = std::int32_t(std::min(micro, 999999.0));
}

// libplist keeps a date as one double and hands it out as its whole seconds, cut toward zero, and the
// fraction's microseconds without their sign (later versions give the sign): a date in the second before 2001
// therefore comes back as the same fraction after 2001.
double JoinDate(std::int32_t sec, std::int32_t usec) {
    if (usec >= 0 && sec < 0)
        return double(sec) - double(usec) / 1e6;
    return double(sec) + double(usec) / 1e6;
}

plist_t ToNode(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::Dictionary: {
        plist_t node = plist_new_dict();
        for (const auto& [key, item] : value.dictionary())
            plist_dict_set_item(node, key.c_str(), ToNode(item));
        return node;
    }
    case PlistValue::Type::Array: {
        plist_t node = plist_new_array();
        for (const auto& item : value.array())
            plist_array_append_item(node, ToNode(item));
        return node;
    }
    case PlistValue::Type::String:
        return plist_new_string(value.string().c_str());
    case PlistValue::Type::Data: {
        const PlistData& data = value.data();
        static const char kEmpty = 0;
        return plist_new_data(data.empty() ? &kEmpty : reinterpret_cast<const char*>(data.data()), data.size());
    }
    case PlistValue::Type::Integer:
        // libplist keeps every integer as 64 bits and writes negative ones with their sign.
        return plist_new_uint(std::uint64_t(value.integer()));
    case PlistValue::Type::Real:
        return plist_new_real(value.real());
    case PlistValue::Type::Boolean:
        return plist_new_bool(value.boolean() ? 1 : 0);
    case PlistValue::Type::Date: {
        std::int32_t sec = 0;
        std::int32_t usec = 0;
        SplitDate(value.date().secondsSince2001, sec, usec);
        return plist_new_date(sec, usec);
    }
    }
    return plist_new_dict();
}

// The value of a libplist node `depth` containers down; nothing for a container deeper than kMaxPlistDepth, so
// that whatever got past the checks of the file's text never takes this recursion further.
std::optional<PlistValue> FromNode(plist_t node, int depth) {
    if (!node)
        return std::nullopt;
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_DICT || type == PLIST_ARRAY) && depth >= kMaxPlistDepth)
        return std::nullopt;
    switch (type) {
    case PLIST_DICT: {
        PlistDictionary dictionary;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return std::nullopt;
        bool ok = true;
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!key && !item)
                break;
            std::optional<PlistValue> value = key && item ? FromNode(item, depth + 1) : std::nullopt;
            if (value)
                dictionary.insert_or_assign(key, std::move(*value));
            std::free(key);
            if (!value) {
                ok = false; // a key without a value, or a value that is no property-list value
                break;
            }
        }
        std::free(iter);
        if (!ok)
            return std::nullopt;
        return PlistValue(std::move(dictionary));
    }
    case PLIST_ARRAY: {
        PlistArray array;
        std::uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::optional<PlistValue> item = FromNode(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            array.push_back(std::move(*item));
        }
        return PlistValue(std::move(array));
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* text = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING)
            plist_get_string_val(node, &text);
        else
            plist_get_key_val(node, &text);
        std::string value = text ? text : "";
        std::free(text);
        return PlistValue(std::move(value));
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        PlistData data;
        if (bytes)
            data.assign(reinterpret_cast<std::uint8_t*>(bytes), reinterpret_cast<std::uint8_t*>(bytes) + length);
        std::free(bytes);
        return PlistValue(std::move(data));
    }
    case PLIST_UINT:
    case PLIST_UID: {
        std::uint64_t v = 0;
        if (plist_get_node_type(node) == PLIST_UINT)
            plist_get_uint_val(node, &v);
        else
            plist_get_uid_val(node, &v);
        // Integers are signed 64-bit values here, as Cocoa reads them; libplist hands negative ones back in
        // two's complement.
        return PlistValue(std::int64_t(v));
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return PlistValue(v);
    }
    case PLIST_BOOLEAN: {
        std::uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return PlistValue(v != 0);
    }
    case PLIST_DATE: {
        std::int32_t sec = 0;
        std::int32_t usec = 0;
        plist_get_date_val(node, &sec, &usec);
        return PlistValue(PlistDate{JoinDate(sec, usec)});
    }
    case PLIST_NONE:
        break;
    }
    return std::nullopt;
}

} // namespace

PlistValue::PlistValue() : fValue(PlistDictionary{}) {}
PlistValue::PlistValue(PlistDictionary v) : fValue(std::move(v)) {}
PlistValue::PlistValue(PlistArray v) : fValue(std::move(v)) {}
PlistValue::PlistValue(std::string v) : fValue(std::move(v)) {}
PlistValue::PlistValue(const char* v) : fValue(std::string(v ? v : "")) {}
PlistValue::PlistValue(PlistData v) : fValue(std::move(v)) {}
PlistValue::PlistValue(std::int64_t v) : fValue(v) {}
PlistValue::PlistValue(int v) : fValue(std::int64_t(v)) {}
PlistValue::PlistValue(double v) : fValue(v) {}
PlistValue::PlistValue(bool v) : fValue(v) {}
PlistValue::PlistValue(PlistDate v) : fValue(v) {}

PlistValue::Type PlistValue::type() const {
    return Type(fValue.index());
}

const PlistDictionary& PlistValue::dictionary() const {
    return std::get<PlistDictionary>(fValue);
}
PlistDictionary& PlistValue::dictionary() {
    return std::get<PlistDictionary>(fValue);
}
const PlistArray& PlistValue::array() const {
    return std::get<PlistArray>(fValue);
}
PlistArray& PlistValue::array() {
    return std::get<PlistArray>(fValue);
}
const std::string& PlistValue::string() const {
    return std::get<std::string>(fValue);
}
const PlistData& PlistValue::data() const {
    return std::get<PlistData>(fValue);
}
std::int64_t PlistValue::integer() const {
    return std::get<std::int64_t>(fValue);
}
double PlistValue::real() const {
    if (const auto* i = std::get_if<std::int64_t>(&fValue))
        return double(*i);
    return std::get<double>(fValue);
}
bool PlistValue::boolean() const {
    return std::get<bool>(fValue);
}
PlistDate PlistValue::date() const {
    return std::get<PlistDate>(fValue);
}

const PlistValue* PlistValue::find(std::string_view key) const {
    const auto* dictionary = std::get_if<PlistDictionary>(&fValue);
    if (!dictionary)
        return nullptr;
    auto it = dictionary->find(std::string(key));
    return it == dictionary->end() ? nullptr : &it->second;
}

bool PlistValue::operator==(const PlistValue& other) const {
    return fValue == other.fValue;
}

std::optional<PlistValue> PlistValue::fromBytes(const void* bytes, std::size_t length) {
    if (!bytes || length == 0 || length > kMaxPlistFileSize)
        return std::nullopt;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    const bool binary = length >= 8 && std::memcmp(p, "bplist00", 8) == 0;
    // XML may hold no NUL character; libplist would stop on one inside a text with an assertion.
    if (!binary && std::memchr(p, 0, length))
        return std::nullopt;
    int depth = binary ? BinaryContainerDepth(p, length)
                       : XMLContainerDepth(std::string_view(static_cast<const char*>(bytes), length));
    if (depth < 0 || depth > kMaxPlistDepth)
        return std::nullopt;

    plist_t root = nullptr;
    if (binary)
        plist_from_bin(static_cast<const char*>(bytes), std::uint32_t(length), &root);
    else
        plist_from_xml(static_cast<const char*>(bytes), std::uint32_t(length), &root);
    PlistNode owner(root);
    return FromNode(root, 0);
}

std::optional<PlistValue> PlistValue::fromFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size == 0 || size > kMaxPlistFileSize)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    if (in.gcount() != std::streamsize(bytes.size()))
        return std::nullopt;
    return fromBytes(bytes.data(), bytes.size());
}

std::string PlistValue::toXML() const {
    PlistNode node(ToNode(*this));
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    std::string result = xml ? std::string(xml, length) : std::string();
    if (xml)
        plist_to_xml_free(xml);
    return result;
}

namespace {

// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) without a NUL.
bool IsCleanUTF8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p++;
        if (c == 0)
            return false;
        if (c < 0x80)
            continue;
        int more = 0;
        unsigned code = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1, code = c & 0x1F, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, code = c & 0x0F, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, code = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (end - p < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += more;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// Every text of the value (strings and keys) can be put in the binary form.
bool TextsAreClean(const PlistValue& value) {
    switch (value.type()) {
    case PlistValue::Type::Dictionary:
        for (const auto& [key, item] : value.dictionary())
            if (!IsCleanUTF8(key) || !TextsAreClean(item))
                return false;
        return true;
    case PlistValue::Type::Array:
        for (const auto& item : value.array())
            if (!TextsAreClean(item))
                return false;
        return true;
    case PlistValue::Type::String:
        return IsCleanUTF8(value.string());
    default:
        return true;
    }
}

} // namespace

std::optional<std::vector<std::uint8_t>> PlistValue::toBinary() const {
    // libplist converts each text to UTF-16 without checking it: a damaged text (as a damaged XML list may carry)
    // would give a binary list that no longer reads, and a NUL would cut the text short. Such a value is refused.
    if (!TextsAreClean(*this))
        return std::nullopt;
    PlistNode node(ToNode(*this));
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node.get(), &bin, &length);
    if (bin == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> result(reinterpret_cast<std::uint8_t*>(bin),
                                     reinterpret_cast<std::uint8_t*>(bin) + length);
    plist_to_bin_free(bin);
    return result;
}

bool PlistValue::writeToFile(const std::filesystem::path& file, unsigned newFileMode, posix::FileError* error,
                             posix::ExistingMode existing) const {
    const std::string xml = toXML();
    if (xml.empty())
        return posix::Fail(error, file, EINVAL, "could not be put as a property list");
    return posix::WriteFileAtomically(file, xml.data(), xml.size(), newFileMode, error, existing);
}

} // namespace cocoa
