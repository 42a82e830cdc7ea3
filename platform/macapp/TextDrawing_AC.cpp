// The framework's text boxes over the drawing layer's, without its erase.
#include "platform/macapp/TextDrawing_AC.h"

void OldTextBox_AC(const void* text, SInt32 length, const CRect_AC& box, SInt16 justification) {
    qd::DrawTextBox(text, length, &box, justification, false);
}

void MADrawString(const CStr255_AC& theString, const CRect_AC& area, SInt16 justification) {
    ConstStr255Param s = theString;
    qd::DrawTextBox(s + 1, s[0], &area, justification, false);
}
