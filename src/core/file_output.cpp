#include "file_output.h"

#include "resources.h"
#include "rt_error.h"
#include "system.h"
#include "ui_services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <poll.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rt {

namespace {

void (*saveStepHook)(SaveStep) = nullptr;
int saveLockWaitMs = 30000;

void reachStep(SaveStep step) {
    if (saveStepHook) saveStepHook(step);
}

// The runtime's error number for a system error while creating or writing a file.
int32_t errorNumberOfErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file size limit: no more room for this file
        return ErrDiskFull;
    case EIO:
        return ErrDeviceIO;
    default:
        return ErrPathFileAccess;
    }
}

// What the number alone does not say of a system error.
QString causeOfErrno(int err) {
    switch (err) {
    case EFBIG:
        return QStringLiteral("la taille maximale d'un fichier est atteinte");
    case EDQUOT:
        return QStringLiteral("le quota de l'utilisateur est atteint");
    case EROFS:
        return QStringLiteral("le système de fichiers est en lecture seule");
    default:
        return QString();
    }
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QString nameOf(const QByteArray& path) {
    return QDir::toNativeSeparators(QFile::decodeName(path));
}

FileIdentity identityOf(const struct stat& st) {
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

FileVersion versionOf(const struct stat& st) {
    return FileVersion{identityOf(st), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                       qint64(st.st_mtim.tv_nsec)};
}

qint64 nanosecondsOf(const timespec& time) {
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

qint64 wallClockNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanosecondsOf(now);
}

// How long after a file's last change its stamp tells every later change apart: beyond the
// coarsest clock a file system keeps times with (two seconds), a later change gets later times.
constexpr qint64 kStampSettledNs = 2'000'000'000;

// Whether path still names the file open at fd.
bool stillNamed(int fd, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           identityOf(opened) == identityOf(named);
}

// Whether a write may follow the symbolic link at link: this user's or root's own, or in a
// folder where no one else may put a link (neither sticky nor writable by group or others).
// A link someone else planted in a shared folder could otherwise send the save onto any file
// of this user's.
bool linkIsTrusted(const QByteArray& link, const struct stat& st) {
    if (st.st_uid == ::geteuid() || st.st_uid == 0) return true;
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0) return false;
    return (folder.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) == 0;
}

// The path with its folder resolved as the system resolves it (links, "." and ".." taken in
// order), its last name kept; as given when the folder cannot be resolved. Two spellings of one
// file's name give one path.
QByteArray withRealFolder(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return path;
    const QByteArray name = path.mid(slash + 1);
    if (name == "." || name == "..") return path; // a folder's name, never a file's
    char real[PATH_MAX];
    if (!::realpath(slash == 0 ? "/" : path.left(slash).constData(), real)) return path;
    QByteArray folder(real);
    if (!folder.endsWith('/')) folder += '/';
    return folder + name;
}

// The file a write through path lands in: the end of its chain of symbolic links, each relative
// target taken from its own link's folder, to a name that is not a link (which may not exist
// yet), every folder on the way resolved. Empty, with the error number and its cause, when the
// chain loops or holds a link that is not trusted.
QByteArray endOfLinks(const QByteArray& path, int32_t& number, QString& cause) {
    QByteArray current =
        QFile::encodeName(QDir::current().absoluteFilePath(QFile::decodeName(path)));
    if (path.endsWith('/') && !current.endsWith('/')) current += '/'; // a folder's name stays one
    current = withRealFolder(current);
    for (int step = 0; step < 40; ++step) { // the system's own bound on a chain
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        if (!linkIsTrusted(current, st)) {
            number = ErrPermissionDenied;
            cause = QStringLiteral("le lien symbolique %1 a été fait par un autre utilisateur")
                        .arg(nameOf(current));
            return QByteArray();
        }
        char target[PATH_MAX];
        const ssize_t n = ::readlink(current.constData(), target, sizeof target);
        if (n <= 0) return current;
        const QByteArray next(target, int(n));
        current = withRealFolder(next.startsWith('/') ? next : folderOf(current) + '/' + next);
    }
    number = ErrPathFileAccess; // a loop
    cause = QString();
    return QByteArray();
}

// The start of the names of the files this program writes beside target: hidden, and used by
// this program alone, so that one left by a save that was killed can be told apart and removed.
// The document's own name is cut to leave room for the rest within the longest file name.
QByteArray partialPrefix(const QByteArray& target) {
    static const QByteArray tag = ".mirovanta-";
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray name = target.mid(slash + 1).left(NAME_MAX - 1 - tag.size() - 6);
    return target.left(slash + 1) + '.' + name + tag;
}

// A new partial file under prefix, private to this user and locked for as long as it is open,
// so that a removal of leftovers never takes a file a save still writes.
int createPartial(const QByteArray& prefix, QByteArray& name) {
    name = prefix + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        name.clear();
        return -1;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Calls take(path, fd, st) for each regular file under prefix that this user may read, opened
// for reading (never through a link) for the time of the call.
template <typename Take> void forEachPartial(const QByteArray& prefix, Take take) {
    const QByteArray folder = prefix.left(prefix.lastIndexOf('/') + 1);
    const QByteArray start = prefix.mid(folder.size());
    // The folder is opened as a file first, so that the descriptor the listing holds is one
    // every checker of descriptors sees made (ThreadSanitizer does not follow opendir's).
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != start.size() + 6 || !name.startsWith(start)) continue;
        const QByteArray path = folder + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) take(path, fd, st);
        ::close(fd);
    }
    ::closedir(dir);
}

// Removes the regular files of this user that earlier, interrupted saves left under prefix,
// but for one that a save still holds open: partial files, and the lock file.
void removeLeftOvers(const QByteArray& prefix) {
    const auto remove = [](const QByteArray& path, int fd, const struct stat& st) {
        // Once held, the name must still lead to it: the lock file is made anew after each
        // save, and the new one may be held.
        if (st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, path))
            ::unlink(path.constData());
    };
    forEachPartial(prefix, remove);
    const QByteArray lock = prefix + "lock";
    const int fd = ::open(lock.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) remove(lock, fd, st);
    ::close(fd);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the file at fd every extended attribute of the file at from (its access control list
// among them). False when one of them cannot be given.
bool copyAttributes(int from, int fd) {
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    QByteArray names(size, '\0');
    const ssize_t got = ::flistxattr(from, names.data(), size_t(names.size()));
    if (got < 0) return false;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        const ssize_t length = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (length < 0) return false;
        QByteArray value(length, '\0');
        const ssize_t read = ::fgetxattr(from, name.constData(), value.data(), size_t(length));
        if (read < 0 || ::fsetxattr(fd, name.constData(), value.constData(), size_t(read), 0) != 0)
            return false;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// The byte of a document that its saves lock, far beyond any document's data: a save with the
// lock file holds a read lock on it, which no reader can keep it from taking, and one without
// holds a write lock. So saves on either footing exclude one another, and anyone who may read
// the document can see that a save holds it.
constexpr off_t kSaveByte = 0x7ffffffe;

enum class Got { Taken, Busy, NoLocks };

Got tryFlock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Got::Taken;
        if (errno != EINTR) return errno == EWOULDBLOCK ? Got::Busy : Got::NoLocks;
    }
}

struct flock saveByte(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = kSaveByte;
    range.l_len = 1;
    return range;
}

// A lock of the open file description, not of the process: closing another descriptor of the
// file (reading the kept copy, a reading's check) leaves it held.
Got tryByteLock(int fd, short type) {
    struct flock range = saveByte(type);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return Got::Taken;
        if (errno != EINTR) return errno == EAGAIN || errno == EACCES ? Got::Busy : Got::NoLocks;
    }
}

// The lock on the save byte that keeps fd from taking one of type; l_type is F_UNLCK for none.
// Asked for a read lock, it names only a write lock.
struct flock blockerOf(int fd, short type) {
    struct flock range = saveByte(type);
    if (::fcntl(fd, F_OFD_GETLK, &range) != 0) range.l_type = F_UNLCK;
    return range;
}

// Whether a lock is one a save takes: on the save byte alone. A reading's lock on the whole
// file is not.
bool onSaveByte(const struct flock& lock) {
    return lock.l_type != F_UNLCK && lock.l_start == kSaveByte && lock.l_len == 1;
}

// Whether a save's write lock is on the save byte of the file open at fd.
bool saveWritesByte(int fd) {
    const struct flock writer = blockerOf(fd, F_RDLCK);
    return writer.l_type == F_WRLCK && onSaveByte(writer);
}

// Tries take() until it gives something else than Busy, or until the time given; a wait tells
// the test hook and shown as it begins (waiting is set then).
template <typename Take>
Got waitFor(Take take, Clock::time_point until, bool& waiting, const WaitShown& shown) {
    for (;;) {
        const Got got = take();
        if (got != Got::Busy) return got;
        if (!waiting) {
            waiting = true;
            reachStep(SaveStep::WaitForOtherSave);
            if (shown) shown(true);
        }
        if (Clock::now() >= until) return Got::Busy;
        ::poll(nullptr, 0, 10);
        DoEventsNoInput(); // the window still paints its hourglass and caption
    }
}

// The account entry of user, read into entry and buffer; nullptr when it has none.
const struct passwd* accountOf(uid_t user, struct passwd& entry, std::vector<char>& buffer) {
    buffer.resize(16384);
    struct passwd* found = nullptr;
    return ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 ? found : nullptr;
}

bool isMemberOf(uid_t user, gid_t group) {
    std::vector<char> buffer;
    struct passwd entry {};
    const struct passwd* found = accountOf(user, entry, buffer);
    if (!found) return false;
    if (found->pw_gid == group) return true;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
    }
    return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// The rights a lock file gives beyond its owner: those who may write the document, by the
// document's group (when the lock file has it) and by everyone. No one else may open it, not
// even to read, since a lock can be taken through any descriptor.
mode_t lockFileRights(const struct stat& document, bool sameGroup) {
    return (sameGroup && (document.st_mode & S_IWGRP) ? 0060 : 0) |
           ((document.st_mode & S_IWOTH) ? 0006 : 0);
}

// Whether a lock file found beside the document can only have been made, and only be opened,
// by those who may write the document: one that someone else planted must not hold its saves.
bool lockFileIsTrusted(const struct stat& lock, const struct stat& document) {
    if (!S_ISREG(lock.st_mode) ||
        (lock.st_mode & 0077 & ~lockFileRights(document, lock.st_gid == document.st_gid)) != 0)
        return false;
    if (lock.st_uid == ::geteuid() || lock.st_uid == 0 || lock.st_uid == document.st_uid ||
        (document.st_mode & S_IWOTH))
        return true;
    return (document.st_mode & S_IWGRP) && lock.st_gid == document.st_gid &&
           isMemberOf(lock.st_uid, document.st_gid);
}

// A new lock file at path, made whole under a partial name (prefix) with the document's group
// and the rights of those who may write it, then linked into place, so that no save ever finds
// a lock file half made. Held (flock) already. -1, errno set, when it cannot be made; EEXIST when
// something took the name meanwhile.
int makeLockFile(const QByteArray& path, const QByteArray& prefix, const struct stat& document) {
    QByteArray name;
    const int fd = createPartial(prefix, name);
    if (fd < 0) return -1;
    struct stat made {};
    const bool sameGroup =
        ::fstat(fd, &made) == 0 &&
        (made.st_gid == document.st_gid || ::fchown(fd, uid_t(-1), document.st_gid) == 0);
    int err = 0;
    if (::fchmod(fd, 0600 | lockFileRights(document, sameGroup)) != 0 ||
        ::link(name.constData(), path.constData()) != 0)
        err = errno;
    ::unlink(name.constData());
    if (err == 0) return fd;
    ::close(fd);
    errno = err;
    return -1;
}

// Removes what stands at path when this user may: a directory only when empty.
bool removeObject(const QByteArray& path, const struct stat& st) {
    return (S_ISDIR(st.st_mode) ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
}

// The lock file at path, opened, or made (under prefix, see makeLockFile); -1 when this user may
// do neither. Anything at its name that is not a lock file this user may open and trust (a pipe,
// a folder, a link, a file someone else made or that this user may not open) is removed where
// this user may remove it; planted is then what stays there, and owner whose it is.
int openLockFile(const QByteArray& path, const QByteArray& prefix, const struct stat& document,
                 QByteArray& planted, uint& owner) {
    planted.clear();
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat found {};
            if (::fstat(fd, &found) == 0 && lockFileIsTrusted(found, document)) return fd;
            ::close(fd);
        } else if (errno == ENOENT) { // none, or removed by the save that held it: made anew
            fd = makeLockFile(path, prefix, document);
            if (fd >= 0 || errno != EEXIST) return fd;
            continue;
        }
        struct stat there {};
        if (::lstat(path.constData(), &there) != 0) continue; // gone meanwhile
        if (removeObject(path, there)) continue;
        planted = path;
        owner = there.st_uid;
        return -1;
    }
    return -1;
}

// Whether a save holds the lock file at path: one this user may not open is taken to be held.
bool lockFileHeld(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// The name of the user uid, or its number when it has none.
QString userName(uint uid) {
    std::vector<char> buffer;
    struct passwd entry {};
    if (const struct passwd* found = accountOf(uid_t(uid), entry, buffer))
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

} // namespace

// The lock file of a save: once held, it is removed again before it is let go, so that nothing
// of it stays beside the document. A save that took it meanwhile finds it no longer named and
// takes the new one.
class LockFile {
public:
    LockFile(QByteArray path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~LockFile() {
        if (held_ && stillNamed(fd_, path_)) ::unlink(path_.constData());
        ::close(fd_);
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    int fd() const { return fd_; }
    void setHeld() { held_ = true; }

private:
    QByteArray path_;
    int fd_;
    bool held_ = false;
};

RtError fileError(int32_t number, const QString& path, const QString& cause) {
    QString description = errorDescription(number) + QStringLiteral(" : ") + path;
    const QFileInfo info(path);
    if (!cause.isEmpty())
        description += QStringLiteral(" (") + cause + u')';
    else if (number == ErrPathNotFound && !QFileInfo(info.absolutePath()).isDir())
        description += QStringLiteral(" (le dossier %1 n'existe pas)")
                           .arg(QDir::toNativeSeparators(info.absolutePath()));
    else if (number == ErrPathFileAccess && info.isDir())
        description += QStringLiteral(" (ce nom est celui d'un dossier)");
    return RtError(number, description, QString::fromLatin1(kAppTitle));
}

FileIdentity identityOfOpenFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? identityOf(st) : FileIdentity();
}

FileVersion versionOfOpenFile(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? versionOf(st) : FileVersion();
}

FileVersion versionOfFile(const QString& path) {
    struct stat st {};
    return ::stat(FileNameBytes(path).constData(), &st) == 0 ? versionOf(st) : FileVersion();
}

QByteArray digestOfBytes(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

QByteArray digestOfOpenFile(int fd) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, piece.data(), size_t(piece.size()), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return QByteArray();
        if (n == 0) return hash.result();
        hash.addData(QByteArrayView(piece.constData(), n));
        at += n;
    }
}

QByteArray resolvedFile(const QString& path) {
    int32_t number = 0;
    QString cause;
    const QByteArray end = endOfLinks(FileNameBytes(path), number, cause);
    return end.isEmpty() ? QFile::encodeName(QDir::current().absoluteFilePath(path)) : end;
}

FileSeen seenOfOpenFile(int fd, const QString& path, const QByteArray& digest) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FileSeen();
    return FileSeen{resolvedFile(path), versionOf(st), nanosecondsOf(st.st_ctim), wallClockNow(),
                    digest};
}

bool saveHoldsFile(const QString& path) {
    const int fd =
        ::open(FileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool held = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && saveWritesByte(fd);
    ::close(fd);
    return held;
}

void waitWhileSaving(const QString& path, Clock::time_point until, const WaitShown& shown) {
    bool waiting = false;
    waitFor([&] { return saveHoldsFile(path) ? Got::Busy : Got::Taken; }, until, waiting, shown);
    if (waiting && shown) shown(false);
}

void removePartialFiles(const QString& path) {
    int32_t number = 0;
    QString cause;
    const QByteArray end = endOfLinks(FileNameBytes(path), number, cause);
    if (!end.isEmpty()) removeLeftOvers(partialPrefix(end));
}

QStringList partialFilesOf(const QString& path) {
    int32_t number = 0;
    QString cause;
    const QByteArray end = endOfLinks(FileNameBytes(path), number, cause);
    if (end.isEmpty()) return {};
    std::vector<std::pair<std::pair<qint64, qint64>, QByteArray>> found;
    forEachPartial(partialPrefix(end), [&](const QByteArray& name, int, const struct stat& st) {
        found.push_back({{qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)}, name});
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    QStringList names;
    for (const auto& file : found)
        names.append(QFile::decodeName(file.second));
    return names;
}

void setSaveStepHook(void (*hook)(SaveStep)) {
    saveStepHook = hook;
}

void setSaveLockWait(int milliseconds) {
    saveLockWaitMs = milliseconds;
}

Clock::time_point saveWaitEnd() {
    return Clock::now() + std::chrono::milliseconds(saveLockWaitMs);
}

void prepareProcessSignals() {
    // A write beyond the file size limit then fails with EFBIG, which the file's writer
    // reports, instead of ending the program and every unsaved change with it.
    std::signal(SIGXFSZ, SIG_IGN);
}

FileOutput::FileOutput(const QString& path, Mode mode, const FileSeen& expected,
                       const WaitShown& shown, const QString& heldText)
    : path_(path), shown_(shown), heldText_(heldText) {
    if (mode == Mode::Direct) {
        file_ = FileNameBytes(path);
        // The user's umask decides who else may read it, as for any other program's file.
        fd_ = ::open(file_.constData(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd_ < 0) raiseErrno(errno);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            file_.clear(); // not ours to remove
            raiseErrno(EISDIR);
        }
    } else {
        openReplacement(expected);
    }
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void FileOutput::openReplacement(const FileSeen& expected) {
    int32_t number = 0;
    QString cause;
    // Every link of a chain stays a link: the file at its end is the one saved.
    final_ = endOfLinks(FileNameBytes(path_), number, cause);
    if (final_.isEmpty()) raiseNumber(number, cause);
    const QByteArray folder = folderOf(final_);
    struct stat folderStat {};
    if (::stat(folder.constData(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))
        raiseNumber(ErrPathNotFound);

    // Another save may put a new file in the place of the one this save waits for: a save over
    // a name that may take any file then goes on with the one there now, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat st {};
        if (::lstat(final_.constData(), &st) == 0) {
            if (openExisting(st, expected)) return;
            continue;
        }
        if (errno != ENOENT) raiseErrno(errno);
        // A new file: made beside its name, which it takes on commit.
        fd_ = createPartial(partialPrefix(final_), file_);
        if (fd_ < 0) {
            const int err = errno;
            if (err == EACCES || err == EPERM)
                raiseNumber(ErrPermissionDenied,
                            QStringLiteral("le dossier %1 n'est pas accessible en écriture")
                                .arg(nameOf(folder)));
            raiseErrno(err);
        }
        if (::fchmod(fd_, 0666 & ~currentUmask()) != 0) {
            const int err = errno;
            discard();
            raiseErrno(err);
        }
        return;
    }
    raiseNumber(ErrPathFileAccess,
                QStringLiteral("le fichier a été remplacé sur le disque pendant l'enregistrement"));
}

// Opens the existing file found at the name, waits until no other save holds it, and holds it
// until the commit ends; then chooses the road. False, with nothing held, when by then the name
// leads to another file.
bool FileOutput::openExisting(const struct stat& found, const FileSeen& expected) {
    if (!S_ISREG(found.st_mode)) raiseNumber(ErrPathFileAccess);
    const auto replaced = [this] {
        raiseNumber(ErrPathFileAccess,
                    QStringLiteral("le fichier a été remplacé sur le disque depuis "
                                   "l'ouverture du document ; enregistrez-le sous un autre nom"));
    };

    // The file itself is opened, which it must allow, and stays open: what is written in
    // place goes to this very file, whatever becomes of its name. It is opened for reading
    // too where it allows, so that its copy is read through the descriptor that holds the
    // lock.
    int target = ::open(final_.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    readable_ = target >= 0;
    if (target < 0 && (errno == EACCES || errno == EPERM))
        target = ::open(final_.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target < 0) {
        const int err = errno;
        // Another file put in the document's place, with other bytes, is said to be one.
        if (!expected.isNull() && final_ == expected.file &&
            identityOf(found) != expected.version.identity) {
            const int source =
                ::open(final_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            const QByteArray digest = source >= 0 ? digestOfOpenFile(source) : QByteArray();
            if (source >= 0) ::close(source);
            if (digest != expected.digest) replaced();
        }
        if (err == EACCES || err == EPERM)
            raiseNumber(ErrPermissionDenied,
                        QStringLiteral("le fichier n'est pas accessible en écriture"));
        raiseErrno(err);
    }
    holdAgainstOtherSaves(target, found);

    // Which file the name leads to, and what it holds, is told once this save holds it: a save
    // that held it before may have renamed a new file over it, or written in it.
    struct stat opened {};
    struct stat now {};
    const bool named = ::fstat(target, &opened) == 0 && ::lstat(final_.constData(), &now) == 0 &&
                       identityOf(opened) == identityOf(now);
    if (!named) {
        ::close(target);
        releaseLock();
        return false;
    }
    // The document's own file, whatever name the save was given: the same file, or the one
    // its name now leads to.
    if (!expected.isNull() &&
        (identityOf(opened) == expected.version.identity || final_ == expected.file) &&
        !unchangedSince(opened, target, expected)) {
        ::close(target);
        releaseLock();
        replaced();
    }
    existing_ = identityOf(opened);

    if (makeStandIn(opened, target)) {
        heldFd_ = target;
        return true;
    }
    // Written in place, through the descriptor opened above.
    inPlace_ = true;
    fd_ = target;
    return true;
}

// Whether the file open at target, now as given, holds what expected saw of it. Its stamp tells
// where it is the one seen and had settled when seen: the same file, size and times, its last
// change far enough behind the moment it was seen that any later one shows. Otherwise (the
// same tick of a coarse clock, a time put back, a touch, the same bytes put back by a rename)
// its bytes tell, read under this save's lock. A file whose bytes cannot be read is told by
// its stamp alone.
bool FileOutput::unchangedSince(const struct stat& now, int target,
                                const FileSeen& expected) const {
    const bool sameStamp = versionOf(now) == expected.version &&
                           nanosecondsOf(now.st_ctim) == expected.changedNanoseconds;
    if (sameStamp && expected.seenNanoseconds - expected.changedNanoseconds >= kStampSettledNs)
        return true;
    if (expected.digest.isEmpty()) return sameStamp;
    const int source =
        readable_ ? target
                  : ::open(final_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    QByteArray digest;
    if (source >= 0 && identityOfOpenFile(source) == identityOf(now))
        digest = digestOfOpenFile(source);
    if (source >= 0 && source != target) ::close(source);
    return digest.isEmpty() ? sameStamp : digest == expected.digest;
}

// Waits until no other save holds the file open at target (found at its name as file), then
// holds it until target is closed and the lock released. A file system without locks saves
// unlocked, as it always did. Raises, with target closed and nothing held, when the other save
// does not end in time.
void FileOutput::holdAgainstOtherSaves(int target, const struct stat& file) {
    const Clock::time_point until = saveWaitEnd();
    bool waiting = false;
    const auto giveUp = [&](const QString& cause) {
        ::close(target);
        releaseLock();
        raiseNumber(ErrPathFileAccess, cause);
    };
    const QString otherSave = QStringLiteral("un autre enregistrement de ce fichier est en cours ; "
                                             "réessayez dans un moment");

    // The lock file, where this user may open or make it. Only saves hold it.
    const QByteArray prefix = partialPrefix(final_);
    const QByteArray lockPath = prefix + "lock";
    for (;;) {
        const int fd = openLockFile(lockPath, prefix, file, planted_, plantedOwner_);
        if (fd < 0) break; // the folder cannot hold it: the file's own lock alone
        auto lock = std::make_unique<LockFile>(lockPath, fd);
        const Got got = waitFor([fd] { return tryFlock(fd); }, until, waiting, shown_);
        if (got == Got::Busy) giveUp(otherSave);
        // The save that held it removed it as it ended: the name may hold a new one now. Where
        // the file system has no locks, it is only removed again at the end.
        if (got == Got::NoLocks || stillNamed(fd, lockPath)) {
            lock->setHeld();
            lock_ = std::move(lock);
            break;
        }
        if (Clock::now() >= until) giveUp(otherSave);
    }

    // The file's own lock: a write lock on the save byte, which readings see and wait for.
    // With the lock file, no other save that has one runs: a write lock there is a save's
    // without it, waited for; a reading's read lock only turns this one into a read lock,
    // which still keeps out a save without the lock file.
    const bool readLockWill = lock_ && readable_;
    const auto take = [&] {
        const Got got = tryByteLock(target, F_WRLCK);
        if (got != Got::Busy || !readLockWill || blockerOf(target, F_RDLCK).l_type != F_UNLCK)
            return got;
        return tryByteLock(target, F_RDLCK);
    };
    if (waitFor(take, until, waiting, shown_) == Got::Busy)
        giveUp(whatHoldsFile(target, otherSave));
    if (waiting && shown_) shown_(false);
}

// Why this save could not take the file's own lock, in words: another save's write lock; or
// what stands at the lock file's name, and whose it is, since a save with the lock file would
// not have waited; or a save that holds the lock file and a read lock; or another program.
QString FileOutput::whatHoldsFile(int target, const QString& otherSave) const {
    if (saveWritesByte(target)) return otherSave;
    if (!planted_.isEmpty())
        return LoadResString(10174).arg(nameOf(planted_), userName(plantedOwner_));
    if (onSaveByte(blockerOf(target, F_WRLCK)) && lockFileHeld(partialPrefix(final_) + "lock"))
        return otherSave;
    return heldText_.isEmpty() ? otherSave : heldText_;
}

void FileOutput::releaseLock() {
    lock_.reset();
}

// Makes the new file that will take the place of the existing one, when it can be the same
// file in every way its owner can tell; false (and nothing made) otherwise.
bool FileOutput::makeStandIn(const struct stat& existing, int target) {
    const QByteArray folder = folderOf(final_);
    if (existing.st_uid != ::geteuid() || existing.st_nlink != 1 ||
        ::access(folder.constData(), W_OK | X_OK) != 0)
        return false;
    QByteArray name;
    const int fd = createPartial(partialPrefix(final_), name);
    if (fd < 0) return false;
    struct stat made {};
    // The group first: a change of owner or group may clear the set-id bits of the mode; the
    // access list last, since a change of mode changes its mask.
    const bool same =
        ::fstat(fd, &made) == 0 && made.st_dev == existing.st_dev &&
        (made.st_gid == existing.st_gid || ::fchown(fd, uid_t(-1), existing.st_gid) == 0) &&
        ::fchmod(fd, existing.st_mode & 07777) == 0 && copyAttributes(target, fd);
    if (!same) {
        ::close(fd);
        ::unlink(name.constData());
        return false;
    }
    fd_ = fd;
    file_ = name;
    return true;
}

FileOutput::~FileOutput() {
    discard();
}

void FileOutput::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !file_.isEmpty()) ::unlink(file_.constData());
    file_.clear();
    if (copyFd_ >= 0) {
        ::close(copyFd_);
        copyFd_ = -1;
    }
    if (heldFd_ >= 0) { // what another save waits for, once nothing of this one is left
        ::close(heldFd_);
        heldFd_ = -1;
    }
    releaseLock();
}

void FileOutput::raiseNumber(int32_t number, const QString& cause) const {
    throw fileError(number, path_, cause);
}

void FileOutput::raiseErrno(int err) const {
    raiseNumber(errorNumberOfErrno(err), causeOfErrno(err));
}

qint64 FileOutput::writeData(const char* data, qint64 size) {
    if (failedErrno_ != 0 || fd_ < 0) return -1;
    if (inPlace_) {
        const qint64 at = pos();
        if (at + size > buffer_.size()) buffer_.resize(at + size);
        std::memcpy(buffer_.data() + at, data, size_t(size));
        return size;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            failedErrno_ = errno;
            return -1;
        }
        done += n;
    }
    return done;
}

bool FileOutput::seek(qint64 pos) {
    if (fd_ < 0 || pos < 0) return false;
    if (!inPlace_ && ::lseek(fd_, off_t(pos), SEEK_SET) < 0) return false;
    return QIODevice::seek(pos);
}

qint64 FileOutput::size() const {
    if (inPlace_) return buffer_.size();
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : 0;
}

void FileOutput::writeAll(const char* data, qint64 size) {
    if (write(data, size) != size) {
        raiseIfFailed();
        raiseErrno(EIO);
    }
}

void FileOutput::raiseIfFailed() const {
    if (failedErrno_ != 0) raiseErrno(failedErrno_);
}

void FileOutput::pwriteAll(const char* data, qint64 size, qint64 offset) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseErrno(errno);
        }
        done += n;
    }
}

// Makes sure the file can hold length bytes before any of its old content is overwritten.
void FileOutput::reserve(qint64 length, qint64 oldLength) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(length) > limit.rlim_cur)
        raiseErrno(EFBIG);
    if (length == 0) return;
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, off_t(length)) == 0) return;
    const int err = errno;
    if (err != EOPNOTSUPP && err != ENOSYS) {
        ::ftruncate(fd_, off_t(oldLength)); // gives back what was reserved beyond the end
        raiseErrno(err);
    }
    // A file system that reserves nothing: the part beyond the old end is written first, so
    // that a full disk shows while the old content is still whole.
    if (length <= oldLength) return;
    try {
        pwriteAll(buffer_.constData() + oldLength, length - oldLength, oldLength);
    } catch (...) {
        ::ftruncate(fd_, off_t(oldLength));
        throw;
    }
}

// Keeps a copy of the old file beside it, where the folder allows, for as long as it is being
// overwritten: a save killed in the middle then leaves the old year under the copy's name. The
// copy shows no one more than the file does.
void FileOutput::keepCopy(const struct stat& existing) {
    if (::access(folderOf(final_).constData(), W_OK | X_OK) != 0) return;
    const int source =
        readable_ ? fd_
                  : ::open(final_.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (source < 0) return;
    QByteArray name;
    const int fd = identityOfOpenFile(source) == identityOf(existing)
                       ? createPartial(partialPrefix(final_), name)
                       : -1;
    bool copied = false;
    if (fd >= 0) {
        // With the file's group and access list it shows what the file shows; without them,
        // its owner alone may read it.
        const bool same =
            (existing.st_gid == ::getegid() || ::fchown(fd, uid_t(-1), existing.st_gid) == 0) &&
            ::fchmod(fd, existing.st_mode & 0777) == 0 && copyAttributes(fd_, fd);
        copied = same || ::fchmod(fd, existing.st_mode & 0700) == 0;
        QByteArray piece(256 * 1024, Qt::Uninitialized);
        // The old content only: the room reserved beyond its end may hold new bytes already.
        for (off_t at = 0;;) {
            if (!copied) break;
            const off_t left = existing.st_size - at;
            const ssize_t n = left <= 0 ? 0
                                        : ::pread(source, piece.data(),
                                                  size_t(std::min<off_t>(left, piece.size())), at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                copied = n == 0;
                break;
            }
            copied = ::write(fd, piece.constData(), size_t(n)) == n;
            at += n;
        }
        copied = copied && ::fsync(fd) == 0;
    }
    if (source != fd_) ::close(source);
    if (!copied) {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.constData());
        }
        return;
    }
    copy_ = name;
    copyFd_ = fd;
}

void FileOutput::commitInPlace() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) raiseErrno(errno);
    const qint64 length = buffer_.size();
    reserve(length, qint64(st.st_size));
    keepCopy(st);
    reachStep(SaveStep::Write);
    try {
        pwriteAll(buffer_.constData(), length, 0);
        reachStep(SaveStep::Written);
        // The file takes the length of this content, whatever it held before.
        if (::ftruncate(fd_, off_t(length)) != 0) raiseErrno(errno);
        if (::fsync(fd_) != 0) raiseErrno(errno);
    } catch (RtError& e) {
        // The old content may be half overwritten: its copy stays where the user can find it.
        if (!copy_.isEmpty())
            e.Description +=
                QStringLiteral(" (l'ancien fichier est gardé sous le nom %1)").arg(nameOf(copy_));
        throw;
    }
    written_ = digestOfBytes(buffer_);
    buffer_ = QByteArray();
    if (!copy_.isEmpty()) {
        ::unlink(copy_.constData());
        ::close(copyFd_);
        copyFd_ = -1;
        copy_.clear();
    }
}

void FileOutput::commit() {
    raiseIfFailed();
    if (fd_ < 0) raiseErrno(EBADF);
    if (inPlace_) {
        commitInPlace();
    } else if (!final_.isEmpty()) {
        // Some file systems report a full disk only when the data reaches it.
        if (::fsync(fd_) != 0) raiseErrno(errno);
        reachStep(SaveStep::Write);
        if (existing_.isNull()) {
            // A name that another file took in the meantime is not taken from it.
            if (::renameat2(AT_FDCWD, file_.constData(), AT_FDCWD, final_.constData(),
                            RENAME_NOREPLACE) != 0) {
                const int err = errno;
                if (err != EINVAL && err != ENOSYS) raiseErrno(err);
                if (::rename(file_.constData(), final_.constData()) != 0) raiseErrno(errno);
            }
        } else {
            struct stat st {};
            if (::lstat(final_.constData(), &st) != 0 || identityOf(st) != existing_)
                raiseNumber(ErrPathFileAccess,
                            QStringLiteral("le fichier a été remplacé sur le disque pendant "
                                           "l'enregistrement"));
            if (::rename(file_.constData(), final_.constData()) != 0) raiseErrno(errno);
        }
        // What the next save of this file compares with: the bytes as they lie in the file
        // (the archive's headers are written back over their places as it is made).
        written_ = digestOfOpenFile(fd_);
    }
    seen_ = seenOfOpenFile(fd_, path_, written_);
    if (!final_.isEmpty()) seen_.file = final_;
    const int fd = fd_;
    fd_ = -1;
    // Direct: a file whose last data the system could not take is removed again.
    if (::close(fd) != 0 && final_.isEmpty()) raiseErrno(errno);
    committed_ = true;
    if (heldFd_ >= 0) { // renamed over: another save may now go on with the name
        ::close(heldFd_);
        heldFd_ = -1;
    }
    releaseLock();
    QIODevice::close();
    // What earlier saves that were killed left beside the file.
    if (!final_.isEmpty()) removeLeftOvers(partialPrefix(final_));
}

} // namespace rt
