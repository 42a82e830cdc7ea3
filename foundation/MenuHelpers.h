// Menu items set literally (without the Menu Manager's metacharacters), a folder path shown as a menu, fitting a
// text into a rectangle, and short waits.
#pragma once

#include "platform/carbon/MacTypes.h"

#include "platform/carbon/Menus.h"
#include "platform/macapp/CStr255_AC.h"

struct TextStyle;

// The texts an item is first made with, and what empty and dash texts show as.
inline constexpr const char* kItemNotDefined = "== Item Not Defined ==";
inline constexpr const char* kEmptyItemString = "== Empty Item String ==";
inline constexpr const char* kItemSeparatorLine = "=======================";

void myAppendMenu(MenuHandle menu, const CStr255_AC& text, Boolean flag);
void myInsertMenu(MenuHandle menu, const CStr255_AC& text, Boolean flag);
void PathToMenu(const CStr255_AC& path, SInt16 menuID);

void myMakeTextFit(const Rect& r, const CStr255_AC& text, SInt16 startSize, const TextStyle& style);

// Waits the given number of ticks (1/60 s) on the process clock.
void waitfor(UInt32 ticks);
// Drawing here is finished when the call that drew returns, so there is nothing to wait for.
void waitForQDDone();
