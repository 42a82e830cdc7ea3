#include "platform/printing/SystemPrinter.h"

#include <cups/cups.h>

#include <cmath>
#include <cstring>
#include <memory>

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
    Destinations(const Destinations&) = delete;
    Destinations& operator=(const Destinations&) = delete;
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
    if (end == value || dpi <= 0 || dpi > 9600)
        return 0;
    if (std::strstr(end, "dpcm") != nullptr)
        return int(std::lround(double(dpi) * 2.54));
    return int(dpi);
}

} // namespace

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
    if (first == nullptr || first == bytes + size - 1)
        return false;
    const size_t destinationLength = size_t(first - bytes);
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
    page.resolution = fallbackResolution > 0 ? fallbackResolution : 300;
    // US Letter, no margins, in hundredths of millimetres, unless the printer tells its own default media.
    long width = 21590, length = 27940, left = 0, right = 0, top = 0, bottom = 0;
    std::unique_ptr<cups_dinfo_t, void (*)(cups_dinfo_t*)> info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest),
                                                                cupsFreeDestInfo);
    if (info) {
        cups_size_t size{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info.get(), 0, &size) && size.width > 0 &&
            size.length > 0) {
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
    const auto pixels = [&](long hundredthsOfMillimetre) {
        return long(double(hundredthsOfMillimetre) / 2540.0 * double(page.resolution));
    };
    page.width = pixels(width - left - right);
    page.height = pixels(length - top - bottom);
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
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, &options);
    count = cupsParseOptions(settings.options.c_str(), count, &options);
    count = cupsAddOption("document-format", mimeType.c_str(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, dest->name, file.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0)
        setError(error, cupsLastErrorString());
    return job;
}

} // namespace printing
