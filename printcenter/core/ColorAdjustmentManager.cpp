// The DNP colour step on the image filters. The filters run on a working copy of the page (the rendered result of
// the chain), which is then written back to the page, split into planes when asked: so a failure at any point
// leaves the page whole in its first layout. The diagnostic snapshots of the page the Mac program saved at the disk
// root on every print are not made: a customer's page is never copied out of the job.
#include "printcenter/core/ColorAdjustmentManager.h"

#include "platform/appkit/NSLog.h"
#include "platform/imaging/CIFilters.h"
#include "platform/imaging/PixelBuffer.h"
#include "printcenter/core/MessageLog.h"
#include "printcenter/core/Preferences.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct ColorValues {
    float saturation, brightness, contrast, red, green, blue, sharpness, gamma, exposure, hue;
};

// A number of the dictionary; `isNumber` false for a value of another kind (which counts as a change).
double Number(const cocoa::PlistValue& settings, const char* key, bool* isNumber = nullptr) {
    const cocoa::PlistValue* value = settings.find(key);
    if (isNumber != nullptr)
        *isNumber = value == nullptr || value->isInteger() || value->isReal() || value->isBoolean();
    if (value == nullptr)
        return 0;
    if (value->isInteger() || value->isReal())
        return value->real();
    if (value->isBoolean())
        return value->boolean() ? 1 : 0;
    return 0;
}

// Changed: differs from neutral, or is no number at all.
bool Changed(const cocoa::PlistValue& settings, const char* key, float neutral, float& value) {
    bool isNumber = true;
    value = float(Number(settings, key, &isNumber));
    return !isNumber || value != neutral;
}

void LogValue(const char* format, double value) {
    cocoa::NSLog(FormatMessage(format, value));
}

std::unique_ptr<unsigned char[]> WorkingCopy(std::size_t bytes) {
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes]);
}

} // namespace

bool ColorAdjustmentManager::applyColorCorrection2(unsigned char* buffer, std::size_t bufferSize,
                                                   const cocoa::PlistValue& settings) {
    cocoa::NSLog("ColorAdjustmentManager applyColorCorrection2:withSettings:");
    const auto width = static_cast<short>(static_cast<long long>(Number(settings, "imageWidth")));
    const auto height = static_cast<short>(static_cast<long long>(Number(settings, "imageHeight")));
    const auto bitsPerColor = static_cast<short>(static_cast<long long>(Number(settings, "bitsPerColor")));
    if (buffer == nullptr || width <= 0 || height <= 0 || bitsPerColor != 8 ||
        std::size_t(width) * std::size_t(height) * 3 > bufferSize) {
        cocoa::NSLog(FormatMessage("ColorAdjustmentManager => no page to adjust: %i x %i, %i bits", int(width),
                                   int(height), int(bitsPerColor)));
        return false;
    }
    ColorValues v{};
    // Each call fills its field of v: all of them run, whatever the first ones found.
    const bool saturation = Changed(settings, "saturation", 1, v.saturation);
    const bool brightness = Changed(settings, "brightness", 0, v.brightness);
    const bool contrast = Changed(settings, "contrast", 1, v.contrast);
    const bool colorControls = saturation || brightness || contrast;
    const bool gamma = Changed(settings, "gamma", 1, v.gamma);
    const bool sharpness = Changed(settings, "sharpness", 0, v.sharpness);
    const bool exposure = Changed(settings, "exposure", 0, v.exposure);
    const bool hue = Changed(settings, "hue", 0, v.hue);
    const bool red = Changed(settings, "red", 1, v.red);
    const bool green = Changed(settings, "green", 1, v.green);
    const bool blue = Changed(settings, "blue", 1, v.blue);
    const bool matrix = red || green || blue;
    const cocoa::PlistValue* planarValue = settings.find("convertToPlanar");
    const bool planar = planarValue != nullptr && planarValue->isBoolean() && planarValue->boolean();

    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    std::unique_ptr<unsigned char[]> result = WorkingCopy(pixels * 3);
    if (!result) {
        cocoa::NSLog("ColorAdjustmentManager => no memory for the rendered page");
        return false;
    }
    std::memcpy(result.get(), buffer, pixels * 3);
    const imaging::PixelBuffer page = imaging::InterleavedRGBBuffer(result.get(), width, height);
    // The filters in their fixed order, each only when its values are not neutral.
    if (colorControls) {
        cocoa::NSLog("\n");
        LogValue("CIColorControls settings->saturation = %2.5f", v.saturation);
        LogValue("CIColorControls settings->brightness = %2.5f", v.brightness);
        LogValue("CIColorControls settings->contrast = %2.5f", v.contrast);
        imaging::CIColorControls(page, v.saturation, v.brightness, v.contrast);
    }
    if (gamma) {
        cocoa::NSLog("\n");
        LogValue("CIGammaAdjust settings->gamma = %2.5f", v.gamma);
        imaging::CIGammaAdjust(page, v.gamma);
    }
    if (sharpness) {
        cocoa::NSLog("\n");
        LogValue("CISharpenLuminance settings->sharpnessLuminance = %2.5f", v.sharpness);
        if (!imaging::CISharpenLuminance(page, v.sharpness)) {
            cocoa::NSLog("ColorAdjustmentManager => CISharpenLuminance failed; the page is left as it was");
            return false;
        }
    }
    if (exposure) {
        cocoa::NSLog("\n");
        LogValue("CIExposureAdjust settings->exposure = %2.5f", v.exposure);
        imaging::CIExposureAdjust(page, v.exposure);
    }
    if (hue) {
        cocoa::NSLog("\n");
        LogValue("CIHueAdjust settings->hue = %2.5f", v.hue);
        imaging::CIHueAdjust(page, v.hue);
    }
    if (matrix) {
        cocoa::NSLog("\n");
        LogValue("CIColorMatrix settings->red = %2.5f", v.red);
        LogValue("CIColorMatrix settings->green = %2.5f", v.green);
        LogValue("CIColorMatrix settings->blue = %2.5f", v.blue);
        LogValue("CIColorMatrix settings->alpha = %2.5f", 1.0);
        imaging::CIColorMatrix(page, {v.red, 0, 0, 0}, {0, v.green, 0, 0}, {0, 0, v.blue, 0});
    }
    // Written back in one pass: the planes, or the interleaved pixels as they are.
    if (planar) {
        unsigned char* r = buffer;
        unsigned char* g = buffer + pixels;
        unsigned char* b = buffer + 2 * pixels;
        const unsigned char* in = result.get();
        for (std::size_t i = 0; i < pixels; ++i, in += 3) {
            r[i] = in[0];
            g[i] = in[1];
            b[i] = in[2];
        }
    } else {
        std::memcpy(buffer, result.get(), pixels * 3);
    }
    return true;
}

cocoa::PlistValue DnpColorSettings(const tPrintInfoStruct& header) {
    const myCocoaImageColorAdjustInfo& info = header.cocoaColorAdjustInfo;
    cocoa::PlistDictionary d;
    d["convertToPlanar"] = true;
    d["samplesPerPixel"] = 3;
    d["imageWidth"] = int(header.width);
    d["imageHeight"] = int(header.height);
    d["bitsPerColor"] = 8;
    d["saturation"] = double(info.values[kCocoaSaturation]);
    d["brightness"] = double(info.values[kCocoaBrightness]);
    d["contrast"] = double(info.values[kCocoaContrast]);
    d["red"] = double(info.values[kCocoaRedGain]);
    d["green"] = double(info.values[kCocoaGreenGain]);
    d["blue"] = double(info.values[kCocoaBlueGain]);
    d["sharpness"] = double(info.values[kCocoaSharpness]);
    d["gamma"] = double(info.values[kCocoaGamma]);
    d["exposure"] = double(info.values[kCocoaExposure]);
    d["hue"] = double(info.values[kCocoaHue]);
    return cocoa::PlistValue(std::move(d));
}

bool MakeInterleavedPagePlanar(unsigned char* page, int width, int height) {
    if (page == nullptr || width <= 0 || height <= 0)
        return false;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    std::unique_ptr<unsigned char[]> copy = WorkingCopy(pixels * 3);
    if (!copy)
        return false;
    std::memcpy(copy.get(), page, pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        page[i] = copy[3 * i];
        page[pixels + i] = copy[3 * i + 1];
        page[2 * pixels + i] = copy[3 * i + 2];
    }
    return true;
}

short ApplyDnpColorStep(MessageOwner* owner, const std::string& stepName, unsigned char* page,
                        const tPrintInfoStruct* header) {
    SetErrorMessage(owner, stepName);
    if (page == nullptr || header == nullptr)
        return -1;
    if (!Preferences::getDoNotUseDnpSettings()) {
        ColorAdjustmentManager manager;
        if (manager.applyColorCorrection2(page, header->dataSize, DnpColorSettings(*header)))
            return 0;
        SetErrorMessage(owner, stepName + " => the colour settings could not be applied; the page is sent as it is");
    }
    // The drivers send three planes: a page the step did not make planar is made so here.
    if (std::size_t(std::max<int>(header->width, 0)) * std::size_t(std::max<int>(header->height, 0)) * 3 <=
            header->dataSize &&
        MakeInterleavedPagePlanar(page, header->width, header->height))
        return 0;
    SetErrorMessage(owner, stepName + " => the page could not be made planar");
    return -1;
}
