/*
 * Tests for the document records and the text helpers around them. They cover month and cell
 * indexing with its subscript error, the list helpers that keep a cell's Count in step with its
 * items, and what copies of a document or an item share. They also cover BlankDocument and
 * SetDocDefaults, the year text, money texts and path separators. Errors are caught as rt::RtError
 * and compared by Number. Several tests rely on the globals CurMonth, CurCell, CurDate, GridClip
 * and the Sel values, which BlankDocument may reset or leave alone.
 */
#include "common/test_support.h"
#include "core/numeric.h"
#include "core/system.h"
#include "doc_fixture.h"
#include "document/money_text.h"
#include "document/paths.h"

#include <QRandomGenerator>
#include <bit>

namespace {

// Returns the Number of an rt::RtError thrown by f, or 0 when f returns normally. Any other
// exception propagates.
int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::RtError& e) {
        return e.Number;
    }
    return 0;
}

EVItem itemWithText(const QString& text) {
    EVItem item;
    item.Text = text;
    return item;
}

} // namespace

using Records = DocTest;

TEST_F(Records, CellsAndMonthsAreReachedByTheirOwnNumbers) {
    CalDocument doc;
    ListAppend(doc.Months(3).Cells(8), itemWithText(QStringLiteral("a")));
    // Months are numbered 1 to 12 and cells 7 to 48, each stored from index 0: month 3, cell 8
    // lands in Store[2].Cells.Store[1].
    EXPECT_EQ(doc.Months.Store[2].Cells.Store[1].Count, 1);
    EXPECT_EQ(errorNumberOf([&] { doc.Months(0); }), rt::ErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { doc.Months(13); }), rt::ErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { doc.Months(1).Cells(6); }), rt::ErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { doc.Months(1).Cells(49); }), rt::ErrSubscript);
    EXPECT_EQ(errorNumberOf([&] { doc.Months(12).Cells(48); }), 0);
}

TEST_F(Records, ListHelpersKeepCountAndItemsTogether) {
    DayCell cell;
    for (const char* t : {"a", "b", "c"})
        ListAppend(cell, itemWithText(QString::fromLatin1(t)));
    ASSERT_EQ(cell.Count, 3);
    // Removing the middle item shifts "c" down and lowers Count with it.
    ListRemoveAt(cell, 1);
    ASSERT_EQ(cell.Count, 2);
    EXPECT_EQ(cell.Items[0].Text, QStringLiteral("a"));
    EXPECT_EQ(cell.Items[1].Text, QStringLiteral("c"));
    // Index 2 is past the two items left and -1 is below zero; both leave Count and the items
    // untouched.
    ListRemoveAt(cell, 2); // out of range: nothing
    ListRemoveAt(cell, -1);
    EXPECT_EQ(cell.Count, 2);
    ListClear(cell);
    EXPECT_EQ(cell.Count, 0);
    EXPECT_TRUE(cell.Items.empty());
}

TEST_F(Records, CopiesShareTheirPictures) {
    CurDoc.DefaultBackground.Picture = rt::Picture::fromImage(QImage(4, 4, QImage::Format_RGB32));
    CurDoc.DefaultBackground.FileName = QStringLiteral("/tmp/a.bmp");
    ListAppend(CurDoc.Months(1).Cells(10), itemWithText(QStringLiteral("x")));
    SavedDoc = CurDoc;
    // Assigning a document shares the picture object rather than duplicating it.
    EXPECT_TRUE(SavedDoc.DefaultBackground.Picture.sameObject(CurDoc.DefaultBackground.Picture));
    // Texts and lists are copies of their own.
    SavedDoc.Months(1).Cells(10).Items[0].Text = QStringLiteral("y");
    EXPECT_EQ(CurDoc.Months(1).Cells(10).Items[0].Text, QStringLiteral("x"));
    // So are an item's picture file and source key, which read as texts, empty or not; its
    // picture is shared.
    EVItem& item = CurDoc.Months(1).Cells(10).Items[0];
    item.PictureFile = QStringLiteral("/tmp/b.jpg");
    item.SourceKey = QStringLiteral("AE0000000000000001");
    item.Picture = CurDoc.DefaultBackground.Picture;
    EVItem copy = item;
    copy.PictureFile = QStringLiteral("/tmp/c.jpg");
    copy.SourceKey = QString();
    EXPECT_EQ(item.PictureFile, QStringLiteral("/tmp/b.jpg"));
    EXPECT_EQ(item.SourceKey.text(), QStringLiteral("AE0000000000000001"));
    EXPECT_TRUE(copy.SourceKey.isEmpty());
    EXPECT_TRUE(copy.SourceKey.text().isEmpty());
    EXPECT_TRUE(copy.Picture.sameObject(item.Picture));
    // Assigning the field to itself through a reference must keep its value.
    const RareText& same = copy.PictureFile;
    copy.PictureFile = same;
    EXPECT_EQ(copy.PictureFile, QStringLiteral("/tmp/c.jpg"));
    // Assigning the whole item copies its texts. Clearing the original afterwards leaves the
    // copy's file name in place.
    copy = item;
    EXPECT_EQ(copy.PictureFile, item.PictureFile);
    EXPECT_TRUE(copy.SourceKey.startsWith(QStringLiteral("AE")));
    item.PictureFile.clear();
    EXPECT_EQ(copy.PictureFile.left(5), QStringLiteral("/tmp/"));

    // A day's items are shared until a copy changes them, whichever way it changes them.
    const std::pair<const char*, std::function<void(DayCell&)>> changes[] = {
        {"append", [](DayCell& c) { ListAppend(c, itemWithText(QStringLiteral("z"))); }},
        {"remove", [](DayCell& c) { ListRemoveAt(c, 0); }},
        {"clear", [](DayCell& c) { ListClear(c); }},
        {"edit", [](DayCell& c) { c.Items[1].Text = QStringLiteral("z"); }},
        {"insert", [](DayCell& c) { c.Items.insert(c.Items.begin(), itemWithText("z")); }},
        {"erase", [](DayCell& c) { c.Items.erase(c.Items.begin() + 1, c.Items.end()); }},
        {"iterate",
         [](DayCell& c) {
             // Writing through a non-const range loop is enough to separate the live items from
             // the saved ones.
             for (EVItem& e : c.Items)
                 e.Text += u'!';
         }},
    };
    auto textsOf = [](const DayCell& c) {
        QString texts;
        for (const EVItem& e : c.Items)
            texts += e.Text;
        return texts;
    };
    // Each change starts from a fresh "ab" cell and a fresh saved copy. This includes direct
    // vector edits that bypass the list helpers.
    for (const auto& [name, change] : changes) {
        DayCell& cell = CurDoc.Months(2).Cells(20);
        ListClear(cell);
        ListAppend(cell, itemWithText(QStringLiteral("a")));
        ListAppend(cell, itemWithText(QStringLiteral("b")));
        SavedDoc = CurDoc;
        change(cell);
        // The live cell must show the change while the saved copy still reads "ab".
        EXPECT_NE(textsOf(cell), QStringLiteral("ab")) << name;
        EXPECT_EQ(textsOf(SavedDoc.Months(2).Cells(20)), QStringLiteral("ab")) << name;
    }
}

TEST_F(Records, BlankDocumentKeepingViewsChangesNothingButItsResult) {
    CurMonth = 3;
    CurCell = 10;
    CurDate = {3, 3, 2004};
    GridClip = {ClipboardMode::Copy, 3, 10, 0, itemWithText(QStringLiteral("clip"))};
    CurDoc.DefaultColours.CellBack = 0x123456;
    CurDoc.DefaultBackground.Picture = rt::Picture::fromImage(QImage(2, 2, QImage::Format_RGB32));

    // Passing true keeps the views. The current position, the date, the clipboard and the window
    // calls stay as they were.
    const CalDocument blank = BlankDocument(true);
    EXPECT_EQ(CurMonth, 3);
    EXPECT_EQ(CurCell, 10);
    EXPECT_EQ(CurDate.Day, 3);
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::Copy);
    EXPECT_EQ(GridClip.ClipMonth, 3);
    EXPECT_TRUE(views().Calls.isEmpty());

    // Its months carry the live defaults of the moment; its own default is an empty picture.
    EXPECT_TRUE(blank.DefaultBackground.Picture.hasObject());
    // The blank's own default picture has handle 0, and its own DefaultColours are all 0.
    EXPECT_EQ(blank.DefaultBackground.Picture.handle(), 0);
    EXPECT_EQ(blank.DefaultColours.CellBack, 0);
    for (int m = 1; m <= 12; ++m) {
        // The CellBack set on CurDoc above reaches every month, and every month's background
        // shares CurDoc's default picture.
        EXPECT_EQ(blank.Months(m).Colours.CellBack, 0x123456);
        EXPECT_TRUE(
            blank.Months(m).Background.Picture.sameObject(CurDoc.DefaultBackground.Picture));
    }
}

TEST_F(Records, BlankDocumentResetsDayClipboardAndWindows) {
    CurMonth = 3;
    CurCell = 10;
    CurDate = {3, 3, 2004};
    SelMonth = 4;
    SelCell = 12;
    SelItem = 2;
    GridClip = {ClipboardMode::Cut, 3, 10, 0, itemWithText(QStringLiteral("clip"))};
    CurDoc.DefaultColours.CellBack = 0xABCDEF;
    ListAppend(CurDoc.Months(2).Cells(9), itemWithText(QStringLiteral("gone")));

    // Passing false zeroes CurMonth, CurCell and CurDate, and empties the clipboard position but
    // keeps its item. The selection is left as it was.
    CurDoc = BlankDocument(false);
    EXPECT_EQ(CurMonth, 0);
    EXPECT_EQ(CurCell, 0);
    EXPECT_EQ(CurDate.Day, 0);
    EXPECT_EQ(CurDate.Month, 0);
    EXPECT_EQ(CurDate.Year, 0);
    EXPECT_EQ(GridClip.ClipMode, ClipboardMode::None);
    EXPECT_EQ(GridClip.ClipMonth, -1);
    EXPECT_EQ(GridClip.ClipCell, -1);
    EXPECT_EQ(GridClip.ClipIndex, -1);
    EXPECT_EQ(GridClip.ClipItem.Text, QStringLiteral("clip")); // the copy stays
    EXPECT_EQ(SelMonth, 4);
    EXPECT_EQ(SelCell, 12);
    EXPECT_EQ(SelItem, 2);
    EXPECT_EQ(CurDoc.Months(2).Cells(9).Count, 0);
    // Each window is reset in the cell colour of the document being replaced, none unloaded.
    ASSERT_EQ(views().ResetMonths.size(), 12u);
    EXPECT_EQ(views().CallsOf(QStringLiteral("ResetMonthWindow(1,")).value(0),
              QStringLiteral("ResetMonthWindow(1,%1)").arg(0xABCDEF));
    EXPECT_TRUE(views().CallsOf(QStringLiteral("UnloadMonthWindow")).isEmpty());
}

TEST_F(Records, BlankDocumentAtShutdownUnloadsTheWindows) {
    views().State = QStringLiteral("Unload");
    // In the "Unload" state each window is reset and then unloaded.
    CurDoc = BlankDocument(false);
    EXPECT_EQ(views().CallsOf(QStringLiteral("UnloadMonthWindow")).size(), 12);
    // Month 1 is reset first, here with colour 0, and then unloaded before the next month.
    EXPECT_EQ(views().Calls.value(0), QStringLiteral("ResetMonthWindow(1,0)"));
    EXPECT_EQ(views().Calls.value(1), QStringLiteral("UnloadMonthWindow(1)"));
}

TEST_F(Records, NewDocumentDefaults) {
    // The fixed clock sets the year that SetDocDefaults writes as text.
    testing_support::fixedSystem().Now = QDateTime(QDate(2007, 6, 1), QTime(8, 0));
    CurDoc = BlankDocument(false);
    SetDocDefaults(CurDoc);
    EXPECT_EQ(CurDoc.OpenMonth, QStringLiteral("00"));
    EXPECT_EQ(CurDoc.Year, QStringLiteral("2007"));
    EXPECT_EQ(CurDoc.EmbedPictures, -1);
    EXPECT_EQ(CurDoc.IsSaved, -1);
    EXPECT_EQ(CurDoc.DefaultBackground.UseDefault, -1);
    EXPECT_TRUE(CurDoc.Author.isEmpty());
    EXPECT_TRUE(CurDoc.FileName.isEmpty());
    EXPECT_TRUE(CurDoc.Password.isEmpty());
    const ColourSet& c = CurDoc.DefaultColours;
    const int32_t colours[] = {c.CellBack,   c.DayText,    c.TodayText,  c.SelCellBack, c.EventText,
                               c.HeaderBack, c.HeaderText, c.IncomeText, c.ExpenseText};
    // The nine colours are expected in the order listed above.
    const int32_t expected[] = {16777215, 12632256, 65535, 16711935, 0, 0, 16777215, 16711680, 255};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(colours[i], expected[i]) << "colour " << i;
    EXPECT_EQ(c.ShowGrid, -1);
    EXPECT_EQ(c.UseDefault, -1);
    EXPECT_EQ(c.Modified, 0);
    for (int m = 1; m <= 12; ++m) {
        // Each month starts with a copy of the default colours, shown here by ExpenseText, and
        // with both UseDefault flags set to -1.
        EXPECT_EQ(CurDoc.Months(m).Colours.ExpenseText, 255);
        EXPECT_EQ(CurDoc.Months(m).Colours.UseDefault, -1);
        EXPECT_EQ(CurDoc.Months(m).Background.UseDefault, -1);
    }
}

TEST_F(Records, DocumentYearIsTheLeadingNumberOfTheYearText) {
    CurDoc.Year = QStringLiteral("2004");
    EXPECT_EQ(DocumentYear(), 2004);
    // Blanks are skipped, even between digits, and reading stops at the first character that is
    // not a digit: " 2 005x" gives 2005. An empty text gives 0.
    CurDoc.Year = QStringLiteral(" 2 005x");
    EXPECT_EQ(DocumentYear(), 2005);
    CurDoc.Year = QString();
    EXPECT_EQ(DocumentYear(), 0);
}

TEST(MoneyText, NameAndAmount) {
    // The name is padded or cut to exactly 10 characters before the amount is appended:
    // "Abonnements" becomes "Abonnement".
    EXPECT_EQ(MakeMoneyText(QStringLiteral("Loyer"), QStringLiteral("850")),
              QStringLiteral("Loyer      850"));
    EXPECT_EQ(MakeMoneyText(QStringLiteral("Abonnements"), QStringLiteral("12.5")),
              QStringLiteral("Abonnement 12.5"));
    EXPECT_EQ(MakeMoneyText(QStringLiteral("Eau"), QString()), QStringLiteral("Eau        "));
    // MoneyName reads the first 10 characters and drops the blanks around them, so "  Loyer   "
    // gives "Loyer".
    EXPECT_EQ(MoneyName(QStringLiteral("  Loyer    850")), QStringLiteral("Loyer"));
    EXPECT_EQ(MoneyName(QStringLiteral("Eau")), QStringLiteral("Eau"));
    // Read in place, a name compares as MoneyName gives it.
    const char* const texts[] = {"  Loyer    850", "Loyer      850",  "Eau",         "", "   ",
                                 "Loyer\t    850", "Abonnement 12.5", " Loy er    1"};
    // Every pair, including the empty, blank, tab and inner-space texts, must agree between
    // MoneyNameIs and comparing two MoneyName results.
    for (const char* a : texts)
        for (const char* b : texts)
            EXPECT_EQ(MoneyNameIs(QString::fromUtf8(a), MoneyName(QString::fromUtf8(b))),
                      MoneyName(QString::fromUtf8(a)) == MoneyName(QString::fromUtf8(b)))
                << a << " / " << b;
    // Blanks inside the amount are skipped ("1 000" gives 1000). A comma ends the number, so
    // "12,50" gives 12. A text that is not a number, or no text after the name, gives 0.
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Loyer       1 000")), 1000);
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Loyer      12,50")), 12);
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Loyer      12.50")), 12.5);
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Loyer      abc")), 0);
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Loyer")), 0);
    // The name field is exactly 10 characters: digits inside it are not part of the amount.
    EXPECT_DOUBLE_EQ(MoneyAmount(QStringLiteral("Lot 123456 7")), 7);
}

// An amount is the text after the ten characters of the name, read as Val reads it.
TEST(MoneyText, AmountsAreReadAfterTheirNameAsValReadsThem) {
    EXPECT_EQ(MoneyAmount(QStringLiteral("Poste      12.5")), 12.5);
    // The sign is read and the blank is skipped, and then the comma stops the reading: -1000.
    EXPECT_EQ(MoneyAmount(QStringLiteral("Poste     -1 000,5")), -1000);
    // The first 10 characters are taken as the name whatever they hold, so only "1.5" is read.
    EXPECT_EQ(MoneyAmount(QStringLiteral("12345678901.5")), 1.5);
    EXPECT_EQ(MoneyAmount(QStringLiteral("Poste     ")), 0);
    EXPECT_EQ(MoneyAmount(QString()), 0);
}

TEST(Paths, AddBackslashAppendsOneSeparator) {
    // A "/" is appended only when the text does not already end with one, so an empty text gives
    // "/".
    EXPECT_EQ(AddBackslash(QStringLiteral("/home/u")), QStringLiteral("/home/u/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/home/u/")), QStringLiteral("/home/u/"));
    EXPECT_EQ(AddBackslash(QString()), QStringLiteral("/"));
    EXPECT_EQ(AddBackslash(QStringLiteral("/")), QStringLiteral("/"));
}
