#include "application.h"

#include "core/file_output.h"
#include "core/rt_error.h"
#include "core/threads.h"
#include "qt_ui_services.h"
#include "ui_dispatch.h"
#include "ui_form.h"
#include "ui_form_windows.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace rt {

namespace {

bool blockedByModalWindow(QWidget* window) {
    const QWindow* handle = window->windowHandle();
    const QWindow* modal = QGuiApplication::modalWindow();
    return handle && modal && modal != handle && window->isVisible();
}

// The window manager's request to close a window (WM_DELETE_WINDOW) reaches Qt as a client
// message, which Qt drops when a modal window blocks that window: its form is told here, once
// Qt has done with the message.
class WindowManagerCloseFilter : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerCloseFilter(xcb_connection_t* connection)
        : protocols_(atom(connection, "WM_PROTOCOLS")),
          deleteWindow_(atom(connection, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = static_cast<const xcb_client_message_event_t*>(message);
        if (m->format != 32 || protocols_ == XCB_NONE || m->type != protocols_ ||
            m->data.data32[0] != deleteWindow_)
            return false;
        QWidget* widget = QWidget::find(WId(m->window));
        if (!widget || !blockedByModalWindow(widget)) return false;
        QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget)] {
            if (target) dispatch([&] { closeAskedOfBlockedWindows(target); });
        });
        return false;
    }

private:
    static xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_NONE);
        std::free(reply);
        return found;
    }

    const xcb_atom_t protocols_;
    const xcb_atom_t deleteWindow_;
};

// Qt's accessibility bridge asks for the session bus when it is made, at the first question
// about accessibility (the first window shown at the latest). Where no bus can be had, it is
// made at once with the bus named absent, so that it finds no bus as it would have, without
// the fork and the failed launches; the environment is then as it was for the processes the
// program starts.
void makeAccessibilityBridgeWithoutABus() {
    if (!NoSessionBusCanBeHad(QProcessEnvironment::systemEnvironment())) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    (void)QAccessible::isActive();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

bool NoSessionBusCanBeHad(const QProcessEnvironment& Environment) {
    if (Environment.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"))) return false;
    const QString runtime = Environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"))) return false;
    const QString launcher = QStringLiteral("dbus-launch");
    if (QFileInfo(QStringLiteral("/usr/bin/") + launcher).isExecutable()) return false;
    const QStringList path =
        Environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(launcher, path).isEmpty();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    prepareProcessSignals();
    setDefaultUiServices(std::make_shared<QtUiServices>());
    // Without the file Qt's texts stay in English; the program runs all the same.
    if (qtTranslation_.load(QStringLiteral("qtbase_fr"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTranslation_);
    // The offscreen platform also answers for X11, without a connection of its own.
    auto* x11 = nativeInterface<QNativeInterface::QX11Application>();
    if (platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        closeFilter_ = std::make_unique<WindowManagerCloseFilter>(x11->connection());
        installNativeEventFilter(closeFilter_.get());
        makeAccessibilityBridgeWithoutABus();
    }
}

Application::~Application() {
    if (closeFilter_) removeNativeEventFilter(closeFilter_.get());
    if (stopAllTasks(kTaskStopWait)) return;
    // A task blocked in a call that cannot be stopped would keep the process alive without a
    // window, and the objects it reads are about to go: the process ends here. What the
    // program keeps (settings, the recent files) was written as its last window closed.
    std::fflush(nullptr);
    std::_Exit(0);
}

bool Application::event(QEvent* event) {
    // The session manager's "die" comes as a Quit event: Qt then closes the modal window and
    // stops there, leaving the windows it blocked open.
    if (event->type() == QEvent::Quit) dispatch([] { closeAskedOfBlockedWindows(); });
    return QApplication::event(event);
}

bool closeAskedOfBlockedWindows(QWidget* Window) {
    std::vector<QPointer<Form>> blocked;
    for (Form* form : loadedForms()) {
        if (form->isMdiChild()) continue;
        QWidget* window = form->window();
        if (window && (!Window || window == Window) && blockedByModalWindow(window))
            blocked.emplace_back(form);
    }
    for (const QPointer<Form>& form : blocked)
        if (form) form->closeAskedWhileBlocked();
    return !blocked.empty();
}

void reportUntrappedError(int32_t number, const QString& description) {
    // The hourglass of the interrupted operation must not stay on.
    SetHourglass(false);
    MsgBox(QStringLiteral("Erreur d'exécution '%1':\r\r%2").arg(number).arg(description),
           vbCritical);
}

void reportUntrappedError(const std::exception_ptr& error) {
    int32_t number = ErrInvalidCall;
    QString description;
    try {
        std::rethrow_exception(error);
    } catch (const RtError& e) {
        number = e.Number;
        description = e.Description;
    } catch (const std::exception& e) {
        description = QString::fromLocal8Bit(e.what());
    }
    // Reported outside the catch block: the message box runs an event loop.
    reportUntrappedError(number, description);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // An event is Qt's call, not the program's: an error in it is reported, also beneath code
    // that waits for the errors of handlers (throughQt).
    const HandlerScope scope;
    // The handlers report their errors themselves (dispatch); this is the last resort.
    std::exception_ptr error;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        error = std::current_exception();
    }
    reportUntrappedError(error);
    return true;
}

} // namespace rt
