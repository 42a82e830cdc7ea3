/*
 * Keeps the picture at full size in fImage and gives the label a copy fitted to its contents area.
 * A name is turned into a path, the path is loaded, and setting or clearing the picture ends in
 * show(). Scaling starts from fImage each time, so loss does not build up.
 */
#include "platform/appkit/NSImageView.h"

#include "platform/appkit/QtText.h"
#include "platform/cocoa/NSBundle.h"

#include <QPixmap>

namespace cocoa {

NSImageView::NSImageView(QLabel* widget) : NSControl(widget) {
    if (widget != nullptr)
        widget->setAlignment(Qt::AlignCenter);
}

bool NSImageView::setImageWithContentsOfFile(const std::string& path) {
    QImage image;
    if (path.empty() || !image.load(PathToQt(path))) {
        clearImage();
        return false;
    }
    setImage(image);
    return true;
}

bool NSImageView::setImageNamed(const std::string& name) {
    // A slash or ".." would lead out of the Resources folder.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") {
        clearImage();
        return false;
    }
    return setImageWithContentsOfFile((BundleResourcesFolder() / name).string());
}

void NSImageView::setImage(const QImage& image) {
    fImage = image;
    show();
}

void NSImageView::clearImage() {
    fImage = QImage();
    show();
}

void NSImageView::show() {
    auto* label = static_cast<QLabel*>(widget());
    if (label == nullptr)
        return;
    if (fImage.isNull()) {
        label->clear();
        return;
    }
    QImage shown = fImage;
    const QSize room = label->contentsRect().size();
    // A 400 by 200 picture in a 100 by 100 area is shown at 100 by 50. While the label has no area
    // yet, the picture goes in unscaled.
    if (room.width() > 0 && room.height() > 0 && (shown.width() > room.width() || shown.height() > room.height()))
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(shown));
}

} // namespace cocoa
