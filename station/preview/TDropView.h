// The page view of the drag-and-drop and template modes ('view' in main view '3vue'): the page of a layout
// template, built for a page rectangle, with the input handler's pictures in its frames.
//
// FIXME: least form, replaced with the page composition's drop view (the template's layout objects, dropping
// pictures into frames, the chroma-key page): this form keeps the template and the page kind it was built for
// and draws a white page of the page rectangle with the template's name and the first four pictures of the
// input handler's list in a two-by-two grid.
#pragma once

#include "platform/files/Files.h"
#include "platform/macapp/TView.h"
#include "platform/quickdraw/QDOffscreen.h"
#include "station/preview/TPreviewContainer.h"

#include <vector>

class TDropView : public TView {
public:
    TDropView() = default;
    TDropView(const TDropView& other);
    TDropView& operator=(const TDropView&) = delete;
    ~TDropView() override;
    TDropView* Clone() const override { return new TDropView(*this); }

    // Builds the page of the template for the page rectangle (view coordinates); a chroma-key page when asked.
    void DrawViews(const CLongRect_AC& page, const FSSpec& templateSpec, bool chromaKeyPage);
    const FSSpec& GetTemplateSpec() const { return fTemplate; }
    bool IsChromaKeyPage() const { return fChromaKeyPage; }
    CLongRect_AC GetPageRect() const { return fPage; }

    void Draw(const CLongRect_AC& area) override;
    void SuperViewChangedFrame(const CLongRect_AC& oldFrame, const CLongRect_AC& newFrame, bool invalidate) override {
        FollowSuperViewSize(*this, oldFrame, newFrame, invalidate);
    }

private:
    void FreePictures();

    FSSpec fTemplate{};
    bool fChromaKeyPage = false;
    CLongRect_AC fPage;
    std::vector<GWorldPtr> fPictures;
};

void RegisterDropViewClass();
