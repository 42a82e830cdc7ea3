// The zoomable view on which the layout editor draws a page measured in real units (points, 72 per inch, as Fixed
// 16.16 numbers): the real size of the drawing, a scale per axis, the conversions between real and view
// coordinates, zooming in and out by fixed levels with an animated rectangle, and the clicked point kept in the
// middle of the visible area. The layout view derives from it; layout objects and trackers use its conversions.
#pragma once

#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TView.h"

class TScalableView : public TView {
public:
    TScalableView();
    TScalableView(const TScalableView& other) = default;
    TScalableView* Clone() const override { return new TScalableView(*this); }

    // Levels: from -8 (20 %) to 12 (400 %).
    static constexpr SInt16 kMinZoomLevel = -8;
    static constexpr SInt16 kMaxZoomLevel = 12;
    // Cursors: no zoom, zoom out, zoom in.
    static constexpr SInt16 kNoZoomCursor = 2000;
    static constexpr SInt16 kZoomOutCursor = 2001;
    static constexpr SInt16 kZoomInCursor = 2002;

    // The real size
    virtual void GetRealSize(CLongPoint_AC& size);
    virtual void SetRealSize(CLongPoint_AC const& size);
    virtual void RealSizeChanged();
    // The size as stored (Fixed, vertical then horizontal).
    CLongPoint_AC GetStoredRealSize() const { return fRealSize; }

    // Zooming
    virtual void ZoomFactorChanged();
    virtual void DoZoom(bool out, CLongPoint_AC point);
    void SetZoomFactor(long factor);
    long GetZoomFactor() const { return fZoomFactor; }
    SInt16 GetZoomLevel() const { return fZoomLevel; }
    CLongPoint_AC GetScale() const { return fScale; }
    void SetScale(CLongPoint_AC const& scale) { fScale = scale; }
    CLongPoint_AC GetOrigin() const { return fOrigin; }
    void SetOrigin(CLongPoint_AC const& origin) { fOrigin = origin; }
    // The horizontal scale.
    float GetScalingFactor() const;
    // Zooming out is possible while the view is at least 16 pixels each way, zooming in while at most 16383.
    bool CanZoom(bool out) const;
    void ZoomAnimate(CLongPoint_AC point, bool out);
    void ZoomRect(CPoint_AC centre, CRect_AC rect, bool out, short count);

    // Conversions between real coordinates (Fixed) and view coordinates (whole pixels)
    void Real2ViewPt(CLongPoint_AC& point) const;
    void View2RealPt(CLongPoint_AC& point) const;
    void Real2ViewRect(CLongRect_AC& rect) const;
    void View2RealRect(CLongRect_AC& rect) const;
    void View2RealSize(CLongPoint_AC& size) const;
    // Stays Fixed.
    void Real2UserSize(CLongPoint_AC& size) const;
    // Frames a real rectangle with the current pen.
    void FrameVRect(CLongRect_AC const& rect) const;

    // Printing at the real size rather than the zoomed one
    void SetPrintAtRealSize(bool on) { fPrintAtRealSize = on; }
    bool GetPrintAtRealSize() const { return fPrintAtRealSize; }
    const CStr255_AC& GetName() const { return fName; }
    void SetName(const CStr255_AC& name) { fName = name; }

    // TView
    void DoPostCreate(TDocument* itsDocument) override;
    void Activate(bool activating) override;
    void CalcMinFrame(CLongRect_AC& minFrame) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    SInt16 GetCursorID() override;
    void GetPrintExtent(CLongRect_AC& printExtent) const override;

    // The scale of a zoom level from the base scale.
    static Fixed ScaleForLevel(Fixed base, SInt16 level);

private:
    CLongPoint_AC fRealSize;
    long fZoomFactor = 0;
    CLongPoint_AC fOrigin;
    CLongPoint_AC fScale{Long2Fix(1), Long2Fix(1)};
    bool fPrintAtRealSize = false;
    CStr255_AC fName;
    SInt16 fZoomLevel = 0;
    CLongPoint_AC fBaseScale{Long2Fix(1), Long2Fix(1)};
    bool fFirstZoomPending = true;
};
