// The group's buttons are found once, in the order Qt keeps its children (the order of the window description).
// They are made mutually exclusive here, whatever their parents, so that selecting by tag never leaves two on.
#include "platform/appkit/windows/NSMatrix.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QRadioButton>

#include <algorithm>

namespace cocoa {

const NSObjectKind& NSMatrix::Kind() {
    static const NSObjectKind kind{&QWidget::staticMetaObject};
    return kind;
}

NSMatrix::NSMatrix(NSObjectRef object) : NSControl(OfKind<QWidget>(std::move(object))) {
    auto* widget = static_cast<QWidget*>(QtWidget(this->object()));
    if (widget == nullptr)
        return;
    const QList<QRadioButton*> buttons = widget->findChildren<QRadioButton*>();
    long place = 0;
    for (QRadioButton* button : buttons) {
        button->setAutoExclusive(false); // exclusivity is the group's, across nested layouts
        fButtons.push_back(Cell{ObjectRef(button), IntegerProperty(button, "tag", place)});
        ++place;
        fConnections.push_back(KeepConnection(QObject::connect(button, &QRadioButton::clicked, [this, button] {
            for (Cell& cell : fButtons)
                if (cell.button)
                    QtObjectAs<QRadioButton>(cell.button)->setChecked(QtObject(cell.button) == button);
            if (fAction)
                fAction(*this);
        })));
    }
}

NSMatrix::~NSMatrix() {
    fConnections.clear();
}

bool NSMatrix::selectCellWithTag(long tag) {
    const auto found = std::find_if(fButtons.begin(), fButtons.end(),
                                    [tag](const Cell& cell) { return cell.button && cell.tag == tag; });
    if (found == fButtons.end())
        return false;
    for (Cell& cell : fButtons)
        if (cell.button)
            QtObjectAs<QRadioButton>(cell.button)->setChecked(&cell == &*found);
    return true;
}

long NSMatrix::selectedTag() const {
    for (const Cell& cell : fButtons)
        if (cell.button && QtObjectAs<QRadioButton>(cell.button)->isChecked())
            return cell.tag;
    return -1;
}

std::vector<long> NSMatrix::tags() const {
    std::vector<long> result;
    for (const Cell& cell : fButtons)
        result.push_back(cell.tag);
    return result;
}

} // namespace cocoa
