/*
 * Edits all 20 strings, or all 20 labels, in one modal window and moves the same fields to and
 * from files. One shared routine makes the window, fills its fields from a handler snapshot, poses
 * it and copies the fields back only on OK; the handler's destructor then does the storing. The
 * load and save buttons arrive through DoEvent and work on the fields alone, so a loaded file
 * still has to pass through OK to be stored.
 */
#include "widgets/PredefinedStringWindows.h"

#include "foundation/ShellDialogs.h"
#include "foundation/StationFolders.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/PredefinedStrings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr SInt16 kStringsWindowID = 1223;
constexpr SInt16 kLabelsWindowID = 1224;
constexpr SInt16 kLabelMaxChars = 25;

enum class Edited { kStrings, kLabels };

// Both a raised CException_AC and a null result count as failure to make the window and end the
// routine before any handler exists, so nothing can be written in that case.
bool runWindow(Edited edited) {
    const bool strings = edited == Edited::kStrings;
    TWindow* window = nullptr;
    try {
        window = gViewServer->NewTemplateWindow(strings ? kStringsWindowID : kLabelsWindowID, nullptr);
    } catch (const CException_AC&) {
        window = nullptr;
    }
    if (window == nullptr)
        return false;
    window->SetTitle(CStr255_AC(strings ? "Edit Text Strings" : "Edit Text Labels"));
    auto handler = std::make_unique<TPredefinedStringHandler>();
    for (int k = 1; k <= kPredefinedStringCount; ++k) {
        CStr255_AC text;
        CStr255_AC caption;
        if (strings) {
            handler->GetString(k, text);
            handler->GetLabel(k, caption);
            caption += ":";
        } else {
            handler->GetLabel(k, text);
            caption = CStr255_AC("Label " + std::to_string(k) + ":");
        }
        if (auto* field = dynamic_cast<TEditText*>(window->FindSubView(PredefinedFieldID(k)))) {
            // The limit is set before the text goes in; for strings no limit is set here.
            if (!strings)
                field->SetMaxChars(kLabelMaxChars);
            field->SetText(text, false);
        }
        if (auto* label = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedCaptionID(k))))
            label->SetText(caption, false);
    }
    const bool ok = window->PoseModally() == ID("ok  ");
    if (ok) {
        // The fields are read while the window still exists, since it is closed and freed below. A
        // field missing from the view leaves its record as the snapshot read it.
        for (int k = 1; k <= kPredefinedStringCount; ++k)
            if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedFieldID(k)))) {
                if (strings)
                    handler->SetString(k, field->GetText());
                else
                    handler->SetLabel(k, field->GetText());
            }
    } else {
        // The handler saves on destruction by default, so cancelling must switch that off before
        // the reset below.
        handler->SetSaveOnDelete(false);
    }
    handler.reset(); // on OK this writes the 20 records
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}

constexpr SInt16 kLoadFilePrompt = 4;

void saveFields(TWindow* window, OSType fileType) {
    FSSpec file = PredefinedFilesFolder();
    if (ShellSaveFile(&file, CStr255_AC("Untitled").Ptr(), fileType, CStr255_AC("Save").Ptr()) != noErr)
        return;
    // A file that cannot be written is left as it was, without a message.
    SaveFieldsToFile(window, file, fileType);
}

void loadFields(TWindow* window, OSType fileType) {
    FSSpec file = PredefinedFilesFolder();
    if (ShellChooseFile(&file, fileType, kLoadFilePrompt) != noErr)
        return;
    // A file that cannot be read leaves the fields as they were, without a message.
    LoadFieldsFromFile(window, file);
}

// 'load' and 'save' of either window; true when the event was one of theirs.
bool handleFileButton(TWindow* window, EventNumber eventNumber, TEventHandler* source, OSType fileType) {
    if (eventNumber != mButtonHit || source == nullptr)
        return false;
    if (source->GetIdentifier() == ID("load")) {
        loadFields(window, fileType);
        return true;
    }
    if (source->GetIdentifier() == ID("save")) {
        saveFields(window, fileType);
        return true;
    }
    // False makes DoEvent hand the event on to TWindow; the two branches above return true even
    // when the dialog was cancelled or the file failed.
    return false;
}

} // namespace

FSSpec PredefinedFilesFolder() {
    FSSpec folder{};
    const FSSpec application = StationApplicationFolder();
    FSSpec named{};
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    if (FSMakeFSSpec(application.vRefNum, application.parID, CStr255_AC(kStationPreferencesFolderName).Ptr(), &named) ==
        noErr) {
        // FSMakeFSSpec describes the folder by its parent and name; FolderID turns that into the
        // folder's own ID, which parID must hold for the result to mean the inside of the folder.
        const std::optional<std::filesystem::path> path = files::SpecPath(named);
        if (path && files::IsFolderPath(*path) && files::FolderID(*path, &vRefNum, &dirID)) {
            folder.vRefNum = vRefNum;
            folder.parID = dirID;
            return folder;
        }
    }
    if (FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRefNum, &dirID) == noErr) {
        folder.vRefNum = vRefNum;
        folder.parID = dirID;
    }
    // If FindFolder fails too, the volume and folder ID are still zero from the initialiser.
    return folder;
}

IDType PredefinedFieldID(int k) {
    // Plain addition on the last character code, not decimal counting: k = 10 gives 'st09', k = 11
    // gives 'st0:' and k = 12 gives 'st0;'. The view descriptions must number their fields the
    // same way.
    return IDType(ID("st00") + IDType(k - 1));
}

IDType PredefinedCaptionID(int k) {
    return IDType(ID("tt00") + IDType(k - 1));
}

// A field that is not found leaves its entry empty, yet all 20 entries are still passed on, so the
// later texts keep their positions.
OSErr SaveFieldsToFile(TWindow* window, const FSSpec& file, OSType fileType) {
    PredefinedTexts texts;
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedFieldID(k))))
            texts[size_t(k - 1)] = field->GetText();
    return WritePredefinedTextFile(file, fileType, texts);
}

OSErr LoadFieldsFromFile(TWindow* window, const FSSpec& file) {
    PredefinedTexts texts;
    // Reading goes into a local array first, so an error part-way through the file leaves the
    // fields untouched.
    const OSErr error = ReadPredefinedTextFile(file, texts);
    if (error != noErr)
        return error;
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedFieldID(k))))
            field->SetText(texts[size_t(k - 1)], true);
    return noErr;
}

bool GoToSetupStringsWindowAll() {
    return runWindow(Edited::kStrings);
}

bool GoToSetupLabelsWindow() {
    return runWindow(Edited::kLabels);
}

void TEditStringsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (handleFileButton(this, eventNumber, source, kStringsFileType))
        return;
    TWindow::DoEvent(eventNumber, source, event);
}

void TEditStringsWindow::LoadStrings() {
    loadFields(this, kStringsFileType);
}

void TEditStringsWindow::SaveStrings() {
    saveFields(this, kStringsFileType);
}

void TEditLabelsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    if (handleFileButton(this, eventNumber, source, kLabelsFileType))
        return;
    TWindow::DoEvent(eventNumber, source, event);
}

void TEditLabelsWindow::LoadLabels() {
    loadFields(this, kLabelsFileType);
}

void TEditLabelsWindow::SaveLabels() {
    saveFields(this, kLabelsFileType);
}

MA_DEFINE_CLASS(TEditStringsWindow)
MA_DEFINE_CLASS(TEditLabelsWindow)
