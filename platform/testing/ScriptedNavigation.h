// Scripted answers to the navigation dialogs (platform/navigation/Navigation.h) for tests: each dialog takes the
// next answers in order (a chosen item, a name typed in the save dialog, a click on a custom control, a cancel, an
// answer to the ask-to-save question) until one ends it; a refused answer (an item the dialog does not show, a
// name it does not take) is counted and the next one is taken; with no answer left the dialog is cancelled. What
// each dialog showed is recorded for the test to look at.
#pragma once

#include "platform/navigation/Navigation.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ScriptedNavigation final : public nav::NavigationPresenter {
public:
    struct Answer {
        enum class Kind { Choose, TypeName, ClickItem, Cancel, SaveChanges };
        Kind kind = Kind::Cancel;
        std::vector<std::filesystem::path> items; // Choose
        std::string name;                         // TypeName: Mac OS Roman
        std::filesystem::path folder;             // TypeName: where (empty: the folder the dialog shows)
        SInt16 item = 0;                          // ClickItem
        SInt32 value = 0;                         // ClickItem: a pop-up's new item
        NavAskSaveChangesResult saveChanges = kNavAskSaveChangesCancel;
    };
    static Answer Choose(std::filesystem::path item);
    static Answer Choose(std::vector<std::filesystem::path> items);
    static Answer TypeName(std::string macRomanName, std::filesystem::path folder = {});
    static Answer ClickItem(SInt16 item, SInt32 value = 0);
    static Answer Cancel();
    static Answer SaveChanges(NavAskSaveChangesResult answer);

    // What one dialog showed: at its start and as it was left.
    struct Shown {
        nav::DialogKind kind = nav::DialogKind::ChooseFile;
        NavDialogCreationOptions options;
        std::filesystem::path location;
        std::vector<std::string> listing; // what the folder shown lists
        std::vector<NavCustomItem> customItems;
        Rect customArea{};
        std::string saveNameAtStart;
        ControlEditTextSelectionRec selectionAtStart;
        std::string saveNameAtEnd;
        ControlEditTextSelectionRec selectionAtEnd;
        std::vector<NavCustomItem> customItemsAtEnd;
        int refused = 0;
        bool terminated = false;
    };

    void push(Answer answer) { fAnswers.push_back(std::move(answer)); }
    const std::vector<Shown>& shown() const { return fShown; }
    size_t answersLeft() const { return fAnswers.size(); }

    void run(nav::DialogSession& session) override;

private:
    std::deque<Answer> fAnswers;
    std::vector<Shown> fShown;
};

// Installs a scripted presenter for as long as it lives, then the one before.
class ScopedScriptedNavigation {
public:
    ScopedScriptedNavigation();
    ~ScopedScriptedNavigation();
    ScopedScriptedNavigation(const ScopedScriptedNavigation&) = delete;
    ScopedScriptedNavigation& operator=(const ScopedScriptedNavigation&) = delete;

    ScriptedNavigation& operator*() { return *fScripted; }
    ScriptedNavigation* operator->() { return fScripted.get(); }

private:
    std::shared_ptr<ScriptedNavigation> fScripted;
    std::shared_ptr<nav::NavigationPresenter> fPrevious;
};
