/*
 * Fills the month windows from the live document and styles their grids. FillMonthWindow does one
 * window in a fixed order: caption, day numbers, colours, background, then cell lines.
 * ShowMonthWindows runs the same steps over all twelve months behind the loading view, pumping
 * events between months. After each pump it stops if the program has begun closing. It then picks
 * the month to show and tiles the windows. ApplyGridColors reads the day captions FillMonthDays
 * wrote, so the days must be filled before the colours.
 */
#include "month_fill.h"

#include "cell_drawing.h"
#include "core/numeric.h"
#include "core/resources.h"
#include "core/system.h"
#include "core/ui_services.h"
#include "document/doc_state.h"
#include "document/modified.h"
#include "frm_main.h"
#include "main_module.h"
#include "month_backgrounds.h"
#include "month_window.h"
#include "services/month_painting.h"

namespace {

// With no main window left, the state reads as "Unload", so a released main window counts as
// closing.
QString appState() {
    FrmMainForm* main = FrmMain.peek();
    return main ? main->Tag() : QStringLiteral("Unload");
}

// The current year as the document writes it: four digits, no blanks.
bool isCurrentYear(const QString& year) {
    return year == QString::number(rt::sys().today().year());
}

QString monthName(int16_t Month) {
    // Month names are resources 210 to 221 for months 1 to 12.
    return rt::LoadResString(209 + Month);
}

} // namespace

void FillMonthDays(int16_t Month) {
    FrmMonthModele& window = MonthForms(Month).get();
    for (int16_t c = kFirstCell; c <= kLastCell; ++c)
        window.LblDay(c).setCaption(DayLabel(Month, c));
}

void ApplyMonthColors(int16_t Month) {
    ApplyGridColors(Month, ColoursInForce(Month));
}

void ApplyGridColors(int16_t Month, const ColourSet& Colours) {
    FrmMonthModele& window = MonthForms(Month).get();
    const bool grid = Colours.ShowGrid != 0;
    const int32_t headerBack = DisplayColour(Colours.HeaderBack, rt::vbButtonFace);
    const int32_t headerText = DisplayColour(Colours.HeaderText, rt::vbButtonText);
    for (int i = 0; i <= 6; ++i) {
        window.PicEvent(i).setBackColor(headerBack);
        window.LblFix(i).setForeColor(headerText);
        window.PicEvent(i).setBorderStyle(grid ? 1 : 0);
        // Without the grid's borders, each header label is moved 50 down.
        window.LblFix(i).setTop(grid ? 0 : 50);
    }

    // With a background picture, unselected day labels are made transparent so the picture shows
    // through. The selected cell stays opaque so its selection colour shows.
    const bool picture = !BackgroundInForce(Month).FileName.isEmpty();
    const int32_t cellBack = DisplayColour(Colours.CellBack, rt::vbWindowBackground);
    const int32_t selBack = DisplayColour(Colours.SelCellBack, rt::vbHighlight);
    const int32_t dayText = DisplayColour(Colours.DayText, rt::vbWindowText);
    const int32_t todayText = DisplayColour(Colours.TodayText, rt::vbWindowText);
    const QDate today = rt::sys().today();
    const bool todaysMonth = isCurrentYear(CurDoc.Year) && Month == today.month();
    for (int16_t c = kFirstCell; c <= kLastCell; ++c) {
        rt::Label& day = window.LblDay(c);
        // The selection comes from the shared CurMonth and CurCell, so only one window shows a
        // selected cell.
        const bool selected = CurMonth == Month && CurCell == c;
        day.setBorderStyle(grid ? 1 : 0);
        day.setBackStyle(picture && !selected ? 0 : 1);
        day.setBackColor(selected ? selBack : cellBack);
        const QString& caption = day.Caption();
        // Today is found by the label's number, only in the current year and month; blank captions
        // are skipped. For example, a caption "15" on the 15th of this month takes TodayText.
        const bool isToday = todaysMonth && !caption.isEmpty() && rt::Val(caption) == today.day();
        day.setForeColor(isToday ? todayText : dayText);
    }
}

void FillMonthWindow(int16_t Month) {
    MonthForms(Month)->setCaption(MonthCaption(Month));
    // Colours come after the day numbers because ApplyGridColors reads the captions to find today.
    FillMonthDays(Month);
    ApplyMonthColors(Month);
    RefreshMonthBackground(Month);
    RedrawMonthCells(Month);
}

void ShowMonthWindows() {
    FrmMainForm& main = FrmMain.get();
    rt::SetHourglass(true);
    // The loading view is shown while the months are filled.
    if (main.Tag() != QLatin1String("Load")) SetMainMode(2);
    main.LblLoading(0).setCaption(rt::LoadResString(10001));
    rt::DoEvents();
    // The pending events may have closed the program: its windows are going, stop here.
    auto closing = [] {
        // A main window that is gone or in "Unload" stops the loop and clears the hourglass.
        if (appState() != QLatin1String("Unload")) return false;
        rt::SetHourglass(false);
        return true;
    };
    for (int16_t m = 1; m <= 12; ++m) {
        if (closing()) return;
        main.LblLoading(1).setCaption(rt::LoadResString(10002) + u' ' + monthName(m) +
                                      QStringLiteral("..."));
        // A window not made yet is filled when it is made: it shows nothing before.
        FrmMonthModele* window = MonthForms(m).peek();
        if (!window) continue;
        window->setCaption(MonthCaption(m));
        window->Unload(); // hides itself outside the state "Unload"
        rt::DoEvents();
        if (closing()) return;
        FillMonthDays(m);
        ApplyMonthColors(m);
        RefreshMonthBackground(m);
        RedrawMonthCells(m);
    }
    if (main.Tag() != QLatin1String("Edit")) SetMainMode(1);

    // An OpenMonth from 1 to 12 wins. Otherwise the current month opens only when the document's
    // year is this year. For example, an OpenMonth of "0" in another year activates no window.
    const double open = rt::Val(CurDoc.OpenMonth);
    if (open >= 1 && open <= 12)
        MonthForms(rt::CInt(open))->Form_Activate();
    else if (isCurrentYear(CurDoc.Year))
        MonthForms(rt::sys().today().month())->Form_Activate();
    // Tiled before anything lets it paint, so that the month shown is laid out and painted once,
    // in its place; tiling again below changes nothing then.
    main.Arrange(rt::vbTileVertical);

    RefreshPane(true, -1);
    main.setCaption(DocumentCaption());
    rt::SetHourglass(false);
    // Pending events run before the second tiling.
    rt::DoEvents();
    main.Arrange(rt::vbTileVertical);
}
