// Text controls: TStaticText shows a text; TEditText lets the operator type one while it is the target (it takes
// the target when clicked or tabbed to) and refuses to give the target up while its text is invalid, showing the
// framework's validation alert; TNumberText holds a whole number within limits.
//
// A text keeps its letters: the fields hold their text in Unicode, and beside it the Mac OS Roman form that GetText
// answers, one character for one, with '^' for a letter the set cannot hold. Callers that can keep every letter
// (names of folders and files) take GetUnicodeText; a caller that stores the text where only Mac OS Roman fits says
// what GetLettersOutsideMacRoman answers rather than losing it unsaid.
#pragma once

#include "platform/macapp/TControl.h"

#include <string>
#include <string_view>

// Validation codes; the validation alert shows item `code` of string list 300 (item 1 for codes outside 1 to 5).
enum : long {
    kValidValue = 0,
    kInvalidEntry = 1,
    kValueTooSmall = 2,
    kValueTooLarge = 3,
    kNonNumericCharacters = 4,
    kTooManyCharacters = 5,
};

enum : SInt16 { teFlushLeft = 0, teCenter = 1, teFlushRight = -1 };

class TStaticText : public TControl {
public:
    TStaticText();
    TStaticText(const TStaticText&) = default;
    TStaticText* Clone() const override { return new TStaticText(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    void GetText(CStr255_AC& text) const { text = fText; }
    CStr255_AC GetText() const { return fText; }
    virtual void SetText(const CStr255_AC& text, bool redraw);
    SInt16 GetJustification() const { return fJustification; }

    // The text in UTF-8, with every letter, and the text set from UTF-8 (through SetText with its Mac OS Roman
    // form, so that a field's own SetText still runs; cut to 255 characters).
    std::string GetUnicodeText() const;
    void SetUnicodeText(std::string_view utf8, bool redraw);
    // The letters of the text that Mac OS Roman cannot hold, each once, in the order they first come (UTF-8);
    // empty when GetText holds the whole text.
    std::string GetLettersOutsideMacRoman() const;

protected:
    // The text's characters: the Unicode form while it still stands for fText (a subclass that sets fText itself
    // leaves it behind), otherwise fText's own.
    std::u32string Characters() const;
    // Both forms of the text at once, without SetText or a redraw.
    void StoreCharacters(std::u32string_view characters);

    CStr255_AC fText;
    SInt16 fJustification = teFlushLeft;

private:
    std::u32string fUnicode;
};

class TEditText : public TStaticText {
public:
    TEditText();
    TEditText(const TEditText&) = default;
    TEditText* Clone() const override { return new TEditText(*this); }
    void ReadFields(CViewFields_AC& fields) override;
    void Draw(const CLongRect_AC& area) override;

    // Typing
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // A click on the target puts the insertion point at the character nearest the mouse, with Shift it extends the
    // selection there. While the field is the target: printable characters replace the selection, Backspace and
    // Delete remove, the left and right arrows, Home and End move the insertion point (with Shift they extend the
    // selection), Command-A selects all, Command-C copies, Command-X cuts and Command-V pastes (one line, as far as
    // the field holds) through the presenter's clipboard; every change reports mEditTextHit. Other keys pass on.
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    void SetText(const CStr255_AC& text, bool redraw) override;
    SInt16 GetMaxChars() const { return fMaxChars; }
    void SetMaxChars(SInt16 maxChars) { fMaxChars = maxChars; }
    // The selection, 0-based character positions [start, end).
    void GetSelection(SInt16& start, SInt16& end) const {
        start = fSelStart;
        end = fSelEnd;
    }
    void SetSelection(SInt16 start, SInt16 end, bool redraw);
    // Whether the caret is drawn now (it blinks while the field is the target and nothing is selected).
    bool IsCaretShown() const { return fCaretShown; }
    // The caret's blink.
    bool DoIdle(IdlePhase phase) override;

    // Validation: 0 when the text is acceptable, otherwise the code the validation alert shows.
    virtual long GetValidationError();
    bool WantsToBeTarget() override { return IsEnabledInTree(); }
    bool WillingToResignTarget() override;
    void BecameTarget() override;
    void ResignedTarget() override;

private:
    void ReplaceSelection(std::u32string_view text);
    // Moves the moving end of the selection to the position; without `extend` the selection becomes an insertion
    // point there. The caret shows again at once.
    void MoveSelectionTo(SInt16 position, bool extend);
    // The end of the selection that moves (the other is the anchor).
    SInt16 MovingEnd() const { return fSelStart == fAnchor ? fSelEnd : fSelStart; }
    // The character position nearest to the point (view coordinates), and the left of a position in port
    // coordinates; the port's text style must be the field's.
    SInt16 PositionAt(const CLongPoint_AC& point) const;
    SInt16 LeftOf(SInt16 position, const CRect_AC& frame) const;
    // The command keys of editing; false for the others.
    bool DoEditingCommandKey(unsigned char ch, TToolboxEvent* event);
    void RestartCaret();

    SInt16 fMaxChars = 255;
    SInt16 fSelStart = 0;
    SInt16 fSelEnd = 0;
    SInt16 fAnchor = 0;
    bool fCaretShown = false;
};

class TNumberText : public TEditText {
public:
    TNumberText();
    TNumberText(const TNumberText&) = default;
    TNumberText* Clone() const override { return new TNumberText(*this); }
    void ReadFields(CViewFields_AC& fields) override;

    // The number the text holds (the stored value when the text is not a number).
    long GetValue() const;
    virtual void SetValue(long value, bool redraw);
    long GetMinimum() const { return fMinimum; }
    long GetMaximum() const { return fMaximum; }
    void SetMinimum(long minimum) { fMinimum = minimum; }
    void SetMaximum(long maximum) { fMaximum = maximum; }
    // Not a whole number: kNonNumericCharacters; below the minimum: kValueTooSmall; above: kValueTooLarge.
    long GetValidationError() override;

private:
    // The text as a whole number, or false.
    bool ParseText(long& value) const;

    long fValue = 0;
    long fMinimum = 0;
    long fMaximum = 0;
};
