/*
 * Tests for a day cell's items. They cover how an item's colour is chosen, the copy, cut and paste
 * clipboard for single items, and the income and expense totals for one day, for a summary range
 * and for every month of a year. Each test starts from the DayItems fixture, which sets the year
 * to 2004 and puts items "a" and "b" in cell 10 of month 3. The helpers set SelMonth, SelCell and
 * SelItem, which CopyDayItem, CutDayItem and PasteDayItem read. The tests then check GridClip, the
 * texts of the cells and the view calls recorded through views().
 */
#include "doc_fixture.h"
#include "document/day_items.h"
#include "document/list_ops.h"
#include "document/money_text.h"
#include "document/month_grid.h"

namespace {

// Builds a bare item. The default colour of -1 gives the item no colour of its own, so the colour
// of its kind is used instead, as ColourOfTheItemOrOfItsKind shows.
EVItem item(const QString& text, int32_t kind = ItemKind::Event, int32_t colour = -1) {
    EVItem e;
    e.Text = text;
    e.Kind = kind;
    e.Colour = colour;
    return e;
}

// Returns the texts in list order, so a comparison checks the order of the items as well as their
// content.
QStringList texts(int16_t month, int16_t cell) {
    QStringList out;
    for (const EVItem& e : CurDoc.Months(month).Cells(cell).Items)
        out << e.Text;
    return out;
}

// Paste is always given index -1, the cell itself, as its target; copy and cut take nothing when
// the index is -1.
void select(int16_t month, int16_t cell, int16_t index) {
    SelMonth = month;
    SelCell = cell;
    SelItem = index;
}

// The clipboard is left like this after a cut is pasted, and after a changed source refuses a
// second paste. ClipItem is not checked, because the copied item stays behind.
void expectEmptyClipboard() {
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::None);
    EXPECT_EQ(GridClip.ClipMonth, -1);
    EXPECT_EQ(GridClip.ClipCell, -1);
    EXPECT_EQ(GridClip.ClipIndex, -1);
}

} // namespace

class DayItems : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        CurDoc.Year = QStringLiteral("2004");
        DayCell& cell = CurDoc.Months(3).Cells(10);
        // Every test that copies or cuts uses these two items in month 3, cell 10 as its source.
        ListAppend(cell, item("a"));
        ListAppend(cell, item("b"));
    }
};

TEST_F(DayItems, ColourOfTheItemOrOfItsKind) {
    MonthRec& march = CurDoc.Months(3);
    march.Colours.EventText = 1;
    march.Colours.IncomeText = 2;
    march.Colours.ExpenseText = 3;
    CurDoc.DefaultColours.EventText = 11;
    CurDoc.DefaultColours.IncomeText = 12;
    CurDoc.DefaultColours.ExpenseText = 13;
    DayCell& cell = march.Cells(20);
    ListAppend(cell, item("own", ItemKind::Expense, 5));
    ListAppend(cell, item("event", ItemKind::Event));
    ListAppend(cell, item("income", ItemKind::Income));
    ListAppend(cell, item("expense", ItemKind::Expense));
    ListAppend(cell, item("odd", 7));
    // An item's own colour 5 wins in both cases. Otherwise Event, Income and Expense take the
    // EventText, IncomeText and ExpenseText colours, and the unknown kind 7 falls back to the
    // event colour.
    const int32_t own[] = {5, 1, 2, 3, 1};
    const int32_t defaults[] = {5, 11, 12, 13, 11};
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_EQ(GetDayItemColour(3, 20, i), own[i]) << i;
    // With the month's UseDefault set to -1, the document's DefaultColours replace the month's
    // colours, but an item's own colour still wins.
    march.Colours.UseDefault = -1;
    for (int16_t i = 0; i < 5; ++i)
        EXPECT_EQ(GetDayItemColour(3, 20, i), defaults[i]) << i;
}

TEST_F(DayItems, CopyThenPasteThreeTimes) {
    select(3, 10, 0);
    CopyDayItem();
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::Copy);
    EXPECT_EQ(CurDoc.Months(3).DaysModified, 0); // copying changes nothing
    select(4, 12, -1);
    // Copy mode survives each paste, so one copy can be pasted any number of times; each paste
    // appends at the end of the target cell.
    for (int i = 0; i < 3; ++i)
        PasteDayItem();
    EXPECT_EQ(texts(4, 12), (QStringList{"a", "a", "a"}));
    EXPECT_EQ(texts(3, 10), (QStringList{"a", "b"}));
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::Copy);
    EXPECT_EQ(CurDoc.Months(4).DaysModified, -1);
    // Call 0 is skipped. Calls 1 and 2 are the pane refresh and the redraw of the target cell.
    EXPECT_EQ(views().Calls.mid(1, 2), (QStringList{"RefreshPane(0,-1)", "RedrawDayCell(4,12)"}));
}

TEST_F(DayItems, ACopyOfAChangedSourceIsPastedOnce) {
    select(3, 10, 1);
    CopyDayItem();
    // The text changes after the copy is taken. The paste still inserts the text held at copy
    // time, but then empties the clipboard, so the copy is pasted only once.
    CurDoc.Months(3).Cells(10).Items[1].Text = QStringLiteral("b changé");
    select(3, 11, -1);
    PasteDayItem();
    EXPECT_EQ(texts(3, 11), QStringList{"b"});
    expectEmptyClipboard();
    EXPECT_EQ(GridClip.ClipItem.Text, QStringLiteral("b")); // the copy stays
    // The tick is no change.
    select(3, 10, 0);
    CopyDayItem();
    // Only the tick changes here, and that does not count as a change to the source, so Copy mode
    // is kept.
    CurDoc.Months(3).Cells(10).Items[0].Checked = -1;
    select(3, 11, -1);
    PasteDayItem();
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::Copy);
}

TEST_F(DayItems, CutAndPasteIntoTheSameCellMovesTheItemToTheEnd) {
    select(3, 10, 0);
    CutDayItem();
    // A cut only marks the item. It is removed at the paste and then appended, so pasting into its
    // own cell moves it to the end.
    EXPECT_EQ(texts(3, 10), (QStringList{"a", "b"})); // still there until pasted
    PasteDayItem();
    EXPECT_EQ(texts(3, 10), (QStringList{"b", "a"}));
    expectEmptyClipboard();
}

TEST_F(DayItems, CutDeleteThenPasteRemovesNothingElse) {
    select(3, 10, 0);
    CutDayItem();
    // The cut source is deleted before the paste, which puts "b" at the cut index. The paste must
    // not remove "b" in its place.
    RemoveDayItem(3, 10, false, 0);
    select(3, 11, -1);
    PasteDayItem();
    EXPECT_EQ(texts(3, 10), QStringList{"b"});
    EXPECT_EQ(texts(3, 11), QStringList{"a"});
    expectEmptyClipboard();
}

TEST_F(DayItems, CutGeneratedItemBecomesAnOrdinaryOne) {
    CurDoc.Months(3).Cells(10).Items[1].SourceKey = QStringLiteral("AE0000000000000001");
    select(3, 10, 1);
    CutDayItem();
    EXPECT_EQ(GridClip.ClipItem.SourceKey, QStringLiteral("AE0000000000000001"));
    select(5, 20, -1);
    // The pasted copy of a generated item loses its SourceKey, while the clipboard keeps the key.
    PasteDayItem();
    EXPECT_EQ(texts(3, 10), QStringList{"a"});
    ASSERT_EQ(CurDoc.Months(5).Cells(20).Count, 1);
    EXPECT_TRUE(CurDoc.Months(5).Cells(20).Items[0].SourceKey.isEmpty());
}

TEST_F(DayItems, NothingIsTakenOrPastedOutsideTheGrid) {
    // Index -1 (no item), index 2 (past the two items), month 0 and cell 6 all lie outside the
    // grid; neither copy nor cut sets a clipboard mode for them.
    for (auto [m, c, i] : {std::tuple{3, 10, -1}, {3, 10, 2}, {0, 10, 0}, {3, 6, 0}}) {
        select(int16_t(m), int16_t(c), int16_t(i));
        CopyDayItem();
        CutDayItem();
        EXPECT_EQ(GridClip.ClipMode, ClipboardMode::None);
    }
    // Month 13 and cell 49 are outside the grid for paste. No view call at all shows that nothing
    // was inserted or redrawn.
    select(13, 10, -1);
    PasteDayItem();
    select(3, 49, -1);
    PasteDayItem();
    EXPECT_TRUE(views().Calls.isEmpty());
}

TEST_F(DayItems, DayTotalsRoundAfterEachItem) {
    DayCell& cell = CurDoc.Months(6).Cells(20);
    ListAppend(cell, item(MakeMoneyText("Pain", "1.5"), ItemKind::Expense));
    // Rounding happens after each item and takes halves to even: 1.5 gives 2, then 2 + 2.5 = 4.5
    // gives 4.
    ListAppend(cell, item(MakeMoneyText("Lait", "2.5"), ItemKind::Expense)); // 2, then 4.5 -> 4
    ListAppend(cell, item(MakeMoneyText("Paie", "10"), ItemKind::Income));
    // An Event item counts in neither total, even when its text carries an amount.
    ListAppend(cell, item(MakeMoneyText("Note", "99"), ItemKind::Event));
    EXPECT_EQ(DayTotal(false, 6, 20), 4);
    EXPECT_EQ(DayTotal(true, 6, 20), 10);
    // A cell or a month outside the grid gives 0 rather than an error.
    EXPECT_EQ(DayTotal(true, 6, 6), 0);
    EXPECT_EQ(DayTotal(true, 0, 20), 0);
    // Totals beyond the 32-bit range are held at the limit.
    ListAppend(cell, item(MakeMoneyText("Gros", "2000000000"), ItemKind::Income));
    ListAppend(cell, item(MakeMoneyText("Gros", "2000000000"), ItemKind::Income));
    EXPECT_EQ(DayTotal(true, 6, 20), INT32_MAX);
    ListAppend(CurDoc.Months(6).Cells(21),
               item(MakeMoneyText("Gros", "2000000000"), ItemKind::Income));
    // SummaryTotal with range 1 and cell 0 covers the whole month. It clamps in the same way as
    // DayTotal.
    EXPECT_EQ(SummaryTotal(true, 1, 6, 0), INT32_MAX);
    std::array<int32_t, 12> incomes{}, expenses{};
    YearMonthTotals(incomes, expenses);
    EXPECT_EQ(incomes[5], INT32_MAX);
    EXPECT_EQ(expenses[5], 4);
    // -2000000000.5 rounds to -2000000000. 4 - 2e9 - 2e9 is below INT32_MIN, so the June expenses
    // are held at that limit.
    ListAppend(CurDoc.Months(6).Cells(22),
               item(MakeMoneyText("Loyer", "-2000000000.5"), ItemKind::Expense));
    ListAppend(CurDoc.Months(6).Cells(23),
               item(MakeMoneyText("Loyer", "-2000000000"), ItemKind::Expense));
    YearMonthTotals(incomes, expenses);
    EXPECT_EQ(expenses[5], SummaryTotal(false, 1, 6, 0));
    EXPECT_EQ(expenses[5], INT32_MIN);
    // July has no items and its entry reads 0.
    EXPECT_EQ(incomes[6], 0);
}

// A month's days are added in their order, which shows where the sums reach the 32-bit limits:
// 2e9 + 2e9 is held at the limit before the first -2e9 comes, and the days added in any other
// grouping would end at -1.
TEST_F(DayItems, ABigMonthAddsItsDaysInTheirOrder) {
    // Cells 8 and 9 get +2e9 each and cells 40 and 41 get -2e9 each, so the clamping depends on
    // the order in which the days are added.
    for (const int16_t c : {int16_t(8), int16_t(9), int16_t(40), int16_t(41)})
        ListAppend(
            CurDoc.Months(6).Cells(c),
            item(MakeMoneyText("Gros", c < 40 ? "2000000000" : "-2000000000"), ItemKind::Income));
    // Alternates between cells 20 and 30. When i % 3 == 0 the item is income, so there are 2000
    // incomes and 4000 expenses of 1.
    for (int i = 0; i < 6000; ++i)
        ListAppend(CurDoc.Months(6).Cells(i % 2 ? 20 : 30),
                   item(MakeMoneyText("Pain", "1"), i % 3 ? ItemKind::Expense : ItemKind::Income));
    // A big November as well: every month of the year is taken in one pass.
    for (int i = 0; i < 5000; ++i)
        ListAppend(CurDoc.Months(11).Cells(20),
                   item(MakeMoneyText("Lait", "2"), ItemKind::Expense));
    std::array<int32_t, 12> incomes{}, expenses{};
    YearMonthTotals(incomes, expenses);
    // Cells 8 and 9 give 4e9, held at INT32_MAX. The 2000 ones in cells 20 and 30 stay held at the
    // limit. Cells 40 and 41 then take 4e9 away.
    EXPECT_EQ(incomes[5], INT32_MAX - 2000000000 - 2000000000);
    EXPECT_EQ(expenses[5], 4000);
    // November holds 5000 expenses of 2, which makes 10000.
    EXPECT_EQ(expenses[10], 10000);
    for (int16_t m = 1; m <= 12; ++m) {
        // The one-pass yearly totals must match the month-by-month summary for every month.
        EXPECT_EQ(SummaryTotal(true, 1, m, 0), incomes[size_t(m - 1)]) << m;
        EXPECT_EQ(SummaryTotal(false, 1, m, 0), expenses[size_t(m - 1)]) << m;
    }
}

TEST_F(DayItems, TotalsLeaveTheDayItemsSharedWithTheSavedCopy) {
    ListAppend(CurDoc.Months(6).Cells(20), item(MakeMoneyText("Paie", "10"), ItemKind::Income));
    SavedDoc = CurDoc;
    const auto first = [](const CalDocument& doc) { return &doc.Months(6).Cells(20).Items[0]; };
    // The assignment leaves both documents pointing at the same item storage.
    ASSERT_EQ(first(CurDoc), first(SavedDoc));
    EXPECT_EQ(DayTotal(true, 6, 20), 10);
    EXPECT_EQ(SummaryTotal(true, 1, 6, 0), 10);
    // Computing totals only reads the items. If it detached the shared list, the two addresses
    // would differ.
    EXPECT_EQ(first(CurDoc), first(SavedDoc));
}

TEST_F(DayItems, SummaryRanges) {
    // One income of 1 on every day of the year, and of 100 on 31 December.
    for (int16_t m = 1; m <= 12; ++m)
        for (int16_t c = 7; c <= 48; ++c) {
            // Cells with no day in that month get 1000 each, so any range that counted them would
            // show it at once.
            if (!DayOfCell(2004, m, c)) {
                ListAppend(CurDoc.Months(m).Cells(c),
                           item(MakeMoneyText("Fantôme", "1000"),
                                ItemKind::Income)); // no day: never counted by ranges
                continue;
            }
            ListAppend(CurDoc.Months(m).Cells(c),
                       item(MakeMoneyText("Jour", "1"), ItemKind::Income));
        }
    ListAppend(CurDoc.Months(12).Cells(CellOfDay(2004, 12, 31)),
               item(MakeMoneyText("Fin", "100"), ItemKind::Income));
    const int16_t dec28 = CellOfDay(2004, 12, 28);
    const int16_t jan28 = CellOfDay(2004, 1, 28);
    struct Case {
        int16_t range, month, cell;
        int32_t total;
    } cases[] = {
        {0, 1, jan28, 1},    {2, 1, jan28, 7}, // 28 January to 3 February
        {3, 1, jan28, 14},                     // to 10 February
        {2, 12, dec28, 104},                   // 28 to 31 December only
        {3, 12, dec28, 104}, {4, 1, jan28, 0}, {-1, 1, jan28, 0}, {2, 13, 7, 0}, {2, 1, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("range %1 from %2/%3")
                         .arg(c.range)
                         .arg(c.month)
                         .arg(c.cell)
                         .toStdString());
        EXPECT_EQ(SummaryTotal(true, c.range, c.month, c.cell), c.total);
    }
    // The whole month needs no cell, and counts every cell it holds.
    const int blanks = 42 - DaysInMonth(2004, 2);
    EXPECT_EQ(SummaryTotal(true, 1, 2, 0), 29 + 1000 * blanks);
    EXPECT_EQ(SummaryTotal(false, 1, 2, 0), 0);
    // Both of a month at once, the same.
    ListAppend(CurDoc.Months(2).Cells(20), item(MakeMoneyText("Pain", "2.5"), ItemKind::Expense));
    ListAppend(CurDoc.Months(2).Cells(21), item(MakeMoneyText("Pain", "0.5"), ItemKind::Expense));
    std::array<int32_t, 12> incomes{}, expenses{};
    // The arrays are filled with -1 to show that YearMonthTotals writes every month rather than
    // adding to what is already there.
    incomes.fill(-1);
    expenses.fill(-1);
    YearMonthTotals(incomes, expenses);
    for (int16_t m = 1; m <= 12; ++m) {
        EXPECT_EQ(incomes[size_t(m - 1)], SummaryTotal(true, 1, m, 0)) << m;
        EXPECT_EQ(expenses[size_t(m - 1)], SummaryTotal(false, 1, m, 0)) << m;
    }
    EXPECT_EQ(expenses[1], 2); // 2.5 -> 2, 0.5 -> 0
}
