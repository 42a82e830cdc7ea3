// An image view of a window description (a Qt label): shows a picture scaled down to fit, keeping its proportions
// (never enlarged), centred. The picture is a file or an image of the bundle's resources by name.
#pragma once

#include "platform/appkit/NSControl.h"

#include <QImage>
#include <QLabel>

#include <string>

namespace cocoa {

class NSImageView : public NSControl {
public:
    using Widget = QLabel;

    explicit NSImageView(QLabel* widget);

    // False (the view cleared) when the file is not a picture Qt can read.
    bool setImageWithContentsOfFile(const std::string& path);
    // An image of the bundle's Resources folder by file name ("aboutLogo.jpg"); false when there is none.
    bool setImageNamed(const std::string& name);
    void setImage(const QImage& image);
    void clearImage();
    bool hasImage() const { return !fImage.isNull(); }
    const QImage& image() const { return fImage; }

private:
    void show();

    QImage fImage;
};

} // namespace cocoa
