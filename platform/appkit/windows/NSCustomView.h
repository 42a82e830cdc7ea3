// A view that draws itself, as a subclass of NSView overriding drawRect: (a plain Qt widget of a window
// description, painted by the code). Drawing goes through the graphics context of the drawing in Cocoa's
// coordinates: the origin at the view's bottom-left corner, y upward, one unit a pixel; images are drawn upright.
#pragma once

#include "platform/appkit/NSColor.h"
#include "platform/appkit/windows/NSControl.h"
#include "platform/appkit/windows/NSWindow.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace cocoa {

struct NSRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// x' = m11 x + m21 y + tX, y' = m12 x + m22 y + tY (CGAffineTransform's a, b, c, d, tx, ty).
struct NSAffineTransformStruct {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, tX = 0, tY = 0;
};

// Pixels to draw, borrowed for the call: 8 bits a component, grey (1 byte a pixel) or red, green, blue and
// premultiplied alpha (4), rows from the top.
struct NSBitmapPixels {
    enum class Format { kGray, kRGBPremultipliedLast };
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;
    const unsigned char* data = nullptr;
    Format format = Format::kRGBPremultipliedLast;
};

// The context of one drawing; it lives only while the view draws.
class NSGraphicsContext {
public:
    struct Painter;
    explicit NSGraphicsContext(Painter& painter) : fPainter(painter) {}
    NSGraphicsContext(const NSGraphicsContext&) = delete;
    NSGraphicsContext& operator=(const NSGraphicsContext&) = delete;

    // The rectangle in the current coordinates, filled with the colour.
    void fillRect(const NSRect& rect, const NSColor& color);
    // The transform applied before the current one (CGContextConcatCTM).
    void concatCTM(const NSAffineTransformStruct& transform);
    // Without interpolation an enlarged image shows its pixels as blocks (kCGInterpolationNone).
    void setImageInterpolation(bool interpolate);
    // The image scaled into the rectangle, upright. Nothing for pixels that do not hold the size they claim.
    void drawImage(const NSBitmapPixels& pixels, const NSRect& rect);

private:
    Painter& fPainter;
};

class NSCustomView : public NSControl {
public:
    static const NSObjectKind& Kind();
    using DrawRect = std::function<void(NSGraphicsContext& context, const NSRect& dirtyRect)>;

    explicit NSCustomView(NSObjectRef object);
    ~NSCustomView() override;

    // The view's own rectangle: (0, 0) and its size.
    NSRect bounds() const;
    // The drawing, called each time the view is drawn (null: the view draws nothing of its own).
    void setDrawRect(DrawRect draw);
    // Draws again at the next update (setNeedsDisplay:), or now (display).
    void setNeedsDisplay();
    // The number of the screen the view's window is on (NSScreenNumber; from 0), -1 without a screen.
    long screenNumber() const;
    bool isOpaque() const { return true; }

private:
    struct Filter;
    std::shared_ptr<DrawRect> fDraw;
    NSObjectRef fFilter;
};

} // namespace cocoa
