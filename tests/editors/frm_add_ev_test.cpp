// The day-item editor: the add defaults of its three pages, the automatic link of an income or
// expense to a debt or saving with its balances, the OK state, the lock of generated items,
// the display and alarm pages, and the Add and Edit buttons of the events page.

#include "document/month_grid.h"
#include "editors/frm_add_ev.h"
#include "editors/frm_alarm.h"
#include "editors_fixture.h"
#include "printing/frm_cm_op_pic.h"
#include "services/settings.h"
#include "shell/main_module.h"
#include "support/scripted_services.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

namespace {

// SetUp makes this the current cell, so every add and every edit below works on this cell, and
// today() reads the results back from it.
const int16_t kCell = CellOfDay(2004, 3, 15); // the current day: 15 March 2004

// Builds a day item with Colour -1 and AlarmDaysBefore 1. These are the values an add with
// untouched defaults stores, so an item built here and then edited differs from the defaults only
// where a test sets it.
EVItem item(int32_t Kind, const QString& Text) {
    EVItem i;
    i.Kind = Kind;
    i.Text = Text;
    i.Colour = -1;
    i.AlarmDaysBefore = 1;
    return i;
}

// Clicks OK through the control's event rather than by key, which closes the editor and lets it
// store the item. The keyboard paths are checked separately further down.
void ok(FrmAddEVForm& f) {
    f.CmdOk.raiseEvent(rt::Event::Click);
}
// Cancel closes the editor and stores nothing, so a loop can inspect the form and still leave the
// cell empty for its next case.
void cancel(FrmAddEVForm& f) {
    f.CmdCancel.raiseEvent(rt::Event::Click);
}

} // namespace

// Each test gets scripted sound and common-dialog services: the sound service records the files it
// plays, and the dialogs answer colour requests from a queue. TearDown puts back the previous
// services and the global Settings that some tests change.
class FrmAddEVTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The setter returns the service it replaces, and TearDown reinstalls that one.
        previousSound_ = rt::setSoundServices(sound);
        previousDialogs_ = rt::setCommonDialogServices(dialogs);
        CurMonth = 3;
        CurCell = kCell;
        CurDate = MakeDate(15, 3, 2004);
        // The copy is taken after the base SetUp, so TearDown restores exactly what the base
        // fixture left behind.
        previousSettings_ = Settings;
    }
    void TearDown() override {
        // TearDown undoes the steps in the reverse order of SetUp, and the base fixture is torn
        // down last.
        Settings = previousSettings_;
        rt::setSoundServices(previousSound_);
        rt::setCommonDialogServices(previousDialogs_);
        EditorTest::TearDown();
    }
    // Static because it reads only the global document: month 3 at the current cell.
    static DayCell& today() { return CurDoc.Months(3).Cells(kCell); }
    // Mode 0 opens the editor to add a new item, and mode 1 opens it on the item at that index.
    // The script runs while the form is shown modally, and the returned bool is true only when the
    // editor stored a change.
    bool add(std::function<void(FrmAddEVForm&)> script) {
        return open<FrmAddEVForm>(&ShowEVEditor, 0, 0, std::move(script));
    }
    bool edit(int16_t index, std::function<void(FrmAddEVForm&)> script) {
        return open<FrmAddEVForm>(&ShowEVEditor, 1, index, std::move(script));
    }

    // The tests read `played` and `colorRequests` from these objects, and fill `colorAnswers`
    // before opening a form.
    std::shared_ptr<rt::ScriptedSound> sound = std::make_shared<rt::ScriptedSound>();
    std::shared_ptr<rt::ScriptedCommonDialogs> dialogs =
        std::make_shared<rt::ScriptedCommonDialogs>();

private:
    std::shared_ptr<rt::SoundServices> previousSound_;
    std::shared_ptr<rt::CommonDialogServices> previousDialogs_;
    AppSettings previousSettings_;
};

TEST_F(FrmAddEVTest, AnAddOpensOnTheGeneralPageWithTheDefaultsAndStoresAPlainEvent) {
    const bool changed = add([](FrmAddEVForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Ajouter un Événement"));
        EXPECT_EQ(f.TbAddEV.Tab(), 0);
        EXPECT_EQ(f.TbAddEV.TabCaption(1) + u'|' + f.TbAddEV.TabCaption(2),
                  QStringLiteral("Affichage|Alarme"));
        // The balance labels name two days: the day before the current one (14 March) and the
        // current day itself.
        EXPECT_EQ(f.LblDE(2).Caption(), QStringLiteral("Balance pour le 2004-03-14:"));
        EXPECT_EQ(f.LblDE(3).Caption(), QStringLiteral("Nouvelle balance pour le 2004-03-15:"));
        EXPECT_EQ(f.LblGen(0).Caption().left(11), QStringLiteral(" Attention:"));
        EXPECT_EQ(f.ChkEV(2).Value(), 1);
        // An event allows 17 characters of description, while an income or expense allows 10, as
        // the next test shows.
        EXPECT_EQ(f.TxtEV(0).MaxLength(), 17);
        EXPECT_FALSE(f.TxtEV(1).Enabled());
        EXPECT_EQ(f.TxtEV(1).Text(), QStringLiteral("0"));
        EXPECT_TRUE(f.CmdOk.Enabled());
        EXPECT_TRUE(f.PicTab(0).Enabled());
        // PicTab(3) is the page used for generated items, so it stays hidden when adding.
        EXPECT_FALSE(f.PicTab(1).Enabled() || f.PicTab(2).Enabled() || f.PicTab(3).Visible());

        // Choosing a tab enables its own page and disables the others.
        f.TbAddEV.userSelect(1);
        EXPECT_TRUE(f.PicTab(1).Enabled());
        EXPECT_FALSE(f.PicTab(0).Enabled());
        for (int v : {f.ChkCol.Value(), f.ChkBck(0).Value(), f.ChkBck(1).Value()})
            EXPECT_EQ(v, 1);
        EXPECT_EQ(f.PicSelCol.BackColor(), rt::vbWhite);
        // With ChkCol and ChkBck(0) ticked, no own colour or picture is chosen, so the colour and
        // picture controls stay greyed.
        const std::initializer_list<rt::Control*> greyed = {&f.PicSelCol, &f.LblCol, &f.LblBck,
                                                            &f.TxtBck,    &f.CmdBck, &f.ChkBck(1)};
        for (rt::Control* c : greyed)
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        EXPECT_EQ(f.TxtBck.BackColor(), rt::vbButtonFace);
        EXPECT_TRUE(f.ImgBck.Picture().isEmpty());

        f.TbAddEV.userSelect(2);
        EXPECT_EQ(f.ChkAL.Value(), 1);
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("1"));
        EXPECT_EQ(f.TxtAL.BackColor(), rt::vbButtonFace);
        // The sound list holds "Pas de son" followed by ten numbered sounds, which makes 11
        // entries.
        EXPECT_EQ(f.CmbAL.ListCount(), 11);
        EXPECT_EQ(f.CmbAL.Text(), QStringLiteral("Pas de son"));
        EXPECT_EQ(f.CmbAL.List(10), QStringLiteral("Son #10"));
        // ChkAL ticked means no alarm. All alarm fields stay greyed, and the stored AlarmOn is 0.
        EXPECT_FALSE(f.TxtAL.Enabled() || f.UDAL.Enabled() || f.CmbAL.Enabled() ||
                     f.CmdAL.Enabled() || f.LblAL(0).Enabled());
        ok(f);
    });
    // The add stores one new item, so the editor reports a change.
    EXPECT_TRUE(changed);
    ASSERT_EQ(today().Count, 1);
    const EVItem& n = today().Items[0];
    EXPECT_EQ(n.Kind, ItemKind::Event);
    EXPECT_EQ(n.Text, QString());
    EXPECT_EQ(n.AlarmOn, 0);
    EXPECT_EQ(n.AlarmDaysBefore, 1);
    EXPECT_EQ(n.Sound, 0);
    EXPECT_EQ(n.Colour, -1);
    EXPECT_TRUE(n.PictureFile.isEmpty() && n.Picture.isEmpty());
    // -1 marks the month's days as modified. Later tests clear the mark with SetModified and check
    // that an unchanged edit leaves it at 0.
    EXPECT_EQ(CurDoc.Months(3).DaysModified, -1);
}

// The headings, texts and entries carry the editors' three fonts, which the warming of the
// fonts also draws, one font a step; the warming leaves them so.
TEST_F(FrmAddEVTest, HeadingsTextsAndEntriesCarryTheEditorsFonts) {
    // Each call draws one font and returns true while a step remains, so the loop counts the
    // steps: 0, 1 and 2 succeed and 3 ends the loop.
    int steps = 0;
    while (WarmEditorFont(steps))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(WarmEditorFont(-1));
    add([](FrmAddEVForm& f) {
        // Each row pairs a control with its expected font name, point size and boldness.
        const struct {
            const rt::Control& control;
            const char* name;
            double points;
            bool bold;
        } rows[] = {{f.LblGenSect(0), "Arial", 9.75, true},
                    {f.TbAddEV, "Arial", 8.25, false},
                    {f.TxtEV(0), "MS Sans Serif", 8.25, false}};
        for (const auto& row : rows) {
            EXPECT_EQ(row.control.FontName(), QLatin1String(row.name)) << row.control.Name().toStdString();
            EXPECT_EQ(row.control.FontSize(), row.points) << row.control.Name().toStdString();
            EXPECT_EQ(row.control.FontBold(), row.bold) << row.control.Name().toStdString();
        }
        click(f.CmdCancel);
    });
}

TEST_F(FrmAddEVTest, KindBoxesActAsOptionsAndAnIncomeCutsAnEventDescription) {
    add([](FrmAddEVForm& f) {
        f.TxtEV(0).userEdited(QStringLiteral("Anniversaire Léa")); // 16 characters
        f.ChkEV(2).userClicked();                                  // the ticked box stays ticked
        EXPECT_EQ(f.ChkEV(2).Value(), 1);
        f.ChkEV(0).userClicked();
        // The three kind boxes are read as the digits of one number, so 100 means that only
        // ChkEV(0), the income box, is ticked.
        EXPECT_EQ(f.ChkEV(0).Value() * 100 + f.ChkEV(1).Value() * 10 + f.ChkEV(2).Value(), 100);
        // Switching to an income limits the description to 10 characters, so "Anniversaire Léa" is
        // cut to its first ten, "Anniversai".
        EXPECT_EQ(f.TxtEV(0).Text(), QStringLiteral("Anniversai"));
        EXPECT_EQ(f.TxtEV(0).MaxLength(), 10);
        EXPECT_TRUE(f.TxtEV(1).Enabled());
        f.TxtEV(0).userEdited(QString());
        // The amount filter drops the sign and turns the comma into a point.
        f.TxtEV(1).userEdited(QStringLiteral("-12,5"));
        EXPECT_EQ(f.TxtEV(1).Text(), QStringLiteral("12.5"));
        ok(f);
    });
    ASSERT_EQ(today().Count, 1);
    EXPECT_EQ(today().Items[0].Kind, ItemKind::Income);
    EXPECT_EQ(today().Items[0].Text, QStringLiteral("           12.5")); // ten blanks, a blank
}

// The second argument of each debt or saving decides the direction. With 0, adding gives an income
// and deducting gives an expense; with -1 it is the other way round.
TEST_F(FrmAddEVTest, TypingADebtsNameLinksTheItemAndTheAddDeductPairGivesItsKind) {
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Prêt       100"), 0, {1, 1, 2004}));
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Livret     100"), -1, {1, 1, 2004}));
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Livret     0"), -1, {20, 3, 2004}));
    const struct {
        const char* name;
        bool deduct;
        int32_t kind;
        int selected;
    } cases[] = {
        {"Prêt", false, ItemKind::Income, 0},
        {"Prêt", true, ItemKind::Expense, 0},
        {"Livret", false, ItemKind::Expense, 2}, // two of that name: the later one
        {"Livret", true, ItemKind::Income, 2},
    };
    for (const auto& c : cases) {
        ListClear(today());
        add([&](FrmAddEVForm& f) {
            // The match is case-sensitive, so "prêt" is not "Prêt".
            f.TxtEV(0).userEdited(QStringLiteral("prêt")); // case counts: no link
            EXPECT_EQ(f.ChkGen.Value(), 0);
            f.TxtEV(0).userEdited(QString::fromUtf8(c.name));
            EXPECT_EQ(f.ChkGen.Value(), 1);
            EXPECT_EQ(f.CmbDE.ListIndex(), c.selected);
            // Once linked, PicGen(1) shows the debt fields in place of PicGen(0).
            EXPECT_TRUE(f.PicGen(1).Visible() && !f.PicGen(0).Visible());
            f.TxtDE(0).userEdited(QStringLiteral("30"));
            EXPECT_EQ(f.TxtEV(1).Text(), QStringLiteral("30")); // the two amounts are one
            if (c.deduct) f.ChkDE(1).userClicked();
            // The Add and Deduct boxes are exclusive; clicking Deduct clears Add.
            EXPECT_EQ(f.ChkDE(0).Value() + f.ChkDE(1).Value(), 1);
            ok(f);
        });
        ASSERT_EQ(today().Count, 1) << c.name;
        EXPECT_EQ(today().Items[0].Kind, c.kind) << c.name << c.deduct;
        EXPECT_EQ(today().Items[0].Text, MakeMoneyText(QString::fromUtf8(c.name), "30"));
    }
}

// Worked balances: "Début" opens on the current day, so its balance the day before is 0 and the
// new balance is 0+100+30=130, or 70 when deducting. "Plus tard" opens on the next day, so both
// balances are 0. "Dix" has 10: adding 12.5 gives 22.5, which rounds half to even to 22; adding
// 13.5 gives 23.5, which rounds to 24, the same whether typed with a comma or a point.
TEST_F(FrmAddEVTest, TheBalancesAreTheDayBeforeAndTheDayAfterThisMovement) {
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Début      100"), 0, {15, 3, 2004}));
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Plus tard  100"), 0, {16, 3, 2004}));
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Dix        10"), 0, {1, 1, 2004}));
    const struct {
        int de;
        const char* amount;
        bool deduct;
        const char* before;
        const char* after;
    } cases[] = {
        {0, "30", false, "0", "130"},   {0, "30", true, "0", "70"},
        {1, "30", false, "0", "0"},     {2, "12.5", false, "10", "22"},
        {2, "13.5", false, "10", "24"}, {2, "13,5", false, "10", "24"},
    };
    for (const auto& c : cases) {
        add([&](FrmAddEVForm& f) {
            f.ChkGen.userClicked();
            // A linked item with no debt chosen keeps OK disabled, and choosing one in CmbDE
            // enables it.
            EXPECT_FALSE(f.CmdOk.Enabled()); // linked, nothing chosen yet
            EXPECT_EQ(f.TxtDE(1).Text(), QString());
            f.CmbDE.userSelect(c.de);
            EXPECT_TRUE(f.CmdOk.Enabled());
            f.TxtDE(0).userEdited(QString::fromUtf8(c.amount));
            if (c.deduct) f.ChkDE(1).userClicked();
            EXPECT_EQ(f.TxtDE(1).Text(), QString::fromUtf8(c.before)) << c.de << c.amount;
            EXPECT_EQ(f.TxtDE(2).Text(), QString::fromUtf8(c.after)) << c.de << c.amount;
            cancel(f);
        });
    }

    // Editing a linked item: its own old amount does not count, the new one takes its place.
    ListAppend(today(), item(ItemKind::Income, MakeMoneyText("Début", "50")));
    ListAppend(today(), item(ItemKind::Income, MakeMoneyText("Début", "5")));
    // Item 1 carries the amount 5, and its sibling at index 0 (amount 50) still counts towards the
    // balance.
    edit(1, [](FrmAddEVForm& f) {
        EXPECT_EQ(f.ChkGen.Value(), 1);
        EXPECT_EQ(f.ChkDE(0).Value(), 1);
        EXPECT_EQ(f.TxtDE(0).Text(), QStringLiteral("5"));
        EXPECT_EQ(f.TxtDE(2).Text(), QStringLiteral("155")); // 100 + 50 + 5
        f.TxtDE(0).userEdited(QStringLiteral("7"));
        // 100 + 50 + 7: the edited item's old 5 is replaced by the new amount, not added to it.
        EXPECT_EQ(f.TxtDE(2).Text(), QStringLiteral("157"));
        cancel(f);
    });
}

TEST_F(FrmAddEVTest, OkIsDisabledOnlyForALinkWithoutDebtOrAFreeEntryNamedLikeOne) {
    add([](FrmAddEVForm& f) { // no debt or saving in the document
        f.ChkGen.userClicked();
        // With no debt or saving in the document, linking shows PicGen(2) with its step-by-step
        // text instead of a list.
        EXPECT_TRUE(f.PicGen(2).Visible());
        EXPECT_EQ(f.LblDE(4).Caption().left(8), QStringLiteral("Étape 1:"));
        EXPECT_FALSE(f.CmdOk.Enabled());
        f.ChkGen.userClicked();
        f.TxtEV(0).userEdited(QStringLiteral("Loyer"));
        // With no debt of that name, the item does not link itself.
        EXPECT_EQ(f.ChkGen.Value(), 0);
        EXPECT_TRUE(f.CmdOk.Enabled());
        cancel(f);
    });
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Loyer      0")));
    add([](FrmAddEVForm& f) {
        f.TxtEV(0).userEdited(QStringLiteral("Loyer"));
        // Typing "Loyer" linked the item, and this click unlinks it, but the combo keeps the debt
        // selected.
        f.ChkGen.userClicked(); // back to a free entry with the debt's name
        EXPECT_EQ(f.CmbDE.ListIndex(), 0);
        EXPECT_FALSE(f.CmdOk.Enabled());
        f.TxtEV(0).userEdited(QString());
        // Clearing the description does not enable OK; a name that matches no debt, such as
        // "Loyers", does.
        EXPECT_FALSE(f.CmdOk.Enabled());
        f.TxtEV(0).userEdited(QStringLiteral("Loyers"));
        EXPECT_TRUE(f.CmdOk.Enabled());
        cancel(f);
    });
    // Every editor above was cancelled, so nothing reached the cell.
    EXPECT_EQ(today().Count, 0);
}

TEST_F(FrmAddEVTest, AGeneratedItemKeepsKindTextAndKeyAndOnlyItsDisplayAndAlarmChange) {
    ListAppend(CurDoc.DebtsSavings, debt(QStringLiteral("Loyer      0")));
    EVItem generated = item(ItemKind::Event, QStringLiteral("Loyer"));
    generated.SourceKey = QStringLiteral("AE0000000000000003");
    ListAppend(today(), generated);
    EVItem income = item(ItemKind::Income, QStringLiteral("Salaire    0250"));
    income.SourceKey = QStringLiteral("BD0000000000000001");
    ListAppend(today(), income);
    // Clears the modified marks, so the later check that DaysModified is 0 can tell whether an
    // edit stored anything.
    SetModified(DocPart::All, 0, 0);

    const bool changed = edit(0, [](FrmAddEVForm& f) {
        // A generated item shows PicTab(3) instead of the general page. The label shown depends on
        // the item: LblGen(0) for the first key and LblGen(1) for the second.
        EXPECT_TRUE(f.PicTab(3).Visible() && f.PicTab(3).Enabled());
        EXPECT_FALSE(f.PicTab(0).Visible() || f.PicTab(0).Enabled());
        EXPECT_TRUE(f.LblGen(0).Visible());
        EXPECT_FALSE(f.LblGen(1).Visible());
        // Leaving the general page and coming back still enables PicTab(3), not PicTab(0).
        f.TbAddEV.userSelect(1);
        f.TbAddEV.userSelect(0);
        EXPECT_TRUE(f.PicTab(3).Enabled());
        EXPECT_FALSE(f.PicTab(0).Enabled());
        // Unticking ChkCol takes the colour preview's default, white, which is stored as the
        // item's colour.
        f.ChkCol.userClicked();
        ok(f);
    });
    EXPECT_TRUE(changed);
    // Stays an event, although its name is a debt's, which would link a free entry.
    EXPECT_EQ(today().Items[0].Kind, ItemKind::Event);
    EXPECT_EQ(today().Items[0].Text, QStringLiteral("Loyer"));
    EXPECT_EQ(today().Items[0].SourceKey, QStringLiteral("AE0000000000000003"));
    EXPECT_EQ(today().Items[0].Colour, rt::vbWhite);

    // Unchanged but for the amount's normal form: nothing stored.
    SetModified(DocPart::All, 0, 0);
    EXPECT_FALSE(edit(1, [](FrmAddEVForm& f) {
        EXPECT_TRUE(f.LblGen(1).Visible());
        ok(f);
    }));
    // The leading zero remains, because an editor that changed nothing writes nothing back.
    EXPECT_EQ(today().Items[1].Text, QStringLiteral("Salaire    0250"));
    EXPECT_EQ(CurDoc.Months(3).DaysModified, 0);
}

TEST_F(FrmAddEVTest, AStoredEditLosesTheTickAndAnUnchangedOneStoresNothing) {
    EVItem ticked = item(ItemKind::Event, QStringLiteral("Dentiste à 14 heures"));
    // -1 marks the item as ticked on the events list.
    ticked.Checked = -1;
    ListAppend(today(), ticked);
    SetModified(DocPart::All, 0, 0);
    // A description longer than the box allows is shown whole and kept.
    EXPECT_FALSE(edit(0, [](FrmAddEVForm& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Éditer un Événement"));
        EXPECT_EQ(f.TxtEV(0).Text(), QStringLiteral("Dentiste à 14 heures"));
        ok(f);
    }));
    // An unchanged OK keeps the tick, and only a stored edit resets Checked to 0.
    EXPECT_EQ(today().Items[0].Checked, -1);
    EXPECT_EQ(CurDoc.Months(3).DaysModified, 0);

    // The queued answer is given to the next colour request, which comes from the click on
    // PicSelCol.
    dialogs->colorAnswers = {rt::RGB(0, 128, 0)};
    EXPECT_TRUE(edit(0, [](FrmAddEVForm& f) {
        f.ChkCol.userClicked();
        f.PicSelCol.raiseEvent(rt::Event::Click);
        ok(f);
    }));
    EXPECT_EQ(today().Items[0].Checked, 0);
    EXPECT_EQ(today().Items[0].Colour, rt::RGB(0, 128, 0));
    // The dialog is opened on the preview's current colour (white here) with flags value 3.
    EXPECT_EQ(dialogs->colorRequests.at(0).initial, rt::vbWhite);
    EXPECT_EQ(dialogs->colorRequests.at(0).flags, 3);
}

TEST_F(FrmAddEVTest, ColourAndPictureBoxesDecideWhatIsStoredWithoutForgettingTheChoice) {
    QTemporaryDir dir;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString file = dir.filePath(QStringLiteral("bleu.bmp"));
    ASSERT_TRUE(image.save(file));
    EVItem pictured = item(ItemKind::Event, QStringLiteral("Plage"));
    pictured.Colour = rt::RGB(255, 0, 0);
    pictured.PictureFile = file;
    pictured.Picture = rt::LoadPicture(file);
    ListAppend(today(), pictured);

    // The first request is cancelled (nullopt) and the second answers navy.
    dialogs->colorAnswers = {std::nullopt, rt::RGB(0, 0, 128)};
    edit(0, [&](FrmAddEVForm& f) {
        EXPECT_EQ(f.ChkCol.Value(), 0);
        EXPECT_EQ(f.PicSelCol.BackColor(), rt::RGB(255, 0, 0));
        // Clicking the label also opens the colour dialog; a cancelled dialog leaves the preview
        // unchanged.
        f.LblCol.raiseEvent(rt::Event::Click); // cancelled: the colour stays
        EXPECT_EQ(f.PicSelCol.BackColor(), rt::RGB(255, 0, 0));
        f.PicSelCol.raiseEvent(rt::Event::Click);
        // Ticking and then unticking ChkCol keeps the navy chosen a moment before, and that colour
        // is stored.
        f.ChkCol.userClicked();
        f.ChkCol.userClicked(); // unticked again: the chosen colour comes back
        EXPECT_EQ(f.TxtBck.Text(), file);
        // The item's own picture, not read again.
        EXPECT_TRUE(f.ImgBck.Picture().sameObject(pictured.Picture));
        f.TbAddEV.userSelect(1);
        // Ticking ChkBck(1) clears only the preview. The stored picture is still the item's own
        // object, as checked after OK.
        f.ChkBck(1).userClicked();
        EXPECT_TRUE(f.ImgBck.Picture().isEmpty()); // the preview only
        // No modal script is queued, so the chooser closes without a choice, and the page and its
        // button are enabled again.
        f.CmdBck.raiseEvent(rt::Event::Click);     // the chooser closed without a choice
        EXPECT_EQ(f.TxtBck.Text(), file);
        EXPECT_TRUE(f.PicTab(1).Enabled() && f.CmdBck.Enabled());
        ok(f);
    });
    EXPECT_EQ(today().Items[0].Colour, rt::RGB(0, 0, 128));
    EXPECT_EQ(today().Items[0].PictureFile, file);
    EXPECT_TRUE(today().Items[0].Picture.sameObject(pictured.Picture));

    // Ticking both default boxes stores no colour (-1) and no picture, neither path nor image.
    edit(0, [](FrmAddEVForm& f) {
        f.ChkCol.userClicked();
        f.ChkBck(0).userClicked();
        ok(f);
    });
    EXPECT_EQ(today().Items[0].Colour, -1);
    EXPECT_TRUE(today().Items[0].PictureFile.isEmpty());
    EXPECT_TRUE(today().Items[0].Picture.isEmpty());
}

TEST_F(FrmAddEVTest, AChosenPictureIsLoadedAtOnceAndAnUnreadableOneKeepsOnlyItsPath) {
    QTemporaryDir dir;
    QImage image(30, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Given these names, the test expects row 0 of the chooser's list to be the readable image and
    // row 1 the broken file.
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("a_rouge.bmp"))));
    QFile broken(dir.filePath(QStringLiteral("b_casse.bmp")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly) && broken.write("pas une image") > 0);
    broken.close();
    Settings.ImgOpenPath = u'*' + dir.path() + u'/'; // the chooser opens there

    for (int row : {0, 1}) {
        ListClear(today());
        add([&](FrmAddEVForm& f) {
            f.TbAddEV.userSelect(1);
            f.ChkBck(0).userClicked();
            // The chooser, as the user works it: a file of its list, then its open button.
            services.forms->modalScripts.push_back([row](rt::Form& chooser) {
                auto& c = dynamic_cast<FrmCmOpPicForm&>(chooser);
                c.File1.setListIndex(row);
                c.CmdOpen.raiseEvent(rt::Event::Click);
            });
            f.CmdBck.raiseEvent(rt::Event::Click);
            EXPECT_TRUE(f.PicTab(1).Enabled() && f.CmdBck.Enabled());
            // The path box shows the name of the image the form holds, readable or not.
            EXPECT_EQ(f.TxtBck.Text(), f.HeldImage.FileName);
            EXPECT_EQ(f.ImgBck.Picture().isEmpty(), row == 1);
            ok(f);
        });
        ASSERT_EQ(today().Count, 1);
        EXPECT_EQ(
            today().Items[0].PictureFile,
            dir.filePath(row == 0 ? QStringLiteral("a_rouge.bmp") : QStringLiteral("b_casse.bmp")));
        // An unreadable file keeps its path but stores an empty picture.
        EXPECT_EQ(today().Items[0].Picture.isEmpty(), row == 1);
    }
}

TEST_F(FrmAddEVTest, TheAlarmPageStoresDaysAndSoundAndPlaysTheChosenOne) {
    // Sound index 3 maps to this file, which CmdAL should play.
    Settings.SoundFiles(3) = QStringLiteral("/sons/alarm03.wav");
    EVItem alarmed = item(ItemKind::Event, QStringLiteral("Réunion"));
    alarmed.AlarmOn = -1;
    alarmed.AlarmDaysBefore = 0;
    alarmed.Sound = 4;
    ListAppend(today(), alarmed);
    EVItem damaged = alarmed;
    // An index of 12 is outside the ten sounds, and the editor opens it as "Pas de son", index 0.
    damaged.Sound = 12; // beyond the ten sounds: a damaged file
    ListAppend(today(), damaged);

    edit(0, [this](FrmAddEVForm& f) {
        EXPECT_EQ(f.ChkAL.Value(), 0);
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("0"));
        EXPECT_EQ(f.CmbAL.Text(), QStringLiteral("Son #04"));
        EXPECT_TRUE(f.CmdAL.Enabled());
        // With no sound chosen, the play button is disabled.
        f.CmbAL.userSelect(0);
        EXPECT_FALSE(f.CmdAL.Enabled());
        f.CmbAL.userSelect(3);
        f.CmdAL.raiseEvent(rt::Event::Click);
        EXPECT_EQ(sound->played, QStringList{QStringLiteral("/sons/alarm03.wav")});
        // "2.50" is shown back as "2.5", and the stored count of days is rounded.
        f.TxtAL.userEdited(QStringLiteral("2.50"));
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("2.5"));
        ok(f);
    });
    EXPECT_EQ(today().Items[0].AlarmDaysBefore, 2); // a half to the even neighbour
    EXPECT_EQ(today().Items[0].Sound, 3);

    edit(1, [](FrmAddEVForm& f) {
        EXPECT_EQ(f.CmbAL.ListIndex(), 0);
        // 3.5 rounds half to even to 4 before the arrows step it.
        f.TxtAL.userEdited(QStringLiteral("3.5"));
        for (int i = 0; i < 3; ++i)
            f.UDAL.userStep(-1);
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("1")); // 4 stepped down three times
        f.TxtAL.userEdited(QStringLiteral("364"));
        // 364 plus two steps stops at 365, and 0 minus one step stays 0, so the arrows keep the
        // count within 0 to 365.
        f.UDAL.userStep(1);
        f.UDAL.userStep(1);
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("365"));
        f.TxtAL.userEdited(QStringLiteral("0"));
        f.UDAL.userStep(-1);
        EXPECT_EQ(f.TxtAL.Text(), QStringLiteral("0"));
        f.ChkAL.userClicked(); // alarm off: what the fields show no longer counts
        ok(f);
    });
    // With the alarm off, the defaults are stored: days 1 and sound 0, whatever the fields showed.
    EXPECT_EQ(today().Items[1].AlarmOn, 0);
    EXPECT_EQ(today().Items[1].AlarmDaysBefore, 1);
    EXPECT_EQ(today().Items[1].Sound, 0);
}

TEST_F(FrmAddEVTest, HelpFollowsThePageEnterIsOkAndEscapeDoesNothing) {
    add([this](FrmAddEVForm& f) {
        // The help topic follows the page shown, whether help comes from the button or from F1 on
        // a control of that page.
        f.CmdHelp.raiseEvent(rt::Event::Click);
        f.TbAddEV.userSelect(1);
        press(f.ChkCol, Qt::Key_F1);
        f.TbAddEV.userSelect(2);
        press(f.ChkAL, Qt::Key_F1);
        ASSERT_EQ(help->calls.size(), 3u);
        EXPECT_EQ(help->calls[0].topic, QStringLiteral("Html\\d_addev_gen.htm"));
        EXPECT_EQ(help->calls[1].topic, QStringLiteral("Html\\d_addev_disp.htm"));
        EXPECT_EQ(help->calls[2].topic, QStringLiteral("Html\\d_addev_al.htm"));
        // Escape leaves the editor open, while Enter acts as OK and stores the new item.
        press(f.ChkAL, Qt::Key_Escape);
        EXPECT_TRUE(f.Loaded());
        press(f.ChkAL, Qt::Key_Return);
        EXPECT_FALSE(f.Loaded());
    });
    EXPECT_EQ(today().Count, 1);
}

TEST_F(FrmAddEVTest, DamagedItemsOpenAShortMoneyTextWithNoAmountAnUnknownKindAsAnEvent) {
    // An expense text without the padded amount part, and an unknown kind 7.
    ListAppend(today(), item(ItemKind::Expense, QStringLiteral("Pain")));
    ListAppend(today(), item(7, QStringLiteral("Inconnu")));
    edit(0, [](FrmAddEVForm& f) {
        EXPECT_EQ(f.ChkEV(1).Value(), 1);
        EXPECT_EQ(f.TxtEV(0).Text(), QStringLiteral("Pain"));
        EXPECT_EQ(f.TxtEV(1).Text(), QStringLiteral("0"));
        ok(f);
    });
    // Saving the expense pads the name to ten characters, adds a blank, then the amount 0: "Pain"
    // plus seven blanks plus "0".
    EXPECT_EQ(today().Items[0].Text, QStringLiteral("Pain       0"));
    edit(1, [](FrmAddEVForm& f) {
        // Kind 7 opens with neither the income box nor the expense box ticked, only the event box,
        // and is stored as an event.
        EXPECT_EQ(f.ChkEV(0).Value() + f.ChkEV(1).Value(), 0);
        EXPECT_EQ(f.ChkEV(2).Value(), 1);
        EXPECT_EQ(f.TxtEV(0).Text(), QStringLiteral("Inconnu"));
        ok(f);
    });
    EXPECT_EQ(today().Items[1].Kind, ItemKind::Event);
}

// ---- The events page's Add and Edit buttons ----

TEST_F(FrmAddEVTest, TheEventsPageSelectsTheNewOrEditedRowAndRedrawsTheCellOnlyAfterAChange) {
    FillMonthDays(3);
    // Tab 4 shows the events page, whose list the Add and Edit buttons fill and read.
    FrmMain->TbMenu.setTab(4);
    SelectDay(3, kCell);
    ListAppend(today(), item(ItemKind::Event, QStringLiteral("Premier")));
    RefreshPane(false, 0);
    // LblEV(2) is a label array of the March form, indexed by cell. Its current-day label shows
    // whether the cell was redrawn.
    rt::ControlArray<rt::Label>& line2 = MonthForms(3)->LblEV(2);

    // The script drives the editor that CmdEVAdd_Click opens modally.
    services.forms->modalScripts.push_back([](rt::Form& form) {
        auto& f = dynamic_cast<FrmAddEVForm&>(form);
        f.TxtEV(0).userEdited(QStringLiteral("Second"));
        ok(f);
    });
    FrmMain->CmdEVAdd_Click();
    EXPECT_EQ(FrmMain->LstEV.ListCount(), 2);
    // The new item is the second row, and it becomes the selected one.
    EXPECT_EQ(FrmMain->LstEV.ListIndex(), 1);
    EXPECT_TRUE(line2(kCell).Caption().contains(QStringLiteral("Second")));

    // Edit, nothing changed: no refresh (the selection set meanwhile stays).
    FrmMain->LstEV.setListIndex(0);
    services.forms->modalScripts.push_back(
        [](rt::Form& form) { ok(dynamic_cast<FrmAddEVForm&>(form)); });
    FrmMain->CmdEVEdit_Click();
    // An unchanged edit leaves DialogResult at 0, so the list is not refreshed and the selection
    // set just before stays.
    EXPECT_EQ(Exchange.DialogResult, 0);
    EXPECT_EQ(FrmMain->LstEV.ListIndex(), 0);

    // Not in the state "Edit": nothing opens.
    FrmMain->setTag(QStringLiteral("Load"));
    const auto shown = services.forms->modalForms.size();
    FrmMain->CmdEVAdd_Click();
    FrmMain->CmdEVEdit_Click();
    EXPECT_EQ(services.forms->modalForms.size(), shown);
}

// An expense typed at the keyboard (its box ticked with the space bar, then a description and
// an amount): the amount box keeps what is typed, and shows the amount once it is left.
TEST_F(FrmAddEVTest, TypedAndPastedAmountsAreStoredAsShown) {
    using testing_support::KeyStep;
    const struct {
        const char* what;
        std::vector<KeyStep> keys; // in the amount box
        const char* shown;         // by the box then
        const char* stored;
    } cases[] = {
        {"a point", {"187.45"}, "187.45", "Courses    187.45"},
        {"a comma", {"187,45"}, "187,45", "Courses    187.45"},
        {"a separator at the end", {"12,"}, "12,", "Courses    12"},
        // Tab leaves the box for the Help button, Shift+Tab comes back for Enter to confirm.
        {"a separator left behind",
         {"12,", Qt::Key_Tab, Qt::SHIFT | Qt::Key_Tab},
         "12",
         "Courses    12"},
        {"pasted", {Qt::CTRL | Qt::Key_V}, "12.5", "Courses    12.5"},
    };
    // Only the paste case uses the clipboard, and the filter turns "-12,5" into "12.5".
    QGuiApplication::clipboard()->setText(QStringLiteral("-12,5"));
    for (const auto& c : cases) {
        // Empties the cell by hand before each case.
        today().Items.clear();
        today().Count = 0;
        EXPECT_TRUE(add([&](FrmAddEVForm& f) {
            // From the expense box, Space ticks it, two Tabs reach the description and one more
            // reaches the amount.
            testing_support::tabInto(f.ChkEV(1).widget());
            EXPECT_TRUE(testing_support::userTypes(
                {Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, "Courses", Qt::Key_Tab}));
            EXPECT_TRUE(testing_support::userTypes(c.keys)) << c.what;
            // The box keeps the separator as typed (a comma stays a comma), while the stored text
            // uses a point.
            EXPECT_EQ(f.TxtEV(1).Text(), QLatin1String(c.shown)) << c.what;
            testing_support::userTypes({Qt::Key_Return});
        })) << c.what;
        ASSERT_EQ(today().Count, 1) << c.what;
        EXPECT_EQ(today().Items[0].Kind, ItemKind::Expense) << c.what;
        // A trailing separator is dropped from the stored amount: "12," is stored as 12.
        EXPECT_EQ(today().Items[0].Text, QLatin1String(c.stored)) << c.what;
    }
}
