// The walking ants: the moving dashed outlines of selections and drag feedback. Four 8 × 8 pen patterns shared by
// every view that outlines a selection; an outline drawn once with a pattern in exclusive-or mode moves on by one
// position when, after RotateAnts, the walk pattern is drawn over it the same way.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

// Process-wide, changed only on the main thread (the idle routine and the trackers' feedback).
extern Pattern gSelectionAnts;
extern Pattern gWalkSelectionAnts;
extern Pattern gFeedBackAnts;
extern Pattern gWalkFeedBackAnts;

// Called once by the application's initialisation.
void InitUWalkPattern();
// Each byte of the walk pattern is the byte exclusive-or'ed with itself turned one bit right.
void MakeWalkPattern(Pattern const& pattern, Pattern& walk);
// Every byte of the four patterns turned one bit left.
void RotateAnts();

unsigned char ROLB(unsigned char b);
unsigned char RORB(unsigned char b);
unsigned char BXOR(unsigned char a, unsigned char b);
