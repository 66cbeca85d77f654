#include "ui_accessibility.h"

#include "ui_controls.h"
#include "ui_form.h"
#include "ui_form_windows.h"
#include "ui_label_layer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <unordered_set>

namespace rt {

namespace {

// The action that clicks a table's cell: the name AT-SPI clients look for first.
const QString& clickAction() {
    static const QString name = QStringLiteral("click");
    return name;
}

QAccessible::UpdateHandler installedUpdateHandler() {
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler;
}

// The labels that have an accessible object now: one that a screen reader may have looked at.
// Kept to the end: Qt's cache deletes the objects left when the program ends, after the statics.
std::unordered_set<const QObject*>& labelsWithObjects() {
    static auto* labels = new std::unordered_set<const QObject*>;
    return *labels;
}

// The form whose window holds widget, or nullptr for a widget of no form (Qt's own dialogs).
Form* formOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* window = dynamic_cast<const FormWindow*>(w)) return window->form();
    return nullptr;
}

// True when the keyboard focus lies in container's window on container or on what holds it, not
// on one of the window's controls.
bool focusAround(const QWidget* container) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && container && container->window()->isActiveWindow() &&
           (focus == container || focus->isAncestorOf(container));
}

int cellIndex(const LabelTable& table, const Label* label) {
    const auto at = std::find(table.Cells.begin(), table.Cells.end(), label);
    return at == table.Cells.end() ? -1 : int(at - table.Cells.begin());
}

// The cell of table whose place holds the middle of part (a label that is no cell), or nullptr.
Label* cellHolding(const LabelTable& table, const Label* part) {
    if (cellIndex(table, part) >= 0) return nullptr;
    const QPoint middle = part->placeInHost().center();
    for (Label* cell : table.Cells)
        if (cell->placeInHost().contains(middle)) return cell;
    return nullptr;
}

// The parts of a cell: the shown labels over it that show a text; none in an empty cell.
std::vector<Label*> partsOf(const LabelLayer& layer, const LabelTable& table, const Label* cell) {
    std::vector<Label*> parts;
    if (!table.CellName || table.CellName(*cell).isEmpty()) return parts;
    for (Label* label : layer.labels())
        if (label->Visible() && !label->shownText().isEmpty() && cellHolding(table, label) == cell)
            parts.push_back(label);
    return parts;
}

// The labels that a host gives as its children: a table's cells, or its shown labels.
std::vector<Label*> childLabels(const LabelLayer& layer) {
    if (const LabelTable* table = layer.table()) return table->Cells;
    std::vector<Label*> shown;
    for (Label* label : layer.labels())
        if (label->Visible()) shown.push_back(label);
    return shown;
}

QAccessibleInterface* interfaceOf(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

int indexIn(const std::vector<Label*>& labels, const QAccessibleInterface* child) {
    if (!child) return -1;
    const auto at = std::find(labels.begin(), labels.end(), child->object());
    return at == labels.end() ? -1 : int(at - labels.begin());
}

// A text the user does not change, read whole from what a control shows: nothing is selected, the
// caret stays at its start. The characters are not placed one by one: each lies in the control's
// place, which puts the text on its line for a reader that lays out what it reads by place (Orca's
// flat review).
class ShownText : public QAccessibleTextInterface {
public:
    virtual QString shown() const = 0;
    virtual QRect shownAt() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int offset) const override {
        return offset >= 0 && offset < characterCount() ? shownAt() : QRect();
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

// One label: role StaticText, its shown text as name and text; or, in a table, a cell with its
// name as name and text, and its parts as children.
class LabelAccessible : public QAccessibleObject,
                        public ShownText,
                        public QAccessibleTableCellInterface,
                        public QAccessibleActionInterface {
public:
    explicit LabelAccessible(Label* label) : QAccessibleObject(label), label_(label) {
        labelsWithObjects().insert(label);
    }
    ~LabelAccessible() override { labelsWithObjects().erase(label_); }

    Label* label() const { return static_cast<Label*>(object()); }
    const LabelLayer* layer() const {
        const Label* l = label();
        return l ? LabelLayer::find(l->host()) : nullptr;
    }
    const LabelTable* labelTable() const {
        const LabelLayer* l = layer();
        return l ? l->table() : nullptr;
    }
    // The label's place among the table's cells, -1 when it is none.
    int cell() const {
        const LabelTable* t = labelTable();
        return t ? cellIndex(*t, label()) : -1;
    }
    std::vector<Label*> parts() const {
        return cell() >= 0 ? partsOf(*layer(), *labelTable(), label()) : std::vector<Label*>();
    }

    bool isValid() const override { return label() && label()->host(); }

    QAccessibleInterface* parent() const override {
        if (!isValid()) return nullptr;
        if (const LabelTable* t = labelTable())
            if (Label* holder = cellHolding(*t, label())) return interfaceOf(holder);
        return interfaceOf(label()->host());
    }
    QAccessibleInterface* child(int index) const override {
        const std::vector<Label*> p = parts();
        return index >= 0 && index < int(p.size()) ? interfaceOf(p[size_t(index)]) : nullptr;
    }
    int childCount() const override { return int(parts().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return indexIn(parts(), child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (Label* part : parts())
            if (QAccessibleInterface* iface = interfaceOf(part); iface->rect().contains(x, y))
                return iface;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Description) return label()->ToolTipText();
        if (t != QAccessible::Name) return {};
        if (cell() >= 0)
            return labelTable()->CellName ? labelTable()->CellName(*label()) : QString();
        return label()->shownText();
    }
    QAccessible::Role role() const override {
        if (cell() >= 0) return QAccessible::Cell;
        return isValid() && label()->tableHeader() ? QAccessible::ColumnHeader
                                                   : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const Label* l = label();
        if (!l->Visible() || !l->host()->isVisible()) s.invisible = true;
        if (!l->shownEnabled()) s.disabled = true;
        if (cell() >= 0) {
            s.selectable = true;
            s.selected = isSelected();
            s.focusable = true;
            s.focused = s.selected && focusAround(l->host());
        }
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect place = label()->placeInHost();
        return QRect(label()->host()->mapToGlobal(place.topLeft()), place.size());
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> related;
        const Form* form = isValid() ? label()->form() : nullptr;
        if (!form || !(match & QAccessible::Labelled)) return related;
        for (const auto& [field, itsLabel] : form->fieldLabels())
            if (itsLabel == label() && field->widget())
                related.append({interfaceOf(field->widget()), QAccessible::Labelled});
        return related;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        const bool isCell = cell() >= 0;
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(static_cast<ShownText*>(this));
        case QAccessible::TableCellInterface:
            return isCell ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
        case QAccessible::ActionInterface:
            return isCell ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
        default:
            return nullptr;
        }
    }

    // ---- Text, read only: the shown text, a cell's name ----
    using ShownText::text;
    QString shown() const override { return text(QAccessible::Name); }
    QRect shownAt() const override { return rect(); }

    // ---- Table cell ----
    bool isSelected() const override {
        const LabelTable* t = labelTable();
        return t && t->CellSelected && t->CellSelected(*label());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const LabelTable* t = labelTable();
        const int column = columnIndex();
        if (!t || column >= int(t->Headers.size()) || !t->Headers[size_t(column)]) return {};
        return {interfaceOf(t->Headers[size_t(column)])};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        const LabelTable* t = labelTable();
        return t && t->Columns > 0 ? cell() % t->Columns : 0;
    }
    int rowIndex() const override {
        const LabelTable* t = labelTable();
        return t && t->Columns > 0 ? cell() / t->Columns : 0;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override {
        return isValid() ? interfaceOf(label()->host()) : nullptr;
    }

    // ---- Action: a cell clicks as the mouse does ----
    QStringList actionNames() const override { return {clickAction()}; }
    void doAction(const QString& name) override {
        if (name != clickAction() || !isValid() || !label()->Visible()) return;
        if (LabelLayer* l = LabelLayer::find(label()->host())) l->click(label());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const QObject* label_; // the key of labelsWithObjects(), also once the label is gone
};

// The widget that draws labels, or a form's own window: its child widgets and, after them, its
// labels; or a table of its labels. A group box keeps what Qt gives one: its title as name, the
// label of what it holds.
class LabelHostAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit LabelHostAccessible(QWidget* host)
        : QAccessibleWidget(host, qobject_cast<QGroupBox*>(host) ? QAccessible::Grouping
                                                                 : QAccessible::Client) {}

    const LabelLayer* layer() const { return LabelLayer::find(widget()); }
    const LabelTable* labelTable() const {
        const LabelLayer* l = layer();
        return l ? l->table() : nullptr;
    }
    std::vector<Label*> labels() const {
        const LabelLayer* l = layer();
        return l ? childLabels(*l) : std::vector<Label*>();
    }
    // A table's cells come first, as table readers count them; other labels follow the widgets.
    int labelsFrom() const { return labelTable() ? 0 : QAccessibleWidget::childCount(); }

    int childCount() const override {
        return QAccessibleWidget::childCount() + int(labels().size());
    }
    QAccessibleInterface* child(int index) const override {
        const std::vector<Label*> l = labels();
        const int first = labelsFrom();
        if (index >= first && index < first + int(l.size()))
            return interfaceOf(l[size_t(index - first)]);
        return QAccessibleWidget::child(index < first ? index : index - int(l.size()));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<Label*> l = labels();
        if (const int at = indexIn(l, child); at >= 0) return labelsFrom() + at;
        const int widgetAt = QAccessibleWidget::indexOfChild(child);
        if (widgetAt < 0) return -1;
        return labelTable() ? int(l.size()) + widgetAt : widgetAt;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        if (QWidget* w = widget()->childAt(at)) {
            while (w->parentWidget() != widget())
                w = w->parentWidget();
            return interfaceOf(w);
        }
        Label* label = LabelLayer::labelAt(widget(), at);
        if (label && labelTable())
            if (Label* cell = cellHolding(*labelTable(), label)) label = cell;
        return label ? interfaceOf(label) : nullptr;
    }

    QAccessible::Role role() const override {
        if (labelTable()) return QAccessible::Table;
        // A form's own window reads as a window, or as a dialog while it is shown modal.
        if (const auto* window = dynamic_cast<const FormWindow*>(widget());
            window && window->isWindow() && window->form())
            return window->form()->isModal() ? QAccessible::Dialog : QAccessible::Window;
        return QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        const auto* box = qobject_cast<QGroupBox*>(widget());
        if (box && t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutAccessKey(box->title());
        return QAccessibleWidget::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        const auto* box = qobject_cast<QGroupBox*>(widget());
        if (box && !box->title().isEmpty() && (match & QAccessible::Labelled))
            for (int i = 0; i < QAccessibleWidget::childCount(); ++i)
                related.append({QAccessibleWidget::child(i), QAccessible::Labelled});
        return related;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface && labelTable())
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // ---- Table ----
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        const LabelTable* t = labelTable();
        if (!t || row < 0 || column < 0 || row >= t->Rows || column >= t->Columns) return nullptr;
        const size_t at = size_t(row * t->Columns + column);
        return at < t->Cells.size() ? interfaceOf(t->Cells[at]) : nullptr;
    }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (const LabelTable* t = labelTable(); t && t->CellSelected)
            for (Label* cell : t->Cells)
                if (t->CellSelected(*cell)) cells.append(interfaceOf(cell));
        return cells;
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QString columnDescription(int column) const override {
        const LabelTable* t = labelTable();
        if (!t || column < 0 || column >= int(t->Headers.size()) || !t->Headers[size_t(column)])
            return {};
        return t->Headers[size_t(column)]->shownText();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return labelTable() ? labelTable()->Columns : 0; }
    int rowCount() const override { return labelTable() ? labelTable()->Rows : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// A combo box of a form. Qt's own reads its current text as its name on this platform and leaves
// its label to a "labelled by" relation, which it finds only for a label widget: this one relates
// it to the label that names it on its form. Its current text is its text as well: a screen
// reader takes a combo's value from a selection interface that Qt's bridge lacks here, else from
// its text. It holds its list, and its text field when it is editable, as Qt's does; its action
// opens or closes the list.
class ComboAccessible : public QAccessibleWidget, public ShownText {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
    QString shown() const override {
        return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
    }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name && t != QAccessible::Value) return QAccessibleWidget::text(t);
        // A combo that no label names reads the name its form gives it (what it holds).
        if (t == QAccessible::Name)
            if (const Form* form = formOf(widget()))
                for (const auto& [field, label] : form->fieldLabels())
                    if (field->widget() == widget() && !label &&
                        !form->givenFieldName(field).isEmpty())
                        return form->givenFieldName(field);
        return shown();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // An editable combo's text is its field's.
        if (type == QAccessible::TextInterface && !combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(static_cast<ShownText*>(this));
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    int childCount() const override { return combo()->isEditable() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) return interfaceOf(combo()->view());
        if (index == 1 && combo()->isEditable()) return interfaceOf(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        return combo()->isEditable() && child->object() == combo()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        const Form* form = (match & QAccessible::Label) ? formOf(widget()) : nullptr;
        if (form)
            for (const auto& [field, label] : form->fieldLabels())
                if (label && field->widget() == widget())
                    related.append({interfaceOf(label), QAccessible::Label});
        return related;
    }
    QStringList actionNames() const override { return {showMenuAction()}; }
    void doAction(const QString& name) override {
        if (name != showMenuAction()) return;
        if (combo()->view()->isVisible())
            combo()->hidePopup();
        else
            combo()->showPopup();
    }
    using ShownText::text;
    QRect shownAt() const override { return rect(); }
};

// An option button of a form. The runtime keeps the buttons of one container exclusive itself,
// and Qt reads a radio button that it does not keep exclusive as a check box: this one reads as
// the radio button it is, with its caption as name, checked or not, and a click as its action.
class OptionAccessible : public QAccessibleWidget {
public:
    explicit OptionAccessible(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QRadioButton* button() const { return static_cast<QRadioButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return withoutAccessKey(button()->text());
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            if (widget()->isEnabled()) button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

// The program itself, as Qt gives it (its windows), and the popup menus open now without an
// owner, which Qt leaves out: a screen reader finds the menu it reads among the program's
// windows, its parent.
class ApplicationAccessible : public QAccessibleApplication {
public:
    static std::vector<QMenu*> openMenus() {
        std::vector<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(window);
                menu && !menu->parentWidget() && menu->isVisible())
                menus.push_back(menu);
        return menus;
    }

    int childCount() const override {
        return QAccessibleApplication::childCount() + int(openMenus().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) return QAccessibleApplication::child(index);
        const std::vector<QMenu*> menus = openMenus();
        return index - windows < int(menus.size()) ? interfaceOf(menus[size_t(index - windows)])
                                                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const int at = QAccessibleApplication::indexOfChild(child); at >= 0) return at;
        const std::vector<QMenu*> menus = openMenus();
        const auto at = std::find(menus.begin(), menus.end(), child ? child->object() : nullptr);
        return at == menus.end() ? -1
                                 : QAccessibleApplication::childCount() + int(at - menus.begin());
    }
};

// True for the pages' stack of a tab control of a form and for the area of a form's child
// windows: panes that the user sees as no pane of their own, named by nothing.
bool unseenPane(const QWidget* widget) {
    const bool stack = qobject_cast<const QStackedWidget*>(widget) &&
                       qobject_cast<const QTabWidget*>(widget->parentWidget());
    return (stack || qobject_cast<const QMdiArea*>(widget)) && formOf(widget);
}

QAccessibleInterface* labelFactory(const QString&, QObject* object) {
    if (!object) return nullptr;
    if (object == qApp) return new ApplicationAccessible;
    if (object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        const bool formWindow = widget->isWindow() && dynamic_cast<FormWindow*>(widget);
        if (LabelLayer::find(widget) || formWindow) return new LabelHostAccessible(widget);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && formOf(combo))
            return new ComboAccessible(combo);
        if (auto* option = qobject_cast<QRadioButton*>(widget); option && formOf(option))
            return new OptionAccessible(option);
        // A filler, which a screen reader passes over, rather than a layered pane it names.
        if (unseenPane(widget)) return new QAccessibleWidget(widget, QAccessible::Client);
        return nullptr;
    }
    if (auto* label = dynamic_cast<Label*>(object)) return new LabelAccessible(label);
    return nullptr;
}

void installFactory() {
    // Installed once widgets have their own factory, and so asked before it.
    static const bool installed = [] {
        QAccessible::installFactory(labelFactory);
        // The program's object, should Qt have made its own already.
        if (QAccessibleInterface* app = qApp ? interfaceOf(qApp) : nullptr;
            app && !dynamic_cast<ApplicationAccessible*>(app))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(app));
        return true;
    }();
    (void)installed;
}

// The row of index among the rows view shows, as its accessible table counts them: in a tree,
// the rows of the expanded branches above it count too.
int shownRow(const QAbstractItemView& view, const QModelIndex& index) {
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    if (!tree) return index.row();
    int row = 0;
    for (QModelIndex above = tree->indexAbove(index); above.isValid();
         above = tree->indexAbove(above))
        ++row;
    return row;
}

// Tells item of view focused, as the view does for an item that becomes current while it has the
// focus.
void tellItemFocused(QAbstractItemView* view, const QModelIndex& item) {
    QAccessibleInterface* iface = interfaceOf(view);
    QAccessibleTableInterface* table = iface ? iface->tableInterface() : nullptr;
    if (!item.isValid() || !table) return;
    QAccessibleInterface* cell = table->cellAt(shownRow(*view, item), item.column());
    const int child = cell ? iface->indexOfChild(cell) : -1;
    if (child < 0) return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(child);
    notifyAccessibility(event);
}

// The top-level widget whose window the window system gave the keyboard focus, when Qt made no
// window active for it: a popup was open then, and Qt leaves the activation of the window under
// a closing popup to the popup, which knows of no window.
void activateFocusWindow() {
    if (QApplication::activeWindow() || QApplication::activePopupWidget()) return;
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowHandle() == focus && window->isVisible()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(window);
            QT_WARNING_POP
            return;
        }
}

class WidgetWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::FocusIn) return false;
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (type == QEvent::FocusIn) {
            // After the view's own focus, which Qt tells once the widget has taken it.
            auto* view = qobject_cast<QAbstractItemView*>(widget);
            if (view && accessibilityListening())
                QTimer::singleShot(0, view, [view] {
                    if (view->hasFocus()) tellItemFocused(view, view->currentIndex());
                });
        } else if (!event->spontaneous()) {
            // Shown by the program (the window system shows a window restored, which Qt tells
            // as nothing new).
            if (type == QEvent::Show)
                renewAccessibleObject(widget);
            else if (widget->windowType() == Qt::Popup)
                QTimer::singleShot(0, qApp, [] { activateFocusWindow(); });
        }
        return false;
    }
};

} // namespace

QString withoutAccessKey(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i; // the marked letter, or one "&"
        text += caption[i];
    }
    return text;
}

bool accessibilityListening() {
    return QAccessible::isActive() || installedUpdateHandler();
}

void notifyAccessibility(QAccessibleEvent& event) {
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
    else if (const QAccessible::UpdateHandler handler = installedUpdateHandler())
        handler(&event);
}

void labelHostMade(QWidget* host) {
    installFactory();
    // An interface that Qt made for the host before it drew labels does not give them.
    if (!accessibilityListening()) return;
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(host);
    if (made && !dynamic_cast<LabelHostAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void labelsShownWithHost(const LabelLayer& layer, bool shown) {
    if (!accessibilityListening()) return;
    // A table's cells and parts are reached through the table, which its host's showing makes
    // a new object: renewed, they need no news of their own (a month's grid has 336 labels).
    const bool told = !layer.table();
    for (Label* label : layer.labels()) {
        // A label hidden by itself stays so; one that nothing knows is made as it is when a
        // reader first asks for it.
        if (!label->Visible() || !labelsWithObjects().count(label)) continue;
        if (shown) renewAccessibleObject(label);
        if (!told) continue;
        QAccessibleEvent event(label, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        notifyAccessibility(event);
    }
}

bool labelKnown(const Label& label) {
    return labelsWithObjects().count(&label) != 0;
}

void renewAccessibleObject(QObject* object) {
    if (!object || !accessibilityListening()) return;
    // A label's object is made only when asked for; a widget's is looked up (Qt makes one for
    // the lookup when there is none, and it goes at once).
    if (!object->isWidgetType() && !labelsWithObjects().count(object)) return;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

void cellSelectionChanged(Label& cell) {
    const LabelLayer* layer = accessibilityListening() ? LabelLayer::find(cell.host()) : nullptr;
    const LabelTable* table = layer ? layer->table() : nullptr;
    if (!table || cellIndex(*table, &cell) < 0) return;
    const bool selected = table->CellSelected && table->CellSelected(cell);
    QAccessibleEvent change(&cell,
                            selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    notifyAccessibility(change);
    if (selected && focusAround(cell.host())) {
        QAccessibleEvent focus(&cell, QAccessible::Focus);
        notifyAccessibility(focus);
    }
}

void comboValueChanged(QComboBox* combo) {
    if (!accessibilityListening() || !combo->hasFocus() || combo->view()->isVisible()) return;
    const QModelIndex row =
        combo->model()->index(combo->currentIndex(), combo->modelColumn(), combo->rootModelIndex());
    tellItemFocused(combo->view(), row);
}

void watchWidgets() {
    installFactory();
    static QPointer<WidgetWatcher> watcher;
    if (watcher || !qApp) return;
    watcher = new WidgetWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

void setLabelTable(Container& container, LabelTable table) {
    for (Label* header : table.Headers)
        if (header) header->setTableHeader(true);
    LabelLayer::of(container.clientWidget())
        .setTable(std::make_unique<LabelTable>(std::move(table)));
}

} // namespace rt
