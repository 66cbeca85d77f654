// Controls of the user-interface runtime: units and colours, property reads, the table of
// events raised by property changes, control arrays, and the Qt behaviours the controls keep out.

#include "common/test_support.h"
#include "core/rt_error.h"
#include "platform/ui_common_controls.h"
#include "platform/ui_controls.h"
#include "platform/ui_lists.h"
#include "platform/ui_menu.h"
#include "platform/ui_picture_box.h"
#include "platform/ui_toolbar.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QWidgetAction>
#include <gtest/gtest.h>

using namespace rt;
using ui_test::errorNumberOf;

namespace {

void typeInto(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

TEST(UiUnits, TwipsAndPixels) {
    struct Row {
        double twips;
        int pixels;
    } rows[] = {{0, 0}, {15, 1}, {7, 0}, {8, 1}, {4000, 267}, {500, 33}, {-15, -1}, {1440, 96}};
    for (const Row& r : rows)
        EXPECT_EQ(TwipsToPixels(r.twips), r.pixels) << r.twips;
    // The trip back is not exact: 4000 twips became 267 pixels, and 267 * 15 gives 4005.
    EXPECT_EQ(PixelsToTwips(267), 4005);
    // Neighbours meet: the far edge of one cell is the near edge of the next.
    const QRect a = TwipsToPixels(0, 0, 1000, 1000), b = TwipsToPixels(1000, 0, 1000, 1000);
    // 1000 twips rounds to 67 pixels, so a covers pixels 0 to 66 (QRect::right is left plus width
    // minus one) and b starts at 67, with no gap or overlap between them.
    EXPECT_EQ(a.right() + 1, b.left());
}

TEST(UiUnits, ColoursAreBlueGreenRedWithSystemColoursFromThePalette) {
    // The low byte holds red and the third byte blue, so 0x000000FF reads as pure red and
    // 0x00FF0000 as pure blue.
    EXPECT_EQ(ToQColor(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(ToQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    // FromQColor packs the other way round, so a colour survives the trip through RGB unchanged.
    EXPECT_EQ(FromQColor(QColor(10, 20, 30)), RGB(10, 20, 30));
    const QPalette pal = QApplication::palette();
    // System colours are not fixed values: each one resolves to a role of the current application
    // palette, so they follow the platform's theme.
    EXPECT_EQ(ToQColor(vbButtonFace), pal.color(QPalette::Button));
    EXPECT_EQ(ToQColor(vbWindowBackground), pal.color(QPalette::Base));
    EXPECT_EQ(ToQColor(vbWindowText), pal.color(QPalette::Text));
    EXPECT_EQ(ToQColor(vbHighlight), pal.color(QPalette::Highlight));
    EXPECT_TRUE(isSystemColor(vbButtonFace));
    EXPECT_LT(vbButtonFace, 0); // the high bit set, as a 32-bit value
    // A plain colour such as vbWhite has the high bit clear and is taken as a literal value.
    EXPECT_FALSE(isSystemColor(vbWhite));
}

TEST(UiControls, PropertyReadsReturnTheValueSetWhileTheWindowIsHidden) {
    ui_test::CountingForm form;
    Label lbl(form, QStringLiteral("LblTest"));
    PictureBox pic(form, QStringLiteral("PicTest"));
    Label inner(pic, QStringLiteral("LblInner"));
    CommandButton cmd(form, QStringLiteral("CmdTest"));

    // The reads below are checked on a form that has never been shown, so they cannot rest on the
    // Qt widgets' own state.
    ASSERT_FALSE(form.Visible());
    lbl.setCaption(QStringLiteral("17"));
    lbl.setBackColor(RGB(1, 2, 3));
    lbl.setForeColor(vbHighlight);
    lbl.setBackStyle(0);
    lbl.setBorderStyle(1);
    lbl.setFontStrikethru(true);
    // Move takes left, top, width and height in twips; the label keeps them as given and draws at
    // their pixel equivalents.
    lbl.Move(150, 300, 1500, 255);
    lbl.setTag(QStringLiteral("t"));
    pic.setEnabled(false);
    cmd.setVisible(true);

    EXPECT_EQ(lbl.Caption(), QStringLiteral("17"));
    EXPECT_EQ(lbl.BackColor(), RGB(1, 2, 3));
    EXPECT_EQ(lbl.ForeColor(), vbHighlight);
    EXPECT_EQ(lbl.BackStyle(), 0);
    EXPECT_EQ(lbl.BorderStyle(), 1);
    EXPECT_TRUE(lbl.FontStrikethru());
    EXPECT_EQ(lbl.Left(), 150);
    EXPECT_EQ(lbl.Top(), 300);
    EXPECT_EQ(lbl.Width(), 1500);
    EXPECT_EQ(lbl.Height(), 255);
    EXPECT_EQ(lbl.Tag(), QStringLiteral("t"));
    // Qt says hidden and disabled; the controls' own flags say what was set.
    EXPECT_FALSE(cmd.widget()->isVisible());
    EXPECT_TRUE(cmd.Visible());
    // The inner label sits in the disabled picture box: it is shown disabled through its container
    // while its own Enabled stays true.
    EXPECT_FALSE(inner.shownEnabled());
    EXPECT_TRUE(inner.Enabled());
    EXPECT_FALSE(pic.Enabled());
    // What is drawn follows the values (twips to pixels, strike-through).
    EXPECT_EQ(lbl.placeInHost(), QRect(10, 20, 100, 17));
    EXPECT_TRUE(lbl.shownFont().strikeOut());

    form.Show();
    // Showing the form turns the button's stored Visible into a shown widget.
    EXPECT_TRUE(cmd.widget()->isVisible());
    EXPECT_EQ(lbl.Left(), 150);
    // Hiding the form leaves each control's own Visible as it was set.
    form.Hide();
    EXPECT_TRUE(lbl.Visible());
}

// Each row of the table: a control whose property changes once (one event), is set again to
// the same value (no event), and whose user input goes through the same table.
TEST(UiControls, DisabledControlsShowGreyedText) {
    ui_test::CountingForm form;
    form.Move(0, 0, 3000, 1500);
    Label lbl(form, QStringLiteral("LblTest"));
    lbl.Move(0, 0, 1500, 300);
    // A caption of solid block characters fills much of the label with its fore colour, so the
    // grab has red pixels to find while the label is enabled.
    lbl.setCaption(QStringLiteral("██████"));
    lbl.setForeColor(RGB(255, 0, 0));
    CommandButton cmd(form, QStringLiteral("CmdTest"));
    cmd.setForeColor(RGB(255, 0, 0));
    form.Show();

    // Grabs the label's rectangle from the host widget that draws it and scans every pixel for
    // pure red, returning true at the first one found.
    auto hasRed = [&] {
        const QImage img = lbl.host()->grab(lbl.placeInHost()).toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (QColor(img.pixel(x, y)) == QColor(255, 0, 0)) return true;
        return false;
    };
    EXPECT_TRUE(hasRed());
    // Once disabled, the label draws its caption in a greyed colour in place of its ForeColor, so
    // no red pixel remains.
    lbl.setEnabled(false);
    EXPECT_FALSE(hasRed());
    // The button keeps its ForeColor as the active ButtonText and puts vbGrayText in the disabled
    // group, so Qt greys the text when the button is disabled.
    const QPalette pal = cmd.widget()->palette();
    EXPECT_EQ(pal.color(QPalette::Active, QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(pal.color(QPalette::Disabled, QPalette::ButtonText), ToQColor(vbGrayText));
}

TEST(UiEventsTable, EveryRowRaisesOnceOnAChangeAndNothingOnTheSameValue) {
    ui_test::CountingForm form;
    struct Case {
        QString name;
        std::function<void(int& count)> bind; // builds the control, counts its event
        std::function<void()> change;         // a change by code
        std::function<void()> same;           // the same value again
    };
    ListBox lst(form);
    lst.AddItem(QStringLiteral("a"));
    lst.AddItem(QStringLiteral("b"));
    ListBox chk(form);
    // In checkbox style a row's Selected is its tick, and changing it raises ItemCheck with the
    // row's index.
    chk.setStyle(vbListBoxCheckbox);
    chk.AddItem(QStringLiteral("a"));
    ComboBox cmb(form);
    cmb.AddItem(QStringLiteral("x"));
    cmb.AddItem(QStringLiteral("y"));
    CheckBox box(form);
    OptionButton opt1(form), opt2(form);
    TextBox txt(form);
    HScrollBar hsb(form);
    hsb.setMax(10);
    Slider sld(form);
    UpDown ud(form);
    DTPicker dtp(form);
    // The picker starts on a known date so that the later change to another date is a real change.
    dtp.setValue(QDate(2004, 3, 15));
    TabControl tab(form);
    CommandButton cmd(form);

    // Each row binds a handler that counts into the loop's counter, changes the property once by
    // code, then sets the same value again. The TabControl row counts only clicks whose previous
    // tab was 0, and the tick row only item 0, so a wrong argument also fails the count. For
    // CommandButton the second call sets false, which the table leaves without an event.
    std::vector<Case> cases = {
        {"ListBox.ListIndex", [&](int& n) { lst.onClick = [&n] { ++n; }; },
         [&] { lst.setListIndex(1); }, [&] { lst.setListIndex(1); }},
        {"ListBox tick", [&](int& n) { chk.onItemCheck = [&n](int item) { n += item == 0; }; },
         [&] { chk.setSelected(0, true); }, [&] { chk.setSelected(0, true); }},
        {"ComboBox.ListIndex", [&](int& n) { cmb.onClick = [&n] { ++n; }; },
         [&] { cmb.setListIndex(0); }, [&] { cmb.setListIndex(0); }},
        {"ComboBox.Text", [&](int& n) { cmb.onChange = [&n] { ++n; }; },
         [&] { cmb.setText(QStringLiteral("z")); }, [&] { cmb.setText(QStringLiteral("z")); }},
        {"CheckBox.Value", [&](int& n) { box.onClick = [&n] { ++n; }; }, [&] { box.setValue(1); },
         [&] { box.setValue(1); }},
        {"OptionButton.Value", [&](int& n) { opt1.onClick = [&n] { ++n; }; },
         [&] { opt1.setValue(true); }, [&] { opt1.setValue(true); }},
        {"TextBox.Text", [&](int& n) { txt.onChange = [&n] { ++n; }; },
         [&] { txt.setText(QStringLiteral("abc")); }, [&] { txt.setText(QStringLiteral("abc")); }},
        {"ScrollBar.Value", [&](int& n) { hsb.onChange = [&n] { ++n; }; }, [&] { hsb.setValue(4); },
         [&] { hsb.setValue(4); }},
        {"Slider.Value", [&](int& n) { sld.onChange = [&n] { ++n; }; }, [&] { sld.setValue(3); },
         [&] { sld.setValue(3); }},
        {"UpDown.Value", [&](int& n) { ud.onChange = [&n] { ++n; }; }, [&] { ud.setValue(2); },
         [&] { ud.setValue(2); }},
        {"DTPicker.Value", [&](int& n) { dtp.onChange = [&n] { ++n; }; },
         [&] { dtp.setValue(QDate(2004, 4, 1)); }, [&] { dtp.setValue(QDate(2004, 4, 1)); }},
        {"TabControl.Tab", [&](int& n) { tab.onTabClick = [&n](int prev) { n += prev == 0; }; },
         [&] { tab.setTab(2); }, [&] { tab.setTab(2); }},
        {"CommandButton.Value", [&](int& n) { cmd.onClick = [&n] { ++n; }; },
         [&] { cmd.setValue(true); }, [&] { cmd.setValue(false); }},
    };
    // A fresh count for each case keeps each row's result to its own change and re-set.
    for (Case& c : cases) {
        int count = 0;
        c.bind(count);
        c.change();
        EXPECT_EQ(count, 1) << c.name.toStdString() << " on a change";
        c.same();
        EXPECT_EQ(count, 1) << c.name.toStdString() << " on the same value";
    }
    // An option button set to false raises nothing; the one set true cleared its sibling.
    int clicks2 = 0;
    opt2.onClick = [&] { ++clicks2; };
    // opt1 and opt2 share the form as their container, so choosing opt2 clears opt1; only opt2's
    // own Click is counted here.
    opt2.setValue(true);
    EXPECT_FALSE(opt1.Value());
    EXPECT_EQ(clicks2, 1);
    // OptionButton's Value raises Click only when set true, so setting it false leaves the count
    // at 1.
    opt2.setValue(false);
    EXPECT_EQ(clicks2, 1);
}

TEST(UiEventsTable, PropertiesOutsideTheTableRaiseNothing) {
    ui_test::CountingForm form;
    int events = 0;
    auto count = [&] { ++events; };
    Label lbl(form);
    // The label's Click and Change handlers share the counter; none of the property writes below
    // may call either of them.
    lbl.onClick = lbl.onChange = count;
    ListBox lst(form);
    lst.onClick = count;
    lst.AddItem(QStringLiteral("a"));
    CheckBox box(form);
    box.onClick = count;
    Toolbar tb(form);
    tb.onButtonClick = [&](ToolbarButton&) { ++events; };
    tb.Buttons().Add({}, QStringLiteral("m01"), {}, tbrButtonGroup);
    Menu mnu(form);
    Menu entry(mnu);
    entry.onClick = count;

    lbl.setCaption(QStringLiteral("x"));
    lbl.setBackColor(vbRed);
    lbl.setEnabled(false);
    lbl.setVisible(false);
    box.setCaption(QStringLiteral("y"));
    box.setEnabled(false);
    lst.Clear(); // emptying a list does not click it
    // Pressing a toolbar button by code raises no ButtonClick; the toolbar tests raise it only
    // through userClick.
    tb.Buttons(QStringLiteral("m01")).setValue(1);
    entry.setEnabled(false);
    // Neither disabling the menu entry nor changing its caption clicks it.
    entry.setCaption(QStringLiteral("&Copier"));
    EXPECT_EQ(events, 0);
    // eventOnChange is the table itself: Label and Toolbar have no event for Value, and
    // OptionButton's Value with false as its third argument has none either.
    EXPECT_EQ(eventOnChange(ControlKind::Label, Property::Value), Event::None);
    EXPECT_EQ(eventOnChange(ControlKind::Toolbar, Property::Value), Event::None);
    EXPECT_EQ(eventOnChange(ControlKind::OptionButton, Property::Value, false), Event::None);
}

TEST(UiEventsTable, UserInputRaisesTheSameEvents) {
    ui_test::CountingForm form;
    ListBox lst(form);
    lst.setStyle(vbListBoxCheckbox);
    lst.AddItem(QStringLiteral("a"));
    lst.AddItem(QStringLiteral("b"));
    int clicks = 0, checks = 0, lastItem = -1;
    lst.onClick = [&] { ++clicks; };
    lst.onItemCheck = [&](int item) {
        ++checks;
        lastItem = item;
    };
    auto* qlist = static_cast<QListWidget*>(lst.widget());
    // The control follows Qt's current row, so ListIndex becomes 1 and Click is raised once, just
    // as setListIndex does by code.
    qlist->setCurrentRow(1); // as a click on the row
    EXPECT_EQ(lst.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // Changing the tick in Qt makes Selected(0) true and raises one ItemCheck with item 0.
    qlist->item(0)->setCheckState(Qt::Checked); // as a click on the tick
    EXPECT_TRUE(lst.Selected(0));
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(lastItem, 0);

    CheckBox box(form);
    int boxClicks = 0;
    box.onClick = [&] { ++boxClicks; };
    // QAbstractButton::click toggles the check, so the box goes from 0 to 1 and raises Click once.
    static_cast<QCheckBox*>(box.widget())->click();
    EXPECT_EQ(box.Value(), 1);
    EXPECT_EQ(boxClicks, 1);

    TextBox txt(form);
    int changes = 0;
    txt.onChange = [&] { ++changes; };
    // Two key presses give "a" and then "ab", with one Change for each.
    typeInto(txt.widget(), QStringLiteral("ab"));
    EXPECT_EQ(txt.Text(), QStringLiteral("ab"));
    EXPECT_EQ(changes, 2);

    TabControl tab(form);
    int tabClicks = 0, previous = -1;
    tab.onTabClick = [&](int p) {
        ++tabClicks;
        previous = p;
    };
    // Changing the Qt page raises TabClick with the page that was left, here 0.
    static_cast<QTabWidget*>(tab.widget())->setCurrentIndex(1);
    EXPECT_EQ(tab.Tab(), 1);
    EXPECT_EQ(tabClicks, 1);
    EXPECT_EQ(previous, 0);
    // With tab 2 disabled, a switch to it from Qt is undone: Tab stays 1 and no TabClick follows.
    tab.setTabEnabled(2, false);
    static_cast<QTabWidget*>(tab.widget())->setCurrentIndex(2); // a disabled tab is refused
    EXPECT_EQ(tab.Tab(), 1);
    EXPECT_EQ(tabClicks, 1);
}

TEST(UiControls, ListIndexRaisesClickOnceAndTheSameValueNothing) {
    ui_test::CountingForm form;
    ListBox lst(form);
    for (const char* t : {"a", "b", "c"})
        lst.AddItem(QString::fromLatin1(t));
    int clicks = 0;
    lst.onClick = [&] { ++clicks; };
    // The rows are 0 to 2; choosing 2 raises one Click.
    lst.setListIndex(2);
    EXPECT_EQ(clicks, 1);
    lst.setListIndex(2);
    EXPECT_EQ(clicks, 1);
    // -1, meaning no row is chosen, is a valid value and differs from 2, so it clicks too.
    lst.setListIndex(-1);
    EXPECT_EQ(clicks, 2);
    // Index 3 is one past the last row and raises ErrInvalidProperty; Qt's current row stays at
    // -1, where the previous setting left it.
    EXPECT_EQ(errorNumberOf([&] { lst.setListIndex(3); }), ErrInvalidProperty);
    EXPECT_EQ(static_cast<QListWidget*>(lst.widget())->currentRow(), -1);
}

TEST(UiControls, ListRowsKeepTheirSelectionThroughInsertsAndRemovals) {
    ui_test::CountingForm form;
    ListBox lst(form);
    lst.setSorted(true);
    for (const char* t : {"pomme", "Banane", "cerise"})
        lst.AddItem(QString::fromUtf8(t));
    // Sorted, the rows read Banane, cerise, pomme.
    EXPECT_EQ(lst.List(0), QStringLiteral("Banane"));
    EXPECT_EQ(lst.List(2), QStringLiteral("pomme"));
    lst.setListIndex(1); // cerise
    // The sort ignores case: "abricot" lands before "Banane" even though 'B' comes before 'a' in
    // character codes.
    lst.AddItem(QStringLiteral("abricot"));
    EXPECT_EQ(lst.NewIndex(), 0);
    // Inserting at 0 moves cerise to row 2, and ListIndex follows it; NewIndex reports where the
    // added row went.
    EXPECT_EQ(lst.ListIndex(), 2);
    EXPECT_EQ(lst.Text(), QStringLiteral("cerise"));
    // Removing the chosen row leaves no row chosen.
    lst.RemoveItem(2);
    EXPECT_EQ(lst.ListIndex(), -1);
    // Reading List past the end gives an empty string rather than an error.
    EXPECT_EQ(lst.List(7), QString());
    ListBox plain(form);
    plain.setList(0, QStringLiteral("first")); // the row ListCount appends
    plain.setList(1, QStringLiteral("second"));
    // Row 0 now exists, so this write replaces it, and the count stays 2.
    plain.setList(0, QStringLiteral("one"));
    EXPECT_EQ(plain.ListCount(), 2);
    EXPECT_EQ(plain.List(0), QStringLiteral("one"));
    // Index 5 is past ListCount (2); it is neither an existing row nor the one that appends, so it
    // raises ErrInvalidCall.
    EXPECT_EQ(errorNumberOf([&] { plain.setList(5, QStringLiteral("x")); }), ErrInvalidCall);
}

TEST(UiControls, DoubleClickOnACheckListRowChangesItsTickFirst) {
    ui_test::CountingForm form;
    ListBox lst(form);
    lst.setStyle(vbListBoxCheckbox);
    lst.AddItem(QStringLiteral("a"));
    std::vector<QString> order;
    lst.onItemCheck = [&](int) { order.push_back(QStringLiteral("ItemCheck")); };
    lst.onDblClick = [&] { order.push_back(QStringLiteral("DblClick")); };
    // userDoubleClick stands for a user's double click on row 0: the row's tick changes and
    // ItemCheck runs before DblClick.
    lst.userDoubleClick(0);
    EXPECT_TRUE(lst.Selected(0));
    EXPECT_EQ(order,
              (std::vector<QString>{QStringLiteral("ItemCheck"), QStringLiteral("DblClick")}));
}

TEST(UiControls, ComboBoxDoesNotChooseARowByItself) {
    ui_test::CountingForm form;
    ComboBox cmb(form);
    cmb.setStyle(vbComboDropdownList);
    int clicks = 0;
    cmb.onClick = [&] { ++clicks; };
    cmb.AddItem(QStringLiteral("un"));
    cmb.AddItem(QStringLiteral("deux"));
    // In drop-down list style, adding rows chooses none: ListIndex, Qt's current index and Text
    // all stay empty, and no Click is raised.
    EXPECT_EQ(cmb.ListIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox*>(cmb.widget())->currentIndex(), -1);
    EXPECT_EQ(cmb.Text(), QString());
    EXPECT_EQ(clicks, 0);
    cmb.setText(QStringLiteral("DEUX")); // a row's text chooses the row
    // Matching ignores case: "DEUX" chooses row 1 ("deux") and raises Click.
    EXPECT_EQ(cmb.ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // A text that matches no row is refused with error 383.
    EXPECT_EQ(errorNumberOf([&] { cmb.setText(QStringLiteral("trois")); }), 383);
    static_cast<QComboBox*>(cmb.widget())->activated(0); // the user's choice
    // The user's choice through the activated signal raises Click as well, bringing the count to
    // 2.
    EXPECT_EQ(cmb.ListIndex(), 0);
    EXPECT_EQ(clicks, 2);
}

// Each key refused by the limit sounds the warning; a text set by code is no key.
TEST(UiControls, MaxLengthLimitsTypingButNotTextSetByCode) {
    // services collects the warning beeps, read back through services.ui->beeps.
    ui_test::ScriptedServices services;
    ui_test::CountingForm form;
    TextBox txt(form);
    txt.setMaxLength(10);
    const QString longName = QStringLiteral("Salaire de mars 2004");
    // Text set by code passes whole, 20 characters over a limit of 10, both in the control and in
    // the QLineEdit.
    txt.setText(longName);
    EXPECT_EQ(txt.Text(), longName);
    EXPECT_EQ(static_cast<QLineEdit*>(txt.widget())->text(), longName);
    // The text is emptied by code before typing, and no beep has sounded so far.
    txt.setText(QString());
    EXPECT_EQ(services.ui->beeps, 0);
    // Thirteen characters are typed: the first 10 fit, and each of the last three is refused with
    // a beep.
    typeInto(txt.widget(), QStringLiteral("0123456789ABC"));
    EXPECT_EQ(txt.Text(), QStringLiteral("0123456789"));
    EXPECT_EQ(services.ui->beeps, 3);
}

// A Change handler that refuses a key by writing the text back gets that key no second time.
TEST(UiControls, AKeyRefusedByTheChangeHandlerStaysRefused) {
    ui_test::CountingForm form;
    TextBox txt(form);
    int changes = 0;
    // The handler writes the text back without any 'a', which raises Change again from inside the
    // handler.
    txt.onChange = [&] {
        ++changes;
        txt.setText(QString(txt.Text()).remove(u'a'));
    };
    // Traced: "1" gives the first Change; "1a" gives the second, and the handler's write-back to
    // "1" the third. The nested handler call then writes "1" again, the same value, so nothing
    // more follows. "2" makes "12" and the fourth Change.
    typeInto(txt.widget(), QStringLiteral("1a2"));
    EXPECT_EQ(txt.Text(), QStringLiteral("12"));
    // The QLineEdit agrees with Text, so the write-back reached the widget as well.
    EXPECT_EQ(static_cast<QLineEdit*>(txt.widget())->text(), QStringLiteral("12"));
    EXPECT_EQ(changes, 4); // "1", "1a" and its refusal, "12"
}

TEST(UiControls, MultiLineTextKeepsCarriageReturnLineFeed) {
    ui_test::CountingForm form;
    TextBox txt(form);
    txt.setMultiLine(true);
    // Text set with a CR LF pair reads back unchanged.
    txt.setText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(txt.Text(), QStringLiteral("a\r\nb"));
    // Types into the focus proxy when the widget has one, so the key reaches the editor that takes
    // the focus; after typing, Text still holds CR LF line breaks.
    typeInto(txt.widget()->focusProxy() ? txt.widget()->focusProxy() : txt.widget(),
             QStringLiteral("c"));
    EXPECT_TRUE(txt.Text().contains(QStringLiteral("\r\n")));
}

TEST(UiControls, CheckBoxClicksNeverMakeItGrey) {
    ui_test::CountingForm form;
    CheckBox box(form);
    auto* q = static_cast<QCheckBox*>(box.widget());
    // Starting unchecked, the clicks give 1, 0, 1, 0 and never grey.
    const int expected[] = {1, 0, 1, 0};
    for (int e : expected) {
        q->click();
        EXPECT_EQ(box.Value(), e);
    }
    // Grey can still be set by code, and it shows as Qt::PartiallyChecked.
    box.setValue(vbGrayed);
    EXPECT_EQ(q->checkState(), Qt::PartiallyChecked);
    // From grey, a click gives checked and the next one unchecked; clicks never reach grey again.
    q->click();
    EXPECT_EQ(box.Value(), vbChecked);
    q->click();
    EXPECT_EQ(box.Value(), vbUnchecked);
    EXPECT_EQ(q->checkState(), Qt::Unchecked);
}

TEST(UiControls, ControlArraysHaveAnyBoundsAndGaps) {
    ui_test::CountingForm form;
    ControlArray<Label> LblDay(QStringLiteral("LblDay"));
    // Indexes 7 to 48 inclusive make 48 - 7 + 1 = 42 controls.
    for (int c = 7; c <= 48; ++c)
        LblDay.create(c, form);
    ControlArray<Label> LblStepTwo(QStringLiteral("LblStepTwo"));
    // LblStepTwo holds indexes 0 and 4 only, leaving gaps at 1 to 3.
    LblStepTwo.create(0, form);
    LblStepTwo.create(4, form);

    EXPECT_EQ(LblDay.LBound(), 7);
    EXPECT_EQ(LblDay.UBound(), 48);
    EXPECT_EQ(LblDay.Count(), 42);
    EXPECT_EQ(LblDay(7).Index(), 7);
    // Each element carries the array's name and its own Index.
    EXPECT_EQ(LblDay(48).Name(), QStringLiteral("LblDay"));
    EXPECT_EQ(LblStepTwo.Count(), 2);
    EXPECT_EQ(LblStepTwo(4).Index(), 4);
    // Indexes 6 and 49 lie just outside LblDay's bounds, 0 further below; 1 and 3 fall in
    // LblStepTwo's gap, and -1 is below its lower bound. Each raises ErrSubscript.
    struct Bad {
        const ControlArray<Label>* array;
        int index;
    } bad[] = {{&LblDay, 6},     {&LblDay, 49},    {&LblDay, 0},
               {&LblStepTwo, 1}, {&LblStepTwo, 3}, {&LblStepTwo, -1}};
    for (const Bad& b : bad)
        EXPECT_EQ(errorNumberOf([&] { (*b.array)(b.index); }), ErrSubscript) << b.index;
    // Creating an index that is already in use raises error 360.
    EXPECT_EQ(errorNumberOf([&] { LblStepTwo.create(4, form); }), 360);
    // Removing index 4 makes it a gap again, so reading it raises ErrSubscript.
    LblStepTwo.remove(4);
    EXPECT_EQ(errorNumberOf([&] { LblStepTwo(4); }), ErrSubscript);
    ControlArray<Label> empty(QStringLiteral("LblNone"));
    // An empty array has no bounds: UBound raises ErrSubscript instead of returning a value.
    EXPECT_EQ(errorNumberOf([&] { empty.UBound(); }), ErrSubscript);
}

TEST(UiControls, LabelsClickOnPressAndReleaseAndReportTheButtonInTwips) {
    ui_test::CountingForm form;
    Label lbl(form);
    int clicks = 0, upButton = 0;
    float upX = 0, upY = 0;
    lbl.onClick = [&] { ++clicks; };
    lbl.onMouseUp = [&](int b, int, float x, float y) {
        upButton = b;
        upX = x;
        upY = y;
    };
    // 300 twips is 20 pixels, so the label's corner is at 20, 20 and it is 100 pixels square.
    lbl.Move(300, 300, 1500, 1500);
    // Events reach the label through the form's window that draws it.
    auto send = [&](QEvent::Type t, Qt::MouseButton b) {
        // Points 10, 20 pixels into the label in the host's coordinates, which is 150, 300 twips
        // in the label's own coordinates.
        const QPointF at = QPointF(lbl.placeInHost().topLeft()) + QPointF(10, 20);
        QMouseEvent e(t, at, lbl.host()->mapToGlobal(at), b, b, Qt::NoModifier);
        QApplication::sendEvent(lbl.host(), &e);
    };
    // A right-button press and release raises MouseUp with vbRightButton but no Click; only the
    // left button clicks.
    send(QEvent::MouseButtonPress, Qt::RightButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(upButton, vbRightButton);
    EXPECT_EQ(clicks, 0);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(upButton, vbLeftButton);
    EXPECT_EQ(clicks, 1);
    // 10 pixels * 15 = 150 twips and 20 * 15 = 300 twips, measured from the label's corner.
    EXPECT_FLOAT_EQ(upX, 150);
    EXPECT_FLOAT_EQ(upY, 300);
}

// Labels have no window: the widget of their container draws them and hands them the mouse.
// The label under the pointer runs its handlers first, then the container as before; a press
// keeps the mouse for its label; a child widget over a label takes the mouse there.
TEST(UiControls, LabelsTakeTheMouseAtTheirPlacesBeforeTheirContainer) {
    // The form's own MouseDown logs "form.down", so a case can tell the form's handler apart from
    // a label on the form.
    struct LogForm : ui_test::CountingForm {
        QStringList* log = nullptr;
        void Form_MouseDown(int, int, float, float) override {
            *log << QStringLiteral("form.down");
        }
    } form;
    QStringList log;
    form.log = &log;
    // 4500 twips is 300 pixels, room enough for the form's label at 210 to 270 and the free spot
    // at 280.
    form.Move(0, 0, 4500, 4500);
    PictureBox pic(form, QStringLiteral("PicTest"));
    pic.setBorderStyle(0);
    pic.Move(0, 0, 3000, 3000); // 200 by 200 pixels
    Label a(pic, QStringLiteral("LblA")), b(pic, QStringLiteral("LblB"));
    a.Move(0, 0, 1500, 1500);                          // 0 to 100
    b.Move(750, 750, 1500, 1500);                      // 50 to 150, over a
    CommandButton cmd(pic, QStringLiteral("CmdOver")); // 120 to 180, over b
    cmd.Move(1800, 1800, 900, 900);
    Label onForm(form, QStringLiteral("LblForm"));
    onForm.Move(3150, 3150, 900, 900);
    // Logs down, up and click under each name, and a move as "drag" only while a button is held.
    auto bind = [&](Control& c, const QString& n) {
        c.onMouseDown = [&log, n](int, int, float, float) { log << n + QStringLiteral(".down"); };
        c.onMouseUp = [&log, n](int, int, float, float) { log << n + QStringLiteral(".up"); };
        c.onMouseMove = [&log, n](int bt, int, float, float) {
            if (bt) log << n + QStringLiteral(".drag");
        };
        c.onClick = [&log, n] { log << n + QStringLiteral(".click"); };
    };
    bind(a, QStringLiteral("a"));
    bind(b, QStringLiteral("b"));
    bind(pic, QStringLiteral("pic"));
    bind(onForm, QStringLiteral("lbl"));
    form.Show();
    // QTest mouse calls go to the form's QWindow, which has to be exposed first, hence the wait.
    QWindow* window = form.window()->windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // With 15 twips to a pixel, a covers 0 to 100, b 50 to 150, the button 120 to 180 and the
    // form's label 210 to 270. The point 70, 70 lies in both a and b, and b, created later, is on
    // top. 190, 10 lies in the box but in no label. 130, 130 falls on the button, whose handlers
    // are not bound, so nothing is logged. Pressed beside a label and dragged over it, the box
    // keeps the mouse and the label gets nothing.
    const struct {
        const char* name;
        std::function<void()> before;
        QPoint press, release; // pixels of the form; (-1, -1): no release
        const char* expected;
    } cases[] = {
        {"a alone",
         {},
         {20, 20},
         {30, 30},
         "a.down pic.down a.drag pic.drag a.up a.click pic.up pic.click"},
        {"b over a", {}, {70, 70}, {70, 70}, "b.down pic.down b.up b.click pic.up pic.click"},
        {"released off the label",
         {},
         {20, 20},
         {190, 10},
         "a.down pic.down a.drag pic.drag a.up pic.up pic.click"},
        {"pressed beside, dragged over",
         {},
         {190, 10},
         {20, 20},
         "pic.down pic.drag pic.up pic.click"},
        {"under a button", {}, {130, 130}, {130, 130}, ""},
        {"b hidden",
         [&] { b.setVisible(false); },
         {70, 70},
         {70, 70},
         "a.down pic.down a.up a.click pic.up pic.click"},
        {"b sent back",
         [&] {
             b.setVisible(true);
             // Visible again but sent behind a with ZOrder 1, so a is the one hit at 70, 70.
             b.ZOrder(1);
         },
         {70, 70},
         {70, 70},
         "a.down pic.down a.up a.click pic.up pic.click"},
        {"b brought back",
         [&] { b.ZOrder(0); },
         {70, 70},
         {70, 70},
         "b.down pic.down b.up b.click pic.up pic.click"},
        {"on the form, not the form's", {}, {220, 220}, {220, 220}, "lbl.down lbl.up lbl.click"},
        {"the form's own", {}, {280, 280}, {280, 280}, "form.down"},
    };
    // SCOPED_TRACE names the failing case. Each case runs its setup first, and b's visibility and
    // z-order carry into the cases that follow, which rely on this order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        log.clear();
        QTest::mousePress(window, Qt::LeftButton, {}, c.press);
        // The move happens only when the release point differs from the press, so cases pressed
        // and released on one spot log no drag.
        if (c.release != c.press) QTest::mouseMove(window, c.release);
        QTest::mouseRelease(window, Qt::LeftButton, {}, c.release);
        // The joined log must match exactly, order included: the label's handler before the
        // picture box's, and Click after MouseUp.
        EXPECT_EQ(log.join(u' ').toStdString(), c.expected);
    }

    // A label's tip shows over it; one without leaves the container's.
    a.setToolTipText(QStringLiteral("Conseil"));
    pic.setToolTipText(QStringLiteral("Image"));
    // 20, 20 is over a, which has its own tip; 190, 10 is over no label, so the box's tip shows.
    for (const auto& [at, tip] :
         {std::pair{QPoint(20, 20), "Conseil"}, {QPoint(190, 10), "Image"}}) {
        QHelpEvent help(QEvent::ToolTip, at, pic.clientWidget()->mapToGlobal(at));
        QApplication::sendEvent(pic.clientWidget(), &help);
        EXPECT_EQ(QToolTip::text(), QLatin1String(tip));
    }

    // Drawn over the box's picture and under its child widgets.
    pic.setBackColor(RGB(0, 0, 255));
    b.setBackColor(RGB(255, 0, 0));
    // Lets pending repaints run before the grab.
    QCoreApplication::processEvents();
    const QImage shot = pic.clientWidget()->grab().toImage();
    // 140, 60 lies in b but not in a; 190, 190 lies in neither b nor the button; 140, 140 lies in
    // both b and the button, which is drawn over b.
    EXPECT_EQ(QColor(shot.pixel(140, 60)), QColor(255, 0, 0));  // b
    EXPECT_EQ(QColor(shot.pixel(190, 190)), QColor(0, 0, 255)); // the box
    EXPECT_NE(QColor(shot.pixel(140, 140)), QColor(255, 0, 0)); // the button over b
}

// An auto-sized label takes the size of its text as drawn: a marking ampersand takes no room,
// and of "&&" one ampersand stays.
TEST(UiControls, AutoSizedLabelsMeasureTheTextAsDrawn) {
    ui_test::CountingForm form;
    Label shown(form), plain(form);
    // Both labels size themselves to their text; shown gets the captions with ampersands, and
    // plain gets the same text without them.
    shown.setAutoSize(true);
    plain.setAutoSize(true);
    auto widthOf = [](Label& label, const char* caption) {
        label.setCaption(QString::fromUtf8(caption));
        return label.Width();
    };
    for (const auto& [caption, drawn] :
         {std::pair{"&Nom", "Nom"}, {"No&m", "Nom"}, {"fin&", "fin"}, {"&a&b&c", "abc"}}) {
        EXPECT_EQ(widthOf(shown, caption), widthOf(plain, drawn)) << caption;
        EXPECT_EQ(shown.Height(), plain.Height()) << caption;
    }
    // "&&" draws one ampersand, so "A&&B" is wider than "AB".
    EXPECT_GT(widthOf(shown, "A&&B"), widthOf(plain, "AB"));
}

TEST(UiControls, DefaultAndCancelButtonsAnswerEnterAndEscape) {
    ui_test::OkCancelDialog dlg;
    dlg.Load();
    TextBox txt(dlg);
    auto key = [&](Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        // The keys go to a text box in the dialog rather than to its buttons, so the buttons
        // answer keys aimed at another control.
        QApplication::sendEvent(txt.widget(), &e);
    };
    key(Qt::Key_Escape);
    EXPECT_EQ(dlg.DialogResult, 0);
    // Loaded again so the Return case starts from a loaded dialog.
    dlg.Load();
    key(Qt::Key_Return);
    // Return chooses the default button: DialogResult becomes 1 and the dialog is unloaded.
    EXPECT_EQ(dlg.DialogResult, 1);
    EXPECT_FALSE(dlg.Loaded());
}

TEST(UiControls, KeyPreviewLetsTheFormSeeKeysFirst) {
    struct F1Form : ui_test::CountingForm {
        int help = 0;
        bool keep = false; // leaves F1 to the control
        void Form_KeyDown(int& KeyCode, int) override {
            if (KeyCode == vbKeyF1) {
                ++help;
                // Setting KeyCode to 0 swallows the key, so the control's KeyDown never sees it.
                if (!keep) KeyCode = 0;
            }
        }
    } form;
    // With KeyPreview on, the form's KeyDown runs before the control's.
    form.setKeyPreview(true);
    TextBox txt(form);
    int controlKeys = 0;
    txt.onKeyDown = [&](int&, int) { ++controlKeys; };
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(txt.widget(), &f1);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(txt.widget(), &a);
    EXPECT_EQ(form.help, 1);
    EXPECT_EQ(controlKeys, 1); // F1 was swallowed by the form, A reached the box

    // A key the handlers leave goes on to the widgets around the one with the focus: typed in
    // a box inside a picture box, it still runs the form's and the box's handlers once, and
    // the picture box's never.
    form.keep = true;
    PictureBox pic(form);
    TextBox inner(pic);
    int innerKeys = 0, picKeys = 0;
    inner.onKeyDown = [&](int&, int) { ++innerKeys; };
    pic.onKeyDown = [&](int&, int) { ++picKeys; };
    form.Show();
    // tabInto puts the focus in the inner box before userTypes sends the keys.
    testing_support::tabInto(inner.widget());
    EXPECT_TRUE(testing_support::userTypes({Qt::Key_F1, Qt::Key_F2}));
    // Form_KeyDown counts only F1, so F1 and F2 take help from 1 to 2, while the inner box sees
    // both keys.
    EXPECT_EQ(form.help, 2);
    EXPECT_EQ(innerKeys, 2);
    EXPECT_EQ(picKeys, 0);
    form.Hide();
}

TEST(UiToolbar, KeyedButtonsGroupsAndClicks) {
    ui_test::CountingForm form;
    ImageList images(form), greyed(form);
    QImage red(16, 16, QImage::Format_RGB32), grey(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    grey.fill(Qt::gray);
    // Keys must be unique within a list; items are found by key or by a 1-based index.
    images.ListImages().Add({}, QStringLiteral("m01"), Picture::fromImage(red));
    images.ListImages().Add({}, QStringLiteral("m02"), Picture::fromImage(red));
    greyed.ListImages().Add({}, QStringLiteral("m01"), Picture::fromImage(grey));
    greyed.ListImages().Add({}, QStringLiteral("m02"), Picture::fromImage(grey));
    // A key already in the list raises 35602, and an unknown key raises 35601.
    EXPECT_EQ(errorNumberOf([&] {
                  images.ListImages().Add({}, QStringLiteral("m01"), Picture::fromImage(red));
              }),
              35602);
    EXPECT_EQ(errorNumberOf([&] { images.ListImages()(QStringLiteral("nope")); }), 35601);
    // Index 2 is the second item added, m02, so indexes start at 1.
    EXPECT_EQ(images.ListImages()(2).Key(), QStringLiteral("m02"));

    Toolbar tb(form);
    tb.setImageList(&images);
    tb.setDisabledImageList(&greyed);
    tb.Buttons().Add({}, QStringLiteral("New"), {}, tbrDefault);
    tb.Buttons().Add({}, QStringLiteral("Sep1"), {}, tbrPlaceholder);
    tb.Buttons().Add({}, QStringLiteral("m01"), {}, tbrButtonGroup, QStringLiteral("m01"));
    tb.Buttons().Add({}, QStringLiteral("m02"), {}, tbrButtonGroup, QStringLiteral("m02"));
    // The placeholder counts as a button, making four; index 3 is m01.
    EXPECT_EQ(tb.Buttons().Count(), 4);
    EXPECT_EQ(tb.Buttons(3).Key(), QStringLiteral("m01"));
    EXPECT_EQ(errorNumberOf([&] { tb.Buttons(QStringLiteral("m13")); }), 35601);
    // A duplicate button key raises 35602, as it does in the image list.
    EXPECT_EQ(errorNumberOf([&] { tb.Buttons().Add({}, QStringLiteral("New")); }), 35602);

    QStringList clicked;
    tb.onButtonClick = [&](ToolbarButton& b) { clicked << b.Key(); };
    tb.Buttons(QStringLiteral("m01")).setValue(1);
    tb.Buttons(QStringLiteral("m02")).setValue(1); // pressing one releases the other
    EXPECT_EQ(tb.Buttons(QStringLiteral("m01")).Value(), 0);
    EXPECT_EQ(tb.Buttons(QStringLiteral("m02")).Value(), 1);
    tb.Buttons(QStringLiteral("m02")).setValue(0); // none pressed is allowed
    // The values set by code raised no ButtonClick.
    EXPECT_TRUE(clicked.isEmpty());
    // userClick on m01 raises ButtonClick and presses the button; New then clicks too.
    tb.userClick(tb.Buttons(QStringLiteral("m01")));
    tb.userClick(tb.Buttons(QStringLiteral("New")));
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("m01"), QStringLiteral("New")}));
    EXPECT_EQ(tb.Buttons(QStringLiteral("m01")).Value(), 1);
    tb.Buttons(QStringLiteral("New")).setEnabled(false);
    // A disabled button ignores userClick, so the clicked list stays at two entries.
    tb.userClick(tb.Buttons(QStringLiteral("New")));
    EXPECT_EQ(clicked.size(), 2);
}

TEST(UiListView, SortsByTextOrSubItemKeepingEqualItemsInOrder) {
    ui_test::CountingForm form;
    ListView lv(form);
    lv.setView(lvwReport);
    const char* texts[] = {"b", "A", "c", "a"};
    int n = 0;
    for (const char* t : texts)
        lv.ListItems().Add({}, QStringLiteral("entry%1").arg(n++, 6, 10, QChar('0')),
                           QString::fromLatin1(t));
    // Sorts on the item text (key 0), ascending.
    lv.setSortKey(0);
    lv.setSortOrder(lvwAscending);
    lv.setSorted(true);
    QStringList keys;
    for (int i = 1; i <= lv.ListItems().Count(); ++i)
        keys << lv.ListItems()(i).Key();
    // The order ignores case and keeps equal items in the order added: "A" (entry000001) before
    // "a" (entry000003), then "b" and "c".
    EXPECT_EQ(keys, (QStringList{"entry000001", "entry000003", "entry000000", "entry000002"}));
    lv.setSortOrder(lvwDescending);
    // Changing the order resorts at once: the first item is now "c", and its Index reports the new
    // place, 1.
    EXPECT_EQ(lv.ListItems()(1).Text(), QStringLiteral("c"));
    EXPECT_EQ(lv.ListItems()(1).Index(), 1);
    lv.ListItems().Clear();
    EXPECT_EQ(lv.ListItems().Count(), 0);
}

TEST(UiCommonControls, UpDownStepsItsBuddyText) {
    ui_test::CountingForm form;
    TextBox txt(form);
    UpDown ud(form);
    ud.setMin(0);
    ud.setMax(365);
    ud.setBuddyControl(&txt);
    int buddyChanges = 0, changes = 0;
    txt.onChange = [&] { ++buddyChanges; };
    ud.onChange = [&] { ++changes; };
    txt.setText(QStringLiteral("2.5"));
    ud.userStep(1); // reads 2 (halves to even), writes 3
    EXPECT_EQ(txt.Text(), QStringLiteral("3"));
    EXPECT_EQ(ud.Value(), 3);
    txt.setText(QStringLiteral("365"));
    // At Max 365, a step up stays at 365.
    ud.userStep(1);
    EXPECT_EQ(txt.Text(), QStringLiteral("365"));
    txt.setText(QStringLiteral("abc"));
    // Text that is not a number gives 0 after the step down, the Min.
    ud.userStep(-1);
    EXPECT_EQ(txt.Text(), QStringLiteral("0"));
    // At least five buddy Changes: three texts set by code, plus "3" and "0" written by the steps;
    // the UpDown's own Changes come from those two steps.
    EXPECT_GE(buddyChanges, 5);
    EXPECT_GE(changes, 2);
}

TEST(UiCommonControls, ProgressAndDateRanges) {
    ui_test::CountingForm form;
    ProgressBar bar(form);
    bar.setValue(25);
    EXPECT_EQ(bar.Value(), 25);
    // 101 is refused with ErrInvalidProperty.
    EXPECT_EQ(errorNumberOf([&] { bar.setValue(101); }), ErrInvalidProperty);
    DTPicker dtp(form);
    EXPECT_EQ(dtp.Value(), QDate(2004, 3, 15)); // the fixed clock's today
    // 2004 is a leap year, so 29 February is a valid date.
    dtp.setValue(QDate(2004, 2, 29));
    EXPECT_EQ(dtp.Day(), 29);
    EXPECT_EQ(dtp.Month(), 2);
    EXPECT_EQ(dtp.Year(), 2004);
    // A date in 1600 is below the picker's range.
    EXPECT_EQ(errorNumberOf([&] { dtp.setValue(QDate(1600, 1, 1)); }), ErrInvalidProperty);
}

TEST(UiControls, EditableComboTypingChangesTextAndLeavesTheRow) {
    ui_test::CountingForm form;
    ComboBox cmb(form);
    cmb.AddItem(QStringLiteral("Banque"));
    cmb.AddItem(QStringLiteral("Carte"));
    int clicks = 0, changes = 0;
    cmb.onClick = [&] { ++clicks; };
    cmb.onChange = [&] { ++changes; };
    cmb.setListIndex(1);
    EXPECT_EQ(cmb.Text(), QStringLiteral("Carte"));
    EXPECT_EQ(changes, 0); // choosing a row clicks, it does not change the text
    auto* edit = static_cast<QComboBox*>(cmb.widget())->lineEdit();
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the first typed character replace "Carte".
    edit->selectAll();
    // "C" and then "Ca" give two Changes; "Ca" is only the start of "Carte", so no row matches and
    // ListIndex drops to -1 without a Click.
    typeInto(edit, QStringLiteral("Ca"));
    EXPECT_EQ(cmb.Text(), QStringLiteral("Ca"));
    EXPECT_EQ(cmb.ListIndex(), -1);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 1);
}

TEST(UiControls, OptionButtonsOfOneContainerExcludeEachOther) {
    ui_test::CountingForm form;
    Frame frame(form);
    // a and b share the frame; other sits on the form, which makes it a separate group.
    OptionButton a(frame), b(frame), other(form);
    other.setValue(true);
    int clicksA = 0;
    a.onClick = [&] { ++clicksA; };
    static_cast<QRadioButton*>(b.widget())->click();
    EXPECT_TRUE(b.Value());
    static_cast<QRadioButton*>(a.widget())->click();
    EXPECT_TRUE(a.Value());
    EXPECT_FALSE(b.Value());
    EXPECT_FALSE(static_cast<QRadioButton*>(b.widget())->isChecked());
    EXPECT_TRUE(other.Value()); // another container keeps its choice
    EXPECT_EQ(clicksA, 1);
    static_cast<QRadioButton*>(a.widget())->click(); // clicking the chosen one again
    EXPECT_TRUE(a.Value());
    // Clicking the chosen button again raises no second Click.
    EXPECT_EQ(clicksA, 1);
}

TEST(UiControls, ArrowKeysMoveTheChoiceRoundAnOptionGroupAsClicksDo) {
    ui_test::CountingForm form;
    Frame frame(form);
    frame.Move(120, 120, 3000, 1500);
    // The array is built with a callback that creates indexes 0 to 2 inside the frame, stacked 360
    // twips apart.
    ControlArray<OptionButton> opt{QStringLiteral("Opt"), [&](auto& a) {
                                       for (int i = 0; i <= 2; ++i)
                                           a.create(i, frame).Move(120, 240 + i * 360, 2400, 300);
                                   }};
    std::vector<int> clicks;
    for (int i = 0; i <= 2; ++i)
        opt(i).onClick = [&clicks, i] { clicks.push_back(i); };
    // Choosing 1 by code raises a Click, which is cleared so that only the arrow keys are counted.
    opt(1).setValue(true);
    clicks.clear();
    form.Show();
    testing_support::tabInto(opt(1).widget());
    // Down, Right, Up, Left: round the group both ways.
    const std::vector<int> chosen = {2, 0, 2, 1};
    // From 1, Down goes to 2, Right wraps to 0, Up wraps back to 2 and Left goes to 1; each key
    // moves the focus and the choice together and raises Click on the button chosen.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        ASSERT_TRUE(testing_support::userTypes({key}));
        ASSERT_FALSE(clicks.empty());
        EXPECT_EQ(QApplication::focusWidget(), opt(clicks.back()).widget());
    }
    // After the round, 1 is chosen again and the others are clear.
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(opt(i).Value(), i == 1);
    EXPECT_EQ(clicks, chosen);
    form.Hide();
}

TEST(UiCommonControls, SliderChangesOnceLetGoAndStatusBarPanels) {
    ui_test::CountingForm form;
    Slider sld(form);
    int changes = 0;
    sld.onChange = [&] { ++changes; };
    static_cast<QSlider*>(sld.widget())->setValue(7); // as the user's step
    EXPECT_EQ(sld.Value(), 7);
    EXPECT_EQ(changes, 1);
    StatusBar bar(form);
    // A new StatusBar docks at the bottom with one panel.
    EXPECT_EQ(bar.Align(), vbAlignBottom);
    EXPECT_EQ(bar.PanelCount(), 1);
    // AddPanel adds the second panel, found by key "state" or by index 2; index 3 does not exist.
    bar.AddPanel({}, QStringLiteral("state"), QStringLiteral("Prêt"));
    EXPECT_EQ(bar.Panels(QStringLiteral("state")).Text(), QStringLiteral("Prêt"));
    EXPECT_EQ(bar.Panels(2).Index(), 2);
    EXPECT_EQ(errorNumberOf([&] { bar.Panels(3); }), 35601);
}

TEST(UiToolbar, ADisabledButtonShowsTheGreyedPictureAtTheSamePosition) {
    ui_test::CountingForm form;
    ImageList images(form), greyed(form);
    auto solid = [](QColor c) {
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(c);
        return Picture::fromImage(img);
    };
    images.ListImages().Add({}, QStringLiteral("New"), solid(Qt::red));
    images.ListImages().Add({}, QStringLiteral("Open"), solid(Qt::green));
    greyed.ListImages().Add({}, QStringLiteral("New"), solid(Qt::darkGray));
    greyed.ListImages().Add({}, QStringLiteral("Open"), solid(Qt::lightGray));
    Toolbar tb(form);
    tb.setImageList(&images);
    tb.setDisabledImageList(&greyed);
    // The button is added with key and image "Open", the second picture in each list.
    ToolbarButton& open =
        tb.Buttons().Add({}, QStringLiteral("Open"), {}, tbrDefault, QStringLiteral("Open"));
    open.setEnabled(false);
    auto* bar = static_cast<QToolBar*>(tb.widget());
    const QIcon icon = bar->actions().constFirst()->icon();
    // The Normal and Disabled pixmaps of the one icon come from images and greyed under the same
    // key: green and light grey.
    const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(QColor(normal.pixel(8, 8)), QColor(Qt::green));
    EXPECT_EQ(QColor(disabled.pixel(8, 8)), QColor(Qt::lightGray));
    EXPECT_FALSE(bar->actions().constFirst()->isEnabled());

    // The icon follows each later change of its pictures, and only those leave it as it was.
    const auto colours = [&] {
        const QIcon now = bar->actions().constFirst()->icon();
        return std::pair{QColor(now.pixmap(16, 16, QIcon::Normal).toImage().pixel(8, 8)),
                         QColor(now.pixmap(16, 16, QIcon::Disabled).toImage().pixel(8, 8))};
    };
    // cacheKey identifies the icon; it stays the same while only the tooltip and the enabled state
    // change, so those changes do not rebuild the icon.
    const qint64 before = bar->actions().constFirst()->icon().cacheKey();
    open.setToolTipText(QStringLiteral("Ouvrir"));
    open.setEnabled(true);
    EXPECT_EQ(bar->actions().constFirst()->icon().cacheKey(), before);
    // Taking image "New" picks red and dark grey, the first picture in each list.
    open.setImage(QStringLiteral("New"));
    EXPECT_EQ(colours(), std::pair(QColor(Qt::red), QColor(Qt::darkGray)));
    images.ListImages().Add({}, QStringLiteral("Other"), solid(Qt::blue));
    ImageList others(form);
    others.ListImages().Add({}, QStringLiteral("New"), solid(Qt::yellow));
    // A new normal list with its own "New" gives yellow, while the disabled picture still comes
    // from greyed.
    tb.setImageList(&others);
    EXPECT_EQ(colours(), std::pair(QColor(Qt::yellow), QColor(Qt::darkGray)));
    // Without a disabled list, the disabled picture no longer comes from greyed.
    tb.setDisabledImageList(nullptr);
    EXPECT_NE(colours().second, QColor(Qt::darkGray));
    // With no normal list, the button has no icon at all.
    tb.setImageList(nullptr);
    EXPECT_TRUE(bar->actions().constFirst()->icon().isNull());
}

TEST(UiToolbar, AButtonAddedAtAPositionStandsThereAmongTheOthers) {
    ui_test::CountingForm form;
    Toolbar tb(form);
    tb.Buttons().Add({}, QStringLiteral("b"), QStringLiteral("B"));
    tb.Buttons().Add({}, QStringLiteral("gap"), {}, tbrPlaceholder);
    tb.Buttons().Add({}, QStringLiteral("d"), QStringLiteral("D"));
    // Indexes are 1-based and insert before the button at that place: "a" goes first, "c" at 4
    // between "gap" and "d", and "e" at 6 after the five already there.
    tb.Buttons().Add(1, QStringLiteral("a"), QStringLiteral("A"));
    tb.Buttons().Add(4, QStringLiteral("c"), QStringLiteral("C"), tbrSeparator);
    tb.Buttons().Add(6, QStringLiteral("e"), QStringLiteral("E"));
    QStringList keys;
    for (int i = 1; i <= tb.Buttons().Count(); ++i)
        keys << tb.Buttons(i).Key();
    EXPECT_EQ(keys, (QStringList{"a", "b", "gap", "c", "d", "e"}));
    // The bar shows them in that order: the gap is a widget, the separator has no text.
    auto* bar = static_cast<QToolBar*>(tb.widget());
    QStringList shown;
    // Separator actions show as "|", widget actions (the placeholder) as "_", and the others by
    // their text.
    for (QAction* action : bar->actions())
        shown << (action->isSeparator()                             ? QStringLiteral("|")
                  : qobject_cast<QWidgetAction*>(action) != nullptr ? QStringLiteral("_")
                                                                    : action->text());
    EXPECT_EQ(shown, (QStringList{"A", "B", "_", "|", "D", "E"}));
    // The picture list set afterwards reaches the buttons already there.
    ImageList images(form);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    images.ListImages().Add({}, QStringLiteral("pic"), Picture::fromImage(img));
    tb.Buttons(QStringLiteral("d")).setImage(QStringLiteral("pic"));
    // Action 4 is "d"; without an image list it has no icon yet.
    EXPECT_TRUE(bar->actions().at(4)->icon().isNull());
    tb.setImageList(&images);
    // Setting the list afterwards gives "d" its blue picture.
    EXPECT_EQ(QColor(bar->actions().at(4)->icon().pixmap(16, 16).toImage().pixel(8, 8)),
              QColor(Qt::blue));
    // A click on a button added in the middle reaches that button.
    QStringList clicked;
    tb.onButtonClick = [&](ToolbarButton& b) { clicked << b.Key(); };
    // Triggering the first and sixth actions clicks "a" and "e", the buttons at those places after
    // the inserts.
    bar->actions().at(0)->trigger();
    bar->actions().at(5)->trigger();
    EXPECT_EQ(clicked, (QStringList{"a", "e"}));
}

TEST(UiToolbar, AToolbarAlongAnEdgeIsAsHighAsItsButtons) {
    ui_test::CountingForm form;
    ImageList images(form);
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    images.ListImages().Add({}, QStringLiteral("New"), Picture::fromImage(img));
    Toolbar tb(form);
    // The bar's height with no buttons, kept for comparison.
    const int emptyHeight = tb.Height();
    tb.setImageList(&images);
    tb.Buttons().Add({}, QStringLiteral("New"), {}, tbrDefault, QStringLiteral("New"));
    // 16 pixels is 240 twips, so the bar grows to at least the height of its 16-pixel picture.
    EXPECT_GE(tb.Height(), rt::PixelsToTwips(16));
    // The height is exactly Qt's size hint converted to twips.
    EXPECT_EQ(tb.Height(), rt::PixelsToTwips(tb.widget()->sizeHint().height()));
    EXPECT_GE(tb.Height(), emptyHeight);
}
