/*
 * Drives the printing panel from one table that pairs each check box with its field in the record.
 * Loading, storing, comparing and enabling all walk kBoxes, and fSnapshot keeps the record as it
 * was at opening. 'depr' depends on 'aurm', so FollowRemovePrinted has to run after every step
 * that may change 'aurm' or the enabled state.
 */
#include "prefspanels/TPrintingPrefs.h"

#include "prefspanels/PrinterPanelViews.h"

MA_DEFINE_CLASS(TPrintingPrefs)

using namespace printerpanel;

namespace {

constexpr IDType kRemovePrinted = FOUR_CHAR_CODE("aurm");
constexpr IDType kDeletePrinted = FOUR_CHAR_CODE("depr");

// The check boxes with their fields; printingValue9 has no view.
struct BoxField {
    IDType box;
    SInt16 tPrintingPrefs::*field;
};
// A new row is enough to have a box loaded, compared, reverted, enabled and written back.
constexpr BoxField kBoxes[] = {
    {FOUR_CHAR_CODE("shst"), &tPrintingPrefs::unmarkPrinted},
    {FOUR_CHAR_CODE("ausa"), &tPrintingPrefs::saveToSitting},
    {FOUR_CHAR_CODE("ovef"), &tPrintingPrefs::overwriteFiles},
    {FOUR_CHAR_CODE("shqd"), &tPrintingPrefs::askQuantity},
    {FOUR_CHAR_CODE("mtmm"), &tPrintingPrefs::printerDataFlag},
    {FOUR_CHAR_CODE("grou"), &tPrintingPrefs::confirmGroupPhotos},
    {kRemovePrinted, &tPrintingPrefs::removePrinted},
    {FOUR_CHAR_CODE("prtx"), &tPrintingPrefs::checkEditableText},
    {FOUR_CHAR_CODE("prov"), &tPrintingPrefs::checkFileOverlays},
    {kDeletePrinted, &tPrintingPrefs::deletePrinted},
    {FOUR_CHAR_CODE("prpa"), &tPrintingPrefs::askPackageNumber},
};
// Further controls a layout may have, switched with the others.
constexpr IDType kMoreControls[] = {FOUR_CHAR_CODE("chnk"), FOUR_CHAR_CODE("blck")};

} // namespace

TPrintingPrefs::~TPrintingPrefs() {
    tPrintingPrefs* record = getMyPrintingPrefs();
    for (const BoxField& b : kBoxes)
        record->*b.field = GetBox(this, b.box, record->*b.field);
}

void TPrintingPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyPrintingPrefs();
    SetSettings(getMyPrintingPrefs());
}

void TPrintingPrefs::SetSettings(const tPrintingPrefs* record) {
    for (const BoxField& b : kBoxes)
        SetBox(this, b.box, record->*b.field);
    // Must follow the loop, which sets 'depr' straight from its field. With removePrinted 0 and
    // deletePrinted 1, the loop ticks 'depr' and this call clears it again.
    FollowRemovePrinted();
}

void TPrintingPrefs::FollowRemovePrinted() {
    const bool removing = GetBox(this, kRemovePrinted, 0) != 0;
    if (!removing)
        SetBox(this, kDeletePrinted, 0);
    // fEnabled keeps 'depr' dimmed in a locked panel even while 'aurm' is on.
    EnableView(this, kDeletePrinted, removing && fEnabled);
}

void TPrintingPrefs::DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) {
    // The base class handles the event first, and the state of 'aurm' is read after that.
    TPreferencesView::DoEvent(eventNumber, source, event);
    if (source != nullptr && source->GetIdentifier() == kRemovePrinted)
        FollowRemovePrinted();
}

bool TPrintingPrefs::IsChanged() {
    // The stored field is reduced to 1 or 0 before comparing, so a stored 5 equals a ticked box.
    for (const BoxField& b : kBoxes)
        if (GetBox(this, b.box, 0) != (fSnapshot.*b.field != 0 ? 1 : 0))
            return true;
    return false;
}

void TPrintingPrefs::Revert() {
    SetSettings(&fSnapshot);
}

void TPrintingPrefs::SetFactorySettings() {
    setMyPrintingPrefToFactoryDefaults(getMyPrintingPrefs());
    SetSettings(getMyPrintingPrefs());
}

void TPrintingPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    // Set before FollowRemovePrinted, which reads it. The loop leaves out 'depr' because enabling
    // it there would ignore 'aurm'.
    fEnabled = enable;
    for (const BoxField& b : kBoxes)
        if (b.box != kDeletePrinted)
            EnableView(this, b.box, enable);
    for (IDType id : kMoreControls)
        EnableView(this, id, enable);
    FollowRemovePrinted();
}
