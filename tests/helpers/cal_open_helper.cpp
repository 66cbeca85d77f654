// Opens one ".cal" file as the program does, in a process of its own, and reports the outcome
// and the process's peak resident memory, so that a test can check what a file costs to open.
// Every message box is answered Cancel. Prints:
//   read 1|0
//   message <the prompt of each message box, carriage returns shown as "|">
//   vmhwm <peak resident memory in KiB>
//   cpu <processor time used, user and system, in milliseconds>
// With --save, it saves instead a year of ITEMS day items as FILE and prints "saved 1|0" and
// the messages. With --resave, it opens FILE, prints "read 1|0", waits for a line (or the end)
// on its standard input, adds ITEMS day items (none when not given), saves the document over
// FILE as the Save command does (or, with TARGET, as TARGET, as Save As does) and prints
// "saved 1|0" and the messages.
// A save or a reading prints "waiting" when it begins to wait for another save of the file.
// With MRV_HOLD_SAVE set, a save prints "holding" once it holds the file and is about to write
// it (with MRV_HOLD_SAVE=written: once it has written it in place, before its end), and waits
// for a line on its standard input; MRV_SAVE_LOCK_WAIT_MS sets how long it waits for another
// save. With --lock-read, it locks the whole of FILE for reading (or the one byte at BYTE), as a
// program that locks what it reads, and keeps the lock for a minute.
//
// cal_open_helper FILE
// cal_open_helper --save FILE ITEMS
// cal_open_helper --resave FILE [ITEMS [TARGET]]
// cal_open_helper --lock-read FILE [BYTE]

#include "core/file_output.h"
#include "core/rt_error.h"
#include "document/cal_reader.h"
#include "document/cal_writer.h"
#include "document/doc_state.h"
#include "support/recording_views.h"
#include "support/scripted_ui_services.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The peak resident memory of this process, from the kernel's account of it.
long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long processorMilliseconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return -1;
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

void onSaveStep(rt::SaveStep step) {
    const bool holdWritten = qEnvironmentVariable("MRV_HOLD_SAVE") == QLatin1String("written");
    if (step == rt::SaveStep::WaitForOtherSave) {
        std::printf("waiting\n");
    } else if (qEnvironmentVariableIsSet("MRV_HOLD_SAVE") &&
               (step == rt::SaveStep::Written) == holdWritten) {
        std::printf("holding\n");
        std::fflush(stdout);
        char line[16];
        (void)std::fgets(line, sizeof line, stdin);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string_view(argv[1]) == "--lock-read") {
        const int fd = ::open(argv[2], O_RDONLY);
        struct flock whole {};
        whole.l_type = F_RDLCK;
        whole.l_whence = SEEK_SET;
        whole.l_start = argc == 4 ? std::atoll(argv[3]) : 0;
        whole.l_len = argc == 4 ? 1 : 0;
        if (fd < 0 || ::fcntl(fd, F_SETLKW, &whole) != 0) return 1;
        ::sleep(60);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    rt::prepareProcessSignals(); // as the program's application object does
    rt::setSaveStepHook(onSaveStep);
    if (qEnvironmentVariableIsSet("MRV_SAVE_LOCK_WAIT_MS"))
        rt::setSaveLockWait(qEnvironmentVariableIntValue("MRV_SAVE_LOCK_WAIT_MS"));
    const bool save = app.arguments().value(1) == QLatin1String("--save");
    const bool resave = app.arguments().value(1) == QLatin1String("--resave");
    const qsizetype arguments = app.arguments().size();
    if (save ? arguments != 4 : resave ? arguments < 3 || arguments > 5 : arguments != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // The locale the test programs pin, so that numbers in messages read the same.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto views = std::make_shared<RecordingViews>();
    views->State = QStringLiteral("Edit");
    setDocViews(views);
    auto ui = std::make_shared<rt::ScriptedUiServices>();
    ui->msgBoxAnswers.assign(1000, rt::vbCancel);
    rt::setUiServices(ui);
    AppVersion = QStringLiteral("2.1");
    const auto printMessages = [&] {
        for (const auto& box : ui->msgBoxCalls)
            std::printf("message %s\n", qPrintable(QString(box.prompt).replace(u'\r', u'|')));
    };

    // Adds items to the year, each in a line "... ment n° ..." of its data.
    const auto addItems = [](CalDocument& doc, int items) {
        for (int i = 0; i < items; ++i) {
            DayCell& cell = doc.Months(i % 12 + 1).Cells(kFirstCell + i / 12 % 42);
            EVItem item;
            item.Text = QStringLiteral("Élément n° %1 du grand calendrier").arg(i);
            ListAppend(cell, item);
        }
    };
    if (save) {
        CalDocument doc = BlankDocument(true);
        doc.Year = QStringLiteral("2004");
        doc.OpenMonth = QStringLiteral("00");
        addItems(doc, app.arguments()[3].toInt());
        std::printf("saved %d\n", SaveCalFile(app.arguments()[2], doc) ? 1 : 0);
        printMessages();
        return 0;
    }
    if (resave) {
        const QString file = app.arguments()[2];
        std::printf("read %d\n", LoadCalFile(file, CurDoc) ? 1 : 0);
        std::fflush(stdout);
        char line[16];
        (void)std::fgets(line, sizeof line, stdin);
        addItems(CurDoc, app.arguments().value(3).toInt());
        const QString target = app.arguments().value(4, file);
        std::printf("saved %d\n", SaveCalFile(target, CurDoc) ? 1 : 0);
        printMessages();
        return 0;
    }

    bool read = false;
    {
        CalDocument doc;
        read = LoadCalFile(app.arguments()[1], doc);
    }
    std::printf("read %d\n", read ? 1 : 0);
    printMessages();
    std::printf("vmhwm %ld\n", peakResidentKiB());
    std::printf("cpu %ld\n", processorMilliseconds());
    return 0;
}
