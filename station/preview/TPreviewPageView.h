// What the preview window asks of the page view of modes 3, 5 and 6 ('view' in main view '3vue') and of the page's
// picture views ('pict'); the chroma-key large preview asks the same of its page. The page is the page composition's
// drop view, which sits above the preview: it implements these, and the window reaches it by casting the views it
// holds. A view that is not such a page (or picture) is asked nothing: the page stays empty, its commands do nothing
// and its tool is the pointer.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <vector>

// One picture view of the page.
class TPreviewPictureView {
public:
    virtual ~TPreviewPictureView() = default;

    // The picture
    // The input-list position of the picture shown (0 for none), and showing position `image` there.
    virtual SInt16 GetImageNumber() const = 0;
    virtual void LoadImage(SInt16 image, bool redraw) = 0;
    // The shown picture's file; false when the view shows none.
    virtual bool GetPictureFile(FSSpec& file) const = 0;
    // The picture as shown (null without one), and the picture turned by a rotation command (1151 90 degrees,
    // 1152 180, 1153 270).
    virtual GWorldPtr GetPicture() const = 0;
    virtual void Rotate(long command) = 0;
    // The picture selected again and edited with the tool palette; false when the view holds no picture.
    virtual bool EditPictureAgain() = 0;

    // Placement and selection, for the tools that move and zoom the picture in its view
    // The shift in picture pixels (v, h) and the zoom level.
    virtual Point GetShift() const = 0;
    virtual SInt16 GetZoomLevel() const = 0;
    // Shows the view selected or not.
    virtual void SetSelected(bool selected) = 0;

    // Keying
    // The picture's keying settings kept in its file, and given from there to every picture of the list.
    virtual void SaveCKPropertiesToFile() = 0;
    virtual void ApplyCKPropertiesToAllFiles() = 0;
    // The mask saved to a file the operator names: 1247 the mask alone, 1248 the picture with the mask as its
    // alpha, 1249 the keyed picture with the mask.
    virtual void SaveMask(long command) = 0;
};

// The page.
class TPreviewPageView {
public:
    virtual ~TPreviewPageView() = default;

    // Building the page
    // The page of the template built in the area; with useOneUpFolder the template is also looked for in the
    // one-up templates folder (modes 5 and 6).
    virtual void DrawViews(const CLongRect_AC& area, const FSSpec& templateFile, bool useOneUpFolder) = 0;

    // Filling and paging
    virtual void FillAsDefault() = 0;
    virtual void LoadNextPage() = 0;
    virtual void LoadPreviousPage() = 0;
    virtual void ResetTemplate() = 0;
    // Every picture view emptied (no question asked); with the first drag forgotten as well, the next picture
    // dragged onto the page fills it again.
    virtual void ClearTemplate() = 0;
    virtual void SetFirstDragDone(bool done) = 0;
    // The list positions of the pictures in the picture views, in view order (views without a picture left out),
    // and such positions put back, the n-th into the n-th picture view; kept across a reload of the template.
    virtual std::vector<SInt32> GetImagesUsed() const = 0;
    virtual void SetImagesUsed(const std::vector<SInt32>& images) = 0;

    // Picture views
    // The number of image objects on the page; its first picture view and its selected one (null for none).
    virtual SInt16 GetNumberOfImageObjects() const = 0;
    virtual TPreviewPictureView* FirstPictureView() = 0;
    virtual TPreviewPictureView* SelectedPictureView() const = 0;
    // The current tool ('mous' the pointer).
    virtual OSType GetCurrentTool() = 0;

    // Drawing
    // The page as last drawn on the screen (the page keeps it; null before its first drawing), and the page
    // composed with its keyed pictures at a resolution (the caller owns it).
    virtual GWorldPtr GetDrawOffscreen() const = 0;
    virtual GWorldPtr Draw4CKPrintingNew(SInt16 resolution) = 0;

    // Keying
    // Every picture view keeps its keying settings in its picture's file.
    virtual void SaveKeyingSettings() = 0;
    // The first picture view takes its keying settings from the template's chroma-key file.
    virtual void LoadCKPropertiesFromTemplateFile(const FSSpec& templateFile) = 0;

    // Overlays
    // The file-overlay ('fovl') and group-photo ('grou') objects follow a new group photo, when the page has any.
    virtual void UpdateRelativeGraphics() = 0;
    // The graphics of the overlays that may be exchanged are offered.
    virtual void GetGraphicToChange() = 0;
};
