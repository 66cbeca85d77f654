/*
 * Helpers the test programs share: a capture of Qt warnings, PNG and JPEG byte streams put
 * together by hand with zlib and Qt's image writer, the fixed system info that answers for the
 * clock, screen and folders, an environment cut off from the machine's, and keyboard playback
 * through QTest. fixedSystem installs its object with rt::setSystem on first use, and
 * resetFixedSystem puts its fields back. The scratch folder is made once and roots every folder
 * that useOwnMachine and resetFixedSystem name, so all tests of one program share it.
 */
#include "test_support.h"

#include "platform/module_loader.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtEndian>
#include <ctime>
#include <zlib.h>

namespace testing_support {

namespace {
// The one log that collects at a time; while it is null, logWarning only passes messages on.
WarningLog* currentLog = nullptr;
// The handler that was installed before the newest WarningLog; every message goes on to it.
QtMessageHandler logPassedOn = nullptr;

// Only warnings are collected, but every message of any type still reaches the earlier handler, so
// the test's output stays as it would be without the log.
void logWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && currentLog) currentLog->messages << message;
    if (logPassedOn) logPassedOn(type, context, message);
}
} // namespace

// Installing the handler returns the one it replaces, which the destructor restores and logWarning
// forwards to.
WarningLog::WarningLog() : previous_(qInstallMessageHandler(logWarning)) {
    logPassedOn = previous_;
    currentLog = this;
}

// currentLog is cleared before the earlier handler comes back, so no message can reach a log that
// is being destroyed.
WarningLog::~WarningLog() {
    currentLog = nullptr;
    qInstallMessageHandler(previous_);
}

// The layout is length, 4-byte type, data, then a CRC-32 over type and data, numbers big-endian;
// the length counts the data only. The CRC slot is appended as zeros and filled at the chunk's
// last four bytes. Example: IEND with no data gives 12 bytes with length 0.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    chunk += body + QByteArray(4, '\0');
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        chunk.data() + chunk.size() - 4);
    return chunk;
}

// Qt writes the whole PNG into memory first; the bytes then go in 4 bytes before the first
// occurrence of the type text, that is before that chunk's length field, so they sit between two
// whole chunks.
QByteArray pngWith(const QImage& image, const char* before, const QByteArray& inserted) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    png.insert(png.indexOf(before) - 4, inserted);
    return png;
}

// Zeros are deflated 1 MiB at a time, so extra can be large without one huge buffer. Example: w 4,
// h 2, extra 3 gives 2 × (4 + 1) + 3 = 13 zero bytes to deflate.
QByteArray pngInflatingPastItsRows(int w, int h, qint64 extra) {
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray data;
    qint64 left = qint64(h) * (w + 1) + extra; // each row: its filter byte and its pixels
    // The last piece goes with Z_FINISH, which ends the loop; with h and extra both 0 the single
    // pass still finishes an empty stream.
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = uInt(piece);
        // deflate is called again for as long as it fills the whole output buffer, since it may
        // still hold output for the same input.
        do {
            char out[1 << 16];
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            data.append(out, qsizetype(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray header(13, '\0'); // 8 bits of grey, not interlaced
    qToBigEndian(quint32(w), header.data());
    qToBigEndian(quint32(h), header.data() + 4);
    header[8] = 8;
    // Signature, header, one data chunk and an empty end chunk, each with a correct CRC, so
    // nothing is amiss until the data is inflated past its rows.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data) +
           pngChunk("IEND", {});
}

// Qt's writer makes a 16 × 16 progressive JPEG; the rest edits its bytes in place.
QByteArray progressiveJpeg(QSize declared, int scans, bool arithmetic) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    // Walks the segments after the start marker, each step skipping the 2 marker bytes plus the
    // big-endian length after them; at + 9 keeps the writes at at + 5 to at + 8 inside the data.
    // Only the first segment with the marker byte sought is changed, its declared height and then
    // width, and its marker byte when arithmetic coding is asked.
    for (qsizetype at = 2; at + 9 < jpeg.size();
         at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2)) {
        if (uchar(jpeg[at + 1]) != 0xc2) continue;
        if (arithmetic) jpeg[at + 1] = char(0xca);
        qToBigEndian(quint16(declared.height()), jpeg.data() + at + 5);
        qToBigEndian(quint16(declared.width()), jpeg.data() + at + 7);
        break;
    }
    jpeg.chop(2);                                // the end marker, written again after the scans
    jpeg += QByteArray::fromHex("ffdd00040001"); // a restart at every block
    // Every added scan repeats the same header with no data after it; scans 0 adds none.
    jpeg += QByteArray::fromHex("ffda0008010100013f00").repeated(scans);
    return jpeg + QByteArray::fromHex("ffd9");
}

// While the object lives these folders replace the module search path; the destructor hands
// rt::setModuleFolders an empty list rather than the list in force before.
ModulesSearchedIn::ModulesSearchedIn(const QStringList& folders) {
    rt::setModuleFolders(folders);
}

ModulesSearchedIn::~ModulesSearchedIn() {
    rt::setModuleFolders({});
}

QDateTime fixedNow() {
    return QDateTime(QDate(2004, 3, 15), QTime(10, 0, 0));
}

// Static locals: the object is made and installed with rt::setSystem on the first call only, and
// every call returns that same object, which the shared_ptr keeps alive until the program ends.
rt::FixedSystemInfo& fixedSystem() {
    static auto system = std::make_shared<rt::FixedSystemInfo>();
    static bool installed = false;
    if (!installed) {
        rt::setSystem(system);
        installed = true;
    }
    return *system;
}

// Made on the first call and kept in a function static, so every caller gets the same path;
// QTemporaryDir removes the folder when the program ends.
QString scratchFolder() {
    static QTemporaryDir dir;
    return dir.path();
}

namespace {
// Makes the path with any missing parents; permissions are set only when some are asked, so other
// folders keep the default ones.
QString madeFolder(const QString& path, QFile::Permissions permissions = {}) {
    QDir().mkpath(path);
    if (permissions) QFile::setPermissions(path, permissions);
    return path;
}
// The value is encoded as Qt encodes file names for the system, so a non-ASCII scratch path
// reaches the variable as the file system expects.
void setVariable(const char* name, const QString& value) {
    qputenv(name, QFile::encodeName(value));
}
} // namespace

// Every folder it names lies under the scratch folder and is made here, so each variable points to
// a folder that exists.
void useOwnMachine() {
    const QString root = scratchFolder();
    const QString home = madeFolder(root + QStringLiteral("/home"));
    setVariable("HOME", home);
    setVariable("XDG_CONFIG_HOME", madeFolder(home + QStringLiteral("/.config")));
    setVariable("XDG_DATA_HOME", madeFolder(home + QStringLiteral("/.local/share")));
    setVariable("XDG_STATE_HOME", madeFolder(home + QStringLiteral("/.local/state")));
    setVariable("XDG_CACHE_HOME", madeFolder(home + QStringLiteral("/.cache")));
    // The single-instance socket lives here: another program's must not answer.
    setVariable("XDG_RUNTIME_DIR",
                madeFolder(root + QStringLiteral("/runtime"),
                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // CUPS asks the server named here, a socket nobody listens on; its client settings
    // (client.conf, lpoptions) come from an empty folder and the home folder; PRINTER and LPDEST
    // would name a default printer.
    setVariable("CUPS_SERVER", root + QStringLiteral("/no-cups-server.sock"));
    setVariable("CUPS_SERVERROOT", madeFolder(root + QStringLiteral("/cups-client")));
    for (const char* name : {"PRINTER", "LPDEST"})
        qunsetenv(name);

    // LC_ALL alone sets the locale (CTest gives each run its own); LANGUAGE would still choose
    // the languages of messages and of Qt's interface languages.
    for (const char* name : {"LANG", "LANGUAGE", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                             "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                             "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
        qunsetenv(name);
    // Only an unset or empty LC_ALL is replaced; the locale CTest gives a run stays as it came.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) qputenv("LC_ALL", "C.UTF-8");

    // The tests' clock is fixedSystem(); what converts between local time and UTC does so in
    // UTC.
    qputenv("TZ", "UTC");
    // Makes the C library read TZ again now, so local-time conversions in this process use UTC
    // from here on.
    tzset();

    // The user's own choices of scale, fonts, style and theme.
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
          "QT_QPA_PLATFORMTHEME", "QT_QUICK_CONTROLS_STYLE", "QT_IM_MODULE", "FONTCONFIG_FILE",
          "FONTCONFIG_PATH"})
        qunsetenv(name);
}

// groupadd and useradd need root; run as an ordinary user they fail and the result is false.
bool makeOrdinaryUsers() {
    // Test programs run side by side: the user database takes one change at a time.
    QProcess p;
    // flock holds the lock file while the shell runs. The group is made only when getent cannot
    // find it and each user only when id cannot; useradd adds no home folder, a group named after
    // the user, membership in mrvfamily and a login-refusing shell. Any failing command ends the
    // script with status 1.
    p.start(QStringLiteral("flock"),
            {QStringLiteral("/tmp/mirovanta-test-users.lock"), QStringLiteral("/bin/sh"),
             QStringLiteral("-c"),
             QStringLiteral("getent group mrvfamily >/dev/null || groupadd mrvfamily || exit 1\n"
                            "for u in mrvalice mrvbob; do id $u >/dev/null 2>&1 || useradd -M -U "
                            "-G mrvfamily -s /usr/sbin/nologin $u || exit 1; done")});
    // True only when the shell ended by itself within 60 seconds with status 0; a flock that
    // cannot start also gives false.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::optional<QString> desktopEntryProblems(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing tool means nothing was checked, which callers can tell apart from a pass.
    if (tool.isEmpty()) return std::nullopt;
    QProcess p;
    // Errors and warnings printed on either stream end up in one output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {path});
    // A validator that hangs gives a problem text rather than an endless wait.
    if (!p.waitForFinished(30000)) return QStringLiteral("desktop-file-validate did not end");
    const QString output = QString::fromUtf8(p.readAll());
    // A failure without output still gives a non-empty text, so only a pass with no output gives
    // "".
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("failed") : output;
    return output; // warnings and hints count as problems too
}

// The test main calls it once before the tests and again before each one through its listener, so
// a field a test changes is back for the next. The program folder is the program/bin folder the
// test main makes, and the command line is emptied.
void resetFixedSystem() {
    auto& s = fixedSystem();
    s.Now = fixedNow();
    s.Screen = QSize(1024, 768);
    s.Available = QRect();
    s.Scale = 1.0;
    s.Depth = 32;
    s.ProgramFolder = scratchFolder() + QStringLiteral("/program/bin");
    s.ExecutableName = QStringLiteral("mirovanta");
    s.DocumentsFolder = scratchFolder() + QStringLiteral("/home/Documents");
    s.PicturesFolder = scratchFolder() + QStringLiteral("/home/Images");
    s.CommandLine.clear();
}

// A step with no focused widget stops the playback and returns false; the steps before it have
// already been played.
bool userTypes(const std::vector<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) return false;
        if (const auto* text = std::get_if<QString>(&step)) {
            // Each character goes to the widget focused at that moment, so a key that moves the
            // focus sends the rest of the text to the new widget.
            for (qsizetype i = 0; i < text->size();) {
                // A character beyond ASCII comes as its text alone, as from a keyboard layout.
                const qsizetype n = text->at(i).isHighSurrogate() ? 2 : 1;
                const QString ch = text->mid(i, n);
                // ASCII goes through keyClick with its char, which QTest turns into a key code
                // with its text.
                if (ch[0].unicode() < 0x80)
                    QTest::keyClick(QApplication::focusWidget(), char(ch[0].unicode()));
                else
                    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                        ch, Qt::NoModifier);
                i += n;
            }
        } else {
            // A key with modifiers goes to the widget that had the focus when the step began.
            const QKeyCombination key = std::get<QKeyCombination>(step);
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        }
    }
    return true;
}

// The activation is handled before setFocus, so the widget gets its focus with the Tab reason in
// an active window.
void tabInto(QWidget* widget) {
    widget->window()->activateWindow();
    // The window system reports the activation as an event.
    QCoreApplication::processEvents();
    widget->setFocus(Qt::TabFocusReason);
}

} // namespace testing_support
