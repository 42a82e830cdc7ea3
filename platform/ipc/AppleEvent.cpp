// Wire form: a descriptor is 'T' + a 32-bit big-endian length + the bytes, 'Y' + its four-byte type + length +
// bytes, 'L' + a 32-bit big-endian count + the items, or 'R' + a count + for each field its four-byte keyword and
// its descriptor. A request is the class and id (four bytes each), a presence byte and the direct object, and,
// when it has any, its keyed parameters as one record; a reply is a presence byte and the reply descriptor. A
// request without keyed parameters is what it was before they were added.
#include "platform/ipc/AppleEvent.h"

namespace ipc {

namespace {

// Shifts of 24, 16, 8 and 0 send the most significant byte first whatever the machine's own order,
// so 300 (0x12C) goes out as 00 00 01 2C. getUInt32 reads it back.
void putUInt32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

// Takes four bytes off the front of the view. When fewer are left it returns false and leaves both
// the view and `value` as they were.
bool getUInt32(std::string_view& in, std::uint32_t& value) {
    if (in.size() < 4)
        return false;
    value = 0;
    // The cast to unsigned char matters: where char is signed, a byte of 0x80 or more would be
    // sign-extended and set all the higher bits of the result.
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(in[std::size_t(i)]);
    in.remove_prefix(4);
    return true;
}

// Codes have no length on the wire, so each must be exactly four bytes: "abc" gains a trailing
// blank and "alias" is cut to "alia".
std::string fourChars(std::string code) {
    code.resize(4, ' ');
    return code;
}

// Writes a descriptor and, by recursion, everything inside it, in the form decode reads. isRecord
// is tested before isList, so a descriptor with both flags set goes out as a record.
void encode(std::string& out, const AEDescriptor& d) {
    if (d.isRecord) {
        out += 'R';
        putUInt32(out, std::uint32_t(d.items.size()));
        for (std::size_t i = 0; i < d.items.size(); ++i) {
            // The count written above is that of the items, so an item without a keyword still
            // gets one, of four blanks. Otherwise the reader would take the start of its value for
            // the keyword.
            out += fourChars(i < d.keys.size() ? d.keys[i] : std::string());
            encode(out, d.items[i]);
        }
    } else if (d.isList) {
        out += 'L';
        putUInt32(out, std::uint32_t(d.items.size()));
        for (const AEDescriptor& item : d.items)
            encode(out, item);
    } else {
        // An empty type chooses the shorter form: the plain text "ab" becomes 'T', 00 00 00 02,
        // 'a', 'b', seven bytes, and a typed one has four more after its 'Y'.
        if (d.type.empty()) {
            out += 'T';
        } else {
            out += 'Y';
            out += fourChars(d.type);
        }
        putUInt32(out, std::uint32_t(d.text.size()));
        out += d.text;
    }
}

std::string hexByte(char c) {
    static const char digits[] = "0123456789ABCDEF";
    // Unsigned, so that a byte of 0x80 or more cannot give a negative index into the digits; 0xE9
    // picks digits 14 and 9.
    const auto b = static_cast<unsigned char>(c);
    return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// Returns false every time, so a decoder can record the reason and fail in one statement. `why`
// may be null when the caller doesn't want the reason.
bool refuse(std::string* why, std::string reason) {
    if (why)
        *why = std::move(reason);
    return false;
}

// Reads one descriptor from the front of `in` and moves the view past it, so calls in a row read
// neighbours. On failure `in` and `d` may be left half changed, and the callers here drop both.
bool decode(std::string_view& in, AEDescriptor& d, int depth, std::string* why) {
    if (in.empty())
        return refuse(why, "a descriptor is missing at the end of the payload");
    // The outermost descriptor has depth 0, so depth 8 is still accepted and 9 is refused, even
    // for a text. This bounds the recursion on hostile nesting.
    if (depth > kMaxDescriptorDepth)
        return refuse(why, "lists are nested deeper than " + std::to_string(kMaxDescriptorDepth) + " levels");
    const char kind = in.front();
    in.remove_prefix(1);
    std::string type;
    if (kind == 'Y') {
        if (in.size() < 4)
            return refuse(why, "a descriptor's type is cut short");
        type = std::string(in.substr(0, 4));
        in.remove_prefix(4);
    }
    // The length or count is read before the kind is checked, so an unknown kind with fewer than
    // four bytes after it is reported as a cut length.
    std::uint32_t n = 0;
    if (!getUInt32(in, n))
        return refuse(why, "a descriptor's length is cut short");
    if (kind == 'T' || kind == 'Y') {
        if (n > in.size())
            return refuse(why, "a text of " + std::to_string(n) + " bytes runs past the end of the payload (" +
                                   std::to_string(in.size()) + " bytes left)");
        d = AEDescriptor::descriptorWithString(std::string(in.substr(0, n)));
        d.type = std::move(type);
        in.remove_prefix(n);
        return true;
    }
    if (kind != 'L' && kind != 'R')
        return refuse(why,
                      "unknown descriptor kind " + hexByte(kind) + " (a text is 'T' or 'Y', a list 'L', a record 'R')");
    const char* what = kind == 'L' ? "a list of " : "a record of ";
    if (n > kMaxListItems)
        return refuse(why, what + std::to_string(n) + " items is above the limit of " + std::to_string(kMaxListItems));
    // Every item takes at least one byte, so a count above the bytes left cannot be true. Testing
    // this before the resize means that a claim of 4000 items in a 10-byte payload allocates
    // nothing for them.
    if (n > in.size())
        return refuse(why, what + std::to_string(n) + " items cannot fit in the " + std::to_string(in.size()) +
                               " bytes left");
    d = kind == 'L' ? AEDescriptor::listDescriptor() : AEDescriptor::recordDescriptor();
    d.items.resize(n);
    for (AEDescriptor& item : d.items) {
        if (kind == 'R') {
            if (in.size() < 4)
                return refuse(why, "a record's keyword is cut short");
            // One keyword is added for each item, so a record that decodes fully has as many keys
            // as items. DecodeEvent relies on this when it indexes both.
            d.keys.emplace_back(in.substr(0, 4));
            in.remove_prefix(4);
        }
        if (!decode(in, item, depth + 1, why))
            return false;
    }
    return true;
}

void describe(std::string& out, const AEDescriptor& d, int level) {
    if (d.isRecord) {
        for (std::size_t i = 0; i < d.items.size() && i < d.keys.size(); ++i) {
            // The keyword has its own line and the value goes one level deeper: "name" with the
            // text "Bob" at level 0 gives "name:" and then "Bob" after two blanks.
            out += std::string(std::size_t(level) * 2, ' ') + d.keys[i] + ":\n";
            describe(out, d.items[i], level + 1);
        }
        return;
    }
    if (!d.isList) {
        out += std::string(std::size_t(level) * 2, ' ') + d.text + "\n";
        return;
    }
    // Only a list inside a list moves in a level; texts and records stay at the level of the list
    // that holds them. An empty list prints nothing.
    for (const AEDescriptor& item : d.items)
        describe(out, item, item.isList ? level + 1 : level);
}

} // namespace

AEDescriptor AEDescriptor::descriptorWithString(std::string text) {
    AEDescriptor d;
    d.text = std::move(text);
    return d;
}

AEDescriptor AEDescriptor::listDescriptor(std::vector<AEDescriptor> items) {
    AEDescriptor d;
    d.isList = true;
    d.items = std::move(items);
    return d;
}

AEDescriptor AEDescriptor::typedDescriptor(std::string type, std::string bytes) {
    AEDescriptor d = descriptorWithString(std::move(bytes));
    // Even an empty type becomes four blanks here, so the result is encoded as 'Y', never as a
    // plain 'T'.
    d.type = fourChars(std::move(type));
    return d;
}

AEDescriptor AEDescriptor::recordDescriptor(std::vector<std::pair<std::string, AEDescriptor>> fields) {
    AEDescriptor d;
    d.isRecord = true;
    for (auto& [key, value] : fields) {
        d.keys.push_back(fourChars(key));
        d.items.push_back(std::move(value));
    }
    return d;
}

// Compares with the stored keyword exactly, and recordDescriptor stores it padded, so a field
// added as "ab" is found only as "ab" with two blanks. The first of any duplicates wins. The
// pointer leads into `items` and lasts only until that vector changes.
const AEDescriptor* AEDescriptor::paramForKeyword(const std::string& keyword) const {
    if (!isRecord)
        return nullptr;
    for (std::size_t i = 0; i < items.size() && i < keys.size(); ++i)
        if (keys[i] == keyword)
            return &items[i];
    return nullptr;
}

// Keywords are compared as they stand in the event: unpadded if the caller put them in so, but
// exactly four characters once the event has been through DecodeEvent.
const AEDescriptor* AppleEvent::paramForKeyword(const std::string& keyword) const {
    for (const auto& [key, value] : parameters)
        if (key == keyword)
            return &value;
    return nullptr;
}

// Indexes start at 1, so 0 gives null, as does anything past the last item or a descriptor that
// isn't a list.
const AEDescriptor* AEDescriptor::descriptorAtIndex(std::size_t index) const {
    return isList && index >= 1 && index <= items.size() ? &items[index - 1] : nullptr;
}

std::optional<std::string> AEDescriptor::stringAtIndex(std::size_t index) const {
    const AEDescriptor* item = descriptorAtIndex(index);
    if (item == nullptr || item->isList)
        return std::nullopt;
    return item->text;
}

std::string EncodeEvent(const AppleEvent& event) {
    std::string out = fourChars(event.eventClass) + fourChars(event.eventID);
    out += event.directObject ? '\1' : '\0';
    if (event.directObject)
        encode(out, *event.directObject);
    // The parameters are copied into a record, which pads their keywords and leaves the event
    // itself unchanged.
    if (!event.parameters.empty())
        encode(out, AEDescriptor::recordDescriptor(event.parameters));
    return out;
}

std::optional<AppleEvent> DecodeEvent(std::string_view in, std::string* why) {
    if (in.size() < 9) {
        refuse(why, "the command is " + std::to_string(in.size()) +
                        " bytes, shorter than the 9 of its class, id and direct-object flag");
        return std::nullopt;
    }
    if (in.size() > kMaxMessageBytes) {
        refuse(why, "the command is " + std::to_string(in.size()) + " bytes, above the limit of " +
                        std::to_string(kMaxMessageBytes));
        return std::nullopt;
    }
    AppleEvent event;
    event.eventClass = std::string(in.substr(0, 4));
    event.eventID = std::string(in.substr(4, 4));
    // Index 8 exists because anything shorter than 9 bytes was turned away above.
    const char present = in[8];
    in.remove_prefix(9);
    if (present == '\1') {
        AEDescriptor d;
        if (!decode(in, d, 0, why))
            return std::nullopt;
        event.directObject = std::move(d);
    } else if (present != '\0') {
        refuse(why, "the direct-object flag is " + hexByte(present) + ", neither 0 nor 1");
        return std::nullopt;
    }
    // The presence byte, not the 'R', tells a record that is the direct object from the
    // parameters: after '\1' the first descriptor was already consumed as the direct object. The
    // parameter record itself takes depth 0, so each value in it starts at depth 1.
    if (!in.empty() && in.front() == 'R') {
        AEDescriptor record;
        if (!decode(in, record, 0, why))
            return std::nullopt;
        for (std::size_t i = 0; i < record.items.size(); ++i)
            event.parameters.emplace_back(record.keys[i], std::move(record.items[i]));
    }
    // Anything after the direct object that doesn't start with 'R', or that follows the parameter
    // record, ends up here and fails the whole command.
    if (!in.empty()) {
        refuse(why, std::to_string(in.size()) + " bytes follow the end of the command");
        return std::nullopt;
    }
    return event;
}

std::string EncodeReply(const std::optional<AEDescriptor>& reply) {
    std::string out(1, reply ? '\1' : '\0');
    if (reply)
        encode(out, *reply);
    return out;
}

// The two optionals mean different things: an empty outer one is a malformed payload, an empty
// inner one is a well-formed reply that carries no descriptor.
std::optional<std::optional<AEDescriptor>> DecodeReply(std::string_view in) {
    if (in.empty() || in.size() > kMaxMessageBytes)
        return std::nullopt;
    const char present = in.front();
    in.remove_prefix(1);
    std::optional<AEDescriptor> reply;
    if (present == '\1') {
        AEDescriptor d;
        if (!decode(in, d, 0, nullptr))
            return std::nullopt;
        reply = std::move(d);
    } else if (present != '\0') {
        return std::nullopt;
    }
    if (!in.empty())
        return std::nullopt;
    // The outer optional is filled even when `reply` is empty, so a payload of the single byte 0
    // counts as a valid reply.
    return std::optional<std::optional<AEDescriptor>>(std::move(reply));
}

std::string DescribeDescriptor(const AEDescriptor& descriptor) {
    std::string out;
    describe(out, descriptor, 0);
    return out;
}

} // namespace ipc
