/*
 * Reads an order from a property list and prints its packages one after another. getDictionary
 * checks the list, sets the input and preview preferences and hands each package to PrintItem.
 * PrintItem finds the package by its product code, loads its pictures into the current input
 * handler's list, sends one print request and empties the list. That shared list is the only thing
 * passed between loading and printing, so each package must leave it empty for the next.
 */
#include "station/app/OrderPropertyList.h"

#include "foundation/ConfinedFiles.h"
#include "foundation/Messages.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/files/Files.h"
#include "prefs/InputPrefs.h"
#include "prefs/PreviewWindowPrefs.h"
#include "prefs/PrintPackages.h"
#include "prefs/SittingDirectoryPrefs.h"
#include "station/app/SessionPrintQueue.h"
#include "station/input/TImageFileObject.h"
#include "station/input/TNELVFileHandler.h"
#include "station/printing/TGeneralPrintHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fs = std::filesystem;

namespace {

constexpr SInt16 kOrderListPreviewMode = 4;

void orderListLog(const std::string& line) {
    std::fprintf(stderr, "Nelv-X: %s\n", line.c_str());
}

// A missing entry and one that is not a string both read as empty text, so callers need no check
// of their own.
std::string orderListText(const cocoa::PlistValue* value) {
    return value != nullptr && value->isString() ? value->string() : std::string();
}

// The place in the input list of the picture whose file is `file`; 0 when the list does not hold it.
SInt16 orderListPlaceOf(TNELVFileHandler& handler, const fs::path& file) {
    // Compares the files themselves, not the spelling of their paths, so two paths that reach one
    // file through a link still match.
    for (SInt16 i = 1; i <= handler.GetNumberOfFiles(); ++i) {
        const TImageFileObject* picture = handler.ImageAt(i);
        if (picture == nullptr || picture->GetFile() == nullptr)
            continue;
        FSSpec spec{};
        picture->GetFile()->GetFileSpec(spec);
        // With an error code `equivalent` does not throw; a file that cannot be examined counts as
        // no match.
        std::error_code ec;
        if (const std::optional<fs::path> path = files::SpecPath(spec); path && fs::equivalent(*path, file, ec))
            return i;
    }
    return 0;
}

} // namespace

// The steps depend on each other: product code to package number, number to record, record to the
// paths wanted, paths to entries of the input list, and the first of these to the print request. A
// step that yields nothing leaves `first` at 0, and then nothing is printed.
void PrintItem(const cocoa::PlistValue& package, const cocoa::PlistValue* images, const std::string& customerID) {
    TNELVFileHandler* handler = getCurrentInputHandler();
    if (handler == nullptr || !package.isDictionary())
        return;
    const std::string name = orderListText(package.find("name"));
    // A Pascal string holds at most 255 bytes, so a longer code is cut.
    const CStr255_AC code(orderListText(package.find("pkgPLU")).substr(0, 255).c_str());
    const SInt16 number = getPackageNumberFromUPC(code.Ptr());
    // Packages are numbered from 1. With 20 packages, 0 and 21 are both refused before any record
    // is read.
    const bool valid = number > 0 && number <= GetNumberOfPackages();
    SInt16 first = 0;
    if (valid) {
        tPrintPackage record;
        GetPackage(number, record);
        std::vector<std::string> paths;
        if (record.mediaPackage != 0) {
            if (images != nullptr && images->isArray())
                for (const cocoa::PlistValue& image : images->array())
                    paths.push_back(orderListText(&image));
        } else {
            // For an ordinary package the "name" entry is the path of its one picture.
            paths.push_back(name);
        }
        const std::vector<fs::path> roots = SittingImagesFolderPaths();
        std::optional<fs::path> firstFile;
        for (const std::string& path : paths) {
            // A refused path is logged and passed over; the other pictures of the package still
            // load.
            const std::optional<fs::path> file = ConfinedRegularFile(path, roots);
            if (!file) {
                orderListLog("refused the ordered picture \"" + path +
                             "\": not a file of the station's images folders");
                continue;
            }
            SInt16 volume = 0;
            SInt32 folder = 0;
            FSSpec spec{};
            const std::string leaf = file->filename().string();
            if (!files::FolderID(file->parent_path(), &volume, &folder) ||
                FSMakeFSSpec(volume, folder, CStr255_AC(leaf.c_str()), &spec) != noErr)
                continue;
            // A picture the list holds already is refused as a second entry and still printed where it is.
            handler->AddFileToList(spec);
            // Only a picture the list really holds can be the first. If the first path is refused
            // and the second loads, the package prints on the second.
            if (!firstFile && orderListPlaceOf(*handler, *file) > 0)
                firstFile = *file;
        }
        // The package prints on the picture it ordered, wherever the list's order puts it.
        if (firstFile)
            first = orderListPlaceOf(*handler, *firstFile);
    }
    if (first > 0) {
        StationPrintRequest request;
        request.customerID = CStr255_AC(UTF8Prefix(customerID, 255));
        request.what = cPrint_SessionPackage;
        request.imageNumber = first;
        request.packageNumber = number;
        request.packageQuantity = 1;
        StationPrint(request);
    }
    // Done whether or not anything was printed, so one package's pictures do not mix with the next
    // one's.
    if (handler->GetNumberOfFiles() > 0)
        handler->ClearFileList();
}

std::optional<cocoa::PlistValue> getDictionary(const fs::path& path) {
    std::optional<cocoa::PlistValue> list = cocoa::PlistValue::fromFile(path);
    if (!list || !list->isDictionary()) {
        DisplayNormalMessage(("The order list could not be read: " + path.filename().string()).c_str());
        return std::nullopt;
    }
    // Reached only when the list is a dictionary; a failed read leaves both preferences alone.
    getMyInputPrefs()->schoolPhotography = 0;
    getMyPreviewPrefs()->defaultPreviewMode = kOrderListPreviewMode;
    const cocoa::PlistValue* images = list->find("listOfImages");
    const std::string customerID = orderListText(list->find("customerID"));
    // An order without an array of packages prints nothing but is still returned as read.
    if (const cocoa::PlistValue* packages = list->find("listOfPackages"); packages != nullptr && packages->isArray())
        for (const cocoa::PlistValue& package : packages->array())
            PrintItem(package, images, customerID);
    return list;
}
