#include "widgets/PredefinedStringWindows.h"

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/CException_AC.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TViewServer.h"
#include "widgets/PredefinedStrings.h"

#include <memory>
#include <string>

namespace {

constexpr SInt16 kStringsWindowID = 1223;
constexpr SInt16 kLabelsWindowID = 1224;
constexpr SInt16 kLabelMaxChars = 25;

enum class Edited { kStrings, kLabels };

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
            if (!strings)
                field->SetMaxChars(kLabelMaxChars);
            field->SetText(text, false);
        }
        if (auto* label = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedCaptionID(k))))
            label->SetText(caption, false);
    }
    const bool ok = window->PoseModally() == ID("ok  ");
    if (ok) {
        for (int k = 1; k <= kPredefinedStringCount; ++k)
            if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedFieldID(k)))) {
                if (strings)
                    handler->SetString(k, field->GetText());
                else
                    handler->SetLabel(k, field->GetText());
            }
    } else {
        handler->SetSaveOnDelete(false);
    }
    handler.reset(); // on OK this writes the 20 records
    window->SetFreeOnClosing(true);
    window->Close();
    return ok;
}

} // namespace

IDType PredefinedFieldID(int k) {
    return IDType(ID("st00") + IDType(k - 1));
}

IDType PredefinedCaptionID(int k) {
    return IDType(ID("tt00") + IDType(k - 1));
}

OSErr SaveFieldsToFile(TWindow* window, const FSSpec& file, OSType fileType) {
    PredefinedTexts texts;
    for (int k = 1; k <= kPredefinedStringCount; ++k)
        if (auto* field = dynamic_cast<TStaticText*>(window->FindSubView(PredefinedFieldID(k))))
            texts[size_t(k - 1)] = field->GetText();
    return WritePredefinedTextFile(file, fileType, texts);
}

OSErr LoadFieldsFromFile(TWindow* window, const FSSpec& file) {
    PredefinedTexts texts;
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
    TWindow::DoEvent(eventNumber, source, event);
}

void TEditLabelsWindow::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    TWindow::DoEvent(eventNumber, source, event);
}

MA_DEFINE_CLASS(TEditStringsWindow)
MA_DEFINE_CLASS(TEditLabelsWindow)
