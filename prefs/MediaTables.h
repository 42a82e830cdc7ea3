// The media tables: per printer kind, one entry for each of its 40 canvas slots (entry n is slot n, entry 0 belongs
// to no slot) saying how a canvas is printed (page turned, media type, cut, print mode, ribbon, surface). Here are
// the named accessors of every table, the canvas lookups by name, the factory values, the checks run after a legacy
// read and the user-defaults stream forms. The tables themselves live in SettingsRecords.cpp; the dialogs that edit
// one entry are prefspanels/MediaDialogs.h.
#pragma once

#include "foundation/StoredRecords.h"
#include "platform/macapp/CStream_AC.h"
#include "prefs/PrinterKinds.h"

// Accessors: the kind's global table, never null.
tDefaultMediaTypePref* getMyUPDR150Prefs();                // 9
tDefaultMediaTypePref* getMyMitsubishi9000MediaPrefs();    // 11
tDefaultMediaTypePref* getMyCHCS1245MediaPrefs();          // 15
tDefaultMediaTypePref* getMyCHCS9045MediaPrefs();          // 16
tDefaultMediaTypePref* getMyUPDR100Prefs();                // 21
tDefaultMediaTypePref* getMyKodak6800MediaPrefs();         // 24
tDefaultMediaTypePref* getMyKodak8500MediaPrefs();         // 29
tDefaultMediaTypePref* getMyNoritsuMediaPrefs();           // 30
tDefaultMediaTypePref* getMyMitsubishi9550MediaPrefs();    // 31
tDefaultMediaTypePref* getMyMitsubishi3020MediaPrefs();    // 32
tDefaultMediaTypePref* getMyKodak9810MediaPrefs();         // 33
tDefaultMediaTypePref* getMyMitsubishi3020DAUMediaPrefs(); // 36
tDefaultMediaTypePref* getMyUPCX1Prefs();                  // 37
tDefaultMediaTypePref* getMyOlmecOP800MediaPrefs();        // 38
tDefaultMediaTypePref* getMyUPCR10LPrefs();                // 39
tDefaultMediaTypePref* getMyCHCS2145MediaPrefs();          // 40
tDefaultMediaTypePref* getMyUPGR700MediaPrefs();           // 41
tDefaultMediaTypePref* getMyUPDR200Prefs();                // 42
tDefaultMediaTypePref* getMyMitsubishi9800MediaPrefs();    // 43
tDefaultMediaTypePref* getMyMitsubishi3800MediaPrefs();    // 44
tDefaultMediaTypePref* getMyDNPDS40MediaPrefs();           // 45
tDefaultMediaTypePref* getMyDNPDS80MediaPrefs();           // 46
tDefaultMediaTypePref* getMyMitsubishiCPD70DWMediaPrefs(); // 47
// (kind 23's own table: getMyMitsubishiPrefs of SettingsRecords.h.)

// Canvas lookups: the slot (1 to 40) of the first canvas of the kind's list whose name equals the given one, used
// or not; 0 when none does or the kind has no list. Two canvases of one name both lead to the lower slot: the jobs
// written for them always carried that slot's entry, and the print processor relies on what the jobs carry.
SInt16 findCanvasNameInPrinterList(tPrinterType kind, ConstStr255Param name);
SInt16 findCanvasNameInUPDR150List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi9000List(ConstStr255Param name);
SInt16 findCanvasNameInCHCS1245MediaList(ConstStr255Param name);
SInt16 findCanvasNameInCHCS9045MediaList(ConstStr255Param name);
SInt16 findCanvasNameInUPDR100List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishiList(ConstStr255Param name);
SInt16 findCanvasNameInKodak6800MediaList(ConstStr255Param name);
SInt16 findCanvasNameInKodak8500MediaList(ConstStr255Param name);
SInt16 findCanvasNameInNoritsuMediaList(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi9550List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi3020List(ConstStr255Param name);
SInt16 findCanvasNameInKodak9810MediaList(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi3020DAUList(ConstStr255Param name);
SInt16 findCanvasNameInUPCX1List(ConstStr255Param name);
SInt16 findCanvasNameInOlmecOP800MediaList(ConstStr255Param name);
SInt16 findCanvasNameInUPCR10LList(ConstStr255Param name);
SInt16 findCanvasNameInCHCS2145MediaList(ConstStr255Param name);
SInt16 findCanvasNameInUPGR700List(ConstStr255Param name);
SInt16 findCanvasNameInUPDR200List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi9800List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishi3800List(ConstStr255Param name);
SInt16 findCanvasNameInDNPDS40List(ConstStr255Param name);
SInt16 findCanvasNameInDNPDS80List(ConstStr255Param name);
SInt16 findCanvasNameInMitsubishiCPD70DWList(ConstStr255Param name);

// Factory values of a whole table: false for a null table, else the table cleared and every entry filled; true.
// Fields not named are 0.
bool setSonyDR150MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* table);    // mediaType 2
bool setMyMitsubishi9000MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table); // mediaType 1
bool setMyCHCS1245MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* table);   // mediaType 2, printMode 1
bool setMyCHCS9045MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* table);   // mediaType 2
bool setSonyDR100MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* table);    // mediaType 1
bool setMyKodak6800MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table);      // rotate 1, mediaType 2
bool setMyKodak8500MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table);      // rotate 1, mediaType 2
bool setMyNoritsuMediaPrefToFactoryDefaults(tDefaultMediaTypePref* table);        // rotate, type, orientation,
                                                                                  // finish 1
bool setMyMitsubishi9550MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table); // type 1, 2, 3, 4, 1 by entry
bool setMyMitsubishi3020MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table); // kinds 32 and 36
bool setMyKodak9810MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table);      // rotate 1, type 2, ribbon 1
bool setMyCHCS2145MediaTypePrefToFactoryDefaults(tDefaultMediaTypePref* table);   // mediaType 2
bool setMySonyUPGR700MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table);    // rotate, type, orient. 1, finish 2
bool setMyMitsubishi9800MediaPrefToFactoryDefaults(tDefaultMediaTypePref* table); // mediaType 1
bool setMyMitsubishiPrefToFactoryDefaults(tMitsubishiPref* table);                // the Mitsubishi 8000
// The one factory function of a kind's table (kind 23 included), or false for a kind without one (37, 38, 39, 42,
// 44 to 47 stay as they are).
bool setMediaTableOfKindToFactoryDefaults(tPrinterType kind);
// The start-up run: the tables of the kinds 9, 11, 15, 16, 21, 23, 24, 29 to 33, 36, 40, 41 and 43.
void initializeMediaTablesToFactory();

// Factory values of one entry (the entry cleared first); the forms with three more values then set rotate,
// mediaType and cutMode (for the Mitsubishi 8000 `cut`) in that order.
void setMyKodakMediaTypePrefToFactoryDefaults(tMediaTypePref* entry); // kind 24
void setMyKodak8500MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setMyKodak9810MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setMyNoritsuMediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setMySonyUPGR700MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setSonyDR100MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setSonyDR150MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setMyMitsubishi9000MediaTypePrefToFactoryDefaults(tMediaTypePref* entry); // kinds 11, 31, 43
void setMyMitsubishi3020MediaTypePrefToFactoryDefaults(tMediaTypePref* entry);
void setMyKodakMediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode);
void setMyKodak8500MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                  SInt16 cutMode);
void setMyKodak9810MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                  SInt16 cutMode);
void setMyNoritsuMediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode);
void setMySonyUPGR700MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                    SInt16 cutMode);
void setSonyDR100MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode);
void setSonyDR150MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType, SInt16 cutMode);
void setMyMitsubishi9000MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cutMode);
void setMyMitsubishi3020MediaTypePrefToFactoryDefaults(tMediaTypePref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cutMode);
// The Mitsubishi 8000 entry: mediaType 2 and the four cut patterns 1; then rotate, mediaType and cut.
void setMyMitsubishiMediaPrefToFactoryDefaults(tMitsubishiMediaPref* entry);
void setMyMitsubishi8000MediaTypePrefToFactoryDefaults(tMitsubishiMediaPref* entry, SInt16 rotate, SInt16 mediaType,
                                                       SInt16 cut);
// Every entry of the table by the entry ranges of the media types (0 to 8: 2, 9 to 18: 3, 19 to 26: 4, 27 to 31: 5,
// 32 to 40: 2).
void setMyMitsubishi8000MediaPrefToFactoryDefaults(tMitsubishiPref* table);

// The checks that run after a legacy read (never after a user-defaults read), each entry in turn; a null table is
// left alone.
void validateMyUPDR150Pref(tDefaultMediaTypePref* table);             // mediaType 1 becomes 2
void validateMyCHCS1245MediaTypePrefs(tDefaultMediaTypePref* table);  // printMode 0 becomes 1
void validateMyMitsubishiMediaPref(tMitsubishiPref* table);           // mediaType 1 becomes 2
void validateMyNoritsuMediaPrefs(tDefaultMediaTypePref* table);       // finish 0 and resizeMode 0 become 1
void validateMyMitsubishi3020MediaPref(tDefaultMediaTypePref* table); // mediaType 0 becomes 1
void validateKodak9810MediaPrefs(tDefaultMediaTypePref* table);       // ribbonType 0 becomes 1
// The check of a kind's legacy table (kinds 9, 15, 30, 32, 33, 36); nothing for another kind.
void validateLegacyMediaTableOfKind(tPrinterType kind, tDefaultMediaTypePref* table);

// The user-defaults forms (through the store's little-endian filter). A common table: for each entry its eight fields
// as 16-bit integers and its 118 reserved bytes raw, then the table's 256 reserved bytes (5750 bytes). The
// Mitsubishi 8000 table: for each entry its ten fields and the first 118 of its 128 reserved bytes, then the 256
// reserved bytes (5914 bytes); on reading each entry is cleared before its values come in, so the last 10 reserved
// bytes of every entry read as zero (earlier versions wrote it so).
constexpr long kMediaTableStreamSize = 5750;
constexpr long kMitsubishiMediaStreamSize = 5914;
void WriteMediaTable(CStream_AC& stream, const tDefaultMediaTypePref& table);
void ReadMediaTable(CStream_AC& stream, tDefaultMediaTypePref& table);
void WriteMitsubishiMediaTable(CStream_AC& stream, const tMitsubishiPref& table);
void ReadMitsubishiMediaTable(CStream_AC& stream, tMitsubishiPref& table);
