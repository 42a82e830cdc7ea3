// The selection picture of the mask dialogs: a picture shown fitted to the view on which the operator marks up to
// two rectangles or ovals (dragged; shift adds the second) and one free-form polygon of up to 24 clicked points.
// The keying window's junk-mask dialog uses one rectangle of it; the palettes' free-form exclusion dialog loads the
// picture's exclusion record and points and reads them back in the picture's pixels, the points counted upward from
// the picture's bottom edge as the stored free-form shapes are.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/quartz/CGPath.h"
#include "records/ChromaKeySettingsRecord.h"
#include "widgets/TOffscreenPicture.h"

#include <array>

enum : SInt16 {
    kMaskCursor = 1470,
    kMaskShiftCursor = 1471,
};
constexpr int kMaskPointCount = 25; // entry 0 unused; a (0, 0) point ends the list
constexpr int kMaxMaskVertices = 24;

// The index of the next free-form point (1 after a reset): one free-form editor works at a time.
extern SInt16 gPointCounter;

using MaskRecords = std::array<tChromaKeyMask, 4>;
using MaskPoints = std::array<Point, kMaskPointCount>;

class TCompositeMaskPicture : public TOffscreenPicture {
public:
    TCompositeMaskPicture() = default;
    // A copy shares the polygon (retained).
    TCompositeMaskPicture(const TCompositeMaskPicture& other);
    TCompositeMaskPicture& operator=(const TCompositeMaskPicture&) = delete;
    ~TCompositeMaskPicture() override;
    TCompositeMaskPicture* Clone() const override { return new TCompositeMaskPicture(*this); }

    void SetOffscreen(GWorldPtr picture);
    // The current selection's rectangle, in view coordinates.
    void SetSelection(const CLongRect_AC& rect);
    // Records (selections 1 and 2 used) and points in the picture's pixels.
    void SetSelection3(const MaskRecords& records, const MaskPoints& points);
    // The records, selections 1 and 2 in the picture's pixels (the view keeps those values).
    void GetSelectionData2(MaskRecords& records);
    void GetMaskPoints(MaskPoints& points);
    // Selection 1 or 2 in view coordinates.
    CLongRect_AC GetSelectionRect(int selection) const;
    SInt16 GetCurrentSelection() const { return fCurrent; }
    bool IsFreeForm() const { return fFreeForm; }
    CGPathRef GetPath() const { return fPath; }
    const MaskPoints& GetViewPoints() const { return fPoints; }
    float GetScale() const { return fScale; }
    const Rect& GetPictureRect() const { return fPictureRect; }

    // The 'clma' button: clears both selections and the polygon, and ends free-form drawing.
    void ResetMasks();
    // The 'free' button: starts a polygon, or ends the one being drawn.
    void StartFreeForm();
    void EndFreeForm();
    void CreateShapeFromPoints();
    void DrawPath();

    void Draw(const CLongRect_AC& area) override;
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    SInt16 GetCursorID() override;

private:
    void Fit();
    void TitleFreeButton(const char* title);
    tChromaKeyMask& Selection(int n) { return fRecords[std::size_t(n)]; }

    CGMutablePathRef fPath = nullptr;
    bool fFirstPoint = true;
    bool fFreeForm = false;
    float fScale = 1.0f;
    CLongPoint_AC fOrigin;
    SInt16 fCurrent = 1;
    Rect fPictureRect{};
    MaskRecords fRecords{};
    MaskPoints fPoints{};
};

class TExclusionMaskWindow : public TWindow {
public:
    TExclusionMaskWindow() = default;
    TExclusionMaskWindow(const TExclusionMaskWindow&) = default;
    TExclusionMaskWindow* Clone() const override { return new TExclusionMaskWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    bool DoIdle(IdlePhase phase) override;
};

MA_DECLARE_CLASS(TCompositeMaskPicture)
MA_DECLARE_CLASS(TExclusionMaskWindow)
void RegisterExclusionMaskClasses();
