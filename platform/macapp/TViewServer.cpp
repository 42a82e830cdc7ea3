/*
 * Builds view trees from property-list descriptions and refuses anything it cannot account for. A
 * field reader wraps one dictionary and remembers which keys were taken; the builder creates an
 * object by its class name, lets it read its settings through the reader, then attaches adorners,
 * behaviours and, recursively, subviews. The check for leftover keys must come last, because it
 * treats whatever nobody took as an error. The entry points build the whole tree detached, then
 * join it to a superview or a document, and run the post-create pass only on the joined tree.
 */
#include "platform/macapp/TViewServer.h"

#include "platform/carbon/Resources.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TAdorner.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TView.h"
#include "platform/macapp/TWindow.h"

#include <memory>

namespace {
TViewServer gTheViewServer;

// Gives the prefix for failure messages: id 128 with class "TView" reads "view description 128,
// class TView", and an empty class name leaves the class part out.
std::string Where(const std::string& className, SInt16 id) {
    return "view description " + std::to_string(id) + (className.empty() ? "" : ", class " + className);
}
} // namespace

TViewServer* gViewServer = &gTheViewServer;

// CViewFields_AC

CViewFields_AC::CViewFields_AC(const cocoa::PlistDictionary& dictionary, std::string className, SInt16 descriptionID)
    : fDictionary(dictionary), fClassName(std::move(className)), fDescriptionID(descriptionID) {}

// Asking here does not mark the key as used, so a key that is only tested and not taken still
// fails in CheckAllUsed.
bool CViewFields_AC::Has(const std::string& key) const {
    return fDictionary.count(key) != 0;
}

// The answer points into the dictionary the reader refers to, so the description must outlive both
// the reader and the pointer.
const cocoa::PlistValue* CViewFields_AC::Take(const std::string& key) {
    auto it = fDictionary.find(key);
    if (it == fDictionary.end())
        return nullptr;
    fUsed.insert(key);
    return &it->second;
}

// Declared noreturn, and the getters depend on it: after a failed check they go straight on to use
// the value.
void CViewFields_AC::Fail(const std::string& problem) const {
    Failure(kBadViewDescriptionErr, 0, Where(fClassName, fDescriptionID) + ": " + problem);
}

namespace {

// The value under `key`, taken; null when there is none, and the failure "is not <kind>" when `fits` refuses it.
const cocoa::PlistValue* TakeKind(CViewFields_AC& fields, const std::string& key,
                                  bool (*fits)(const cocoa::PlistValue&), const char* kind) {
    // A null passes through unchecked, which lets each getter tell an absent key (use the default)
    // from a value of the wrong kind (fail).
    const cocoa::PlistValue* value = fields.Take(key);
    if (value != nullptr && !fits(*value))
        fields.Fail("\"" + key + "\" is not " + kind);
    return value;
}

bool IsInteger(const cocoa::PlistValue& value) {
    return value.isInteger();
}
// Whole numbers count too, so a description may write 12 where a real is wanted.
bool IsNumber(const cocoa::PlistValue& value) {
    return value.isInteger() || value.isReal();
}
bool IsBoolean(const cocoa::PlistValue& value) {
    return value.isBoolean();
}
bool IsString(const cocoa::PlistValue& value) {
    return value.isString();
}

} // namespace

long CViewFields_AC::GetInteger(const std::string& key, long defaultValue) {
    const cocoa::PlistValue* value = TakeKind(*this, key, IsInteger, "an integer");
    return value != nullptr ? long(value->integer()) : defaultValue;
}

double CViewFields_AC::GetReal(const std::string& key, double defaultValue) {
    const cocoa::PlistValue* value = TakeKind(*this, key, IsNumber, "a number");
    return value != nullptr ? value->real() : defaultValue;
}

bool CViewFields_AC::GetBoolean(const std::string& key, bool defaultValue) {
    const cocoa::PlistValue* value = TakeKind(*this, key, IsBoolean, "a boolean");
    return value != nullptr ? value->boolean() : defaultValue;
}

CStr255_AC CViewFields_AC::GetString(const std::string& key, const CStr255_AC& defaultValue) {
    const cocoa::PlistValue* value = TakeKind(*this, key, IsString, "a string");
    if (value == nullptr)
        return defaultValue;
    // The length is checked after conversion because a Str255 counts Mac Roman bytes: 200 accented
    // letters may take 400 bytes in UTF-8 but only 200 here, and so they fit.
    std::string roman = UTF8ToMacRoman(value->string());
    if (roman.size() > 255)
        Fail("\"" + key + "\" is longer than 255 characters");
    return CStr255_AC(roman);
}

IDType CViewFields_AC::GetIdentifier(const std::string& key, IDType defaultValue) {
    const cocoa::PlistValue* value = TakeKind(*this, key, IsString, "a string");
    if (value == nullptr)
        return defaultValue;
    std::string roman = UTF8ToMacRoman(value->string());
    if (roman.size() != 4)
        Fail("\"" + key + "\" is not four characters: \"" + value->string() + "\"");
    // The first character lands in the high byte, so "View" becomes 0x56696577. Each one goes
    // through UInt8 first, since a signed char above 0x7F would otherwise extend its sign over the
    // bytes above it.
    return (IDType(UInt8(roman[0])) << 24) | (IDType(UInt8(roman[1])) << 16) | (IDType(UInt8(roman[2])) << 8) |
           IDType(UInt8(roman[3]));
}

// The count is exact: with a count of 4, an array of three or five entries fails. The default is
// handed back as given, without being held to the count.
std::vector<long> CViewFields_AC::GetIntegers(const std::string& key, size_t count, std::vector<long> defaultValue) {
    const cocoa::PlistValue* value = Take(key);
    if (value == nullptr)
        return defaultValue;
    if (!value->isArray() || value->array().size() != count)
        Fail("\"" + key + "\" is not an array of " + std::to_string(count) + " integers");
    std::vector<long> out;
    for (const cocoa::PlistValue& item : value->array()) {
        if (!item.isInteger())
            Fail("\"" + key + "\" is not an array of " + std::to_string(count) + " integers");
        out.push_back(long(item.integer()));
    }
    return out;
}

// Call this only once every reader of the dictionary has had its turn; a key still to be taken
// would be reported as unknown.
void CViewFields_AC::CheckAllUsed() const {
    for (const auto& [key, value] : fDictionary)
        if (fUsed.count(key) == 0)
            Fail("unknown property \"" + key + "\"");
}

// TViewServer

namespace {

// Runs before a field reader exists, so its failure can name only the description id. Callers must
// already know that the value is a dictionary.
std::string ClassNameOf(const cocoa::PlistValue& description, SInt16 viewID) {
    const cocoa::PlistValue* name = description.find("class");
    if (name == nullptr || !name->isString())
        Failure(kBadViewDescriptionErr, 0, Where("", viewID) + ": a view has no \"class\"");
    return name->string();
}

// The caller owns the result. An object of the wrong family, such as an adorner named where a view
// belongs, is freed before the failure because nothing else holds it.
template <class T> T* CreateByName(const std::string& className, SInt16 viewID, const char* kind) {
    MStreamable_AC* object = CClassRegistration_AC::CreateObject(className);
    if (object == nullptr)
        Failure(kBadViewDescriptionErr, 0, Where(className, viewID) + ": the class is not registered");
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        delete object;
        Failure(kBadViewDescriptionErr, 0, Where(className, viewID) + ": the class is not " + kind);
    }
    return typed;
}

// Reads the array `key` of a view's description whose entries are dictionaries naming their "class" (`entry` names
// one in the failures), and hands each entry's class name and fields, its "class" taken, to `build`.
template <class Build>
void ForEachClassEntry(CViewFields_AC& fields, const std::string& key, const std::string& entry, SInt16 viewID,
                       Build build) {
    // An absent key means an empty list and is no failure.
    const cocoa::PlistValue* entries = fields.Take(key);
    if (entries == nullptr)
        return;
    if (!entries->isArray())
        fields.Fail("\"" + key + "\" is not an array");
    for (const cocoa::PlistValue& item : entries->array()) {
        if (!item.isDictionary())
            fields.Fail(entry + " is not a dictionary");
        const std::string className = ClassNameOf(item, viewID);
        // Each entry has a reader of its own, so its keys are tracked apart from the view's, and
        // `build` has to call CheckAllUsed on it.
        CViewFields_AC entryFields(item.dictionary(), className, viewID);
        // ClassNameOf read the name straight from the dictionary, so it is taken here merely to
        // count as used.
        entryFields.Take("class");
        build(className, entryFields);
    }
}

} // namespace

TView* TViewServer::BuildView(const cocoa::PlistValue& description, SInt16 viewID) {
    if (!description.isDictionary())
        Failure(kBadViewDescriptionErr, 0, Where("", viewID) + ": a view is not a dictionary");
    const std::string className = ClassNameOf(description, viewID);
    // Held by a unique_ptr until the end, so a failure in any later step frees the partly built
    // view.
    std::unique_ptr<TView> view(CreateByName<TView>(className, viewID, "a view"));
    CViewFields_AC fields(description.dictionary(), className, viewID);
    fields.Take("class");
    view->ReadFields(fields);
    ForEachClassEntry(fields, "adorners", "an adorner", viewID,
                      [&](const std::string& adornerClass, CViewFields_AC& adornerFields) {
                          // The range is tested on the full long, before the cast to AdornPriority
                          // could change a value such as 256.
                          const long priority = adornerFields.GetInteger("priority", kDefaultAdornPriority);
                          if (priority < 0 || priority > 255)
                              adornerFields.Fail("\"priority\" must lie from 0 to 255");
                          // Checked before the adorner is created, so a bad entry leaves no object
                          // behind.
                          adornerFields.CheckAllUsed();
                          view->AddAdorner(CreateByName<TAdorner>(adornerClass, viewID, "an adorner"),
                                           AdornPriority(priority), false);
                      });
    ForEachClassEntry(fields, "behaviors", "a behaviour", viewID,
                      [&](const std::string& behaviorClass, CViewFields_AC& behaviorFields) {
                          const IDType id = behaviorFields.GetIdentifier("id", kNoIdentifier);
                          behaviorFields.CheckAllUsed();
                          TBehavior* behavior = CreateByName<TBehavior>(behaviorClass, viewID, "a behaviour");
                          // Without an "id" entry the behaviour keeps the identifier its class
                          // gave it.
                          if (id != kNoIdentifier)
                              behavior->SetIdentifier(id);
                          view->AddBehavior(behavior);
                      });
    if (const cocoa::PlistValue* subviews = fields.Take("subviews")) {
        if (!subviews->isArray())
            fields.Fail("\"subviews\" is not an array");
        for (const cocoa::PlistValue& entry : subviews->array()) {
            TView* sub = BuildView(entry, viewID);
            if (dynamic_cast<TWindow*>(sub) != nullptr) {
                // The window is not yet attached to anything, so it must be freed by hand before
                // failing.
                delete sub;
                fields.Fail("a window cannot be the subview of a view");
            }
            view->AddSubView(sub);
        }
    }
    // Comes after the view's own settings and the three lists, which are all read from this same
    // dictionary.
    fields.CheckAllUsed();
    return view.release();
}

TView* TViewServer::CreateViewsFromDescription(const cocoa::PlistValue& description, SInt16 viewID,
                                               TDocument* itsDocument, TView* itsSuperView) {
    std::unique_ptr<TView> root(BuildView(description, viewID));
    // A window may only be a root. With no superview a window root gets the document, while any
    // other root stays detached and meets the document only in HandlePostCreate.
    if (itsSuperView != nullptr) {
        if (dynamic_cast<TWindow*>(root.get()) != nullptr)
            Failure(kBadViewDescriptionErr, 0,
                    Where(root->GetClassName(), viewID) + ": a window description cannot fill a view");
        itsSuperView->AddSubView(root.get());
    } else if (auto* window = dynamic_cast<TWindow*>(root.get())) {
        window->SetDocument(itsDocument);
    }
    // The post-create pass runs on a released pointer, so the catch below has to do the freeing.
    TView* view = root.release();
    try {
        view->HandlePostCreate(itsDocument);
    } catch (...) {
        delete view;
        throw;
    }
    return view;
}

TView* TViewServer::DoCreateViews(TDocument* itsDocument, TView* itsSuperView, SInt16 viewID,
                                  const CLongPoint_AC& location) {
    std::optional<cocoa::PlistValue> description = GetResourcePlist(kViewDescriptionType, viewID);
    if (!description)
        FailMissingResource("view description " + std::to_string(viewID) + " is missing");
    TView* view = CreateViewsFromDescription(*description, viewID, itsDocument, itsSuperView);
    // The location counts only inside a superview; a root without one stays where its
    // description's frame put it.
    if (itsSuperView != nullptr)
        view->Locate(location, true);
    return view;
}

TWindow* TViewServer::NewTemplateWindow(SInt16 viewID, TDocument* itsDocument) {
    std::optional<cocoa::PlistValue> description = GetResourcePlist(kViewDescriptionType, viewID);
    if (!description)
        FailMissingResource("view description " + std::to_string(viewID) + " is missing");
    TView* view = CreateViewsFromDescription(*description, viewID, itsDocument, nullptr);
    auto* window = dynamic_cast<TWindow*>(view);
    if (window == nullptr) {
        // The name is copied before the view goes, because the failure message still needs it.
        std::string name = view->GetClassName();
        delete view;
        Failure(kBadViewDescriptionErr, 0, Where(name, viewID) + ": the description is not a window");
    }
    return window;
}
