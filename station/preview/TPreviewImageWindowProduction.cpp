// The preview window's exchange with the production-station web service: the camera station's next customer and
// the delivery of the keyed picture to the master server folder, the production station's next job and its report
// when it is printed; and the opening of chroma-key templates in mode 6 for those exchanges and for the template
// window.
//
// Every reply comes from outside: a picture it names is loaded only when it is a regular file inside the master
// server folder or the station's images folders, and a background it names must be one category and one template
// name, each a single name inside the chroma-key templates folder.
#include "station/preview/TPreviewImageWindow.h"

#include "foundation/ConfinedFiles.h"
#include "foundation/FileCopying.h"
#include "foundation/FileLookup.h"
#include "foundation/ImageFileNames.h"
#include "foundation/StationFolders.h"
#include "platform/appkit/NSLog.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TEditText.h"
#include "platform/macapp/TFile.h"
#include "platform/macapp/TPopup.h"
#include "platform/macapp/TViewServer.h"
#include "prefs/Advanced2Prefs.h"
#include "prefs/FolderReferences.h"
#include "prefs/InputPrefs.h"
#include "prefs/OneUpPrefs.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "records/SittingBlock.h"
#include "station/camerabase/TCameraHandler.h"
#include "station/chromakey/GarbageMasks.h"
#include "station/input/ImageListChanges.h"
#include "station/input/TImageFileList.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/orders/SchoolPhotographyView.h"
#include "station/orders/brevolaXmlParser.h"
#include "station/picturefiles/PerImageRecords.h"
#include "station/preview/PreviewWindowInternals.h"
#include "station/preview/ProductionStation.h"
#include "station/preview/TN_UPThumbNailView.h"
#include "station/preview/TPreviewPageView.h"
#include "widgets/PredefinedStrings.h"
#include "widgets/TPostMenuCommand.h"
#include "widgets/WindowLookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

// The exchanges run as request loops: a new client sends one request, and the reply is read as a
// record, then as a connection error, then as a "warning" that lets the operator ask again. Page
// up takes the next customer or job, depending on whether the input handler starts sittings; page
// down delivers the picture and, when the operator confirms, goes on to page up. Both page-up
// routes store the sitting number in fSittingId, and the later reports send it back, so a record
// must be taken before anything is reported. A background named in a reply passes through
// splitBackground and loadSelectedCKTemplate to SetNewCKTemplate, which rebuilds the preview page.
CStr255_AC gCustomerFirstName;
CStr255_AC gCustomerLastName;

namespace {

namespace fs = std::filesystem;
using previewwindow::ShowMessage;

// Each hook may be empty. Without pose a window is posed modally, and without makeFile a plain
// TFile is made. Without setCurrentStudent the camera station's exchange ends after the customer
// window and leaves the image list as it is.
ProductionStationCalls gProductionCalls;
// Nothing reads this constant. It exists so that its initialiser registers the hook table at
// start-up, hence the maybe_unused.
[[maybe_unused]] const bool kProductionStationCallsRegistered =
    RegisterHookTable("ProductionStationCalls", gProductionCalls, HookMemberOf("pose", &ProductionStationCalls::pose),
                      HookMemberOf("makeFile", &ProductionStationCalls::makeFile),
                      HookMemberOf("setCurrentStudent", &ProductionStationCalls::setCurrentStudent));

// The two trailing spaces belong to the code: identifiers are compared as whole four-character
// values.
constexpr IDType kOK = FOUR_CHAR_CODE("ok  ");
constexpr IDType kReturn = FOUR_CHAR_CODE("rtrn");
constexpr CommandNumber kBackToStartCommand = 1000;
constexpr float kRequestTimeOut = 10.0f;
// The size includes the terminating zero, so the longest path that fits has 1023 bytes.
constexpr std::size_t kMaxPicturePath = 1024;

// The windows of the exchange.
enum : SInt16 {
    kCustomerWindow = 2400,
    kCameraStationInfoWindow = 2401,
    kDeliveredWindow = 2402,
    kProductionStationInfoWindow = 2403,
};
// The masks a keyed picture carries (Part of its chroma-key records).
constexpr SInt16 kMaskResourceIDs[] = {5011, 5012};

void log(const std::string& macRoman) {
    cocoa::NSLog(macRoman);
}

// A text of the service (UTF-8) as the station's Mac OS Roman text, cut to the 255 bytes a text holds.
CStr255_AC stationText(const std::string& utf8) {
    // The text is converted before it is cut. Mac OS Roman uses one byte per character, so the cut
    // cannot split a character as it could in UTF-8.
    std::string text = UTF8ToMacRoman(utf8);
    if (text.size() > 255)
        text.resize(255);
    return CStr255_AC(std::string_view(text));
}

std::string utf8Text(const CStr255_AC& text) {
    return MacRomanToUTF8(text.View());
}

// Returns the identifier the window was dismissed with, which callers compare with kOK and
// kReturn. The hook lets the exchanges run without a modal window.
IDType pose(TWindow& window) {
    if (gProductionCalls.pose)
        return gProductionCalls.pose(window);
    return window.PoseModally();
}

// Accepts null. Callers take the answer out of the window first and do not touch the pointer
// afterwards.
void closeAndFree(TWindow* window) {
    if (window != nullptr)
        window->Close();
}

// A missing root, a missing field or a view of another class is passed over silently, so a window
// template may leave out any of these fields.
void setStaticText(TView* root, IDType id, const CStr255_AC& text) {
    if (root != nullptr)
        if (auto* field = dynamic_cast<TStaticText*>(root->FindSubView(id)))
            field->SetText(text, false);
}

// The command is posted, not carried out here, so the exchange that asked for it can finish first.
void postToApplication(CommandNumber command) {
    if (gApplication != nullptr)
        gApplication->PostCommand(new TPostMenuCommand(command, 0));
}

// A client set up from the second advanced settings, as every exchange makes one.
std::unique_ptr<brevolaXmlParser> newClient() {
    // The settings are read anew for each client, so a changed station number or server address
    // takes effect at the next request, even inside a waiting loop.
    const tAdvanced2Prefs* settings = getMyAdvanced2Prefs();
    auto client = std::make_unique<brevolaXmlParser>();
    client->setfComputerStationID(settings->stationNumber);
    client->setfRequestTimeOut(kRequestTimeOut);
    client->setfHostAddress(MacRomanToUTF8(CStr255_AC(ConstStr255Param(settings->serverAddress)).View()));
    return client;
}

// The parsed reply's record of that name ("sitting", "production"), when it is one.
const cocoa::PlistDictionary* replyRecord(const NELVKitRequest& reply, const char* name) {
    // The result is borrowed from the reply and not a copy, so the caller must keep the reply
    // alive while it reads the record. A value of that name that is not a dictionary counts as no
    // record.
    const cocoa::PlistValue* record = reply.returned(name);
    return record != nullptr && record->isDictionary() ? &record->dictionary() : nullptr;
}

// A missing key and a value that is not a string both give an empty text. Callers then see no
// background, no picture, or a sitting number of 0.
std::string recordText(const cocoa::PlistDictionary& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->second.isString() ? it->second.string() : std::string();
}

// Whether the request went through and the server took it: a reply arrived, without a connection or reading error,
// with an HTTP status below 400 and without an "error" answer.
bool serverTook(const NELVKitRequest& reply, std::string* why) {
    // Neither data nor an error means that no exchange took place. This is tested first because
    // the later tests would find nothing wrong with such a reply and it would pass as a success.
    // The reason is written only when the result is false.
    if (reply.find(kNELVKitXMLReturnDataKey) == nullptr && !reply.urlError) {
        *why = "the request could not be made";
        return false;
    }
    if (reply.urlError) {
        *why = reply.urlError->localizedDescription;
        return false;
    }
    // A missing header or a status that is not an integer is passed over and the decision is left
    // to the "error" test. A status of 404 fails here with "HTTP status 404", while 200 goes on to
    // that test.
    if (const cocoa::PlistValue* header = reply.find(NELVKIT_RESPONSEHEADER_KEY))
        if (const cocoa::PlistValue* status = header->find("statusCode"); status && status->isInteger())
            if (status->integer() >= 400) {
                *why = "HTTP status " + std::to_string(status->integer());
                return false;
            }
    // The mere presence of "error" is a refusal, whatever its type; a value that is not text gets
    // a general reason.
    if (const cocoa::PlistValue* error = reply.returned("error")) {
        *why = error->isString() ? error->string() : std::string("an error");
        return false;
    }
    return true;
}

std::optional<fs::path> masterServerFolderPath() {
    const tFolderFSSpec& folder = getMyAdvanced2Prefs()->masterServerFolder;
    // An unset folder gives no path at all, so it adds no picture root and page down treats it as
    // a server that is not mounted.
    if (folder.vRefNum == kUnsetFolderValue)
        return std::nullopt;
    FSSpec spec{};
    spec.vRefNum = folder.vRefNum;
    spec.parID = folder.parID;
    // The extra byte is the length byte of the Pascal string: a name of 10 characters copies 11
    // bytes. The limit of 63 keeps the copy within the 64 bytes of the FSSpec's name.
    std::memcpy(spec.name, folder.name, std::min<size_t>(folder.name[0], 63) + 1u);
    return files::SpecPath(spec);
}

// The folders a production record's picture may lie in: the master server folder and the station's images folders.
std::vector<fs::path> pictureRoots() {
    // The list is built at each call, so it follows the folder settings of the moment. These roots
    // are the limit for what a reply can make the station open; adding one widens that limit.
    std::vector<fs::path> roots;
    if (auto master = masterServerFolderPath())
        roots.push_back(*master);
    for (const fs::path& images : SittingImagesFolderPaths())
        roots.push_back(images);
    return roots;
}

// A background location "category/name.ext" as its two names; nothing unless it has exactly one "/" and each part
// is one valid name. A location without "/" names a template of the current category (both parts the same).
std::optional<std::pair<CStr255_AC, CStr255_AC>> splitBackground(const std::string& utf8) {
    // "Sports/field.v2.jpg" gives the category "Sports" and the name "field.v2": the split is at
    // the first "/" and the cut at the last dot.
    const std::size_t slash = utf8.find('/');
    std::string category = slash == std::string::npos ? std::string() : utf8.substr(0, slash);
    std::string name = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
    // A second "/" would turn the name into a path through further folders, so the location is
    // refused.
    if (slash != std::string::npos && name.find('/') != std::string::npos)
        return std::nullopt;
    // A dot in first place is kept, since cutting there would leave an empty name.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    // Giving both parts the same text is the sign loadSelectedCKTemplate understands as "use the
    // current category".
    if (slash == std::string::npos)
        category = name;
    // The names are checked after conversion and cutting, because those are the forms the file
    // lookup will use.
    const CStr255_AC macCategory = stationText(category), macName = stationText(name);
    if (!files::IsValidComponentName(macCategory.View()) || !files::IsValidComponentName(macName.View()))
        return std::nullopt;
    return std::pair{macCategory, macName};
}

void openBackground(const std::string& utf8) {
    // A record without a background leaves the current template in place and is not logged as a
    // refusal.
    if (utf8.empty())
        return;
    if (auto parts = splitBackground(utf8))
        loadSelectedCKTemplate(parts->first, parts->second);
    else
        log("The server's background location is refused: [" + UTF8ToMacRoman(utf8) + "]");
}

// The Mac OS Roman POSIX path of the picture (the client escapes it for the query); nothing when it has none, is
// longer than 1024 bytes or holds a character Mac OS Roman cannot write.
std::optional<std::string> serverPicturePath(const FSSpec& picture) {
    FSRef ref;
    UInt8 path[kMaxPicturePath] = {};
    // The path is made through an FSRef, which exists only for a file on disk, so the copy must
    // have been written before its path is asked for.
    if (FSpMakeFSRef(&picture, &ref) != noErr || FSRefMakePath(&ref, path, sizeof path) != noErr)
        return std::nullopt;
    const std::string utf8(reinterpret_cast<const char*>(path));
    const std::string macRoman = UTF8ToMacRoman(utf8);
    // Converting back must give the same text. If a character had been replaced on the way, the
    // server would record a path that leads to no file.
    if (MacRomanToUTF8(macRoman) != utf8)
        return std::nullopt;
    return macRoman;
}

TPreviewImageWindow* previewWindow() {
    return dynamic_cast<TPreviewImageWindow*>(FindWindowWithIdentifier(TPreviewImageWindow::kIdentifier));
}

CStr255_AC currentCategory() {
    return CStr255_AC(ConstStr255Param(getMyNewOneUpPrefs()->ckFolderName));
}

} // namespace

ProductionStationCalls SetProductionStationCalls(ProductionStationCalls calls) {
    // The swap leaves the former hooks in the parameter, so the caller gets them back and can
    // restore them later.
    std::swap(gProductionCalls, calls);
    return calls;
}

// Handles connection errors alone and returns true once the operator has been told. An HTTP status
// or an "error" answer is not seen here; the reports test those with serverTook afterwards.
bool TPreviewImageWindow::DoErrorChecking(const NELVKitRequest& reply) {
    if (!reply.urlError)
        return false;
    // The log gets the whole description, while the message below may be cut.
    log("NSURLError domain: " + UTF8ToMacRoman(reply.urlError->domain) +
        " description: " + UTF8ToMacRoman(reply.urlError->localizedDescription));
    // The message is one text of at most 255 bytes: a long description is cut, never written past it.
    std::string message = "NSURLError Returned: \"" + UTF8ToMacRoman(reply.urlError->localizedDescription) + "\"";
    if (message.size() > 255)
        message.resize(255);
    ShowMessage(message.c_str());
    return true;
}

short TPreviewImageWindow::DoNewPageUpStuff() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    // Without an input handler the station is treated as a production station.
    if (handler == nullptr || !handler->IsStartSitting())
        return DoNewPageUpStuffForProductionStation();
    bool accepted = false;
    CStr255_AC studentID;
    for (;;) {
        std::unique_ptr<brevolaXmlParser> client = newClient();
        std::unique_ptr<NELVKitRequest> reply = client->getNextCustomerCommand();
        // The record is looked for first, so a reply that carries a customer is used without
        // looking at its errors or warnings.
        if (const cocoa::PlistDictionary* sitting = replyRecord(*reply, NELVKIT_SITTING_KEY)) {
            const CStr255_AC email = stationText(recordText(*sitting, "email"));
            // The names are stored before the operator answers, so they and fSittingId describe
            // the customer last offered, even one who was not accepted.
            gCustomerFirstName = stationText(recordText(*sitting, "firstname"));
            gCustomerLastName = stationText(recordText(*sitting, "lastname"));
            // strtol stops at the first character that is not a digit, so an empty or wordy value
            // gives 0.
            fSittingId = SInt16(std::strtol(recordText(*sitting, NELVKIT_SittingID_KEY).c_str(), nullptr, 10));
            char id[16];
            // The student's identifier is the number padded to five digits: 42 becomes "00042".
            std::snprintf(id, sizeof id, "%05i", int(fSittingId));
            studentID = CStr255_AC(id);
            const std::string background = recordText(*sitting, NELVKIT_BgLoc_KEY);
            if (TWindow* window = gViewServer->NewTemplateWindow(kCustomerWindow, nullptr)) {
                setStaticText(window, FOUR_CHAR_CODE("frst"), gCustomerFirstName);
                setStaticText(window, FOUR_CHAR_CODE("last"), gCustomerLastName);
                setStaticText(window, FOUR_CHAR_CODE("e-ml"), email);
                accepted = pose(*window) == kOK;
                closeAndFree(window);
            }
            // The template changes only after the customer is accepted, so dismissing the window
            // leaves the page as it was.
            if (accepted)
                openBackground(background);
            break;
        }
        if (DoErrorChecking(*reply))
            break;
        // A "warning" is the one answer that leads to waiting. A reply with neither record, error
        // nor warning ends the loop, which would otherwise repeat without the operator having a
        // say.
        if (reply->returned("warning") == nullptr)
            break;
        TWindow* window = gViewServer->NewTemplateWindow(kCameraStationInfoWindow, nullptr);
        if (window == nullptr)
            break;
        window->SetTitle(CStr255_AC("Camera Station Info"));
        if (getMyAdvanced2Prefs()->productionStation != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "Waiting for Customer to Check In at Station #%d",
                          int(getMyAdvanced2Prefs()->stationNumber));
            setStaticText(window, FOUR_CHAR_CODE("stat"), CStr255_AC(text));
        }
        const IDType answer = pose(*window);
        closeAndFree(window);
        // This answer both posts the command and ends the loop, since it is not kOK and the next
        // test breaks.
        if (answer == kReturn)
            postToApplication(kBackToStartCommand);
        if (answer != kOK)
            break;
        // The operator waits for the customer and asks again.
    }
    // While the thumbnails are busy the image list is left alone, although a template chosen above
    // has already been opened.
    if (gThumbnailIsBusy)
        return 0;
    // The student must be set before the list is refilled. When the hook is empty or reports
    // failure, the list keeps its present images.
    if (!accepted || !gProductionCalls.setCurrentStudent || !gProductionCalls.setCurrentStudent(studentID))
        return 0;
    // The handler is asked for again, so that the one refilled is the one current after the
    // student was set.
    handler = getCurrentInputHandler();
    if (handler == nullptr)
        return 0;
    handler->InvalidateFolderModDate(false);
    // The list is emptied first, so pictures of the former customer do not stay among the new
    // ones. The folder to read is the volume and parent of the handler's current file.
    handler->RemoveAllImages();
    FSSpec current{};
    handler->GetCurrentFile(&current);
    handler->PutFilesInList(current.vRefNum, current.parID, false);
    if (TCameraHandler* camera = getCurrentCameraHandler())
        camera->SetImageNumber(1);
    // A customer without pictures yet shows no quantities of the one before.
    if (TSchoolPhotographyView* school = openSchoolPhotographyView();
        school != nullptr && handler->GetNumberOfFiles() == 0)
        school->Reset();
    TImageFileList* list = handler->GetFileList();
    // The views hear that the list is ready before they are told to jump, so the jump refers to an
    // image they can already know. Images count from 1.
    list->Changed(kReady, nullptr);
    if (handler->GetNumberOfFiles() > 0 && getMyInputPrefs()->autoPreview != 0)
        list->Changed(kJumpToImage, handler->ImageAt(1));
    return 0;
}

short TPreviewImageWindow::DoNewPageUpStuffForProductionStation() {
    for (;;) {
        std::unique_ptr<brevolaXmlParser> client = newClient();
        std::unique_ptr<NELVKitRequest> reply = client->getNextJobToProcess();
        if (const cocoa::PlistDictionary* production = replyRecord(*reply, NELVKIT_PRODUCTION_KEY)) {
            // The block starts zeroed. A record that cannot be turned into one is logged, and the
            // job still goes on to its texts and picture.
            processor::SittingBlock block{};
            std::string why;
            if (!processor::MakeSittingBlock(*production, block, &why))
                log("The production record is not kept with the job: " + why);
            if (TNELVFileHandler* handler = getCurrentInputHandler())
                handler->SetCurrentCustomerBuffer(reinterpret_cast<const char*>(block.data()));
            // Each text of the record goes to the predefined string whose label equals its key;
            // keys without such a label change nothing.
            for (const auto& [key, value] : *production)
                if (value.isString())
                    findAndSetEditableText(stationText(key), stationText(value.string()));
            fSittingId = SInt16(std::strtol(recordText(*production, NELVKIT_SittingID_KEY).c_str(), nullptr, 10));
            const std::string picturePath = recordText(*production, NELVKIT_ImgLoc_KEY);
            std::optional<fs::path> picture = ConfinedRegularFile(picturePath, pictureRoots());
            // An empty path means the record names no picture, which is not logged as a refusal.
            if (!picture && !picturePath.empty())
                log("The server's picture is refused (not a file inside the picture folders): [" +
                    UTF8ToMacRoman(picturePath) + "]");
            FSRef ref;
            FSSpec spec{};
            TNELVFileHandler* handler = getCurrentInputHandler();
            // The order matters: the FSRef is made from the confined path and the FSSpec from that
            // FSRef, and the chain stops at the first step that fails.
            if (picture && handler != nullptr &&
                FSPathMakeRef(reinterpret_cast<const UInt8*>(picture->c_str()), &ref, nullptr) == noErr &&
                FSRefMakeFSSpec(&ref, &spec) == noErr) {
                // The old images go only once the new picture has been resolved, so a refused
                // picture leaves the list as it was.
                handler->RemoveAllImages();
                TFile* file = gProductionCalls.makeFile ? gProductionCalls.makeFile(spec) : new TFile(spec);
                // The list takes ownership of the file when it accepts it; otherwise the file is
                // deleted here.
                if (file != nullptr && !handler->AddFileToList(file))
                    delete file;
                TImageFileList* list = handler->GetFileList();
                list->Changed(kReady, nullptr);
                if (handler->GetNumberOfFiles() > 0)
                    list->Changed(kJumpToImage, handler->ImageAt(1));
                // The background is opened only along with a picture, so a job whose picture was
                // refused does not change the template.
                openBackground(recordText(*production, NELVKIT_BgLoc_KEY));
            }
            return 0;
        }
        // Here too a "warning" is the only way to the waiting window. Connection errors have
        // already been shown by DoErrorChecking.
        if (DoErrorChecking(*reply) || reply->returned("warning") == nullptr)
            return 0;
        TWindow* window = gViewServer->NewTemplateWindow(kProductionStationInfoWindow, nullptr);
        if (window == nullptr)
            return 0;
        window->SetTitle(CStr255_AC("Production Station Info"));
        const IDType answer = pose(*window);
        closeAndFree(window);
        if (answer == kReturn)
            postToApplication(kBackToStartCommand);
        if (answer != kOK)
            return 0;
    }
}

// Returns 1 only when the server took the report, otherwise 0. Without an input handler the report
// goes out with an empty file name.
SInt16 TPreviewImageWindow::SendToServerForProductionStation() {
    TNELVFileHandler* handler = getCurrentInputHandler();
    const CStr255_AC name = handler != nullptr ? handler->GetFileName() : CStr255_AC();
    std::unique_ptr<brevolaXmlParser> client = newClient();
    std::unique_ptr<NELVKitRequest> reply = client->saveFinishedJobCommand(
        cocoa::PlistDictionary{{NELVKIT_SittingID_KEY, int(fSittingId)}, {NELVKIT_ImgLoc_KEY, utf8Text(name)}});
    // Connection errors are dealt with first, so that the operator sees one message for them and
    // not a second from the test below.
    if (DoErrorChecking(*reply))
        return 0;
    // The report is a success only when the server took it: a request that could not be made or an error answer is
    // a failure, never "saved".
    std::string why;
    if (!serverTook(*reply, &why)) {
        std::string message = "File Path NOT saved to server: " + UTF8ToMacRoman(why);
        if (message.size() > 255)
            message.resize(255);
        ShowMessage(message.c_str());
        return 0;
    }
    ShowMessage("File Path saved to server successfully!");
    return 1;
}

short TPreviewImageWindow::DoNewPageDownStuff() {
    TView* mainView = GetPreviewMainView(fMode);
    auto* page =
        dynamic_cast<TPreviewPageView*>(mainView != nullptr ? mainView->FindSubView(FOUR_CHAR_CODE("view")) : nullptr);
    // Delivery needs the chroma-key template mode and a page with exactly one image, since one
    // picture is sent for each sitting. Otherwise page down does nothing.
    if (fMode != kPreviewModeChromaKeyTemplate || page == nullptr || page->GetNumberOfImageObjects() != 1)
        return 0;
    TPreviewPictureView* first = page->FirstPictureView();
    if (first == nullptr)
        return 0;
    FSSpec picture{};
    if (!first->GetPictureFile(picture)) {
        ShowMessage("No picture was taken!");
        return 0;
    }
    std::optional<fs::path> master = masterServerFolderPath();
    if (!master || !files::IsFolderPath(*master)) {
        // The stored folder may have moved or be unmounted, so its alias is tried. When that
        // succeeds, the renewed folder is kept in the settings and the path is built again, then
        // checked once more.
        tFolderFSSpec folder = getMyAdvanced2Prefs()->masterServerFolder;
        if (validateIfAliasHandle(folder)) {
            getMyAdvanced2Prefs()->masterServerFolder = folder;
            master = masterServerFolderPath();
        }
        if (!master || !files::IsFolderPath(*master)) {
            ShowMessage("Server could not be mounted!");
            return 0;
        }
    }
    // The copy is named after the customer, the name up to its first "_", and keeps the picture's extension; a
    // name without "_" keeps its own name. The server's folder holds one picture per customer, replaced each time.
    const CStr255_AC source(picture.name);
    const std::string sourceName(source.View());
    const CStr255_AC extension = getExtensionFromSourceFile(source);
    // With the extension ".jpg", "00042_0003.jpg" gives the base "00042" and the copy "00042.jpg".
    // For "portrait.jpg" the search finds no "_", so the base is the whole name; the extension is
    // cut below and put back, giving "portrait.jpg".
    std::string base = sourceName.substr(0, sourceName.find('_'));
    // The size test keeps at least one character in the base when the name consists of the
    // extension alone.
    if (sourceName.find('_') == std::string::npos && extension.Length() > 0 && base.size() > extension.Length() &&
        base.ends_with(extension.View()))
        base.resize(base.size() - extension.Length());
    const std::string copyName = base + std::string(extension.View());
    SInt16 volume = 0;
    SInt32 directory = 0;
    // An FSSpec name holds at most 63 bytes, so a longer copy name is refused here and not
    // shortened.
    if (!files::FolderID(*master, &volume, &directory) || copyName.size() > 63) {
        ShowMessage("Server could not be mounted!");
        return 0;
    }
    FSSpec copy{};
    // For a file that does not exist yet the call returns an error but still fills in the FSSpec.
    // So an error counts as a failure only when the name has stayed empty.
    if (FSMakeFSSpec(volume, directory, CStr255_AC(std::string_view(copyName)).Ptr(), &copy) != noErr &&
        copy.name[0] == 0)
        return 0;
    // The copy comes before the report, so the server is not told of a picture that is not in its
    // folder.
    if (doCopyTheFile(picture, copy, true) != noErr) {
        log("The keyed picture could not be copied to the master server folder: [" + copyName + "]");
        return 0;
    }
    // The chroma-key properties and masks are written into the copy, so this must follow the
    // copying. A picture without properties still has its masks copied.
    tCKImageProperties properties{};
    if (loadCKPropertiesFromFile(picture, &properties))
        saveCKPropertiesToFile(copy, &properties);
    for (SInt16 id : kMaskResourceIDs)
        copyMaskFromSrcToDstFile(&picture, &copy, id);
    // When either report fails the method stops: no delivered window appears and no next customer
    // is fetched, while the copy stays in the folder.
    if (!SendServerCommandWithCKTemplateAndFilePath(copy))
        return 0;
    TWindow* window = gViewServer->NewTemplateWindow(kDeliveredWindow, nullptr);
    if (window == nullptr)
        return 0;
    const IDType answer = pose(*window);
    closeAndFree(window);
    // Confirming the delivery leads straight to the next customer, through the same method as page
    // up.
    if (answer == kOK)
        DoNewPageUpStuff();
    return 0;
}

// Sends two requests for the sitting, first the picture's path and then its background, and
// returns true only when the server took both. A failed first request means the second is not
// sent. Connection errors are shown to the operator; refusals by the server are logged.
bool TPreviewImageWindow::SendServerCommandWithCKTemplateAndFilePath(const FSSpec& picture) {
    const std::optional<std::string> path = serverPicturePath(picture);
    if (!path)
        return false;
    {
        std::unique_ptr<brevolaXmlParser> client = newClient();
        std::unique_ptr<NELVKitRequest> reply = client->saveGreenScreenCustomer(
            cocoa::PlistDictionary{{NELVKIT_SittingID_KEY, int(fSittingId)}, {NELVKIT_ImgLoc_KEY, *path}});
        // The picture's report is checked too: a sitting the server did not record is no delivery.
        std::string why;
        if (DoErrorChecking(*reply))
            return false;
        if (!serverTook(*reply, &why)) {
            log("The server did not record the keyed picture: " + UTF8ToMacRoman(why));
            return false;
        }
    }
    // The location has the form splitBackground reads: category "Sports" and template "field" give
    // "Sports/field.jpg".
    const std::string background =
        utf8Text(currentCategory()) + "/" + utf8Text(CStr255_AC(fTemplateSpec.name)) + ".jpg";
    std::unique_ptr<brevolaXmlParser> client = newClient();
    std::unique_ptr<NELVKitRequest> reply = client->updateBgCommand(
        cocoa::PlistDictionary{{NELVKIT_SittingID_KEY, int(fSittingId)}, {NELVKIT_BgLoc_KEY, background}});
    if (DoErrorChecking(*reply))
        return false;
    std::string why;
    if (!serverTook(*reply, &why)) {
        log("The server did not record the background: " + UTF8ToMacRoman(why));
        return false;
    }
    return true;
}

// Looks through the labels numbered 1 to 20 and sets the first that matches exactly, including
// upper and lower case.
void findAndSetEditableText(const CStr255_AC& label, const CStr255_AC& text) {
    TPredefinedStringHandler strings;
    for (int n = 1; n <= 20; ++n) {
        CStr255_AC itsLabel;
        strings.GetLabel(n, itsLabel);
        if (itsLabel.View() == label.View()) {
            strings.SetString(n, text);
            return;
        }
    }
    // No label matched, so the handler is told not to save when it is destroyed. After a match the
    // method has already returned with saving left as it was.
    strings.SetSaveOnDelete(false);
}

void loadSelectedCKTemplate(const CStr255_AC& givenCategory, const CStr255_AC& name) {
    // Equal names stand for the current category, as splitBackground gives them for a location
    // without "/".
    const CStr255_AC category = givenCategory.View() == name.View() ? currentCategory() : givenCategory;
    const FSSpec templates = StationOneUpTemplatesFolder();
    Str255 folderName;
    // The folder lookup gets its own copy of the name; the extra byte copied is the length byte.
    std::memcpy(folderName, category.Ptr(), category.Length() + 1u);
    FSSpec file{};
    file.vRefNum = templates.vRefNum;
    // A parID of 0 stands for an empty, invalid or unknown category, and the test below turns it
    // into the message.
    file.parID =
        category.Length() > 0 && files::IsValidComponentName(category.View()) ? findFolder(templates, folderName) : 0;
    const size_t length = std::min<size_t>(name.Length(), 63);
    file.name[0] = UInt8(length);
    std::memcpy(file.name + 1, name.Ptr() + 1, length);
    if (file.parID == 0 || !files::IsValidComponentName(name.View()) || !IsExistingFile(file)) {
        ShowMessage("No such CK template!");
        return;
    }
    // Without a preview window the method still goes on to bring the template window's pop-up in
    // line.
    if (TPreviewImageWindow* preview = previewWindow())
        preview->SetNewCKTemplate(file);
    // The chroma-key template window shows the category's templates when its folder pop-up reports the choice.
    TWindow* templatesWindow = FindWindowWithIdentifier(FOUR_CHAR_CODE("cktw"));
    if (templatesWindow == nullptr)
        return;
    auto* folders = dynamic_cast<TPopup*>(templatesWindow->FindSubView(FOUR_CHAR_CODE("fold")));
    MenuHandle menu = folders != nullptr ? folders->GetMenu() : nullptr;
    if (menu == nullptr)
        return;
    for (SInt16 item = 1; item <= CountMenuItems(menu); ++item) {
        Str255 text;
        GetMenuItemText(menu, item, text);
        if (CStr255_AC(text).View() == category.View()) {
            // The item is set before the event is sent, so that the window finds the new choice
            // when it handles the event.
            folders->SetCurrentItem(item, true);
            templatesWindow->DoEvent(mPopupHit, folders, nullptr);
            return;
        }
    }
}

void TPreviewImageWindow::SetNewCKTemplate(const FSSpec& templateFile) {
    previewwindow::CloseWindowWithIdentifier(FOUR_CHAR_CODE("natw"), true);
    // In mode 6, and whenever the templates window is up, the new page shows the pictures the old one showed.
    TWindow* templates = FindWindowWithIdentifier(FOUR_CHAR_CODE("cktw"));
    if (fMode == kPreviewModeChromaKeyTemplate || (templates != nullptr && templates->IsShown())) {
        TPreviewPageView* old = PreviewPage();
        // The list is copied before the new main view is made, because the old page may not
        // outlast that step. In other modes with the templates window hidden, fImagesUsed is left
        // alone, and a list kept earlier is put back below.
        fImagesUsed =
            std::make_unique<std::vector<SInt32>>(old != nullptr ? old->GetImagesUsed() : std::vector<SInt32>());
    }
    // The template must be stored before the defaults are loaded further down, since
    // LoadDefaultCKSettingsFromTemplate reads it from here.
    fTemplateSpec = templateFile;
    CStr255_AC title("Image Preview Window - ");
    title += CStr255_AC(templateFile.name);
    SetTitle(title);
    TView* mainView = CreatePreviewMainView(fMode);
    if (mainView == nullptr)
        return;
    CLongRect_AC extent;
    GetExtent(extent);
    // The margins are 5 at the sides and bottom and 29 at the top: an extent of 0, 0, 600, 400
    // gives a frame of 5, 29, 595, 395.
    mainView->SetFrame(CLongRect_AC(extent.left + 5, extent.top + 29, extent.right - 5, extent.bottom - 5), false);
    TView* page = mainView->FindSubView(FOUR_CHAR_CODE("view"));
    if (page != nullptr) {
        CLongRect_AC area;
        TView* container = mainView->FindSubView(FOUR_CHAR_CODE("cont"));
        // The page is laid out to the container's area when there is one, and to its own area
        // otherwise.
        if (container != nullptr)
            container->GetExtent(area);
        else
            page->GetExtent(area);
        if (auto* drop = dynamic_cast<TPreviewPageView*>(page))
            drop->DrawViews(area, templateFile, previewwindow::IsTemplateMode(fMode));
        if (container != nullptr)
            container->Show(true, false);
    }
    mainView->Show(true, false);
    // This has to follow DrawViews, because the defaults are loaded only when the page holds
    // exactly one image object.
    LoadDefaultCKSettingsFromTemplate();
    // The pictures are put back after the page has been drawn up from the template, so that there
    // are places to receive them.
    if (auto* drop = dynamic_cast<TPreviewPageView*>(page); fImagesUsed && drop != nullptr)
        drop->SetImagesUsed(*fImagesUsed);
    mainView->ForceRedraw();
    if (page != nullptr)
        page->ForceRedraw();
    if (TView* edit = FindSubView(FOUR_CHAR_CODE("edit")))
        edit->ViewEnable(true, true);
}

void TPreviewImageWindow::LoadDefaultCKSettingsFromTemplate() {
    // The defaults apply to a chroma-key page with a single image; in other modes, or with several
    // images, the settings are left as they are.
    if (fMode != kPreviewModeChromaKeyTemplate)
        return;
    TView* mainView = GetPreviewMainView(fMode);
    auto* page =
        dynamic_cast<TPreviewPageView*>(mainView != nullptr ? mainView->FindSubView(FOUR_CHAR_CODE("view")) : nullptr);
    if (page == nullptr || page->GetNumberOfImageObjects() != 1)
        return;
    page->LoadCKPropertiesFromTemplateFile(fTemplateSpec);
}

TWindow* TPreviewImageWindow::CreateSelectOverlayFolderWindow() {
    // The window and its category view are the layout editor's.
    return previewwindow::Calls().makeSelectOverlayFolderWindow ? previewwindow::Calls().makeSelectOverlayFolderWindow()
                                                                : nullptr;
}
