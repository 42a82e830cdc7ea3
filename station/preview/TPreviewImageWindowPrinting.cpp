// The preview window's print commands: which request goes to the print dispatcher (the canvas or a package, with
// the image, the page view and the flags of the mode), and what the window does after a print.
#include "foundation/FileLookup.h"
#include "foundation/StationFolders.h"
#include "platform/carbon/Dialogs.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/TControl.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/BarcodeAppPrefs.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/PrinterKinds.h"
#include "prefs/PrintingPrefs.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/TPreviewImage.h"
#include "station/preview/TPreviewImageWindow.h"
#include "station/preview/TPreviewPageView.h"
#include "station/preview/TPrintToolbarWindow.h"
#include "widgets/TMyProgressIndicator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace previewwindow;

namespace {

// PrintPackage compares the chooser's answer with these two identifiers. Another answer means that
// the operator dismissed the chooser.
constexpr IDType kPrintButton = FOUR_CHAR_CODE("prnt");
constexpr IDType kProcessorButton = FOUR_CHAR_CODE("splr");
constexpr SInt16 kImageMenu = 2003;
constexpr SInt16 kSpecialPackageAlert = 1091;
constexpr SInt16 kSecondSpecialPackageAlert = 1092;
constexpr SInt16 kPrintViewDescription = 1009;
// The page's pointer tool and its picture views.
constexpr OSType kPagePointerTool = FOUR_CHAR_CODE("mous");
constexpr IDType kPagePictureView = FOUR_CHAR_CODE("pict");
// The print view lies outside the window's visible area.
const CLongPoint_AC kPrintViewLocation(3000, 3000);

// The template files of a category's folder inside the chroma-key templates folder, by name; none when the category
// has no folder. Hidden files and the files' own companions are no templates.
std::vector<FSSpec> CKTemplatesOfCategory(const CStr255_AC& category) {
    std::vector<FSSpec> templates;
    // The category is used as the name of one folder, so an empty name or one that is no single
    // path component gives an empty list before the disk is touched.
    if (category.Length() == 0 || !files::IsValidComponentName(category.View()))
        return templates;
    const FSSpec folder = StationOneUpTemplatesFolder();
    Str255 name;
    // A Pascal string keeps its length in the first byte, hence the one extra byte. The longest,
    // 255 characters, just fills the 256 bytes of Str255.
    std::memcpy(name, category.Ptr(), category.Length() + 1u);
    const SInt32 directory = findFolder(folder, name);
    const std::optional<std::filesystem::path> path =
        directory > 0 ? files::FolderPath(folder.vRefNum, directory) : std::nullopt;
    std::error_code ec;
    // The error_code forms report a missing or unreadable folder by their result instead of an
    // exception, and the caller then gets an empty list.
    if (!path || !std::filesystem::is_directory(*path, ec))
        return templates;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(*path, ec))
        if (entry.is_regular_file(ec) && entry.path().filename().string().front() != '.')
            names.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the sort fixes the print order. It compares
    // bytes: a name ending in 10 comes before the same name ending in 2, and capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
        FSSpec spec{};
        if (FSMakeFSSpec(folder.vRefNum, directory, CStr255_AC(file.c_str()).Ptr(), &spec) == noErr)
            templates.push_back(spec);
    }
    return templates;
}

// Without an input handler there is no sitting, so the steps after a print in PrintPackage run as
// they do outside one.
bool inSitting() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    return handler != nullptr && handler->IsStartSitting();
}

void enableMenuItem(SInt16 menuID, SInt16 item, bool enable) {
    // A menu that is not installed is passed over silently.
    if (MenuHandle menu = GetMenuHandle(menuID)) {
        if (enable)
            EnableMenuItem(menu, MenuItemIndex(item));
        else
            DisableMenuItem(menu, MenuItemIndex(item));
    }
}

} // namespace

// Follows fPackageMode: SetPrintPackageMode writes both together. Being global, it keeps the last
// choice after the window is gone.
bool gStartAsPrintPackage = false;

SInt16 TPreviewImageWindow::Print(SInt16 mode, bool preview, bool saveToFile, bool throughProcessor, bool rush) {
    // Taken before the tool windows close and the print runs, as either may move the target; the
    // last step needs the view that was being edited when the command came.
    TEventHandler* const target = TEventHandler::GetTarget();
    CloseToolWindows();
    // Settings are saved ahead of both routes, so they are on file before a canvas or a package
    // request goes out.
    SaveCurrentImageSettings();
    // Saving to a file takes the canvas route even in package mode. Package mode otherwise hands
    // everything to PrintPackage, and the steps after the request below do not run.
    if (!saveToFile && fPackageMode)
        return PrintPackage(getMyPreviewPrefs()->currentPackage, throughProcessor, preview, rush);
    PreviewPrintRequest request;
    // The kind of request: 0 is the canvas, 1 one package, 3 the package for all images and 4 for
    // the marked ones, as the methods in this class fill it in.
    request.what = 0;
    request.throughProcessor = throughProcessor;
    request.rush = rush;
    request.setsCanvas = true;
    request.saveToFile = saveToFile;
    request.preview = preview;
    if (IsPageMode(mode))
        request.pageView = PageView();
    const SInt16 result = PrintRequest(request);
    // A result of 0 is a print that went through. A preview or a failed print keeps the page, so
    // the operator can still print it.
    if (mode == kPreviewModeDragAndDrop && result == 0 && !preview)
        PreparePageForNextPrint();
    // The picture the operator was editing on the template page goes on being edited.
    if (mode == kPreviewModeChromaKeyTemplate && target != nullptr && target->GetIdentifier() == kPagePictureView)
        if (auto* picture = dynamic_cast<TPreviewPictureView*>(target))
            picture->EditPictureAgain();
    return result;
}

void TPreviewImageWindow::PreparePageForNextPrint() {
    // A page view that is no drop page has nothing to make ready.
    TPreviewPageView* page = PreviewPage();
    if (page == nullptr)
        return;
    // Two preferences decide. With removePrinted set, the template is cleared whichever tool is
    // active, and the first-drag flag is reset only with the pointer. Without it, ResetTemplate
    // needs clearTemplateAfterPrint, a printer other than the system one and the pointer tool
    // together. So removePrinted wins when both are set.
    const bool pointer = page->GetCurrentTool() == kPagePointerTool;
    const bool removePrinted = getMyPrintingPrefs()->removePrinted != 0;
    if (getMyPreviewPrefs()->clearTemplateAfterPrint != 0 && !removePrinted &&
        getMyPrinterType() != kSystemPrinterKind && pointer)
        page->ResetTemplate();
    if (removePrinted) {
        if (pointer)
            page->SetFirstDragDone(false);
        page->ClearTemplate();
    }
}

// Prints one package, or the package once with each chroma-key template, then marks the picture,
// moves on and reports. printed guards the marking and the report, while result is what the caller
// sees.
SInt16 TPreviewImageWindow::PrintPackage(SInt16 package, bool throughProcessor, bool preview, bool rush) {
    CloseToolWindows();
    IDType chosen = throughProcessor ? kProcessorButton : kPrintButton;
    const tAdvanced2Prefs* advanced = getMyAdvanced2Prefs();
    // The picture of the page's single image object is marked printed only once the print went through: a
    // cancelled or refused print leaves it to be printed again.
    const SInt16 pageImage = advanced->productionStation == 0 ? GetCurrentImageToPrint() : SInt16(-1);

    // Package 0 stands for none chosen yet, so the operator is asked, and the answer replaces the
    // button derived from throughProcessor.
    if (package == 0)
        chosen = ChoosePackage(package);

    SInt16 result = 0;
    // Kept apart from result because a dismissed chooser sends no request and leaves result at 0,
    // which alone would look like a print that went through.
    bool printed = false;
    if (advanced->printAllCKTemplates != 0 && IsTemplateMode(fMode)) {
        // The package once with each template of the current category, first to last.
        const CStr255_AC category(ConstStr255Param(getMyNewOneUpPrefs()->ckFolderName));
        // One request per template. With three templates of which two are refused, printed is
        // still true, and result stays 0 in this branch. An empty category gives no requests and
        // leaves printed false.
        for (const FSSpec& ckTemplate : CKTemplatesOfCategory(category)) {
            PreviewPrintRequest request;
            request.what = 1;
            request.throughProcessor = throughProcessor;
            request.rush = rush;
            request.imageNumber = GetCurrentImageToPrint();
            request.packageNumber = package;
            request.ckTemplate = ckTemplate;
            request.hasCKTemplate = true;
            request.pageView = PageView();
            if (PrintRequest(request) == 0)
                printed = true;
        }
    } else if (chosen == kPrintButton || chosen == kProcessorButton) {
        // The adjustment on screen is copied into the image object before the request is sent, so
        // that the object is up to date when the print begins.
        if (fMode == kPreviewModeSingleImage || fMode == kPreviewModeOneUpOverlay)
            SetColorAdjustSettings();
        PreviewPrintRequest request;
        request.what = 1;
        request.throughProcessor = throughProcessor;
        request.rush = rush;
        request.preview = preview;
        request.packageNumber = package;
        if (IsTemplateMode(fMode))
            request.pageView = PageView();
        result = PrintRequest(request);
        printed = result == 0;
    }
    if (printed && !preview && pageImage > 0)
        if (TNELVFileHandler* handler = getCurrentInputHandler())
            if (TImageFileObject* image = handler->ImageAt(pageImage);
                image != nullptr && image->GetFile() != nullptr) {
                FSSpec spec{};
                image->GetFile()->GetFileSpec(spec);
                // LoadNextImage passes over files marked here, so a printed picture is not offered
                // again when a later search reaches it.
                MarkProcessed(spec);
            }
    // During a sitting the window stays on its picture and nothing is reported; both steps test
    // for it.
    if (!inSitting() && advanced->nextImageAfterPrint != 0)
        LoadNextImage();
    // Only a print that went through is reported to the production station: a dismissed chooser printed nothing.
    if (printed && advanced->productionStation != 0 && !inSitting())
        ReportToProductionStation();
    return result;
}

void TPreviewImageWindow::ChoosePrintOption(CommandNumber command) {
    tPreviewPrefStruct* prefs = getMyPreviewPrefs();
    // Holds the preference as it was before the command, whatever its name suggests. The two
    // preview commands change it for the length of one Print call and the last line puts it back,
    // so a case must break, not return.
    const SInt16 lowResolution = prefs->highResPrintPreview;
    switch (command) {
    // 1170 leaves the route to the background-printing setting, 1171 always uses the processor and
    // 1172 does so as a rush job. 1176 and 1177 are previews in low and high resolution, and 1178
    // saves to a file.
    case 1170:
        Print(fMode, false, false, BackgroundPrinting(), false);
        break;
    case 1171:
        Print(fMode, false, false, true, false);
        break;
    case 1172:
        Print(fMode, false, false, true, true);
        break;
    case 1174:
        // The queue belongs to the print toolbar, so the command does nothing without that window,
        // nor on a drag-and-drop page.
        if (auto* toolbar = dynamic_cast<TPrintToolbarWindow*>(fPrintToolbar);
            toolbar != nullptr && fMode != kPreviewModeDragAndDrop)
            toolbar->AddToQueue(false);
        break;
    case 1176:
        prefs->highResPrintPreview = 0;
        Print(fMode, true, false, false, false);
        break;
    case 1177:
        prefs->highResPrintPreview = 1;
        Print(fMode, true, false, false, false);
        break;
    case 1178:
        Print(fMode, false, true, false, false);
        break;
    default:
        break;
    }
    prefs->highResPrintPreview = lowResolution;
}

SInt16 TPreviewImageWindow::PrintThisPackageForAllImages(bool markedOnly) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (markedOnly && (handler == nullptr || handler->GetNumberOfMarkedImages() == 0))
        ShowMessage("Please mark at least one image!");
    PreviewPrintRequest request;
    request.what = markedOnly ? 4 : 3;
    // These runs always go through the processor, whatever the background-printing setting says.
    request.throughProcessor = true;
    request.packageNumber = getMyPreviewPrefs()->currentPackage;
    if (IsTemplateMode(fMode))
        request.pageView = PageView();
    PrintRequest(request);
    return 0;
}

void TPreviewImageWindow::SetPrintPackageMode(bool on) {
    // Calling it again with the same mode changes neither menus nor popup.
    if (on == fPackageMode)
        return;
    if (on) {
        enableMenuItem(kImageMenu, 8, false);
        enableMenuItem(kImageMenu, 12, false);
        if (fPrintToolbar != nullptr)
            if (auto* popup = dynamic_cast<TPopup*>(fPrintToolbar->FindSubView(FOUR_CHAR_CODE("pack")))) {
                tPreviewPrefStruct* prefs = getMyPreviewPrefs();
                // The stored number can be higher than the present count of packages: 7 with 5
                // packages becomes 1. The corrected number is written to the preferences, where
                // Print reads it.
                if (prefs->currentPackage > GetNumberOfPackages())
                    prefs->currentPackage = 1;
                popup->SetCurrentItem(prefs->currentPackage, true);
            }
    } else {
        // Item 8 stays disabled on a drag-and-drop page even when package mode ends; item 12 comes
        // back in each mode.
        if (fMode != kPreviewModeDragAndDrop)
            enableMenuItem(kImageMenu, 8, true);
        enableMenuItem(kImageMenu, 12, true);
    }
    fPackageMode = on;
    gStartAsPrintPackage = on;
}

void TPreviewImageWindow::SetPrintPackageModeManual(bool on) {
    if (fPrintToolbar == nullptr)
        return;
    // A drag-and-drop page has no package mode, so the request is turned into off. The popup is
    // set before SetPrintPackageMode, which may return early, so it shows the true mode even when
    // nothing changes.
    if (fMode == kPreviewModeDragAndDrop)
        on = false;
    if (auto* chooser = dynamic_cast<TPopup*>(fPrintToolbar->FindSubView(FOUR_CHAR_CODE("chse"))))
        chooser->SetCurrentItem(on ? 2 : 1, true);
    SetPrintPackageMode(on);
}

SInt16 TPreviewImageWindow::GetImageToPrint(bool force) {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    // Unless the canvas prints the selected picture, the answer is 1 in each mode. force skips
    // this test and asks for the picture that the mode shows.
    if (!force && (canvas == nullptr || canvas->printMode != kPrintSelected))
        return 1;
    switch (fMode) {
    case kPreviewModeSingleImage:
    case kPreviewModeOneUpOverlay:
        return CurrentImageNumber();
    case kPreviewModeSideBySide:
        if (TView* container = FindSubView(FOUR_CHAR_CODE("ctr1")))
            if (auto* view = dynamic_cast<TPreviewImage*>(container->FindSubView(FOUR_CHAR_CODE("pvim"))))
                return view->GetImageNumber();
        // 0 means that the left half was not found, and -1 below that the mode has no single
        // picture. Callers must test for less than 1, as SetColorAdjustSettings and
        // GetPrintOffscreen do.
        return 0;
    case kPreviewModeTemplateOneUp:
    case kPreviewModeChromaKeyTemplate:
        return 1;
    default:
        return -1;
    }
}

SInt16 TPreviewImageWindow::GetCurrentImageToPrint() {
    TPreviewPageView* page = PreviewPage();
    // -1 says that the page has no single picture to speak of: no drop page, none or several image
    // objects, or no picture view. LoadNextImage and PrintPackage both treat it like 0.
    if (page == nullptr || page->GetNumberOfImageObjects() != 1)
        return -1;
    // 0 while the page's picture view shows no picture.
    TView* first = PageView()->FindSubView(FOUR_CHAR_CODE("pict"));
    if (first == nullptr)
        return -1;
    auto* picture = dynamic_cast<TPreviewPictureView*>(first);
    return picture != nullptr ? picture->GetImageNumber() : SInt16(0);
}

SInt16 TPreviewImageWindow::PrintSpecialPackage() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const tBarcodeAppPrefs* barcode = getMyBarcodeAppPrefs();
    // The alert comes last in the chain, so the operator is asked only when there are files and
    // the preference is on. Alert answers the number of the button, and 1 is the default one.
    if (handler == nullptr || handler->GetNumberOfFiles() == 0 || barcode->printSpecialPackage == 0 ||
        Alert(kSpecialPackageAlert) != 1)
        return 1;
    // The result reads differently from Print's: 1 covers both nothing to do and a request sent,
    // and 0 means that the package is not valid.
    return PrintBarcodePackage(barcode->specialPackage);
}

SInt16 TPreviewImageWindow::PrintSpecialPackage2() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const tInputPrefs* input = getMyInputPrefs();
    const tBarcodeAppPrefs* barcode = getMyBarcodeAppPrefs();
    if (input->schoolPhotography == 0 || input->acceptAllFiles != 0 || handler == nullptr ||
        handler->GetNumberOfFiles() == 0 || barcode->printSecondPackage == 0)
        return 1;
    const CStr255_AC name = GetMyPackageName(barcode->secondPackage);
    // ParamText fills the placeholder in the alert's text, so it must run before Alert.
    ParamText(name, nullptr, nullptr, nullptr);
    if (barcode->confirmSecond != 0 && Alert(kSecondSpecialPackageAlert) != 1)
        return 1;
    // The second package prints the quantities of its items without asking for them.
    tPrintingPrefs* printing = getMyPrintingPrefs();
    const SInt16 askQuantity = printing->askQuantity;
    // The preference is changed for this one call and restored right after it. A return placed in
    // between would leave the question switched off for later prints.
    printing->askQuantity = 0;
    const SInt16 result = PrintBarcodePackage(barcode->secondPackage);
    printing->askQuantity = askQuantity;
    return result;
}

SInt16 TPreviewImageWindow::PrintBarcodePackage(SInt16 package) {
    if (validatePackage(package, 1) != kPackageValid)
        return 0;
    PreviewPrintRequest request;
    request.what = 1;
    request.throughProcessor = true;
    request.packageNumber = package;
    if (IsTemplateMode(fMode))
        request.pageView = PageView();
    PrintRequest(request);
    // 1 says that the request was sent; the dispatcher's own result is not passed on.
    return 1;
}

GWorldPtr TPreviewImageWindow::GetPrintOffscreen(bool saveToFile, bool preview, bool systemDialog) {
    PreviewPageRequest request;
    request.systemDialog = systemDialog;
    request.saveToFile = saveToFile;
    request.preview = preview;
    if (fMode == kPreviewModeDragAndDrop) {
        request.pageView = PageView();
        // A drag-and-drop print is composed from the page itself, so without a page view there is
        // nothing to compose.
        if (request.pageView == nullptr)
            return nullptr;
    } else {
        const SInt16 image = GetImageToPrint(false);
        // Answers of 0 or -1 from GetImageToPrint become picture 1, so the request carries a
        // positive number.
        request.imageNumber = image > 0 ? image : SInt16(1);
    }
    // The composer is a callback that may not be installed. Null then goes back to the caller, and
    // DoPrintPreview accepts it.
    return Calls().composePrintPage ? Calls().composePrintPage(request) : nullptr;
}

void TPreviewImageWindow::AttachAPrintHandler() {
    // The print view is the system printer's, which only a program with its print handlers has.
    if (!Calls().attachPrintHandlers || !GetResourcePlist(TViewServer::kViewDescriptionType, kPrintViewDescription))
        return;
    fPrintView = gViewServer->DoCreateViews(nullptr, this, kPrintViewDescription, kPrintViewLocation);
    if (fPrintView == nullptr)
        return;
    const PreviewSystemPrintHandlers handlers = Calls().attachPrintHandlers(this, fPrintView);
    fStdPrintHandler = handlers.stdPrintHandler;
    fRedirectedPrintHandler = handlers.redirectedPrintHandler;
}

void TPreviewImageWindow::DoChooserPrint(bool preview, bool saveToFile, CommandNumber command) {
    const tNewCanvasSizesVersion14* canvas = getCurrentCanvas();
    if (canvas == nullptr) {
        ShowMessage("DoChooserPrint: Nil getCurrentCanvas Ptr!");
        return;
    }
    // Set before any of the three routes below, so that printing, saving and previewing all find
    // the same canvas.
    setChooserCanvas(canvas);
    const PreviewWindowCalls& calls = Calls();
    if (!preview && !saveToFile) {
        // The system print command is sent to the redirected handler and ends the method. Without
        // that handler or the callback, nothing is printed.
        SetTarget();
        if (fRedirectedPrintHandler != nullptr && calls.systemPrintCommand)
            calls.systemPrintCommand(fRedirectedPrintHandler, command);
        return;
    }
    // The page is handed over as a function, so it is composed only if the callee asks for it,
    // after it has done its own preparations. The lambda holds this, so it must not be kept longer
    // than the window lives.
    if (saveToFile && calls.printPageToFile)
        calls.printPageToFile([this] { return GetPrintOffscreen(true, false, false); });
    if (preview)
        DoPrintPreview(GetPrintOffscreen(false, true, false), true, CStr255_AC(), nullptr);
    // Stopped after both routes, as composing a page may have started the indicator.
    if (TMyProgressIndicator* progress = getTMyProgressIndicator())
        progress->Stop();
}

SInt16 DoPrintPreview(GWorldPtr page, bool, const CStr255_AC&, TImageFileObject* image) {
    // Null is an ordinary case here, a page that could not be composed, and gives 0 without
    // opening a window. Otherwise the page is shown as number 1 of 1, with no second page beside
    // it.
    if (page == nullptr)
        return 0;
    return ShowInSlideWindow(page, nullptr, 1, 1, image, nullptr);
}
