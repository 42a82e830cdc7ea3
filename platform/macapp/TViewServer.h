// Building windows and views from view descriptions. Each program's bundle holds one XML property list per view
// description id, "View/<id>.plist": a dictionary describing the root view, with
//   class      the registered class name (required)
//   id         the four-character identifier (optional)
//   frame      [left, top, width, height], each within 32 bits; for a window, left and top place its content on
//              the screen
//   subviews   array of view dictionaries, in view order
//   adorners   array of {class, priority} dictionaries (priority 0 to 255, 128 by default)
//   behaviors  array of {class, id} dictionaries
// and the settings each class reads in ReadFields (TView: shown, enabled, hilite, userArea, textStyle; controls,
// windows and the rest add their own). A key no class takes, a value of the wrong kind or an unknown class is a
// failure naming the class and the description id; nothing is skipped. A missing description is the framework's
// missing-resource failure (resNotFound).
#pragma once

#include "platform/cocoa/PlistValue.h"
#include "platform/macapp/CRect_AC.h"
#include "platform/macapp/CStr255_AC.h"
#include "platform/macapp/MacAppTypes.h"

#include <set>
#include <string>
#include <vector>

// The range of a coordinate in a view description's frame.
constexpr long kMinViewCoordinate = -0x7FFFFFFFL - 1;
constexpr long kMaxViewCoordinate = 0x7FFFFFFFL;

class TDocument;
class TView;
class TWindow;

// The settings of one view in a description, as its ReadFields takes them.
class CViewFields_AC {
public:
    CViewFields_AC(const cocoa::PlistDictionary& dictionary, std::string className, SInt16 descriptionID);

    bool Has(const std::string& key) const;
    // Each takes the key (marks it used) and answers its value, or the default when the key is absent.
    long GetInteger(const std::string& key, long defaultValue);
    double GetReal(const std::string& key, double defaultValue);
    bool GetBoolean(const std::string& key, bool defaultValue);
    CStr255_AC GetString(const std::string& key, const CStr255_AC& defaultValue);
    // A four-character text (Mac OS Roman after conversion).
    IDType GetIdentifier(const std::string& key, IDType defaultValue);
    // An array of exactly `count` integers, or the default.
    std::vector<long> GetIntegers(const std::string& key, size_t count, std::vector<long> defaultValue);
    // The raw value (marked used), or null.
    const cocoa::PlistValue* Take(const std::string& key);

    [[noreturn]] void Fail(const std::string& problem) const;
    // Fails on the first key that no class took.
    void CheckAllUsed() const;
    const std::string& GetClassName() const { return fClassName; }
    SInt16 GetDescriptionID() const { return fDescriptionID; }

private:
    const cocoa::PlistDictionary& fDictionary;
    std::string fClassName;
    SInt16 fDescriptionID;
    std::set<std::string> fUsed;
};

class TViewServer {
public:
    // A new window from description `viewID`, not yet open.
    TWindow* NewTemplateWindow(SInt16 viewID, TDocument* itsDocument);
    // The views of description `viewID`, added to the superview (when given) at the location, after DoPostCreate.
    TView* DoCreateViews(TDocument* itsDocument, TView* itsSuperView, SInt16 viewID, const CLongPoint_AC& location);
    // The same from a description already read (tests, descriptions made in code).
    TView* CreateViewsFromDescription(const cocoa::PlistValue& description, SInt16 viewID, TDocument* itsDocument,
                                      TView* itsSuperView);

    static constexpr ResType kViewDescriptionType = 0x56696577; // 'View'
    static constexpr UInt8 kDefaultAdornPriority = 128;

private:
    TView* BuildView(const cocoa::PlistValue& description, SInt16 viewID);
};

extern TViewServer* gViewServer;
