/*
 * Turns a bare file name into a pixmap by trying up to three paths in the bundle's resources
 * folder until one loads.
 */
#include "platform/appkit/windows/BundleImages.h"

#include "platform/cocoa/NSBundle.h"

#include <filesystem>

namespace cocoa {

QPixmap BundleImage(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    const std::filesystem::path folder = BundleResourcesFolder();
    std::filesystem::path file = folder / name;
    // For "a.tiff" this tries "a.tiff", "a.png", then "a.tiff.png"; "Size 1.5" needs the last
    // form, because ".5" counts as its extension.
    for (const std::filesystem::path& candidate :
         {file, std::filesystem::path(file).replace_extension(".png"), std::filesystem::path(file.string() + ".png")}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec))
            continue;
        QPixmap image(QString::fromStdString(candidate.string()));
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace cocoa
