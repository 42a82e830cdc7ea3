#include "station/app/TPasswordView.h"

#include "platform/macapp/TEditText.h"
#include "platform/macapp/TToolboxEvent.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {
// The virtual key code of the Delete key.
constexpr UInt8 kDeleteKeyCode = 51;
// The bullet of Mac OS Roman, shown for each typed character.
constexpr char kBullet = '\xA5';
} // namespace

MA_DEFINE_CLASS(TPasswordView)

TPasswordView::TPasswordView(const TPasswordView& other) : TView(other) {
    std::memcpy(fPassword, other.fPassword, sizeof fPassword);
}

TPasswordView::~TPasswordView() {
    // The typed password does not outlive the view.
    std::fill(std::begin(fPassword), std::end(fPassword), 0);
}

void TPasswordView::DoPostCreate(TDocument* itsDocument) {
    TView::DoPostCreate(itsDocument);
    std::fill(std::begin(fPassword), std::end(fPassword), 0);
    ShowBullets(false);
}

void TPasswordView::DoKeyEvent(TToolboxEvent* event) {
    const unsigned char c = event->GetCharacter();
    if (event->GetKeyCode() == kDeleteKeyCode) {
        // One Delete clears everything typed.
        std::fill(std::begin(fPassword), std::end(fPassword), 0);
        ShowBullets(true);
    } else if (c >= ' ' && c <= 'z' && fPassword[0] < 255) {
        fPassword[++fPassword[0]] = c;
        ShowBullets(true);
    }
    TView::DoKeyEvent(event);
}

void TPasswordView::GetString(Str255 text) const {
    std::memcpy(text, fPassword, size_t(fPassword[0]) + 1);
}

void TPasswordView::ShowBullets(bool redraw) {
    if (auto* shown = dynamic_cast<TStaticText*>(FindSubView(FOUR_CHAR_CODE("text"))))
        shown->SetText(CStr255_AC(std::string(fPassword[0], kBullet)), redraw);
}
