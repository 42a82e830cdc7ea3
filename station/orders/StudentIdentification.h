// How a student becomes the current one: the barcode keystroke collector the preview window attaches to itself,
// the ID taken (or asked for in the student ID window 1240) and handed to the camera handler and the school view,
// and the barcode thumbnail mode for a scanned ID.
// FIXME: the collector's keystroke timing and ID assembly (120 ticks between characters, at most 22 characters),
// the ID window's time-range search ('srch', setupTimeRangeInfo, validateTimeRangeInfo), its time-based ID and the
// barcode thumbnail window (gotoNewThumbnailWindowMode) are not built: the collector passes every key on, the
// window offers the ID field only and the thumbnail mode does nothing.
#pragma once

#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TBehavior.h"

class TView;

// The student ID window: 'barc' the ID, 'prom' the starting-number prompt.
constexpr short kStudentIDWindow = 1240;

// Set from the ID window's 'prom': the preview window asks for the starting number after a new sitting.
extern bool gPromptForStartingNumber;

class TKeyEventBehavior : public TBehavior {
public:
    explicit TKeyEventBehavior(IDType identifier) : TBehavior(identifier) {}
    TKeyEventBehavior* Clone() const override { return new TKeyEventBehavior(*this); }
    // The view that receives command 1197 when a scanned ID is too long.
    void SetOwnersView(TView* view) { fOwnersView = view; }
    TView* GetOwnersView() const { return fOwnersView; }

private:
    TView* fOwnersView = nullptr;
};

// Makes `id` the current student of the camera handler and of the school view; an empty ID is asked for in window
// 1240, whose answer may not hold "_". False when the window was cancelled.
bool setCurrentStudent(const CStr255_AC& id);
// Asks for a name in window 1240 until it holds no "_" ("You can not use an underscore '_' sign in the customer
// name") or the window is left otherwise; true with the name for 'ok  '.
bool askStudentName(CStr255_AC& name);
void gotoNewThumbnailWindowMode(const CStr255_AC& id);
