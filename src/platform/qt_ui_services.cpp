/*
 * Puts the runtime's message box, input box, event pumping, wait cursor and beep onto Qt widgets.
 * msgBox splits a style integer into an icon, a button set and a default button, shows a modal
 * QMessageBox and maps the clicked Qt button back to the runtime's result codes. inputBox returns
 * empty text when cancelled. The hourglass_ flag is shared state: setHourglass keeps it in step
 * with Qt's override cursor, and msgBox lifts the wait cursor while its dialog is open.
 */
#include "qt_ui_services.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace rt {

int QtUiServices::msgBox(const QString& prompt, int style, const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    // An empty title falls back to the application's title; inputBox does the same.
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    box.setText(promptLines(prompt));
    // The high nibble of style chooses the icon; any value not matched leaves the box without one.
    switch (style & 0xF0) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Btn {
        QMessageBox::StandardButton qt;
        int result;
    };
    // The order of this list matters: the default-button bits index into it, and results are
    // looked up from it.
    std::vector<Btn> buttons;
    switch (style & 0x0F) {
    case vbOKCancel:
        buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort},
                   {QMessageBox::Retry, vbRetry},
                   {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        break;
    case vbRetryCancel:
        buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        break;
    default:
        buttons = {{QMessageBox::Ok, vbOK}};
        break;
    }
    for (const Btn& b : buttons)
        box.addButton(b.qt);
    // Button3 wins over Button2. With vbYesNo and vbDefaultButton3, def is 2, which is past the
    // two buttons, so no default is set and the fallback below uses the first button.
    const size_t def = (style & vbDefaultButton3) ? 2 : (style & vbDefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    // Escape answers Cancel where there is one, else the only button (OK).
    for (const Btn& b : buttons)
        if (b.result == vbCancel) box.setEscapeButton(b.qt);
    if (buttons.size() == 1) box.setEscapeButton(buttons[0].qt);
    const bool wasHourglass = hourglass_;
    if (wasHourglass) setHourglass(false); // the pointer must not hide the question
    box.exec();
    if (wasHourglass) setHourglass(true);
    // Maps the Qt button that was pressed back to its runtime result code.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const Btn& b : buttons)
        if (b.qt == clicked) return b.result;
    // Closed without a button: Cancel where there is one, else the default button.
    for (const Btn& b : buttons)
        if (b.result == vbCancel) return vbCancel;
    return buttons[def < buttons.size() ? def : 0].result;
}

QString QtUiServices::inputBox(const QString& prompt, const QString& title,
                               const QString& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(),
                                         title.isEmpty() ? applicationTitle() : title,
                                         promptLines(prompt), QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives an empty string, the same as confirming an empty entry.
    return ok ? text : QString();
}

void QtUiServices::doEvents(bool excludeUserInput) {
    QCoreApplication::processEvents(excludeUserInput ? QEventLoop::ExcludeUserInputEvents
                                                     : QEventLoop::AllEvents);
}

void QtUiServices::setHourglass(bool on) {
    // Returning early when nothing changes stops a second override cursor being pushed for one
    // hourglass.
    if (on == hourglass_) return;
    hourglass_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void QtUiServices::beep() {
    QApplication::beep();
}

} // namespace rt
