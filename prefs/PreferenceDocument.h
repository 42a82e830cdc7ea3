// The legacy preference file "NELV-X v13 Prefs" in the folder "Nelv Preferences" of the user's Preferences folder,
// and the files kept beside it: the file the preference document keeps open while a preference behaviour exists,
// the copy kept of it before an old file is read, the other preference file the operator may load in its place,
// and the file of the system print dialog's settings. The settings themselves live in the user defaults (the read
// and write of all preferences work the same with or without this file).
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TDocument.h"

#include <functional>
#include <memory>

class TNelv1000Preferences;

// The application's signature: the creator of its preference files ('HVKz' for the station, 'HVKb' for the print
// processor).
extern OSType gApplicationCreator;
constexpr OSType kPreferenceFileType = FOUR_CHAR_CODE("pref");
constexpr OSType kProcessorCreator = FOUR_CHAR_CODE("HVKb");
constexpr IDType kPreferenceBehaviorID = FOUR_CHAR_CODE("pref");

// The preference document: a framework document whose file is the preference file (type 'pref', the
// application's creator), kept open as a resource file while the document lives. Its File commands are not the
// operator's: Save, Save As, Save a Copy and Revert stay disabled. Reading and saving go through the preference
// set, whose records live in the file's resources. The preference behaviour makes it, or the free functions below.
// FIXME: the preference set is not streamed through the file's data fork: the framework here has no stream of
// objects by class name, and the set's own stream read and write carry nothing, so reading and saving hand the set
// no stream.
class TPreferenceDocument : public TDocument {
public:
    TPreferenceDocument();
    // The copy has no file open (it is a document of the same kind, as every framework copy).
    TPreferenceDocument(const TPreferenceDocument& other);
    // Closes the resource file (writing its changes).
    ~TPreferenceDocument() override;
    TPreferenceDocument* Clone() const override { return new TPreferenceDocument(*this); }

    // Opens the file, creating the folder and the file when missing; a new file starts as a copy of
    // "NELV-X v12 Prefs" from the application folder when one is there, else as the freshly made preference set.
    // False on any failure (the caller then frees the document).
    bool IPreferenceDocument();
    // A fresh preference set.
    void DoInitialState() override;
    // The preference set from the file's resources; nothing when the file is not open.
    void ReadDocument(bool forPrinting) override;
    // The preference set into the file's resources, written out; nothing when the file is not open.
    void SaveDocument(CommandNumber itsCommandNumber) override;
    void DoSetupMenus() override;
    SInt16 GetResourceRefNum() const { return fRefNum; }
    // The current preference set (null before the first read or save).
    TNelv1000Preferences* GetPreferences() const { return fPreferences.get(); }

private:
    SInt16 fRefNum = -1;
    std::unique_ptr<TNelv1000Preferences> fPreferences;
};

// The preference manager (behaviour 'pref'): made by name through the class registry, for instance by a view
// description that names its subclass; a program that makes none never opens the legacy preference file. Made, it
// becomes the manager and makes the preference document; the manager disposes of the document with itself.
class TPreferenceBehavior : public TBehavior {
public:
    TPreferenceBehavior();
    // A copy is not the manager and makes no document.
    TPreferenceBehavior(const TPreferenceBehavior& other);
    ~TPreferenceBehavior() override;
    TPreferenceBehavior* Clone() const override { return new TPreferenceBehavior(*this); }

    // The document, while this behaviour is the manager and the document lives (the application may have closed it).
    TPreferenceDocument* GetPreferenceDocument() const;
    // The one preference document, made when missing; null when it cannot be made.
    virtual TPreferenceDocument* DoMakePreferenceDocument();
    // A fresh preference set: the whole-file object, over the legacy file's factory values.
    virtual TNelv1000Preferences* DoMakePreferences();
    // The document's current preference set, or null.
    TNelv1000Preferences* GetPreferences() const;

private:
    bool fIsManager = false;
};
// The behaviour that is the preference manager, or null.
extern TPreferenceBehavior* pPreferenceManager;

// Makes the one preference document (the preference manager does, when a program makes one); true when it exists
// afterwards. False (and no document) on any failure.
bool MakePreferenceDocument();
// The document, null when there is none.
TPreferenceDocument* GetPreferenceDocument();
// Writes the document's changes and closes its file.
void DisposePreferenceDocument();
// The preference file of the document; false when there is none.
bool GetPreferenceFile(FSSpec* spec);
// The open resource file of the document, -1 when there is none.
SInt16 GetPreferenceFileRefNum();

// The settings file of the system print dialog in the user's Preferences folder, created when missing; false when
// the folder cannot be found (the file specification is then unusable).
bool GetChooserPrinterPrefFile(FSSpec* spec);

// Copies "NELV-X v12 Prefs" of the application folder into the new preference file (both forks): noErr, -1 when
// there is none, else the failing call's code.
OSErr CopyFromPackagePrefFile(const FSSpec& newFile);
// The same as a command: asks the settings gate first (userCanceledErr and nothing copied when refused).
OSErr CopyFromOldPrefFile(const FSSpec& newFile);

// Keeps a copy of the current preference file in the station's preferences folder, under the current file name,
// when none is there yet. The name given is not used.
void myDuplicateResFile(ConstStr255Param name);
// The station's preferences folder that myDuplicateResFile copies into (the folder "Nelv Preferences" is made in
// it); none installed: the user's Preferences folder.
void SetStationPreferencesFolder(std::function<bool(FSSpec* folder)> folder);

// Lets the operator choose another preference file and copies all its resources into the current preference file
// (the document's, else the current resource file). Asks the settings gate first: refused, nothing is chosen or
// copied. The file must be of the expected creator and open as a resource file before anything of it is copied;
// otherwise the message names it and the current file stays as it was. True when copied.
bool myLoadNewPrefFileWithNewCopyAllResource(OSType creator);
// The file dialog: true and the chosen file of type 'pref'. None installed: the open panel, in the preferences
// folder.
using PreferenceFileChooser = std::function<bool(FSSpec* chosen)>;
void SetPreferenceFileChooser(PreferenceFileChooser chooser);
