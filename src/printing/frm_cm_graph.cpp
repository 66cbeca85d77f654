/*
 * Lets the user rework a picture before accepting it: the picture in PicEditPicture is shown in a
 * scrollable zone, where it can be rescaled to a typed width and height, brightened or darkened,
 * replaced from a file, saved or printed. On OK it goes back into PicEditPicture with
 * PicEditAccepted set to 1. Form_Load marks the dialog cancelled and calls ResetPicture, which
 * reloads the picture, fills the size boxes and sets up the scroll bars. Each command that changes
 * the picture disables the controls first and re-enables them afterwards, then runs the printer
 * check again. Busy keeps the scroll handlers from moving the picture while ResetPicture lays it
 * out, and the scroll bars run reversed, so their smallest value shows the picture's top-left
 * corner.
 */
#include "frm_cm_graph.h"

#include "common_graph.h"
#include "core/numeric.h"
#include "core/resources.h"
#include "core/rt_error.h"
#include "core/ui_services.h"
#include "document/cal_limits.h"
#include "document/cal_reader.h"
#include "document/records.h"
#include "frm_cm_op_pic.h"
#include "platform/common_dialogs.h"
#include "platform/ui_units.h"
#include "printing.h"
#include "services/main_window.h"
#include "services/settings.h"
#include "services/shell_services.h"

#include <cmath>

// Slot holding this dialog's form, under the same name the form passes to rt::Form.
rt::FormSlot<FrmCmGraphForm> FrmCmGraph{"FrmCmGraph"};

namespace {

// Shorthand for the resource strings that the captions and messages are taken from.
QString T(int id) {
    return rt::LoadResString(id);
}

// Move takes twips, while the picture's size, the scroll values and the size boxes are in pixels,
// so each crossing multiplies or divides by this.
constexpr int kPx = rt::kTwipsPerPixel;
// Where the picture stands in the view zone, in pixels.
constexpr int kPicLeft = 5, kPicTop = 3;
// The largest number the size boxes take.
constexpr int kMaxSize = 32767;

// Shows a critical message box built by ErrorReportText from a lead line, an error number and its
// description.
void reportError(const QString& Lead, int32_t Number, const QString& Description) {
    rt::MsgBox(ErrorReportText(Lead, Number, Description), rt::vbCritical,
               QStringLiteral("Mirovanta"));
}

} // namespace

// Lays out the controls in twips and wires their handlers; the captions are set later by
// InitCaptions, on load.
FrmCmGraphForm::FrmCmGraphForm() : rt::Form(QStringLiteral("FrmCmGraph")) {
    setBorderStyle(rt::vbFixedDialog);
    setKeyPreview(true);
    Move(0, 0, 10290, 6030);

    // The view zone on the left, its scroll bars along its right and bottom edges.
    PicViewZone.setScaleMode(rt::vbPixels);
    PicViewZone.setBackColor(rt::RGB(128, 128, 128));
    PicViewZone.Move(120, 120, 6300, 5400);
    PicMain.setBorderStyle(0);
    PicMain.setAutoRedraw(true);
    PicMain.setAutoSize(true);
    PicMain.Move(kPicLeft * kPx, kPicTop * kPx, 0, 0);
    PicTemp.setVisible(false);
    PicTemp.setBorderStyle(0);
    PicTemp.setScaleMode(rt::vbPixels);
    PicTemp.setAutoRedraw(true);
    PicVScroll.setBorderStyle(0);
    PicVScroll.Move(6420, 120, 255, 5400);
    VScroll1.Move(0, 0, 255, 5400);
    PicHScroll.setBorderStyle(0);
    PicHScroll.Move(120, 5520, 6300, 255);
    HScroll1.Move(0, 0, 6300, 255);
    // Both scroll bars start disabled with an empty range; SetScrollBars gives them a range once a
    // picture is shown.
    for (rt::ScrollBar* bar :
         {static_cast<rt::ScrollBar*>(&HScroll1), static_cast<rt::ScrollBar*>(&VScroll1)}) {
        bar->setMin(0);
        bar->setMax(0);
        bar->setSmallChange(10);
        bar->setLargeChange(100);
        bar->setEnabled(false);
    }

    // Size, brightness and the commands on the right.
    FrSize.Move(6900, 60, 3135, 1590);
    // Row 0 builds the width line and row 1 the height line, 390 twips apart: a locked caption
    // box, the number box, its up-down buddy and the unit label.
    for (int row = 0; row < 2; ++row) {
        rt::TextBox& word = row == 0 ? TxtWidth(0) : TxtHeight(0);
        rt::TextBox& number = row == 0 ? TxtWidth(1) : TxtHeight(1);
        rt::UpDown& updown = row == 0 ? UDWidth : UDHeight;
        rt::Label& unit = row == 0 ? LblWidth : LblHeight;
        const int top = 300 + row * 390;
        word.Move(120, top, 930, 315);
        word.setLocked(true);
        word.setBackColor(rt::vbButtonFace);
        number.Move(1080, top, 870, 315);
        number.setAlignment(rt::vbRightJustify);
        updown.Move(1950, top, 255, 315);
        updown.setMin(0);
        updown.setMax(kMaxSize);
        // The up-down steps the number box between 0 and kMaxSize, the same bound that
        // keepWholeNumber enforces on typed text.
        updown.setBuddyControl(&number);
        unit.Move(2280, top + 45, 780, 255);
    }
    CmdSizeFit.Move(120, 1095, 1770, 375);
    CmdSizeApply.Move(1950, 1095, 1065, 375);

    FrBright.Move(6900, 1710, 3135, 1590);
    SldBright.Move(120, 300, 2895, 450);
    // Brightness runs from -100 to 100, with 0 meaning unchanged.
    SldBright.setMin(-100);
    SldBright.setMax(100);
    SldBright.setValue(0);
    SldBright.setSmallChange(1);
    SldBright.setLargeChange(10);
    SldBright.setTickFrequency(10);
    LblBright(0).Move(120, 780, 1380, 255);
    LblBright(1).Move(1635, 780, 1380, 255);
    LblBright(1).setAlignment(rt::vbRightJustify);
    LblBright(0).setBackStyle(0);
    LblBright(1).setBackStyle(0);
    CmdBrightApply.Move(1950, 1095, 1065, 375);

    PicMenu.setBorderStyle(0);
    PicMenu.Move(6900, 3360, 3135, 1995);
    FrMenu.Move(0, 0, 3135, 1995);
    rt::CommandButton* commands[] = {&CmdOpen, &CmdSaveAs, &CmdPrint, &CmdReset};
    for (int i = 0; i < 4; ++i)
        commands[i]->Move(120, 285 + i * 420, 2895, 375);

    CmdOk.Move(6900, 5415, 1500, 375);
    // Enter presses OK and Escape presses Cancel.
    CmdOk.setDefault(true);
    CmdCancel.Move(8535, 5415, 1500, 375);
    CmdCancel.setCancel(true);

    CmdSizeApply.onClick = [this] { CmdSizeApply_Click(); };
    CmdSizeFit.onClick = [this] { CmdSizeFit_Click(); };
    TxtWidth(1).onChange = [this] { TxtWidth_Change(1); };
    TxtHeight(1).onChange = [this] { TxtHeight_Change(1); };
    CmdBrightApply.onClick = [this] { CmdBrightApply_Click(); };
    CmdOpen.onClick = [this] { CmdOpen_Click(); };
    CmdSaveAs.onClick = [this] { CmdSaveAs_Click(); };
    CmdPrint.onClick = [this] { CmdPrint_Click(); };
    CmdReset.onClick = [this] { CmdReset_Click(); };
    HScroll1.onChange = [this] { HScroll1_Change(); };
    VScroll1.onChange = [this] { VScroll1_Change(); };
    CmdOk.onClick = [this] { CmdOk_Click(); };
    CmdCancel.onClick = [this] { CmdCancel_Click(); };
}

void FrmCmGraphForm::InitCaptions() {
    setCaption(QStringLiteral("Mirovanta - ") + T(1801));
    setIcon(rt::LoadResPicture(1801, rt::vbResIcon));
    FrSize.setCaption(T(1802));
    TxtHeight(0).setText(T(1803));
    TxtWidth(0).setText(T(1804));
    // The locked boxes before the numbers show the words that name them; no label does.
    setFieldName(TxtHeight(1), T(1803));
    setFieldName(TxtWidth(1), T(1804));
    LblHeight.setCaption(T(1805));
    LblWidth.setCaption(T(1805));
    CmdSizeFit.setCaption(T(1806));
    CmdSizeApply.setCaption(T(1807));
    CmdBrightApply.setCaption(T(1807));
    FrBright.setCaption(T(1808));
    FrMenu.setCaption(T(230));
    CmdReset.setCaption(T(1809));
    CmdOpen.setCaption(T(1810));
    CmdSaveAs.setCaption(T(241));
    CmdPrint.setCaption(T(243) + QStringLiteral("..."));
    CmdOk.setCaption(T(502));
    CmdCancel.setCaption(T(503));
    LblBright(0).setCaption(T(1811));
    LblBright(1).setCaption(T(1812));
}

void FrmCmGraphForm::Form_Load() {
    // Cancelled starts at -1, so closing the window any way but OK leaves the edit not accepted.
    Cancelled = -1;
    InitCaptions();
    Frm_ChkEnable();
    ResetPicture();
}

void FrmCmGraphForm::Form_Unload(int&) {
    if (Cancelled == 0) {
        // Only OK sets Cancelled to 0; the picture as shown, resizing and brightness included,
        // then goes back to PicEditPicture.
        PicEditAccepted = 1;
        PicEditPicture = ShownPicture();
    } else {
        PicEditAccepted = 0;
    }
}

void FrmCmGraphForm::Form_KeyDown(int& KeyCode, int) {
    // KeyPreview routes keys here first; 112 is the F1 key code, which opens the dialog's help
    // page.
    if (KeyCode == 112) ShowHelp(QStringLiteral("Html\\d_cmgraph.htm"));
}

void FrmCmGraphForm::Frm_ChkEnable() {
    int32_t printer = 0;
    // Print is offered only while CheckPrinter finds a printer. This runs again after every
    // re-enabling, because Frm_EnableCmdButtons(true) turns Print on along with everything else.
    CmdPrint.setEnabled(CheckPrinter(printer));
}

void FrmCmGraphForm::Frm_EnableCmdButtons(bool Enable) {
    for (rt::Control* c : Controls())
        c->setEnabled(Enable);
    // The scroll bars keep the state the picture's size gives them.
    if (Enable) enableScrollBars();
    // Lets pending events run so the new enabled states take effect before the caller goes on.
    rt::DoEvents();
}

rt::Picture FrmCmGraphForm::ShownPicture() const {
    // Image returns what the box holds, drawn content included since AutoRedraw is on; an empty
    // box yields an empty picture instead.
    if (PicMain.Picture().isEmpty()) return rt::Picture::empty();
    return PicMain.Image();
}

void FrmCmGraphForm::ResetPicture() {
    // Busy is set while the picture is laid out, so the scroll bars' Change handlers, raised when
    // SetScrollBars sets their values, do not move it.
    Busy = -1;
    PicMain.setVisible(false);
    rt::DoEvents();
    // Clearing the picture and the drawn layer first drops any resizing or brightness applied, so
    // the PicEditPicture as stored comes back.
    PicMain.setPicture(rt::Picture::empty());
    PicMain.Cls();
    PicMain.setPicture(PicEditPicture);
    // Without a picture the box has no size.
    if (PicEditPicture.isEmpty()) PicMain.Move(PicMain.Left(), PicMain.Top(), 0, 0);
    PicMain.Move(kPicLeft * kPx, kPicTop * kPx);
    rt::DoEvents();
    // The size boxes show the picture's real size in pixels.
    TxtHeight(1).setText(QString::number(PicMain.Height() / kPx));
    TxtWidth(1).setText(QString::number(PicMain.Width() / kPx));
    SetScrollBars();
    PicMain.setVisible(true);
    rt::DoEvents();
    Busy = 0;
}

void FrmCmGraphForm::enableScrollBars() {
    const double zoneWidth = PicViewZone.ScaleWidth(), zoneHeight = PicViewZone.ScaleHeight();
    // A bar is needed when the picture plus 10 pixels of margin exceeds the zone in that
    // direction; for example, a 500-pixel-high picture in a 360-pixel zone enables the vertical
    // bar.
    VScroll1.setEnabled(PicMain.Height() / kPx + 10 > zoneHeight);
    HScroll1.setEnabled(PicMain.Width() / kPx + 10 > zoneWidth);
}

// Ranges are reversed: Max is the resting offset (kPicTop or kPicLeft), and Min is the negative
// offset that brings the far edge 6 pixels inside the zone. With a 360-pixel zone and a 500-pixel
// picture, Min is 360 - 500 - 6 = -146 and Max is 3; the value starts at Min.
void FrmCmGraphForm::SetScrollBars() {
    rt::DoEvents();
    enableScrollBars();
    const double zoneWidth = PicViewZone.ScaleWidth(), zoneHeight = PicViewZone.ScaleHeight();
    if (VScroll1.Enabled()) {
        VScroll1.setMax(kPicTop);
        VScroll1.setMin(int(rt::RoundHalfEven(zoneHeight - PicMain.Height() / kPx - 6)));
        // A page step is the zone less 20 pixels, never below 1.
        VScroll1.setLargeChange(std::max(1, int(zoneHeight) - 20));
        VScroll1.setValue(VScroll1.Min());
    }
    if (HScroll1.Enabled()) {
        HScroll1.setMax(kPicLeft);
        HScroll1.setMin(int(rt::RoundHalfEven(zoneWidth - PicMain.Width() / kPx - 6)));
        HScroll1.setLargeChange(std::max(1, int(zoneWidth) - 20));
        HScroll1.setValue(HScroll1.Min());
    }
}

void FrmCmGraphForm::HScroll1_Change() {
    if (Busy) return;
    // Min + Max - Value gives Max at Value = Min and Min at Value = Max. With Min -146 and Max 3,
    // Value 3 puts the picture's left edge at -146 pixels.
    PicMain.setLeft((HScroll1.Min() + HScroll1.Max() - HScroll1.Value()) * kPx);
}

void FrmCmGraphForm::VScroll1_Change() {
    if (Busy) return;
    PicMain.setTop((VScroll1.Min() + VScroll1.Max() - VScroll1.Value()) * kPx);
}

void FrmCmGraphForm::CmdSizeApply_Click() {
    const int width = int(rt::Val(TxtWidth(1).Text()));
    const int height = int(rt::Val(TxtHeight(1).Text()));
    // A picture of no width or height would be lost, and one beyond the limit cannot be
    // made: the shown picture stays, and the user is told why.
    if (width <= 0 || height <= 0) {
        reportError(QString(), rt::ErrInvalidProperty,
                    rt::errorDescription(rt::ErrInvalidProperty));
        return;
    }
    if (int64_t(width) * height > kMaxPicturePixels) {
        // The limit shown in the message is given in millions of pixels.
        rt::MsgBox(T(10167).arg(width).arg(height).arg(kMaxPicturePixels / 1'000'000),
                   rt::vbCritical | rt::vbOKOnly, QStringLiteral("Mirovanta"));
        return;
    }
    if (PicMain.Picture().isEmpty()) return; // nothing to resize

    Frm_EnableCmdButtons(false);
    rt::SetHourglass(true);
    PicMain.setVisible(false);
    // The hidden PicTemp is sized to the new size, the current image is scaled into it by
    // PaintPicture, and its image then replaces PicMain's; PicTemp is emptied and shrunk to
    // nothing afterwards.
    PicTemp.Move(PicTemp.Left(), PicTemp.Top(), width * kPx, height * kPx);
    rt::DoEvents();
    const rt::Picture source = PicMain.Image();
    PicTemp.PaintPicture(source, 0, 0, width, height, 0, 0, source.width(), source.height());
    rt::DoEvents();
    PicMain.setPicture(rt::Picture::empty());
    PicMain.Cls();
    PicMain.setPicture(PicTemp.Image());
    // AutoSize has already fitted PicMain to the new picture; it goes back to its resting place
    // before SetScrollBars sets the ranges.
    PicMain.Move(kPicLeft * kPx, kPicTop * kPx);
    rt::DoEvents();
    SetScrollBars();
    PicMain.Refresh();
    PicMain.setVisible(true);
    Frm_EnableCmdButtons(true);
    Frm_ChkEnable();
    PicTemp.setPicture(rt::Picture::empty());
    PicTemp.Cls();
    PicTemp.Move(PicTemp.Left(), PicTemp.Top(), 0, 0);
    rt::SetHourglass(false);
}

// Only fills the size boxes; the picture changes when Apply is pressed.
void FrmCmGraphForm::CmdSizeFit_Click() {
    TxtHeight(1).setText(QStringLiteral("481"));
    TxtWidth(1).setText(QStringLiteral("673"));
}

// Rewrites the box as a whole number from 0 to kMaxSize: '-5' becomes '0', '40000' becomes
// '32767', '12.7' becomes '12', and a value that is not finite becomes '0'.
void FrmCmGraphForm::keepWholeNumber(rt::TextBox& Box) {
    // Each change here raises this handler again, which then finds the text valid.
    if (rt::Val(Box.Text()) < 0) Box.setText(QStringLiteral("0"));
    if (rt::Val(Box.Text()) > kMaxSize) Box.setText(QString::number(kMaxSize));
    const double v = rt::Val(Box.Text());
    Box.setText(QString::number(std::isfinite(v) ? int64_t(std::trunc(v)) : 0));
    // With a single character, the caret goes after it, so typing continues past the replaced
    // digit.
    if (Box.Text().size() == 1) Box.setSelStart(1);
}

void FrmCmGraphForm::TxtWidth_Change(int Index) {
    // Only box 1 holds a number; box 0 is the locked caption.
    if (Index == 1) keepWholeNumber(TxtWidth(1));
}

void FrmCmGraphForm::TxtHeight_Change(int Index) {
    if (Index == 1) keepWholeNumber(TxtHeight(1));
}

void FrmCmGraphForm::CmdBrightApply_Click() {
    Frm_EnableCmdButtons(false);
    // The slider's value is applied to PicMain's image; the slider then returns to 0, so a second
    // Apply changes nothing until the slider is moved.
    AdjustBrightness(int16_t(SldBright.Value()), PicMain);
    SldBright.setValue(0);
    Frm_EnableCmdButtons(true);
    Frm_ChkEnable();
}

void FrmCmGraphForm::OpenPicture() {
    // The chooser waits for its preview among events, in which this window may be closed.
    const InUse use(*this);
    Frm_EnableCmdButtons(false);
    const PicChooseResult chosen = ChoosePicture(PicEditFileName);
    // If the window was unloaded while the chooser ran, nothing more is done with it, not even
    // re-enabling.
    if (!Loaded()) return;
    ImageItem work;
    // The file is loaded only when the chooser was accepted and its picture is within the size
    // limit; if the load fails, the shown picture stays.
    if (chosen.Accepted == 1 && PictureWithinLimit(chosen.FileName)) {
        work.FileName = chosen.FileName;
        if (LoadImageItemPicture(work)) {
            PicEditFileName = chosen.FileName;
            // The new file becomes the base picture that ResetPicture brings back.
            PicEditPicture = work.Picture;
            ResetPicture();
        } else {
            rt::MsgBox(T(10049), rt::vbCritical, QStringLiteral("Mirovanta"));
        }
    }
    Frm_EnableCmdButtons(true);
    Frm_ChkEnable();
    work.Picture = rt::Picture::empty();
}

void FrmCmGraphForm::SavePictureAs() {
    rt::CommonDialog& dialog = mainWindow().FileDialog(FileDialogKind::SaveAs);
    // CancelError makes a cancelled dialog throw, so the catch below handles both a cancel and a
    // failed write.
    dialog.CancelError = true;
    dialog.DialogTitle.clear();
    dialog.DefaultExt = QStringLiteral(".bmp");
    dialog.Flags = rt::cdlOFNOverwritePrompt | rt::cdlOFNHideReadOnly | rt::cdlOFNNoReadOnlyReturn;
    dialog.Filter = T(10052);
    dialog.FilterIndex = 2;
    dialog.FileName.clear();
    // A leading '*' on the stored folder is stripped for the dialog, and it also keeps the folder
    // from being replaced after a save.
    dialog.InitDir =
        Settings.ImgSavePath.startsWith(u'*') ? Settings.ImgSavePath.mid(1) : Settings.ImgSavePath;
    QString name;
    try {
        dialog.ShowSave();
        name = dialog.FileName;
        rt::SetHourglass(true);
        rt::SavePicture(ShownPicture(), name);
        // The folder is remembered once the picture is in it.
        if (!Settings.ImgSavePath.startsWith(u'*'))
            Settings.ImgSavePath = name.left(name.size() - dialog.FileTitle.size());
        rt::DoEvents();
        rt::SetHourglass(false);
    } catch (const rt::RtError& e) {
        rt::SetHourglass(false);
        // A cancel says nothing; a picture that could not be written is reported.
        if (e.Number != rt::ErrCancel)
            reportError(T(10033) + u'\r' + name, e.Number, e.Description);
    }
}

ImageItem FrmCmGraphForm::PictureJob() const {
    ImageItem job;
    job.Mode = 0;
    // A job without a file name would print the calendar: a picture without one still prints
    // as a picture.
    job.FileName = PicEditFileName.isEmpty() ? T(540) : PicEditFileName;
    job.Picture = ShownPicture();
    return job;
}

void FrmCmGraphForm::CmdPrint_Click() {
    ImageItem job = PictureJob();
    // Sends the shown picture, under its file name or the default one, to print preview.
    ShowPrintPreview(job);
    job = ImageItem{};
    job.Picture = rt::Picture::empty();
}

void FrmCmGraphForm::CmdOk_Click() {
    // Setting Cancelled to 0 before Unload makes Form_Unload accept the picture.
    Cancelled = 0;
    Unload();
}

void FrmCmGraphForm::CmdCancel_Click() {
    // Leaves Cancelled at -1, so Form_Unload records the edit as not accepted.
    Unload();
}
