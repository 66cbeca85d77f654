/*
 * Keeps each list's rows in a ListRows and mirrors every change into a Qt widget, which only shows
 * them. ListBox and ComboBox wrap each widget edit in pushRowChange: pushing_ is set, and for the
 * combo its signals are blocked too, so the widget's own signals are not read as the user's acts.
 * pushCurrent then shows the chosen row again. The user's acts reach the controls through dispatch
 * into userSelect, userTick and userEdited, which call the same setters that code calls. ListBox
 * caches the widest row's text width for its delegate, and ComboBox builds a new widget whenever
 * its style changes.
 */
#include "ui_lists.h"

#include "core/rt_error.h"
#include "ui_accessibility.h"
#include "ui_dispatch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>

namespace rt {

// ---- Rows ----

void ListRows::add(const QString& text, std::optional<int> index) {
    // With no index and no sorting, the row goes at the end.
    int at = count();
    if (index) {
        // An index equal to count() is allowed and appends. A row placed by index may break the
        // sorted order, so inOrder is dropped.
        if (*index < 0 || *index > count()) rt::raise(ErrInvalidCall);
        at = *index;
        inOrder = false;
    } else if (sorted) {
        // Before the first row that compares higher, letter case ignored.
        auto higher = [&text](const Row& r) {
            return r.text.compare(text, Qt::CaseInsensitive) > 0;
        };
        // For sorted rows this is a binary search. Example: rows "a", "B", "c" and a new "b": "B"
        // compares equal when case is ignored, so it is not higher, and at = 2. Equal texts
        // therefore land after the ones already there, as stable_sort would leave them.
        if (inOrder) {
            at = int(std::partition_point(items.begin(), items.end(),
                                          [&](const Row& r) { return !higher(r); }) -
                     items.begin());
        } else {
            // Once the order is no longer known, the search is linear: the row goes before the
            // first row that compares higher.
            at = int(std::find_if(items.begin(), items.end(), higher) - items.begin());
        }
    } else {
        // An append to an unsorted list leaves the rows in no known order.
        inOrder = false;
    }
    items.insert(items.begin() + at, Row{text, 0, false});
    // chosen = -1 is never moved, since at >= 0. Example: chosen 2 and an insert at 1 gives chosen
    // 3.
    if (chosen >= at) ++chosen; // the chosen row stays chosen
    added = at;
}

void ListRows::remove(int index) {
    items.erase(items.begin() + index);
    if (chosen == index)
        chosen = -1;
    else if (chosen > index)
        --chosen;
    // After a removal, NewIndex names no row.
    added = -1;
}

void ListRows::setText(int index, const QString& text) {
    items[size_t(index)].text = text;
    // A new text can put the row out of place, so the next sorted add scans linearly.
    inOrder = false;
}

void ListRows::clear() {
    items.clear();
    chosen = -1;
    added = -1;
    // An empty list counts as sorted, so the next sorted add can use the binary search.
    inOrder = true;
}

void ListRows::sort() {
    std::stable_sort(items.begin(), items.end(), [](const Row& a, const Row& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    inOrder = true;
}

namespace {

class ComboPopup : public QComboBox {
public:
    explicit ComboPopup(ComboBox* owner) : owner_(owner) {}
    // Qt opens the list (a click, a key): DropDown runs first, and the list stays shut when
    // DropDown fails.
    void showPopup() override {
        if (owner_->onDropDown && !dispatch(owner_->onDropDown)) return;
        QComboBox::showPopup();
    }

private:
    ComboBox* owner_;
};

// A list of rows of one height measures one row only; the delegate makes that row as wide as
// the widest text, so that no row is cut and the list scrolls across to its end.
class WidestRowDelegate : public QStyledItemDelegate {
public:
    WidestRowDelegate(const ListBox* owner, QObject* parent)
        : QStyledItemDelegate(parent), owner_(owner) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const int own = option.fontMetrics.horizontalAdvance(index.data().toString());
        // With uniform item sizes the view measures one row only, so that row's hint carries the
        // widest text. Example: widest 120 px and own 80 px adds 40 px to the width.
        size.setWidth(size.width() + std::max(0, owner_->widestRowText() - own));
        return size;
    }

private:
    const ListBox* owner_;
};
} // namespace

// ---- ListBox ----

ListBox::ListBox(Container& parent, const QString& name, int index)
    : Control(ControlKind::ListBox, parent, name, index) {
    initColors(vbWindowBackground, vbWindowText);
    list_ = new QListWidget;
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows of one height: the widget lays out a long list without measuring every row.
    list_->setUniformItemSizes(true);
    // The delegate is parented to list_, so it is deleted with the widget.
    list_->setItemDelegate(new WidestRowDelegate(this, list_));
    QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // While pushing_ is set, the row change comes from the control itself, and passing it on
        // would set ListIndex a second time.
        if (!pushing_) dispatch([&] { userSelect(row); });
    });
    QObject::connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (pushing_ || style_ != vbListBoxCheckbox) return;
        const int row = list_->row(item);
        if (row < 0 || row >= ListCount()) return;
        const bool ticked = item->checkState() == Qt::Checked;
        // A tick that already matches the stored one does nothing, so ItemCheck is raised only for
        // a real change.
        if (ticked != rows_.items[size_t(row)].selected) dispatch([&] { userTick(row, ticked); });
    });
    QObject::connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        dispatch([&] { userDoubleClick(list_->row(item)); });
    });
    QObject::connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // Only a multi-select list copies the widget's selection back into the rows. Single
        // selection lives in rows_.chosen.
        if (pushing_ || multiSelect_ == 0) return;
        for (int i = 0; i < ListCount(); ++i)
            rows_.items[size_t(i)].selected = list_->item(i)->isSelected();
    });
    attachWidget(list_);
    // Presses on the viewport must reach filterEvent, where the pressed row is recorded for
    // userDoubleClick.
    addEventSource(list_->viewport());
}

void ListBox::pushColors() {
    pushColorsTo(list_, QPalette::Base, QPalette::Text);
}

void ListBox::pushFont() {
    Control::pushFont();
    // A new font changes every text width, so widestRowText measures all the rows again when next
    // asked.
    widestKnown_ = false;
}

int ListBox::widestRowText() const {
    // Recomputes in O(n) only when invalidated. Otherwise rowTextChanged keeps widest_ current as
    // rows come and go.
    if (!widestKnown_) {
        const QFontMetrics fm = list_->fontMetrics();
        widest_ = 0;
        for (const ListRows::Row& r : rows_.items)
            widest_ = std::max(widest_, fm.horizontalAdvance(r.text));
        widestKnown_ = true;
    }
    return widest_;
}

bool ListBox::rowTextChanged(const QString& added, const QString& removed) {
    // With nothing cached there is nothing to compare, so the width is taken as changed.
    if (!widestKnown_) return true;
    const QFontMetrics fm = list_->fontMetrics();
    const int before = widest_;
    // If the removed text was as wide as the widest, the new widest is unknown until the rows are
    // measured again. Example: widest 120, remove a 120 px row: the cache is dropped and the call
    // returns true.
    if (!removed.isNull() && fm.horizontalAdvance(removed) >= widest_) widestKnown_ = false;
    // Example: widest 100 and an added 120 px text gives 120 and returns true, while an added 80
    // px text returns false.
    if (widestKnown_ && !added.isNull()) widest_ = std::max(widest_, fm.horizontalAdvance(added));
    return !widestKnown_ || widest_ != before;
}

QListWidgetItem* ListBox::makeRow(const ListRows::Row& row) const {
    auto* item = new QListWidgetItem(row.text);
    if (style_ == vbListBoxCheckbox) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.selected ? Qt::Checked : Qt::Unchecked);
    }
    return item;
}

template <class Change> void ListBox::pushRowChange(Change change) {
    pushing_ = true;
    // pushCurrent runs after pushing_ is cleared and sets it again itself, so the current row is
    // shown even when the change moved it.
    change();
    pushing_ = false;
    pushCurrent();
}

void ListBox::pushRows() {
    pushRowChange([this] {
        list_->clear();
        for (const ListRows::Row& r : rows_.items)
            list_->addItem(makeRow(r));
        // The widget's selection is rebuilt from the stored flags. Single selection is restored by
        // pushCurrent.
        if (multiSelect_ != 0)
            for (int i = 0; i < ListCount(); ++i)
                if (rows_.items[size_t(i)].selected) list_->item(i)->setSelected(true);
    });
}

void ListBox::pushCurrent() {
    pushing_ = true;
    if (multiSelect_ == 0) {
        // setCurrentRow(-1) may leave a selection behind, hence the explicit clear.
        list_->setCurrentRow(rows_.chosen, QItemSelectionModel::ClearAndSelect);
        if (rows_.chosen < 0) list_->clearSelection();
    } else {
        // The selection of a multi-select list is the rows' own.
        list_->setCurrentRow(rows_.chosen, QItemSelectionModel::NoUpdate);
    }
    pushing_ = false;
}

void ListBox::pushRowSelected(int index) {
    pushing_ = true;
    QListWidgetItem* item = list_->item(index);
    const bool selected = rows_.items[size_t(index)].selected;
    // pushing_ keeps itemChanged and itemSelectionChanged from writing this value back into the
    // rows.
    if (style_ == vbListBoxCheckbox) item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    if (multiSelect_ != 0) item->setSelected(selected);
    pushing_ = false;
}

void ListBox::checkIndex(int index) const {
    // ErrInvalidCall, run-time error 5 according to the header, for any row outside 0 .. ListCount
    // - 1.
    if (index < 0 || index >= ListCount()) rt::raise(ErrInvalidCall);
}

void ListBox::setStyle(int style) {
    if (style != vbListBoxStandard && style != vbListBoxCheckbox) rt::raise(ErrInvalidProperty);
    style_ = style;
    // The rows are built anew so that every row gains or loses its check box.
    pushRows();
}

void ListBox::setMultiSelect(int mode) {
    if (mode < 0 || mode > 2) rt::raise(ErrInvalidProperty);
    multiSelect_ = mode;
    list_->setSelectionMode(mode == 0   ? QAbstractItemView::SingleSelection
                            : mode == 1 ? QAbstractItemView::MultiSelection
                                        : QAbstractItemView::ExtendedSelection);
}

void ListBox::setSorted(bool on) {
    rows_.sorted = on;
    if (!on) return;
    // Turning sorting off keeps the current order. Turning it on sorts once, and later adds keep
    // the order.
    rows_.sort();
    pushRows();
}

void ListBox::AddItem(const QString& item, std::optional<int> index) {
    rows_.add(item, index);
    // The widget lays its rows out again after an insert or a removal.
    rowTextChanged(item, QString());
    pushRowChange(
        [this] { list_->insertItem(rows_.added, makeRow(rows_.items[size_t(rows_.added)])); });
}

void ListBox::RemoveItem(int index) {
    checkIndex(index);
    // This must run before the removal, while the row's old text can still be read.
    rowTextChanged(QString(), rows_.text(index));
    rows_.remove(index);
    // takeItem hands over the item, which is then deleted here.
    pushRowChange([&] { delete list_->takeItem(index); });
}

void ListBox::Clear() {
    rows_.clear();
    widest_ = 0;
    // An empty list has a known widest width of 0, so no measuring is needed.
    widestKnown_ = true;
    pushRowChange([this] { list_->clear(); });
}

QString ListBox::List(int index) const {
    return rows_.text(index);
}

void ListBox::setList(int index, const QString& text) {
    if (index == ListCount()) {
        AddItem(text, index);
        return;
    }
    checkIndex(index);
    // This is measured before setText replaces the old text. True means the rows' width changed.
    const bool wider = rowTextChanged(text, rows_.text(index));
    rows_.setText(index, text);
    pushing_ = true;
    list_->item(index)->setText(text);
    pushing_ = false;
    // A new text alone does not lay the rows out again.
    if (wider) list_->doItemsLayout();
}

void ListBox::setListIndex(int index) {
    if (index < -1 || index >= ListCount()) rt::raise(ErrInvalidProperty);
    // Setting the same index raises nothing.
    if (index == rows_.chosen) return;
    rows_.chosen = index;
    pushCurrent();
    changed(Property::ListIndex);
}

bool ListBox::Selected(int index) const {
    checkIndex(index);
    if (style_ == vbListBoxCheckbox || multiSelect_ != 0)
        return rows_.items[size_t(index)].selected;
    return index == rows_.chosen;
}

void ListBox::setSelected(int index, bool selected) {
    checkIndex(index);
    if (style_ == vbListBoxCheckbox) {
        // An unchanged tick returns before ItemCheck. eventItem_ is the row that raiseEvent passes
        // to onItemCheck.
        if (rows_.items[size_t(index)].selected == selected) return;
        rows_.items[size_t(index)].selected = selected;
        pushRowSelected(index);
        eventItem_ = index;
        changed(Property::ItemTick);
    } else if (multiSelect_ != 0) {
        // A multi-select list stores the selection and shows it but raises no event.
        rows_.items[size_t(index)].selected = selected;
        pushRowSelected(index);
    } else if (selected) {
        setListIndex(index);
    } else if (index == rows_.chosen) {
        // Clearing the selection of any row other than ListIndex does nothing in a plain list.
        setListIndex(-1);
    }
}

int32_t ListBox::ItemData(int index) const {
    checkIndex(index);
    return rows_.items[size_t(index)].data;
}

void ListBox::setItemData(int index, int32_t data) {
    checkIndex(index);
    rows_.items[size_t(index)].data = data;
}

int ListBox::SelCount() const {
    // A plain list has at most one selected row.
    if (multiSelect_ == 0) return rows_.chosen >= 0 ? 1 : 0;
    int n = 0;
    for (const ListRows::Row& r : rows_.items)
        n += r.selected ? 1 : 0;
    return n;
}

int ListBox::TopIndex() const {
    // The row under a point just inside the top-left corner is the first one shown. An empty list
    // gives 0.
    const QModelIndex i = list_->indexAt(QPoint(2, 2));
    return i.isValid() ? i.row() : 0;
}

void ListBox::setTopIndex(int index) {
    checkIndex(index);
    list_->scrollToItem(list_->item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::userSelect(int row) {
    // Row -1 comes from the widget clearing its current row, and it unchooses the row.
    if (row < -1 || row >= ListCount()) return;
    setListIndex(row);
}

void ListBox::userTick(int row, bool ticked) {
    if (row < 0 || row >= ListCount()) return;
    setSelected(row, ticked);
}

void ListBox::userDoubleClick(int row) {
    if (row < 0 || row >= ListCount()) return;
    const bool pressed = row == pressedRow_;
    // The pressed row counts only for this double click. Clearing it keeps a stale press from
    // being used later.
    pressedRow_ = -1;
    // The row double-clicked is the list's row, wherever on it the clicks fell (its tick box
    // too, whose click the widget does not take as a choice of row).
    setListIndex(row);
    // A double click on a row of a check-box list changes its tick once before DblClick: the
    // tick the row had before the first click, turned over (that click, on the tick box, may
    // have turned it already).
    if (style_ == vbListBoxCheckbox) {
        // Example: an unticked row whose first click fell on its tick box is ticked by then, yet
        // pressedTick_ is false, so setSelected(row, true) changes nothing. If the click fell
        // elsewhere, that same call ticks the row and raises ItemCheck. Either way the row ends as
        // the opposite of pressedTick_.
        const bool before = pressed ? pressedTick_ : rows_.items[size_t(row)].selected;
        setSelected(row, !before);
    }
    if (onDblClick) onDblClick();
}

bool ListBox::filterEvent(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        pressedRow_ = list_->row(list_->itemAt(me->position().toPoint()));
        // itemAt gives null off the rows, and row() then gives -1.
        if (pressedRow_ >= ListCount()) pressedRow_ = -1;
        pressedTick_ = pressedRow_ >= 0 && rows_.items[size_t(pressedRow_)].selected;
    }
    return Control::filterEvent(watched, event);
}

void ListBox::raiseEvent(Event event) {
    if (event == Event::ItemCheck) {
        if (onItemCheck) onItemCheck(eventItem_);
        return;
    }
    Control::raiseEvent(event);
}

// ---- ComboBox ----

ComboBox::ComboBox(Container& parent, const QString& name, int index)
    : Control(ControlKind::ComboBox, parent, name, index) {
    initColors(vbWindowBackground, vbWindowText);
    build();
}

void ComboBox::build() {
    // The old widget is deleted only after the new one is attached in its place.
    QWidget* old = widget();
    combo_ = new ComboPopup(this);
    // A drop-down list has no line edit, while the other styles get one.
    combo_->setEditable(style_ != vbComboDropdownList);
    // NoInsert: typed text never becomes a row. Rows come only from AddItem and setList.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo_, &QComboBox::activated, this,
                     [this](int row) { dispatch([&] { userSelect(row); }); });
    if (combo_->lineEdit()) {
        // The new line edit takes on the current Locked value.
        combo_->lineEdit()->setReadOnly(locked_);
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                         [this](const QString& t) { dispatch([&] { userEdited(t); }); });
        addEventSource(combo_->lineEdit());
    }
    attachWidget(combo_);
    delete old;
    // The new widget is filled from the stored rows, and the chosen row is shown again.
    pushRows();
}

void ComboBox::pushColors() {
    pushColorsTo(combo_, QPalette::Base, QPalette::Text);
}

template <class Change> void ComboBox::pushRowChange(Change change) {
    {
        pushing_ = true;
        // The signal blocker keeps the rebuilt rows from raising activated or currentIndexChanged.
        const QSignalBlocker block(combo_);
        change();
        pushing_ = false;
    }
    pushCurrent();
}

void ComboBox::pushRows() {
    pushRowChange([this] {
        combo_->clear();
        for (const ListRows::Row& r : rows_.items)
            combo_->addItem(r.text);
    });
}

void ComboBox::pushCurrent() {
    {
        pushing_ = true;
        const QSignalBlocker block(combo_);
        // Qt selects row 0 by itself on the first row added: put back what the control holds.
        combo_->setCurrentIndex(rows_.chosen);
        // Editable styles show text_, which may be typed text that matches no row.
        if (combo_->isEditable()) combo_->setEditText(Text());
        pushing_ = false;
    }
    // Assistive technology is told only when the row really changes, not on each push.
    if (rows_.chosen != toldRow_) {
        toldRow_ = rows_.chosen;
        comboValueChanged(combo_);
    }
}

void ComboBox::setStyle(int style) {
    if (style < vbComboDropdown || style > vbComboDropdownList) rt::raise(ErrInvalidProperty);
    // The same style is not rebuilt, so the widget and its typed text stay as they are.
    if (style == style_) return;
    style_ = style;
    build();
}

void ComboBox::setSorted(bool on) {
    rows_.sorted = on;
    if (!on) return;
    rows_.sort();
    pushRows();
}

void ComboBox::setLocked(bool on) {
    locked_ = on;
    if (combo_->lineEdit()) combo_->lineEdit()->setReadOnly(on);
}

void ComboBox::AddItem(const QString& item, std::optional<int> index) {
    rows_.add(item, index);
    pushRowChange([&] { combo_->insertItem(rows_.added, item); });
}

void ComboBox::RemoveItem(int index) {
    // Run-time error 5 outside the rows, as in ListBox.
    if (!rows_.inRange(index)) rt::raise(ErrInvalidCall);
    rows_.remove(index);
    pushRowChange([&] { combo_->removeItem(index); });
}

void ComboBox::Clear() {
    rows_.clear();
    // Typed text goes with the rows, so Text becomes "".
    text_.clear();
    pushRows();
}

QString ComboBox::List(int index) const {
    return rows_.text(index);
}

void ComboBox::setList(int index, const QString& text) {
    if (index == ListCount()) {
        AddItem(text, index);
        return;
    }
    if (index < 0 || index >= ListCount()) rt::raise(ErrInvalidCall);
    rows_.setText(index, text);
    pushRowChange([&] { combo_->setItemText(index, text); });
}

void ComboBox::setListIndex(int index) {
    if (index < -1 || index >= ListCount()) rt::raise(ErrInvalidProperty);
    if (index == rows_.chosen) return;
    rows_.chosen = index;
    // Choosing a row sets text_ to the row's text. Choosing -1 keeps the text as it is.
    if (index >= 0) text_ = rows_.items[size_t(index)].text;
    pushCurrent();
    changed(Property::ListIndex);
}

int32_t ComboBox::ItemData(int index) const {
    if (index < 0 || index >= ListCount()) rt::raise(ErrInvalidCall);
    return rows_.items[size_t(index)].data;
}

void ComboBox::setItemData(int index, int32_t data) {
    if (index < 0 || index >= ListCount()) rt::raise(ErrInvalidCall);
    rows_.items[size_t(index)].data = data;
}

QString ComboBox::Text() const {
    // A drop-down list shows only rows: "" when none is chosen.
    if (style_ == vbComboDropdownList) return List(rows_.chosen);
    return text_;
}

void ComboBox::setText(const QString& text) {
    if (style_ == vbComboDropdownList) {
        for (int i = 0; i < ListCount(); ++i)
            if (rows_.items[size_t(i)].text.compare(text, Qt::CaseInsensitive) == 0) {
                setListIndex(i);
                return;
            }
        // No row matches, so Text cannot be set in this style.
        throw RtError(383, QStringLiteral("La propriété 'Text' est en lecture seule"),
                      QString::fromLatin1(kAppTitle));
    }
    // The same text raises no Change.
    if (text == text_) return;
    text_ = text;
    pushCurrent();
    changed(Property::Text);
}

void ComboBox::userSelect(int row) {
    if (row < 0 || row >= ListCount()) return;
    // Choosing a row raises Click only, not Change, also in the editable styles.
    setListIndex(row);
}

void ComboBox::userEdited(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // Typed text no longer names the chosen row.
    if (rows_.chosen >= 0 && rows_.items[size_t(rows_.chosen)].text != text) rows_.chosen = -1;
    changed(Property::Text);
}

} // namespace rt
