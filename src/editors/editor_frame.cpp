/*
 * Shared frame and helpers of the item editors: a form base that opens from and closes into
 * Exchange, and free functions for amount boxes, the kinds linked to debts and savings, picker
 * dates, list keys, fonts and storing. Form_Load copies the dialog mode and edit index from
 * Exchange before LoadAndFill, so the captions pick the add or edit title. OK sets Cancelled to 0
 * and unloads; Form_Unload then reports DialogResult 1 and calls StoreItem only in that case.
 * Amount boxes filter each keystroke through AmountTypingText and are rewritten by
 * AmountFilterText when they lose the focus.
 */
#include "editor_frame.h"

#include "core/numeric.h"
#include "core/resources.h"
#include "core/ui_services.h"
#include "document/dates.h"
#include "document/doc_state.h"
#include "document/modified.h"
#include "services/form_support.h"
#include "services/main_window.h"
#include "services/shell_services.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <charconv>
#include <iterator>
#include <cmath>
#include <limits>

namespace {

// The range the date pickers accept; PickerDate and EditorDocumentYear clamp to these ends.
const QDate kFirstPickerDate(1601, 1, 1);
const QDate kLastPickerDate(9999, 12, 31);

// Margins and button sizes of the editors' frame, in twips.
constexpr int kMargin = 120;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kHelpButtonWidth = 495;
// What the window's title bar and borders add to the client area.
constexpr int kFrameWidth = 90;
constexpr int kFrameHeight = 420;

} // namespace

// ---- The form ----

EditorForm::EditorForm(const QString& name) : rt::Form(name) {
    setBorderStyle(rt::vbFixedDialog);
    // F1 reaches the form whichever control has the focus.
    setKeyPreview(true);
    CmdHelp.setStyle(1);
    CmdOk.setDefault(true);
    // No Cancel button answers Escape: the editors stay open on Escape.
    CmdOk.onClick = [this] { CmdOk_Click(); };
    CmdCancel.onClick = [this] { CmdCancel_Click(); };
    CmdHelp.onClick = [this] { CmdHelp_Click(); };
}

void EditorForm::Form_Load() {
    // Starts as cancelled, so every close but OK (Cancel, the title bar) reports DialogResult 0.
    Cancelled = -1;
    openMode_ = Exchange.DialogMode;
    openIndex_ = Exchange.EditIndex;
    rt::DoEvents();
    mainWindow().SetNavPanel(true, false);
    // Over the open navigation panel, 80 twips right of its tab control's left edge.
    setTop(mainWindow().Top() + 850);
    setLeft(mainWindow().NavPanelLeft() + 80);
    LoadAndFill();
    mainWindow().SetNavPanel(true, false);
}

void EditorForm::LoadAndFill() {
    LoadCaptions();
    FillDialog();
}

void EditorForm::Form_Unload(int&) {
    if (Cancelled == 0) {
        Exchange.DialogResult = 1;
        StoreItem();
    } else {
        Exchange.DialogResult = 0;
    }
}

void EditorForm::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != 112) return;
    // Used here: the key goes no further, so one F1 opens the topic once.
    KeyCode = 0;
    CmdHelp_Click();
}

void EditorForm::CmdOk_Click() {
    Cancelled = 0;
    Unload();
}

void EditorForm::CmdCancel_Click() {
    Unload();
}

void EditorForm::CmdHelp_Click() {
    ShowHelp(HelpTopic());
}

void EditorForm::LoadFrameCaptions(rt::TabControl& Tabs, int AddCaption, int EditCaption) {
    setCaption(rt::LoadResString(openMode_ == 0 ? AddCaption : EditCaption));
    CmdHelp.setPicture(HelpButtonPicture());
    CmdHelp.setToolTipText(rt::LoadResString(223));
    CmdOk.setCaption(rt::LoadResString(502));
    CmdCancel.setCaption(rt::LoadResString(503));
    Tabs.setTabCaption(0, rt::LoadResString(504));
}

void EditorForm::LayoutFrame(rt::TabControl& Tabs) {
    // Example: tabs at Left 120, Top 120, Width 6000, Height 4000 give buttons at top 4240, Cancel
    // at 4905, OK at 3570, and a form 6330 wide and 5155 high.
    const int top = Tabs.Top() + Tabs.Height() + kMargin;
    const int right = Tabs.Left() + Tabs.Width();
    CmdHelp.Move(Tabs.Left(), top, kHelpButtonWidth, kButtonHeight);
    CmdCancel.Move(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
    CmdOk.Move(right - 2 * kButtonWidth - kMargin, top, kButtonWidth, kButtonHeight);
    Move(Left(), Top(), right + kMargin + kFrameWidth,
         top + kButtonHeight + kMargin + kFrameHeight);
}

void EditorForm::SetFocusOrder(std::initializer_list<rt::Control*> Order) {
    // The order is set through the first control's form; an empty list does nothing.
    if (Order.size() != 0) (*Order.begin())->form()->setTabOrder(Order);
}

// ---- Amount filter ----

QString AbsoluteNumberText(const QString& Text) {
    double value = std::fabs(rt::Val(Text));
    // An infinite or undefined value becomes 0, so the text is always a number.
    if (!std::isfinite(value)) value = 0;
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits in general form, with a point whatever the process locale.
    char buffer[64];
    // Example: 1234.5 gives "1234.5"; 1e20 has more integer digits than the precision, so it comes
    // out in scientific form and toUpper makes it "1E+20".
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString s = QString::fromLatin1(buffer, written.ptr - buffer).toUpper();
    // The general form drops the zero before the point of a value below 1.
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    return s;
}

namespace {

// The blanks French writing puts between groups of digits: the space, the no-break space and
// the narrow no-break space.
bool isAmountBlank(QChar c) {
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

QString AmountFilterText(const QString& Text) {
    QString text = Text;
    // Example: "1" no-break space "234,5" becomes "1234.5", whose value 1234.5 is written back as
    // "1234.5"; a minus sign is lost to the absolute value.
    text.remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
    return AbsoluteNumberText(text);
}

double AmountValue(const QString& Text) {
    return rt::Val(AmountFilterText(Text));
}

bool IsAmountBeginning(QStringView Text) {
    // Digits and group blanks may stand anywhere and at most one comma or point: "12,5" passes,
    // "12,5," and "-3" do not; an empty text passes.
    bool separator = false;
    for (const QChar c : Text) {
        if ((c >= u'0' && c <= u'9') || isAmountBlank(c)) continue;
        if ((c == u',' || c == u'.') && !separator) {
            separator = true;
            continue;
        }
        return false;
    }
    return true;
}

QString AmountTypingText(const QString& Text, int& Caret) {
    if (IsAmountBeginning(Text)) return Text;
    // Drops the character just before the caret, the one typed: "12a" with the caret at 3 becomes
    // "12" with the caret at 2.
    if (Caret > 0 && Caret <= Text.size()) {
        const QString refused = QString(Text).remove(Caret - 1, 1);
        if (IsAmountBeginning(refused)) {
            --Caret;
            return refused;
        }
    }
    // When dropping one character is not enough (a paste, or "-3"), the whole text is rewritten:
    // "-3" gives "3" with the caret at its end.
    const QString amount = AmountFilterText(Text);
    Caret = int(amount.size());
    return amount;
}

void ApplyAmountFilter(rt::TextBox& Box) {
    int caret = Box.SelStart();
    const QString kept = AmountTypingText(Box.Text(), caret);
    // An accepted keystroke leaves the box untouched, so its caret and selection stay.
    if (kept == Box.Text()) return;
    Box.setText(kept);
    Box.setSelStart(caret);
}

void EndAmountEntry(rt::TextBox& Box) {
    const QString amount = AmountFilterText(Box.Text());
    if (amount != Box.Text()) Box.setText(amount);
}

int AmountLength(const QString& Text) {
    int n = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A blank right after a digit and not followed by another blank separates groups and is
        // not counted: "1 234 567" counts 7.
        const bool separating = isAmountBlank(Text[i]) && i > 0 && Text[i - 1].isDigit() &&
                                (i + 1 == Text.size() || !isAmountBlank(Text[i + 1]));
        if (!separating) ++n;
    }
    return n;
}

void BindAmountBox(rt::TextBox& Box) {
    Box.onLostFocus = [&Box] { EndAmountEntry(Box); };
    Box.lengthCounted = AmountLength;
    // A click leaves the caret after the "0" of an empty box: the digit typed there replaces
    // it. Its value is the same, and the box's characters are left for the amount.
    Box.typingRule = [](const QString& before, QString& text, int& caret) {
        // Only the case of "0" becoming "0" and one digit, with the caret after that digit; "05"
        // becomes "5" with the caret at 1.
        if (before != QLatin1String("0") || text.size() != 2 || caret != 2 || text[0] != u'0')
            return;
        if (text[1] < u'0' || text[1] > u'9') return;
        text.remove(0, 1);
        caret = 1;
    };
}

// ---- Linked entries ----

int32_t LinkedKind(int16_t IsSaving, bool Add) {
    // For a debt (IsSaving 0) Add gives Income and otherwise Expense; any non-zero IsSaving swaps
    // the two.
    if (IsSaving == 0) return Add ? ItemKind::Income : ItemKind::Expense;
    return Add ? ItemKind::Expense : ItemKind::Income;
}

int32_t TickedKind(rt::ControlArray<rt::CheckBox>& ChkEV) {
    // Later boxes win: with boxes 0 and 2 both ticked the kind is Event, and with none ticked it
    // is Event too.
    int32_t kind = ItemKind::Event;
    if (ChkEV(0).Value() == rt::vbChecked) kind = ItemKind::Income;
    if (ChkEV(1).Value() == rt::vbChecked) kind = ItemKind::Expense;
    if (ChkEV(2).Value() == rt::vbChecked) kind = ItemKind::Event;
    return kind;
}

void TickPairForKind(rt::ControlArray<rt::CheckBox>& ChkDE, int16_t IsSaving, int32_t Kind) {
    // Only ticks, never clears; an Event kind ticks neither box.
    if (Kind == LinkedKind(IsSaving, true)) ChkDE(0).setValue(rt::vbChecked);
    if (Kind == LinkedKind(IsSaving, false)) ChkDE(1).setValue(rt::vbChecked);
}

void KeepFocusFrom(rt::Control& Focused, rt::Control& Target, const std::function<void()>& Change) {
    rt::Form* form = Focused.form();
    // Focus moves to Target only when Focused had it before Change, can no longer take it
    // afterwards, and Target can.
    const bool held = form && form->focusedControl() == &Focused;
    Change();
    if (held && !form->canTakeFocus(&Focused) && form->canTakeFocus(&Target)) Target.SetFocus();
}

// ---- Dates ----

QDate PickerDate(int32_t Day, int32_t Month, int32_t Year) {
    QDate d(Year, Month, Day);
    // An impossible day, month and year is handed to DateSerial, whose day count is taken from 1
    // January 1970.
    if (!d.isValid()) d = QDate(1970, 1, 1).addDays(DateSerial(Year, Month, Day));
    // A date still invalid or before 1601 falls back to the first picker date.
    if (!d.isValid() || d < kFirstPickerDate) return kFirstPickerDate;
    if (d > kLastPickerDate) return kLastPickerDate;
    return d;
}

QDate PickerDate(const DateRec& D) {
    return PickerDate(D.Day, D.Month, D.Year);
}

DateRec DateOfPicker(rt::DTPicker& Picker) {
    return MakeDate(int16_t(Picker.Day()), int16_t(Picker.Month()), int16_t(Picker.Year()));
}

int16_t EditorDocumentYear() {
    // Rounds half to even ("2024.5" gives 2024); the negated test also sends an undefined value to
    // 1601.
    const double year = rt::RoundHalfEven(rt::Val(CurDoc.Year));
    if (!(year >= kFirstPickerDate.year())) return int16_t(kFirstPickerDate.year());
    if (year > kLastPickerDate.year()) return int16_t(kLastPickerDate.year());
    return int16_t(year);
}

// ---- Keys ----

QString ListKey(const QString& Prefix, int32_t Number) {
    // Example: ListKey("AE", 42) gives "AE0000000000000042".
    return Prefix + rt::FormatNumber(Number, QStringLiteral("000000000000000#"));
}

bool IssueKey(int32_t& NextKey, const QString& Prefix, QString& Key) {
    // At the largest value no key is issued and NextKey stays, so the increment never overflows.
    if (NextKey == std::numeric_limits<int32_t>::max()) return false;
    ++NextKey;
    Key = ListKey(Prefix, NextKey);
    return true;
}

// ---- Pages and looks ----

void EnablePages(rt::ControlArray<rt::PictureBox>& PicTab, int Tab) {
    // Only the page at index Tab is enabled; a Tab matching no page disables them all.
    PicTab.forEach([Tab](int i, rt::PictureBox& page) { page.setEnabled(i == Tab); });
}

namespace {

// The fonts of the editors' headings, texts and entries.
struct EditorFont {
    const char* Name;
    double Points;
    bool Bold;
};
constexpr EditorFont kHeadingFont{"Arial", 9.75, true};
constexpr EditorFont kTextFont{"Arial", 8.25, false};
constexpr EditorFont kEntryFont{"MS Sans Serif", 8.25, false};

void applyFont(rt::Control& Control, const EditorFont& Font) {
    Control.setFontName(QLatin1String(Font.Name));
    Control.setFontSize(Font.Points);
    // Bold is only set, never cleared, so a control already bold stays bold under a plain font.
    if (Font.Bold) Control.setFontBold(true);
}

} // namespace

void StyleHeading(rt::Label& Label) {
    Label.setBackStyle(0);
    applyFont(Label, kHeadingFont);
}

void StyleLine(rt::Label& Line) {
    Line.setBackStyle(1);
    Line.setBackColor(rt::vbButtonShadow);
    Line.setHeight(15);
}

void StyleText(rt::Control& Control) {
    if (Control.kind() == rt::ControlKind::Label) static_cast<rt::Label&>(Control).setBackStyle(0);
    applyFont(Control, kTextFont);
}

void StyleEntry(rt::Control& Control) {
    applyFont(Control, kEntryFont);
}

bool WarmEditorFont(int Step) {
    static const EditorFont fonts[] = {kHeadingFont, kTextFont, kEntryFont};
    // Steps 0 to 2 each draw the sample in one font on a throwaway 8 by 8 image; any other step
    // returns false, so a caller can step until false.
    if (Step < 0 || Step >= int(std::size(fonts))) return false;
    // The letters of the editors' French captions and of what is typed into them most.
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "
                       "\u00e0\u00e2\u00e7\u00e8\u00e9\u00ea\u00ee\u00f4\u00f9\u00fb\u00c9"
                       "'.,:;!?()-/%\u20ac");
    const EditorFont& spec = fonts[Step];
    QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    QFont font = QApplication::font();
    font.setFamily(QLatin1String(spec.Name));
    font.setPointSizeF(spec.Points);
    font.setBold(spec.Bold);
    painter.setFont(font);
    painter.drawText(0, 6, sample);
    return true;
}

void StylePanel(rt::PictureBox& Panel) {
    Panel.setBorderStyle(0);
}

// ---- Storing ----

void EditorStoreRefused() {
    // A refused store reports the dialog as cancelled or unchanged, though OK was pressed.
    Exchange.DialogResult = 0;
}

void EditorMarkStored(int32_t Part) {
    SetModified(Part, -1, 0);
}
