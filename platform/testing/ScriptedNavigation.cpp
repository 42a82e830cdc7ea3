/*
 * Plays scripted answers into navigation dialogs and records what each dialog showed. The static
 * makers build answers, and run() takes them from the front of one queue shared by successive
 * dialogs, so what one dialog leaves over goes to the next. The scoped class installs such a
 * presenter and puts the earlier one back, so nested scopes have to end in reverse order.
 */
#include "platform/testing/ScriptedNavigation.h"

ScriptedNavigation::Answer ScriptedNavigation::Choose(std::filesystem::path item) {
    return Choose(std::vector<std::filesystem::path>{std::move(item)});
}

ScriptedNavigation::Answer ScriptedNavigation::Choose(std::vector<std::filesystem::path> items) {
    Answer answer;
    answer.kind = Answer::Kind::Choose;
    answer.items = std::move(items);
    return answer;
}

ScriptedNavigation::Answer ScriptedNavigation::TypeName(std::string macRomanName, std::filesystem::path folder) {
    Answer answer;
    answer.kind = Answer::Kind::TypeName;
    answer.name = std::move(macRomanName);
    answer.folder = std::move(folder);
    return answer;
}

ScriptedNavigation::Answer ScriptedNavigation::ClickItem(SInt16 item, SInt32 value) {
    Answer answer;
    answer.kind = Answer::Kind::ClickItem;
    answer.item = item;
    answer.value = value;
    return answer;
}

// A default Answer already has the kind Cancel.
ScriptedNavigation::Answer ScriptedNavigation::Cancel() {
    return Answer{};
}

ScriptedNavigation::Answer ScriptedNavigation::SaveChanges(NavAskSaveChangesResult result) {
    Answer answer;
    answer.kind = Answer::Kind::SaveChanges;
    answer.saveChanges = result;
    return answer;
}

void ScriptedNavigation::run(nav::DialogSession& session) {
    Shown shown;
    shown.kind = session.kind();
    shown.options = session.options();
    shown.location = session.location();
    // The ask-to-save question shows no folder, so its record keeps an empty listing.
    if (session.kind() != nav::DialogKind::AskSaveChanges)
        shown.listing = session.listing(session.location());
    shown.customItems = session.customItems();
    shown.customArea = session.customArea();
    shown.saveNameAtStart = session.saveFileName();
    shown.selectionAtStart = session.saveFileNameSelection();
    fShown.push_back(shown);
    // An index stays valid when fShown grows and reallocates during a session call; a reference
    // would not.
    const size_t index = fShown.size() - 1;
    bool ended = false;
    while (!ended && !fAnswers.empty()) {
        Answer answer = std::move(fAnswers.front());
        fAnswers.pop_front();
        switch (answer.kind) {
        case Answer::Kind::Choose:
            ended = session.choose(answer.items);
            break;
        case Answer::Kind::TypeName:
            session.setSaveFileName(answer.name);
            // An empty folder in the answer means the one the dialog shows at this moment, which
            // may differ from the recorded starting location.
            ended = session.save(answer.folder.empty() ? session.location() : answer.folder, answer.name);
            break;
        case Answer::Kind::ClickItem:
            session.clickCustomItem(answer.item, answer.value);
            // A click can end the dialog by itself, and then it must not be cancelled below.
            if (session.terminated()) {
                fShown[index].terminated = true;
                ended = true;
            }
            // Skips the refusal count: a click that leaves the dialog open is not a refused
            // answer.
            continue;
        case Answer::Kind::SaveChanges:
            session.answerSaveChanges(answer.saveChanges);
            ended = true;
            break;
        case Answer::Kind::Cancel:
            session.cancel();
            ended = true;
            break;
        }
        if (!ended)
            ++fShown[index].refused;
    }
    // The answers ran out with the dialog still open.
    if (!ended)
        session.cancel();
    fShown[index].saveNameAtEnd = session.saveFileName();
    fShown[index].selectionAtEnd = session.saveFileNameSelection();
    fShown[index].customItemsAtEnd = session.customItems();
}

ScopedScriptedNavigation::ScopedScriptedNavigation() : fScripted(std::make_shared<ScriptedNavigation>()) {
    fPrevious = nav::SetNavigationPresenter(fScripted);
}

ScopedScriptedNavigation::~ScopedScriptedNavigation() {
    nav::SetNavigationPresenter(fPrevious);
}
