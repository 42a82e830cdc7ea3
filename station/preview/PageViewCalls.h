// The page view of modes 3, 5 and 6 ('view' in main view '3vue') is the page composition's drop view, which sits
// above the preview window: the window reaches it through these calls, which the station installs. Until they are
// installed the page stays empty and its commands do nothing (the current tool is the pointer).
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <vector>

class TView;

struct PageViewCalls {
    // Builds the page of the template in the area; with useOneUpFolder the template is also looked for in the
    // one-up templates folder (modes 5 and 6).
    void (*drawViews)(TView* page, const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder) = nullptr;
    void (*fillAsDefault)(TView* page) = nullptr;
    void (*loadNextPage)(TView* page) = nullptr;
    void (*loadPreviousPage)(TView* page) = nullptr;
    void (*resetTemplate)(TView* page) = nullptr;
    // Every picture view of the page emptied (no question asked), and the page's first drag forgotten, so that the
    // next picture dragged onto the page fills it again.
    void (*clearTemplate)(TView* page) = nullptr;
    void (*clearFirstDrag)(TView* page) = nullptr;
    // A picture view ('pict') of the page with a picture selected again and edited with the tool palette; false
    // when the view holds no picture. Until it is installed the picture is left as the print left it.
    bool (*editPictureAgain)(TView* picture) = nullptr;
    // The page as last drawn on the screen (the page keeps it; null before its first drawing), and the page
    // composed with its keyed pictures at a resolution (the caller owns it).
    GWorldPtr (*drawOffscreen)(TView* page) = nullptr;
    GWorldPtr (*composeKeyed)(TView* page, SInt16 resolution) = nullptr;
    // Every picture view of the page keeps its keying settings in its picture's file.
    void (*saveKeyingSettings)(TView* page) = nullptr;
    // The page's current tool ('mous' the pointer).
    OSType (*currentTool)(TView* page) = nullptr;
    // The number of image objects on the page, and whether it has a first picture view with the file of its picture
    // (`picture` set only when the view holds one).
    SInt16 (*imageObjectCount)(TView* page) = nullptr;
    bool (*firstPictureView)(TView* page, bool& hasPicture, FSSpec& picture) = nullptr;
    // The list numbers of the pictures in the page's picture views, in view order (views without a picture left
    // out), and such numbers put back, the n-th into the n-th picture view; kept across a reload of the template.
    std::vector<SInt32> (*imagesUsed)(TView* page) = nullptr;
    void (*setImagesUsed)(TView* page, const std::vector<SInt32>& images) = nullptr;
    // The first picture view takes its keying settings from the template's chroma-key file.
    void (*loadCKPropertiesFromTemplateFile)(TView* page, const FSSpec& templateFile) = nullptr;
    // The image number a picture view ('pict') of the page shows (0 for none), and showing one there.
    SInt16 (*pictureImage)(TView* picture) = nullptr;
    void (*showPictureImage)(TView* picture, SInt16 image) = nullptr;
    // The page's file-overlay ('fovl') and group-photo ('grou') objects follow a new group photo, when it has any.
    void (*updateRelativeGraphics)(TView* page) = nullptr;
    // A picture view ('pict') of the page keeps its keying settings in its picture's file, and gives them to every
    // picture of the list as well.
    void (*saveKeying)(TView* picture) = nullptr;
    void (*applyKeyingToAll)(TView* picture) = nullptr;
    // A picture view's ('pict') picture as shown (null without one), and the picture turned by a rotation command
    // (1151 90 degrees, 1152 180, 1153 270).
    GWorldPtr (*picturePreview)(TView* picture) = nullptr;
    void (*rotatePicture)(TView* picture, long command) = nullptr;
    // The page offers the graphics of its overlays that may be exchanged.
    void (*offerGraphicToChange)(TView* page) = nullptr;
    // The page's selected picture view ('pict'), or null.
    TView* (*selectedPictureView)(TView* page) = nullptr;
    // A picture view ('pict') of the page saves its mask to a file the operator names: 1247 the mask alone, 1248
    // the picture with the mask as its alpha, 1249 the keyed picture with the mask.
    void (*saveMask)(TView* picture, long command) = nullptr;
};
void InstallPageViewCalls(const PageViewCalls& calls);
const PageViewCalls& GetPageViewCalls();
