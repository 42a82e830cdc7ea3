/*
 * Poses the name dialog once, filled with the caller's label and name, and hands back the typed
 * text cut to 31 characters.
 */
#include "prefspanels/SettingsNameWindow.h"

#include "platform/macapp/TViewServer.h"
#include "platform/macapp/TWindow.h"
#include "prefspanels/PanelViews.h"

std::optional<CStr255_AC> AskSettingsName(const CStr255_AC& label, const CStr255_AC& name) {
    TWindow* window = gViewServer->NewTemplateWindow(kSettingsNameWindowID, nullptr);
    if (window == nullptr)
        return std::nullopt;
    panelviews::SetText(window, ID("text"), label);
    panelviews::SetText(window, ID("name"), name);
    std::optional<CStr255_AC> typed;
    if (window->PoseModally() == ID("ok  ")) {
        const std::string text = panelviews::TextValue(window, ID("name")).ToString();
        typed = CStr255_AC(text.substr(0, 31).c_str());
    }
    // Set before Close so that closing also frees the window; the typed name was copied out
    // earlier, while its field still existed.
    window->SetFreeOnClosing(true);
    window->Close();
    return typed;
}
