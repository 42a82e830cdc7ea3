// The commands that programs send each other, in the place of Apple events: an event class and an event id (four
// characters each, as the programs name them), an optional direct object, keyed parameters, and a reply. A
// descriptor is a text (plain, or of a four-character descriptor type such as 'alis' for a file's path), a list
// of descriptors, or a record of descriptors by four-character keyword. The wire form is bounded in size, depth and
// count, so a peer cannot make the reader allocate without limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ipc {

struct AEDescriptor {
    bool isList = false;
    std::string text;                // a text descriptor's bytes (UTF-8)
    std::vector<AEDescriptor> items; // a list's items, numbered from 1 by the programs; a record's values
    std::string type{};              // a text's descriptor type (four characters); empty for a plain text
    bool isRecord = false;
    std::vector<std::string> keys{}; // a record's keywords, one for each item

    static AEDescriptor descriptorWithString(std::string text);
    static AEDescriptor listDescriptor(std::vector<AEDescriptor> items = {});
    // A text of a descriptor type ("alis": a file's absolute path; "TEXT": bytes the peer reads as they are).
    static AEDescriptor typedDescriptor(std::string type, std::string bytes);
    static AEDescriptor recordDescriptor(std::vector<std::pair<std::string, AEDescriptor>> fields = {});
    // A record's value for the keyword, or null.
    const AEDescriptor* paramForKeyword(const std::string& keyword) const;
    // The item at `index` (from 1), or null.
    const AEDescriptor* descriptorAtIndex(std::size_t index) const;
    // The item's text when it is a text descriptor.
    std::optional<std::string> stringAtIndex(std::size_t index) const;
    bool operator==(const AEDescriptor&) const = default;
};

struct AppleEvent {
    std::string eventClass;                                         // four characters, such as "nelv" or "aevt"
    std::string eventID;                                            // four characters, such as "paus" or "quit"
    std::optional<AEDescriptor> directObject;                       // keyDirectObject ('----')
    std::vector<std::pair<std::string, AEDescriptor>> parameters{}; // the other keyed parameters, in order

    // The keyed parameter, or null.
    const AEDescriptor* paramForKeyword(const std::string& keyword) const;
};

// Limits of the wire form.
constexpr std::size_t kMaxMessageBytes = 1 << 20;
constexpr int kMaxDescriptorDepth = 8;
constexpr std::size_t kMaxListItems = 4096;

// The payloads of a request and of a reply; decoding answers nothing for a malformed or oversized payload (for a
// request, with what was wrong in `why`).
std::string EncodeEvent(const AppleEvent& event);
std::optional<AppleEvent> DecodeEvent(std::string_view payload, std::string* why = nullptr);
std::string EncodeReply(const std::optional<AEDescriptor>& reply);
std::optional<std::optional<AEDescriptor>> DecodeReply(std::string_view payload);

// A descriptor as one line per text, list items indented by two blanks per level (the client's output).
std::string DescribeDescriptor(const AEDescriptor& descriptor);

} // namespace ipc
