// Forms of the user-interface runtime: creation on first reference, unload and release, modal
// show (real nested loop and scripted), pop-up menus, MDI children and their arrangement,
// timers, and the scripted message box.

#include "common/test_support.h"
#include "core/rt_error.h"
#include "platform/ui_controls.h"
#include "platform/ui_menu.h"
#include "platform/ui_picture_box.h"
#include "platform/ui_timer.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <set>

using namespace rt;
using ui_test::CountingForm;

namespace {

// MDI child used by the MDI tests: by default it refuses every unload by hiding itself, so its
// controls and loaded state outlive a close.
class ChildForm : public CountingForm {
public:
    // The move to 3000 by 3000 twips gives each child a size. The "15" caption lets a test check
    // that the label survives a user close.
    explicit ChildForm(const QString& name = QStringLiteral("FrmChild"))
        : CountingForm(name, Type::MdiChild) {
        Move(0, 0, 3000, 3000);
        LblDay.setCaption(QStringLiteral("15"));
    }
    Label LblDay{*this, QStringLiteral("LblDay")};
    // Outside the state "Unload" a close only hides the window (as the month windows do).
    bool unloadState = false;
    // The base call comes first so that queries and lastUnloadMode are counted even when the close
    // is then cancelled. Setting Cancel to 1 after Hide turns the user's close box into a plain
    // hide.
    void Form_QueryUnload(int& Cancel, int UnloadMode) override {
        CountingForm::Form_QueryUnload(Cancel, UnloadMode);
        if (!unloadState) {
            Hide();
            Cancel = 1;
        }
    }
};

// Form with one pop-up menu, mnuEdit, holding the five entries 0 to 4 of the control array
// mnuEditCmd. Each click is recorded in chosen, in order.
class MenuForm : public CountingForm {
public:
    MenuForm() {
        // Entry 2 gets the caption "-", which makes it a separator. The tests below rely on a
        // separator never being chosen.
        for (int i = 0; i <= 4; ++i) {
            Menu& e = mnuEditCmd.create(i, mnuEdit);
            e.setCaption(i == 2 ? QStringLiteral("-") : QStringLiteral("Entrée %1").arg(i));
            // The index is captured by value, so each entry reports its own index rather than the
            // loop's last value.
            e.onClick = [this, i] { mnuEditCmd_Click(i); };
        }
        // The parent menu is hidden, yet PopupMenu still opens it, as every pop-up test in this
        // file relies on.
        mnuEdit.setVisible(false);
    }
    Menu mnuEdit{*this, QStringLiteral("mnuEdit")};
    ControlArray<Menu> mnuEditCmd{QStringLiteral("mnuEditCmd")};
    // One element per handled click. A choice that is refused (separator, disabled or nothing)
    // adds nothing, which is how the tests tell a refusal from a run.
    std::vector<int> chosen;
    void mnuEditCmd_Click(int Index) { chosen.push_back(Index); }
};

// Controls declared in another order than they are laid out; a zero-sized box and a panel take
// no Tab stop.
class TabForm : public CountingForm {
public:
    // Positions are in twips. TxtLeft sits at 640 against TxtRight's 600, slightly lower but in
    // the same row, so the Tab order must treat them as one row ordered left to right. TxtZero has
    // zero width, so it cannot show the focus.
    TabForm() {
        Move(0, 0, 9000, 6000);
        CmdTop.Move(120, 120, 1200, 375);
        TxtRight.Move(4000, 600, 2000, 315);
        TxtLeft.Move(120, 640, 2000, 315); // a little lower, in the same row
        Fra.Move(120, 1200, 3000, 1500);
        for (int i = 0; i <= 2; ++i)
            Opt(i).Move(120, 240 + i * 360, 2400, 300);
        // With Opt(1) selected, the option group takes a single Tab stop, on the selected button:
        // the cycle lists "Opt1" and no other option.
        Opt(1).setValue(true);
        Pic.Move(4000, 1200, 3000, 1500);
        CmdInPic.Move(120, 120, 1200, 375);
        TxtZero.Move(120, 3000, 0, 315);
        TxtLast.Move(120, 4200, 2000, 315);
    }
    TextBox TxtLast{*this, QStringLiteral("TxtLast")};
    TextBox TxtRight{*this, QStringLiteral("TxtRight")};
    Frame Fra{*this, QStringLiteral("Fra")};
    // The array's initialiser creates its three elements inside Fra. This requires Fra to be
    // declared, and so constructed, before Opt.
    ControlArray<OptionButton> Opt{QStringLiteral("Opt"), [this](auto& a) {
                                       for (int i = 0; i <= 2; ++i)
                                           a.create(i, Fra);
                                   }};
    TextBox TxtZero{*this, QStringLiteral("TxtZero")};
    PictureBox Pic{*this, QStringLiteral("Pic")};
    // CmdInPic is a child of the picture box, not of the form, so its coordinates in the
    // constructor are relative to Pic.
    CommandButton CmdInPic{Pic, QStringLiteral("CmdInPic")};
    TextBox TxtLeft{*this, QStringLiteral("TxtLeft")};
    CommandButton CmdTop{*this, QStringLiteral("CmdTop")};
    // Hook that a test sets to run code in the middle of Form_Load, after the counting base has
    // recorded the load.
    std::function<void()> onLoad;
    void Form_Load() override {
        CountingForm::Form_Load();
        if (onLoad) onLoad();
    }
};

// The name of the control that has the focus in the first loaded form that reports one. An element
// of a control array gets its index appended, so Opt(1) reads "Opt1". Returns "(none)" when no
// loaded form has a focused control.
QString focusedName() {
    for (Form* f : loadedForms())
        if (Control* c = f->focusedControl())
            return c->Index() < 0 ? c->Name() : c->Name() + QString::number(c->Index());
    return QStringLiteral("(none)");
}

} // namespace

// A label and the field it names, captioned by the form's load.
class NamedFieldForm : public CountingForm {
public:
    // Form for the label-naming test: LblName is placed to the left of TxtName, on about the same
    // line.
    NamedFieldForm() {
        LblName.Move(120, 120, 1200, 255);
        TxtName.Move(1400, 90, 2000, 315);
    }
    Label LblName{*this, QStringLiteral("LblName")};
    TextBox TxtName{*this, QStringLiteral("TxtName")};
    std::function<void()> onLoad;
    void Form_Load() override {
        CountingForm::Form_Load();
        if (onLoad) onLoad();
    }
    // Reads the accessible name of the text box's widget, which is where the tests expect the
    // label's caption to arrive.
    QString fieldName() const { return TxtName.widget()->accessibleName(); }
};

// The captions a load gives its labels name their fields by its end; a form that shows during
// its load has them named as it shows, and a load that fails leaves the names to the next
// caption.
TEST(UiForms, FieldsTakeTheNamesTheirLabelsGotDuringTheLoad) {
    {
        // Case one: two captions set during the load. Only the last one, "Prénom:", names the
        // field once the load ends. A caption set after the load renames the field at once.
        NamedFieldForm form;
        form.onLoad = [&] {
            form.LblName.setCaption(QStringLiteral("Nom:"));
            form.LblName.setCaption(QStringLiteral("Prénom:"));
        };
        form.Load();
        EXPECT_EQ(form.fieldName(), QStringLiteral("Prénom:"));
        form.LblName.setCaption(QStringLiteral("Nom:"));
        EXPECT_EQ(form.fieldName(), QStringLiteral("Nom:"));
    }
    {
        // Case two: Show is called from inside the load. The field already carries "Nom:" when
        // Show returns, and the caption set after it applies immediately.
        NamedFieldForm form;
        QString asShown, afterShown;
        form.onLoad = [&] {
            form.LblName.setCaption(QStringLiteral("Nom:"));
            form.Show();
            asShown = form.fieldName();
            form.LblName.setCaption(QStringLiteral("Prénom:"));
            afterShown = form.fieldName();
        };
        form.Load();
        EXPECT_EQ(asShown, QStringLiteral("Nom:"));
        EXPECT_EQ(afterShown, QStringLiteral("Prénom:"));
        form.Hide();
    }
    {
        // Case three: the load raises an error after setting a caption. Load throws RtError, and
        // the field takes its name from the next caption set afterwards.
        NamedFieldForm form;
        form.onLoad = [&] {
            form.LblName.setCaption(QStringLiteral("Nom:"));
            rt::raise(ErrInvalidProperty);
        };
        EXPECT_THROW(form.Load(), RtError);
        form.LblName.setCaption(QStringLiteral("Prénom:"));
        EXPECT_EQ(form.fieldName(), QStringLiteral("Prénom:"));
    }
}

TEST(UiForms, TabFollowsTheLayoutAndStopsOnlyWhereTheFocusShows) {
    // The expected Tab order, starting from CmdTop. Fra and Pic take no stop. TxtZero takes none
    // because it has zero width. Only the selected option, Opt1, appears.
    const QStringList cycle = {QStringLiteral("CmdTop"),   QStringLiteral("TxtLeft"),
                               QStringLiteral("TxtRight"), QStringLiteral("Opt1"),
                               QStringLiteral("CmdInPic"), QStringLiteral("TxtLast")};
    const struct {
        const char* name;
        const char* setInLoad; // the control Form_Load gives the focus to
        const char* first;     // the control that has the focus once the form is shown
    } rows[] = {{"first stop", nullptr, "CmdTop"}, {"named by the code", "TxtRight", "TxtRight"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TabForm form;
        // In the second row Form_Load moves the focus to TxtRight. That choice must survive the
        // show instead of being replaced by the first Tab stop.
        if (row.setInLoad) form.onLoad = [&] { form.TxtRight.SetFocus(); };
        form.Show();
        // Lets the pending focus events be delivered before the focus is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(focusedName(), QString::fromLatin1(row.first));
        form.CmdTop.SetFocus();
        // Index i % size wraps around. With six stops, the sixth Tab (i = 6) must bring the focus
        // back to cycle[0], CmdTop.
        for (int i = 1; i <= cycle.size(); ++i) {
            ASSERT_TRUE(testing_support::userTypes({Qt::Key_Tab}));
            EXPECT_EQ(focusedName(), cycle[i % cycle.size()]) << i;
        }
        // From CmdTop, one Shift+Tab goes backwards and wraps to the last stop, TxtLast.
        ASSERT_TRUE(testing_support::userTypes({Qt::SHIFT | Qt::Key_Tab}));
        EXPECT_EQ(focusedName(), cycle.last());
        form.Hide();
    }
}

TEST(UiForms, AFormOpensCentredOverItsOwnerInsideTheScreensFreeArea) {
    // Fixes the screen's free area to 1280 by 1024 pixels, so the expected corners below do not
    // depend on the machine.
    testing_support::fixedSystem().Available = QRect(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect owner; // empty: no form is shown
        bool placedInLoad;
        // Worked examples for a 400 by 300 pixel form. Over an owner at (300, 200), size 800 by
        // 600, the owner's centre is (700, 500), so the corner is (500, 350). Centring over the
        // second owner would give x = 1000, which clamps to 1280 - 400 = 880. With no owner shown,
        // the form centres on the area at ((1280 - 400) / 2, (1024 - 300) / 2) = (440, 362). The
        // Move to (225, 450) twips in the load is expected to land at (15, 30) pixels.
        QPoint expected; // the opened form's top left corner, 400 by 300 pixels
    } rows[] = {
        {"over its owner", {300, 200, 800, 600}, false, {500, 350}},
        {"kept inside at the right edge", {900, 100, 600, 400}, false, {880, 150}},
        {"on the screen without an owner", {}, false, {440, 362}},
        {"where its loading code put it", {300, 200, 800, 600}, true, {15, 30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CountingForm owner(QStringLiteral("FrmOwner"));
        // The owner is shown only when its rectangle is not empty. It is always moved, but a
        // hidden owner must not be used for centring.
        if (!row.owner.isEmpty()) owner.Show();
        owner.Move(PixelsToTwips(row.owner.x()), PixelsToTwips(row.owner.y()),
                   PixelsToTwips(row.owner.width()), PixelsToTwips(row.owner.height()));
        TabForm opened;
        opened.Move(0, 0, PixelsToTwips(400), PixelsToTwips(300));
        if (row.placedInLoad) opened.onLoad = [&] { opened.Move(225, 450); };
        opened.Show();
        // The offscreen platform's frame is 2 pixels wide.
        const QRect frame = opened.window()->frameGeometry();
        EXPECT_NEAR(frame.x(), row.expected.x(), 4);
        EXPECT_NEAR(frame.y(), row.expected.y(), 4);
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(frame));
        opened.Hide();
        owner.Hide();
    }
}

TEST(UiForms, ASlotCreatesAndLoadsOnFirstReferenceAndReleasesOnDemand) {
    // An unnamed slot: it creates its form on the first -> reference and discards it only on
    // release.
    FormSlot<CountingForm> FrmTest;
    EXPECT_FALSE(FrmTest.exists());
    // Both calls on an empty slot succeed and must leave it empty.
    EXPECT_TRUE(FrmTest.unload()); // unloading an empty slot creates nothing
    EXPECT_TRUE(FrmTest.release());
    EXPECT_FALSE(FrmTest.exists());

    // The first -> both creates and loads the form, so loads becomes 1 before setTag is applied.
    FrmTest->setTag(QStringLiteral("Logo"));
    ASSERT_TRUE(FrmTest.exists());
    CountingForm* first = FrmTest.peek();
    EXPECT_EQ(first->loads, 1);
    EXPECT_TRUE(first->Loaded());
    EXPECT_EQ(FrmTest->Tag(), QStringLiteral("Logo"));
    EXPECT_EQ(FrmTest->loads, 1); // a second reference loads nothing

    // Unloaded but not released: its variables survive; Show loads it again.
    EXPECT_TRUE(FrmTest.unload());
    EXPECT_FALSE(first->Loaded());
    EXPECT_EQ(first->queries, 1);
    EXPECT_EQ(first->lastUnloadMode, vbFormCode);
    EXPECT_EQ(FrmTest->Tag(), QStringLiteral("Logo"));
    FrmTest->Show();
    EXPECT_EQ(first->loads, 2);

    // A cancelled unload keeps the form.
    first->cancelQuery = true;
    // release returns false and keeps the form when QueryUnload cancels it.
    EXPECT_FALSE(FrmTest.release());
    EXPECT_TRUE(FrmTest.exists());
    first->cancelQuery = false;
    int terminates = 0;
    first->onQuery = [&](int&, int) {};
    // The QPointer shows that release unloads the form and runs its terminate step but does not
    // delete it. The object stays alive until flushReleased, after which the pointer is null and
    // the form is gone from loadedForms.
    QPointer<CountingForm> watch(first);
    struct Probe : QObject {};
    EXPECT_TRUE(FrmTest.release());
    EXPECT_FALSE(FrmTest.exists());
    ASSERT_TRUE(watch);
    terminates = watch->terminates;
    EXPECT_EQ(terminates, 1);
    ui_test::flushReleased();
    EXPECT_FALSE(watch);
    EXPECT_EQ(std::count(loadedForms().begin(), loadedForms().end(), first), 0);

    // A new reference makes a new form.
    FrmTest->setCaption(QStringLiteral("x"));
    EXPECT_EQ(FrmTest->loads, 1);
    FrmTest.release();
    ui_test::flushReleased();
}

// Slots given a name register as shared forms. sharedFormSlots lists them sorted by name, ignoring
// letter case.
TEST(UiForms, NamedSlotsAreTheSharedFormsReleasedInTheOrderOfTheirNames) {
    std::vector<QString> released;
    struct Slots {
        FormSlot<CountingForm> main{"FrmMainTest"};
        FormSlot<CountingForm> splash{"FrmSplashTest"};
        FormSlot<CountingForm> chart{"FrmSUChartTest"};
        FormSlot<CountingForm> about{"FrmAboutTest"};
        FormSlot<CountingForm> unnamed; // not a shared form
    };
    auto slots_ = std::make_unique<Slots>();
    Slots& s = *slots_;
    std::vector<QString> names;
    // Only slots whose names end in "Test" are kept, so shared slots registered elsewhere do not
    // disturb the comparison.
    for (SharedFormSlot* slot : sharedFormSlots())
        if (slot->slotName().endsWith(QLatin1String("Test"))) names.push_back(slot->slotName());
    // Letter case aside: "Splash" comes before "SUChart".
    EXPECT_EQ(names, (std::vector<QString>{"FrmAboutTest", "FrmMainTest", "FrmSplashTest",
                                           "FrmSUChartTest"}));

    // get() makes each form exist. Each QueryUnload hook then records the slot's name, so the
    // order of the releases can be read back.
    for (auto* slot : {&s.main, &s.splash, &s.chart, &s.about, &s.unnamed}) {
        const QString name = slot == &s.unnamed ? QStringLiteral("unnamed") : slot->slotName();
        slot->get().onQuery = [&released, name](int&, int) { released.push_back(name); };
    }
    // Releases every shared form except the slot passed in, in name order. The unnamed slot is not
    // shared and is left alone.
    releaseSharedForms(&s.main);
    EXPECT_EQ(released, (std::vector<QString>{"FrmAboutTest", "FrmSplashTest", "FrmSUChartTest"}));
    EXPECT_TRUE(s.main.exists());
    EXPECT_TRUE(s.unnamed.exists());
    EXPECT_FALSE(s.about.exists());

    // A slot that ends is no shared form any more.
    s.main.release();
    s.unnamed.release();
    ui_test::flushReleased();
    slots_.reset();
    for (SharedFormSlot* slot : sharedFormSlots())
        EXPECT_FALSE(slot->slotName().endsWith(QLatin1String("Test")));
}

TEST(UiForms, AModalFormShownFromAHandlerReturnsAfterTheScriptedOk) {
    ui_test::ScriptedServices services;
    // With scripted services, a modal Show runs the next queued script instead of waiting for the
    // user. The script sees the dialog visible and modal, then clicks OK.
    services.forms->modalScripts.push_back([](Form& f) {
        auto& dlg = static_cast<ui_test::OkCancelDialog&>(f);
        EXPECT_TRUE(dlg.Visible());
        EXPECT_TRUE(dlg.isModal());
        dlg.CmdOk.raiseEvent(Event::Click); // the user presses OK
    });
    FormSlot<ui_test::OkCancelDialog> FrmDialog;
    CountingForm caller;
    CommandButton CmdGo(caller, QStringLiteral("CmdGo"));
    std::vector<QString> trace;
    // The handler's trace shows that Show(vbModal) returns only after the script has run: "after
    // 1" is DialogResult set by OK.
    CmdGo.onClick = [&] {
        trace.push_back(QStringLiteral("before"));
        FrmDialog->Show(vbModal);
        trace.push_back(QStringLiteral("after %1").arg(FrmDialog->DialogResult));
    };
    CmdGo.raiseEvent(Event::Click);
    EXPECT_EQ(trace, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after 1")}));
    EXPECT_EQ(services.forms->modalForms, QStringList{QStringLiteral("FrmOkCancel")});
    EXPECT_EQ(services.forms->modalClosedByDefault, 0);
    // Reading the slot with -> after OK unloaded the form does not load it again. The checks rely
    // on this to see Loaded false and the modal flag cleared.
    EXPECT_FALSE(FrmDialog->Loaded()); // OK unloaded it; the variable is still readable
    EXPECT_FALSE(FrmDialog->isModal());

    // No script: the service closes the form as with its close box.
    FrmDialog->Show(vbModal);
    EXPECT_EQ(services.forms->modalClosedByDefault, 1);
    EXPECT_FALSE(FrmDialog->Visible());
    FrmDialog.release();
    ui_test::flushReleased();
}

TEST(UiForms, AModalFormRunsANestedEventLoopUntilItIsHidden) {
    ui_test::OkCancelDialog dlg;
    int activations = 0;
    bool wasModalWindow = false;
    // The 20 ms timer fires inside the nested event loop that Show(vbModal) runs. It sees the real
    // window modal and visible, then clicks Cancel. Show returns only after that click, with
    // DialogResult 0 and the window no longer modal.
    QTimer::singleShot(20, [&] {
        wasModalWindow = dlg.window()->isModal() && dlg.window()->isVisible();
        ++activations;
        static_cast<QPushButton*>(dlg.CmdCancel.widget())->click(); // a real click
    });
    dlg.Show(vbModal);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(wasModalWindow);
    EXPECT_EQ(dlg.DialogResult, 0);
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(dlg.window()->isModal());
}

TEST(UiForms, PopupMenusReturnAfterTheChosenHandlerRan) {
    ui_test::ScriptedServices services;
    MenuForm form;
    form.Load();
    // One queued choice is consumed per pop-up. Choice 3 runs entry 3. Choice 2 is the separator,
    // and choice 1 is an entry disabled just before the third pop-up; neither runs a handler.
    services.forms->menuChoices = {3, 2, 1};
    form.PopupMenu(form.mnuEdit);
    EXPECT_EQ(form.chosen, std::vector<int>{3});
    form.PopupMenu(form.mnuEdit); // a separator cannot be chosen
    EXPECT_EQ(form.chosen, std::vector<int>{3});
    form.mnuEditCmd(1).setEnabled(false);
    form.PopupMenu(form.mnuEdit); // nor a disabled entry
    EXPECT_EQ(form.chosen, std::vector<int>{3});
    // Each pop-up is recorded with its captions, the enabled flag of each entry and the choice
    // taken. The third record shows all five entries, the separator caption, entry 1 disabled, and
    // -1 for "nothing chosen".
    ASSERT_EQ(services.forms->popups.size(), 3u);
    EXPECT_EQ(services.forms->popups[2].captions.size(), 5);
    EXPECT_EQ(services.forms->popups[2].captions[2], QStringLiteral("-"));
    EXPECT_FALSE(services.forms->popups[2].enabled[1]);
    EXPECT_EQ(services.forms->popups[2].chosen, -1);

    // Every entry disabled: the menu still opens.
    for (int i : form.mnuEditCmd.indexes())
        form.mnuEditCmd(i).setEnabled(false);
    bool opened = false;
    // A custom onPopup handler receives the menu being opened and returns -1, meaning no choice.
    // It proves the menu opens even when no entry can be chosen.
    services.forms->onPopup = [&](Menu& m) {
        opened = m.Name() == QStringLiteral("mnuEdit");
        return -1;
    };
    form.PopupMenu(form.mnuEdit);
    EXPECT_TRUE(opened);
}

TEST(UiForms, TheQtPopupMenuOpensWithAllEntriesDisabledAndRunsTheChoiceBeforeReturning) {
    MenuForm form;
    form.Show();
    bool sawMenu = false;
    int enabledActions = 0;
    // Runs while the real QMenu is open. It counts the enabled non-separator actions, which must
    // be zero, then closes the menu, so PopupMenu returns without running a handler.
    QTimer::singleShot(30, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        sawMenu = menu != nullptr;
        if (menu) {
            for (QAction* a : menu->actions())
                enabledActions += a->isEnabled() && !a->isSeparator() ? 1 : 0;
            menu->close();
        }
    });
    for (int i : form.mnuEditCmd.indexes())
        form.mnuEditCmd(i).setEnabled(false);
    form.PopupMenu(form.mnuEdit);
    EXPECT_TRUE(sawMenu);
    EXPECT_EQ(enabledActions, 0);
    EXPECT_TRUE(form.chosen.empty());

    // Only entry 4 is enabled now. The timer triggers every enabled entry, which is just that one,
    // and PopupMenu must have run its handler before it returns.
    form.mnuEditCmd(4).setEnabled(true);
    bool noneCurrent = false; // with no screen reader, the mouse finds no entry made current
    QTimer::singleShot(30, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            noneCurrent = !menu->activeAction();
            for (QAction* a : menu->actions())
                if (a->isEnabled() && !a->isSeparator()) a->trigger();
        }
        // Closes the pop-up if triggering the action left it open, so PopupMenu cannot block.
        if (QWidget* w = QApplication::activePopupWidget()) w->close();
    });
    form.PopupMenu(form.mnuEdit);
    EXPECT_EQ(form.chosen, std::vector<int>{4});
    EXPECT_TRUE(noneCurrent);
    form.Hide();
}

TEST(UiMdi, AChildClosedByTheUserIsHiddenAndKeepsItsControls) {
    ui_test::TestMdi mdi;
    mdi.Load();
    mdi.Show();
    ChildForm child;
    child.Load();
    // The child's window must not carry WA_DeleteOnClose. Otherwise the user's close would delete
    // the subwindow that ChildForm only means to hide.
    child.Show();
    ASSERT_NE(child.window(), nullptr);
    EXPECT_TRUE(child.window()->isVisible());
    EXPECT_FALSE(child.window()->testAttribute(Qt::WA_DeleteOnClose));

    // The close box reaches QueryUnload with vbFormControlMenu. ChildForm cancels it, so the form
    // stays loaded and its label keeps "15".
    child.window()->close(); // the user's close box
    EXPECT_EQ(child.queries, 1);
    EXPECT_EQ(child.lastUnloadMode, vbFormControlMenu);
    EXPECT_FALSE(child.Visible());
    EXPECT_FALSE(child.window()->isVisible());
    EXPECT_TRUE(child.Loaded());
    EXPECT_EQ(child.LblDay.Caption(), QStringLiteral("15"));
    // Runs any pending deferred deletions, so the count of one subwindow proves the close really
    // deleted nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mdi.mdiArea()->subWindowList().size(), 1);

    // In the closing state the form lets the unload go on: hidden, unloaded, still there.
    child.Show();
    // With unloadState set, QueryUnload no longer cancels. The same close now unloads the child,
    // and Form_Unload runs exactly once.
    child.unloadState = true;
    child.window()->close();
    EXPECT_FALSE(child.Loaded());
    EXPECT_FALSE(child.window()->isVisible());
    EXPECT_EQ(child.unloads, 1);
}

TEST(UiMdi, ShowingAChildActivatesItOnceAndHidingItActivatesTheTopmostOtherOne) {
    ui_test::TestMdi mdi;
    mdi.Load();
    mdi.Show();
    ChildForm a(QStringLiteral("A")), b(QStringLiteral("B"));
    a.Load();
    b.Load();
    // Activation counts: the first Show activates a. Showing a again while it is active adds
    // nothing. Showing b activates b. Hiding b activates a, the child left on top, making 2.
    // Hiding a leaves no active child, so the next Show of a makes 3.
    a.Show();
    EXPECT_EQ(a.activates, 1);
    a.Show(); // already the active child
    EXPECT_EQ(a.activates, 1);
    b.Show();
    EXPECT_EQ(b.activates, 1);
    EXPECT_EQ(mdi.ActiveForm(), &b);
    b.Hide(); // the original activates the child left on top
    EXPECT_EQ(mdi.ActiveForm(), &a);
    EXPECT_EQ(a.activates, 2);
    a.Hide();
    EXPECT_EQ(mdi.ActiveForm(), nullptr);
    a.Show();
    EXPECT_EQ(a.activates, 3);

    // An Activate handler that shows its own window again does not run twice.
    struct SelfShowing : ChildForm {
        void Form_Activate() override {
            ++activates;
            Show();
            ZOrder(0);
        }
    } c;
    c.Load();
    c.Show();
    EXPECT_EQ(c.activates, 1);
}

// The platform's MDI keys, typed: Ctrl+F6 and Ctrl+Tab go to the child under the active one
// (which goes to the bottom), Shift to the bottom one; Ctrl+F4 is the active child's close box.
TEST(UiMdi, TheMdiKeysCycleThroughTheShownChildrenAndCloseTheActiveOne) {
    ui_test::TestMdi mdi;
    mdi.Load();
    mdi.Show();
    ChildForm a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C")),
        hidden(QStringLiteral("H"));
    hidden.Load();
    for (ChildForm* f : {&a, &b, &c}) {
        f->Load();
        f->Show();
    }
    // Puts the keyboard focus in the last child shown, C, which is on top. The z-order from top to
    // bottom is then C, B, A.
    testing_support::tabInto(c.window());
    // Trace of the expected result. Ctrl+F6 goes to B and sends C to the bottom (B, A, C).
    // Ctrl+Tab goes to A (A, C, B). Ctrl+Shift+F6 brings up the bottom child, B (B, A, C).
    // Ctrl+Shift+Backtab brings up C. That gives B, A, B, C.
    std::vector<QKeyCombination> keys = {Qt::CTRL | Qt::Key_F6, Qt::CTRL | Qt::Key_Tab,
                                         Qt::CTRL | Qt::SHIFT | Qt::Key_F6,
                                         Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab};
    QStringList active;
    for (QKeyCombination key : keys) {
        ASSERT_TRUE(testing_support::userTypes({key}));
        active << (mdi.ActiveForm() ? mdi.ActiveForm()->Name() : QString());
    }
    EXPECT_EQ(active, (QStringList{"B", "A", "B", "C"}));
    // Three activations come from the three initial Shows and four from the keys.
    EXPECT_EQ(a.activates + b.activates + c.activates, 3 + 4);
    // Ctrl+F4 acts as C's close box: QueryUnload runs with vbFormControlMenu and C hides. B
    // becomes active, and Ctrl+F6 then moves to A. The hidden child H is never activated.
    ASSERT_TRUE(testing_support::userTypes({Qt::CTRL | Qt::Key_F4}));
    EXPECT_EQ(c.queries, 1);
    EXPECT_EQ(c.lastUnloadMode, vbFormControlMenu);
    EXPECT_FALSE(c.Visible());
    EXPECT_EQ(mdi.ActiveForm(), &b);
    ASSERT_TRUE(testing_support::userTypes({Qt::CTRL | Qt::Key_F6}));
    EXPECT_EQ(mdi.ActiveForm(), &a);
    EXPECT_EQ(hidden.activates, 0);
}

TEST(UiMdi, ArrangementsTileCascadeAndLineUpIcons) {
    ui_test::TestMdi mdi;
    mdi.Load();
    mdi.Show();
    const QRect area = mdi.mdiArea()->viewport()->rect();
    ASSERT_GT(area.width(), 200);
    std::vector<std::unique_ptr<ChildForm>> kids;
    for (int i = 0; i < 2; ++i) {
        kids.push_back(std::make_unique<ChildForm>(QStringLiteral("K%1").arg(i)));
        kids.back()->Load();
        kids.back()->Show();
    }
    // With two children, a vertical tile splits the viewport's width between them and gives each
    // its full height. The form's Width in twips must follow the new pixel width.
    mdi.Arrange(vbTileVertical); // side by side, full height
    QRect g0 = kids[0]->window()->geometry(), g1 = kids[1]->window()->geometry();
    EXPECT_EQ(g0.height(), area.height());
    EXPECT_EQ(g1.height(), area.height());
    EXPECT_EQ(g0.width() + g1.width(), area.width());
    EXPECT_NE(g0.x(), g1.x());
    EXPECT_EQ(kids[0]->Width(), PixelsToTwips(g0.width())); // the model follows
    mdi.Arrange(vbTileHorizontal);                          // one above the other, full width
    g0 = kids[0]->window()->geometry();
    g1 = kids[1]->window()->geometry();
    EXPECT_EQ(g0.width(), area.width());
    EXPECT_EQ(g0.height() + g1.height(), area.height());
    EXPECT_NE(g0.y(), g1.y());

    for (int i = 2; i < 5; ++i) {
        kids.push_back(std::make_unique<ChildForm>(QStringLiteral("K%1").arg(i)));
        kids.back()->Load();
        kids.back()->Show();
    }
    // The hidden fifth child must take no place, so the four shown children fill a two by two
    // grid: exactly two distinct x values and two distinct y values.
    kids[4]->Hide();             // hidden children take no place
    mdi.Arrange(vbTileVertical); // four children: a grid of two columns of two
    std::set<int> xs, ys;
    for (int i = 0; i < 4; ++i) {
        xs.insert(kids[size_t(i)]->window()->x());
        ys.insert(kids[size_t(i)]->window()->y());
    }
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_EQ(ys.size(), 2u);

    // A cascade gives each of the four shown children its own x offset.
    mdi.Arrange(vbCascade);
    std::set<int> cascadeX;
    for (int i = 0; i < 4; ++i)
        cascadeX.insert(kids[size_t(i)]->window()->x());
    EXPECT_EQ(cascadeX.size(), 4u);

    kids[0]->setWindowState(vbMinimized);
    kids[1]->setWindowState(vbMinimized);
    // Icon arrangement puts the two minimised children side by side along the bottom edge of the
    // viewport.
    mdi.Arrange(vbArrangeIcons);
    const QRect i0 = kids[0]->window()->geometry(), i1 = kids[1]->window()->geometry();
    EXPECT_EQ(i0.bottom(), area.bottom());
    EXPECT_EQ(i1.bottom(), area.bottom());
    EXPECT_NE(i0.x(), i1.x());
}

TEST(UiMdi, AlignedPanelsTakeTheEdgesAndTheChildAreaTheRest) {
    ui_test::TestMdi mdi;
    PictureBox PicMenu(mdi, QStringLiteral("PicMenu"));
    // The left-aligned panel keeps its 4000-twip width and takes the client area's full height.
    // The MDI child area starts at the panel's right edge, moves when the width changes to 500,
    // and returns to 0 when the panel is hidden.
    PicMenu.setAlign(vbAlignLeft);
    PicMenu.setWidth(4000);
    mdi.Load();
    mdi.Show();
    EXPECT_EQ(PicMenu.Left(), 0);
    EXPECT_EQ(PicMenu.Width(), 4000);
    EXPECT_EQ(PicMenu.Height(), PixelsToTwips(mdi.clientWidget()->height()));
    EXPECT_EQ(mdi.mdiArea()->x(), TwipsToPixels(4000));
    PicMenu.setWidth(500);
    EXPECT_EQ(mdi.mdiArea()->x(), TwipsToPixels(500));
    PicMenu.setVisible(false);
    EXPECT_EQ(mdi.mdiArea()->x(), 0);
}

TEST(UiMdi, TheFormSeesTheMouseOnlyOverItsOwnArea) {
    ui_test::TestMdi mdi;
    PictureBox PicMenu(mdi, QStringLiteral("PicMenu"));
    PicMenu.setAlign(vbAlignLeft);
    PicMenu.setWidth(4000);
    mdi.Load();
    mdi.Show();
    // A widget that passes mouse moves on to its parents, as a tab bar does.
    auto* child = new QWidget(PicMenu.widget());
    child->setGeometry(0, 0, 100, 100);
    child->setMouseTracking(true);
    child->show();
    auto move = [](QWidget* w, QPoint p) {
        QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    move(child, QPoint(10, 10));
    EXPECT_EQ(mdi.mouseMoves, 0);
    // Over the child-window area, away from any child window.
    move(mdi.mdiArea()->viewport(), QPoint(20, 20));
    EXPECT_EQ(mdi.mouseMoves, 1);
}

TEST(UiTimers, EnablingARunningTimerDoesNotRestartIt) {
    CountingForm form;
    Timer TmNavVisible(form, QStringLiteral("TmNavVisible"));
    int ticks = 0;
    TmNavVisible.onTimer = [&] { ++ticks; };
    // A new timer reports Enabled but does not run until it has an interval.
    EXPECT_TRUE(TmNavVisible.Enabled()); // a new timer is enabled, but has no interval yet
    EXPECT_FALSE(TmNavVisible.isRunning());
    TmNavVisible.setEnabled(false); // as the form sets it up: off at load
    TmNavVisible.setInterval(1000);
    EXPECT_FALSE(TmNavVisible.isRunning());
    TmNavVisible.setEnabled(true);
    ASSERT_TRUE(TmNavVisible.isRunning());
    ui_test::wait(400);
    // About 400 ms into the 1000 ms countdown, enabling it again must not restart it. A restart
    // would leave close to 1000 ms; at most 700 must remain, and the tick must still arrive within
    // 1.5 s.
    TmNavVisible.setEnabled(true); // "a running timer is left alone"
    EXPECT_LE(TmNavVisible.remainingTime(), 700);
    EXPECT_TRUE(ui_test::waitFor([&] { return ticks == 1; }, 1500));
    TmNavVisible.setEnabled(false);
    EXPECT_FALSE(TmNavVisible.isRunning());
    EXPECT_EQ(TmNavVisible.Interval(), 1000);
    // Switching it on again starts a full countdown; a new interval restarts it.
    TmNavVisible.setEnabled(true);
    EXPECT_GT(TmNavVisible.remainingTime(), 900);
    ui_test::wait(300);
    TmNavVisible.setInterval(2000);
    EXPECT_GT(TmNavVisible.remainingTime(), 1800);
    TmNavVisible.setInterval(0); // interval 0 stops it, Enabled stays
    EXPECT_FALSE(TmNavVisible.isRunning());
    EXPECT_TRUE(TmNavVisible.Enabled());
}

TEST(UiServices, AScriptedMessageBoxAnswersAndRecordsPromptStyleAndTitle) {
    ui_test::ScriptedServices services;
    // The one queued answer, vbNo, is returned by the first MsgBox. The second finds the queue
    // empty and returns its default button, which vbDefaultButton2 makes the second of Yes and No.
    services.ui->msgBoxAnswers = {vbNo};
    const int answer = MsgBox(QStringLiteral("Ligne 1\rLigne 2"),
                              vbYesNo + vbCritical + vbDefaultButton2, QStringLiteral("Mirovanta"));
    EXPECT_EQ(answer, vbNo);
    const int byDefault = MsgBox(QStringLiteral("Encore?"), vbYesNo + vbDefaultButton2);
    EXPECT_EQ(byDefault, vbNo); // no answer queued: the default button
    ASSERT_EQ(services.ui->msgBoxCalls.size(), 2u);
    // Each call is recorded with its prompt unchanged, including the "\r" line break. The style is
    // recorded as the sum of the three constants passed. A call without a title is recorded with
    // an empty QString.
    EXPECT_EQ(services.ui->msgBoxCalls[0].prompt, QStringLiteral("Ligne 1\rLigne 2"));
    EXPECT_EQ(services.ui->msgBoxCalls[0].style, 276);
    EXPECT_EQ(services.ui->msgBoxCalls[0].title, QStringLiteral("Mirovanta"));
    EXPECT_EQ(services.ui->msgBoxCalls[1].title, QString());
}

TEST(UiMdi, ClosingTheParentAsksEveryChildAndStopsWhenOneRefuses) {
    ui_test::TestMdi mdi;
    mdi.Load();
    ChildForm a(QStringLiteral("A")), b(QStringLiteral("B"));
    a.Load();
    b.Load();
    // A only hides, so it refuses. closeByUser returns false, and A's query sees vbFormMDIForm.
    // Neither the parent nor B unloads, because every child must agree before any child is
    // unloaded.
    b.unloadState = true;  // B lets itself be unloaded
    a.unloadState = false; // A only hides: it refuses the close
    EXPECT_FALSE(mdi.closeByUser());
    EXPECT_EQ(a.lastUnloadMode, vbFormMDIForm);
    EXPECT_TRUE(mdi.Loaded());
    EXPECT_TRUE(b.Loaded()); // nothing unloads before every child agreed
    // Once A also agrees, the close succeeds: both children and the parent unload, and A's
    // Form_Unload runs once.
    a.unloadState = true;
    EXPECT_TRUE(mdi.closeByUser());
    EXPECT_FALSE(a.Loaded());
    EXPECT_FALSE(b.Loaded());
    EXPECT_EQ(a.unloads, 1);
    EXPECT_FALSE(mdi.Loaded());
}

TEST(UiForms, ShowingATopLevelFormActivatesItOnce) {
    CountingForm first(QStringLiteral("First")), second(QStringLiteral("Second"));
    // A repeat Show of the active top-level form adds no activation. Showing the other form moves
    // the activation there, so showing the first again counts a second activation.
    first.Show();
    EXPECT_EQ(first.activates, 1);
    first.Show();
    EXPECT_EQ(first.activates, 1);
    EXPECT_EQ(activeTopLevelForm(), &first);
    second.Show();
    EXPECT_EQ(second.activates, 1);
    EXPECT_EQ(activeTopLevelForm(), &second);
    first.Show(); // back to the first one: activated again
    EXPECT_EQ(first.activates, 2);
    first.Hide();
    second.Hide();
}

TEST(UiForms, FormGeometryAndStateReadBackWhileHidden) {
    CountingForm form;
    // Move and WindowState are stored while the form is hidden and read back unchanged. The
    // caption goes straight to the window title.
    form.Move(150, 300, 6000, 4500);
    EXPECT_EQ(form.Left(), 150);
    EXPECT_EQ(form.Top(), 300);
    EXPECT_EQ(form.Width(), 6000);
    EXPECT_EQ(form.Height(), 4500);
    form.setWindowState(vbMaximized);
    EXPECT_EQ(form.WindowState(), vbMaximized);
    form.setWindowState(vbNormal);
    form.setCaption(QStringLiteral("Mirovanta - Mot de passe"));
    EXPECT_EQ(form.window()->windowTitle(), QStringLiteral("Mirovanta - Mot de passe"));
    // ScaleWidth equals Width here because the offscreen window is not shown and has no frame to
    // subtract.
    EXPECT_EQ(form.ScaleWidth(), 6000); // no frame around an offscreen window
    form.Show();
    // The setter rejects 3, which is not one of the constants used in this test, with
    // ErrInvalidProperty. A Move on a minimised form raises some non-zero error.
    form.setWindowState(vbMinimized);
    EXPECT_EQ(ErrInvalidProperty, [&] {
        try {
            form.setWindowState(3);
        } catch (const RtError& e) {
            return e.Number;
        }
        return 0;
    }());
    EXPECT_NE(0, [&] { // a minimised window cannot be moved
        try {
            form.Move(0, 0);
        } catch (const RtError& e) {
            return e.Number;
        }
        return 0;
    }());
    form.setWindowState(vbNormal);
    form.Hide();
}

TEST(UiTimers, TimersTickWhileAModalFormIsOpen) {
    CountingForm form;
    Timer tick(form);
    // With a 20 ms interval and OK clicked at 200 ms, roughly ten ticks would fit while the modal
    // loop runs. Asking for at least 3 proves the timer keeps firing during the modal Show without
    // depending on exact timing.
    tick.setInterval(20);
    int ticks = 0;
    tick.onTimer = [&] { ++ticks; };
    ui_test::OkCancelDialog dlg;
    QTimer::singleShot(200, [&] { dlg.CmdOk.raiseEvent(Event::Click); });
    dlg.Show(vbModal);
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(dlg.DialogResult, 1);
}

TEST(UiForms, HiddenMenuEntriesStayOutOfThePopup) {
    ui_test::ScriptedServices services;
    MenuForm form;
    form.Load();
    form.mnuEditCmd(0).setVisible(false);
    // Choice 0 counts among the entries actually shown. With entry 0 hidden, the pop-up has four
    // captions and position 0 runs entry 1.
    services.forms->menuChoices = {0}; // the first entry shown is entry 1
    form.PopupMenu(form.mnuEdit);
    ASSERT_EQ(services.forms->popups.size(), 1u);
    EXPECT_EQ(services.forms->popups[0].captions.size(), 4);
    EXPECT_EQ(form.chosen, std::vector<int>{1});
}
