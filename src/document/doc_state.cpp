/*
 * Defines the document's module-level variables and the routines that make blank and new
 * documents. ResetDocumentState puts the document, selection, clipboard, busy flag and start-up
 * texts back to their start values. BlankDocument resets the current day, the clipboard positions
 * and the month windows through views() unless told to keep them, counts a new generation, then
 * builds the empty year from the live document's defaults with BlankDefaultsOf and
 * BlankDefaultsFrom. SetDocDefaults fills a new document's header and default colours, then copies
 * CurDoc's defaults into each month, so it reads CurDoc as it stands when called.
 */
#include "doc_state.h"

#include "core/numeric.h"
#include "core/system.h"
#include "doc_views.h"

CalDocument CurDoc;
CalDocument SavedDoc;
ItemClipboard GridClip;
FormExchange Exchange;
int16_t CurMonth = 0;
int16_t CurCell = 0;
DateRec CurDate;
int16_t SelMonth = 0;
int16_t SelCell = 0;
int16_t SelItem = 0;
int16_t IsBusy = 0;
QString AppVersion;
QString HelpFilePath;
QString PasswordHandOver;
uint64_t DocGeneration = 0;

void ResetDocumentState() {
    CurDoc = CalDocument{};
    SavedDoc = CalDocument{};
    GridClip = ItemClipboard{};
    Exchange = FormExchange{};
    CurMonth = 0;
    CurCell = 0;
    CurDate = DateRec{};
    SelMonth = 0;
    SelCell = 0;
    SelItem = 0;
    IsBusy = 0;
    AppVersion.clear();
    HelpFilePath.clear();
    PasswordHandOver.clear();
}

// Pictures count as equal only when sameObject says they are one object, not when two loads look
// alike; Modified and UseDefault take part too, so the same picture flagged as modified differs
// from the unflagged one.
bool BlankDefaults::operator==(const BlankDefaults& Other) const {
    const ImageItem& a = Background;
    const ImageItem& b = Other.Background;
    return a.Mode == b.Mode && a.FileName == b.FileName && a.Picture.sameObject(b.Picture) &&
           a.Modified == b.Modified && a.UseDefault == b.UseDefault && Colours == Other.Colours;
}

BlankDefaults BlankDefaultsOf(const CalDocument& Doc) {
    return {Doc.DefaultBackground, Doc.DefaultColours};
}

CalDocument BlankDocumentFrom(const BlankDefaults& Defaults) {
    CalDocument R;
    // Only the blank's own default background loses its picture; its months take
    // Defaults.Background with the picture shared.
    R.DefaultBackground.Picture = rt::Picture::empty();
    for (int16_t m = 1; m <= 12; ++m) {
        MonthRec& month = R.Months(m);
        month.Background = Defaults.Background;
        month.Colours = Defaults.Colours;
        month.DaysModified = 0;
    }
    return R;
}

CalDocument BlankDocument(bool KeepViews) {
    if (!KeepViews) {
        CurMonth = 0;
        CurCell = 0;
        CurDate = MakeDate(0, 0, 0);
        // -1 positions name no cell of the new document, and mode None leaves nothing to paste.
        GridClip.ClipMonth = -1;
        GridClip.ClipCell = -1;
        GridClip.ClipIndex = -1;
        GridClip.ClipMode = ClipboardMode::None;
        for (int16_t m = 1; m <= 12; ++m) {
            // The labels take the cell colour of the document being replaced.
            views().ResetMonthWindow(m, CurDoc.DefaultColours.CellBack);
            if (views().AppState() == QLatin1String("Unload")) views().UnloadMonthWindow(m);
        }
    }
    // Counted whether or not the views are kept, so a running alarm scan sees the change either
    // way.
    ++DocGeneration;
    // The defaults are read from CurDoc now, before the caller puts the returned document in its
    // place.
    return BlankDocumentFrom(BlankDefaultsOf(CurDoc));
}

void SetDocDefaults(CalDocument& Doc) {
    Doc.OpenMonth = QStringLiteral("00");
    Doc.Year = QString::number(rt::sys().today().year());
    Doc.EmbedPictures = -1;
    Doc.IsSaved = -1;
    Doc.DefaultBackground.UseDefault = -1;

    // Colours are 0x00BBGGRR: 0x00FF0000 fills the blue byte and 0x000000FF the red one.
    ColourSet& c = Doc.DefaultColours;
    c.CellBack = 0x00FFFFFF;    // white
    c.DayText = 0x00C0C0C0;     // light grey
    c.TodayText = 0x0000FFFF;   // yellow
    c.SelCellBack = 0x00FF00FF; // magenta
    c.EventText = 0x00000000;   // black
    c.HeaderBack = 0x00000000;  // black
    c.HeaderText = 0x00FFFFFF;  // white
    c.IncomeText = 0x00FF0000;  // blue
    c.ExpenseText = 0x000000FF; // red
    c.ShowGrid = -1;
    c.UseDefault = -1;

    // From the live document: New passes the live document, so its months take the defaults
    // just set.
    for (int16_t m = 1; m <= 12; ++m) {
        Doc.Months(m).Background = CurDoc.DefaultBackground;
        Doc.Months(m).Colours = CurDoc.DefaultColours;
    }
}

int16_t DocumentYear() {
    // Val reads the leading number of the text, so an empty or non-numeric Year gives 0.
    return rt::CInt(rt::Val(CurDoc.Year));
}
