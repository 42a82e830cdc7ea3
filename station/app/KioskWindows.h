// The windows of the e-mail kiosk, which work without the station's menus: the e-mail start window (shown with the
// menu bar hidden, any click starts the customer's look-up), screen-filling windows with up to four standard
// buttons, and a picture view that shows the logo file of the logos folder.
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TPicture.h"
#include "platform/macapp/TWindow.h"
#include "widgets/TNoTouchWindow.h"

#include <functional>

constexpr SInt16 kLogoFileNameList = 4700;

class TBaseWindow : public TWindow {
public:
    TBaseWindow() = default;
    TBaseWindow(const TBaseWindow&) = default;
    ~TBaseWindow() override = default;
    TBaseWindow* Clone() const override { return new TBaseWindow(*this); }

    // Only the standard buttons 'but1' to 'but4' act; every other event is dropped.
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Fills the display it mostly lies on; 'xxxx' is centred on it and 'text' reaches its right edge.
    void DoPostCreate(TDocument* itsDocument) override;
    // 'but1' resets and selects the picture number 'imag', 'but4' clears the folder 'fldr': 0; -1 for others.
    virtual SInt16 HandleBaseButtons(unsigned long buttonId);
};
MA_DECLARE_CLASS(TBaseWindow)

class TIdleWindow : public TBaseWindow {
public:
    TIdleWindow() = default;
    TIdleWindow(const TIdleWindow&) = default;
    ~TIdleWindow() override = default;
    TIdleWindow* Clone() const override { return new TIdleWindow(*this); }

    // 'but4' reads "Select…" while the option key is held, "Clear" when it is not.
    bool DoIdle(IdlePhase phase) override;
    void DoPostCreate(TDocument* itsDocument) override;
    // 'but4' with the option key held chooses the folder in the main images folder's volume instead of clearing.
    SInt16 HandleBaseButtons(unsigned long buttonId) override;

private:
    bool optionDown = false;
};
MA_DECLARE_CLASS(TIdleWindow)

class TEmailStartupWindow : public TNoTouchWindow {
public:
    TEmailStartupWindow() = default;
    TEmailStartupWindow(const TEmailStartupWindow&) = default;
    ~TEmailStartupWindow() override = default;
    TEmailStartupWindow* Clone() const override { return new TEmailStartupWindow(*this); }

    // Quit (36) closes the window after the operator password, with the menu bar shown again; every other command
    // is swallowed.
    void DoMenuCommand(CommandNumber commandNumber) override;
    // 'pic1' fills the window.
    void DoPostCreate(TDocument* itsDocument) override;
    // Any click starts the customer's look-up.
    bool HandleMouseDown(const CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
};
MA_DECLARE_CLASS(TEmailStartupWindow)

class TExternalFilePicture : public TPicture {
public:
    TExternalFilePicture() = default;
    TExternalFilePicture(const TExternalFilePicture&) = default;
    ~TExternalFilePicture() override = default;
    TExternalFilePicture* Clone() const override { return new TExternalFilePicture(*this); }

    // The logo file named by entry 1 of string list 4700 in the logos folder, when it exists and reads.
    void DoPostCreate(TDocument* itsDocument) override;
};
MA_DECLARE_CLASS(TExternalFilePicture)

// The folder number last typed at the kiosk, offered again to the next customer (empty at start).
extern CStr255_AC gFolderString;

// The kiosk's folder window (1258): posed until the customer answers 'done' or types the name of a folder that lies
// in the main images folder. The name typed last is kept in `lastTyped` (offered again next time); true with the
// accepted name in `accepted`. `pose` shows the window and answers its dismisser (PoseModally unless given).
bool AskKioskFolder(const FSSpec& mainImagesFolder, CStr255_AC& lastTyped, CStr255_AC& accepted,
                    const std::function<IDType(TWindow&)>& pose = {});
// The kiosk's picture in the folder named `folder` of the main images folder: its number asked (window 1257), the
// picture looked up and shown (windows 9006 and 1259), and, unless the customer answers 'no  ', the addresses
// already stored with it loaded and new ones entered over it. A picture that is not there is reported with the
// folder and the number. Leaves the input list empty; `pose` as for AskKioskFolder.
void FindKioskPicture(const FSSpec& mainImagesFolder, const CStr255_AC& folder,
                      const std::function<IDType(TWindow&)>& pose = {});
