// The station's main working window ('prev'): the pictures of the current input handler in one of six modes, each
// shown by a main view of its own description. A mode change replaces the main view, lays the window out again and
// shows, hides, enables and disables the controls, menu items and palettes of the mode. At most one exists; the
// station finds it by its identifier and asks it for its mode.
//
// The window's size and place: it fills the display it is on below the thumbnail strip, keeps a palette column
// free at its right while its main view is narrow enough, and centres the main view; its floating palettes are
// hidden and shown again as a group.
#pragma once

#include "foundation/ReaderSlots.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/TWindow.h"
#include "platform/quickdraw/QDOffscreen.h"

#include <functional>
#include <memory>
#include <vector>

class TBehavior;
class TImageFileObject;
class TPreviewImage;
class TPreviewPageView;
class TPreviewPictureView;
struct NELVKitRequest;

enum : SInt16 {
    kPreviewModeSingleImage = 1,
    kPreviewModeSideBySide = 2,
    kPreviewModeDragAndDrop = 3,
    kPreviewModeOneUpOverlay = 4,
    kPreviewModeTemplateOneUp = 5,
    kPreviewModeChromaKeyTemplate = 6,
};

// View descriptions: the window itself, the main views of the modes, the mode bar and the backdrop behind the
// window.
enum : SInt16 {
    kPreviewWindowView = 1300,
    kSingleImageView = 1301,
    kOneUpOverlayView = 1302,
    kSideBySideView = 1303,
    kPageView = 1308,
    kModeBarView = 1401,
    kPreviewBackdropView = 1006,
};

// The USB digital-I/O board that triggers a school sitting and the camera from the window's idle time: two inputs
// (start, grab) and two lamps. The application holds the one board handler.
class PreviewTriggerBoard {
public:
    virtual ~PreviewTriggerBoard() = default;
    virtual bool IsConnected() = 0;
    // Looks for the board again; answers whether one is connected now.
    virtual bool FindDevice() = 0;
    // 0 when the input byte was read, a negative board error otherwise.
    virtual SInt8 ReadInputPort(UInt8& data) = 0;
    // The whole output byte (outputs are active low: 255 switches every lamp off).
    virtual SInt8 WriteOutputPort(UInt8 data) = 0;
    virtual SInt8 WriteOutputPort(UInt8 port, UInt8 on) = 0;
    virtual void ShowAccessIOError(SInt8 error) = 0;
};
// The application's board handler (none while there is no board); answers the one replaced.
PreviewTriggerBoard* SetPreviewTriggerBoard(PreviewTriggerBoard* board);

// The states of the trigger (gAccessIOState).
enum : SInt16 {
    kAccessIOStateInit = 0,
    kAccessIOStateStart = 1,
    kAccessIOStateGetBarCode = 2,
    kAccessIOStateWait1stGrab = 3,
    kAccessIOStateWait2ndGrab = 4,
    kAccessIOStateWaitDone = 5,
    kAccessIOStateWait2ndGrabRetry = 6,
    kAccessIOStateHasERROR = SInt16(0x9800),
};
// Reads the board's input byte, looking for the board once more after a failed read: 0 when read, -98 without a
// board handler, -99 when the board is gone, else the second read's result.
SInt8 doReadInputPortLoop(UInt8& data);

// One print request of the window, as the print dispatcher takes it: what to print (0 the canvas, 1 a package, 3 a
// package for every image, 4 for every marked image), through the processor (as a background job), rushed, and
// the values the window sets for it.
struct PreviewPrintRequest {
    SInt16 what = 0;
    bool throughProcessor = false;
    bool rush = false;
    bool preview = false;
    bool saveToFile = false;
    bool setsCanvas = false; // the current canvas and printer kind go with the request
    SInt16 packageNumber = 0;
    SInt16 imageNumber = 0; // 0: the dispatcher works it out
    FSSpec ckTemplate{};
    bool hasCKTemplate = false;
    TView* pageView = nullptr; // the page view of modes 3, 5 and 6, or none
};

// A page the window has composed for the system print dialog, a file or a preview: with the system-dialog canvas
// on the system printer (kind 8) or with the current canvas and printer kind, for a file or not. In drag and drop
// the page view draws the page itself; otherwise the printer handler prepares the image of that number.
struct PreviewPageRequest {
    bool systemDialog = false;
    bool saveToFile = false;
    bool preview = false;
    SInt16 imageNumber = 1;
    TView* pageView = nullptr; // the page view of mode 3, or none
};

// The system print path of the window: the print handler of the print view and the window's handler that passes
// print commands on to it (both live as long as the window and belong to the framework's behaviours).
struct PreviewSystemPrintHandlers {
    void* stdPrintHandler = nullptr;
    void* redirectedPrintHandler = nullptr;
};

// What the window asks of the station above it, installed by the application. These have answers of their own:
// until the template chooser is installed a choice is cancelled, and the alert that offers to keep a chosen
// template as the default answers "no".
struct PreviewWindowCalls {
    // Poses the chroma-key template chooser once: its dismisser, with the category (the text of its folder
    // pop-up) and the name of the file selected in its list.
    HookSlot<OSType(CStr255_AC& category, CStr255_AC& name)> chooseChromaKeyTemplate;
    // Tells the operator that no template was selected.
    HookSlot<void(const CStr255_AC& message)> showMessage;
    // Asks whether the chosen template becomes the default (the item answered; 1 is yes); also the window's other
    // alerts (the reset, delete-all and mark-range questions).
    HookSlot<SInt16(SInt16 alertID)> askAlert;
    // Hands one print request to the print dispatcher and answers its result (0: printed; -1 refused or
    // cancelled). Until it is installed every print is refused.
    HookSlot<SInt16(const PreviewPrintRequest& request)> print;
    // The background-printing option of the print-server settings (off until installed).
    HookSlot<bool()> backgroundPrinting;
    // Whether a print session collects the package prints (off until installed).
    HookSlot<bool()> sessionPrinting;
    // Reports a print of the production station to its server and fetches the next job. The window does both
    // itself; a test puts its own count here (not a slot of the wiring).
    std::function<void()> reportToProductionStation;
    // Poses the package chooser: its dismisser, with the package chosen in its list. Until it is installed the
    // window of view 1385 is posed.
    HookSlot<IDType(SInt16& package)> choosePackage;
    // Starts a school-photography sitting with that ID (empty: the barcode is asked); false when none started.
    HookSlot<bool(const CStr255_AC& id)> newSchoolSitting;
    // The slide show's option to show the marked pictures only (off until installed).
    HookSlot<bool()> slideShowMarkedOnly;
    // Waits that many ticks (the trigger's delays before a picture).
    HookSlot<void(UInt32 ticks)> wait;
    // The beep of a refusal.
    HookSlot<void()> beep;
    // The menu bar's helpers: the working windows' file menu put in place of the start's (true) or the start's
    // back (false); a menu by its resource number put at the end of the bar or taken out. Until they are
    // installed the bar stays as it is.
    HookSlot<void(bool install)> workingFileMenu;
    HookSlot<void(SInt16 menuID, bool install)> menu;
    // The colour panel opened on a picture file (a window of its own, which only the program links); false when it
    // cannot be shown. Until it is installed the 'colr' button opens nothing.
    HookSlot<bool(const FSSpec& file)> openColorPanel;

    // The print dispatcher's printer handlers and print preview. Until they are installed no page is composed, no
    // file is written and no preview is shown (a page given to the preview is disposed of).
    // Composes a page through a printer handler made for the request and destroyed after it; the page is the
    // caller's, null when none was composed.
    HookSlot<GWorldPtr(const PreviewPageRequest& request)> composePrintPage;
    // Makes a printer handler of the current kind and canvas for a file and asks for the file; when one is named,
    // writes the page that `compose` gives into it. False when no file was written.
    HookSlot<bool(const std::function<GWorldPtr()>& compose)> printPageToFile;
    // Shows one page, or two side by side (rows by columns), full screen in the print preview's slide window
    // (DoPrintPreviewWithSlideWindow), which takes the pages over: 0, or 102 when the operator killed the preview.
    HookSlot<SInt16(GWorldPtr first, GWorldPtr second, SInt16 rows, SInt16 columns, TImageFileObject* firstImage,
                    TImageFileObject* secondImage)>
        printPreviewWithSlideWindow;
    // Makes the print handler of the print view and the window's redirecting handler, as the window is made.
    HookSlot<PreviewSystemPrintHandlers(TWindow* window, TView* printView)> attachPrintHandlers;
    // Opens a picture file in the outside image editor (until installed nothing opens).
    HookSlot<void(const FSSpec& picture)> openInImageEditor;
    // The editing palette 'ckto' (the page composition's chroma-key tool palette) works on the picture being
    // edited: its buttons shift and zoom it and its colour views adjust it. Until it is installed only the
    // palette's Core Image colour view takes the picture.
    HookSlot<void(TWindow* palette, TPreviewImage* picture)> bindEditingPalette;
    // The editing palette 'ckto' has the picture it edits keep its settings (in the picture's file), as the palette
    // is closed before a print.
    HookSlot<void(TWindow* palette)> saveEditingPaletteSettings;
    // Hands a print command (177 print one, 178 print) to the window's redirecting print handler.
    HookSlot<void(void* redirectedPrintHandler, CommandNumber command)> systemPrintCommand;
    // Keeps the window's system-printer settings (its print handler's) in the print-dialog settings file.
    HookSlot<void(void* stdPrintHandler)> saveSystemPrintSettings;
    // Makes the overlay editor's select-overlay-folder window ('slow', window 1123 with the category view 1352 in
    // it), opened; null when it cannot. Until it is installed there is none.
    HookSlot<TWindow*()> makeSelectOverlayFolderWindow;
};
// Installs the calls; answers the ones replaced.
PreviewWindowCalls SetPreviewWindowCalls(PreviewWindowCalls calls);

class TPreviewImageWindow : public TWindow {
public:
    TPreviewImageWindow();
    TPreviewImageWindow(const TPreviewImageWindow& other);
    ~TPreviewImageWindow() override;
    TPreviewImageWindow* Clone() const override { return new TPreviewImageWindow(*this); }

    void DoPostCreate(TDocument* itsDocument) override;
    void Activate(bool on) override;
    void RegainControl() override;
    void DoInitForCarbonEvents() override;
    void Show(bool show, bool redraw) override;

    // Modes and main views
    SInt16 GetMode() const { return fMode; }
    TView* GetPreviewMainView(SInt16 mode);
    TView* CreatePreviewMainView(SInt16 mode);
    void DestroyPreviewMainView(SInt16 mode);
    void DoModeChange(SInt16 newMode, bool force);
    TView* GetTestWindowBar();
    void CreateTestWindowBar();

    // Size and place
    void SetWindowToDefaultFrameSize();
    void SetWindowToDefaultLocation();
    void SetFrameSizeAndCenterViewInIt(TView* mainView);
    void ComputeMaxWindowFrameSizeForView(TView* mainView);
    // Hides the visible floating windows but the video window (and the thumbnail window when asked), remembering
    // them; or shows the remembered ones that are still open again.
    void ShowFloatWindows(bool show, bool keepThumbnails);
    // Presses the done buttons of the open tool windows and closes the chroma-key tools palette before a print.
    static void CloseToolWindows();

    // The display rules of the window
    bool IsSmallScreen() const { return fSmallScreen; }
    bool IsWideScreen() const { return fWideScreen; }
    bool GetPackageMode() const { return fPackageMode; }
    const FSSpec& GetTemplateSpec() const { return fTemplateSpec; }
    void SetTemplateSpec(const FSSpec& spec) { fTemplateSpec = spec; }
    SInt16 GetSlideShowImage() const { return fSlideShowImage; }
    void SetSlideShowImage(SInt16 position) { fSlideShowImage = position; }
    // The floating windows hidden by ShowFloatWindows, none while nothing is remembered.
    bool HasHiddenFloatWindows() const { return fHiddenFloatWindows != nullptr; }
    TWindow* GetThumbnailWindow() const { return fThumbnailWindow; }
    void SetThumbnailWindow(TWindow* window) { fThumbnailWindow = window; }
    TWindow* GetPrintToolbar() const { return fPrintToolbar; }

    // Events, keys and menu commands
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    void DoKeyEvent(TToolboxEvent* event) override;
    void DoKeyUp(TToolboxEvent* event) override;
    void DoCommandKeyEvent(TToolboxEvent* event) override;
    void DoMenuCommand(CommandNumber command) override;
    void DoSetupMenus() override;
    // A click in the title bar that is not a path-select click opens the image view's crop-mark chooser; the
    // title bar never drags the window. Answers whether the click was taken (always).
    bool HandleTitleBarClick(TToolboxEvent* event);
    bool HandlePathSelect(TToolboxEvent* event) override;

    // Navigation and idle work
    // The next picture not yet processed by the production station on the one-up page of modes 5 and 6.
    void LoadNextImage();
    // One slide-show step: the next picture (modes 1 and 4) or the next two (mode 2), marked ones only when asked.
    void ShowNextImage();
    SInt16 GetCurrentImage();
    // The image view's colour values given to the picture to print, before a package print.
    void SetColorAdjustSettings();
    // In the one-up mode the shown picture's shift (the answer), its zoom, the size of its preview and the category
    // and name of its overlay graphic; in the other modes (0, 0) with the outputs left as they were.
    CPoint_AC GetOffsetOfPreviewImage(CPoint_AC& size, short& zoom, CStr255_AC& category, CStr255_AC& fileName);
    // Turns the shown picture to portrait (or to landscape) by the camera orientation of the input settings.
    void RotateSelectedImage(bool toPortrait);
    // Makes the thumbnail strip for that many pictures and shows the first (or the last) picture.
    void SetNumberOfFiles(SInt16 count);
    // The two pictures of the side-by-side mode full screen side by side (their full-size images when asked); with
    // one picture that one is zoomed.
    void ShowTwoSideBySide(bool highResolution);
    // The settings of the pictures being edited go into their files before a print or a keyed preview: the one-up
    // view's shift, zoom and crop in the one-up mode, every picture view's keying on the page of the chroma-key
    // modes; the other modes keep none.
    void SaveCurrentImageSettings();
    // The trigger runs in the idle time while it is active; switching it on starts it from its first state.
    void SetTriggerActive(bool on);
    bool IsTriggerActive() const { return fTriggerActive; }
    bool DoIdle(IdlePhase phase) override;

    // Printing
    SInt16 Print(SInt16 mode, bool preview, bool saveToFile, bool throughProcessor, bool rush);
    // Package 0 asks for one.
    SInt16 PrintPackage(SInt16 package, bool throughProcessor, bool preview, bool rush);
    // After a canvas of the drag-and-drop page printed: the page's template reset or cleared for the next
    // customer, as the preview and printing settings ask.
    void PreparePageForNextPrint();
    // The template page on the whole screen: as drawn now, or composed with its keyed pictures at the one-up
    // settings' keyed-zoom resolution.
    void QuickPreview(bool keyed);
    // The print menu's commands 1170 to 1178.
    void ChoosePrintOption(CommandNumber command);
    SInt16 PrintThisPackageForAllImages(bool markedOnly);
    void SetPrintPackageMode(bool on);
    // The toolbar's canvas-or-package chooser follows (never the package in drag and drop), then the mode.
    void SetPrintPackageModeManual(bool on);
    SInt16 GetImageToPrint(bool force);
    SInt16 GetCurrentImageToPrint();
    // The barcode station's special packages (application menu commands): 1 when nothing was asked of the
    // dispatcher or the print was asked for, 0 when the package does not validate.
    SInt16 PrintSpecialPackage();
    SInt16 PrintSpecialPackage2();
    // The composed page of the current canvas (of the system-dialog canvas when systemDialog), the caller's; null
    // when none was composed.
    GWorldPtr GetPrintOffscreen(bool saveToFile, bool preview, bool systemDialog);
    // Makes the print view and the system print handlers; the window calls it once as it is made.
    void AttachAPrintHandler();
    // The system print dialog's print of the current canvas (printer kind 8), or its file or preview.
    void DoChooserPrint(bool preview, bool saveToFile, CommandNumber command);
    TView* GetPrintView() const { return fPrintView; }
    void* GetStdPrintHandler() const { return fStdPrintHandler; }
    // The package number of an F-key (F1 to F12), 0 for any other key code.
    static SInt16 PackageOfFunctionKey(UInt8 keyCode);

    // Production station and chroma-key templates
    // Page up and page down of the production station: the next customer (in a sitting) or production job, and the
    // keyed picture delivered to the master server folder. The callers do not use the answers.
    short DoNewPageUpStuff();
    short DoNewPageUpStuffForProductionStation();
    short DoNewPageDownStuff();
    // Reports the current file of the production job as finished: 1 when the server took it, 0 when it did not.
    SInt16 SendToServerForProductionStation();
    // Reports the keyed picture and the background used; true when both reports went through.
    bool SendServerCommandWithCKTemplateAndFilePath(const FSSpec& picture);
    // True (the error shown) when the reply carries a connection or reading error.
    static bool DoErrorChecking(const NELVKitRequest& reply);
    void SetNewCKTemplate(const FSSpec& templateFile);
    void LoadDefaultCKSettingsFromTemplate();
    TWindow* CreateSelectOverlayFolderWindow();
    SInt16 GetSittingId() const { return fSittingId; }

    // Customers, school sittings and e-mail
    SInt16 NewSchoolPhotographySitting(CStr255_AC id);
    void SetBarcodeMode(bool on);
    SInt16 SetForNewCustomer(CStr255_AC name);
    SInt16 GetNextCustomer();
    SInt16 GetPreviousCustomer();
    SInt16 FindCustomer();
    SInt16 GetCustomerAndEdit();
    TImageFileObject* GetCurrentImageObject();
    SInt16 SaveCurrentWithNewName();
    void LoadSchoolInfo();
    void SaveSchoolInfo();
    void GotoEnterEmailWindow();
    void EnterEmailForMarked();
    // A new list of the image numbers of the page's picture views, in their order (the caller's); the i-th picture
    // view shows the i-th number given back, while the list and the images last.
    CLongintList_AC* GetCurrentImagesUsed();
    void SetCurrentImagesUsed(CLongintList_AC* list);

    static constexpr IDType kIdentifier = FOUR_CHAR_CODE("prev");

private:
    // Hides (or shows) the controls and palettes of the mode; the closing items run on every change.
    void DoModeChangeControls(SInt16 mode);
    void DoModeChangeToolbar(SInt16 mode);
    void DoModeChangeClosingItems();
    void LoadPage(bool& acceptedChoice, CStr255_AC& chosenName, CStr255_AC& chosenCategory);
    bool ChooseChromaKeyTemplate(FSSpec& chosen, CStr255_AC& chosenName, CStr255_AC& chosenCategory);
    TPreviewImage* CurrentImageView();
    TView* PageView();
    // The page view as the page it is (null when it is none, or outside the page modes).
    TPreviewPageView* PreviewPage();
    // The page's picture view the page commands act on: the first one on a page of one image object, else the
    // selected one (null for none).
    TPreviewPictureView* PageImage();
    SInt16 CurrentImageNumber();
    bool CanvasTemplateExists();
    void WriteDefaultProperties(TImageFileObject* image);
    void OpenSittingDatabase();
    bool PrintPackageKey(SInt16 package);
    // Asks the dispatcher for a package of the barcode station when it validates: 1, else 0.
    SInt16 PrintBarcodePackage(SInt16 package);
    void PageOneUp(bool up, bool optionKey);
    // The page's first picture view shows picture n and the thumbnail strip jumps to it; beyond the list, or an
    // empty entry, beeps.
    void ShowOnFirstPicture(SInt16 n);
    void OpenWindowOf(IDType id, SInt16 view, bool modeless);
    void MarkRangeDialog();
    SInt16 StepToCustomer(bool next);
    void SchoolInfo(bool load);
    bool DoCustomerMenuCommand(CommandNumber command);

    TWindow* fThumbnailWindow = nullptr;
    TWindow* fPrintToolbar = nullptr;
    SInt16 fMode = kPreviewModeOneUpOverlay;
    bool fSmallScreen = false;
    bool fPackageMode = false;
    std::unique_ptr<std::vector<IDType>> fHiddenFloatWindows;
    SInt16 fSlideShowImage = 999;
    CStr255_AC fLastEmailAddress;
    FSSpec fTemplateSpec{};
    bool fWideScreen = false;
    bool fBarcodeMode = false;
    TBehavior* fBarcodeBehavior = nullptr;
    TView* fPrintView = nullptr;
    void* fStdPrintHandler = nullptr;
    void* fRedirectedPrintHandler = nullptr;
    SInt16 fSittingId = 0;
    bool fCustomerBusy = false;
    std::unique_ptr<std::vector<SInt32>> fImagesUsed;
    bool fTriggerActive = false;
};

// The preview window when it is open and in template mode 5 or 6.
bool isNewOneUpMode();

// The first predefined string (1 to 20) whose label is `label` gets the text; no match changes nothing.
void findAndSetEditableText(const CStr255_AC& label, const CStr255_AC& text);
// Opens the template `name` of the category (the current chroma-key category when the two are equal) in the preview
// window, and selects the category in the chroma-key template window when it is open.
void loadSelectedCKTemplate(const CStr255_AC& category, const CStr255_AC& name);
// The names of the customer the production-station server sent last (empty at start).
extern CStr255_AC gCustomerFirstName;
extern CStr255_AC gCustomerLastName;

// The preview window's state of the digital-I/O trigger; set to 0 when the window is made.
extern SInt16 gAccessIOState;
// Set by the customer database while it works on a special database (the customer commands are offered then).
extern bool gIsSpecialDbMode;
// The print-package mode for the windows opened later, mirrored from the window's.
extern bool gStartAsPrintPackage;
// Set by the template design window while it closes after its template was changed (the preview reloads it).
extern bool gReloadTemplate;

// Shows a composed page in the print preview, which takes it over; 0 for no page, else the preview's result (102
// when the operator killed it).
SInt16 DoPrintPreview(GWorldPtr page, bool fromPrint, const CStr255_AC& name, TImageFileObject* image);

void RegisterPreviewClasses();
