/*
 * The auto-event editor: the constructor lays out the general, recurrence and range pages and
 * wires each control's events to its handler. On loading, FillDialog fills the debt/saving combo
 * and then the controls, from the CurDoc.AutoEvents record being edited or from defaults. On the
 * general page, ChkGen switches between a free entry (kind boxes, description, amount) and an
 * entry linked to a debt or saving (name combo, amount, add/deduct pair); the two amount boxes
 * mirror each other. On unloading, StoreItem builds an AEItem from the controls and hands it to
 * StoreListRecord with a fresh key.
 */
#include "frm_add_ae.h"

#include "core/numeric.h"
#include "core/ui_services.h"
#include "document/compare.h"
#include "document/doc_state.h"
#include "document/money_text.h"
#include "editors.h"

#include <algorithm>

rt::FormSlot<FrmAddAEForm> FrmAddAE{"FrmAddAE"};

namespace {

// IsBusy while code fills the controls, cleared however the filling ends.
struct BusyWhileFilling {
    // Not nestable: an inner instance's destructor would clear IsBusy while the outer scope still
    // runs.
    BusyWhileFilling() { IsBusy = -1; }
    ~BusyWhileFilling() { IsBusy = 0; }
};

} // namespace

FrmAddAEForm::FrmAddAEForm() : EditorForm(QStringLiteral("FrmAddAE")) {
    TbAddAE.Move(120, 120, 5055, 4380);
    StyleText(TbAddAE);
    PicTab.forEach([](int, rt::PictureBox& page) {
        page.Move(0, 0, 4980, 3960);
        StylePanel(page);
    });
    layoutGeneralPage();
    layoutRecurrencePage();
    layoutRangePage();
    // Runs after TbAddAE is moved, since it places the buttons under the tab control and sizes the
    // form from it.
    LayoutFrame(TbAddAE);
    // The order lists the controls of every panel and page; EnablePages keeps the Tab key on the
    // page shown.
    SetFocusOrder({&ChkGen,   &ChkEV(0), &ChkEV(1), &ChkEV(2),  &TxtEV(0), &TxtEV(1), &CmbDE,
                   &TxtDE(0), &ChkDE(0), &ChkDE(1), &ChkAE(3),  &ChkAE(0), &CmbAE(0), &ChkAE(1),
                   &CmbAE(1), &ChkAE(2), &CmbAE(2), &ChkAE(4),  &CmbAE(4), &CmbAE(5), &DtRG(0),
                   &DtRG(1),  &CmdHelp,  &CmdOk,    &CmdCancel, &TbAddAE});

    // The state every opening starts from: the free-entry panel shown.
    PicGen(1).setVisible(false);
    PicGen(2).setVisible(false);
    // 17 characters for an event description; ChkEV_Click lowers it to 10 for an income or
    // expense.
    TxtEV(0).setMaxLength(17);
    TxtEV(1).setMaxLength(6);
    TxtDE(0).setMaxLength(6);
    // The description goes into the document, held in Windows-1252.
    TxtEV(0).setCp1252Only(true);
    // Both amount boxes start at "0", which BindAmountBox lets the first digit typed replace.
    BindAmountBox(TxtEV(1));
    BindAmountBox(TxtDE(0));
    TxtEV(1).setText(QStringLiteral("0"));
    TxtDE(0).setText(QStringLiteral("0"));

    ChkGen.onClick = [this] { ChkGen_Click(); };
    CmbDE.onClick = [this] { CmbDE_Click(); };
    for (int i = 0; i <= 2; ++i)
        ChkEV(i).onClick = [this, i] { ChkEV_Click(i); };
    for (int i = 0; i <= 1; ++i) {
        TxtEV(i).onChange = [this, i] { TxtEV_Change(i); };
        ChkDE(i).onClick = [this, i] { ChkDE_Click(i); };
        DtRG(i).onChange = [this, i] { DtRG_Change(i); };
    }
    TxtDE(0).onChange = [this] { TxtDE_Change(0); };
    for (int i = 0; i <= 4; ++i)
        ChkAE(i).onClick = [this, i] { ChkAE_Click(i); };
    CmbAE.forEach(
        [this](int i, rt::ComboBox& combo) { combo.onClick = [this, i] { CmbAE_Click(i); }; });
    // The previous tab is ignored; only the tab now shown matters.
    TbAddAE.onTabClick = [this](int previous) { TbAddAE_Click(previous); };
}

void FrmAddAEForm::layoutGeneralPage() {
    LblGenSect(0).Move(120, 120, 4680, 255);
    ChkGen.Move(240, 480, 4560, 285);
    PicGen.forEach([](int, rt::PictureBox& panel) {
        // The three general panels share one place, and ChkGen_Click shows only one of them at a
        // time.
        panel.Move(120, 900, 4740, 2940);
        StylePanel(panel);
    });
    for (int i = 0; i <= 3; ++i) {
        LblGenSect(i).Move(0, i == 0 ? 120 : 0, 4680, 255);
        StyleHeading(LblGenSect(i));
    }
    // The loop set every heading's left to 0; heading 0 goes back to 120, where it was first
    // placed.
    LblGenSect(0).setLeft(120);

    // Free entry.
    ChkEV(0).Move(120, 360, 1440, 285);
    ChkEV(1).Move(1680, 360, 1440, 285);
    ChkEV(2).Move(3240, 360, 1440, 285);
    LblEV(0).Move(120, 780, 4440, 225);
    TxtEV(0).Move(120, 1020, 2520, 315);
    LblEV(1).Move(120, 1440, 4440, 225);
    TxtEV(1).Move(120, 1680, 1200, 315);

    // Linked entry.
    LblDE(0).Move(120, 360, 4440, 225);
    CmbDE.Move(120, 600, 2520, 315);
    LblDE(1).Move(120, 1020, 4440, 225);
    TxtDE(0).Move(120, 1260, 1200, 315);
    ChkDE(0).Move(120, 1680, 4440, 285);
    ChkDE(1).Move(120, 2010, 4440, 285);

    // The hint.
    LblDE(4).Move(120, 360, 4440, 1200);
    LblDE(4).setWordWrap(true);

    StyleText(ChkGen);
    for (int i = 0; i <= 2; ++i)
        StyleText(ChkEV(i));
    for (int i = 0; i <= 1; ++i) {
        StyleText(LblEV(i));
        StyleEntry(TxtEV(i));
        StyleText(ChkDE(i));
    }
    for (int i : {0, 1, 4})
        StyleText(LblDE(i));
    StyleEntry(CmbDE);
    StyleEntry(TxtDE(0));
    // A drop-down list: the user can only pick a name, not type one.
    CmbDE.setStyle(rt::vbComboDropdownList);
}

QString FrmAddAEForm::HelpTopic() const {
    // Tab 1 is the recurrence page and tab 2 the range page; any other tab gives the general
    // page's topic.
    switch (TbAddAE.Tab()) {
    case 1:
        return QStringLiteral("Html\\d_addae_ae.htm");
    case 2:
        return QStringLiteral("Html\\d_addae_rg.htm");
    default:
        return QStringLiteral("Html\\d_addae_gen.htm");
    }
}

void FrmAddAEForm::LoadAndFill() {
    // The snapping starts from the dates filled in now.
    rangeShown_[0] = rangeShown_[1] = QDate();
    {
        BusyWhileFilling busy;
        LoadCaptions();
        FillDialog();
    }
    // Run once for each date after the busy scope has closed, so IsBusy is already cleared when
    // they run.
    DtRG_Change(0);
    DtRG_Change(1);
}

void FrmAddAEForm::TbAddAE_Click(int) {
    EnablePages(PicTab, TbAddAE.Tab());
}

// ---- General page ----

void FrmAddAEForm::ChkEV_Click(int Index) {
    // The three kind boxes act as option buttons: unticking the only ticked box ticks it again.
    // Unticking the others below raises their Click, which finds Index still ticked and does
    // nothing.
    if (!ticked(ChkEV(Index))) {
        if (!ticked(ChkEV(0)) && !ticked(ChkEV(1)) && !ticked(ChkEV(2)))
            ChkEV(Index).setValue(rt::vbChecked);
        return;
    }
    for (int i = 0; i <= 2; ++i)
        if (i != Index) ChkEV(i).setValue(rt::vbUnchecked);
    if (Index == 0 || Index == 1) {
        // An income or expense carries a name of 10 characters in its money text.
        TxtEV(0).setMaxLength(10);
        // A 15-character description keeps its first 10 characters, with blanks trimmed.
        TxtEV(0).setText(rt::TrimBlanks(TxtEV(0).Text().left(10)));
        TxtEV(1).setEnabled(true);
        TxtEV(1).setBackColor(rt::vbWindowBackground);
    } else {
        TxtEV(0).setMaxLength(17);
        TxtEV(1).setEnabled(false);
        TxtEV(1).setBackColor(rt::vbButtonFace);
    }
}

void FrmAddAEForm::ChkDE_Click(int Index) {
    // The add/deduct pair is exclusive and keeps one box ticked: ticking one clears the other, and
    // unticking the only ticked one ticks it again.
    rt::CheckBox& other = ChkDE(1 - Index);
    if (ticked(ChkDE(Index)) && ticked(other))
        other.setValue(rt::vbUnchecked);
    else if (!ticked(ChkDE(Index)) && !ticked(other))
        ChkDE(Index).setValue(rt::vbChecked);
}

void FrmAddAEForm::ChkGen_Click() {
    const bool linked = ticked(ChkGen);
    const int names = CmbDE.ListCount();
    PicGen(0).setVisible(!linked);
    // Panel 1 holds the linked controls, shown only when a debt or saving exists; panel 2 holds
    // the hint, shown when there is none.
    PicGen(1).setVisible(linked && names > 0);
    PicGen(2).setVisible(linked && names == 0);
    if (linked) {
        CmdOk.setEnabled(CmbDE.ListIndex() != -1 && names > 0);
        return;
    }
    // A free description that names a debt or saving cannot be stored as a free entry.
    CmdOk.setEnabled(true);
    // Each name equal to the description selects that row and disables OK, so the last match stays
    // selected.
    if (TxtEV(0).Text().isEmpty() || names == 0) return;
    for (int i = 0; i < CmbDE.ListCount(); ++i) {
        if (CmbDE.List(i) == TxtEV(0).Text()) {
            CmbDE.setListIndex(i);
            CmdOk.setEnabled(false);
        }
    }
}

void FrmAddAEForm::CmbDE_Click() {
    CmdOk.setEnabled(!ticked(ChkGen) || (CmbDE.ListIndex() != -1 && CmbDE.ListCount() > 0));
}

void FrmAddAEForm::TxtEV_Change(int Index) {
    if (Index == 0) {
        const QString text = TxtEV(0).Text();
        // Linking applies only to a non-empty description in free mode while at least one debt or
        // saving exists.
        if (text.isEmpty() || ticked(ChkGen) || CmbDE.ListCount() == 0) return;
        CmdOk.setEnabled(true);
        // Typing a debt's or saving's name links the entry to it; the last match wins. The
        // focus leaves the hidden description for the linked amount.
        KeepFocusFrom(TxtEV(0), TxtDE(0), [this, &text] {
            for (int i = 0; i < CmbDE.ListCount(); ++i) {
                if (CmbDE.List(i) == text) {
                    CmbDE.setListIndex(i);
                    ChkGen.setValue(rt::vbChecked);
                }
            }
        });
        // The pair keeps the kind ticked: a linked entry's kind comes from the pair alone.
        const int linked = CmbDE.ListIndex();
        if (ticked(ChkGen) && InList(CurDoc.DebtsSavings, linked))
            TickPairForKind(ChkDE, CurDoc.DebtsSavings.Items[size_t(linked)].IsSaving,
                            TickedKind(ChkEV));
    } else if (Index == 1) {
        ApplyAmountFilter(TxtEV(1));
        // The two amount boxes mirror each other; each copies only when the texts differ, so the
        // pair of Change events stops after one round.
        if (CmbDE.ListCount() >= 1 && TxtDE(0).Text() != TxtEV(1).Text())
            TxtDE(0).setText(TxtEV(1).Text());
    }
}

void FrmAddAEForm::TxtDE_Change(int Index) {
    if (Index != 0) return;
    ApplyAmountFilter(TxtDE(0));
    if (TxtEV(1).Text() != TxtDE(0).Text()) TxtEV(1).setText(TxtDE(0).Text());
}

// ---- The record ----

void FrmAddAEForm::FillDialog() {
    const DEList& debts = CurDoc.DebtsSavings;
    // One row per debt or saving, in list order, so a combo index is also the DebtsSavings index;
    // the loop stops at Count or at the end of Items, whichever comes first.
    for (int16_t i = 0; i < debts.Count && size_t(i) < debts.Items.size(); ++i)
        CmbDE.AddItem(MoneyName(debts.Items[size_t(i)].Text));

    const AEList& list = CurDoc.AutoEvents;
    // An edit whose index is no record falls back to the defaults of an add.
    if (IsEdit() && InList(list, OpenIndex())) {
        const AEItem& r = list.Items[size_t(OpenIndex())];
        if (r.Kind == ItemKind::Income)
            ChkEV(0).setValue(rt::vbChecked);
        else if (r.Kind == ItemKind::Expense)
            ChkEV(1).setValue(rt::vbChecked);
        else if (r.Kind == ItemKind::Event)
            ChkEV(2).setValue(rt::vbChecked);
        const bool money = r.Kind == ItemKind::Income || r.Kind == ItemKind::Expense;
        // A name that a debt or saving bears links the entry to it (TxtEV_Change).
        TxtEV(0).setText(money ? MoneyName(r.Text) : rt::TrimBlanks(r.Text));
        ChkDE(0).setValue(rt::vbChecked);
        // Lets the pending events run before CmbDE.ListIndex is read.
        rt::DoEvents();
        const int linked = CmbDE.ListIndex();
        if (ticked(ChkGen) && InList(debts, linked))
            TickPairForKind(ChkDE, debts.Items[size_t(linked)].IsSaving, r.Kind);
        // A money text holds the name in its first 10 characters and the amount after them; an
        // event shows "0".
        TxtEV(1).setText(money ? rt::TrimBlanks(r.Text.mid(10)) : QStringLiteral("0"));
        EndAmountEntry(TxtEV(1));

        // Day and month from a damaged file may lie beyond the combos: the nearest row.
        auto row = [this](int combo, int value) {
            // A day of 31 in a 28-row combo gives row 27, and a day of 0 gives row 0.
            return std::clamp(value - 1, 0, CmbAE(combo).ListCount() - 1);
        };
        // Every day and month combo starts at row 0, so the combos of the recurrences not chosen
        // show their first row.
        for (int i : {0, 1, 2, 4, 5})
            CmbAE(i).setListIndex(0);
        switch (r.Recurrence) {
        case AERecurrence::Monthly:
            ChkAE(0).setValue(rt::vbChecked);
            CmbAE(0).setListIndex(row(0, r.Day));
            break;
        case AERecurrence::Weekly:
            ChkAE(1).setValue(rt::vbChecked);
            CmbAE(1).setListIndex(row(1, r.Day));
            break;
        case AERecurrence::EveryTwoWeeks:
            ChkAE(2).setValue(rt::vbChecked);
            CmbAE(2).setListIndex(row(2, r.Day));
            break;
        case AERecurrence::Daily:
            ChkAE(3).setValue(rt::vbChecked);
            break;
        case AERecurrence::Yearly:
            ChkAE(4).setValue(rt::vbChecked);
            CmbAE(4).setListIndex(row(4, r.Day));
            CmbAE(5).setListIndex(row(5, r.Month));
            break;
        default:
            // An unknown recurrence ticks no box; the user picks one.
            break;
        }
        DtRG(0).setValue(PickerDate(r.StartDate));
        DtRG(1).setValue(PickerDate(r.EndDate));
    } else {
        ChkGen.setValue(rt::vbUnchecked);
        ChkEV(2).setValue(rt::vbChecked);
        ChkDE(0).setValue(rt::vbChecked);
        TxtEV(0).setText(QString());
        TxtEV(1).setText(QStringLiteral("0"));
        for (int i : {0, 1, 2, 4, 5})
            CmbAE(i).setListIndex(0);
        ChkAE(0).setValue(rt::vbChecked);
        // The whole document year.
        const int16_t year = EditorDocumentYear();
        DtRG(0).setValue(QDate(year, 1, 1));
        // The last day of December, 31 for any year.
        DtRG(1).setValue(QDate(year, 12, DaysInMonth(year, 12)));
    }
    EnablePages(PicTab, TbAddAE.Tab());
}

void FrmAddAEForm::StoreItem() {
    AEItem n;
    QString name;
    // In free mode the last ticked kind box wins; with none ticked, n.Kind keeps the AEItem
    // default.
    if (!ticked(ChkGen)) {
        name = rt::TrimBlanks(TxtEV(0).Text());
        if (ticked(ChkEV(0))) n.Kind = ItemKind::Income;
        if (ticked(ChkEV(1))) n.Kind = ItemKind::Expense;
        if (ticked(ChkEV(2))) n.Kind = ItemKind::Event;
    } else {
        const int linked = CmbDE.ListIndex();
        if (!InList(CurDoc.DebtsSavings, linked)) {
            // OK is disabled while no debt or saving is chosen; nothing to store without one.
            Exchange.DialogResult = 0;
            return;
        }
        name = CmbDE.List(linked);
        // ChkDE(0) ticked means adding to the balance; LinkedKind turns that into income or
        // expense for the debt or saving.
        n.Kind = LinkedKind(CurDoc.DebtsSavings.Items[size_t(linked)].IsSaving, ticked(ChkDE(0)));
    }
    // An event stores its trimmed description; an income or expense stores the name and the
    // filtered amount as a money text.
    n.Text = n.Kind == ItemKind::Event ? rt::TrimBlanks(TxtEV(0).Text())
                                       : MakeMoneyText(name, AmountFilterText(TxtEV(1).Text()));

    const struct {
        int box;
        int32_t recurrence;
        int dayCombo; // -1: no day
        int monthCombo;
    } rules[] = {
        {0, AERecurrence::Monthly, 0, -1},       {1, AERecurrence::Weekly, 1, -1},
        {2, AERecurrence::EveryTwoWeeks, 2, -1}, {3, AERecurrence::Daily, -1, -1},
        {4, AERecurrence::Yearly, 4, 5},
    };
    // Every ticked box overwrites the result, so the last ticked rule in the table wins. Day and
    // month are the combo row plus 1 (row 14 gives 15); daily stores 0 for both, and with no box
    // ticked the AEItem defaults stay.
    for (const auto& rule : rules) {
        if (!ticked(ChkAE(rule.box))) continue;
        n.Recurrence = rule.recurrence;
        n.Day = rule.dayCombo < 0 ? 0 : int16_t(CmbAE(rule.dayCombo).ListIndex() + 1);
        n.Month = rule.monthCombo < 0 ? 0 : int16_t(CmbAE(rule.monthCombo).ListIndex() + 1);
    }
    n.StartDate = DateOfPicker(DtRG(0));
    n.EndDate = DateOfPicker(DtRG(1));

    // A stored change always takes a new key: the day items of the old one go at the next apply.
    auto key = [](AEItem& record, const AEItem&) {
        return IssueKey(CurDoc.AutoEvents.NextKey, QStringLiteral("AE"), record.Key);
    };
    // StoreListRecord stores nothing, and sets DialogResult to 0, when CompareAEItem finds no
    // difference or no key can be issued.
    StoreListRecord<AEList, AEItem>(CurDoc.AutoEvents, OpenMode(), OpenIndex(), n, &CompareAEItem,
                                    key, DocPart::AutoEvents);
}

// The caller sets Exchange's mode, index and DialogResult beforehand; true means a change was
// stored.
bool ShowAEEditor() {
    FrmAddAE->Show(rt::vbModal);
    FrmAddAE.release();
    return Exchange.DialogResult == 1;
}
