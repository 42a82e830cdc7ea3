// Quartz drawing into the drawing layer's ports: a graphics context over an offscreen's pixels with Quartz's
// coordinates (the origin at the port's bottom-left corner, y upward, one unit a pixel), its current transform,
// paths filled and stroked (with dashes) in RGB colours, clipping, and images drawn at any angle and scale. The
// port's pixels are taken in as the context first draws over them and given back, opaque, by CGContextFlush,
// CGContextSynchronize and the last CGContextRelease; QuickDraw drawing into the port in between is not seen
// by the context until it is flushed.
#pragma once

#include "platform/quartz/CGImage.h"
#include "platform/quartz/CGPath.h"
#include "platform/quickdraw/QuickDraw.h"

struct CGContext;
using CGContextRef = CGContext*;

// A context for the port's pixels: 32 bits a pixel (offscreen worlds and window ports). paramErr for a null
// port or one without pixels, memFullErr when the context's memory cannot be had.
OSStatus CreateCGContextForPort(CGrafPtr port, CGContextRef* context);
// The port's origin never moves here, so the context's is always in line with it.
OSStatus SyncCGContextOriginWithPort(CGContextRef context, CGrafPtr port);
CGContextRef CGContextRetain(CGContextRef context);
// The last release gives the drawing back to the port first.
void CGContextRelease(CGContextRef context);
void CGContextFlush(CGContextRef context);
void CGContextSynchronize(CGContextRef context);

// Graphics state: the transform, the clip, colours, line width, dashes, caps and joins, interpolation and
// antialiasing; the path is not part of it.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);

// The current transform
void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef context, CGFloat angle); // radians, counter-clockwise
void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
CGAffineTransform CGContextGetCTM(CGContextRef context);

// Colours (components 0 to 1) and lines
void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetGrayFillColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetGrayStrokeColor(CGContextRef context, CGFloat gray, CGFloat alpha);
void CGContextSetLineWidth(CGContextRef context, CGFloat width);
// Dashes of lengths[0], lengths[1] … on, off, on … starting phase units in; a count of 0 draws solid lines.
void CGContextSetLineDash(CGContextRef context, CGFloat phase, const CGFloat lengths[], std::size_t count);

enum CGLineCap { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare };
enum CGLineJoin { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel };
void CGContextSetLineCap(CGContextRef context, CGLineCap cap);
void CGContextSetLineJoin(CGContextRef context, CGLineJoin join);
void CGContextSetShouldAntialias(CGContextRef context, bool shouldAntialias);

// How images are sampled when drawn turned or scaled: none takes the nearest pixel, low interpolates between
// the four nearest, the others first average the image down to about the drawn size (an image drawn at a
// third of its size is averaged over blocks of three by three) and then interpolate.
enum CGInterpolationQuality {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3,
    kCGInterpolationMedium = 4,
};
void CGContextSetInterpolationQuality(CGContextRef context, CGInterpolationQuality quality);
CGInterpolationQuality CGContextGetInterpolationQuality(CGContextRef context);

// Paths
void CGContextBeginPath(CGContextRef context);
void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(CGContextRef context, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                              CGFloat y);
void CGContextAddQuadCurveToPoint(CGContextRef context, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
// An arc of the circle about (x, y) from startAngle to endAngle (radians from the x axis), counter-clockwise
// unless clockwise is 1; a line joins it to the current point when there is one.
void CGContextAddArc(CGContextRef context, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                     int clockwise);
void CGContextAddRect(CGContextRef context, CGRect rect);
void CGContextAddEllipseInRect(CGContextRef context, CGRect rect);
void CGContextAddPath(CGContextRef context, CGPathRef path);
void CGContextClosePath(CGContextRef context);

// Painting: each consumes the path.
enum CGPathDrawingMode { kCGPathFill, kCGPathEOFill, kCGPathStroke, kCGPathFillStroke, kCGPathEOFillStroke };
void CGContextFillPath(CGContextRef context);
void CGContextEOFillPath(CGContextRef context);
void CGContextStrokePath(CGContextRef context);
void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextStrokeRect(CGContextRef context, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, CGFloat width);
void CGContextFillEllipseInRect(CGContextRef context, CGRect rect);
void CGContextStrokeEllipseInRect(CGContextRef context, CGRect rect);

// Clipping: the clip becomes its intersection with the rectangle or the path (which is consumed).
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextClip(CGContextRef context);
void CGContextEOClip(CGContextRef context);

// Draws the image scaled to the rectangle, its first row at the rectangle's top (largest y), through the
// current transform.
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
