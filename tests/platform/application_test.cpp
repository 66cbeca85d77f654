/*
 * Tests the application layer in four ways. An error raised inside event dispatch or a timer
 * callback must be reported in a critical message box, and the event loop must keep running and
 * clear the hourglass. Real Qt message boxes must show French button texts and map the clicked
 * button to a vb result. Carriage returns in a prompt must become line breaks in both the input
 * box and the message box. NoSessionBusCanBeHad must judge a session bus from an environment
 * alone. The tests that show real dialogs set the UI services to null, answer the modal widget
 * from a zero-interval timer, and restore the previous services at the end.
 */
#include "core/rt_error.h"
#include "platform/application.h"
#include "support/scripted_ui_services.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace {
// Raises runtime error 9 on receiving a QEvent::User, so the test sees how an error thrown from
// inside event dispatch is handled.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) rt::raise(rt::ErrSubscript);
        return QObject::event(e);
    }
};
} // namespace

TEST(Application, AnUntrappedErrorInAnEventIsReportedAndTheProgramGoesOn) {
    auto ui = std::make_shared<rt::ScriptedUiServices>();
    auto previous = rt::setUiServices(ui);
    // Turned on so the test can check at the end that reporting the error turns it off again.
    ui->setHourglass(true);

    ThrowingObject object;
    QEvent event(QEvent::User);
    // The error is expected to be caught within the dispatch, which still returns true rather than
    // letting the error escape.
    EXPECT_TRUE(QCoreApplication::sendEvent(&object, &event));
    // A timer handler that raises an error does not end the event loop either.
    bool ranAfter = false;
    // Ordered by delay: at 0 ms an overflow (error 6) is raised, at 5 ms a handler proves the loop
    // still runs, and at 20 ms the loop is ended so exec returns.
    QTimer::singleShot(0, [] { rt::raise(rt::ErrOverflow); });
    QTimer::singleShot(5, [&] { ranAfter = true; });
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    rt::setUiServices(previous);
    EXPECT_TRUE(ranAfter);
    // One box per raised error, in order: the event's error 9 first, then the timer's error 6.
    ASSERT_EQ(ui->msgBoxCalls.size(), 2u);
    EXPECT_EQ(
        ui->msgBoxCalls[0].prompt,
        QStringLiteral("Erreur d'exécution '9':\r\rL'indice n'appartient pas à la sélection"));
    EXPECT_EQ(ui->msgBoxCalls[0].style, rt::vbCritical);
    EXPECT_TRUE(ui->msgBoxCalls[1].prompt.startsWith(QStringLiteral("Erreur d'exécution '6':")));
    EXPECT_FALSE(ui->hourglass());
}

TEST(Application, StandardButtonsOfTheMessageBoxReadFrench) {
    // The Qt message box itself, with Qt's translation as the application object loaded it.
    auto previous = rt::setUiServices(nullptr);
    using B = QMessageBox::StandardButton;
    // Each case gives the style, the buttons expected in their order, their expected texts joined
    // by ", ", the button to click and the result MsgBox must return.
    const struct {
        int style;
        std::vector<B> buttons;
        const char* texts;
        B click;
        int result;
    } cases[] = {
        {rt::vbYesNo, {B::Yes, B::No}, "Oui, Non", B::No, rt::vbNo},
        {rt::vbRetryCancel, {B::Retry, B::Cancel}, "Réessayer, Annuler", B::Retry, rt::vbRetry},
        {rt::vbAbortRetryIgnore,
         {B::Abort, B::Retry, B::Ignore},
         "Abandonner, Réessayer, Ignorer",
         B::Ignore,
         rt::vbIgnore},
    };
    for (const auto& c : cases) {
        QStringList shown;
        qsizetype count = 0;
        // Once the box is up: read the texts of its buttons, then answer it.
        QTimer answer;
        // MsgBox blocks in its own loop, so this timer polls until the modal box exists and stops
        // on finding it, so that it answers only once.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            answer.stop();
            count = box->buttons().size();
            for (B b : c.buttons)
                shown << (box->button(b) ? box->button(b)->text().remove(u'&') : QString());
            if (QAbstractButton* b = box->button(c.click))
                b->click();
            else
                box->reject();
        });
        answer.start(0);
        EXPECT_EQ(rt::MsgBox(QStringLiteral("Continuer ?"), c.style | rt::vbQuestion), c.result);
        EXPECT_EQ(shown.join(QStringLiteral(", ")).toStdString(), c.texts);
        // Checks that the box shows no buttons beyond the expected ones.
        EXPECT_EQ(count, qsizetype(c.buttons.size()));
    }
    rt::setUiServices(previous);
}

// The folder chooser's new-folder prompt, its lines ended by carriage returns, shows on its lines
// in the input box as in the message box.
TEST(Application, TheInputBoxShowsThePromptOnItsLinesAsTheMessageBoxDoes) {
    auto previous = rt::setUiServices(nullptr);
    const QString prompt =
        QStringLiteral("Tapez le nom du nouveau dossier.\r\rCe dossier sera ajouté à:\r/home/léa/");
    QStringList shown;
    QTimer answer;
    // The same handler serves both dialogs and records the label of whichever one is up.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(box)) shown << input->labelText();
        if (auto* message = qobject_cast<QMessageBox*>(box)) shown << message->text();
        if (!box) return;
        answer.stop();
        static_cast<QDialog*>(box)->reject();
    });
    answer.start(0);
    EXPECT_EQ(rt::InputBox(prompt, QStringLiteral("Mirovanta")), QString());
    // Restarted because the handler stopped the timer after answering the input box.
    answer.start(0);
    rt::MsgBox(prompt);
    const QString lines =
        QStringLiteral("Tapez le nom du nouveau dossier.\n\nCe dossier sera ajouté à:\n/home/léa/");
    // Each "\r" of the prompt must appear as "\n" in both dialogs.
    EXPECT_EQ(shown.join(u'|').toStdString(), (lines + u'|' + lines).toStdString());
    rt::setUiServices(previous);
}

// A session bus can be had when one is named, listens in the runtime folder, or dbus-launch
// could start one; only without all three does the start skip D-Bus's launch of it.
TEST(Application, NoSessionBusCanBeHadOnlyWithoutAddressRuntimeBusAndLauncher) {
    QTemporaryDir runtime, emptyRuntime, withLauncher, withoutLauncher;
    ASSERT_TRUE(runtime.isValid() && emptyRuntime.isValid() && withLauncher.isValid() &&
                withoutLauncher.isValid());
    QFile bus(runtime.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
    bus.close();
    QFile launcher(withLauncher.filePath(QStringLiteral("dbus-launch")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write("#!/bin/sh\n");
    launcher.close();
    ASSERT_TRUE(launcher.setPermissions(launcher.permissions() | QFile::ExeOwner));
    // Rows with no address, no bus and no launcher of their own can still reach the system's
    // dbus-launch, so their expected answer depends on it.
    const bool systemLauncher = QFileInfo(QStringLiteral("/usr/bin/dbus-launch")).isExecutable();
    const struct {
        const char* name;
        std::optional<QString> address;
        QString runtimeDir, path;
        bool noBus;
    } rows[] = {
        {"nothing", std::nullopt, emptyRuntime.path(), withoutLauncher.path(), !systemLauncher},
        {"no runtime folder", std::nullopt, QString(), withoutLauncher.path(), !systemLauncher},
        {"an address", QStringLiteral("unix:path=/nowhere"), emptyRuntime.path(),
         withoutLauncher.path(), false},
        {"an empty address", QString(), emptyRuntime.path(), withoutLauncher.path(), false},
        {"a bus in the runtime folder", std::nullopt, runtime.path(), withoutLauncher.path(),
         false},
        {"dbus-launch on the path", std::nullopt, emptyRuntime.path(),
         withoutLauncher.path() + u':' + withLauncher.path(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts empty, so only the row's own variables count. An empty runtimeDir leaves
        // XDG_RUNTIME_DIR unset.
        QProcessEnvironment env;
        if (row.address) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *row.address);
        if (!row.runtimeDir.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), row.runtimeDir);
        env.insert(QStringLiteral("PATH"), row.path);
        EXPECT_EQ(rt::NoSessionBusCanBeHad(env), row.noBus);
    }
}
