// What a screen reader reads through Qt's accessibility interfaces: the labels the runtime draws,
// the fields they name, the toolbar's buttons and the month grid as a table; and what it is told,
// listening from before the windows are made: controls shown and hidden, the window activated
// under a closed popup, the day chosen, a list's current item and a combo's new value.

#include "document_dialogs/ask_save.h"
#include "document_dialogs/document_dialogs.h"
#include "editors/editors.h"
#include "editors/frm_add_ae.h"
#include "editors/frm_add_bd.h"
#include "editors/frm_add_ev.h"
#include "editors/frm_alarm.h"
#include "panes_fixture.h"
#include "printing/frm_cm_graph.h"
#include "printing/printing.h"
#include "properties/ask_path.h"
#include "properties/frm_opt.h"
#include "properties/frm_prop.h"
#include "properties/properties.h"
#include "services/shell_services.h"
#include "shell/cell_drawing.h"
#include "shell/day_selection.h"
#include "shell/month_fill.h"
#include "shell/month_window.h"
#include "support/scripted_form_services.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>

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

// The scripted form services of the test: a modal form is handed to a script.
rt::ScriptedFormServices& forms() {
    return dynamic_cast<rt::ScriptedFormServices&>(rt::formServices());
}
// Opens a modal form by open and returns what read gives of it while it is shown.
QString whileShown(const std::function<void()>& open,
                   const std::function<QString(rt::Form&)>& read) {
    QString seen = QStringLiteral("(not shown)");
    forms().modalScripts.push_back([&](rt::Form& form) {
        QCoreApplication::processEvents();
        seen = read(form);
    });
    open();
    forms().modalScripts.clear();
    return seen;
}

// The name a screen reader says for a control: a combo's is its label's, else its own when that
// is no mere copy of its value.
QString spokenName(QAccessibleInterface* iface) {
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        for (const auto& [label, relation] : labels)
            if (label->role() == QAccessible::StaticText) return label->text(QAccessible::Name);
        const QString name = iface->text(QAccessible::Name);
        return name == iface->text(QAccessible::Value) ? QString() : name;
    }
    return iface->text(QAccessible::Name);
}

bool isField(QAccessible::Role role, std::initializer_list<QAccessible::Role> roles) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}
QString nameOf(const rt::Control& c) {
    return of(c.widget())->text(QAccessible::Name);
}

// What is wrong with the names of form's controls on the bus: each control without a name, each
// named by a label that names another control, and each label that names two controls.
QStringList misnamed(rt::Form& form) {
    QStringList faults;
    std::map<QObject*, QString> labelOf; // field widget -> the text of the label naming it
    std::vector<std::pair<QString, std::vector<QObject*>>> labels;
    for (rt::Control* c : form.Controls()) {
        if (c->kind() != rt::ControlKind::Label) continue;
        QAccessibleInterface* label = of(c);
        std::vector<QObject*> named;
        int fields = 0; // an up-down reads as its number box
        for (const auto& [field, relation] : label->relations(QAccessible::Labelled)) {
            named.push_back(field->object());
            fields += isField(field->role(), {QAccessible::EditableText, QAccessible::ComboBox,
                                              QAccessible::List, QAccessible::Tree});
        }
        if (fields > 1 && label->role() == QAccessible::StaticText)
            faults << c->Name() + QStringLiteral(" names ") + QString::number(fields);
        for (QObject* field : named)
            labelOf[field] = label->text(QAccessible::Name);
        labels.emplace_back(label->text(QAccessible::Name), named);
    }
    for (rt::Control* c : form.Controls()) {
        QWidget* w = c->widget();
        QAccessibleInterface* iface = w && c->Visible() ? of(w) : nullptr;
        if (!iface) continue;
        if (!isField(iface->role(),
                     {QAccessible::EditableText, QAccessible::ComboBox, QAccessible::List,
                      QAccessible::Tree, QAccessible::Slider, QAccessible::CheckBox,
                      QAccessible::RadioButton, QAccessible::Button}))
            continue;
        const QString where =
            c->Name() + (c->Index() >= 0 ? QString::number(c->Index()) : QString());
        const QString name = spokenName(iface);
        if (name.isEmpty()) {
            faults << where + QStringLiteral(" has no name");
            continue;
        }
        if (labelOf.count(w) && !name.startsWith(labelOf[w]))
            faults << where + QStringLiteral(" is not named by its label");
        for (const auto& [text, named] : labels)
            if (text == name && !named.empty() && !labelOf.count(w) &&
                std::find(named.begin(), named.end(), w) == named.end())
                faults << where + QStringLiteral(" is named by another's label: ") + name;
    }
    return faults;
}

// The entries of the popup menu open on the bus, under the program: name, "-" when disabled,
// "*" for the current one.
QString openMenuOnTheBus() {
    QAccessibleInterface* app = of(qApp);
    for (int i = 0; i < app->childCount(); ++i) {
        QAccessibleInterface* menu = app->child(i);
        if (menu->role() != QAccessible::PopupMenu) continue;
        QStringList entries;
        for (int e = 0; e < menu->childCount(); ++e) {
            QAccessibleInterface* entry = menu->child(e);
            if (entry->role() == QAccessible::Separator) continue;
            entries << entry->text(QAccessible::Name) + (entry->state().disabled ? "-" : "") +
                           (entry->state().focused ? "*" : "");
        }
        return QStringLiteral("%1 ").arg(menu->parent() == app) + entries.join(u'|');
    }
    return QStringLiteral("(no menu)");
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
    {"AlarmWindowFieldsNamedByTheirOwnLabels",
     [] {
         return whileShown([] { ShowAlarm(3, CellOfDay(2004, 3, 9), 0); },
                           [](rt::Form&) {
                               return nameOf(FrmAlarm->TxtEV(3)) + u'|' +
                                      nameOf(FrmAlarm->TxtEV(0)) + u'|' + nameOf(FrmAlarm->TxtAL);
                           });
     },
     "L'événement arrive le:|Type:|Afficher un message d'alerte jour(s) avant la date de "
     "l'événement"},
    {"OptionsSoundAndFolderButtonsAreRadioButtons",
     [] {
         return whileShown(
             [] { ShowOptionsDialog(); },
             [](rt::Form&) {
                 QStringList read;
                 for (const rt::OptionButton* o :
                      {&FrmOpt->OptAL(0), &FrmOpt->OptAL(9), &FrmOpt->OptPath(1)}) {
                     QAccessibleInterface* option = of(o->widget());
                     read << option->text(QAccessible::Name) +
                                 (option->role() == QAccessible::RadioButton ? " radio" : "") +
                                 (option->state().checked ? " checked" : "");
                 }
                 return read.join(u'|');
             });
     },
     "1 radio checked|10 radio|Dossier Enregistrement radio"},
    // With the number's unit after it.
    {"PictureSizesNamedByTheWordsBeforeThem",
     [] {
         return whileShown([] { EditPicture(rt::Picture::empty(), QString()); },
                           [](rt::Form&) {
                               return nameOf(FrmCmGraph->TxtWidth(1)) + u'|' +
                                      nameOf(FrmCmGraph->TxtHeight(1));
                           });
     },
     "Largeur: pixels|Hauteur: pixels"},
    {"LinkedPanelAndRecurrenceFieldsNamed",
     [] {
         FrmAddEV->Load();
         const QString linked =
             spokenName(of(FrmAddEV->CmbDE.widget())) + u'|' + nameOf(FrmAddEV->TxtDE(0));
         FrmAddEV.release();
         FrmAddAE->Load();
         const QString days = spokenName(of(FrmAddAE->CmbAE(0).widget()));
         FrmAddAE.release();
         return linked + u'|' + days;
     },
     "Description:|Montant:|Une fois par mois le:"},
    // Of the month's window, on the day's second line: a menu of its own among the program's
    // windows, read with its entries, those that cannot be chosen, and the current one.
    {"CellMenuIsOnTheBusWhileOpen",
     [] {
         FrmMain->Show();
         MonthForms(3)->Show();
         settle();
         const auto scripted = rt::setFormServices(std::make_shared<rt::QtFormServices>());
         QString read = QStringLiteral("(not opened)");
         QTimer::singleShot(50, [&] {
             read = openMenuOnTheBus();
             if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
         });
         const int16_t cell = CellOfDay(2004, 3, 9);
         ShowCellMenu(3, cell, 1, &MonthForms(3)->LblEV2(cell));
         rt::setFormServices(scripted);
         return read;
     },
     "1 Couper*|Copier|Coller-|Ajouter...|Éditer...|Supprimer|Afficher l'Image...-"},
    // Every form as it opens, with a screen reader listening.
    {"EveryControlIsToldByItsOwnName",
     [] {
         const std::pair<const char*, std::function<void()>> roads[] = {
             {"FrmProp", [] { RunPropertiesDialog(); }},
             {"FrmOpt", [] { ShowOptionsDialog(); }},
             {"FrmAskSave", [] { ShowAskSaveDialog(); }},
             {"FrmAskPass", [] { AskPassword(QStringLiteral("x")); }},
             {"FrmAskPath", [] { AskForPath(QDir::tempPath()); }},
             {"FrmAbout", [] { ShowAboutForm(); }},
             {"FrmCmOpPic", [] { ChoosePicture(QString()); }},
             {"FrmSUChart", [] { RunSummaryChart(); }},
             {"FrmCmGraph", [] { EditPicture(rt::Picture::empty(), QString()); }},
             {"FrmAddEV", [] { ShowEVEditor(); }},
             {"FrmAddAE", [] { ShowAEEditor(); }},
             {"FrmAddDE", [] { ShowDEEditor(); }},
             {"FrmAddBD", [] { ShowBDEditor(); }},
             {"FrmAlarm", [] { ShowAlarm(3, CellOfDay(2004, 3, 9), 1); }},
         };
         FrmMain->Show();
         MonthForms(3)->Show();
         settle();
         QStringList faults = misnamed(FrmMain.get()) + misnamed(MonthForms(3).get());
         for (const auto& [name, open] : roads)
             faults << whileShown(open, [](rt::Form& form) {
                           return misnamed(form).join(u',');
                       }).prepend(QString::fromLatin1(name) + u':');
         faults.removeIf([](const QString& f) { return f.endsWith(u':'); });
         return faults.join(u'\n');
     },
     ""},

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
