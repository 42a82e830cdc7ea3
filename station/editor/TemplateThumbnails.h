// The small pictures of a layout's first page kept in the resource fork of template and chroma-key template files,
// so that canvas set-up and the chroma-key browser can show a layout without reading and composing it: the
// template thumbnail ('PICT' 1000 "Thumbnail", at most 80 x 80) and the file preview (at most 160 x 160, a
// QuickTime file preview, shown by the Finder as the file's icon). Both are made from the page the print view
// composes at 72 dpi.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/quickdraw/QuickDraw.h"

class TFile;

constexpr ResType kTemplateThumbnailType = FOUR_CHAR_CODE("PICT");
constexpr SInt16 kTemplateThumbnailID = 1000;
constexpr SInt16 kTemplateThumbnailSide = 80;
constexpr SInt16 kTemplateFilePreviewSide = 160;

// Stores the layout file's template thumbnail, replacing an older one: a picture with the frame (0, 0, 80, 80)
// holding the page copied into the largest rectangle of its proportions centred in it. Nothing is written when
// the file is missing or its page cannot be composed.
void createThumbnail4TemplateFile(TFile* file);
// For a template or chroma-key template ('tmpl', 'tmp2', by the file object's type): adds the page scaled into
// the largest rectangle of its proportions within 160 x 160 as the file's preview, in place of an older one, and
// sets the file's has-custom-icon Finder flag. Other files are left alone.
void createThumbnail4CKTemplateFile(TFile* file);
// The template thumbnail of the template of that file's name in the templates folder, detached (the caller kills
// it); null when that file cannot be opened or has no thumbnail.
PicHandle getThumbnailFromTemplateFile(FSSpec file);
