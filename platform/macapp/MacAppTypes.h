// The framework's small types and numbers: identifiers, command and event numbers, idle and tracking phases, and
// the event numbers its controls report.
#pragma once

#include "platform/carbon/MacTypes.h"

// A view's, window's or behaviour's four-character identifier, first character in the high byte.
using IDType = FourCharCode;
using CommandNumber = long;
using EventNumber = long;

constexpr IDType kNoIdentifier = 0;

// An idle frequency that stops idle calls.
constexpr long kMaxIdleTime = 0x7FFFFFFF;

enum IdlePhase { idleBegin = 0, idleContinue = 1, idleEnd = 2 };

// Phases of mouse tracking: the press, each pass while the button is held, and the release.
enum TrackPhase { trackBegin = 0, trackContinue = 1, trackEnd = 2 };

// Command numbers of the framework.
enum : CommandNumber {
    cNoCommand = 0,
    cNew = 10,
    cOpen = 20,
    cSave = 30,
    cClose = 31,
    cSaveAs = 32,
    cSaveCopy = 33,
    cRevert = 34,
    cQuit = 36,
    // The Edit menu's Undo and Redo of the last undoable command.
    cUndo = 101,
    cRedo = 102,
};

// Events the framework's controls report to their next handler, with the control as source.
enum : EventNumber {
    mButtonHit = 3,   // a button was pressed and released inside it
    mCheckBoxHit = 4, // a check box changed state
    mClusterHit = 5,
    mIconHit = 7,     // an icon was clicked
    mListItemHit = 8, // a cell of a grid view was clicked
    mPictureHit = 10, // a picture was clicked
    mPopupHit = 11,   // a choice was made in a pop-up menu
    mRadioHit = 12,   // a radio button was turned on
    mStaticTextHit = 13,
    mControlHit = 14,  // a control's value changed while it was tracked
    mEditTextHit = 25, // the operator changed the text of an edit field
    mTurnOn = 31,      // asks a control to switch itself on
    mTurnOff = 32,     // asks a control to switch itself off
};

// Four-character code from its text, usable as a constant: 'pop1' is ID("pop1").
constexpr IDType ID(const char (&text)[5]) {
    return FOUR_CHAR_CODE(text);
}
