// The settings of the pictures shown to customers: the external-monitor record (which extra displays show the
// pictures, how they move along the displays and are turned, the background colour, print previews on the
// displays, the display labels) and the slide-show record (delay, grid, fitting, idle start, marked pictures), with
// the text stamps both draw over a picture. Each with its factory values, validation hook and stream form.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/carbon/MacTypes.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/TObject.h"
#include "prefs/SettingsRecordLayout.h"

#include <cstddef>

#pragma pack(push, 2)

// One text stamp written over a picture, 154 bytes.
struct tMonitorStamp {
    SInt16 inUse;            // 1: drawn
    SInt16 relativeToWindow; // 1: the bands lie along the window's edges; 0: along the picture as shown
    tTextInfo style;
    SInt16 kind;          // 1 date, 2 time, 3 file name, 4 folder name, 5 package name (below 1 read as 3)
    SInt16 hideExtension; // kind 3: the text from the last "." on is left off
    SInt16 orientation;   // 3 horizontal in a top or bottom band; 1 and 2 turned by 90 degrees in a side band
    SInt16 top;           // 1: the top band (for turned text, the side the stamp geometry gives)
    UInt8 reserved[128];
};

enum : SInt16 {
    kStampEmpty = 0,
    kStampDate = 1,
    kStampTime = 2,
    kStampFileName = 3,
    kStampFolderName = 4,
    kStampPackageName = 5,
};

// 2442 bytes; also the legacy 'Pref' 5025, its bytes as held in memory.
struct tExternalVideoPrefStruct {
    SInt16 useExternalMonitors;
    SInt16 matchOrientation; // turn a picture whose orientation differs from its display's
    SInt16 rotation;         // direction of that turn (1 or 2); 3 never turns
    SInt16 mode;             // 1 pictures move towards display 1; 2 away from it; 3 the operator chooses
    tMonitorStamp stamps[5]; // the monitors draw 1 to 4
    Str255 labels[6];        // 1 to 4 name the displays in the display prompt
    SInt16 printPreviewOnMonitors;
    UInt16 backgroundRed, backgroundGreen, backgroundBlue;
    UInt8 reserved[120];
};

// 1050 bytes; also the legacy 'Pref' 5036, its bytes as held in memory.
struct tSlideShowPrefStruct {
    SInt16 delay;             // ticks each page stays
    SInt16 showSlides;        // stored and edited only
    SInt16 expertMode;        // 1: the full-screen show with its grid
    SInt16 reserved0;         //
    SInt16 fitLarger;         // 1 fill, cropping; 2 fit
    SInt16 fitSmaller;        // 1 fill, cropping; 2 fit, enlarging; 3 centred at its own size
    SInt16 jumpToLastPicture; // the preview selects the picture last shown when the show closes
    SInt16 markedOnly;        // only the marked pictures when any are marked
    SInt16 startWhenIdle;     // the show starts by itself after the mouse rested
    SInt16 idleTime;          // seconds of that rest
    SInt16 rows, columns;
    SInt16 pictureSize;        // 0 full size, 1 the preview image, 2 the thumbnail
    SInt16 onExternalDisplays; // 1: the show runs on the extra displays when they are in use
    tMonitorStamp stamps[6];   // the slide-show views draw 1 to 5
    UInt8 reserved[98];
};

#pragma pack(pop)

static_assert(sizeof(tMonitorStamp) == 154 && offsetof(tMonitorStamp, kind) == 18);
static_assert(sizeof(tExternalVideoPrefStruct) == 2442);
static_assert(offsetof(tExternalVideoPrefStruct, labels) == 778);
static_assert(offsetof(tExternalVideoPrefStruct, printPreviewOnMonitors) == 2314);
static_assert(sizeof(tSlideShowPrefStruct) == 1050 && offsetof(tSlideShowPrefStruct, stamps) == 28);
static_assert(offsetof(tSlideShowPrefStruct, reserved) == 952);

tExternalVideoPrefStruct* getMyExternalVideoPref();
// The factory values: the monitors in use, turned in direction 2, pictures moving towards display 1, no stamp in
// use (kinds file name, folder name in slot 2), labels "Set MonitorA" to "Set MonitorE" in slots 1 to 5 (slot 0 is
// left as it is), black background. False for a null record.
bool setMyExternalVideoPrefToFactoryDefaults(tExternalVideoPrefStruct* record);
void validateExternalVideoPref(tExternalVideoPrefStruct* record);
const RecordLayout& ExternalVideoPrefsLayout();

tSlideShowPrefStruct* getMySlideShowPrefs();
// The factory values: 4 seconds, a 1 by 1 grid, pictures fitted, the preview image, idle start off after 120
// seconds, the stamps as the monitors'. False for a null record.
bool setMySlideShowPrefToFactoryDefaults(tSlideShowPrefStruct* record);
void validateSlideShowPref(tSlideShowPrefStruct* record);
const RecordLayout& SlideShowPrefsLayout();

// A stamp's factory values (not in use, relative to the window, black 12-point font 3 plain, left, file name,
// horizontal at the bottom).
void setMonitorStampToFactoryDefaults(tMonitorStamp& stamp);
// "Stamp " and the kind's name ("??" for another kind): the title of a stamp's in-use check box.
CStr255_AC GetStampString(SInt16 kind);

// The user-defaults values: "exernalVideoPrefs", 2442 bytes in field order; "slideShowPrefs", 1080 bytes (the 98
// reserved bytes followed by 30 zero bytes, which a read takes and drops).
class TExternalVideoPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
class TSlideShowPrefObject : public MStreamable_AC {
public:
    void WriteTo(CStream_AC& stream) const;
    virtual void ReadFrom(CStream_AC& stream);
};
