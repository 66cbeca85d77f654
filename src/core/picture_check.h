#pragma once
// What a decoder would take to read a picture, beyond the pixels its header tells, looked at
// before any decoder is given the picture's bytes. Qt's decoders allocate what a file declares
// before they find whether the file holds it: libpng a chunk's whole declared length (and the
// text a compressed chunk inflates to), Qt's icon reader the declared length of the PNG it
// holds. They keep a picture's metadata several times over (the library's copy, Qt's UTF-16
// text, the description joined from it). And the icon reader makes its bitmap at the size the
// bitmap's own header gives, not the one it reports, and past Qt's allocation limit, which
// bounds what the other decoders make (picture.cpp); the GIF reader makes its logical screen,
// whatever size it reports, and reports none for a device that cannot seek. So a picture whose
// lengths run past the end of its data, or whose metadata passes kMaxPictureMetadataBytes, is
// refused, and one whose decoder would make more pixels than allowed is told apart.
//
// A decoder's work and memory beyond the picture are counted too. libjpeg keeps every
// coefficient of a progressive picture (or one of several scans) until its last scan, two
// bytes each, beside the image it makes, and goes through the whole picture at every scan;
// libpng inflates all the image data a file holds, rows or not. So a JPEG of more scans than
// an encoder writes, or whose scans would take more than a few seconds, and a PNG whose image
// data is longer than its rows could need, or inflates far beyond them, are refused; and a
// picture whose decoding, with its metadata, would take more memory than the pixels allowed
// take decoded, is told apart as one of too many pixels. Every other picture is left to its
// decoder as before.

#include <QIODevice>
#include <QSize>
#include <QtGlobal>

namespace rt {

// The bytes of a picture's metadata its decoder may keep: a PNG's text, colour profile, Exif
// and other chunks libpng holds whole, with the text its compressed chunks inflate to; a JPEG's
// comment, Exif and colour profile segments. Cameras and editors write some hundreds of KiB.
inline constexpr qint64 kMaxPictureMetadataBytes = qint64(16) << 20;
// The copies of that metadata held while a picture is decoded (a 4 x 4 PNG with 15 MiB of
// text grew the process by 78 MiB): counted with the image against the pixels allowed.
inline constexpr qint64 kPictureMetadataCopies = 6;

// The scans of a JPEG: the progressive pictures of libjpeg's encoders have 10, those of
// other encoders as many or a few more. libjpeg goes through the whole picture at every one.
inline constexpr int kMaxJpegScans = 100;
// The blocks of 8 x 8 samples all the scans of a JPEG go through together. A block of a scan
// took up to 0.19 microseconds when the file gave next to no data for it (arithmetic coding
// restarted at every block): some 3 seconds for these. A progressive picture of the most
// pixels allowed with the coefficients it keeps, as libjpeg's encoder writes it, takes about 5
// million.
inline constexpr qint64 kMaxJpegScanBlocks = qint64(16) << 20;
// The bytes a PNG's image data may inflate to beyond its rows, which libpng inflates to the
// end before it warns of them: half a second of its work.
inline constexpr qint64 kMaxPngExtraImageBytes = qint64(256) << 20;

// The work of decoding a picture is counted in units of about a nanosecond of a processor of
// today, told from the picture's bytes before any decoder is given them: every byte read, every
// pixel made, and what each format's decoder does beyond that (the blocks every scan of a JPEG
// goes through, what a PNG's image data inflates to, the characters of the formats read one at
// a time). Each figure is what the slowest picture of its kind took per unit, measured on a
// busy machine of 8 cores, so that a picture takes no longer than it is counted for.
inline constexpr qint64 kPictureWorkPerByte = 3;      // reading the bytes, and bitmaps'
inline constexpr qint64 kPictureWorkPerPixel = 10;    // making a pixel
inline constexpr qint64 kJpegWorkPerScanBlock = 190;  // a block of 8 x 8 samples of a scan
inline constexpr qint64 kPngWorkPerPixel = 20;        // a pixel's row filters and conversion
inline constexpr qint64 kPngWorkPerInflatedByte = 2;  // a byte the image data inflates to
inline constexpr qint64 kGifWorkPerByte = 100;        // a byte of codes, each many pixels
inline constexpr qint64 kXpmWorkPerByte = 1000;       // a character of its text
inline constexpr qint64 kTextPictureWorkPerByte = 50; // a byte of the other formats

enum class PictureCheck {
    Sound,    // the decoder may be given the picture
    Damaged,  // a length runs past the end of the data, the metadata past its bound, or the
              // decoder's work past its own
    TooLarge, // the decoder would make a picture of more pixels, or take more memory, than
              // allowed
    Unseen,   // what must be looked at lies beyond what a device that cannot seek lets peek
};

// Looks at the picture whose bytes the device holds from where it stands, and leaves the
// device there (a device that cannot seek keeps what was peeked for its next reader). Whole:
// the picture is to be decoded; otherwise only its header is to be read, for its size, and
// only what that reads is looked at. With maxPixels above 0, a picture its decoder would make
// of more pixels than that, or whose decoding would take more memory than that many pixels
// decoded (kDecodedBytesPerPixel each), is TooLarge. DecodedSize, when given, receives the size
// of the image the decoder makes, as the picture's own header gives it, for the formats looked
// at here (PNG, JPEG, GIF, icons), even when what follows the header is Unseen; an invalid size
// otherwise. To be decoded, a picture must tell its size within the bytes a device that cannot
// seek lets peek, so that its size is known before anything is decoded.
// Work, when given and the picture is to be decoded (whole), receives the work of reading and
// decoding it, in the units above; the pixels of a format whose size is not looked at here
// (bitmaps aside) are not counted in it, as the picture's size is then unknown.
PictureCheck CheckPicture(QIODevice& device, bool whole, qint64 maxPixels,
                          QSize* decodedSize = nullptr, qint64* work = nullptr);

} // namespace rt
