// What a screen reader reads through Qt's accessibility interfaces: the labels the runtime draws,
// the fields they name, the toolbar's buttons and the month grid as a table; and what it is told,
// listening from before the windows are made: controls shown and hidden, the window activated
// under a closed popup, the day chosen, a list's current item and a combo's new value.

#include "document_dialogs/ask_save.h"
#include "document_dialogs/document_dialogs.h"
#include "editors/editors.h"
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
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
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

using R = QAccessible::Role;
// What read gives of the modal form open shows, while it is shown.
QString whileShown(const std::function<void()>& open,
                   const std::function<QString(rt::Form&)>& read) {
    auto& scripts = dynamic_cast<rt::ScriptedFormServices&>(rt::formServices()).modalScripts;
    QString seen = QStringLiteral("(not shown)");
    scripts.push_back([&](rt::Form& form) { seen = (settle(), read(form)); });
    open();
    scripts.clear();
    return seen;
}
// The name a screen reader says for c: a combo's is its label's, else its own.
QString nameOf(const rt::Control& c) {
    QAccessibleInterface* i = of(c.widget());
    if (i->role() == QAccessible::ComboBox)
        for (const auto& [label, relation] : i->relations(QAccessible::Label))
            if (label->role() == QAccessible::StaticText) return label->text(QAccessible::Name);
    return i->text(QAccessible::Name);
}
// Form's fields unnamed, or named other than by their label or by another's; labels naming two.
QStringList misnamed(rt::Form& form) {
    static const QSet<R> kFields{R::EditableText, R::ComboBox, R::List, R::Tree};
    static const QSet<R> kNamed =
        kFields | QSet<R>{R::Slider, R::CheckBox, R::RadioButton, R::Button};
    QStringList faults;
    QHash<QObject*, QString> labelOf;
    QSet<QString> labelTexts;
    for (rt::Control* c : form.Controls()) {
        if (c->kind() != rt::ControlKind::Label) continue;
        int fields = 0;
        for (const auto& [field, relation] : of(c)->relations(QAccessible::Labelled)) {
            labelTexts << (labelOf[field->object()] = of(c)->text(QAccessible::Name));
            fields += kFields.contains(field->role());
        }
        if (fields > 1 && of(c)->role() == R::StaticText) faults << c->Name() + "*2";
    }
    for (rt::Control* c : form.Controls()) {
        QAccessibleInterface* i = c->widget() && c->Visible() ? of(c->widget()) : nullptr;
        if (!i || !kNamed.contains(i->role())) continue;
        const QString name = nameOf(*c);
        const auto label = labelOf.constFind(c->widget());
        if (name.isEmpty() ||
            (label == labelOf.cend() ? labelTexts.contains(name) : !name.startsWith(*label)))
            faults << c->Name() + QString::number(c->Index()) + u'=' + name;
    }
    return faults;
}
QString focusedName() {
    return of(FrmMain->window()->focusWidget())->text(QAccessible::Name);
}
void showMarch() {
    FrmMain->Show();
    MonthForms(3)->Show();
    settle();
}
QString statesOf(QAccessibleInterface* iface) {
    return QString::fromLatin1(iface->state().focused ? "focused" : "") +
           (iface->state().invisible ? "invisible" : "");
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
        previous_ = QAccessible::installUpdateHandler(recordEvent);
        PanesTest::SetUp();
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
         of(&FrmMain->LblEVSelDate); // known to the reader
         g_events.clear();
         FrmMain->TbMenu.setTab(5);
         const QString hidden = told(QAccessible::ObjectHide);
         g_events.clear();
         FrmMain->TbMenu.setTab(4);
         return hidden.section(u'|', 0, 2) + u'/' +
                told(QAccessible::ObjectShow).section(u'|', 0, 2);
     },
     "Date choisie:/Date choisie:"}, // the labels nothing knows are read as they show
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
         showMarch();
         MonthForms(3)->SetFocus();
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
    // Each field by the label before it, with the unit after it; options read as radio buttons.
    {"FieldsNamedByTheirPlace",
     [] {
         QString r = whileShown([] { ShowAlarm(3, CellOfDay(2004, 3, 9), 0); },
                                [](rt::Form&) { return nameOf(FrmAlarm->TxtEV(3)); });
         r += whileShown([] { EditPicture(rt::Picture::empty(), QString()); },
                         [](rt::Form&) { return u'|' + nameOf(FrmCmGraph->TxtHeight(1)); });
         const auto option = [](rt::Form&) {
             QAccessibleInterface* o = of(FrmOpt->OptAL(0).widget());
             return u'|' + QString::number(o->role() == R::RadioButton && o->state().checked);
         };
         return r + whileShown([] { ShowOptionsDialog(); }, option);
     },
     "L'événement arrive le:|Hauteur: pixels|1"},
    {"CellMenuIsOnTheBusWhileOpen",
     [] {
         showMarch();
         const auto scripted = rt::setFormServices(std::make_shared<rt::QtFormServices>());
         QString read; // "1" when the program holds it, its entries, "*" for the current one
         QTimer::singleShot(50, [&read, app = of(qApp)] {
             for (int i = 0; i < app->childCount(); ++i)
                 if (auto* menu = app->child(i); menu->role() == R::PopupMenu) {
                     read = QString::number(menu->parent() == app);
                     for (int e = 0; e < menu->childCount(); ++e)
                         if (auto* x = menu->child(e); x->role() != R::Separator)
                             read += u' ' + x->text(QAccessible::Name) +
                                     (x->state().focused ? "*" : "");
                 }
             QApplication::activePopupWidget()->close();
         });
         ShowCellMenu(3, CellOfDay(2004, 3, 9), 1, &MonthForms(3)->LblEV2(CellOfDay(2004, 3, 9)));
         rt::setFormServices(scripted);
         return read;
     },
     "1 Couper* Copier Coller Ajouter... Éditer... Supprimer Afficher l'Image..."},
    {"EveryControlIsToldByItsOwnName",
     [] {
         showMarch();
         QStringList faults = misnamed(FrmMain.get()) + misnamed(MonthForms(3).get());
         for (const auto& open : std::initializer_list<std::function<void()>>{
                  RunPropertiesDialog, ShowOptionsDialog, ShowAskSaveDialog, ShowAboutForm,
                  RunSummaryChart, ShowEVEditor, ShowAEEditor, ShowDEEditor, ShowBDEditor,
                  [] { AskPassword(QStringLiteral("x")); }, [] { AskForPath(QDir::tempPath()); },
                  [] { ChoosePicture(QString()); }, [] { ShowAlarm(3, CellOfDay(2004, 3, 9), 1); },
                  [] { EditPicture(rt::Picture::empty(), QString()); }})
             faults << whileShown(open, [](rt::Form& f) { return misnamed(f).join(u','); });
         return faults.join(QString());
     },
     ""},
    // The keyboard left on what shows: the last month window closed by Ctrl+F4, and the panel
    // collapsed, alone and under a dialog.
    {"FocusStaysOnScreen",
     [] {
         showMarch();
         MonthForms(3)->SetFocus();
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
         settle();
         const QString closed = focusedName() + u'/' + statesOf(cellOf(9)) + u'/';
         FrmMain->TbMenu.setTab(5);
         FrmMain->CmdCONew.SetFocus();
         const auto collapse = [](rt::Form&) {
             FrmMain->TmNavVisible_Timer();
             const QString r = focusedName() + u'/' + statesOf(of(FrmMain->CmdCONew.widget()));
             FrmProp->CmdOk_Click();
             return r;
         };
         return closed + whileShown([] { FrmMain->CmdCONew_Click(); }, collapse);
     },
     "Événements/invisible/Commandes/invisible"},
    // Told only what changes where it shows; the month window hidden meanwhile, then focused.
    {"AYearOpenedAgain",
     [] {
         FrmMain->Show();
         CurDoc.OpenMonth = QStringLiteral("03");
         ShowMonthWindows();
         settle();
         for (int c = 0; c < 42; ++c) // the grid read: its days' lines known to the reader
             childNames(march()->cellAt(c / 7, c % 7), R::StaticText);
         g_events.clear();
         for (int16_t m = 1; m <= 12; ++m)
             views().HideMonthWindow(m);
         const CalDocument again = std::exchange(CurDoc, BlankDocument(false));
         const bool shownBlank = MonthForms(3)->window()->isVisible();
         CurDoc = again;
         ShowMonthWindows();
         settle();
         const bool focused = MonthForms(3)->window()->isAncestorOf(QApplication::focusWidget());
         return QString::asprintf("%d %d %d ", g_events.size() < 60, shownBlank, focused) +
                statesOf(of(MonthForms(3)->clientWidget()));
     },
     "1 0 1 focused"},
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
