/*
 * Opens pop-ups from labels that are held down. Both labels poll events, wait, and then look at
 * the mouse button once; if it is down, they post a command that does the pop-up work later. The
 * path label first fills its menu from the file it refers to, using FullPathOfFile.
 */
#include "widgets/TClickStaticText.h"

#include "foundation/MenuHelpers.h"
#include "platform/carbon/DateTime.h"
#include "platform/carbon/Events.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TDocument.h"
#include "platform/macapp/TWindow.h"
#include "widgets/EventPollHooks.h"
#include "widgets/TPopupCommand.h"

CStr255_AC FullPathOfFile(const TFile& file) {
    FSSpec spec;
    file.GetFileSpec(spec);
    std::optional<std::filesystem::path> path = files::SpecPath(spec);
    // Without a resolvable path the result is the bare file name.
    if (!path)
        return file.GetName();
    std::string joined;
    // The root is left out, so the text starts with a folder name and not with ':'.
    for (const std::filesystem::path& part : path->relative_path()) {
        if (part.empty())
            continue;
        if (!joined.empty())
            joined += ':';
        joined += files::DiskNameToMacName(part.string());
    }
    return CStr255_AC(joined);
}

TClickStaticText::~TClickStaticText() = default;

void TClickStaticText::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    myApplicationPollEvent();
    // The wait is half a second; the button counts only if it is down when the wait ends.
    Delay(kClickTextWait, nullptr);
    if (Button() && gApplication != nullptr)
        gApplication->PostCommand(
            new TStaticTextPopupCommand(GetWindow(), GetIdentifier(), GetIdentifier() == ID("clic")));
}

TPathClickStaticText::~TPathClickStaticText() {
    fFile = nullptr;
}

void TPathClickStaticText::DoMouseCommand(CLongPoint_AC&, TToolboxEvent*, CPoint_AC) {
    myApplicationPollEvent();
    Delay(kClickTextWait, nullptr);
    if (!Button() || GetText() == CStr255_AC("---") || gApplication == nullptr)
        return;
    // The menu is filled before the command is posted, so the pop-up finds the new path in it.
    if (fFile != nullptr)
        PathToMenu(FullPathOfFile(*fFile), kPathPopupMenu);
    gApplication->PostCommand(new TPathPopupCommand(GetWindow()));
}

MA_DEFINE_CLASS(TClickStaticText)
MA_DEFINE_CLASS(TPathClickStaticText)
