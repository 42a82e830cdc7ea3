// The table's state (its columns, data source, delegate and double action) lives in its Qt model, which the
// widget owns, so that every handle to a table sees the same state and none of it outlives the table.
#include "platform/appkit/windows/NSTableView.h"

#include "platform/appkit/windows/QtObjects.h"
#include "platform/appkit/windows/QtText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>
#include <set>

namespace cocoa {

namespace {

QTableView* Table(const NSObjectRef& object) {
    return QtObjectAs<QTableView>(object);
}

} // namespace

// Holds a copy of the texts, read from the data source on reload, so that painting never calls the
// source. Every row in fRows has exactly one text per entry of fIdentifiers, in the same order;
// data() and textAt() index by column relying on that.
class NSTableViewModel : public QAbstractTableModel {
public:
    explicit NSTableViewModel(QTableView* view) : QAbstractTableModel(view), fView(view) {
        const QStringList identifiers = view->property("columnIdentifiers").toStringList();
        QStringList titles = view->property("columnTitles").toStringList();
        // A column without a title shows its identifier: three identifiers with two titles leave
        // the third column headed by its identifier.
        for (qsizetype i = 0; i < identifiers.size(); ++i) {
            fIdentifiers.push_back(identifiers[i].toStdString());
            fTitles.push_back(i < titles.size() ? titles[i] : identifiers[i]);
        }
    }

    // Qt also asks for the children of a cell; a flat table has none, so a valid parent gives 0.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(fRows.size()); }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(fIdentifiers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || std::size_t(index.row()) >= fRows.size())
            return {};
        return ToQt(fRows[std::size_t(index.row())][std::size_t(index.column())]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            std::size_t(section) >= fTitles.size())
            return {};
        return fTitles[std::size_t(section)];
    }

    // Asks the data source for every row and column, as the table shows them until the next reload.
    void reload(NSTableView& table) {
        // The source is called in the middle of the reset, with the old rows already gone: if it
        // asks the table for numberOfRows(), it gets the rows read so far. The reset also clears
        // the view's selection, which is why reloadData() saves it beforehand.
        beginResetModel();
        fRows.clear();
        if (fDataSource != nullptr) {
            // A negative count from the source is taken as no rows.
            const NSInteger count = std::max<NSInteger>(0, fDataSource->numberOfRowsInTableView(table));
            for (NSInteger row = 0; row < count; ++row) {
                std::vector<std::string> texts;
                for (const std::string& identifier : fIdentifiers)
                    texts.push_back(fDataSource->objectValueForTableColumn(table, identifier, row));
                fRows.push_back(std::move(texts));
            }
        }
        endResetModel();
    }
    void addColumn(const std::string& identifier, const std::string& title) {
        beginResetModel();
        fIdentifiers.push_back(identifier);
        fTitles.push_back(ToQt(title));
        // Gives the rows already read an empty text for the new column, which keeps one text per
        // column. The source is not asked here; the column fills at the next reload.
        for (auto& row : fRows)
            row.emplace_back();
        endResetModel();
    }

    QTableView* fView;
    std::vector<std::string> fIdentifiers;
    std::vector<QString> fTitles;
    std::vector<std::vector<std::string>> fRows;
    // Neither the source nor the delegate is owned: each must live until it is replaced or the
    // table is gone.
    NSTableViewDataSource* fDataSource = nullptr;
    NSTableViewDelegate* fDelegate = nullptr;
    std::function<void(NSInteger)> fDoubleAction;
    // Set while reloadData() rebuilds the rows and the selection, to hold back the delegate calls
    // the steps in between would cause.
    bool fReloading = false;
};

const NSObjectKind& NSTableView::Kind() {
    static const NSObjectKind kind{&QTableView::staticMetaObject};
    return kind;
}

NSTableView::NSTableView(NSObjectRef object) : fObject(OfKind<QTableView>(std::move(object))) {
    // A table that already has this model was set up by an earlier handle. Stopping here keeps its
    // state and avoids connecting the signals twice.
    if (!Table(fObject) || dynamic_cast<NSTableViewModel*>(Table(fObject)->model()) != nullptr)
        return;
    // The view is the model's parent, so the model is freed with the table and not with this
    // handle.
    auto* model = new NSTableViewModel(Table(fObject));
    Table(fObject)->setModel(model);
    Table(fObject)->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table(fObject)->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns as wide as their texts, the last one taking the rest, as the Mac's tables were usually set up.
    Table(fObject)->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Table(fObject)->horizontalHeader()->setStretchLastSection(true);
    Table(fObject)->setWordWrap(false);
    Table(fObject)->verticalHeader()->hide();
    // Multiple selection asked for by the window description is kept; every other mode becomes
    // single selection.
    if (Table(fObject)->selectionMode() != QAbstractItemView::ExtendedSelection)
        Table(fObject)->setSelectionMode(QAbstractItemView::SingleSelection);
    QTableView* view = Table(fObject);
    // The lambdas hold the model and the view but not this, since the handle may be gone by the
    // time the signal comes. With the model as context, the connection ends when the model does.
    QObject::connect(view, &QAbstractItemView::doubleClicked, model, [model](const QModelIndex& index) {
        if (model->fDoubleAction)
            model->fDoubleAction(index.isValid() ? index.row() : -1);
    });
    // Has to come after setModel(), which gives the view a new selection model; a connection to
    // the earlier one would hear nothing.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, model, [view, model] {
        if (model->fDelegate != nullptr && !model->fReloading) {
            // A fresh handle for the delegate to use; its constructor finds the model in place and
            // changes nothing.
            NSTableView table(ObjectRef(view));
            model->fDelegate->tableViewSelectionDidChange(table);
        }
    });
}

// Null for an empty handle or a table that has been freed, which is what the other methods test
// before they touch any state.
NSTableViewModel* NSTableView::model() const {
    return Table(fObject) ? dynamic_cast<NSTableViewModel*>(Table(fObject)->model()) : nullptr;
}

std::string NSTableView::name() const {
    return Table(fObject) ? Table(fObject)->objectName().toStdString() : std::string();
}

std::vector<std::string> NSTableView::columnIdentifiers() const {
    NSTableViewModel* m = model();
    return m != nullptr ? m->fIdentifiers : std::vector<std::string>();
}

void NSTableView::addTableColumn(const std::string& identifier, const std::string& title) {
    if (NSTableViewModel* m = model())
        m->addColumn(identifier, title);
}

void NSTableView::setDataSource(NSTableViewDataSource* dataSource) {
    if (NSTableViewModel* m = model()) {
        m->fDataSource = dataSource;
        // The source is called before this returns, so it must be ready to answer by then. A null
        // source empties the table.
        reloadData();
    }
}

void NSTableView::setDelegate(NSTableViewDelegate* delegate) {
    if (NSTableViewModel* m = model())
        m->fDelegate = delegate;
}

// Keeps the selection by row number, not by content. With rows 1 and 4 selected and 3 rows after
// the reload, row 1 stays selected and the delegate hears of one change; if all the rows survive,
// it hears nothing.
void NSTableView::reloadData() {
    NSTableViewModel* m = model();
    if (m == nullptr)
        return;
    const std::vector<NSInteger> before = selectedRowIndexes();
    m->fReloading = true;
    m->reload(*this);
    std::vector<NSInteger> kept;
    for (NSInteger row : before)
        if (row < NSInteger(m->fRows.size()))
            kept.push_back(row);
    selectRowIndexes(kept, false);
    // Cleared before the delegate is called, so that a selection it makes in its callback is
    // reported as usual.
    m->fReloading = false;
    if (kept != before && m->fDelegate != nullptr)
        m->fDelegate->tableViewSelectionDidChange(*this);
}

NSInteger NSTableView::numberOfRows() const {
    NSTableViewModel* m = model();
    return m != nullptr ? NSInteger(m->fRows.size()) : 0;
}

std::string NSTableView::textAt(NSInteger row, const std::string& columnIdentifier) const {
    NSTableViewModel* m = model();
    if (m == nullptr || row < 0 || row >= NSInteger(m->fRows.size()))
        return {};
    // An unknown column gives an empty text, the same as an empty cell; of two columns with one
    // identifier the first is read.
    const auto column = std::find(m->fIdentifiers.begin(), m->fIdentifiers.end(), columnIdentifier);
    if (column == m->fIdentifiers.end())
        return {};
    return m->fRows[std::size_t(row)][std::size_t(column - m->fIdentifiers.begin())];
}

NSInteger NSTableView::selectedRow() const {
    if (!Table(fObject) || Table(fObject)->selectionModel() == nullptr)
        return -1;
    const QModelIndex current = Table(fObject)->selectionModel()->currentIndex();
    // The current cell can stay on a row that is no longer selected, for instance after
    // deselectAll(), so it counts only if its row is selected. Otherwise the highest selected row
    // is given: with rows 2 and 5 selected and row 7 current, the result is 5.
    if (current.isValid() && Table(fObject)->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const std::vector<NSInteger> rows = selectedRowIndexes();
    return rows.empty() ? -1 : rows.back();
}

std::vector<NSInteger> NSTableView::selectedRowIndexes() const {
    std::vector<NSInteger> rows;
    if (!Table(fObject) || Table(fObject)->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : Table(fObject)->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt lists the rows in the order of its selection ranges; sorting gives callers ascending rows
    // and makes the last one the highest.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void NSTableView::selectRowIndexes(const std::vector<NSInteger>& rows, bool extend) {
    NSTableViewModel* m = model();
    if (m == nullptr)
        return;
    QItemSelectionModel* selection = Table(fObject)->selectionModel();
    // Reported to the delegate as a change of its own if something was selected, apart from the
    // rows selected below, unless a reload is under way.
    if (!extend)
        selection->clearSelection();
    const int columns = std::max(1, m->columnCount(QModelIndex()));
    for (NSInteger row : rows) {
        if (row < 0 || row >= NSInteger(m->fRows.size()))
            continue;
        const QModelIndex first = m->index(int(row), 0);
        // Selects from the first to the last column, because the view's whole-row behaviour does
        // not apply to calls on the selection model, and selectedRows() lists only rows selected
        // in every column.
        selection->select(QItemSelection(first, m->index(int(row), columns - 1)), QItemSelectionModel::Select);
        // Moves the current cell without touching the selection, so the last valid row in the list
        // is the one selectedRow() gives: rows 5, 2 leave 2 as the current row.
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    }
}

void NSTableView::deselectAll() {
    if (Table(fObject) && Table(fObject)->selectionModel() != nullptr)
        Table(fObject)->selectionModel()->clearSelection();
}

void NSTableView::setAllowsMultipleSelection(bool allows) {
    if (Table(fObject))
        Table(fObject)->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
}

void NSTableView::setDoubleAction(std::function<void(NSInteger)> action) {
    // Kept in the model, so the action still works after this handle is gone.
    if (NSTableViewModel* m = model())
        m->fDoubleAction = std::move(action);
}

} // namespace cocoa
