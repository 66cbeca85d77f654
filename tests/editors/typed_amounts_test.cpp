// Amounts typed key by key into the editors' amount boxes are stored as the amount the keys
// write in French; amounts kept as the amount box writes them back give the same totals,
// balances and saved bytes whatever the process locale: the test programs run under a neutral
// and under a French locale, and both runs must reach these fixed values.

#include "common/test_support.h"
#include "core/zip_archive.h"
#include "document/balances.h"
#include "document/cal_reader.h"
#include "document/cal_writer.h"
#include "document/day_items.h"
#include "document/doc_fixture.h"
#include "document/money_text.h"
#include "document/month_grid.h"
#include "editors/editor_frame.h"
#include "editors/frm_add_ae.h"
#include "editors/frm_add_de.h"
#include "editors/frm_add_ev.h"
#include "editors_fixture.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <array>

namespace {

// Incomes and expenses of 10 March 2004, expenses of its week, incomes and expenses of March,
// and the debt's balance at the month's end.
std::array<int32_t, 6> totalsOfMarch() {
    const int16_t cell = CellOfDay(2004, 3, 10);
    return {DayTotal(true, 3, cell),         DayTotal(false, 3, cell),
            SummaryTotal(false, 2, 3, cell), SummaryTotal(true, 1, 3, 0),
            SummaryTotal(false, 1, 3, 0),    DEBalanceAtDate(0, {31, 3, 2004})};
}

} // namespace

using TypedAmounts = DocTest;

TEST_F(TypedAmounts, TotalsAndSavedBytesDoNotFollowTheProcessLocale) {
    SetDocDefaults(CurDoc);
    const auto money = [](const char* typed) {
        return MakeMoneyText(QStringLiteral("Compte"), AmountFilterText(QLatin1String(typed)));
    };
    ListAppend(CurDoc.DebtsSavings, DEItem{0, {1, 1, 2004}, money("1511.78")});
    const struct {
        int16_t day;
        int32_t kind;
        const char* typed;
    } items[] = {
        {10, ItemKind::Income, "1511.78"}, {10, ItemKind::Income, "0.5"},
        {10, ItemKind::Expense, "12.5"},   {10, ItemKind::Expense, "13.5"},
        {25, ItemKind::Expense, "2.5"},
    };
    for (const auto& i : items) {
        EVItem e;
        e.Text = money(i.typed);
        e.Kind = i.kind;
        e.Colour = -1;
        ListAppend(CurDoc.Months(3).Cells(CellOfDay(2004, 3, i.day)), e);
    }
    // Each sum rounds at once, halves to even: 1512 + 0.5 stays 1512, 12 + 13.5 gives 26 and
    // 26 + 2.5 gives 28; the debt opens at 1512, moves by +1512, +0, -12, -14 on the 10th
    // (1512, 1512, 1500, 1486) and by -2 on the 25th.
    const std::array<int32_t, 6> expected{1512, 26, 26, 1512, 28, 2996};
    EXPECT_EQ(totalsOfMarch(), expected);

    const QString folder = testing_support::scratchFolder() + QStringLiteral("/typed-amounts");
    QDir(folder).removeRecursively();
    const QString file = folder + QStringLiteral("/mars.cal");
    ASSERT_TRUE(QDir().mkpath(folder) && SaveCalFile(file, CurDoc));
    rt::ZipArchive::extract(file, folder, QString(), rt::ZipLimits{16, 64 << 20});
    QFile saved(folder + QStringLiteral("/caldata.cal"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // As the amount box wrote them back: "0.5" without its leading zero.
    for (const char* kept : {"1511.78", ".5", "12.5", "13.5", "2.5"})
        EXPECT_TRUE(bytes.contains("\"Compte     " + QByteArray(kept) + "\"\r\n")) << kept;
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
              "a80274dac80ce86b99cfe1e909991ca2ca1a6bc8459419796681de88035b51c7");

    CalDocument reread;
    ASSERT_TRUE(LoadCalFile(file, reread));
    CurDoc = reread;
    EXPECT_EQ(totalsOfMarch(), expected);
}

using TypedAmountsInEditors = EditorTest;

// Keys typed one by one into an amount box of a shown editor, as a French user types them, or
// pasted, then Enter: the box holds what was typed (less the keys it refuses, each with the
// warning sound) and the document the amount.
TEST_F(TypedAmountsInEditors, TheAmountStoredIsTheOneTheKeysWrite) {
    using testing_support::KeyStep;
    enum Box { EvAmount, EvLinked, AeAmount, AeLinked, DeOpening };
    const QKeyCombination paste = Qt::CTRL | Qt::Key_V, all = Qt::CTRL | Qt::Key_A;
    CurMonth = 3;
    CurCell = CellOfDay(2004, 3, 15);
    CurDate = MakeDate(15, 3, 2004);
    const QString nbsp(QChar(0x00A0)), narrow(QChar(0x202F));
    const struct {
        Box box;
        std::vector<KeyStep> keys;
        QString shown, stored;
        int beeps = 0;
        bool click = false; // into the box, past its text, rather than Tab
        const char* clipboard = "";
    } rows[] = {
        {EvAmount, {"45,80"}, "45,80", "45.8"},
        {EvAmount, {"12,05"}, "12,05", "12.05"},
        {EvAmount, {"100,00"}, "100,00", "100"},
        // Six characters, a blank between groups of digits left out.
        {EvAmount, {"2 150,00"}, "2 150,0", "2150", 1},
        {AeAmount, {"1" + nbsp + "234,5"}, "1" + nbsp + "234,5", "1234.5"},
        // The 0 of an empty box gives way to the first key after a click.
        {EvAmount, {"150,75"}, "150,75", "150.75", 0, true},
        {DeOpening, {"0,5"}, "0,5", ".5", 0, true},
        // A paste that does not fit leaves the box as it was; one that fits is taken.
        {EvAmount, {"45,80", all, paste}, "45,80", "45.8", 1, false, "1 234,56"},
        {EvAmount, {Qt::Key_Backspace, paste}, "", "0", 1, true, "1 234,56"},
        {AeAmount, {paste}, "1 234,5", "1234.5", 0, false, "1 234,5"},
        {EvAmount, {"2150.00"}, "2150.0", "2150", 1},
        {EvAmount, {"1" + nbsp + "500"}, "1" + nbsp + "500", "1500"},
        {EvAmount, {"12,0a5"}, "12,05", "12.05"}, // a letter is refused
        {EvAmount, {"1,0,5"}, "1,05", "1.05"},    // so are a second separator
        {EvAmount, {"-7.,5"}, "7.5", "7.5"},      // and a sign
        {EvLinked, {"12,05"}, "12,05", "12.05"},
        {AeAmount, {"100,00"}, "100,00", "100"},
        {AeLinked, {"3" + narrow + "005"}, "3" + narrow + "005", "3005"},
        {DeOpening, {"0,05"}, "0,05", ".05"},
        {DeOpening, {"2 150,00"}, "2 150,0", "2150", 1},
    };
    for (const auto& r : rows) {
        const std::string row = std::to_string(&r - rows);
        QString shown;
        // Tab into the box (which selects its text) or click into it, type, look, press Enter.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(r.clipboard));
        services.ui->beeps = 0;
        const auto type = [&](rt::TextBox& box) {
            testing_support::tabInto(box.widget());
            if (r.click) {
                QWidget* w = box.widget();
                QTest::mouseClick(w, Qt::LeftButton, {}, {w->width() - 4, w->height() / 2});
                EXPECT_EQ(box.SelLength(), 0) << row; // the caret after the 0
            }
            EXPECT_TRUE(testing_support::userTypes(r.keys)) << row;
            shown = box.Text();
            testing_support::userTypes({Qt::Key_Return});
        };
        ListClear(CurDoc.DebtsSavings);
        if (r.box == EvLinked || r.box == AeLinked)
            ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Prêt       0")));
        QString stored;
        if (r.box == EvAmount || r.box == EvLinked) {
            DayCell& cell = CurDoc.Months(3).Cells(CurCell);
            ListClear(cell);
            open<FrmAddEVForm>(&ShowEVEditor, 0, 0, [&](FrmAddEVForm& f) {
                f.ChkEV(0).userClicked();
                if (r.box == EvLinked) f.TxtEV(0).userEdited(QStringLiteral("Prêt"));
                type(r.box == EvLinked ? f.TxtDE(0) : f.TxtEV(1));
            });
            ASSERT_EQ(cell.Count, 1) << row;
            stored = cell.Items[0].Text.mid(11);
        } else if (r.box == AeAmount || r.box == AeLinked) {
            ListClear(CurDoc.AutoEvents);
            open<FrmAddAEForm>(&ShowAEEditor, 0, 0, [&](FrmAddAEForm& f) {
                f.ChkEV(1).userClicked();
                if (r.box == AeLinked) f.TxtEV(0).userEdited(QStringLiteral("Prêt"));
                type(r.box == AeLinked ? f.TxtDE(0) : f.TxtEV(1));
            });
            ASSERT_EQ(CurDoc.AutoEvents.Count, 1) << row;
            stored = CurDoc.AutoEvents.Items[0].Text.mid(11);
        } else {
            open<FrmAddDEForm>(&ShowDEEditor, 0, 0, [&](FrmAddDEForm& f) { type(f.TxtGen(1)); });
            ASSERT_EQ(CurDoc.DebtsSavings.Count, 1) << row;
            stored = CurDoc.DebtsSavings.Items[0].Text.mid(11);
        }
        EXPECT_EQ(shown, r.shown) << row;
        EXPECT_EQ(stored, r.stored) << row;
        EXPECT_EQ(services.ui->beeps, r.beeps) << row;
    }
}

// "Dépense" ticked, then the name of a debt or saving typed as the description: the item links
// itself and stays an expense, and Enter in the linked amount stores it.
TEST_F(TypedAmountsInEditors, AnExpenseNamedAfterADebtStaysAnExpenseAndEnterStoresIt) {
    CurMonth = 3;
    CurCell = CellOfDay(2004, 3, 15);
    CurDate = MakeDate(15, 3, 2004);
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Prêt       437")));
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Livret     900"), -1));
    const struct {
        bool autoEvent;
        const char* name;
    } rows[] = {{false, "Prêt"}, {true, "Prêt"}, {false, "Livret"}, {true, "Livret"}};
    DayCell& cell = CurDoc.Months(3).Cells(CurCell);
    for (const auto& r : rows) {
        const std::string row = std::to_string(&r - rows);
        ListClear(cell);
        ListClear(CurDoc.AutoEvents);
        const auto play = [&](auto& f) { // tick "Dépense", type the amount, then the name
            testing_support::tabInto(f.ChkEV(1).widget());
            testing_support::userTypes({Qt::Key_Space});
            testing_support::tabInto(f.TxtEV(1).widget());
            testing_support::userTypes({"300"});
            testing_support::tabInto(f.TxtEV(0).widget());
            testing_support::userTypes({QString::fromUtf8(r.name), Qt::Key_Return});
        };
        const auto check = [&](const auto& items) {
            ASSERT_EQ(items.Count, 1) << row;
            EXPECT_EQ(items.Items[0].Kind, ItemKind::Expense) << row;
            EXPECT_EQ(items.Items[0].Text,
                      MakeMoneyText(QString::fromUtf8(r.name), QStringLiteral("300")))
                << row;
        };
        if (r.autoEvent) {
            open<FrmAddAEForm>(&ShowAEEditor, 0, 0, [&](FrmAddAEForm& f) { play(f); });
            check(CurDoc.AutoEvents);
        } else {
            open<FrmAddEVForm>(&ShowEVEditor, 0, 0, [&](FrmAddEVForm& f) { play(f); });
            check(cell);
        }
    }
}
