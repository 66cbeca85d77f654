#include "cal_reader.h"

#include "cal_limits.h"
#include "core/file_output.h"
#include "core/numeric.h"
#include "core/resources.h"
#include "core/rt_error.h"
#include "core/system.h"
#include "core/threads.h"
#include "core/ui_services.h"
#include "core/zip_archive.h"
#include "doc_state.h"
#include "doc_views.h"
#include "money_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

[[noreturn]] void badFormat(const QString& what) {
    throw rt::RtError(ErrBadFileFormat, QStringLiteral("Format de fichier incorrect : ") + what,
                      QString::fromLatin1(rt::kAppTitle));
}

// A file beyond the document's limits: the writer never makes one.
[[noreturn]] void beyondLimits(int32_t number, const QString& why) {
    throw rt::RtError(number, why, QString::fromLatin1(rt::kAppTitle));
}

void readHeader(CalDocument& Doc, CalTextReader& In) {
    Doc.Author = In.S();
    Doc.OpenMonth = In.S();
    Doc.Year = In.S();
    // Every view of the document lays out its days for this year: a year no calendar can
    // show is refused here rather than failing later, outside the reader.
    const double year = rt::Val(Doc.Year);
    if (!(year >= 1 && year <= 9999))
        badFormat(QStringLiteral("année « %1 » à la ligne %2").arg(Doc.Year).arg(In.LineNumber()));
    Doc.EmbedPictures = In.B();
}

// The text of an item whose kind is read after it: a money text keeps the blanks its name
// begins with, so that the name and the amount stay where they were written.
QString textOfKind(const QString& Text, int32_t Kind) {
    return HasMoneyText(Kind) ? Text : rt::LTrimBlanks(Text);
}

void readDebtsSavings(CalDocument& Doc, CalTextReader& In) {
    const int16_t count = In.Count(3);
    DEList& list = Doc.DebtsSavings;
    list.Items.assign(size_t(count), DEItem());
    for (DEItem& de : list.Items) {
        de.StartDate = In.D();
        de.IsSaving = In.B();
        de.Text = In.MS();
    }
    list.Count = count;
}

// False on the thread that reads a document ahead: the events are the main thread's.
thread_local bool eventsRunAmidItems = true;

// Before each month after the first, the events that came meanwhile run, user input held back:
// the window, shown just before the reading began, is drawn while the items are read. The X
// server then copies that frame while the rest is read, instead of the window waiting for the
// copy when it next paints.
void readDayItems(CalDocument& Doc, CalTextReader& In, bool WithSourceKey) {
    const int linesEach = WithSourceKey ? 9 : 8;
    qint64 items = 0;
    for (int m = 1; m <= 12; ++m) {
        if (m > 1 && eventsRunAmidItems) rt::DoEventsNoInput();
        for (int c = kFirstCell; c <= kLastCell; ++c) {
            DayCell& cell = Doc.Months(m).Cells(c);
            const int16_t count = In.Count(linesEach);
            items += count;
            if (items > kMaxDayItems) beyondLimits(ErrBadFileFormat, TooManyItemsText());
            cell.Items.assign(size_t(count), EVItem());
            for (EVItem& ev : cell.Items) {
                ev.AlarmDaysBefore = In.L();
                ev.AlarmOn = In.B();
                ev.Sound = In.I();
                ev.Checked = In.B();
                const QString text = In.MS();
                ev.Kind = In.L();
                ev.Text = textOfKind(text, ev.Kind);
                ev.Colour = In.L();
                ev.PictureFile = In.S();
                if (WithSourceKey) ev.SourceKey = In.S();
            }
            cell.Count = count;
        }
    }
}

void readImageItem(ImageItem& Image, CalTextReader& In) {
    Image.Mode = In.L();
    Image.FileName = In.S();
    Image.UseDefault = In.B();
}

void readColourSet(ColourSet& Colours, CalTextReader& In) {
    for (int32_t* colour : {&Colours.CellBack, &Colours.DayText, &Colours.TodayText,
                            &Colours.SelCellBack, &Colours.EventText, &Colours.HeaderBack,
                            &Colours.HeaderText, &Colours.IncomeText, &Colours.ExpenseText})
        *colour = In.L();
    In.R();
    Colours.ShowGrid = In.B();
    Colours.UseDefault = In.B();
}

// Backgrounds and colours, the same in every layout.
void readDisplay(CalDocument& Doc, CalTextReader& In) {
    readImageItem(Doc.DefaultBackground, In);
    for (int m = 1; m <= 12; ++m)
        readImageItem(Doc.Months(m).Background, In);
    readColourSet(Doc.DefaultColours, In);
    for (int m = 1; m <= 12; ++m)
        readColourSet(Doc.Months(m).Colours, In);
}

void setStep(int resourceId) {
    views().SetLoadingCaption(1, rt::LoadResString(resourceId));
    rt::DoEventsNoInput();
}

// Paths come from files and settings: a relative one would depend on the working folder, and a
// device or pipe could block or never end.
bool isPictureFile(const QString& FileName) {
    const QFileInfo info(FileName);
    return !FileName.isEmpty() && info.isAbsolute() && info.isFile();
}

// The file a picture's name leads to, links followed, by which a file named by many items or
// through many links is read once; none when it cannot be told.
std::optional<rt::FileIdentity> pictureFileIdentity(const QString& FileName) {
    struct stat st {};
    if (!isPictureFile(FileName) || ::stat(rt::FileNameBytes(FileName).constData(), &st) != 0)
        return std::nullopt;
    return rt::FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

struct FileIdentityHash {
    size_t operator()(const rt::FileIdentity& id) const {
        return qHashMulti(0, id.device, id.inode);
    }
};

// What decoding a picture setting's picture would take: its archive entry's, or its own
// file's. An entry longer than a stream lets peek is read whole to tell.
rt::PictureCost pictureCost(rt::ZipReader& Zip, const QString& FileName, const QString& EntryName,
                            bool Embedded, qint64 WorkLeft) {
    if (!Embedded) {
        if (!isPictureFile(FileName)) return {};
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return rt::PictureDecodingCost(file, WorkLeft);
    }
    std::unique_ptr<QIODevice> entry = Zip.open(EntryName);
    if (!entry) return {};
    rt::PictureCost cost = rt::PictureDecodingCost(*entry, WorkLeft);
    if (cost.check != rt::PictureCheck::Unseen) return cost;
    entry = Zip.open(EntryName);
    if (!entry) return {};
    QBuffer bytes;
    bytes.setData(entry->read(std::max<qint64>(0, Zip.declaredSize(EntryName))));
    bytes.open(QIODevice::ReadOnly);
    return rt::PictureDecodingCost(bytes, WorkLeft);
}

// Refuses, before any picture is decoded, a document whose pictures would take more memory than
// the limits allow, by the sizes their files give, or more work to decode than the limit, by
// what their bytes tell; memory first, the more telling reason. An embedded picture beyond the
// per-picture limit is refused too: the program never stores one. A picture file of its own
// beyond it is only not loaded, as any file that is no picture. A file named by several items
// or through several links (a user picks the same pictures again) is looked at and counted
// once; the memory of its picture is counted for every item, as the load counts it.
void checkDeclaredSizes(const CalDocument& Doc, rt::ZipReader& Zip) {
    const bool embedded = Doc.EmbedPictures != 0;
    qint64 total = 0;
    qint64 work = 0;
    const auto count = [&](const rt::PictureCost& cost) {
        work = std::min(work + cost.work, kMaxPicturesWork + 1);
        return cost.size;
    };
    std::unordered_map<rt::FileIdentity, QSize, FileIdentityHash> fileSizes;
    PictureFileTable<QSize> namedSizes;
    const auto fileSize = [&](const QString& name) {
        const std::optional<rt::FileIdentity> id = pictureFileIdentity(name);
        if (!id) return QSize();
        const auto known = fileSizes.find(*id);
        if (known != fileSizes.end()) return known->second;
        const QSize size = count(pictureCost(Zip, name, QString(), false, kMaxPicturesWork - work));
        fileSizes.emplace(*id, size);
        return size;
    };
    ForEachDocumentPicture(Doc, [&](const rt::Picture&, const QString& name, const QString& entry) {
        const QSize size = embedded
                               ? count(pictureCost(Zip, name, entry, true, kMaxPicturesWork - work))
                               : namedSizes.get(name, fileSize);
        if (qint64(size.width()) * size.height() > kMaxPicturePixels) {
            if (!embedded) return;
            beyondLimits(rt::ErrOutOfMemory, PictureTooLargeText(name, size));
        }
        total += rt::DecodedBytes(size);
        if (total > kMaxPictureBytes) beyondLimits(rt::ErrOutOfMemory, PicturesTooLargeText());
    });
    if (work > kMaxPicturesWork) beyondLimits(rt::ErrInvalidPicture, rt::LoadResString(10034));
}

// Pictures of one read that are reported each in a box of their own; the rest are counted in
// one box at the end, so that a document with a great many missing pictures still opens.
constexpr int kPictureMessages = 10;

// The start of every message about a document file: reading or writing failed, and its name.
QString fileMessageHead(const QString& FileName, int32_t Writing) {
    const QString cr = QStringLiteral("\r");
    return rt::LoadResString(Writing != 0 ? 10033 : 10032) + cr + rt::TrimBlanks(FileName) + cr +
           cr;
}

void showMorePicturesNotLoaded(const QString& FileName, int Count) {
    const QString cr = QStringLiteral("\r");
    rt::MsgBox(fileMessageHead(FileName, 0) + rt::LoadResString(10034) + cr + cr +
                   rt::LoadResString(10168).arg(Count),
               rt::vbCritical | rt::vbOKOnly, rt::LoadResString(10036));
}

// An embedded picture from its archive entry, decoded from memory. A damaged entry raises, as
// every damaged part of the archive; a missing one or one that is no picture gives false.
bool loadEmbeddedPicture(rt::ZipReader& Zip, const QString& EntryName, rt::Picture& Picture) {
    Picture = rt::Picture::empty();
    if (!Zip.contains(EntryName)) return false;
    const QByteArray bytes = Zip.read(EntryName);
    try {
        Picture = rt::LoadPictureData(bytes, kMaxPicturePixels);
        return true;
    } catch (const rt::RtError&) {
        return false;
    }
}

// Pictures loaded from their own files: a file named by many items or through many links is
// loaded once, and each item gets a picture object of its own with its pixels, as loading the
// file again gives. Forgotten when the user is shown a message, since files may change
// meanwhile.
class PictureFileLoads {
public:
    bool load(const QString& FileName, rt::Picture& Picture) {
        std::optional<rt::Picture>* known = nullptr;
        if (const std::optional<rt::FileIdentity>& id = files_.get(FileName, pictureFileIdentity)) {
            known = &loaded_[*id];
            if (*known) {
                Picture = rt::Picture::fromImage((*known)->image());
                return true;
            }
        }
        ImageItem work;
        work.FileName = FileName;
        const bool loaded = LoadImageItemPicture(work);
        Picture = work.Picture;
        if (loaded && known) *known = Picture;
        return loaded;
    }
    void forget() {
        files_.clear();
        loaded_.clear();
    }

private:
    // The file each name leads to, told once a name.
    PictureFileTable<std::optional<rt::FileIdentity>> files_;
    // None while the file has not loaded.
    std::unordered_map<rt::FileIdentity, std::optional<rt::Picture>, FileIdentityHash> loaded_;
};

// Loads the pictures the document names: from the archive's entries, or from their own files.
// The memory the decoded pictures take, with the texts their files gave them, is counted as they
// come and may not pass the limit, whatever their files claimed.
void loadPictures(CalDocument& Doc, rt::ZipReader& Zip, const QString& FileName) {
    const bool embedded = Doc.EmbedPictures != 0;
    checkDeclaredSizes(Doc, Zip);

    qint64 decoded = 0;
    int failed = 0;
    PictureFileLoads files;
    // A background's name is a QString, an item's a RareText.
    ForEachDocumentPicture(Doc, [&](rt::Picture& picture, auto& name, const QString& entry) {
        // The setting keeps the path the user chose; only the picture comes from the entry.
        const bool loaded =
            embedded ? loadEmbeddedPicture(Zip, entry, picture) : files.load(name, picture);
        if (loaded) {
            decoded += rt::HeldBytes(picture.image());
            if (decoded > kMaxPictureBytes)
                beyondLimits(rt::ErrOutOfMemory, PicturesTooLargeText());
            return;
        }
        const bool shown = ++failed <= kPictureMessages;
        if (embedded) {
            if (shown) ShowCalFileError(FileName, CalFileError::EmbeddedPicture, 0, nullptr, name);
            return;
        }
        if (shown) {
            ShowCalFileError(FileName, CalFileError::PictureFileError, 0, nullptr, name);
            files.forget();
        }
        name.clear();
    });
    if (failed > kPictureMessages) showMorePicturesNotLoaded(FileName, failed - kPictureMessages);
}

// Reads the values of the text into Doc in the layout its version line names; false when the
// version is unknown.
bool readValues(CalDocument& Doc, CalTextReader& In) {
    switch (LayoutOfVersion(In.Value().toString())) {
    case CalLayout::V21:
        return ReadCalData21(Doc, In);
    case CalLayout::V20:
        return ReadCalData20(Doc, In);
    case CalLayout::Unknown:
        break;
    }
    return false;
}

// The limits every archive of a document is opened with.
rt::ZipLimits documentZipLimits() {
    rt::ZipLimits limits;
    limits.MaxEntries = kMaxEntries;
    limits.MaxTotalSize = kMaxExtractedBytes;
    return limits;
}

// Refuses an archive without the data entry, or whose entry declares more than the limit.
void checkDataEntry(const rt::ZipReader& Zip) {
    if (!Zip.contains(kCalDataEntry)) rt::raise(rt::ErrFileNotFound);
    if (Zip.declaredSize(kCalDataEntry) > kMaxDataBytes)
        beyondLimits(ErrBadFileFormat, DataTooLargeText());
}

// A reading ahead that is let go: it stops at the next block of its text.
struct ReadingStopped {};

// Reads "caldata.cal" into Doc as it comes out of the archive, and the entry to its end; false
// when the version is unknown. With Stop, raises ReadingStopped once a stop is asked.
bool readAsItComes(CalDocument& Doc, rt::ZipReader& Zip, std::stop_token Stop = {}) {
    CalTextReader::Source text = Zip.stream(kCalDataEntry);
    if (Stop.stop_possible())
        text = [Stop, next = std::move(text)](char* to, qsizetype size) {
            if (Stop.stop_requested()) throw ReadingStopped();
            return next(to, size);
        };
    CalTextReader in(std::move(text), CalTextReader::kUncounted);
    const bool known = readValues(Doc, in);
    in.ReadToEnd();
    return known;
}

// Reads "caldata.cal" from the archive into Doc. False when the version is unknown (already
// reported). The text is never held whole: it is read as it comes out of the archive, and the
// entry is checked whole once read to its end. Should anything fail, it is read again from the
// start, the entry checked and its lines counted first, then its values, so that a damaged
// entry or text fails as it would read whole: the entry's fault first, then the first fault
// of the text in its order, a count of records against the lines left.
bool readData(const QString& FileName, CalDocument& Doc, rt::ZipReader& Zip) {
    checkDataEntry(Zip);
    const CalDocument before = Doc;
    try {
        if (readAsItComes(Doc, Zip)) return true;
    } catch (const rt::RtError&) {
        Doc = before;
        CalLineCounter lines;
        Zip.readBlocks(kCalDataEntry,
                       [&](const char* bytes, qsizetype size) { lines.add(bytes, size); });
        CalTextReader in(Zip.readAgain(kCalDataEntry), lines.lines());
        if (readValues(Doc, in)) return true;
    }
    ShowCalFileError(FileName, CalFileError::UnknownVersion, 0, nullptr, QString());
    return false;
}

// What tells that a file is still the one read: the file, its size and its times.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& FileName) {
    struct stat st {};
    if (::stat(rt::FileNameBytes(FileName).constData(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

} // namespace

// A document's records read on a task of their own, into a blank that the open would read
// them into: an open that starts from an equal blank takes the document whole.
struct CalFileReadAheadState {
    QString FileName;
    BlankDefaults From; // what the blank read into carries
    CalDocument Doc;
    bool Read = false; // the text read whole without a fault, the file unchanged meanwhile
    bool Taken = false;
    FileStamp Stamp;
    rt::Task Reading; // last: stopped and waited for before the rest goes
};

namespace {

// The reading ahead that the next open may take; set while a CalFileReadAhead lives.
CalFileReadAheadState* pendingReadAhead = nullptr;

// The text of Ahead.FileName read as readData reads it at its first attempt, without a
// password and without events; any fault leaves Read false.
void readAheadOn(CalFileReadAheadState& Ahead, std::stop_token Stop) {
    eventsRunAmidItems = false;
    try {
        const std::optional<FileStamp> before = stampOf(Ahead.FileName);
        if (!before) return;
        rt::ZipReader zip(Ahead.FileName, QString(), documentZipLimits());
        checkDataEntry(zip);
        if (!readAsItComes(Ahead.Doc, zip, Stop)) return;
        Ahead.Stamp = *before;
        Ahead.Read = stampOf(Ahead.FileName) == before;
    } catch (...) {
        Ahead.Read = false;
    }
}

// Takes the document read ahead into Doc when it was read from the blank From and is of this
// file as Zip opened it, without a password; false, with Doc untouched, otherwise. The window
// is drawn meanwhile, as while a reading of its own goes on.
bool takeReadAhead(const QString& FileName, const QString& Password, const rt::ZipReader& Zip,
                   const BlankDefaults& From, CalDocument& Doc) {
    CalFileReadAheadState* ahead = std::exchange(pendingReadAhead, nullptr);
    if (!ahead) return false;
    while (!ahead->Reading.waitFor(std::chrono::milliseconds(2))) {
        rt::DoEventsNoInput();
        views().WhileReadingAhead();
    }
    ahead->Reading.wait();
    if (!ahead->Read || ahead->FileName != FileName || !Password.isEmpty() ||
        !(ahead->From == From))
        return false;
    const std::optional<FileStamp> now = stampOf(FileName);
    if (!now || !(*now == ahead->Stamp) ||
        !(Zip.identity() == rt::FileIdentity{quint64(now->device), quint64(now->inode)}))
        return false;
    Doc = std::move(ahead->Doc);
    ahead->Taken = true;
    return true;
}

// One whole attempt at reading, from a blank document and the archive opened afresh. Every
// entry is read into memory: nothing of the document is written anywhere. False when the
// version is unknown (already reported); raises the first run-time error.
bool readOnce(const QString& FileName, CalDocument& Doc, const QString& Password) {
    const BlankDefaults from = BlankDefaultsOf(CurDoc);
    Doc = BlankDocument(true);
    setStep(10029);
    Doc.Password = Password;
    rt::ZipReader zip(FileName, Doc.Password, documentZipLimits());
    // The digest of the file's bytes, which the next save of it compares, is made on a task of
    // its own while the document is read.
    QByteArray digest;
    rt::Task digesting(
        [fd = zip.descriptor(), &digest](std::stop_token) { digest = rt::digestOfOpenFile(fd); });
    rt::DoEventsNoInput();
    setStep(10030);

    if (!takeReadAhead(FileName, Password, zip, from, Doc) && !readData(FileName, Doc, zip))
        return false;

    setStep(10031);
    loadPictures(Doc, zip, FileName);
    Doc.FileName = FileName;
    digesting.wait();
    Doc.FileSeen = zip.seen(digest);
    // A document that reads well needs nothing that killed saves of it left behind.
    rt::removePartialFiles(FileName);
    return true;
}

// One whole reading as readOnce reads, which a save of the file that it meets holds up: it
// begins once no save holds the file, and is made again when a save wrote the file meanwhile,
// or holds it once the reading failed, since a file written in place is whole only once its
// save ends. So the reading gives the year before the save or after it, whole. A year still
// damaged once no save holds it, or after the wait's bound, fails as ever.
bool readBesideSaves(const QString& FileName, CalDocument& Doc, const QString& Password) {
    const auto until = rt::saveWaitEnd();
    const auto pastBound = [&] { return std::chrono::steady_clock::now() >= until; };
    for (;;) {
        rt::waitWhileSaving(FileName, until, [](bool waiting) {
            if (waiting) setStep(10172);
        });
        const rt::FileVersion before = rt::versionOfFile(FileName);
        try {
            if (!readOnce(FileName, Doc, Password)) return false;
            if (Doc.FileSeen.version == rt::versionOfFile(FileName) || pastBound()) return true;
        } catch (const rt::RtError&) {
            const bool saveMet =
                rt::saveHoldsFile(FileName) || rt::versionOfFile(FileName) != before;
            if (!saveMet || pastBound()) throw;
        }
    }
}

// Whether the archive at path reads whole: its directory opens and every entry reads to its end
// with the size and CRC it declares, and its data entry is encrypted when encrypted is (true,
// false, or unknown: either). Without a password, an encrypted entry counts as whole when the
// archive around it is, as nothing more can be told of it.
bool archiveReadsWhole(const QString& path, const QString& Password,
                       std::optional<bool> encrypted) {
    try {
        rt::ZipReader zip(path, Password, documentZipLimits());
        if (!zip.contains(kCalDataEntry)) return false;
        if (encrypted && zip.encrypted(kCalDataEntry) != *encrypted) return false;
        for (const QString& name : zip.names()) {
            try {
                zip.readBlocks(name, [](const char*, qsizetype) {});
            } catch (const rt::RtError& e) {
                if (e.Number != rt::ErrZipPassword || !Password.isEmpty()) return false;
            }
        }
        return true;
    } catch (const rt::RtError&) {
        return false;
    }
}

// Whether the year's data entry is encrypted, as far as its archive can tell; the password
// typed tells it when the archive's directory cannot be read.
std::optional<bool> yearIsEncrypted(const QString& FileName, const QString& Password) {
    try {
        const rt::ZipReader year(FileName, QString(), documentZipLimits());
        if (year.contains(kCalDataEntry)) return year.encrypted(kCalDataEntry);
    } catch (const rt::RtError&) {
    }
    if (!Password.isEmpty()) return true;
    return std::nullopt;
}

// Whether a file beside the year (copy) can be a copy this program kept of it: a regular file of
// the year's owner or of this user, shown to no one the year is not shown to.
bool canBeKeptCopy(const QString& FileName, const QString& copy) {
    struct stat year {};
    struct stat kept {};
    if (::lstat(rt::FileNameBytes(copy).constData(), &kept) != 0 || !S_ISREG(kept.st_mode))
        return false;
    const bool hasYear = ::stat(rt::FileNameBytes(FileName).constData(), &year) == 0;
    const mode_t shown = hasYear ? year.st_mode & 0077 : 0;
    const bool owner = kept.st_uid == ::geteuid() || (hasYear && kept.st_uid == year.st_uid);
    return owner && (kept.st_mode & 0077 & ~shown) == 0 &&
           (!hasYear || (kept.st_mode & 0070) == 0 || kept.st_gid == year.st_gid);
}

// What the reading error adds when the document does not read and a whole copy of it lies
// beside it, one that an interrupted save kept or did not finish renaming: its name, so that the
// user knows the year is not lost. Only a file that can be this year's is named: one a save of
// the year could have made, that reads whole as the year does, encrypted when it is. Nothing is
// removed or renamed.
QString wholeCopyNote(const QString& FileName, const QString& Password) {
    const QString cr = QStringLiteral("\r");
    const QStringList copies = rt::partialFilesOf(FileName);
    if (copies.isEmpty()) return QString();
    const std::optional<bool> encrypted = yearIsEncrypted(FileName, Password);
    for (const QString& copy : copies)
        if (canBeKeptCopy(FileName, copy) && archiveReadsWhole(copy, Password, encrypted))
            return cr + cr + rt::LoadResString(10170) + cr + QDir::toNativeSeparators(copy) + cr +
                   rt::LoadResString(10171);
    return QString();
}

} // namespace

CalFileReadAhead::CalFileReadAhead(const QString& FileName) {
    if (FileName.isEmpty() || pendingReadAhead) return;
    state_ = std::make_shared<CalFileReadAheadState>();
    CalFileReadAheadState& ahead = *state_;
    ahead.FileName = FileName;
    // An open puts a blank document in place before it reads: its blank takes that one's.
    ahead.From = BlankDefaultsOf(BlankDocumentFrom(BlankDefaultsOf(CurDoc)));
    ahead.Doc = BlankDocumentFrom(ahead.From);
    rt::PrepareArchiveNames();
    // The task holds what it reads into: it may outlive this object (see the destructor).
    ahead.Reading =
        rt::Task([state = state_](std::stop_token stop) { readAheadOn(*state, stop); });
    pendingReadAhead = &ahead;
}

bool CalFileReadAhead::Taken() const {
    return state_ && state_->Taken;
}

CalFileReadAhead::~CalFileReadAhead() {
    if (pendingReadAhead == state_.get()) pendingReadAhead = nullptr;
    // A reading not taken is asked to stop and let go rather than waited for: one held up by its
    // file (on a mount that does not answer, say) would hold a start that a close ended, and
    // with it the program's end, for as long as the file takes. The program's end waits for
    // the tasks it let go a bounded time at most.
    if (state_ && state_->Reading) {
        state_->Reading.requestStop();
        state_->Reading.release();
    }
}

bool ReadCalData21(CalDocument& Doc, CalTextReader& In) {
    readHeader(Doc, In);

    const int16_t aeCount = In.Count(8);
    Doc.AutoEvents.NextKey = In.L();
    Doc.AutoEvents.Items.assign(size_t(aeCount), AEItem());
    for (AEItem& ae : Doc.AutoEvents.Items) {
        ae.EndDate = In.D();
        ae.StartDate = In.D();
        ae.Day = In.I();
        ae.Month = In.I();
        ae.Key = In.S();
        ae.Recurrence = In.L();
        const QString text = In.MS();
        ae.Kind = In.L();
        ae.Text = textOfKind(text, ae.Kind);
    }
    Doc.AutoEvents.Count = aeCount;

    readDebtsSavings(Doc, In);

    const int16_t bdCount = In.Count(3);
    Doc.Birthdays.NextKey = In.L();
    Doc.Birthdays.Items.assign(size_t(bdCount), BDItem());
    for (BDItem& bd : Doc.Birthdays.Items) {
        bd.BirthDate = In.D();
        bd.Key = In.S();
        bd.Name = In.S();
    }
    Doc.Birthdays.Count = bdCount;

    readDayItems(Doc, In, true);
    readDisplay(Doc, In);
    return true;
}

bool ReadCalData20(CalDocument& Doc, CalTextReader& In) {
    readHeader(Doc, In);

    // No keys in this layout: they are issued in file order, as new auto-events get them.
    const int16_t aeCount = In.Count(6);
    Doc.AutoEvents.NextKey = 0;
    Doc.AutoEvents.Items.assign(size_t(aeCount), AEItem());
    for (AEItem& ae : Doc.AutoEvents.Items) {
        ae.EndDate = In.D();
        ae.StartDate = In.D();
        ae.Day = In.I();
        ae.Recurrence = In.L();
        const QString text = In.MS();
        ae.Kind = In.L();
        ae.Text = textOfKind(text, ae.Kind);
        ae.Month = 0;
        ++Doc.AutoEvents.NextKey;
        ae.Key = QStringLiteral("AE%1").arg(Doc.AutoEvents.NextKey, 16, 10, QLatin1Char('0'));
    }
    Doc.AutoEvents.Count = aeCount;

    readDebtsSavings(Doc, In);
    // No birthdays in this layout; the blank document's list stays empty.
    readDayItems(Doc, In, false);
    readDisplay(Doc, In);
    return true;
}

bool LoadCalFile(const QString& FileName, CalDocument& Doc) {
    rt::SetHourglass(true);
    if (views().AppState() != QLatin1String("Load")) views().SetMainMode(2);
    views().SetLoadingCaption(0, rt::LoadResString(10028));
    rt::DoEventsNoInput();

    bool read = false;
    int passwordTries = 0;
    QString password;
    for (;;) {
        try {
            read = readBesideSaves(FileName, Doc, password);
            break;
        } catch (const rt::RtError& e) {
            if (e.Number == rt::ErrZipPassword) {
                rt::SetHourglass(false);
                if (passwordTries >= 2) {
                    ShowCalFileError(FileName, CalFileError::InvalidPassword, 0, nullptr, QString(),
                                     wholeCopyNote(FileName, password));
                    break;
                }
                if (!views().AskPassword(QString())) break;
                password = PasswordHandOver;
                rt::SetHourglass(true);
                ++passwordTries;
                continue;
            }
            // The pictures decoded so far are let go before the user is asked: a document
            // refused for its pictures may hold up to the limit of them.
            ForEachDocumentPicture(Doc, [](rt::Picture& picture, const auto&, const QString&) {
                picture = rt::Picture::empty();
            });
            // Retry reads again from the start: a blank document, a new extraction, line 1.
            if (ShowCalFileError(FileName, CalFileError::OtherError, 0, &e, QString(),
                                 wholeCopyNote(FileName, password)) != rt::vbRetry)
                break;
        }
    }

    PasswordHandOver.clear();
    rt::SetHourglass(false);
    rt::DoEventsNoInput();
    return read;
}

int32_t ShowCalFileError(const QString& FileName, int32_t Code, int32_t Writing,
                         const rt::RtError* ErrorInfo, const QString& PictureName,
                         const QString& Note) {
    const QString cr = QStringLiteral("\r");
    QString prompt = fileMessageHead(FileName, Writing);
    int style = rt::vbCritical;
    const int32_t code = Writing != 0 ? int32_t(CalFileError::OtherError) : Code;
    switch (code) {
    case CalFileError::UnknownVersion:
        prompt += rt::LoadResString(10035);
        break;
    case CalFileError::EmbeddedPicture:
        prompt += rt::LoadResString(10034) + cr + cr + rt::LoadResString(10037) + cr +
                  rt::TrimBlanks(PictureName);
        break;
    case CalFileError::PictureFileError:
        prompt += rt::LoadResString(10034) + cr + cr + rt::LoadResString(10046) + cr +
                  rt::TrimBlanks(PictureName);
        break;
    case CalFileError::InvalidPassword:
        prompt += rt::LoadResString(10047);
        break;
    default: {
        const QString number = ErrorInfo ? QString::number(ErrorInfo->Number) : QString();
        const QString description = ErrorInfo ? ErrorInfo->Description : QString();
        const QString source = ErrorInfo ? ErrorInfo->Source : QString();
        prompt += rt::LoadResString(10038) + QStringLiteral("  ") + rt::TrimBlanks(number) + cr +
                  rt::LoadResString(10039) + QStringLiteral("  ") + rt::TrimBlanks(description) +
                  cr + rt::LoadResString(10040) + QStringLiteral("  ") + rt::TrimBlanks(source);
        style |= rt::vbRetryCancel;
        break;
    }
    }
    return rt::MsgBox(prompt + Note, style, rt::LoadResString(10036));
}

QString PictureTooLargeText(const QString& Name, QSize Size) {
    return rt::LoadResString(10161)
        .arg(Name)
        .arg(Size.width())
        .arg(Size.height())
        .arg(kMaxPicturePixels / 1'000'000);
}

QString PicturesTooLargeText() {
    return rt::LoadResString(10162).arg(kMaxPictureBytes >> 20);
}

QString TooManyPicturesText() {
    return rt::LoadResString(10163).arg(kMaxEntries - 1);
}

QString TooManyItemsText() {
    return rt::LoadResString(10164).arg(kMaxDayItems);
}

QString DataTooLargeText() {
    return rt::LoadResString(10165).arg(kMaxDataBytes >> 20);
}

QSize PictureSizeOfFile(const QString& FileName) {
    return isPictureFile(FileName) ? rt::PictureFileSize(FileName) : QSize();
}

bool LoadImageItemPicture(ImageItem& Image) {
    if (!isPictureFile(Image.FileName)) {
        Image.Picture = rt::Picture::empty();
        return false;
    }
    try {
        Image.Picture = rt::LoadPicture(Image.FileName, kMaxPicturePixels);
        return true;
    } catch (const rt::RtError&) {
        Image.Picture = rt::Picture::empty();
        return false;
    }
}
