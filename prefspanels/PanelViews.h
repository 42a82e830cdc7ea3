// Reaching the controls of a settings panel or window by identifier: each setter does nothing and each getter
// answers the value held when the view is missing, so a description without an optional control still works.
#pragma once

#include "platform/carbon/Menus.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TButton.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TView.h"

#include <vector>

namespace panelviews {

void SetCheck(TView* root, IDType id, SInt16 flag);
SInt16 CheckValue(TView* root, IDType id, SInt16 held);
void SetPopupItem(TView* root, IDType id, SInt16 item);
SInt16 PopupItem(TView* root, IDType id, SInt16 held);
void SetNumber(TView* root, IDType id, long value);
long NumberValue(TView* root, IDType id, long held);
// Static and edit texts alike.
void SetText(TView* root, IDType id, const CStr255_AC& text);
void SetText(TView* root, IDType id, ConstStr255Param text);
CStr255_AC TextValue(TView* root, IDType id);
// A cluster's chosen radio, or 0.
IDType ChoiceOf(TView* root, IDType cluster);
void SetChoice(TView* root, IDType cluster, IDType choice);
// The identifier of a numbered control: the three letters of its stem and the digit n ("use" and 2: 'use2').
IDType Numbered(const char (&stem)[4], SInt16 n);
// A view present in the description.
bool Has(TView* root, IDType id);
// Shows or hides a view.
void ShowView(TView* root, IDType id, bool show);
// Empties the menu and appends the names literally (never read for the Menu Manager's metacharacters).
void ReplaceMenuItems(MenuHandle menu, const std::vector<CStr255_AC>& names);
// Copies a text into a length-prefixed field of `capacity` bytes (the length byte included), cut to fit.
void CopyToField(const CStr255_AC& text, StringPtr field, size_t capacity);

} // namespace panelviews
