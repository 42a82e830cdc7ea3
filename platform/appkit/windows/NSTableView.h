// A table of rows over a data source, as AppKit's NSTableView, on a Qt table view: the data source answers the
// number of rows and the text of a row in a column named by its identifier; the delegate hears selection changes;
// a double click runs the double action. The text shown is asked again at each reload, never kept by the table
// beyond it, so a row always shows what its data source says now. NSTableView is a handle to a widget it does not
// own; copies are handles to the same table.
//
// Columns come from the window description: the table's dynamic property "columnIdentifiers" (a string list)
// names them, "columnTitles" gives their headings (the identifiers when missing); addTableColumn adds more.
#pragma once

#include "platform/appkit/windows/NSWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace cocoa {

class NSTableView;

class NSTableViewDataSource {
public:
    virtual ~NSTableViewDataSource() = default;
    virtual NSInteger numberOfRowsInTableView(NSTableView& tableView) = 0;
    // UTF-8.
    virtual std::string objectValueForTableColumn(NSTableView& tableView, const std::string& columnIdentifier,
                                                  NSInteger row) = 0;
};

class NSTableViewDelegate {
public:
    virtual ~NSTableViewDelegate() = default;
    virtual void tableViewSelectionDidChange(NSTableView& tableView) = 0;
};

class NSTableView {
public:
    static const NSObjectKind& Kind();

    explicit NSTableView(NSObjectRef object);

    const NSObjectRef& object() const { return fObject; }
    // The table's object name in its description, to tell two tables of one data source apart.
    std::string name() const;

    // Columns
    std::vector<std::string> columnIdentifiers() const;
    void addTableColumn(const std::string& identifier, const std::string& title);

    // Data source and delegate: neither is owned; each must outlive the table or be unset first.
    void setDataSource(NSTableViewDataSource* dataSource);
    void setDelegate(NSTableViewDelegate* delegate);
    // Asks the data source again; the selected rows stay selected while they exist.
    void reloadData();
    NSInteger numberOfRows() const;
    // The text the row shows in the column (as the data source said at the last reload).
    std::string textAt(NSInteger row, const std::string& columnIdentifier) const;

    // Selection
    // The last selected row, -1 when none.
    NSInteger selectedRow() const;
    // Every selected row, in ascending order.
    std::vector<NSInteger> selectedRowIndexes() const;
    void selectRowIndexes(const std::vector<NSInteger>& rows, bool extend);
    void deselectAll();
    void setAllowsMultipleSelection(bool allows);

    // Double click: runs with the row clicked.
    void setDoubleAction(std::function<void(NSInteger clickedRow)> action);

private:
    class NSTableViewModel* model() const;

    NSObjectRef fObject;
};

} // namespace cocoa
