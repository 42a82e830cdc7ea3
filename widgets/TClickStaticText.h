// Labels that open a pop-up when held for 30 ticks: TClickStaticText opens its own pop-up (the pop-up view with the
// label's identifier, placed before the label in view order; a label 'clic' resets it to item 1 after each
// choice), TPathClickStaticText the folder-path pop-up 'path' with the path of its file in menu 2017. A short
// click does nothing.
#pragma once

#include "platform/macapp/TEditText.h"

class TFile;

class TClickStaticText : public TStaticText {
public:
    TClickStaticText() = default;
    TClickStaticText(const TClickStaticText&) = default;
    ~TClickStaticText() override;
    TClickStaticText* Clone() const override { return new TClickStaticText(*this); }
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};

class TPathClickStaticText : public TStaticText {
public:
    TPathClickStaticText() = default;
    // The copy names the same file.
    TPathClickStaticText(const TPathClickStaticText&) = default;
    ~TPathClickStaticText() override;
    TPathClickStaticText* Clone() const override { return new TPathClickStaticText(*this); }
    // Nothing for a label showing "---". Without a file, the pop-up shows what menu 2017 held before.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;

    // The file whose path the pop-up shows; not owned (the preview window gives the file of its image).
    void SetFile(TFile* file) { fFile = file; }
    TFile* GetFile() const { return fFile; }

private:
    TFile* fFile = nullptr;
};

inline constexpr UInt32 kClickTextWait = 30;

// The file's full path as the Mac wrote it: folder names from the top down, then the file's name, joined by ':'.
CStr255_AC FullPathOfFile(const TFile& file);
