// The processor's legacy preference file "NELV-PROCESSOR v14 Prefs" (type 'pref', creator 'HVKb', in "Nelv
// Preferences" of the Preferences folder): five 'Pref' resources, each the raw image of one record as it lies in
// memory. Files of earlier versions rely on that, so the records are stored without conversion. The settings
// themselves live in the user defaults; this form is reached only when a preference behaviour of class
// TPrintBGPrefBehavior is made through the class registry.
#pragma once

#include "platform/carbon/MacTypes.h"
#include "platform/files/Files.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/TBehavior.h"
#include "platform/macapp/TDocument.h"
#include "platform/macapp/TObject.h"

#include <memory>

namespace processor {

// The resources of the file.
enum : SInt16 {
    kLegacyPrintServerResID = 1000,
    kLegacyPrintToFileResID = 1001,
    kLegacyProcessedJobsResID = 1002,
    kLegacyPrintToFileSetsResID = 1003,
    kLegacyPrintToCDResID = 1004,
};
constexpr OSType kLegacyPrefFileCreator = FOUR_CHAR_CODE("HVKb");
inline constexpr const char* kLegacyPrefFileName = "NELV-PROCESSOR v14 Prefs";

// Stores the five records in the current resource file (the print-server record validated first). A resource
// manager error while storing is raised as the framework's exception.
void WritePrefs();
// The four print-to-file sets to their factory values, then each record from its resource when there is one of at
// most the record's size (a shorter one fills the record's start); the print-server record is validated.
void ReadPrefs();

// The preference set of the legacy file: the records go to and come from the current resource file, which the
// document makes its file.
class TBackgroundPrintingPrefs : public MStreamable_AC {
public:
    TBackgroundPrintingPrefs() = default;
    TBackgroundPrintingPrefs* Clone() const override { return new TBackgroundPrintingPrefs(*this); }
    // The first five areas (print server, print to file, processed jobs, the sets, the print-to-CD set) to their
    // factory values.
    void IBackgroundPrintingPrefs();
    void WriteTo(CStream_AC* stream) const override;
    void ReadFrom(CStream_AC* stream) override;
};

class TPrintBGPrefBehavior;

// The document of the legacy file, kept open as a resource file while it lives.
class TPreferenceDocument : public TDocument {
public:
    TPreferenceDocument() = default;
    TPreferenceDocument(const TPreferenceDocument& other) : TDocument(other) {}
    ~TPreferenceDocument() override;
    TPreferenceDocument* Clone() const override { return new TPreferenceDocument(*this); }

    // Finds or makes the folder and the file: a new file gets the initial state saved into it; an existing one is
    // read. The change count is 1 afterwards. An exception frees nothing here: the caller frees the document.
    void IPreferenceDocument(TPrintBGPrefBehavior* behavior);
    void DoInitialState() override;
    void ReadDocument(bool forPrinting) override;
    void SaveDocument(CommandNumber itsCommandNumber) override;

    SInt16 GetResourceRefNum() const { return fRefNum; }
    TBackgroundPrintingPrefs* GetPreferences() const { return fPreferences.get(); }

private:
    // The preference set, made when there is none yet, with the file made the current resource file; null while
    // the file is not open.
    TBackgroundPrintingPrefs* PreferencesInFile();

    TPrintBGPrefBehavior* fBehavior = nullptr;
    SInt16 fRefNum = -1;
    std::unique_ptr<TBackgroundPrintingPrefs> fPreferences;
};

// The preference behaviour ('pref'): making one makes its document, which opens (or creates) the legacy file. Its
// menu set-up and commands are the behaviour base's.
class TPrintBGPrefBehavior : public TBehavior {
public:
    TPrintBGPrefBehavior();
    TPrintBGPrefBehavior(const TPrintBGPrefBehavior& other);
    ~TPrintBGPrefBehavior() override;
    TPrintBGPrefBehavior* Clone() const override { return new TPrintBGPrefBehavior(*this); }

    TPreferenceDocument* GetPreferenceDocument() const { return fDocument.get(); }
    // A new preference set, with its factory values.
    std::unique_ptr<TBackgroundPrintingPrefs> DoMakePreferences() const;
    TBackgroundPrintingPrefs* GetPreferences() const;

private:
    std::unique_ptr<TPreferenceDocument> fDocument;
};

// The behaviour that exists, if any (the preference manager).
TPrintBGPrefBehavior* GetPreferenceManager();

// The class registry entries of the two classes.
void RegisterLegacyPreferenceClasses();

} // namespace processor
