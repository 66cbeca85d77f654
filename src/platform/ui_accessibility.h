#pragma once
// What assistive technology (a screen reader, through Qt's accessibility bridge) reads of the
// controls that the runtime draws itself.
//
// Labels have no widget (ui_label_layer.h): the accessible interface of the widget that draws
// them gives them as its children, after its child widgets, each one a label (role StaticText)
// with its caption as name and text, its place and its states. A hidden label is left out. A
// label's accessible object is made only when assistive technology asks for it, and a caption
// change is told (NameChanged) only while someone listens and the label's widget shows.
//
// The labels of one container may be read as a table instead (setLabelTable): a grid of cells,
// each a label, whose parts are the labels drawn over it.

#include <QString>
#include <functional>
#include <vector>

class QAccessibleEvent;
class QComboBox;
class QObject;
class QWidget;

namespace rt {

class Container;
class Label;
class LabelLayer;

// Rows x Columns cells, row by row, under one header per column (a label anywhere on the form).
// A cell reads its name as name and text; its parts are the shown labels of its container whose
// centre lies in the cell, in the order they are drawn, that show a text. A cell whose name is
// empty is empty: it has no part.
// The action "click" on a cell clicks its label with the left button, as the mouse does.
struct LabelTable {
    int Rows = 0;
    int Columns = 0;
    std::vector<Label*> Cells;
    std::vector<Label*> Headers;
    std::function<QString(const Label& Cell)> CellName;
    std::function<bool(const Label& Cell)> CellSelected;
};

// The labels of container are read as Table (its cells and their parts are labels on it).
void setLabelTable(Container& container, LabelTable table);

// A caption as it reads: without the "&" that marks an access key (of "&&" one stays).
QString withoutAccessKey(const QString& caption);

// True when something reads accessibility events: the platform's bridge to assistive
// technology, or an update handler installed in the process (QAccessible::installUpdateHandler).
bool accessibilityListening();
// Hands an event to what listens. Qt gives events to an installed update handler only while its
// bridge is active; an in-process handler gets the runtime's own events whatever the platform.
void notifyAccessibility(QAccessibleEvent& event);

// For the runtime: host began to draw labels. Makes sure its accessible interface is the one
// that gives them.
void labelHostMade(QWidget* host);
// For the runtime: the labels of layer were shown or hidden with their widget, by the program
// (not by the window system: a window minimised and restored). Only labels that assistive
// technology knows are told, and of a table none: a shown one is renewed.
void labelsShownWithHost(const LabelLayer& layer, bool shown);
// True when the label has an accessible object: assistive technology may have looked at it.
bool labelKnown(const Label& label);
// The object that assistive technology knows for object (a widget or a label), if any, is
// dropped: the next look at object, or its next event, makes a new one.
void renewAccessibleObject(QObject* object);

// A cell of a table of labels was selected or unselected (LabelTable::CellSelected): told as a
// selection of the table, and the cell selected as focused while the keyboard focus lies in its
// window and on none of its controls, as a view tells its current item.
void cellSelectionChanged(Label& cell);

// A combo box that has the focus shows a new value: told as the row of its list focused, as when
// the list is open. (A screen reader takes no news from a closed combo box of this toolkit.)
void comboValueChanged(QComboBox* combo);

// Watches, once, the widgets of the program: a widget shown is a new object for the bus; a list
// or tree that takes the focus tells its current item after itself, as it tells an item that
// becomes current; and when a popup closes (a name field's list of completions) while no window
// is active, the window that the window system gave the focus meanwhile is activated, as Qt would
// have done had the popup not been open.
void watchWidgets();

} // namespace rt
