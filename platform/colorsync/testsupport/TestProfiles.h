// Small colour profiles the colour tests make for themselves with LittleCMS: a wide-gamut RGB profile with the
// primaries and the 2.2 gamma of the 1998 wide-gamut working space, the same as a printer-class profile, and sRGB;
// each as the bytes of an ICC file, and writing them into a folder. Also the question to LittleCMS's own `transicc`
// (liblcms2-utils), which the tests compare with when it is installed.
#pragma once

#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace testprofiles {

inline std::vector<char> Save(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<char> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

inline cmsHPROFILE MakeWideRGB(const char* description) {
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    return profile;
}

inline std::vector<char> WideRGBBytes() {
    return Save(MakeWideRGB("Wide Gamut RGB Test"));
}

// The same primaries, declared as a printer's output profile.
inline std::vector<char> PrinterClassBytes() {
    cmsHPROFILE profile = MakeWideRGB("Test Printer RGB");
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    return Save(profile);
}

inline std::vector<char> SRGBBytes() {
    return Save(cmsCreate_sRGBProfile());
}

inline std::filesystem::path WriteProfile(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return file;
}

// Whether `transicc` can be run.
inline bool HaveTransicc() {
    return std::system("transicc -v0 -n < /dev/null > /dev/null 2>&1") == 0;
}

// The values transicc gives for each line of `input` (values separated by spaces), from the input profile to the
// output profile (a path, or "*sRGB") with the intent, clipped to the range as buffers are; nothing when it could
// not be run. `-w` asks for 16 bits.
inline std::optional<std::vector<std::vector<double>>> Transicc(const std::string& inputProfile,
                                                                const std::string& outputProfile, int intent,
                                                                const std::vector<std::vector<int>>& input,
                                                                bool sixteenBits, const std::filesystem::path& work) {
    std::filesystem::path in = work / "transicc-in.txt";
    std::filesystem::path out = work / "transicc-out.txt";
    {
        std::ofstream text(in);
        for (const auto& line : input) {
            for (int v : line)
                text << v << ' ';
            text << '\n';
        }
    }
    std::string command = std::string("transicc -n -s ") + (sixteenBits ? "-w " : "") + "-t" + std::to_string(intent) +
                          " '-i" + inputProfile + "' '-o" + outputProfile + "' < '" + in.string() + "' > '" +
                          out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::ifstream text(out);
    std::vector<std::vector<double>> result;
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream values(line);
        std::vector<double> row;
        double v;
        while (values >> v)
            row.push_back(v);
        if (!row.empty())
            result.push_back(row);
    }
    if (result.size() != input.size())
        return std::nullopt;
    return result;
}

} // namespace testprofiles
