/*
 * Answers what the program asks of its machine (time, primary screen, user folders, command line)
 * through one replaceable SystemInfo that sys() returns and setSystem swaps, for example for a
 * FixedSystemInfo. It also keeps the program's raw argument bytes and a mutex-guarded table from
 * file names to the bytes they came as, so a name can be handed back to the file system unchanged.
 */
#include "system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>
#include <mutex>

namespace rt {

namespace {
std::shared_ptr<SystemInfo>& current() {
    // Made on first use; setSystem replaces what this reference holds, so sys() always sees the
    // latest object.
    static std::shared_ptr<SystemInfo> instance = std::make_shared<SystemInfo>();
    return instance;
}
} // namespace

QDateTime SystemInfo::now() const {
    return QDateTime::currentDateTime();
}

QSize SystemInfo::screenSize() const {
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->size();
    return {};
}

QRect SystemInfo::availableArea() const {
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return {};
}

// Available is preferred over Screen, and with neither valid the real primary screen is used. Both
// are in device pixels and are divided by Scale: Screen 2560 x 1440 with Scale 2 gives (0, 0,
// 1280, 720).
QRect FixedSystemInfo::availableArea() const {
    const QRect device = Available.isValid() ? Available
                         : Screen.isValid()  ? QRect(QPoint(0, 0), Screen)
                                             : QRect();
    if (!device.isValid()) return SystemInfo::availableArea();
    if (Scale <= 0) return device;
    const auto dip = [this](int v) { return int(std::lround(v / Scale)); };
    return QRect(dip(device.x()), dip(device.y()), dip(device.width()), dip(device.height()));
}

int SystemInfo::colorDepth() const {
    if (auto* screen = QGuiApplication::primaryScreen()) return screen->depth();
    // Without a primary screen, as without a GUI, 32 is reported.
    return 32;
}

QString SystemInfo::programFolder() const {
    return QCoreApplication::applicationDirPath();
}

QString SystemInfo::executableName() const {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

namespace {
QString userFolder(QStandardPaths::StandardLocation kind) {
    const QString folder = QStandardPaths::writableLocation(kind);
    // An empty location, or one that is not an existing folder, falls back to the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}
} // namespace

QString SystemInfo::documentsFolder() const {
    return userFolder(QStandardPaths::DocumentsLocation);
}

QString SystemInfo::picturesFolder() const {
    return userFolder(QStandardPaths::PicturesLocation);
}

namespace {
QList<QByteArray>& programArguments() {
    static QList<QByteArray> arguments;
    return arguments;
}

// The names remembered, and the lock a thread reading a file takes to look one up.
struct FileNameBytesTable {
    std::mutex mutex;
    QHash<QString, QByteArray> names;
};

FileNameBytesTable& fileNameBytes() {
    static FileNameBytesTable table;
    return table;
}
} // namespace

void SetProgramArguments(int argc, const char* const* argv) {
    // Cleared first so a later call replaces, not extends, the arguments; argv[0], the program
    // itself, is skipped.
    programArguments().clear();
    for (int i = 1; i < argc; ++i)
        programArguments().append(QByteArray(argv[i]));
}

QString SystemInfo::commandLine() const {
    QStringList args;
    // Without SetProgramArguments, Qt's own arguments are used, less the program's name.
    if (programArguments().isEmpty()) {
        args = QCoreApplication::arguments();
        if (!args.isEmpty()) args.removeFirst();
    } else {
        // Decoded as the file system's names are.
        for (const QByteArray& argument : programArguments())
            args.append(QFile::decodeName(argument));
    }
    return args.join(u' ');
}

QByteArray SystemInfo::commandLineBytes() const {
    if (programArguments().isEmpty()) return QFile::encodeName(commandLine());
    return programArguments().join(' ');
}

void RememberFileNameBytes(const QString& name, const QByteArray& bytes) {
    FileNameBytesTable& table = fileNameBytes();
    const std::lock_guard lock(table.mutex);
    table.names.insert(name, bytes);
}

QByteArray FileNameBytes(const QString& name) {
    FileNameBytesTable& table = fileNameBytes();
    const std::lock_guard lock(table.mutex);
    const auto it = table.names.constFind(name);
    // A name never remembered is encoded as the file system encodes names.
    return it != table.names.cend() ? *it : QFile::encodeName(name);
}

SystemInfo& sys() {
    return *current();
}

std::shared_ptr<SystemInfo> setSystem(std::shared_ptr<SystemInfo> system) {
    auto previous = current();
    // A null system restores a default SystemInfo, so sys() never dereferences null; the previous
    // one is returned to keep it alive for its holders.
    current() = system ? std::move(system) : std::make_shared<SystemInfo>();
    return previous;
}

} // namespace rt
