/*
 * Shows the splash window used during start-up: a borderless form centred on the screen, with its
 * picture above a status line and a progress bar. On load, the picture is chosen by the display's
 * colour depth. F1 opens its help page. Any close not made by code ends the start through
 * EndStartUp.
 */
#include "splash.h"

#include "common_sys_info.h"
#include "core/resources.h"
#include "core/system.h"
#include "main_module.h"

rt::FormSlot<FrmSplashForm> FrmSplash{"FrmSplash"};

// With Base 101: 16 colours give 103, 256 give 102, and any other value gives 101.
int PictureIdForColours(int Base, int32_t Colours) {
    if (Colours == 16) return Base + 2;
    if (Colours == 256) return Base + 1;
    return Base;
}

FrmSplashForm::FrmSplashForm() : rt::Form(QStringLiteral("FrmSplash")) {
    // The picture is 399 x 281 pixels; the status line and the progress bar lie under it.
    constexpr int kPictureWidth = 399 * rt::kTwipsPerPixel;
    constexpr int kPictureHeight = 281 * rt::kTwipsPerPixel;
    setBorderStyle(rt::vbBSNone);
    setBackColor(rt::vbWhite);
    setKeyPreview(true);
    ImgSplash.Move(0, 0, kPictureWidth, kPictureHeight);
    LblStatus.Move(120, kPictureHeight + 90, kPictureWidth - 240, 255);
    LblStatus.setBackStyle(0);
    LblStatus.setAlignment(rt::vbCenter);
    PBar1.Move(120, kPictureHeight + 420, kPictureWidth - 240, 240);
    PBar1.setMin(0);
    PBar1.setMax(100);

    const int width = kPictureWidth;
    // The extra 780 leaves room below the picture for the status line and for the bar, which ends
    // 660 below it.
    const int height = kPictureHeight + 780;
    // Centred on the screen.
    const QSize screen = rt::sys().screenSize();
    // The max with 0 keeps the left and top edges on screen when the screen is smaller than the
    // window.
    const int left = std::max(0, (rt::PixelsToTwips(screen.width()) - width) / 2);
    const int top = std::max(0, (rt::PixelsToTwips(screen.height()) - height) / 2);
    Move(left, top, width, height);
}

void FrmSplashForm::Form_Load() {
    SetupSplash();
}

void FrmSplashForm::SetupSplash() {
    const int32_t colours = GetDisplayColors();
    ImgSplash.setPicture(rt::LoadResPicture(PictureIdForColours(101, colours), rt::vbResBitmap));
    LblStatus.setCaption(rt::LoadResString(101));
}

void FrmSplashForm::Form_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode == rt::vbKeyF1) ShowHelp(QStringLiteral("Html\\d_splash.htm"));
}

void FrmSplashForm::Form_QueryUnload(int& /*Cancel*/, int UnloadMode) {
    // Closes made from code are the start's own release of the splash, so only the other modes end
    // the start.
    if (UnloadMode != rt::vbFormCode) EndStartUp();
}

void FrmSplashForm::closedAfterUnload() {
    EndStartUp();
}
