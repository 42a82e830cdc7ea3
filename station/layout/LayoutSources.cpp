/*
 * Keeps one process-wide table of hooks, reached through installed() by the registration at
 * start-up, by the exchange of a whole table and by readers, whose reference shows later exchanges
 * too.
 */
#include "station/layout/LayoutSources.h"

#include <utility>

namespace {

LayoutSources& installed() {
    // Built on first use, so it already exists when the registration below runs during static
    // initialization.
    static LayoutSources sources;
    return sources;
}
[[maybe_unused]] const bool kLayoutSourcesRegistered =
    RegisterHookTable("LayoutSources", installed(), HookMemberOf("currentFileName", &LayoutSources::currentFileName),
                      HookMemberOf("folderName", &LayoutSources::folderName),
                      HookMemberOf("pictureFolder", &LayoutSources::pictureFolder),
                      HookMemberOf("packageName", &LayoutSources::packageName),
                      HookMemberOf("packageQuantity", &LayoutSources::packageQuantity),
                      HookMemberOf("packageNumberToPrint", &LayoutSources::packageNumberToPrint),
                      HookMemberOf("totalNumberOfSheets", &LayoutSources::totalNumberOfSheets),
                      HookMemberOf("dateAndTime", &LayoutSources::dateAndTime),
                      HookMemberOf("findInDatabase", &LayoutSources::findInDatabase),
                      HookMemberOf("pageCustomerString", &LayoutSources::pageCustomerString),
                      HookMemberOf("canvasPrintMode", &LayoutSources::canvasPrintMode),
                      HookMemberOf("chooseNodeFile", &LayoutSources::chooseNodeFile));

} // namespace

LayoutSources InstallLayoutSources(LayoutSources sources) {
    // The swap leaves the old table in the parameter, which is then returned; every slot is
    // replaced, also by those the new table leaves empty.
    std::swap(installed(), sources);
    return sources;
}

const LayoutSources& GetLayoutSources() {
    return installed();
}
