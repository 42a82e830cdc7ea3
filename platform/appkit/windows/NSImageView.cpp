/*
 * Loads a picture from a file and shows it in a Qt label. fImage keeps the picture at full size,
 * and show() makes a fitted copy for the label from it. setImageNamed turns a resource name into a
 * path and leaves the loading to setImageWithContentsOfFile; a failure in either clears the view,
 * so false means that no earlier picture remains.
 */
#include "platform/appkit/windows/NSImageView.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"
#include "platform/cocoa/NSBundle.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace cocoa {

class NSImage {
public:
    QImage image;
};

namespace {

// A null image is held as a null pointer, which hasImage() and show() take as no picture.
void SetImage(std::shared_ptr<const NSImage>& held, const QImage& image) {
    held = image.isNull() ? nullptr : std::make_shared<const NSImage>(NSImage{image});
}

} // namespace

const NSObjectKind& NSImageView::Kind() {
    static const NSObjectKind kind{&QLabel::staticMetaObject};
    return kind;
}

NSImageView::NSImageView(NSObjectRef object) : NSControl(OfKind<QLabel>(std::move(object))) {
    auto* widget = static_cast<QLabel*>(QtWidget(this->object()));
    if (widget != nullptr)
        widget->setAlignment(Qt::AlignCenter);
}

bool NSImageView::setImageWithContentsOfFile(const std::string& path) {
    QImage image;
    if (path.empty() || !image.load(PathToQt(path))) {
        clearImage();
        return false;
    }
    SetImage(fImage, image);
    show();
    return true;
}

bool NSImageView::setImageNamed(const std::string& name) {
    // The name must be a plain file name: "icons/a.png" and ".." clear the view and answer false.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") {
        clearImage();
        return false;
    }
    return setImageWithContentsOfFile((BundleResourcesFolder() / name).string());
}

void NSImageView::clearImage() {
    fImage = nullptr;
    show();
}

void NSImageView::show() {
    auto* label = static_cast<QLabel*>(QtWidget(object()));
    if (label == nullptr)
        return;
    if (fImage == nullptr) {
        label->clear();
        return;
    }
    QImage shown = fImage->image;
    const QSize room = label->contentsRect().size();
    // A 400 by 200 picture in a room of 100 by 100 becomes 100 by 50; one of 40 by 40 stays as it
    // is. A label with no room yet gets the picture unscaled.
    if (room.width() > 0 && room.height() > 0 && (shown.width() > room.width() || shown.height() > room.height()))
        shown = shown.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(shown));
}

} // namespace cocoa
