// The camera interface counts apertures, shutter speeds, ISO speeds and exposure compensation in eighths of a stop
// (whole stops at multiples of 8, thirds at +3 and +5, halves at +4); libgphoto2 names them as the camera shows them.
// A choice is read as its number and turned into the nearest code a camera can hold.
#include "platform/camerasdk/GPhotoValues.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace camerasdk {
namespace {

// The nearest code whose eighths are those of a whole, third or half stop.
EdsInt32 snapToStop(double eighths) {
    auto code = static_cast<EdsInt32>(std::lround(eighths));
    static constexpr std::array<int, 8> nearest = {0, 0, 3, 3, 4, 5, 5, 8};
    EdsInt32 base = code - ((code % 8) + 8) % 8;
    return base + nearest[static_cast<std::size_t>(code - base)];
}

bool parseNumber(std::string_view text, double& value) {
    std::string s(text);
    if (!s.empty() && s.front() == '+')
        s.erase(0, 1);
    if (s.empty())
        return false;
    const char* end = s.data() + s.size();
    auto [at, error] = std::from_chars(s.data(), end, value);
    return error == std::errc() && at == end;
}

// "1/125", "0.5", "30", "2.5s" or "30\"" in seconds.
bool parseSeconds(std::string_view text, double& seconds) {
    while (!text.empty() && (text.back() == 's' || text.back() == '"'))
        text.remove_suffix(1);
    if (auto slash = text.find('/'); slash != std::string_view::npos) {
        double over = 0, under = 0;
        if (!parseNumber(text.substr(0, slash), over) || !parseNumber(text.substr(slash + 1), under) || under <= 0)
            return false;
        seconds = over / under;
        return seconds > 0;
    }
    return parseNumber(text, seconds) && seconds > 0;
}

struct Named {
    std::string_view choice;
    EdsUInt32 value;
};

constexpr Named kWhiteBalances[] = {
    {"Auto", 0},  {"Daylight", 1}, {"Cloudy", 2},    {"Tungsten", 3},          {"Fluorescent", 4},
    {"Flash", 5}, {"Manual", 6},   {"Shadow", 8},    {"Color Temperature", 9}, {"Custom", 6},
    {"Shade", 8}, {"Strobe", 5},   {"AWB White", 0},
};

constexpr Named kImageQualities[] = {
    {"Large Fine JPEG", 0x00130F0F},
    {"Large Normal JPEG", 0x00120F0F},
    {"Medium Fine JPEG", 0x01130F0F},
    {"Medium Normal JPEG", 0x01120F0F},
    {"Small Fine JPEG", 0x02130F0F},
    {"Small Normal JPEG", 0x02120F0F},
    {"RAW", 0x00640F0F},
    {"sRAW", 0x02640F0F},
    {"RAW + Large Fine JPEG", 0x00640013},
    {"RAW + Large Normal JPEG", 0x00640012},
    {"RAW + Medium Fine JPEG", 0x00640113},
    {"RAW + Medium Normal JPEG", 0x00640112},
    {"RAW + Small Fine JPEG", 0x00640213},
    {"RAW + Small Normal JPEG", 0x00640212},
};

template <std::size_t N> bool lookUp(const Named (&table)[N], std::string_view choice, EdsUInt32& value) {
    for (const Named& named : table)
        if (named.choice == choice) {
            value = named.value;
            return true;
        }
    return false;
}

} // namespace

std::string_view GPhotoSettingName(EdsPropertyID property) {
    switch (property) {
    case kEdsPropID_SaveTo:
        return "capturetarget";
    case kEdsPropID_ImageQuality:
        return "imageformat";
    case kEdsPropID_WhiteBalance:
        return "whitebalance";
    case kEdsPropID_ISOSpeed:
        return "iso";
    case kEdsPropID_Av:
        return "aperture";
    case kEdsPropID_Tv:
        return "shutterspeed";
    case kEdsPropID_ExposureCompensation:
        return "exposurecompensation";
    default:
        return {};
    }
}

bool EdsValueFromGPhotoChoice(EdsPropertyID property, std::string_view choice, EdsUInt32& value) {
    double number = 0;
    switch (property) {
    case kEdsPropID_Av: {
        if (choice.size() > 2 && choice.substr(0, 2) == "f/")
            choice.remove_prefix(2);
        if (!parseNumber(choice, number) || number < 0.9 || number > 128)
            return false;
        // f/1 is code 8; each stop (the f-number times the root of 2) adds 8.
        value = static_cast<EdsUInt32>(snapToStop(8 + 16 * std::log2(number)));
        return true;
    }
    case kEdsPropID_Tv: {
        if (choice == "bulb" || choice == "Bulb") {
            value = 12;
            return true;
        }
        if (!parseSeconds(choice, number) || number > 40 || number < 1.0 / 10000)
            return false;
        // One second is code 56; each halving of the time adds 8.
        value = static_cast<EdsUInt32>(snapToStop(56 - 8 * std::log2(number)));
        return true;
    }
    case kEdsPropID_ISOSpeed: {
        if (choice == "Auto") {
            value = 0;
            return true;
        }
        if (!parseNumber(choice, number) || number < 6 || number > 409600)
            return false;
        // ISO 100 is code 72; each doubling adds 8.
        value = static_cast<EdsUInt32>(snapToStop(72 + 8 * std::log2(number / 100)));
        return true;
    }
    case kEdsPropID_ExposureCompensation: {
        if (!parseNumber(choice, number) || number < -5.01 || number > 5.01)
            return false;
        // Positive thirds and halves as they are; negative ones as the byte of their two's complement.
        EdsInt32 code = snapToStop(std::fabs(number) * 8);
        value = number < 0 ? static_cast<EdsUInt32>((256 - code) & 0xFF) : static_cast<EdsUInt32>(code);
        return true;
    }
    case kEdsPropID_WhiteBalance:
        return lookUp(kWhiteBalances, choice, value);
    case kEdsPropID_ImageQuality:
        return lookUp(kImageQualities, choice, value);
    case kEdsPropID_SaveTo:
        // libgphoto2 names the card or the camera's memory; pictures taken into memory come to the host.
        if (choice == "Internal RAM") {
            value = kEdsSaveTo_Host;
            return true;
        }
        if (choice == "Memory card") {
            value = kEdsSaveTo_Camera;
            return true;
        }
        return false;
    default:
        return false;
    }
}

namespace {

// The top byte of the unnamed values: far above the interface's own values (image qualities stay below 0x07000000)
// and apart from the negative ones it uses (-1, -2).
constexpr EdsUInt32 kUnnamedMark = 0xC5000000;
constexpr EdsUInt32 kUnnamedMask = 0xFF000000;

} // namespace

EdsUInt32 GPhotoUnnamedValue(std::string_view choice) {
    // FNV-1a of the text, folded to 24 bits.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : choice) {
        hash ^= c;
        hash *= 16777619u;
    }
    return kUnnamedMark | ((hash >> 24) ^ (hash & 0x00FFFFFF));
}

bool IsGPhotoUnnamedValue(EdsUInt32 value) {
    return (value & kUnnamedMask) == kUnnamedMark;
}

EdsUInt32 EdsValueOfGPhotoChoice(EdsPropertyID property, std::string_view choice) {
    EdsUInt32 value = 0;
    return EdsValueFromGPhotoChoice(property, choice, value) ? value : GPhotoUnnamedValue(choice);
}

} // namespace camerasdk
