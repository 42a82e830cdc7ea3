// Drawing an offscreen turned by any angle: the print rendering, the page canvas's image frames and the keyer's
// exclusion mask place pictures that the operator turned freely.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/quartz/CGImage.h"
#include "platform/quickdraw/QDOffscreen.h"

// Draws the whole source, scaled to the rectangle's size, into the destination centred on the rectangle (in whole
// pixels) and turned clockwise by the angle in degrees (the turn uses 3.14 for pi), through a Quartz context over
// the destination's port: the source's pixels as they are (alpha first, not premultiplied) with the nearest pixel,
// the turned edges antialiased. Transparent source pixels leave the destination as it was. Nothing without a
// source or a destination, or when no Quartz context can be made.
void DrawRotatedGWorld(SInt16 angle, GWorldPtr destination, GWorldPtr source, CRect_AC rect);

// Draws a Quartz image into the offscreen's port at the rectangle (Quartz's coordinates: origin at the port's
// bottom-left corner, y upward) and releases the image, drawn or not. Nothing is drawn when no Quartz context can be
// made for the port.
void DrawCGImageToGWorld(CGImageRef image, GWorldPtr destination, CGRect rect);
