// An image view of a window description (a Qt label): shows a picture scaled down to fit, keeping its proportions
// (never enlarged), centred. The picture is a file or an image of the bundle's resources by name.
#pragma once

#include "platform/appkit/windows/NSControl.h"

#include <memory>
#include <string>

namespace cocoa {

// A picture as the image view shows it; what it holds is the windows' own.
class NSImage;

class NSImageView : public NSControl {
public:
    static const NSObjectKind& Kind();

    explicit NSImageView(NSObjectRef object);

    // False (the view cleared) when the file is not a picture Qt can read.
    bool setImageWithContentsOfFile(const std::string& path);
    // An image of the bundle's Resources folder by file name ("aboutLogo.jpg"); false when there is none.
    bool setImageNamed(const std::string& name);
    void clearImage();
    bool hasImage() const { return fImage != nullptr; }

private:
    void show();

    std::shared_ptr<const NSImage> fImage;
};

} // namespace cocoa
