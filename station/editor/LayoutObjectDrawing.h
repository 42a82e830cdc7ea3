// How the layout editor draws an object's content on the page: each kind of layout object has its own way of
// drawing itself into the window's image at a place and a zoom; an object of a kind that draws nothing in the
// editor (the background colour, the attributes) shows the name of its kind.
#pragma once

#include <string>

#include "platform/quickdraw/QDOffscreen.h"

class TLayoutObject;

// `rect` is the object's place in the port's coordinates; `imagePosition` is an image object's position among the
// layout's image objects (1 and up), 0 for others.
void DrawLayoutObjectContent(TLayoutObject& object, GWorldPtr port, const Rect& rect, float zoom, SInt16 imagePosition);

// The name of an object's kind in the editor ("Background Colour" for 'bkco'), from the string list of the kinds.
std::string ObjectKindName(OSType type);
