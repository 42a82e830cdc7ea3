/*
 * Ties two check boxes to the two fields of the print-count record. DoPostCreate copies the record
 * into fSnapshot before it fills the boxes, and both Revert and IsChanged work from that copy.
 * Edits stay in the views until the destructor writes them to the record, while SetFactorySettings
 * overwrites the record at once and then shows it.
 */
#include "prefspanels/TPrintCountPrefs.h"

#include "prefspanels/PanelViews.h"
#include "widgets/ControlHelpers.h"

MA_DEFINE_CLASS(TPrintCountPrefs)

using namespace panelviews;

namespace {

constexpr IDType kShowAtStartup = ID("strt");
constexpr IDType kShowAtQuit = ID("quit");

} // namespace

TPrintCountPrefs::~TPrintCountPrefs() {
    tPrintCountPrefs& r = *getMyPrintCountPrefs();
    r.fields[0] = CheckValue(this, kShowAtStartup, r.fields[0]);
    r.fields[1] = CheckValue(this, kShowAtQuit, r.fields[1]);
}

void TPrintCountPrefs::DoPostCreate(TDocument* itsDocument) {
    TPreferencesView::DoPostCreate(itsDocument);
    fSnapshot = *getMyPrintCountPrefs();
    SetSettings(getMyPrintCountPrefs());
}

void TPrintCountPrefs::SetSettings(const tPrintCountPrefs* record) {
    SetCheck(this, kShowAtStartup, record->fields[0]);
    SetCheck(this, kShowAtQuit, record->fields[1]);
}

void TPrintCountPrefs::SetFactorySettings() {
    setMyPrintCountPrefToFactoryDefaults(getMyPrintCountPrefs());
    SetSettings(getMyPrintCountPrefs());
}

void TPrintCountPrefs::Revert() {
    SetSettings(&fSnapshot);
}

bool TPrintCountPrefs::IsChanged() {
    // Both sides are reduced to zero or non-zero, so a stored 5 and a box that reads 1 count as
    // equal.
    auto differs = [this](IDType id, SInt16 held) { return (CheckValue(this, id, held) != 0) != (held != 0); };
    return differs(kShowAtStartup, fSnapshot.fields[0]) || differs(kShowAtQuit, fSnapshot.fields[1]);
}

void TPrintCountPrefs::ViewsEnable(bool enable) {
    TPreferencesView::ViewsEnable(enable);
    for (IDType id : {kShowAtStartup, kShowAtQuit})
        if (TView* view = FindSubView(id))
            EnableControl(view, enable);
}
