/*
 * Implements the tab control, list view, progress bar, slider and up-down on Qt widgets, each
 * keeping its own property values and pushing them into its widget. Setters check the value, store
 * it and then update the widget with pushing_ raised, so the widget's change signals ignore
 * changes made by code. Signals that do come from the user go through dispatch into methods such
 * as userSelect, userStep or the list item handlers, which update the stored state and raise
 * events. The list view keeps its items in a keyed collection whose order matches the tree's
 * top-level rows one for one. Each item's 1-based index_ is renumbered after an insert, removal or
 * move, so rows and items can be found from each other by position.
 */
#include "ui_common_controls.h"

#include "core/numeric.h"
#include "core/rt_error.h"
#include "core/system.h"
#include "ui_collection.h"
#include "ui_controls.h"
#include "ui_dispatch.h"
#include "ui_form.h"
#include "ui_toolbar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace rt {

// ---- Tab control ----

Form* TabPage::form() const {
    // A tab page's form is the form of its tab control.
    return owner_.form();
}

// Delegates with three tabs as the starting count.
TabControl::TabControl(Container& parent, const QString& name, int index)
    : TabControl(parent, 3, name, index) {}

TabControl::TabControl(Container& parent, int tabs, const QString& name, int index)
    : Control(ControlKind::TabControl, parent, name, index) {
    tabs_ = new QTabWidget;
    // Tabs too long for their side shorten their captions first, so that every tab stays in
    // sight; scroll buttons come only when even the shortened tabs do not fit.
    tabs_->setElideMode(Qt::ElideRight);
    tabs_->setUsesScrollButtons(true);
    // Qt emits currentChanged for tab changes made by code as well; pushing_ is raised around each
    // such change, so only the user's choice reaches userSelect.
    QObject::connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!pushing_) dispatch([&] { userSelect(i); });
    });
    attachWidget(tabs_);
    // Events on the tab strip reach this control's filter too, so mouse and key handlers fire over
    // the tabs.
    addEventSource(tabs_->tabBar());
    // Raises for a count below 1, so a tab control always starts with at least one tab.
    setTabs(tabs);
}

TabControl::~TabControl() {
    // Destroys every page's container before the base Control destructor deletes the widgets.
    for (auto& p : pages_)
        p.container.reset();
}

void TabControl::checkTab(int tab) const {
    // Tabs are 0-based: with 3 tabs, 0 to 2 pass and 3 raises ErrInvalidProperty.
    if (tab < 0 || tab >= Tabs()) rt::raise(ErrInvalidProperty);
}

void TabControl::setTabs(int count) {
    if (count < 1) rt::raise(ErrInvalidProperty);
    // addTab, removeTab and setCurrentIndex below may all emit currentChanged; the flag keeps them
    // from being taken as the user's choice.
    pushing_ = true;
    while (int(pages_.size()) < count) {
        PageInfo info;
        // Captions are numbered from 0, matching the tab's index: the first tab of a new control
        // is "Tab 0".
        info.caption = QStringLiteral("Tab %1").arg(pages_.size());
        info.widget = new QWidget;
        info.container = std::make_unique<TabPage>(*this, info.widget);
        tabs_->addTab(info.widget, info.caption);
        pages_.push_back(std::move(info));
    }
    // Extra tabs are removed from the end; deleting a page's widget also deletes the widgets
    // placed on it.
    while (int(pages_.size()) > count) {
        tabs_->removeTab(int(pages_.size()) - 1);
        delete pages_.back().widget;
        pages_.pop_back();
    }
    // If the current tab was removed, the last remaining tab becomes current, without a Click:
    // tab_ 4 with a count of 2 gives tab_ 1.
    if (tab_ >= count) tab_ = count - 1;
    tabs_->setCurrentIndex(tab_);
    pushing_ = false;
}

void TabControl::setTab(int tab) {
    checkTab(tab);
    // Selecting the current tab again raises nothing.
    if (tab == tab_) return;
    // previousTab_ is stored before changed() so that the Click it raises passes the tab left
    // behind.
    previousTab_ = tab_;
    tab_ = tab;
    pushing_ = true;
    tabs_->setCurrentIndex(tab);
    pushing_ = false;
    changed(Property::Tab);
}

void TabControl::userSelect(int tab) {
    // Qt reports -1 when no tab is current; indexes outside the tabs are ignored.
    if (tab < 0 || tab >= Tabs()) return;
    // A tab disabled here is refused: the widget is put back on tab_ with pushing_ raised, and no
    // event fires.
    if (!pages_[size_t(tab)].enabled) {
        pushing_ = true;
        tabs_->setCurrentIndex(tab_);
        pushing_ = false;
        return;
    }
    setTab(tab);
}

void TabControl::raiseEvent(Event event) {
    if (event == Event::Click) {
        // Click goes to onTabClick with the tab left behind, instead of to onClick.
        if (onTabClick) onTabClick(previousTab_);
        return;
    }
    Control::raiseEvent(event);
}

QString TabControl::TabCaption(int tab) const {
    checkTab(tab);
    return pages_[size_t(tab)].caption;
}

void TabControl::setTabCaption(int tab, const QString& caption) {
    checkTab(tab);
    pages_[size_t(tab)].caption = caption;
    tabs_->setTabText(tab, caption);
}

bool TabControl::TabEnabled(int tab) const {
    checkTab(tab);
    return pages_[size_t(tab)].enabled;
}

void TabControl::setTabEnabled(int tab, bool on) {
    checkTab(tab);
    pages_[size_t(tab)].enabled = on;
    // Qt moves off the current tab when it becomes unusable: the tab's Click reaches the caller.
    throughQt([&] { tabs_->setTabEnabled(tab, on); });
}

bool TabControl::TabVisible(int tab) const {
    checkTab(tab);
    return pages_[size_t(tab)].visible;
}

void TabControl::setTabVisible(int tab, bool on) {
    checkTab(tab);
    pages_[size_t(tab)].visible = on;
    throughQt([&] { tabs_->setTabVisible(tab, on); });
}

void TabControl::setTabOrientation(int orientation) {
    // 0 to 3 index the table below in the order of TabOrientationValue: top, bottom, left, right.
    if (orientation < 0 || orientation > 3) rt::raise(ErrInvalidProperty);
    orientation_ = orientation;
    static const QTabWidget::TabPosition pos[] = {QTabWidget::North, QTabWidget::South,
                                                  QTabWidget::West, QTabWidget::East};
    tabs_->setTabPosition(pos[orientation]);
}

TabPage& TabControl::Page(int tab) const {
    checkTab(tab);
    // A page's container lives from setTabs until its tab is removed, so the reference is valid
    // only while the tab exists.
    return *pages_[size_t(tab)].container;
}

void TabControl::setPagesShown(bool shown) {
    // Unchanged values return early, so the form's focus check runs only when the pages go from
    // shown to hidden.
    if (shown == pagesShown_) return;
    pagesShown_ = shown;
    // The pages' stack, which the tab widget lays out beside its tab strip.
    if (auto* pages = tabs_->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly))
        pages->setVisible(shown);
    if (!shown)
        if (Form* f = form()) f->keepFocusOnScreen();
}

// ---- List view ----

void ListItem::setText(const QString& text) {
    text_ = text;
    // The owner redraws the row or, when sorted, moves the item to its new place.
    if (owner_) owner_->keyChanged(*this);
}

QString ListItem::SubItems(int i) const {
    if (i < 1) rt::raise(ErrInvalidProperty);
    // Sub-items beyond those stored read as empty: with two stored, SubItems(5) returns an empty
    // string; i below 1 raises.
    return i <= int(subItems_.size()) ? subItems_[size_t(i - 1)] : QString();
}

void ListItem::setSubItems(int i, const QString& text) {
    if (i < 1) rt::raise(ErrInvalidProperty);
    // Grows the list as needed: setting sub-item 3 on an item with none stores two empty sub-items
    // before it.
    if (int(subItems_.size()) < i) subItems_.resize(size_t(i));
    subItems_[size_t(i - 1)] = text;
    // A sub-item can be the sort key, so this goes through keyChanged like the text.
    if (owner_) owner_->keyChanged(*this);
}

bool ListItem::Selected() const {
    return owner_ && owner_->SelectedItem() == this;
}

void ListItem::setSelected(bool on) {
    if (!owner_) return;
    // Selecting makes this the owner's only selected item; deselecting clears the selection only
    // when this item holds it.
    if (on)
        owner_->selected_ = this;
    else if (owner_->selected_ == this)
        owner_->selected_ = nullptr;
    owner_->showSelection();
}

void ListItem::setChecked(bool on) {
    checked_ = on;
    if (owner_) owner_->showItem(*this);
}

void ListItem::setIcon(const QVariant& keyOrIndex) {
    icon_ = keyOrIndex;
    if (owner_) owner_->showItem(*this);
}

void ListItem::EnsureVisible() {
    if (!owner_) return;
    // index_ is 1-based while tree rows are 0-based.
    if (QTreeWidgetItem* it = owner_->tree_->topLevelItem(index_ - 1))
        owner_->tree_->scrollToItem(it);
}

ListItem& ListView::ItemCollection::Add(std::optional<int> index, const QString& key,
                                        const QString& text, const QVariant& icon) {
    size_t at = items_.insertPosition(index, key);
    auto item = std::make_unique<ListItem>();
    item->owner_ = owner_;
    item->key_ = key;
    item->text_ = text;
    item->icon_ = icon;
    // Under Sorted, the requested position only decides where the item falls among items with an
    // equal key.
    if (owner_->sorted_) at = owner_->sortedPosition(*item, at);
    ListItem& ref = items_.insert(at, std::move(item));
    // Renumbers the items from the insertion point and adds the matching tree row.
    owner_->inserted(at);
    return ref;
}

ListItem& ListView::ItemCollection::operator()(int index) const {
    return items_.at(index);
}

ListItem& ListView::ItemCollection::operator()(const QString& key) const {
    return items_.byKey(key);
}

void ListView::ItemCollection::Clear() {
    items_.clear();
    // The collection is empty now, so the selection must not point into it.
    owner_->selected_ = nullptr;
    owner_->rebuild();
}

void ListView::ItemCollection::Remove(int index) {
    ListItem& item = (*this)(index);
    // The selection is cleared before the item is destroyed so that selected_ never points at a
    // removed item.
    if (owner_->selected_ == &item) owner_->selected_ = nullptr;
    // index is 1-based; the item and its tree row go at index - 1.
    items_.take(size_t(index - 1));
    owner_->removed(size_t(index - 1));
}

void ListView::ItemCollection::Remove(const QString& key) {
    // The key finds the item, whose current 1-based index then removes it.
    Remove((*this)(key).Index());
}

ListView::ListView(Container& parent, const QString& name, int index)
    : Control(ControlKind::ListView, parent, name, index) {
    initColors(vbWindowBackground, vbWindowText);
    // Lets the collection call back into this view on Add, Clear and Remove.
    items_.owner_ = this;
    tree_ = new QTreeWidget;
    tree_->setRootIsDecorated(false);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    // Rows and items share positions, so a row's index finds its item; selected_ is set before the
    // handlers run so that they see the clicked item as selected.
    QObject::connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        if (pushing_) return;
        const int row = tree_->indexOfTopLevelItem(it);
        if (row < 0 || row >= items_.Count()) return;
        selected_ = &items_.items_[size_t(row)];
        dispatch([this] {
            if (onItemClick) onItemClick(*selected_);
            raiseEvent(Event::Click);
        });
    });
    // The arrow keys move the selection too.
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* it, QTreeWidgetItem*) {
                         // it is null when the tree loses its current row; the selection then
                         // stays as it was.
                         if (pushing_ || !it) return;
                         const int row = tree_->indexOfTopLevelItem(it);
                         if (row >= 0 && row < items_.Count())
                             selected_ = &items_.items_[size_t(row)];
                     });
    QObject::connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        // itemChanged fires for any change to a row, including its text; pushing_ and the
        // comparison with checked_ let only a user's tick or untick through.
        if (pushing_ || !checkboxes_) return;
        const int row = tree_->indexOfTopLevelItem(it);
        if (row < 0 || row >= items_.Count()) return;
        ListItem& li = items_.items_[size_t(row)];
        const bool ticked = it->checkState(0) == Qt::Checked;
        if (ticked == li.checked_) return;
        li.checked_ = ticked;
        if (onItemCheck) dispatch([&] { onItemCheck(li); });
    });
    QObject::connect(tree_->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Qt's sections are 0-based; handlers get 1-based column numbers.
        if (onColumnClick) dispatch([&] { onColumnClick(c + 1); });
    });
    QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) {
        if (onDblClick) dispatch(onDblClick);
    });
    attachWidget(tree_);
    addEventSource(tree_->viewport());
}

void ListView::AddColumnHeader(const QString& text, int widthTwips) {
    columns_.emplace_back(text, widthTwips);
    rebuild();
}

void ListView::setView(int view) {
    // Views run from lvwIcon to lvwReport; any other value raises.
    if (view < lvwIcon || view > lvwReport) rt::raise(ErrInvalidProperty);
    view_ = view;
    rebuild();
}

void ListView::setSorted(bool on) {
    sorted_ = on;
    // Turning Sorted on sorts the existing items at once; turning it off keeps their current
    // order.
    itemsChanged();
}

void ListView::setSortKey(int key) {
    // Key 0 is the text; n above 0 is sub-item n.
    if (key < 0) rt::raise(ErrInvalidProperty);
    sortKey_ = key;
    itemsChanged();
}

void ListView::setSortOrder(int order) {
    if (order != lvwAscending && order != lvwDescending) rt::raise(ErrInvalidProperty);
    sortOrder_ = order;
    itemsChanged();
}

void ListView::setCheckboxes(bool on) {
    checkboxes_ = on;
    rebuild();
}

ListItem* ListView::SelectedItem() const {
    return selected_;
}

void ListView::setIcons(ImageList* images) {
    icons_ = images;
    rebuild();
}

bool ListView::sortsBefore(const ListItem& a, const ListItem& b) const {
    const QString& keyA = sortKey_ == 0 ? a.text_ : a.SubItems(sortKey_);
    const QString& keyB = sortKey_ == 0 ? b.text_ : b.SubItems(sortKey_);
    // Case is ignored: "apple" and "Apple" compare equal, and neither sorts before the other.
    const int c = keyA.compare(keyB, Qt::CaseInsensitive);
    // Descending flips the test, so equal keys never sort before each other in either order.
    return sortOrder_ == lvwAscending ? c < 0 : c > 0;
}

size_t ListView::sortedPosition(const ListItem& item, size_t at) const {
    const auto& v = items_.items_;
    // The first position where `holds` stops holding, found by halving.
    auto stopsAt = [&](auto holds) {
        size_t lo = 0, hi = v.size();
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (holds(v[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // With texts a, b, b, c ascending and an item b, first is 1 and last is 3: at 0 becomes 1, at
    // 4 becomes 3, and at 2 stays 2.
    const size_t first = stopsAt([&](const ListItem& x) { return sortsBefore(x, item); });
    const size_t last = stopsAt([&](const ListItem& x) { return !sortsBefore(item, x); });
    // Both searches need the list already in sort order, which holds while Sorted is on because
    // every insert and move goes through this method.
    return std::clamp(at, first, last);
}

void ListView::renumber(size_t from, size_t to) {
    // index_ is 1-based: position i gets i + 1.
    for (size_t i = from; i < to; ++i)
        items_.items_[i].index_ = int(i) + 1;
}

void ListView::itemsChanged() {
    // A stable sort, so items with equal keys keep their relative order.
    if (sorted_)
        items_.items_.stableSort(
            [this](const ListItem& a, const ListItem& b) { return sortsBefore(a, b); });
    renumber(0, items_.items_.size());
    rebuild();
}

void ListView::showItem(QTreeWidgetItem* row, const ListItem& item) const {
    row->setText(0, item.text_);
    // Column 0 holds the text; columns 1 and up hold sub-items of the same number, shown only in
    // the report view.
    if (view_ == lvwReport)
        for (int c = 1; c < int(columns_.size()); ++c)
            row->setText(c, item.SubItems(c));
    if (checkboxes_) row->setCheckState(0, item.checked_ ? Qt::Checked : Qt::Unchecked);
    // The picture is looked up only when both an image list and an icon are set; with no image
    // found, any picture left from before is cleared.
    const ListImage* image = icons_ && !item.icon_.isNull() ? icons_->find(item.icon_) : nullptr;
    if (image)
        row->setIcon(0, QIcon(QPixmap::fromImage(image->Picture().image())));
    else if (!row->icon(0).isNull())
        row->setIcon(0, QIcon());
}

void ListView::showItem(const ListItem& item) {
    // An item with no matching tree row has nothing to redraw.
    QTreeWidgetItem* row = tree_->topLevelItem(item.index_ - 1);
    if (!row) return;
    // Setting the row's text and tick emits itemChanged; the flag keeps that from being taken as
    // the user's tick.
    pushing_ = true;
    showItem(row, item);
    pushing_ = false;
}

void ListView::inserted(size_t at) {
    // Items from at on moved one place down, so their numbers change; the new row is filled before
    // it enters the tree.
    renumber(at, items_.items_.size());
    auto* row = new QTreeWidgetItem;
    showItem(row, items_.items_[at]);
    pushing_ = true;
    tree_->insertTopLevelItem(int(at), row);
    pushing_ = false;
}

void ListView::removed(size_t at) {
    // Items after the removed one moved up a place.
    renumber(at, items_.items_.size());
    pushing_ = true;
    delete tree_->takeTopLevelItem(int(at));
    pushing_ = false;
    // The tree moves its current row to a neighbour of the row taken away.
    showSelection();
}

void ListView::keyChanged(ListItem& item) {
    if (!sorted_) {
        showItem(item);
        return;
    }
    const size_t from = size_t(item.index_ - 1);
    // The item comes out before its place is searched, so it is not compared with itself; from is
    // passed as its position among equal items.
    std::unique_ptr<ListItem> owned = items_.items_.take(from);
    const size_t to = sortedPosition(item, from);
    items_.items_.insert(to, std::move(owned));
    // Only items between the old and new places changed position: moving from 5 to 2 renumbers
    // positions 2 to 5.
    renumber(std::min(from, to), std::max(from, to) + 1);
    pushing_ = true;
    // The tree row moves the same way, keeping rows and items aligned.
    QTreeWidgetItem* row = tree_->takeTopLevelItem(int(from));
    showItem(row, item);
    tree_->insertTopLevelItem(int(to), row);
    pushing_ = false;
    // Moving the row may change the tree's selection, so it is shown again from selected_.
    showSelection();
}

void ListView::showSelection() {
    pushing_ = true;
    QTreeWidgetItem* row = selected_ ? tree_->topLevelItem(selected_->index_ - 1) : nullptr;
    if (row) {
        row->setSelected(true);
        tree_->setCurrentItem(row);
    } else {
        tree_->selectionModel()->clear();
    }
    pushing_ = false;
}

void ListView::rebuild() {
    pushing_ = true;
    tree_->clear();
    // The report view needs at least one column header; otherwise a single column without a header
    // is shown.
    const bool report = view_ == lvwReport && !columns_.empty();
    tree_->setHeaderHidden(!report);
    tree_->setColumnCount(report ? int(columns_.size()) : 1);
    if (report) {
        QStringList headers;
        for (const auto& c : columns_)
            headers << c.first;
        tree_->setHeaderLabels(headers);
        for (size_t i = 0; i < columns_.size(); ++i)
            tree_->setColumnWidth(int(i), TwipsToPixels(columns_[i].second));
    }
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(items_.items_.size()));
    // Every row is built before the tree gets any, then all are added in one call.
    for (size_t i = 0; i < items_.items_.size(); ++i) {
        auto* row = new QTreeWidgetItem;
        showItem(row, items_.items_[i]);
        rows.append(row);
    }
    tree_->addTopLevelItems(rows);
    pushing_ = false;
    // clear() dropped the tree's selection, so it is restored from selected_.
    showSelection();
}

// ---- Progress bar ----

ProgressBar::ProgressBar(Container& parent, const QString& name, int index)
    : Control(ControlKind::ProgressBar, parent, name, index) {
    bar_ = new QProgressBar;
    bar_->setTextVisible(false);
    attachWidget(bar_);
    push();
}

void ProgressBar::push() {
    // The bar counts in thousandths, so that fractional values show.
    bar_->setRange(0, 1000);
    const double span = max_ - min_;
    // Min 0, Max 50 and Value 12.5 give 12.5 × 1000 / 50 = 250, a quarter of the bar; span stays
    // above 0 because the setters keep Min below Max.
    bar_->setValue(span > 0 ? int(std::lround((value_ - min_) * 1000 / span)) : 0);
}

void ProgressBar::setMin(double v) {
    // Min must stay below Max; Value is pulled up to a new Min instead of raising.
    if (v >= max_) rt::raise(ErrInvalidProperty);
    min_ = v;
    value_ = std::max(value_, min_);
    push();
}

void ProgressBar::setMax(double v) {
    if (v <= min_) rt::raise(ErrInvalidProperty);
    max_ = v;
    value_ = std::min(value_, max_);
    push();
}

void ProgressBar::setValue(double v) {
    if (v < min_ || v > max_) rt::raise(ErrInvalidProperty);
    value_ = v;
    push();
}

// ---- Slider ----

Slider::Slider(Container& parent, const QString& name, int index)
    : Control(ControlKind::Slider, parent, name, index) {
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setTracking(false); // Change once the thumb is let go; Scroll while it moves
    slider_->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider_, &QSlider::valueChanged, this, [this](int v) {
        // Values pushed by code are ignored through pushing_, and a value equal to value_ raises
        // no Change.
        if (pushing_ || v == value_) return;
        value_ = v;
        dispatch([this] { changed(Property::Value); });
    });
    QObject::connect(slider_, &QSlider::sliderMoved, this, [this](int) {
        if (onScroll) dispatch(onScroll);
    });
    attachWidget(slider_);
    push();
}

void Slider::push() {
    // setRange may clamp the slider's value, which would otherwise come back through valueChanged.
    pushing_ = true;
    slider_->setRange(min_, max_);
    slider_->setSingleStep(small_);
    slider_->setPageStep(large_);
    slider_->setTickInterval(tickFrequency_);
    slider_->setValue(value_);
    pushing_ = false;
}

void Slider::setMin(int v) {
    min_ = v;
    // std::clamp needs its low bound at or below its high one; max(min_, max_) keeps that when Min
    // passes Max: Min 20 with Max 10 gives bounds 20 to 20 and Value 20.
    value_ = std::clamp(value_, min_, std::max(min_, max_));
    push();
}

void Slider::setMax(int v) {
    max_ = v;
    // Likewise Max 5 with Min 8 gives bounds 5 to 5 and Value 5.
    value_ = std::clamp(value_, std::min(min_, max_), max_);
    push();
}

void Slider::setValue(int v) {
    // Values outside Min to Max raise; an unchanged value returns before pushing or raising
    // Change.
    if (v < min_ || v > max_) rt::raise(ErrInvalidProperty);
    if (v == value_) return;
    value_ = v;
    push();
    changed(Property::Value);
}

void Slider::setSmallChange(int v) {
    small_ = v;
    push();
}

void Slider::setLargeChange(int v) {
    large_ = v;
    push();
}

void Slider::setTickFrequency(int v) {
    tickFrequency_ = v;
    push();
}

// ---- Up-down ----

UpDown::UpDown(Container& parent, const QString& name, int index)
    : Control(ControlKind::UpDown, parent, name, index) {
    // The two arrow buttons stack in a margin-free column and share its space.
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton;
    auto* down = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    // Holding a button repeats clicked, so it steps again on each repeat.
    up->setAutoRepeat(true);
    down->setAutoRepeat(true);
    up->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    down->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(up);
    layout->addWidget(down);
    QObject::connect(up, &QToolButton::clicked, this,
                     [this] { dispatch([this] { userStep(1); }); });
    QObject::connect(down, &QToolButton::clicked, this,
                     [this] { dispatch([this] { userStep(-1); }); });
    attachWidget(w);
    // Keeps the position set so far and gives the control its starting size in twips.
    setGeometryTwips(Left(), Top(), 255, 315);
}

void UpDown::setIncrement(int v) {
    // An increment of 0 is allowed: a step then keeps its base value but still raises UpClick or
    // DownClick.
    if (v < 0) rt::raise(ErrInvalidProperty);
    increment_ = v;
}

void UpDown::setValue(int v) {
    // Min may exceed Max; the value only has to lie between the two.
    if (v < std::min(min_, max_) || v > std::max(min_, max_)) rt::raise(ErrInvalidProperty);
    if (v == value_) return;
    value_ = v;
    // The buddy is written only while SyncBuddy is on.
    if (buddy_ && syncBuddy_) buddy_->setText(QString::number(v));
    changed(Property::Value);
}

void UpDown::userStep(int direction) {
    // Steps on a disabled control do nothing, not even the click events.
    if (!Enabled()) return;
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    long long base = value_;
    if (buddy_ && syncBuddy_) {
        // While synced, the step starts from the buddy's text, read as a number, rounded and held
        // within range; text that gives no finite number starts from the low bound.
        const double v = RoundHalfEven(Val(buddy_->Text()));
        base = std::isfinite(v) ? (long long)std::clamp(v, double(lo), double(hi)) : lo;
    }
    // long long keeps the base plus the increment from overflowing int before the range check.
    // When Min is above Max, up moves toward Max by subtracting: Min 10, Max 0, value 4 and
    // increment 2 step up to 2.
    long long next = base + (long long)direction * increment_ * (min_ <= max_ ? 1 : -1);
    // Past either end, Wrap jumps to the other end, and without Wrap the value stops at the end:
    // in 0 to 10, value 9 and increment 3 step up to 0 with Wrap and to 10 without.
    if (next > hi) next = wrap_ ? lo : hi;
    if (next < lo) next = wrap_ ? hi : lo;
    const bool same = next == value_;
    value_ = int(next);
    // The buddy is rewritten even when the value is unchanged, so its text shows the clamped,
    // rounded number.
    if (buddy_ && syncBuddy_) buddy_->setText(QString::number(value_));
    // Change fires only for a new value; the click events follow either way.
    if (!same) changed(Property::Value);
    if (direction > 0) {
        if (onUpClick) onUpClick();
    } else if (onDownClick) {
        onDownClick();
    }
}

} // namespace rt
