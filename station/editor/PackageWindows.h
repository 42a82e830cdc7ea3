// The print package windows: the package list (view 1380) that makes, edits, deletes, loads and saves packages,
// the package editor (view 1381) with its item grid, and the package chooser (view 1385) that other windows pose
// to ask for one package. Every one of them shows and edits the one package record gPrintPackage; the store keeps
// the packages (numbered from 1, without an upper limit).
#pragma once

#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/TGridView.h"
#include "platform/macapp/TWindow.h"
#include "prefs/PrintPackages.h"

enum : SInt16 {
    kPackageListWindowView = 1380,
    kPackageEditWindowView = 1381,
    kPackageChooserWindowView = 1385,
    kPackageItemQuantityView = 1028,
    kDeletePackageAlert = 1007,
};

// The package being shown or edited.
extern tPrintPackage gPrintPackage;

// The list of stored packages, by name. In a package chooser (identifier 'pcsl') the selected package is shown in
// the window's item grid 'pack'.
class TPackageListView : public TTextListView {
public:
    TPackageListView() = default;
    TPackageListView(const TPackageListView&) = default;
    TPackageListView* Clone() const override { return new TPackageListView(*this); }
    // One item per stored package (none without a package store); a chooser selects package 1.
    void DoPostCreate(TDocument* itsDocument) override;
    void GetItemText(long item, CStr255_AC& text) override;
    // Up and down move a single selection and scroll it into view; other keys go on.
    void DoKeyEvent(TToolboxEvent* event) override;
    // A chooser shows the clicked package; the package list opens it on a double click and enables Edit and Delete.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    void SelectItem(SInt16 item, bool extend, bool highlight, bool select) override;
    // Lists the stored packages again.
    void Reload();

private:
    void ShowInGrid(SInt16 item);
};
MA_DECLARE_CLASS(TPackageListView)

// The items of gPrintPackage: printer name, canvas name and quantity, one row each.
class TPackageItemGridView : public TTextGridView {
public:
    TPackageItemGridView() = default;
    TPackageItemGridView(const TPackageItemGridView&) = default;
    TPackageItemGridView* Clone() const override { return new TPackageItemGridView(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    // Reads package n into gPrintPackage and shows a row per item.
    void SetPackageNumber(SInt16 number);
    void GetText(const GridCell& cell, CStr255_AC& text) override;
    // Selects the clicked row and shows its printer and canvas in the editor's pop-ups; a double click asks for the
    // row's quantity.
    void DoMouseCommand(CLongPoint_AC& theMouse, TToolboxEvent* event, CPoint_AC hysteresis) override;
    // The quantity window (1028) for the last selected row; true when a new quantity was entered.
    bool EditQuantity();
    // Shows the item's printer and canvas in the window's 'prtr' and 'size' pop-ups.
    void ShowItemInPopups(SInt16 row);
};
MA_DECLARE_CLASS(TPackageItemGridView)

class TPackageEditWindow : public TWindow {
public:
    TPackageEditWindow() = default;
    TPackageEditWindow(const TPackageEditWindow&) = default;
    TPackageEditWindow* Clone() const override { return new TPackageEditWindow(*this); }
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;
    // Writes the package when the window ended with OK.
    void Close() override;

    // A new package shows only its name "Package n"; an existing one is read into gPrintPackage and shown.
    void SetPackageNumber(SInt16 number, bool newPackage);
    void SetSave(bool save) { fSave = save; }
    // Adds the chosen printer's chosen canvas with quantity 1; refused at 10 items and for a canvas whose template
    // is missing.
    void AddItemToPackage();
    void RemoveItemFromPackage(SInt16 row);
    // gPrintPackage from the window, stored as package n.
    void WritePackage();
    // The canvas pop-up 'size': every slot 1 to 40 of the printer of that 'prtr' item.
    void SetupCanvasMenu(SInt16 printerItem);

    SInt16 GetPackageNumber() const { return fPackageNumber; }

private:
    SInt16 fPackageNumber = 0;
    bool fNewPackage = false;
    bool fSave = false;
};
MA_DECLARE_CLASS(TPackageEditWindow)

class TPackageWindow : public TWindow {
public:
    TPackageWindow() = default;
    TPackageWindow(const TPackageWindow&) = default;
    // The package to print goes back to 1 when it is no longer stored.
    ~TPackageWindow() override;
    TPackageWindow* Clone() const override { return new TPackageWindow(*this); }
    // Edit and Delete wait for a selected package.
    void DoPostCreate(TDocument* itsDocument) override;
    void DoEvent(EventNumber eventNumber, TEventHandler* source, TEvent* event) override;

    // The package editor posed for a new package (number count + 1, from an empty record) or the selected one.
    void OpenNewPackageWindow();
    void OpenEditPackageWindow();

private:
    TPackageListView* List();
    void EnableEditButtons(bool enable);
};
MA_DECLARE_CLASS(TPackageWindow)

// The package chooser posed once: its dismisser, with the package selected in its list (unchanged when none is).
IDType ChoosePackageFromList(SInt16& package);

void RegisterPackageWindowClasses();
