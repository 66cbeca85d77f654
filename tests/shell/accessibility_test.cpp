// What a screen reader reads through Qt's accessibility interfaces: the labels the runtime draws,
// the fields they name, the toolbar's buttons and the month grid as a table; and what it is told,
// listening from before the windows are made: controls shown and hidden, the window activated
// under a closed popup, the day chosen, a list's current item and a combo's new value.

#include "editors/frm_add_bd.h"
#include "editors/frm_add_ev.h"
#include "panes_fixture.h"
#include "properties/frm_prop.h"
#include "shell/cell_drawing.h"
#include "shell/day_selection.h"
#include "shell/month_fill.h"

#include <QAccessible>
#include <QApplication>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

// The events an update handler saw: their type and the name of their object.
std::vector<std::pair<QAccessible::Event, QString>> g_events;
void recordEvent(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    g_events.emplace_back(event->type(), iface ? iface->text(QAccessible::Name) : QString());
}

QAccessibleInterface* of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The names of iface's children of role, joined by "|".
QString childNames(QAccessibleInterface* iface, QAccessible::Role role) {
    QStringList names;
    for (int i = 0; i < iface->childCount(); ++i)
        if (iface->child(i)->role() == role) names << iface->child(i)->text(QAccessible::Name);
    return names.join(u'|');
}

// The names of the events of type seen since the last clear, joined by "|".
QString told(QAccessible::Event type) {
    QStringList names;
    for (const auto& [seen, name] : g_events)
        if (seen == type) names << name;
    return names.join(u'|');
}

QToolButton* toolButton(const QString& name) {
    for (auto* button : FrmMain->TbMain.widget()->findChildren<QToolButton*>())
        if (button->accessibleName() == name) return button;
    return nullptr;
}

// Lets the posted events run: a toolbar's layout, calls queued for after an event.
void settle() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QAccessibleTableInterface* march() {
    return of(MonthForms(3)->PicCal.clientWidget())->tableInterface();
}
QAccessibleInterface* cellOf(int Day) {
    const int cell = CellOfDay(2004, 3, int16_t(Day));
    return march()->cellAt(cell / 7 - 1, cell % 7);
}

// The names of the widgets that took the focus since the last clear, each told focused by Qt.
QStringList g_focused;
ui_test::ScriptedServices* g_services = nullptr;

// The name of the widget that has the keyboard focus, and whether it shows.
QString focusedName() {
    QWidget* f = QApplication::focusWidget();
    return f ? of(f)->text(QAccessible::Name) + (f->isVisible() ? "" : " (hidden)") : "nowhere";
}

// The states a screen reader reads of object: "focused", "invisible", joined by " ".
QString statesOf(QAccessibleInterface* iface) {
    QStringList states;
    if (iface->state().focused) states << QStringLiteral("focused");
    if (iface->state().invisible) states << QStringLiteral("invisible");
    return states.join(u' ');
}

bool marchFocused() {
    return MonthForms(3)->window()->isAncestorOf(QApplication::focusWidget());
}

// March opened, then the year opened again: its windows hidden, blanked, filled and shown.
void openMarchAgain(const std::function<void()>& meanwhile = {}) {
    FrmMain->Show();
    CurDoc.OpenMonth = QStringLiteral("03");
    ShowMonthWindows();
    settle();
    g_events.clear();
    g_focused.clear();
    for (int16_t m = 1; m <= 12; ++m)
        views().HideMonthWindow(m);
    CalDocument again = CurDoc;
    CurDoc = BlankDocument(false);
    if (meanwhile) meanwhile();
    CurDoc = again;
    ShowMonthWindows();
    settle();
}

struct Row {
    const char* what;
    std::function<QString()> read;
    const char* expected;
};
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.what;
}

class AccessibilityTest : public PanesTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        // A screen reader that listens from before the windows are made.
        g_events.clear();
        g_focused.clear();
        previous_ = QAccessible::installUpdateHandler(recordEvent);
        static const auto focusWatch = QObject::connect(
            qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
                if (now) g_focused << focusedName();
            });
        PanesTest::SetUp();
        g_services = &services;
        // 9 March 2004, a Tuesday, with an event, an income and an expense; the current day.
        for (const EVItem& i : {item(1, QStringLiteral("Réunion")), money(2, "Paie", "100"),
                                money(3, "Essence", "40")})
            ListAppend(day(3, 9), i);
        FillMonthDays(3);
        RedrawMonthCells(3);
        main().TbMenu.setTab(4); // the events page
        main().setTag(QStringLiteral("Edit"));
        SelectDay(3, CellOfDay(2004, 3, 9));
        ui_test::flushReleased(); // the toolbar's buttons before its last rebuild
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(previous_);
        PanesTest::TearDown();
    }

private:
    QAccessible::UpdateHandler previous_ = nullptr;
};

TEST_P(AccessibilityTest, ReadsWhatTheScreenShows) {
    EXPECT_EQ(GetParam().read().toStdString(), GetParam().expected);
}

const Row kRows[] = {
    // The labels of the events page, the balance's hidden ones left out.
    {"EventsPageLabels",
     [] { return childNames(of(FrmMain->PicEvents(1).clientWidget()), QAccessible::StaticText); },
     "Date choisie:| Total des revenus:|100$| Total des dépenses:|40$| Total de la "
     "journée:|60$"},
    {"DialogLabels",
     [] {
         return childNames(of(FrmAddBD->TbAddBD.Page(0).clientWidget()), QAccessible::StaticText);
     },
     "Anniversaire||Nom:|Date de naissance:"},
    {"FieldsNamedByTheirLabels",
     [] {
         return of(FrmAddBD->TxtGen.widget())->text(QAccessible::Name) + u'|' +
                of(FrmAddBD->DtGen.widget())->text(QAccessible::Name);
     },
     "Nom:|Date de naissance:"},
    {"LabelIsTheLabelForItsField",
     [] {
         const auto related = of(&FrmAddBD->LblGen(1))->relations(QAccessible::Labelled);
         return related.size() == 1 && related[0].first->object() == FrmAddBD->DtGen.widget()
                    ? QStringLiteral("DtGen")
                    : QString();
     },
     "DtGen"},
    {"ToolbarButtonsNamedByTheirTips",
     [] {
         return childNames(of(FrmMain->TbMain.widget()), QAccessible::Button).section(u'|', 0, 2);
     },
     "Nouveau...|Ouvrir...|Enregistrer"},
    {"MonthGridIsATableUnderTheWeekdays",
     [] {
         QStringList headers;
         for (int c = 0; c < march()->columnCount(); ++c)
             headers
                 << march()->cellAt(0, c)->tableCellInterface()->columnHeaderCells().value(0)->text(
                        QAccessible::Name);
         return QStringLiteral("%1x%2 ").arg(march()->rowCount()).arg(march()->columnCount()) +
                headers.join(u'|');
     },
     "6x7 Dimanche|Lundi|Mardi|Mercredi|Jeudi|Vendredi|Samedi"},
    {"DayCellHoldsItsLines",
     [] {
         QAccessibleInterface* cell = cellOf(9);
         QStringList texts{cell->text(QAccessible::Name)};
         for (int i = 0; i < cell->childCount(); ++i) {
             QAccessibleTextInterface* line = cell->child(i)->textInterface();
             texts << line->text(0, line->characterCount());
         }
         return texts.join(u'|');
     },
     "mardi 9 mars 2004|Réunion|Paie       100$|Essence    40$"},
    {"CellOutsideTheMonthIsEmpty",
     [] {
         QAccessibleInterface* cell = march()->cellAt(0, 0); // Sunday 29 February
         return cell->text(QAccessible::Name) + u'|' + QString::number(cell->childCount());
     },
     "|0"},
    {"CurrentDayIsSelected",
     [] {
         return march()->selectedCells().value(0)->text(QAccessible::Name) +
                (cellOf(9)->state().selected ? "|selected" : "");
     },
     "mardi 9 mars 2004|selected"},
    {"ClickSelectsTheDay",
     [] {
         cellOf(31)->actionInterface()->doAction(QStringLiteral("click"));
         return QStringLiteral("%1 %2").arg(CurMonth).arg(CurCell - CellOfDay(2004, 3, 31));
     },
     "3 0"},
    // A caption set again unchanged is not told again.
    {"CaptionChangeIsTold",
     [] {
         FrmMain->Show();
         g_events.clear();
         for (int i = 0; i < 2; ++i)
             FrmMain->LblEVInTot(1).setCaption(QStringLiteral("250$"));
         QStringList told;
         for (const auto& [type, name] : g_events)
             if (type == QAccessible::NameChanged) told << name;
         return told.join(u'|');
     },
     "250$"},
    {"PictureButtonNamedByItsTip",
     [] { return of(FrmAddBD->CmdHelp.widget())->text(QAccessible::Name); }, "Aide..."},
    // The heading of its own column names the list, not the other column's.
    {"FieldNamedByTheLabelItsFormGives",
     [] { return of(FrmProp->LstVGen.widget())->text(QAccessible::Name); }, "Année du Calendrier"},
    {"WeekdaysAreColumnHeadersAndTheFormAWindow",
     [] {
         return QStringLiteral("%1 %2")
             .arg(of(&MonthForms(3)->LblFix(0))->role() == QAccessible::ColumnHeader)
             .arg(of(FrmMain->window())->role() == QAccessible::Window);
     },
     "1 1"},
    // A text put in through the bus (a dictation tool's) is the field's text, as typed: what
    // Windows-1252 lacks left out.
    {"TextPutInThroughTheBusIsTheFieldsText",
     [] {
         QAccessibleInterface* field = of(FrmAddBD->TxtGen.widget());
         field->editableTextInterface()->insertText(0, QStringLiteral("Léa ☺"));
         return FrmAddBD->TxtGen.Text() + u'|' +
                FrmAddBD->TxtGen.widget()->property("text").toString();
     },
     "Léa |Léa "},
    // A control shown is a new object for the bus: a reader that looked at it hidden kept it
    // hidden, as the bridge tells "showing" alone.
    {"ToolbarButtonShownIsANewObject",
     [] {
         FrmMain->Show();
         rt::ToolbarButton& march = FrmMain->TbMain.Buttons(QStringLiteral("m03"));
         march.setVisible(false);
         settle();
         const auto hidden = QAccessible::uniqueId(of(toolButton(QStringLiteral("Mars"))));
         march.setVisible(true);
         settle();
         QToolButton* shown = toolButton(QStringLiteral("Mars"));
         return QStringLiteral("%1 %2")
             .arg(QAccessible::uniqueId(of(shown)) != hidden)
             .arg(of(shown)->state().invisible);
     },
     "1 0"},
    // The labels of a page show and hide with it, as child widgets do.
    {"LabelsShownAndHiddenWithTheirPage",
     [] {
         FrmMain->Show();
         // The page read: its labels are known to the reader.
         childNames(of(FrmMain->PicEvents(1).clientWidget()), QAccessible::StaticText);
         g_events.clear();
         FrmMain->TbMenu.setTab(5);
         const QString hidden = told(QAccessible::ObjectHide);
         g_events.clear();
         FrmMain->TbMenu.setTab(4);
         return hidden.section(u'|', 0, 2) + u'/' +
                told(QAccessible::ObjectShow).section(u'|', 0, 2);
     },
     "Date choisie:| Total des revenus:|100$/Date choisie:| Total des revenus:|100$"},
    // Qt leaves the window that the window system activated under an open popup (a name
    // field's completions in the file dialog) inactive when the popup closes.
    {"WindowActivatedUnderAPopupIsActiveOnceItCloses",
     [] {
         FrmMain->Show();
         QWidget dialog;
         dialog.show();
         dialog.activateWindow();
         settle();
         QWidget popup(nullptr, Qt::Popup);
         popup.show();
         settle();
         dialog.hide();
         FrmMain->window()->activateWindow();
         settle();
         popup.hide();
         settle();
         return QApplication::activeWindow() == FrmMain->window() ? QStringLiteral("FrmMain")
                                                                  : QString();
     },
     "FrmMain"},
    {"ChosenDayToldAsTheGridsSelectionAndFocus",
     [] {
         FrmMain->Show();
         MonthForms(3)->Show();
         MonthForms(3)->SetFocus();
         settle();
         g_events.clear();
         cellOf(31)->actionInterface()->doAction(QStringLiteral("click"));
         return told(QAccessible::SelectionRemove) + u'/' + told(QAccessible::SelectionAdd) + u'/' +
                told(QAccessible::Focus) + (cellOf(31)->state().focused ? "/focused" : "");
     },
     "mardi 9 mars 2004/mercredi 31 mars 2004/mercredi 31 mars 2004/focused"},
    {"ComboLabelledByItsLabel",
     [] {
         const auto related = of(FrmProp->CmbGen.widget())->relations(QAccessible::Label);
         return related.size() == 1 ? related[0].first->text(QAccessible::Name) : QString();
     },
     "Mois à ouvrir à l'ouverture du fichier:"},
    {"NumberBoxNamedWithItsUnit",
     [] {
         FrmAddEV->Load();
         const QString name = of(FrmAddEV->TxtAL.widget())->text(QAccessible::Name);
         FrmAddEV.release();
         return name;
     },
     "Afficher un message d'alerte jour(s) avant la date de l'événement"},
    {"ListsAndTreesWithoutALabelNamedByTheirTab",
     [] {
         return of(FrmMain->LstEV.widget())->text(QAccessible::Name) + u'|' +
                of(FrmMain->LstBD.widget())->text(QAccessible::Name) + u'|' +
                of(FrmProp->TreeDisp.widget())->text(QAccessible::Name);
     },
     "Événements|Anniversaires|Affichage"},
    {"ListTellsItsCurrentItemWhenFocused",
     [] {
         FrmMain->Show();
         settle();
         g_events.clear();
         FrmMain->LstEV.SetFocus();
         settle();
         return told(QAccessible::Focus);
     },
     "(EV) - Réunion"},
    {"ComboToldItsNewValue",
     [] {
         FrmProp->Show();
         FrmProp->CmbGen.SetFocus();
         settle();
         g_events.clear();
         QTest::keyClick(FrmProp->CmbGen.widget(), Qt::Key_Down);
         const QString value = told(QAccessible::Focus);
         FrmProp.release();
         return value;
     },
     "Janvier"},
    // The month window closed by its one key leaves the keyboard on what shows: the panel's tab
    // strip, told focused; the closed window and its day are neither focused nor showing.
    {"CtrlF4OnTheLastMonthWindowFocusesTheTabStrip",
     [] {
         FrmMain->Show();
         MonthForms(3)->Show();
         MonthForms(3)->SetFocus();
         settle();
         g_focused.clear();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
         settle();
         return focusedName() + u'/' + g_focused.join(u'|') + u'/' +
                statesOf(of(MonthForms(3)->clientWidget())) + u'/' + statesOf(cellOf(9));
     },
     "Événements/Événements/invisible/invisible"},
    // The collapsed panel shows its tab strip alone: a control of the page it hides is neither
    // showing nor focused, as it collapses, as it collapses under a dialog (the main window
    // gives the focus back to the tab strip), and once a new year's properties are taken (the
    // year's month window then has the focus).
    {"NewWithThePanelCollapsedLeavesTheFocusOnTheTabStrip",
     [] {
         FrmMain->Show();
         FrmMain->TbMenu.setTab(5);
         FrmMain->CmdCONew.SetFocus();
         settle();
         g_focused.clear();
         SetNavPanel(false, true);
         QString collapsed = focusedName();
         SetNavPanel(true, false);
         FrmMain->CmdCONew.SetFocus();
         settle();
         g_focused.clear();
         g_services->forms->modalScripts.push_back([&collapsed](rt::Form&) {
             settle(); // the dialog active
             FrmMain->TmNavVisible_Timer();
             collapsed += u'|' + of(FrmMain->window()->focusWidget())->text(QAccessible::Name);
             FrmProp->CmdOk_Click();
         });
         FrmMain->CmdCONew_Click();
         FrmMain->window()->activateWindow(); // the window system's part once the dialog closed
         settle();
         return collapsed + u'/' + QString::number(marchFocused()) + u'/' +
                statesOf(of(FrmMain->CmdCONew.widget())) + u'/' +
                QString::number(g_focused.contains(QStringLiteral("Nouveau...")));
     },
     "Commandes|Commandes/1/invisible/0"},
    // Opening a year again tells what changes where it shows, not each label of its windows
    // (about 700 before).
    {"OpeningAYearAgainSendsFewEvents",
     [] {
         openMarchAgain();
         return g_events.size() < 60 ? QStringLiteral("few")
                                     : QStringLiteral("%1 events").arg(g_events.size());
     },
     "few"},
    {"MonthWindowHiddenByAnOpenStaysHiddenWhileBlanked",
     [] {
         bool shown = true;
         openMarchAgain([&] { shown = MonthForms(3)->window()->isVisible(); });
         return QString::number(shown);
     },
     "0"},
    {"AYearOpenedAgainKeepsTheFocusForTheMonthItShows",
     [] {
         openMarchAgain();
         return QString::number(marchFocused()) + u'/' + g_focused.join(u'|') + u'/' +
                statesOf(of(MonthForms(3)->clientWidget()));
     },
     "1/Événements|/focused"},
    // Fillers, which a screen reader passes over, not layered panes without a name.
    {"PanesTheUserDoesNotSeeAreNoPanes",
     [] {
         return QStringLiteral("%1 %2")
             .arg(of(FrmMain->TbMenu.widget()->findChild<QStackedWidget*>())->role() ==
                  QAccessible::Client)
             .arg(of(FrmMain->window()->findChild<QMdiArea*>())->role() == QAccessible::Client);
     },
     "1 1"},
};

INSTANTIATE_TEST_SUITE_P(Rows, AccessibilityTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
