// What the preview image views hand off: the list actions of the image pop-up menu 'pop9' and the drop of a
// picture ('prim' package) on a view.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"

struct FSSpec;
class TDataPackage;
class TImageFileObject;
class TView;

// Performs the pop-up menu's list action for the picture at the 1-based list position; true when the item was
// handled here. The view's own items (turning, zooms, side by side, crop marks) and every item with a position
// outside the list answer false, so that the view acts on them.
bool DoImagePopupMenuChoice(short item, short position);

// Hands a copy of the picture (" copy" before the extension, beside it, with its stored settings turned upright) to
// the outside image editor; nothing opens when the copy fails.
void convertFileAndJump2ImageEditor(TImageFileObject* picture);

// In the template modes with the automatic switch on: the landscape or portrait partner of the current template is
// opened to suit the picture, and a page with exactly one image frame shows the picture there. True when it did.
bool loadNewTemplateIfNecessary(TImageFileObject* picture);

// Whether loadNewTemplateIfNecessary would open another template for the picture, and which. It changes nothing,
// so a view may ask it while it handles a change and leave the switch, which rebuilds the window's page and the
// view with it, until the change has been handled.
bool PartnerTemplateFor(TImageFileObject* picture, FSSpec& partnerTemplate);

// The template modes' take of a picture shown from the list or dropped on a frame of the preview window's page. When
// the picture asks for the partner template, the switch, and the new page's single frame showing the picture, wait
// for the next pass of the event loop (a picture shown meanwhile replaces the one waiting), since opening a template
// rebuilds the page and frees the frame that is handling the change or the drop. Otherwise as
// loadNewTemplateIfNecessary. True when the template modes took the picture, now or later.
bool TakePictureIntoTemplate(TImageFileObject* picture);

// The drop of a picture on a preview image view: the view shows it, announced as picked by hand (1343), unless the
// template modes took it (TakePictureIntoTemplate).
void HandleShowPI(TView* view, const CLongPoint_AC& point, TDataPackage* package);

// The partner template a picture of that orientation (1 landscape, 2 portrait) asks for in the template modes: the
// template's name in upper case up to its "_PORTRAIT" (or "_LANDSCAPE") marker, everything after the marker
// dropped, followed by the picture's own marker. False when the name already carries the picture's marker or the
// orientation is neither.
bool PartnerTemplateName(const CStr255_AC& templateName, SInt16 orientation, CStr255_AC& partner);
