/*
 * Turns a print settings record, a destination name plus a string of CUPS options, into calls to
 * the CUPS library. Single options are read and changed by parsing the string into a CUPS list and
 * writing it out again, and the record can be packed into bytes and back. Working out the page in
 * pixels and sending a file both fetch the printer list anew and take the named or default printer
 * from it. Failures in those two go to an optional error text besides the return value.
 */
#include "platform/printing/SystemPrinter.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace printing {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error != nullptr)
        *error = text;
}

// The destination named by the settings, or the default one; freed with its list. The server is looked up again
// each time (CUPS_SERVER may name another one since the last call).
struct Destinations {
    Destinations() {
        cupsSetServer(nullptr);
        count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list);
    }
    ~Destinations() { cupsFreeDests(count, list); }
    // A copy would free the same list twice.
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
    // The result points into the list held here, so it is valid only while this object lives; null
    // means no such printer.
    cups_dest_t* find(const std::string& name) const {
        if (!name.empty())
            return cupsGetDest(name.c_str(), nullptr, count, list);
        for (int i = 0; i < count; ++i)
            if (list[i].is_default)
                return &list[i];
        // The server's own default when the list marks none.
        const char* fallback = cupsGetDefault2(CUPS_HTTP_DEFAULT);
        return fallback != nullptr ? cupsGetDest(fallback, nullptr, count, list) : nullptr;
    }
    int count = 0;
    cups_dest_t* list = nullptr;
};

// The resolution of "300dpi", "600x300dpi" (the horizontal value) and the like; 0 for anything else.
int resolutionOf(const char* value) {
    if (value == nullptr)
        return 0;
    char* end = nullptr;
    const long dpi = std::strtol(value, &end, 10);
    // strtol stops at the first character that is no digit: "600x300dpi" gives 600 with the end at
    // "x300dpi". Text without leading digits leaves the end at the start and is refused, as are
    // values outside 1 to 9600.
    if (end == value || dpi <= 0 || dpi > 9600)
        return 0;
    // Dots per centimetre become dots per inch: 118dpcm is 299.72, rounded to 300.
    if (std::strstr(end, "dpcm") != nullptr)
        return int(std::lround(double(dpi) * 2.54));
    return int(dpi);
}

// The settings' options as CUPS reads them; freed with the list.
struct ParsedOptions {
    // The member initializers below have run by now, so CUPS starts from an empty list.
    explicit ParsedOptions(const std::string& text) { count = cupsParseOptions(text.c_str(), 0, &list); }
    ~ParsedOptions() { cupsFreeOptions(count, list); }
    ParsedOptions(const ParsedOptions&) = delete;
    ParsedOptions& operator=(const ParsedOptions&) = delete;
    const char* get(const char* name) const { return cupsGetOption(name, count, list); }
    int count = 0;
    cups_option_t* list = nullptr;
};

// A value as cupsParseOptions reads it back: quoted when it holds spaces or quotes.
std::string quoted(const std::string& value) {
    // Spaces separate options in the string, so an unquoted one would cut the value short. For
    // example, My "A" is written as "My \"A\"".
    if (value.find_first_of(" \t\"'\\") == std::string::npos)
        return value;
    std::string text = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

// The size of a media name the printer does not tell, from the PWG media table (PWG, PPD or legacy names).
bool mediaFromTable(const char* name, cups_size_t& size) {
    pwg_media_t* media = pwgMediaForPWG(name);
    if (media == nullptr)
        media = pwgMediaForPPD(name);
    if (media == nullptr)
        media = pwgMediaForLegacy(name);
    if (media == nullptr || media->width <= 0 || media->length <= 0)
        return false;
    // Zeroing the size first leaves the margins at 0, as only width and length are taken from the
    // table: the whole sheet then counts as printable.
    size = cups_size_t{};
    size.width = media->width;
    size.length = media->length;
    return true;
}

} // namespace

std::string GetPrintOption(const PrintSettings& settings, const std::string& name) {
    const ParsedOptions options(settings.options);
    const char* value = options.get(name.c_str());
    return value != nullptr ? value : std::string();
}

// Rewrites the whole option string from the parsed list. An empty value removes the option, and
// adding a name that is there already replaces its value, so no name appears twice.
void SetPrintOption(PrintSettings& settings, const std::string& name, const std::string& value) {
    ParsedOptions options(settings.options);
    if (value.empty())
        options.count = cupsRemoveOption(name.c_str(), options.count, &options.list);
    else
        options.count = cupsAddOption(name.c_str(), value.c_str(), options.count, &options.list);
    std::string text;
    for (int i = 0; i < options.count; ++i) {
        if (!text.empty())
            text += ' ';
        text += std::string(options.list[i].name) + "=" + quoted(options.list[i].value);
    }
    settings.options = text;
}

// Both strings end in a zero byte: destination "lp" with options "a=b" gives 2 + 1 + 3 + 1 = 7
// bytes, and two empty strings give 2, the least DecodePrintSettings accepts.
std::vector<unsigned char> EncodePrintSettings(const PrintSettings& settings) {
    std::vector<unsigned char> bytes(settings.destination.begin(), settings.destination.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), settings.options.begin(), settings.options.end());
    bytes.push_back(0);
    return bytes;
}

bool DecodePrintSettings(const unsigned char* bytes, size_t size, PrintSettings& settings) {
    if (bytes == nullptr || size < 2 || bytes[size - 1] != 0)
        return false;
    const auto* first = static_cast<const unsigned char*>(std::memchr(bytes, 0, size));
    // The first zero must end the destination and not be the final byte, or there would be one
    // string instead of two.
    if (first == nullptr || first == bytes + size - 1)
        return false;
    const size_t destinationLength = size_t(first - bytes);
    // The 2 stands for the two terminators: 7 bytes with a destination of 2 leave 3 for the
    // options. A further zero among those is refused, and the settings are written only after all
    // checks have passed.
    const size_t optionsLength = size - destinationLength - 2;
    if (std::memchr(first + 1, 0, optionsLength) != nullptr)
        return false;
    settings.destination.assign(reinterpret_cast<const char*>(bytes), destinationLength);
    settings.options.assign(reinterpret_cast<const char*>(first + 1), optionsLength);
    return true;
}

bool GetPrinterPage(const PrintSettings& settings, int fallbackResolution, PrinterPage& page, std::string* error) {
    Destinations destinations;
    cups_dest_t* dest = destinations.find(settings.destination);
    if (dest == nullptr) {
        setError(error, settings.destination.empty() ? "no default printer"
                                                     : "no printer named \"" + settings.destination + "\"");
        return false;
    }
    page.destination = dest->name;
    // Later sources override earlier ones: the caller's fallback or 300, then the printer's
    // default resolution, then the "Resolution" option stored with the destination.
    page.resolution = fallbackResolution > 0 ? fallbackResolution : 300;
    const std::string chosenMedia = GetPrintOption(settings, "media");
    // US Letter, no margins, in hundredths of millimetres, unless the printer tells its own default media.
    long width = 21590, length = 27940, left = 0, right = 0, top = 0, bottom = 0;
    std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest),
                                                                cupsFreeDestInfo);
    if (info) {
        cups_size_t size{};
        const bool named = !chosenMedia.empty() &&
                           cupsGetDestMediaByName(CUPS_HTTP_DEFAULT, dest, info.get(), chosenMedia.c_str(), 0, &size);
        // The size comes from the printer for a medium it knows, from its default when none was
        // chosen, or from the table when the chosen name is unknown to it. If none gives a
        // positive size, US Letter stays.
        if ((named || (chosenMedia.empty() && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info.get(), 0, &size)) ||
             (!chosenMedia.empty() && mediaFromTable(chosenMedia.c_str(), size))) &&
            size.width > 0 && size.length > 0) {
            width = size.width;
            length = size.length;
            left = size.left;
            right = size.right;
            top = size.top;
            bottom = size.bottom;
        }
        if (ipp_attribute_t* attr = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info.get(), "printer-resolution")) {
            ipp_res_t units = IPP_RES_PER_INCH;
            int vertical = 0;
            const int horizontal = ippGetResolution(attr, 0, &vertical, &units);
            if (horizontal > 0)
                page.resolution = units == IPP_RES_PER_CM ? int(std::lround(double(horizontal) * 2.54)) : horizontal;
        }
    }
    if (const int stated = resolutionOf(cupsGetOption("Resolution", dest->num_options, dest->options)); stated > 0)
        page.resolution = stated;
    // Reads the resolution when called, so it may be used only once that is settled. Letter width
    // at 300 dpi is 21590 / 2540 * 300 = 2550 pixels; fractions are cut off.
    const auto pixels = [&](long hundredthsOfMillimetre) {
        return long(double(hundredthsOfMillimetre) / 2540.0 * double(page.resolution));
    };
    // Without the printer's information the block above was skipped, so the table is the only
    // source left for a chosen medium.
    if (!info && !chosenMedia.empty()) {
        cups_size_t size{};
        if (mediaFromTable(chosenMedia.c_str(), size)) {
            width = size.width;
            length = size.length;
        }
    }
    page.width = pixels(width - left - right);
    page.height = pixels(length - top - bottom);
    // Landscape and reverse landscape print across the paper.
    if (const std::string orientation = GetPrintOption(settings, "orientation-requested");
        orientation == "4" || orientation == "5")
        std::swap(page.width, page.height);
    if (page.width <= 0 || page.height <= 0) {
        setError(error, "the printer's page has no printable area");
        return false;
    }
    return true;
}

int PrintFile(const PrintSettings& settings, const std::filesystem::path& file, const std::string& mimeType,
              const std::string& title, std::string* error) {
    Destinations destinations;
    cups_dest_t* dest = destinations.find(settings.destination);
    if (dest == nullptr) {
        setError(error, settings.destination.empty() ? "no default printer"
                                                     : "no printer named \"" + settings.destination + "\"");
        return 0;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    // Adding an option replaces one of the same name, so the order sets the rank: the
    // destination's own options first, the settings over them, and the document format last so
    // that neither can change it.
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    count = cupsParseOptions(settings.options.c_str(), count, &options);
    count = cupsAddOption("document-format", mimeType.c_str(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, file.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    // CUPS returns job number 0 on failure, the same value this function gives when no printer was
    // found; the error text tells the two apart.
    if (job == 0)
        setError(error, cupsLastErrorString());
    return job;
}

} // namespace printing
