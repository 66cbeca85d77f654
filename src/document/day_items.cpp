/*
 * Keeps a single day item on a clipboard (GridClip) for copy, cut and paste within the year grid,
 * and gives each item's display colour and the income and expense sums of a day, a month, a year
 * or a run of days. Copy and cut store the selected item together with its month, cell and index.
 * Paste appends a copy to the selected cell and then checks that position again to decide whether
 * a cut removes the source. All of this reads and changes the shared CurDoc and the selection
 * (SelMonth, SelCell, SelItem).
 */
#include "day_items.h"

#include "compare.h"
#include "core/numeric.h"
#include "doc_state.h"
#include "doc_views.h"
#include "list_ops.h"
#include "modified.h"
#include "money_text.h"
#include "month_grid.h"

#include <array>

namespace {

// Setting the position fields to -1 makes the IsMonth and IsCell checks in a later paste fail, so
// that paste removes nothing; ClipItem is left as it was.
void clearClipboard() {
    GridClip.ClipMode = ClipboardMode::None;
    GridClip.ClipMonth = -1;
    GridClip.ClipCell = -1;
    GridClip.ClipIndex = -1;
}

// An invalid selection returns before anything is assigned, so the earlier clipboard stays as it
// was.
void takeSelection(int32_t mode) {
    if (!IsMonth(SelMonth) || !IsCell(SelCell)) return;
    const DayCell& cell = CurDoc.Months(SelMonth).Cells(SelCell);
    if (!InList(cell, SelItem)) return;
    GridClip.ClipMode = mode;
    GridClip.ClipMonth = SelMonth;
    GridClip.ClipCell = SelCell;
    GridClip.ClipIndex = SelItem;
    GridClip.ClipItem = cell.Items[size_t(SelItem)];
}

} // namespace

// An item's own colour wins unless it is -1. Otherwise the colour comes from the month's set, or
// from the default set when the month's UseDefault is nonzero. Income uses IncomeText, Expense
// uses ExpenseText, and every other kind uses EventText; an index outside the cell raises
// ErrSubscript.
int32_t GetDayItemColour(int16_t Month, int16_t Cell, int16_t Index) {
    const MonthRec& month = CurDoc.Months(Month);
    const DayCell& cell = month.Cells(Cell);
    if (!InList(cell, Index)) rt::raise(rt::ErrSubscript);
    const EVItem& item = cell.Items[size_t(Index)];
    if (item.Colour != -1) return item.Colour;
    const ColourSet& colours =
        month.Colours.UseDefault != 0 ? CurDoc.DefaultColours : month.Colours;
    switch (item.Kind) {
    case ItemKind::Income:
        return colours.IncomeText;
    case ItemKind::Expense:
        return colours.ExpenseText;
    default:
        return colours.EventText;
    }
}

void CopyDayItem() {
    takeSelection(ClipboardMode::Copy);
}

void CutDayItem() {
    takeSelection(ClipboardMode::Cut);
}

void PasteDayItem() {
    if (!IsMonth(SelMonth) || !IsCell(SelCell)) return;
    // The refresh below runs window code; keep the target named now.
    const int16_t month = SelMonth;
    const int16_t cellNo = SelCell;
    EVItem copy = GridClip.ClipItem;
    copy.SourceKey.clear();
    ListAppend(CurDoc.Months(month).Cells(cellNo), copy);
    SetModified(DocPart::MonthDays, -1, month);
    views().RefreshPane(false, -1);
    views().RedrawDayCell(month, cellNo);

    // Unchanged means the clipped position still holds an item that CompareEVItem finds equal to
    // the stored copy.
    bool unchanged = false;
    if (IsMonth(GridClip.ClipMonth) && IsCell(GridClip.ClipCell)) {
        const DayCell& source = CurDoc.Months(GridClip.ClipMonth).Cells(GridClip.ClipCell);
        unchanged = InList(source, GridClip.ClipIndex) &&
                    !CompareEVItem(GridClip.ClipItem, source.Items[size_t(GridClip.ClipIndex)]);
    }
    // A copy whose source is unchanged stays on the clipboard, so it can be pasted again. A cut
    // removes its source only when unchanged; in every other case the clipboard is cleared and the
    // source is left alone.
    if (unchanged && GridClip.ClipMode == ClipboardMode::Copy) return;
    if (unchanged && GridClip.ClipMode == ClipboardMode::Cut)
        RemoveDayItem(GridClip.ClipMonth, GridClip.ClipCell, false, GridClip.ClipIndex);
    clearClipboard();
}

namespace {

// The sums of a cell's incomes and of its expenses (of those asked for), each rounded and held
// in range as money is added. Read through a const cell: the items a saved copy shares stay
// shared.
void addCellTotals(const DayCell& cell, int32_t* incomes, int32_t* expenses) {
    const auto& items = std::as_const(cell.Items);
    const size_t count = items.size();
    for (size_t i = 0; i < count; ++i) {
        PrefetchTextAhead(items, i, count);
        const EVItem& item = items[i];
        if (incomes && item.Kind == ItemKind::Income)
            *incomes = rt::MoneyAdd(*incomes, MoneyAmount(item.Text));
        else if (expenses && item.Kind == ItemKind::Expense)
            *expenses = rt::MoneyAdd(*expenses, MoneyAmount(item.Text));
    }
}

// The month's sums of its day totals, each day rounded and held in range first.
void addMonthTotals(int16_t Month, int32_t* incomes, int32_t* expenses) {
    const MonthRec& month = CurDoc.Months(Month);
    for (int16_t c = kFirstCell; c <= kLastCell; ++c) {
        int32_t in = 0, out = 0;
        addCellTotals(month.Cells(c), incomes ? &in : nullptr, expenses ? &out : nullptr);
        if (incomes) *incomes = rt::MoneyAdd(*incomes, in);
        if (expenses) *expenses = rt::MoneyAdd(*expenses, out);
    }
}

} // namespace

// An invalid month or cell gives 0; only one of the two sums is filled.
int32_t DayTotal(bool Income, int16_t Month, int16_t Cell) {
    if (!IsMonth(Month) || !IsCell(Cell)) return 0;
    int32_t total = 0;
    addCellTotals(CurDoc.Months(Month).Cells(Cell), Income ? &total : nullptr,
                  Income ? nullptr : &total);
    return total;
}

void YearMonthTotals(std::array<int32_t, 12>& Incomes, std::array<int32_t, 12>& Expenses) {
    Incomes.fill(0);
    Expenses.fill(0);
    for (int16_t m = 1; m <= 12; ++m)
        addMonthTotals(m, &Incomes[size_t(m - 1)], &Expenses[size_t(m - 1)]);
}

// Range 0 is the day and 1 the whole month, where Cell is not checked. Ranges 2 and 3 sum 7 or 14
// days, starting at Cell and skipping cells where DayOfCell gives 0. The walk stops at the end of
// December, so 3 real days left in the year give only those 3.
int32_t SummaryTotal(bool Income, int16_t Range, int16_t Month, int16_t Cell) {
    if (!IsMonth(Month) || Range < 0 || Range > 3) return 0;
    if (Range != 1 && !IsCell(Cell)) return 0;
    if (Range == 0) return DayTotal(Income, Month, Cell);
    int32_t total = 0;
    if (Range == 1) {
        addMonthTotals(Month, Income ? &total : nullptr, Income ? nullptr : &total);
        return total;
    }
    const int wanted = Range == 2 ? 7 : 14;
    const int16_t year = DocumentYear();
    int counted = 0;
    int16_t m = Month;
    int16_t c = Cell;
    for (;;) {
        if (DayOfCell(year, m, c) != 0) {
            total = rt::MoneyAdd(total, DayTotal(Income, m, c));
            if (++counted == wanted) return total;
        }
        // Past the last cell the walk moves on to the first cell of the next month.
        if (++c > kLastCell) {
            c = kFirstCell;
            if (++m > 12) return total;
        }
    }
}
