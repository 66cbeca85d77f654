#pragma once
// A file written through the system's own calls, so that a failed write keeps its cause: a
// full disk, a full quota or the file size limit is run-time error 61 "Disque plein" naming
// the file that could not be written, whichever layer (an image writer, the zip component)
// was writing. Every error is raised as an rt::RtError.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct stat;

namespace rt {

class RtError;

// The error of a file that cannot be read or written, in the form every file error of the
// program takes: the description, then the path, then what is known of the cause in
// parentheses. A missing folder and a folder where the file should be are said in words.
RtError fileError(int32_t number, const QString& path, const QString& cause = QString());

// Which file a name led to: the device and inode the system gives it. Null for none.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool isNull() const { return device == 0 && inode == 0; }
    bool operator==(const FileIdentity&) const = default;
};
// The identity of an open file; null when the system cannot tell.
FileIdentity identityOfOpenFile(int fd);

// Which file a name led to and what it held then: its identity, size and time of last change
// of its content, to the nanosecond. A save compares it with what is there before it writes.
struct FileVersion {
    FileIdentity identity;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    bool isNull() const { return identity.isNull(); }
    bool operator==(const FileVersion&) const = default;
};
// The version of an open file, or of the file a path leads to; null when there is none.
FileVersion versionOfOpenFile(int fd);
FileVersion versionOfFile(const QString& path);

// What this program last read or wrote of a document: the file its name led to once resolved
// (through every symbolic link, "." and ".."), its version and time of status change as seen
// then, the moment it was seen (the system clock, in nanoseconds) and a digest of its bytes.
// A save of that same file, by whatever name, tells from it whether the file changed since:
// by its stamp where the stamp can tell, by its bytes otherwise.
struct FileSeen {
    QByteArray file; // the path resolved
    FileVersion version;
    qint64 changedNanoseconds = 0; // the time of its last status change
    qint64 seenNanoseconds = 0;
    QByteArray digest; // of its bytes; empty when they could not be read
    bool isNull() const { return version.isNull(); }
};
// What is seen now of the file open at fd, reached by path, whose bytes have the digest given.
FileSeen seenOfOpenFile(int fd, const QString& path, const QByteArray& digest);
// The digest a FileSeen keeps: of bytes in memory, or of the whole content of an open file
// (read from its start, without moving its offset); empty when it cannot be read.
QByteArray digestOfBytes(const QByteArray& bytes);
QByteArray digestOfOpenFile(int fd);
// The file a path leads to once its folder and its chain of symbolic links are resolved;
// the path made absolute when it cannot be resolved.
QByteArray resolvedFile(const QString& path);

// Removes the partial files that saves of the document at path left when they were killed:
// this user's own, and only those that no save still writes.
void removePartialFiles(const QString& path);
// The partial files that saves of the document at path left beside it, whoever made them and
// whether or not a save still writes them, newest first: what an interrupted save kept of the
// old document, or the new one a killed save did not finish.
QStringList partialFilesOf(const QString& path);

// The points of a save that tests hold it at: another save holds the file and this one (or a
// reading) begins to wait for it; this one holds the file and is about to write into it or
// rename over it; this one has written its content in place and has yet to cut the file to it.
enum class SaveStep { WaitForOtherSave, Write, Written };
// For tests: a function called at each of those points; null for none.
void setSaveStepHook(void (*hook)(SaveStep));
// How long a save waits for another save of the same file before it gives up, and a reading
// for a save it meets; for tests.
void setSaveLockWait(int milliseconds);
// The end of such a wait that begins now.
std::chrono::steady_clock::time_point saveWaitEnd();

// What a save or a reading shows of its wait for another save: Waiting(true) as it begins to
// wait, Waiting(false) once it goes on.
using WaitShown = std::function<void(bool waiting)>;

// Whether a save of this program holds the file at path now: a reading that meets one waits
// for its end before it reads, or reads again, since a file written in place is whole only
// once its save ends.
bool saveHoldsFile(const QString& path);
// Waits, until the time given at most, while a save holds the file at path (saveHoldsFile),
// letting the window paint.
void waitWhileSaving(const QString& path, std::chrono::steady_clock::time_point until,
                     const WaitShown& shown = nullptr);

// Makes the process survive what a desktop program meets: a write beyond the file size limit
// fails with its error instead of ending the program. Called once at start.
void prepareProcessSignals();

class LockFile;

class FileOutput : public QIODevice {
public:
    enum class Mode {
        // Creates or truncates the regular file at the path itself, never through a symbolic
        // link and never blocking on a special file that carries the name; removed again
        // unless committed. A new file gets the access rights the user's umask leaves.
        Direct,
        // Saves a document so that a failure leaves an earlier file of that name as it was,
        // and a success leaves the same file as far as its owner can tell. A chain of
        // symbolic links is followed to its end, which is the file saved; every link stays,
        // and a link another user may have planted (one not owned by this user or by root, in
        // a sticky or group- or world-writable folder) is refused.
        // - A new file, or an existing one that a new file can stand in for entirely (owned by
        //   this user, one link, its group, mode, access list and attributes copied, in a
        //   folder this user may write), is written beside it and renamed over it on commit.
        //   The new file is hidden under a name of this program's (".NAME.mirovanta-XXXXXX").
        // - Any other existing file is written in place: the content is kept in memory until
        //   commit, room for it is reserved first (a full disk or the size limit then fails
        //   before a byte of the old file is overwritten), and a copy of the old file is kept
        //   beside it under the same kind of name while it is overwritten, where the folder
        //   allows.
        // Saves of one existing file never interleave, whichever road each takes and whoever
        // makes them: each holds the file's lock from the moment it checks which file the name
        // leads to until its commit ends, and waits for another save that holds it (75 when
        // that takes too long). Only those who may write the file can take that lock: a lock
        // file beside it (".NAME.mirovanta-lock", readable and writable by those who may write
        // the file, made whole under a partial name and linked into place, removed at the
        // end), and with it a write lock on one byte of the file, which readings wait for; a
        // program's read lock there turns it into a read lock, so that a reader never holds a
        // save that has the lock file. Anything at the lock file's name that cannot be trusted
        // is removed where this user may; a save that can neither open nor make the lock file
        // takes the write lock alone, and says what holds it when it cannot (another program,
        // or what stands at the lock file's name and whose it is). Where the file system has
        // no locks, it saves unlocked.
        Replace,
    };

    // Opens for writing; raises when the file cannot be made (76 for a missing folder, 70 for
    // a folder or an earlier file that may not be written, 75 otherwise). Replace: when
    // expected is not null and the path leads, once this save holds it, to the file expected
    // saw (the same file, or whatever file is now at its resolved name), that file must hold
    // what it held then: the same stamp where the stamp can tell, the same bytes otherwise (75
    // saying that it was replaced when it does not). Shown is told of a wait for another save;
    // heldText is the cause the error of a wait that ends too early gives when it cannot tell
    // what holds the file.
    FileOutput(const QString& path, Mode mode, const FileSeen& expected = FileSeen(),
               const WaitShown& shown = nullptr, const QString& heldText = QString());
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    // The file named in error messages: the path given.
    const QString& path() const { return path_; }
    // The file written, as it is once committed, with the digest of what was written.
    const FileSeen& seen() const { return seen_; }

    // Writes everything or raises the write's error.
    void writeAll(const char* data, qint64 size);
    // Completes the file (Replace: its data on the disk, then in place of the path). Raises
    // the first error met, an earlier failed write's included.
    void commit();
    // Raises the error of an earlier failed write, if there was one.
    void raiseIfFailed() const;

    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Raises the error number with the file's path after its description.
    [[noreturn]] void raiseNumber(int32_t number, const QString& cause = QString()) const;
    [[noreturn]] void raiseErrno(int err) const;
    void openReplacement(const FileSeen& expected);
    bool openExisting(const ::stat& found, const FileSeen& expected);
    bool unchangedSince(const ::stat& now, int target, const FileSeen& expected) const;
    QString whatHoldsFile(int target, const QString& otherSave) const;
    void holdAgainstOtherSaves(int target, const ::stat& file);
    void releaseLock();
    bool makeStandIn(const ::stat& existing, int target);
    void commitInPlace();
    void reserve(qint64 length, qint64 oldLength);
    void keepCopy(const ::stat& existing);
    void pwriteAll(const char* data, qint64 size, qint64 offset);
    void discard();

    QString path_;     // the path given
    QByteArray file_;  // the file written: the path itself, or the new file beside it
    QByteArray final_; // Replace: the file saved
    QByteArray copy_;  // in place: the copy of the old file kept while it is overwritten
    int fd_ = -1;
    int copyFd_ = -1;
    int heldFd_ = -1;       // renamed over: the old file, held locked until the rename is done
    bool readable_ = false; // in place: the file was opened for reading too
    bool inPlace_ = false;
    QByteArray buffer_;     // in place: the content, written on commit
    FileIdentity existing_; // Replace: the file found at the path, if any
    FileSeen seen_;
    QByteArray written_; // Replace: the digest of the content written
    WaitShown shown_;
    QString heldText_;
    std::unique_ptr<LockFile> lock_; // Replace: the lock file held, if any
    QByteArray planted_;             // what stands at the lock file's name and could not go
    uint plantedOwner_ = 0;
    int failedErrno_ = 0;
    bool committed_ = false;
};

} // namespace rt
