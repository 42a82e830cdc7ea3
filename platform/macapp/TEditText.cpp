/*
 * Draws static text and lets the operator edit it, as plain text or as a number. The text is held
 * twice, as Mac OS Roman in fText and as full characters in fUnicode, with one byte for each
 * character, so a selection position means the same in both. Keys, pastes and cuts change the text
 * through ReplaceSelection, then report the default choice through DoChoice. Becoming the target
 * selects everything and starts the caret, while giving it up first has to pass
 * GetValidationError. TNumberText adds parsing and limits to that check.
 */
#include "platform/macapp/TEditText.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/Presenter.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TToolboxEvent.h"
#include "platform/macapp/TViewServer.h"
#include "platform/quickdraw/Fonts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

// TStaticText

namespace {

// A Str255 has a single length byte, so it holds no more than 255 characters.
constexpr size_t kMostCharacters = 255;

// One Mac OS Roman character for each character of the text, '^' for one the set cannot hold.
std::string MacRomanOf(std::u32string_view characters) {
    std::string out;
    out.reserve(characters.size());
    for (char32_t c : characters) {
        unsigned char b = kMacRomanReplacement;
        if (!UnicodeToMacRoman(c, b))
            b = kMacRomanReplacement;
        out += char(b);
    }
    return out;
}

std::u32string CharactersOf(std::string_view macRoman) {
    std::u32string out;
    out.reserve(macRoman.size());
    for (char c : macRoman)
        out += MacRomanToUnicode(static_cast<unsigned char>(c));
    return out;
}

} // namespace

TStaticText::TStaticText() {
    SetDefChoice(mStaticTextHit);
}

void TStaticText::ReadFields(CViewFields_AC& fields) {
    TControl::ReadFields(fields);
    // Only fText is set here; Characters notices when fUnicode no longer matches it and converts
    // fText instead.
    fText = fields.GetString("text", fText);
    const long justification = fields.GetInteger("justification", fJustification);
    if (justification != teFlushLeft && justification != teCenter && justification != teFlushRight)
        fields.Fail("\"justification\" must be 0 (left), 1 (centre) or -1 (right)");
    fJustification = SInt16(justification);
}

void TStaticText::SetText(const CStr255_AC& text, bool redraw) {
    fText = text;
    fUnicode = CharactersOf(fText.View());
    if (redraw)
        ForceRedraw();
}

std::u32string TStaticText::Characters() const {
    // The full characters count only while they still convert to fText. With "aж" beside "a^" they
    // match and the real letter is returned; if fText has since become "b", fText wins.
    if (fUnicode.size() == fText.Length() && MacRomanOf(fUnicode) == fText.View())
        return fUnicode;
    return CharactersOf(fText.View());
}

void TStaticText::StoreCharacters(std::u32string_view characters) {
    // Cutting before the conversion keeps both forms equally long, which Characters requires.
    characters = characters.substr(0, kMostCharacters);
    fText = CStr255_AC(std::string_view(MacRomanOf(characters)));
    fUnicode = characters;
}

std::string TStaticText::GetUnicodeText() const {
    return UTF32ToUTF8(Characters());
}

void TStaticText::SetUnicodeText(std::string_view utf8, bool redraw) {
    const std::u32string characters = UTF8ToUTF32(utf8).substr(0, kMostCharacters);
    SetText(CStr255_AC(std::string_view(MacRomanOf(characters))), redraw);
    // This must follow SetText, which fills fUnicode from the Mac OS Roman form: for "aж" it
    // leaves "a^", and this line brings the real letter back.
    fUnicode = characters;
}

std::string TStaticText::GetLettersOutsideMacRoman() const {
    std::u32string letters;
    unsigned char b;
    // Each letter is listed once, in the order of its first appearance.
    for (char32_t c : Characters())
        if (!UnicodeToMacRoman(c, b) && letters.find(c) == std::u32string::npos)
            letters += c;
    return UTF32ToUTF8(letters);
}

void TStaticText::Draw(const CLongRect_AC&) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    ApplyDimmedColor();
    FontInfo info;
    GetFontInfo(&info);
    // A carriage return begins a new line, as in the Mac's static texts.
    const std::u32string text = Characters();
    SInt16 baseline = SInt16(r.top + info.ascent);
    // The condition includes text.size() so that an empty text or one ending in a return still
    // gets its last, empty line. For "ab\rcd" the starts are 0 and 3, and then 6 ends the loop.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(U'\r', start);
        if (end == std::u32string::npos)
            end = text.size();
        const std::string line = UTF32ToUTF8(std::u32string_view(text).substr(start, end - start));
        const SInt16 width = UTF8TextWidth(line);
        SInt16 h = SInt16(r.left + 1);
        if (fJustification == teCenter)
            h = SInt16(r.left + (r.GetWidth() - width) / 2);
        else if (fJustification == teFlushRight)
            h = SInt16(r.right - 1 - width);
        MoveTo(h, baseline);
        DrawUTF8Text(line);
        baseline = SInt16(baseline + info.ascent + info.descent + info.leading);
        start = end + 1;
    }
}

// TEditText

TEditText::TEditText() {
    SetDefChoice(mEditTextHit);
}

void TEditText::ReadFields(CViewFields_AC& fields) {
    TStaticText::ReadFields(fields);
    const long maxChars = fields.GetInteger("maxChars", fMaxChars);
    if (maxChars < 0 || maxChars > 255)
        fields.Fail("\"maxChars\" must lie from 0 to 255");
    fMaxChars = SInt16(maxChars);
}

void TEditText::Draw(const CLongRect_AC& area) {
    CLongRect_AC extent;
    GetExtent(extent);
    CRect_AC r = ViewToQD(extent);
    FrameRect(&r);
    TStaticText::Draw(area);
    // The selection and the caret belong to the field that receives the keys, so other fields stop
    // after frame and text.
    if (!IsTarget() || !IsEnabledInTree())
        return;
    FontInfo info;
    GetFontInfo(&info);
    const SInt16 top = SInt16(r.top + 1);
    // The mark is as high as one line but stays inside the frame: with top 10, ascent 9 and
    // descent 3 it would end at 23, yet a frame bottom of 20 limits it to 19.
    const SInt16 bottom = SInt16(std::min<long>(r.bottom - 1, r.top + info.ascent + info.descent + 1));
    if (fSelStart != fSelEnd) {
        Rect selection{top, LeftOf(fSelStart, r), bottom, LeftOf(fSelEnd, r)};
        InvertRect(&selection);
    } else if (fCaretShown) {
        const SInt16 h = LeftOf(fSelStart, r);
        ForeColor(blackColor);
        MoveTo(h, top);
        LineTo(h, SInt16(bottom - 1));
    }
}

SInt16 TEditText::LeftOf(SInt16 position, const CRect_AC& frame) const {
    const std::u32string text = Characters();
    const SInt16 width = UTF8TextWidth(UTF32ToUTF8(text));
    // These margins must stay equal to those in TStaticText::Draw, or the caret would stand beside
    // the letters.
    SInt16 h = SInt16(frame.left + 1);
    if (fJustification == teCenter)
        h = SInt16(frame.left + (frame.GetWidth() - width) / 2);
    else if (fJustification == teFlushRight)
        h = SInt16(frame.right - 1 - width);
    // The width of the text before the position is added to the line's start, so position 0 gives
    // the start itself; a negative position counts as 0.
    return SInt16(
        h + UTF8TextWidth(UTF32ToUTF8(std::u32string_view(text).substr(0, size_t(std::max<SInt16>(0, position))))));
}

SInt16 TEditText::PositionAt(const CLongPoint_AC& point) const {
    CLongRect_AC extent;
    GetExtent(extent);
    const CRect_AC r = ViewToQD(extent);
    const SInt16 h = ViewToQDPt(point).h;
    SInt16 best = 0;
    int bestDistance = 1 << 30;
    // Both ends are candidates, so a text of n characters has n + 1 positions. With edges at 11,
    // 18 and 25 a press at 22 lies 11, 4 and 3 away and gives position 2; on a tie the earlier
    // position stays.
    for (SInt16 position = 0; position <= fText.Length(); ++position) {
        const int distance = std::abs(LeftOf(position, r) - h);
        if (distance < bestDistance) {
            best = position;
            bestDistance = distance;
        }
    }
    return best;
}

void TEditText::DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC) {
    if (!IsEnabledInTree())
        return;
    // A press on a field that is not yet the target only asks for the target and places no caret,
    // which leaves the selection to BecameTarget.
    if (!IsTarget()) {
        SetTarget();
    } else {
        // PositionAt measures text with the port's current style, so the field's own style has to
        // be set first.
        SetPortTextStyle();
        MoveSelectionTo(PositionAt(theMouse), event != nullptr && event->IsShiftKeyPressed());
    }
    // The press ends here: the release is taken out of the queue.
    while (WaitMouseUp())
        TrackingPause();
}

void TEditText::SetText(const CStr255_AC& text, bool redraw) {
    TStaticText::SetText(text, redraw);
    // The old positions may lie beyond the new text, so the selection collapses to a caret at its
    // end.
    fSelStart = fSelEnd = fAnchor = fText.Length();
}

void TEditText::SetSelection(SInt16 start, SInt16 end, bool redraw) {
    const SInt16 length = fText.Length();
    // The ends may come in either order and outside the text: 9 and 2 in a text of five characters
    // select 2 to 5.
    fSelStart = std::clamp<SInt16>(std::min(start, end), 0, length);
    fSelEnd = std::clamp<SInt16>(std::max(start, end), 0, length);
    fAnchor = fSelStart;
    RestartCaret();
    if (redraw)
        ForceRedraw();
}

void TEditText::MoveSelectionTo(SInt16 position, bool extend) {
    position = std::clamp<SInt16>(position, 0, fText.Length());
    // The anchor is the end that stays put while a selection is extended. From anchor 3, moving to
    // 1 selects 1 to 3, and moving on to 5 selects 3 to 5.
    const SInt16 anchor = extend ? fAnchor : position;
    fSelStart = std::min(anchor, position);
    fSelEnd = std::max(anchor, position);
    fAnchor = anchor;
    RestartCaret();
    ForceRedraw();
}

void TEditText::RestartCaret() {
    // A caret that has just moved is shown at once and not in the hidden half of its blink.
    fCaretShown = IsTarget();
    // A blink time of 0 is raised to 1 for the idle frequency; DoIdle then keeps the caret steady.
    SetIdleFreq(IsTarget() ? long(std::max<UInt32>(1, CurrentWindowPresenter()->GetCaretBlinkTicks())) : kMaxIdleTime);
}

bool TEditText::DoIdle(IdlePhase phase) {
    TStaticText::DoIdle(phase);
    // Without blinking or without the target the caret has one fixed state, so a redraw is needed
    // only when that state differs from the one held.
    if (!IsTarget() || CurrentWindowPresenter()->GetCaretBlinkTicks() == 0) {
        if (fCaretShown != IsTarget()) {
            fCaretShown = IsTarget();
            ForceRedraw();
        }
        return false;
    }
    fCaretShown = !fCaretShown;
    // The caret is not drawn while characters are selected, so flipping it then needs no redraw.
    if (fSelStart == fSelEnd)
        ForceRedraw();
    return true;
}

void TEditText::ReplaceSelection(std::u32string_view text) {
    const std::u32string old = Characters();
    // In "hello" with 1 to 3 selected, inserting "ipp" joins "h", "ipp" and "lo" to "hipplo" and
    // puts the caret at 4.
    std::u32string result = old.substr(0, size_t(fSelStart));
    result += text;
    result += old.substr(std::min(old.size(), size_t(fSelEnd)));
    StoreCharacters(result);
    // StoreCharacters may have cut the text at 255, so the caret is limited to the length actually
    // kept.
    const SInt16 caret = SInt16(std::min<size_t>(size_t(fSelStart) + text.size(), fText.Length()));
    fSelStart = fSelEnd = fAnchor = caret;
    RestartCaret();
    ForceRedraw();
}

bool TEditText::DoEditingCommandKey(unsigned char ch, TToolboxEvent* event) {
    // Lower case lets the shortcuts work with Shift or Caps Lock held too.
    ch = static_cast<unsigned char>(std::tolower(ch));
    if (ch == 'a') {
        // Setting the anchor to 0 and extending to the end selects the whole text.
        fAnchor = 0;
        MoveSelectionTo(fText.Length(), true);
        return true;
    }
    if (ch == 'c' || ch == 'x') {
        // Copy and cut leave the clipboard alone when nothing is selected, but the key still
        // counts as handled. The text goes out as UTF-8, so letters outside Mac OS Roman are kept.
        if (fSelStart != fSelEnd)
            CurrentWindowPresenter()->SetClipboardUnicodeText(
                UTF32ToUTF8(Characters().substr(size_t(fSelStart), size_t(fSelEnd - fSelStart))));
        if (ch == 'x' && fSelStart != fSelEnd) {
            ReplaceSelection({});
            DoChoice(GetDefChoice(), event);
        }
        return true;
    }
    if (ch == 'v') {
        // One line of printable characters, as far as the field holds them; the rest is left out with a beep.
        std::u32string pasted = UTF8ToUTF32(CurrentWindowPresenter()->GetClipboardUnicodeText());
        // The text is cut at the line end before control characters are erased; the other way
        // round the return would vanish and the next line would be joined on.
        if (const size_t lineEnd = pasted.find_first_of(U"\r\n"); lineEnd != std::u32string::npos)
            pasted.resize(lineEnd);
        std::erase_if(pasted, [](char32_t c) { return c < 0x20 || c == chDelete; });
        // Selected characters are about to be replaced and so count as free: with a limit of 10, a
        // length of 8 and 3 selected there is room for 5. A text already over its limit gives 0.
        const size_t room = size_t(std::max(0, fMaxChars - (fText.Length() - (fSelEnd - fSelStart))));
        if (pasted.size() > room) {
            pasted.resize(room);
            SysBeep(1);
        }
        // With nothing to insert and nothing selected the text stays the same, so no event is
        // reported.
        if (pasted.empty() && fSelStart == fSelEnd)
            return true;
        ReplaceSelection(pasted);
        DoChoice(GetDefChoice(), event);
        return true;
    }
    return false;
}

void TEditText::DoCommandKeyEvent(TToolboxEvent* event) {
    // The editing keys are the field's before they are menu keys.
    if (IsTarget() && IsEnabledInTree() && DoEditingCommandKey(event->GetCharacter(), event))
        return;
    TStaticText::DoCommandKeyEvent(event);
}

void TEditText::DoKeyEvent(TToolboxEvent* event) {
    if (!IsTarget() || !IsEnabledInTree()) {
        TStaticText::DoKeyEvent(event);
        return;
    }
    if (event->IsCommandKeyPressed()) {
        TStaticText::DoKeyEvent(event);
        return;
    }
    const unsigned char ch = event->GetCharacter();
    const bool extend = event->IsShiftKeyPressed();
    bool changed = false;
    if (ch == chBackspace || ch == chDelete) {
        // With only a caret, the selection is widened by one character so that both keys share the
        // removal below. Backspace at 3 removes 2 to 3; at the start of the text nothing is
        // selected and nothing happens.
        if (fSelStart == fSelEnd) {
            if (ch == chBackspace && fSelStart > 0)
                --fSelStart;
            else if (ch == chDelete && fSelEnd < fText.Length())
                ++fSelEnd;
        }
        if (fSelStart != fSelEnd) {
            ReplaceSelection({});
            changed = true;
        }
    } else if ((ch == chLeft || ch == chRight) && extend) {
        // Stepping past either end is harmless because MoveSelectionTo limits the position to the
        // text.
        MoveSelectionTo(SInt16(MovingEnd() + (ch == chLeft ? -1 : 1)), true);
    } else if (ch == chLeft || ch == chRight) {
        // An arrow without Shift first collapses a selection: from 2 to 5, left goes to 2 and
        // right to 5. A plain caret moves by one.
        SInt16 caret = ch == chLeft ? SInt16(fSelStart == fSelEnd ? fSelStart - 1 : fSelStart)
                                    : SInt16(fSelStart == fSelEnd ? fSelEnd + 1 : fSelEnd);
        MoveSelectionTo(caret, false);
    } else if (ch == chHome || ch == chEnd) {
        MoveSelectionTo(ch == chHome ? 0 : fText.Length(), extend);
    } else if (const std::string typed = event->GetTypedText(); !typed.empty()) {
        // The letter typed, whether Mac OS Roman holds it or not.
        if (fText.Length() - (fSelEnd - fSelStart) < fMaxChars) {
            // The test above leaves out the selected characters, so typing over a selection works
            // even in a full field: at a limit of 5 with 1 of 5 selected, 4 are counted.
            ReplaceSelection(UTF8ToUTF32(typed));
            changed = true;
        } else {
            SysBeep(1);
        }
    } else {
        TStaticText::DoKeyEvent(event);
        return;
    }
    // Only a change of the text is reported; moving the caret or the selection is not.
    if (changed)
        DoChoice(GetDefChoice(), event);
}

long TEditText::GetValidationError() {
    // Typing and pasting check the limit themselves, but text set by the program may still exceed
    // it.
    return fText.Length() > fMaxChars ? kTooManyCharacters : kValidValue;
}

bool TEditText::WillingToResignTarget() {
    const long code = GetValidationError();
    if (code == kValidValue)
        return true;
    // The field refuses to give up the target even when there is no application to show the error.
    if (gApplication != nullptr)
        gApplication->ShowValidationError(code);
    return false;
}

void TEditText::BecameTarget() {
    TStaticText::BecameTarget();
    SetSelection(0, fText.Length(), true);
}

void TEditText::ResignedTarget() {
    SetSelection(fText.Length(), fText.Length(), true);
    // SetSelection restarts the caret by way of RestartCaret, which goes by IsTarget, so the caret
    // and the idle calls are switched off after it.
    fCaretShown = false;
    SetIdleFreq(kMaxIdleTime);
    TStaticText::ResignedTarget();
}

// TNumberText

TNumberText::TNumberText() = default;

void TNumberText::ReadFields(CViewFields_AC& fields) {
    TEditText::ReadFields(fields);
    fMinimum = fields.GetInteger("minimum", fMinimum);
    fMaximum = fields.GetInteger("maximum", fMaximum);
    // The number read here, or the present value when none is given, replaces whatever text the
    // base class read. It is not limited to the range; GetValidationError judges that later.
    SetValue(fields.GetInteger("value", fValue), false);
}

bool TNumberText::ParseText(long& value) const {
    std::string_view text = fText.View();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // One sign at most: from_chars takes a '-' of its own, so "+-5" must not reach it.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return false;
    }
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must succeed and use up the whole text: " +12 " gives 12, while "12a" stops early
    // and a number too large for a long reports an error.
    return error == std::errc() && end == text.data() + text.size();
}

long TNumberText::GetValue() const {
    long value;
    // Text that is not a number yields the last value set or validated: after SetValue(7), typing
    // "abc" still answers 7.
    return ParseText(value) ? value : fValue;
}

void TNumberText::SetValue(long value, bool redraw) {
    fValue = value;
    // The qualified call runs TEditText's own version, which also moves the caret to the end.
    TEditText::SetText(CStr255_AC(std::to_string(value)), redraw);
}

long TNumberText::GetValidationError() {
    // The length is checked first, then the form, then the range, so the first problem found
    // decides the code.
    if (const long code = TEditText::GetValidationError(); code != kValidValue)
        return code;
    long value;
    if (!ParseText(value))
        return kNonNumericCharacters;
    if (value < fMinimum)
        return kValueTooSmall;
    if (value > fMaximum)
        return kValueTooLarge;
    // Passing the check also stores the number, so GetValue can fall back on it once the text
    // stops being one.
    fValue = value;
    return kValidValue;
}

MA_DEFINE_CLASS(TStaticText)
MA_DEFINE_CLASS(TEditText)
MA_DEFINE_CLASS(TNumberText)
