#include "picture_check.h"

#include "picture.h"

#include <QByteArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>
#include <zlib.h>

namespace rt {

namespace {

// Thrown when the bytes needed lie beyond what could be peeked.
struct NotSeen {};

// How far a device that cannot seek is peeked: the header region of a picture whose metadata
// is within its own bound. A picture to be decoded tells its size within it.
constexpr qint64 kMaxHeaderBytes = kMaxPictureMetadataBytes + (qint64(1) << 20);
// What is read at once from a device that can seek.
constexpr qint64 kReadBlock = qint64(64) << 10;

// The picture's bytes, by their offset from where the device stood. A device that can seek is
// read where needed, a block at a time, and put back; one that cannot is peeked, in windows
// twice as large each time, up to kMaxHeaderBytes.
class PictureBytes {
public:
    explicit PictureBytes(QIODevice& device)
        : device_(device), start_(device.pos()), size_(std::max<qint64>(0, device.size() - start_)),
          sequential_(device.isSequential()) {}
    ~PictureBytes() {
        if (!sequential_) device_.seek(start_);
    }
    PictureBytes(const PictureBytes&) = delete;
    PictureBytes& operator=(const PictureBytes&) = delete;

    qint64 size() const { return size_; }

    // Up to n bytes at offset, fewer at the end of the data.
    QByteArray at(qint64 offset, qint64 n) { return view(offset, n).toByteArray(); }

    // The same where they lie, read only until the next call.
    QByteArrayView view(qint64 offset, qint64 n) {
        n = std::clamp<qint64>(size_ - offset, 0, n);
        if (n == 0) return {};
        if (offset < windowStart_ || offset + n > windowStart_ + window_.size()) fill(offset, n);
        return QByteArrayView(window_).sliced(offset - windowStart_, n);
    }

    // The byte at offset, or -1 past the end of the data.
    int byte(qint64 offset) {
        if (offset >= size_) return -1;
        if (offset < windowStart_ || offset >= windowStart_ + window_.size()) fill(offset, 1);
        return uchar(window_[offset - windowStart_]);
    }

    // Between 1 and n bytes at offset (none at the end of the data), where they lie, until the
    // next call: fewer where the bytes a device that cannot seek lets peek end first.
    QByteArrayView some(qint64 offset, qint64 n) {
        const qint64 held = windowStart_ + window_.size() - offset;
        if (offset >= windowStart_ && held > 0)
            return QByteArrayView(window_).sliced(offset - windowStart_, std::min(n, held));
        if (sequential_ && offset < kMaxHeaderBytes) n = std::min(n, kMaxHeaderBytes - offset);
        return view(offset, n);
    }

private:
    void fill(qint64 offset, qint64 n) {
        if (sequential_) {
            const qint64 grown = std::max<qint64>(2 * window_.size(), kReadBlock);
            const qint64 wanted =
                std::min(size_, std::max(offset + n, std::min(grown, kMaxHeaderBytes)));
            if (wanted > kMaxHeaderBytes) throw NotSeen();
            window_ = device_.peek(wanted);
            if (offset + n > window_.size()) throw NotSeen();
            return;
        }
        if (!device_.seek(start_ + offset)) throw NotSeen();
        window_ = device_.read(std::max(n, kReadBlock));
        windowStart_ = offset;
        if (window_.size() < n) throw NotSeen();
    }

    QIODevice& device_;
    const qint64 start_;
    const qint64 size_;
    const bool sequential_;
    QByteArray window_;
    qint64 windowStart_ = 0;
};

// What decoding a picture takes, as its bytes tell before it is decoded.
struct Demand {
    QSize size;                                   // of the image the decoder makes
    qint64 bytesPerPixel = kDecodedBytesPerPixel; // held at once while it is made
    qint64 buffers = 0;                           // held beside the image meanwhile
    qint64 metadata = 0;                          // metadata the decoder keeps
    // The work of decoding it: each byte's, each pixel's (when its size is known here) and
    // what its format's decoder does beyond them.
    qint64 workPerByte = kTextPictureWorkPerByte;
    qint64 workPerPixel = kPictureWorkPerPixel;
    qint64 work = 0;
};

// A picture's size is looked for within the bytes a device that cannot seek lets peek: a picture
// to be decoded that tells it further is refused, as the size a document's pictures are counted
// by before any is decoded would be unknown; a header is read no further.
void sizeToldAt(qint64 offset, bool whole) {
    if (offset <= kMaxHeaderBytes) return;
    if (whole) throw PictureCheck::Damaged;
    throw NotSeen();
}

constexpr quint32 chunkType(const char (&name)[5]) {
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 |
           quint32(uchar(name[2])) << 8 | quint32(uchar(name[3]));
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Counts what a deflated stream, given a piece at a time, inflates to, up to a limit. The
// stream's own header is passed over as libpng does when it widens the window to read more
// files: a header that lies about its window still counts.
class InflatedCount {
public:
    explicit InflatedCount(qint64 limit) : limit_(limit) {
        ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
        if (!ok_) total_ = limit;
    }
    ~InflatedCount() {
        if (ok_) inflateEnd(&z_);
    }
    InflatedCount(const InflatedCount&) = delete;
    InflatedCount& operator=(const InflatedCount&) = delete;

    // The bytes inflated so far, up to and a little past the limit.
    qint64 total() const { return total_; }
    bool reachedLimit() const { return total_ >= limit_; }

    // False once the stream ends or breaks: libpng keeps no more than this either.
    bool feed(QByteArrayView bytes) {
        if (!ok_ || ended_ || reachedLimit()) return false;
        qsizetype skip = std::min<qsizetype>(header_, bytes.size());
        header_ -= skip;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + skip));
        z_.avail_in = uInt(bytes.size() - skip);
        while (z_.avail_in > 0 && !reachedLimit()) {
            z_.next_out = out_.data();
            z_.avail_out = uInt(out_.size());
            const int status = inflate(&z_, Z_NO_FLUSH);
            total_ += qint64(out_.size() - z_.avail_out);
            if (status != Z_OK) {
                ended_ = true;
                return false;
            }
        }
        return !reachedLimit();
    }

private:
    const qint64 limit_;
    z_stream z_{};
    bool ok_ = false;
    bool ended_ = false;
    qsizetype header_ = 2;
    qint64 total_ = 0;
    std::array<Bytef, 64 * 1024> out_;
};

// The bytes a deflated stream inflates to, counted up to limit: what libpng allocates for the
// text of a compressed chunk.
qint64 inflatedSize(const QByteArray& stream, qint64 limit) {
    if (stream.size() <= 2) return 0;
    InflatedCount count(limit);
    count.feed(stream);
    return count.total();
}

// The deflated stream of a compressed text or colour profile chunk, empty for the others:
// after the keyword and its null come the method (zTXt, iCCP), or the flag, the method, the
// language and the translated keyword (iTXt, compressed when the flag is 1).
QByteArray deflatedPart(quint32 type, const QByteArray& data) {
    qsizetype at = data.indexOf('\0');
    if (at < 0) return {};
    if (type == chunkType("zTXt") || type == chunkType("iCCP")) return data.mid(at + 2);
    if (type != chunkType("iTXt") || at + 2 >= data.size() || data[at + 1] != 1) return {};
    for (int field = 0; field < 2 && at >= 0; ++field)
        at = data.indexOf('\0', at + (field == 0 ? 3 : 1));
    return at < 0 ? QByteArray() : data.mid(at + 1);
}

// The bytes of a PNG's rows as the filter byte and the pixels of each row, every pass of an
// interlaced picture apart, and how many rows they make; a bound stands for more than any
// picture allowed could take.
struct PngRows {
    qint64 bytes = 0;
    qint64 count = 0;
};
PngRows pngRows(qint64 width, qint64 height, qint64 bitsPerPixel, bool interlaced) {
    constexpr qint64 kBeyond = qint64(1) << 50;
    struct Pass {
        int x, y, dx, dy;
    };
    static constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    static constexpr Pass kWhole[] = {{0, 0, 1, 1}};
    PngRows rows;
    for (const Pass& p :
         interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole)) {
        const qint64 across = width > p.x ? (width - p.x + p.dx - 1) / p.dx : 0;
        const qint64 down = height > p.y ? (height - p.y + p.dy - 1) / p.dy : 0;
        if (across == 0 || down == 0) continue;
        const qint64 rowBytes = 1 + (across * bitsPerPixel + 7) / 8;
        if (down > kBeyond / rowBytes) return {kBeyond, kBeyond};
        rows.bytes += down * rowBytes;
        rows.count += down;
    }
    return rows;
}

// The most a PNG's image data may take to hold its rows: each row stored as it is in a block
// of its own, or every byte in nine bits and more, as the simplest encoders write them.
qint64 pngDataBound(const PngRows& rows) {
    return rows.bytes + rows.bytes / 4 + 8 * rows.count + 1024;
}

// What a PNG's image data, the IDAT chunks from first on, inflates to, counted up to a little
// past limit.
qint64 pngDataInflated(PictureBytes& bytes, qint64 first, qint64 end, qint64 limit) {
    InflatedCount count(limit + 1);
    for (qint64 at = first; end - at >= 12;) {
        const QByteArrayView head = bytes.view(at, 8);
        const quint32 length = qFromBigEndian<quint32>(head.data());
        if (qFromBigEndian<quint32>(head.data() + 4) != chunkType("IDAT")) break;
        for (qint64 done = 0; done < length;) {
            const qint64 piece = std::min<qint64>(length - done, kReadBlock);
            if (!count.feed(bytes.view(at + 8 + done, piece))) return count.total();
            done += piece;
        }
        at += 12 + qint64(length);
    }
    return count.total();
}

// A PNG from start to end: every chunk lies within the data (the end chunk may lack its CRC,
// which Qt reads past), and the chunks libpng holds whole, with what their streams inflate to,
// stay within the metadata bound. The image data chunks are read a piece at a time, and
// chunks libpng does not know are passed over unread: they only have to lie within the data.
// Reading the header alone stops at the first image data chunk, where libpng does. A PNG to be
// decoded holds no more image data than its rows could need, and inflates to no more than
// kMaxPngExtraImageBytes beyond them.
PictureCheck checkPng(PictureBytes& bytes, qint64 start, qint64 end, bool whole, Demand& demand) {
    static constexpr quint32 kHeld[] = {chunkType("tEXt"), chunkType("zTXt"), chunkType("iTXt"),
                                        chunkType("iCCP"), chunkType("sPLT"), chunkType("pCAL"),
                                        chunkType("sCAL"), chunkType("eXIf")};
    demand.workPerByte = kPictureWorkPerByte;
    PngRows rows;
    qint64 imageData = 0;
    qint64 firstImageData = -1;
    for (qint64 at = start + 8; at < end;) {
        if (end - at < 8) return PictureCheck::Damaged;
        const QByteArrayView head = bytes.view(at, 8);
        const quint32 length = qFromBigEndian<quint32>(head.data());
        const quint32 type = qFromBigEndian<quint32>(head.data() + 4);
        const bool last = type == chunkType("IEND");
        if (length > 0x7fffffffu || qint64(length) + (last ? 0 : 4) > end - at - 8)
            return PictureCheck::Damaged;
        if (last) break;
        if (type == chunkType("IHDR") && at == start + 8 && length >= 13) {
            const QByteArray h = bytes.at(at + 8, 13);
            const qint64 width = qFromBigEndian<quint32>(h.constData());
            const qint64 height = qFromBigEndian<quint32>(h.constData() + 4);
            const int depth = uchar(h[8]);
            static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
            const int colour = uchar(h[9]);
            const int channels = colour < 7 ? kChannels[colour] : 0;
            if (width <= 0x7fffffff && height <= 0x7fffffff)
                demand.size = QSize(int(width), int(height));
            // Sixteen bits a channel is made at 8 bytes a pixel, then turned into 4.
            if (depth == 16) demand.bytesPerPixel = 8 + kDecodedBytesPerPixel;
            // An interlaced picture's rows are put together again at every pass.
            demand.workPerPixel = kPngWorkPerPixel * (h[12] != 0 ? 2 : 1);
            if (channels > 0) rows = pngRows(width, height, qint64(depth) * channels, h[12] != 0);
        }
        if (std::find(std::begin(kHeld), std::end(kHeld), type) != std::end(kHeld)) {
            demand.metadata += length;
            if (demand.metadata > kMaxPictureMetadataBytes) return PictureCheck::Damaged;
            if (type == chunkType("zTXt") || type == chunkType("iTXt") ||
                type == chunkType("iCCP")) {
                const QByteArray stream = deflatedPart(type, bytes.at(at + 8, length));
                demand.metadata +=
                    inflatedSize(stream, kMaxPictureMetadataBytes - demand.metadata + 1);
                if (demand.metadata > kMaxPictureMetadataBytes) return PictureCheck::Damaged;
            }
        }
        if (type == chunkType("IDAT")) {
            if (!whole) break;
            if (firstImageData < 0) firstImageData = at;
            imageData += length;
        }
        at += 12 + qint64(length);
    }
    if (!whole || rows.count == 0 || firstImageData < 0) return PictureCheck::Sound;
    if (imageData > pngDataBound(rows)) return PictureCheck::Damaged;
    // Deflate makes at most 1,032 bytes of one: only data that could make more than its rows
    // and a little is inflated here to tell, both the bound and the work of inflating it.
    constexpr qint64 kMostInflatedPerByte = 1032;
    constexpr qint64 kUntoldExtraBytes = qint64(256) << 10;
    qint64 inflated = std::min(imageData * kMostInflatedPerByte, rows.bytes + kUntoldExtraBytes);
    if (imageData > (rows.bytes + kUntoldExtraBytes) / kMostInflatedPerByte) {
        inflated = pngDataInflated(bytes, firstImageData, end, rows.bytes + kMaxPngExtraImageBytes);
        if (inflated > rows.bytes + kMaxPngExtraImageBytes) return PictureCheck::Damaged;
    }
    demand.work += inflated * kPngWorkPerInflatedByte;
    return PictureCheck::Sound;
}

// The next marker of a JPEG from offset at on, found as libjpeg finds one: past any other bytes
// (the data of a scan among them) and the fill bytes 0xFF before its code, which is neither 0
// nor 0xFF. Gives the code and the offset after it, or 0 at the end of the data.
std::pair<uchar, qint64> nextJpegMarker(PictureBytes& bytes, qint64 at) {
    bool afterFill = false;
    while (at < bytes.size()) {
        const QByteArrayView block = bytes.some(at, kReadBlock);
        const char* const begin = block.constData();
        const char* const end = begin + block.size();
        for (const char* p = begin; p < end;) {
            if (!afterFill) {
                const void* fill = std::memchr(p, 0xff, size_t(end - p));
                if (!fill) break;
                p = static_cast<const char*>(fill) + 1;
                afterFill = true;
                continue;
            }
            const uchar c = uchar(*p++);
            if (c == 0xff) continue;
            afterFill = false;
            if (c != 0) return {c, at + (p - begin)};
        }
        at += block.size();
    }
    return {0, bytes.size()};
}

// A JPEG's frame, as libjpeg lays out its components in blocks of 8 x 8 samples.
struct JpegFrame {
    struct Component {
        int id = 0;
        int across = 1, down = 1; // sampling factors
        qint64 blocksAcross = 0, blocksDown = 0;
    };
    bool seen = false;
    bool progressive = false;
    qint64 width = 0, height = 0;
    int mostAcross = 1, mostDown = 1;
    std::vector<Component> components;

    // False for a frame libjpeg refuses to read.
    bool read(uchar marker, const QByteArray& f) {
        seen = true;
        progressive = (marker & 3) == 2; // SOF2, SOF6, SOF10, SOF14
        if (f.size() < 6) return false;
        height = qFromBigEndian<quint16>(f.constData() + 1);
        width = qFromBigEndian<quint16>(f.constData() + 3);
        const int count = uchar(f[5]);
        if (f.size() < 6 + 3 * count) return false;
        for (int i = 0; i < count; ++i) {
            Component c;
            c.id = uchar(f[6 + 3 * i]);
            c.across = uchar(f[7 + 3 * i]) >> 4;
            c.down = uchar(f[7 + 3 * i]) & 15;
            if (c.across < 1 || c.across > 4 || c.down < 1 || c.down > 4) return false;
            mostAcross = std::max(mostAcross, c.across);
            mostDown = std::max(mostDown, c.down);
            components.push_back(c);
        }
        for (Component& c : components) {
            c.blocksAcross = (width * c.across + 8 * mostAcross - 1) / (8 * mostAcross);
            c.blocksDown = (height * c.down + 8 * mostDown - 1) / (8 * mostDown);
        }
        return true;
    }

    // The blocks a scan of these components goes through: one component's own, or the
    // picture's units of several components interleaved.
    qint64 blocksOfScan(const QByteArray& ids) const {
        qint64 blocks = 0;
        for (const char id : ids)
            for (const Component& c : components)
                if (c.id == uchar(id))
                    blocks +=
                        ids.size() == 1 ? c.blocksAcross * c.blocksDown : qint64(c.across) * c.down;
        if (ids.size() == 1) return blocks;
        const qint64 unitsAcross = (width + 8 * mostAcross - 1) / (8 * mostAcross);
        const qint64 unitsDown = (height + 8 * mostDown - 1) / (8 * mostDown);
        return blocks * unitsAcross * unitsDown;
    }

    // The coefficients libjpeg keeps for every block until the last scan, two bytes each, the
    // rows and columns of each component rounded up to its sampling.
    qint64 coefficientBytes() const {
        qint64 bytes = 0;
        for (const Component& c : components)
            bytes += (c.blocksAcross + c.across - 1) / c.across * c.across *
                     ((c.blocksDown + c.down - 1) / c.down * c.down) * 64 * 2;
        return bytes;
    }
};

// A JPEG's segments, found as libjpeg finds them: each lies within the data, and those Qt keeps
// (comments, Exif and colour profiles; libjpeg links each to the end of a list, so their count
// is bounded too) stay within the metadata bound. Reading the header alone stops at the first
// scan; a picture to be decoded is read to its end, where its scans are counted, with the
// blocks they go through, and the coefficients libjpeg keeps for a picture of several scans.
// libjpeg allocates no more than 64 KiB for a segment, so the declared lengths themselves take
// nothing more.
PictureCheck checkJpeg(PictureBytes& bytes, bool whole, Demand& demand) {
    constexpr uchar kScan = 0xda, kComment = 0xfe, kExif = 0xe1, kProfile = 0xe2, kEnd = 0xd9;
    constexpr int kMostKeptSegments = 1000;
    demand.workPerByte = kPictureWorkPerByte;
    JpegFrame frame;
    int kept = 0;
    int scans = 0;
    qint64 scanBlocks = 0;
    bool severalScans = false;
    for (qint64 at = 2;;) {
        const auto [marker, next] = nextJpegMarker(bytes, at);
        if (marker == 0) break;
        at = next;
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue; // no length
        if (marker == kEnd || marker == 0xd8) break;                        // libjpeg stops
        const QByteArrayView field = bytes.view(at, 2);
        if (field.size() < 2) return PictureCheck::Damaged;
        const qint64 length = qFromBigEndian<quint16>(field.data());
        if (length < 2 || length > bytes.size() - at) return PictureCheck::Damaged;
        const bool isFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (isFrame && !frame.seen) {
            sizeToldAt(at, whole);
            if (!frame.read(marker, bytes.at(at + 2, length - 2))) return PictureCheck::Damaged;
            demand.size = QSize(int(frame.width), int(frame.height));
        }
        if (marker == kComment || marker == kExif || marker == kProfile) {
            demand.metadata += length - 2;
            if (demand.metadata > kMaxPictureMetadataBytes || ++kept > kMostKeptSegments)
                return PictureCheck::Damaged;
        }
        if (marker == kScan) {
            if (!whole) break;
            const QByteArray scan = bytes.at(at + 2, length - 2);
            const QByteArray ids = scan.size() > 0 && 1 + 2 * uchar(scan[0]) <= scan.size()
                                       ? QByteArray(scan.constData() + 1, uchar(scan[0]) * 2)
                                       : QByteArray();
            QByteArray components;
            for (qsizetype i = 0; i < ids.size(); i += 2)
                components += ids[i];
            if (scans == 0) severalScans = components.size() < qsizetype(frame.components.size());
            scanBlocks += frame.blocksOfScan(components);
            if (++scans > kMaxJpegScans || scanBlocks > kMaxJpegScanBlocks)
                return PictureCheck::Damaged;
        }
        at += length;
    }
    if (whole && (frame.progressive || severalScans)) demand.buffers = frame.coefficientBytes();
    demand.work += scanBlocks * kJpegWorkPerScanBlock;
    return PictureCheck::Sound;
}

// A GIF's logical screen, the image Qt's reader makes whatever frames follow (a side of 0
// takes the first frame's extent), and the copy of the first frame it keeps when that frame
// is to be put back once shown. Read up to that frame, which is all the reader decodes.
PictureCheck checkGif(PictureBytes& bytes, bool whole, Demand& demand) {
    demand.workPerByte = kGifWorkPerByte;
    const QByteArray screen = bytes.at(6, 7);
    if (screen.size() < 7) return PictureCheck::Sound;
    int width = qFromLittleEndian<quint16>(screen.constData());
    int height = qFromLittleEndian<quint16>(screen.constData() + 2);
    qint64 at = 13;
    if (uchar(screen[4]) & 0x80) at += 3 * (2 << (uchar(screen[4]) & 7));
    constexpr int kPutBack = 3;
    int disposal = 0;
    const auto byteAt = [&](qint64 offset) {
        const int b = bytes.byte(offset);
        if (b < 0) throw PictureCheck::Sound; // the decoder finds no frame either
        return b;
    };
    for (int introducer; (introducer = byteAt(at++)) != ',';) {
        sizeToldAt(at, whole);
        if (introducer != '!') return PictureCheck::Sound; // the end, or no frame Qt reads
        const int label = byteAt(at++);
        // The reader takes the first block of a control or application extension whole, its
        // length 0 included, then passes over blocks up to one of length 0.
        if (label == 0xf9 || label == 0xff) {
            const int length = byteAt(at);
            // A control block of length 0 leaves the reader with what it held before.
            if (label == 0xf9) disposal = length > 0 ? (byteAt(at + 1) >> 2) & 7 : kPutBack;
            at += 1 + length;
        }
        for (int length; (length = byteAt(at++)) != 0;)
            at += length;
    }
    sizeToldAt(at, whole);
    const QByteArray frame = bytes.at(at, 8);
    if (frame.size() < 8) return PictureCheck::Sound;
    const int left = qFromLittleEndian<quint16>(frame.constData());
    const int top = qFromLittleEndian<quint16>(frame.constData() + 2);
    const int frameWidth = qFromLittleEndian<quint16>(frame.constData() + 4);
    const int frameHeight = qFromLittleEndian<quint16>(frame.constData() + 6);
    if (width == 0) width = left + frameWidth;
    if (height == 0) height = top + frameHeight;
    demand.size = QSize(width, height);
    if (disposal == kPutBack && width > 0 && height > 0) {
        const auto kept = [](int start, int length, int side) {
            const int last = std::max(0, std::min(start + length, side) - 1);
            return std::min(side - 1, last) - std::min(side - 1, start) + 1;
        };
        demand.buffers = qint64(std::max(0, kept(left, frameWidth, width))) *
                         std::max(0, kept(top, frameHeight, height)) * kDecodedBytesPerPixel;
    }
    return PictureCheck::Sound;
}

// An icon, as Qt's reader tells one from its directory, reads its first image: a PNG of the
// declared length, read at once, or a bitmap of the size its own header gives when the
// directory says 0 (256 and more), while the reader reports the directory's size. The
// bitmap is made, then turned to 32 bits a pixel with its mask.
PictureCheck checkIcon(PictureBytes& bytes, bool whole, Demand& demand) {
    const QByteArray dir = bytes.at(0, 22);
    if (dir.size() < 22) return PictureCheck::Sound;
    const char* d = dir.constData();
    const quint16 type = qFromLittleEndian<quint16>(d + 2);
    const bool cursor = type == 2;
    if (qFromLittleEndian<quint16>(d) != 0 || (type != 1 && !cursor) ||
        qFromLittleEndian<quint16>(d + 4) == 0 || d[9] != 0 ||
        (qFromLittleEndian<quint16>(d + 10) > 1 && !cursor) ||
        (qFromLittleEndian<quint16>(d + 12) > 32 && !cursor))
        return PictureCheck::Sound;
    const qint64 length = qFromLittleEndian<quint32>(d + 14);
    const qint64 offset = qFromLittleEndian<quint32>(d + 18);
    if (length < 40) return PictureCheck::Sound;
    demand.workPerByte = kPictureWorkPerByte;
    sizeToldAt(offset, whole);
    if (bytes.at(offset, 8).startsWith(QByteArrayView(kPngSignature, 8))) {
        if (length > bytes.size() - offset) return PictureCheck::Damaged;
        return checkPng(bytes, offset, offset + length, whole, demand);
    }
    const QByteArray header = bytes.at(offset, 40);
    if (header.size() < 40) return PictureCheck::Sound;
    const auto field = [&](int at) {
        return qint32(qFromLittleEndian<quint32>(header.constData() + at));
    };
    const qint64 width = uchar(d[6]) != 0 ? uchar(d[6]) : field(4);
    const qint64 height = uchar(d[7]) != 0 ? uchar(d[7]) : field(8) / 2;
    if (width > 0 && height > 0 && width <= 0x7fffffff && height <= 0x7fffffff)
        demand.size = QSize(int(width), int(height));
    demand.bytesPerPixel = 2 * kDecodedBytesPerPixel;
    return PictureCheck::Sound;
}

PictureCheck checkAny(PictureBytes& bytes, bool whole, Demand& demand) {
    const QByteArray magic = bytes.at(0, 8);
    if (magic.startsWith(QByteArrayView(kPngSignature, 8)))
        return checkPng(bytes, 0, bytes.size(), whole, demand);
    if (magic.startsWith("\xff\xd8")) return checkJpeg(bytes, whole, demand);
    if (magic.startsWith("GIF87a") || magic.startsWith("GIF89a"))
        return checkGif(bytes, whole, demand);
    // Bitmaps are read a row at a time; the text of an XPM, whose characters name colours,
    // takes the longest of all.
    if (magic.startsWith("BM")) demand.workPerByte = kPictureWorkPerByte;
    if (magic.startsWith("/* XPM")) demand.workPerByte = kXpmWorkPerByte;
    return checkIcon(bytes, whole, demand);
}

} // namespace

PictureCheck CheckPicture(QIODevice& device, bool whole, qint64 maxPixels, QSize* decodedSize,
                          qint64* work) {
    PictureBytes bytes(device);
    Demand demand;
    PictureCheck check = PictureCheck::Sound;
    try {
        check = checkAny(bytes, whole, demand);
    } catch (const NotSeen&) {
        check = PictureCheck::Unseen;
    } catch (PictureCheck refused) {
        check = refused;
    }
    const bool sized = demand.size.isValid() && !demand.size.isEmpty();
    if (decodedSize) *decodedSize = sized ? demand.size : QSize();
    if (work) {
        // Beyond any picture a decoder is given, and within 64 bits whatever it is counted.
        constexpr qint64 kMostPixels = qint64(1) << 40;
        const qint64 pixels =
            sized ? std::min(qint64(demand.size.width()) * demand.size.height(), kMostPixels) : 0;
        *work = whole
                    ? bytes.size() * demand.workPerByte + pixels * demand.workPerPixel + demand.work
                    : 0;
    }
    if (check != PictureCheck::Sound || !whole || maxPixels <= 0 || !sized) return check;
    const qint64 pixels = qint64(demand.size.width()) * demand.size.height();
    const qint64 memory =
        pixels * demand.bytesPerPixel + demand.buffers + demand.metadata * kPictureMetadataCopies;
    if (pixels > maxPixels || memory > maxPixels * kDecodedBytesPerPixel)
        return PictureCheck::TooLarge;
    return PictureCheck::Sound;
}

} // namespace rt
