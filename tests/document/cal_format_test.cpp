/*
 * Tests of the calendar file helpers: the names of picture entries, the walk over a document's
 * pictures, the version line's layout, how a quoted value is cut from a line, and the text writer
 * and reader with their Windows-1252 bytes, line ends, number and date rules and record counts,
 * the last compared against the runtime's own conversions. The reader is run both on a whole byte
 * array and on a source given block by block, with and without a line count made beforehand by
 * CalLineCounter, and each pair must agree value for value and error for error. A last test covers
 * the table from picture file names to values.
 */
#include "core/cp1252.h"
#include "core/numeric.h"
#include "core/rt_error.h"
#include "document/cal_format.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Gives the Number of the rt::RtError that f throws, or 0 when f returns; any other exception
// passes through, so the tests compare errors as plain ints.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::RtError& e) {
        return e.Number;
    }
    return 0;
}

} // namespace

// Month and cell take at least two digits each and the item index at least four, wider numbers
// widening the name: (1, 7, 12345) gives 01, 07, 12345. A negative index keeps its sign inside the
// four places, -1 giving -001.
TEST(CalFormat, EntryNames) {
    EXPECT_EQ(BackgroundEntryName(0), QStringLiteral("bck.00"));
    EXPECT_EQ(BackgroundEntryName(12), QStringLiteral("bck.12"));
    EXPECT_EQ(ItemPictureEntryName(3, 9, 0), QStringLiteral("ev.03090000"));
    EXPECT_EQ(ItemPictureEntryName(12, 48, 2), QStringLiteral("ev.12480002"));
    EXPECT_EQ(ItemPictureEntryName(1, 7, 12345), QStringLiteral("ev.010712345"));
    EXPECT_EQ(ItemPictureEntryName(0, 100, 32767), QStringLiteral("ev.0010032767"));
    EXPECT_EQ(ItemPictureEntryName(2, 7, -1), QStringLiteral("ev.0207-001"));
    EXPECT_EQ(ItemPictureEntryName(10, 40, 32767), QStringLiteral("ev.104032767"));
    EXPECT_EQ(ItemPictureEntryName(123, 7, 0), QStringLiteral("ev.123070000"));
}

// With embedding off every named picture is visited, January's too though it shows the default,
// and no entry is named; with embedding on January's unused picture is left out and each entry is
// named by month, cell and the item's position.
TEST(CalFormat, DocumentPicturesAreVisitedInArchiveOrder) {
    CalDocument doc;
    doc.DefaultBackground.FileName = QStringLiteral("/p/fond.bmp");
    doc.Months(1).Background.FileName = QStringLiteral("/p/janvier.bmp");
    doc.Months(1).Background.UseDefault = -1; // shows the default background
    doc.Months(2).Background.FileName = QStringLiteral("/p/février.bmp");
    const auto item = [](const char* picture) {
        EVItem e;
        e.PictureFile = QString::fromUtf8(picture);
        return e;
    };
    ListAppend(doc.Months(2).Cells(9), item("/p/a.jpg"));
    // An item without a picture is not visited but keeps its place, so b.jpg, third in its cell,
    // is item 2 in ev.02090002.
    ListAppend(doc.Months(2).Cells(9), item(""));
    ListAppend(doc.Months(2).Cells(9), item("/p/b.jpg"));
    ListAppend(doc.Months(12).Cells(48), item("/p/c.jpg"));
    // Added with push_back instead of ListAppend: the walk does not reach it, as the visits and
    // the last check show.
    doc.Months(12).Cells(48).Items.push_back(item("/p/au-delà du compte.jpg"));

    const struct {
        int16_t embed;
        QStringList visits; // "file name > entry name"
    } cases[] = {
        {0, // no entries: their names are empty
         {"/p/fond.bmp > ", "/p/janvier.bmp > ", "/p/février.bmp > ", "/p/a.jpg > ", "/p/b.jpg > ",
          "/p/c.jpg > "}},
        {-1,
         {"/p/fond.bmp > bck.00", "/p/février.bmp > bck.02", "/p/a.jpg > ev.02090000",
          "/p/b.jpg > ev.02090002", "/p/c.jpg > ev.12480000"}},
    };
    for (const auto& c : cases) {
        doc.EmbedPictures = c.embed;
        QStringList visits;
        ForEachDocumentPicture(std::as_const(doc),
                               [&](const rt::Picture&, const QString& name, const QString& entry) {
                                   visits.append(name + QStringLiteral(" > ") + entry);
                               });
        EXPECT_EQ(visits, c.visits) << c.embed;
    }
    // A document that is not const hands out its settings to change.
    doc.EmbedPictures = 0;
    // The non-const walk passes each file name by reference, so clearing it here empties the
    // document's own fields.
    ForEachDocumentPicture(doc, [](rt::Picture&, auto& name, const QString&) { name.clear(); });
    EXPECT_TRUE(doc.DefaultBackground.FileName.isEmpty());
    EXPECT_TRUE(doc.Months(1).Background.FileName.isEmpty());
    EXPECT_TRUE(doc.Months(12).Cells(48).Items[0].PictureFile.isEmpty());
    // The item added with push_back was not handed out, so its name is untouched.
    EXPECT_FALSE(doc.Months(12).Cells(48).Items[1].PictureFile.isEmpty());
}

// Only blanks around the text are dropped, not a tab; 2.1 must match exactly, and 2.0 stands alone
// or with one of the suffixes Alpha.b, Beta 1 or Beta 2, in that case.
TEST(CalFormat, VersionLineNamesTheLayout) {
    const struct {
        const char* line;
        CalLayout layout;
    } cases[] = {
        {"2.1", CalLayout::V21},
        {"  2.1 ", CalLayout::V21},
        {"2.10", CalLayout::Unknown},
        {"1.9", CalLayout::Unknown},
        {"\t2.1", CalLayout::Unknown},
        {"", CalLayout::Unknown},
        {"2.0", CalLayout::V20},
        {"2.0 (Alpha.b)", CalLayout::V20},
        {"2.0 (Beta 1)", CalLayout::V20},
        {" 2.0 (Beta 2) ", CalLayout::V20},
        {"2.0 (beta 2)", CalLayout::Unknown},
        {"2.0 (Beta 3)", CalLayout::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutOfVersion(QString::fromUtf8(c.line)), c.layout) << c.line;
}

// The value runs from the first quote to the last, inner quotes kept and blanks outside dropped. A
// line with a single quote gives what follows it ("open" after a quote, nothing after x and a
// quote), a line without quotes is taken whole, and a CR before the final quote belongs to the
// value.
TEST(CalFormat, ValueRunsFromFirstToLastQuote) {
    const struct {
        const char* line;
        const char* value;
    } cases[] = {
        {"\"abc\"", "abc"},
        {"\"\"", ""},
        {"  \"x\"  ", "x"},
        {"\"Le \"grand\" livre\"", "Le \"grand\" livre"},
        {"\"open", "open"},
        {"no quotes", "no quotes"},
        {"\" padded \"", " padded "},
        {"\"", ""},
        {"x\"", ""},
        {"\"a\"b", "a"},
        {"\"a\"\r\"", "a\"\r"},
        {"\"\"\"", "\""},
    };
    // Each case also goes through the reader with CR LF, LF and no end, so a line end never shows
    // in a value.
    for (const auto& c : cases) {
        EXPECT_EQ(ValueOfLine(QString::fromUtf8(c.line)), QString::fromUtf8(c.value)) << c.line;
        // The reader takes the same value from the line, whatever ends it.
        for (const char* end : {"\r\n", "\n", ""})
            EXPECT_EQ(CalTextReader(QByteArray(c.line) + end).Value().toString(),
                      QString::fromUtf8(c.value))
                << c.line << " " << std::strlen(end);
    }
}

// Each value goes out quoted on a line of its own ending in CR LF, characters as Windows-1252
// bytes; each CR or LF inside a text becomes one blank, so CR LF gives two. MakeDate takes day,
// month, year, written year-month-day, and R writes an empty value: seven calls, seven lines.
TEST(CalFormat, WriterQuotesEachValueInWindows1252WithCrLf) {
    CalTextWriter out;
    out.S(QStringLiteral(" é€œ’ "));
    out.S(QStringLiteral("two\r\nlines\nhere\r"));
    out.I(-32768);
    out.L(16777215);
    out.B(1); // a raw flag value is written as stored
    out.D(MakeDate(9, 2, 2004));
    out.R();
    EXPECT_EQ(out.LineCount(), 7);
    EXPECT_EQ(out.Bytes(), QByteArray("\" \xE9\x80\x9C\x92 \"\r\n"
                                      "\"two  lines here \"\r\n"
                                      "\"-32768\"\r\n"
                                      "\"16777215\"\r\n"
                                      "\"1\"\r\n"
                                      "\"2004-02-09\"\r\n"
                                      "\"\"\r\n"));
}

TEST(CalFormat, ReaderConvertsEachKind) {
    CalTextReader in(QByteArray("\"  \tAuthor \xE9\x80 \"\r\n" // S: blanks trimmed, tab kept
                                "\"2.5\"\r\n\"3.5\"\r\n\"&HFF\"\r\n\"1 000\"\r\n" // I
                                "\"-2147483648\"\r\n"                             // L
                                "\"1\"\r\n\"0.0\"\r\n\"abc\"\r\n\"-5\"\n"         // B, LF alone
                                "\"2004-02-09\"\r\n"                              // D
                                "\"anything\"\r\n"                                // R
                                "\"last\""));                                     // no line end
    EXPECT_EQ(in.S(), QStringLiteral("\tAuthor é€"));
    EXPECT_EQ(in.I(), 2);
    EXPECT_EQ(in.I(), 4);
    EXPECT_EQ(in.I(), 255);
    EXPECT_EQ(in.I(), 1000);
    EXPECT_EQ(in.L(), INT32_MIN);
    EXPECT_EQ(in.B(), -1);
    EXPECT_EQ(in.B(), 0);
    EXPECT_EQ(in.B(), 0);
    EXPECT_EQ(in.B(), -1);
    const DateRec d = in.D();
    EXPECT_EQ(d.Year, 2004);
    EXPECT_EQ(d.Month, 2);
    EXPECT_EQ(d.Day, 9);
    in.R();
    EXPECT_EQ(in.S(), QStringLiteral("last"));
    EXPECT_EQ(in.LinesLeft(), 0);
    EXPECT_EQ(errorOf([&] { in.Value(); }), rt::ErrInputPastEnd);
}

namespace {
// A source that gives text at most `block` bytes at a time.
CalTextReader::Source blocksOf(const QByteArray& text, qsizetype block) {
    // The lambda keeps its own read position in at between calls; each call copies at most size
    // and block bytes, and 0 once the text is used up.
    return [text, block, at = qsizetype(0)](char* to, qsizetype size) mutable {
        const qsizetype n = std::min({size, block, text.size() - at});
        std::memcpy(to, text.constData() + at, size_t(n));
        at += n;
        return n;
    };
}
} // namespace

// A text taken a block at a time reads as the same text held whole, its lines counted before or
// not, whatever the blocks: lines across two blocks, a line longer than a block, CR LF split
// between blocks, LF alone and a last line without an end.
TEST(CalFormat, ReaderTakesTheTextInBlocksAsWhole) {
    // Blocks of 1, 2, 3 and 7 bytes put boundaries everywhere in the short lines, while 4096 and
    // 70000 both fall inside the 100000-byte line.
    const QByteArray text = QByteArray("\"2.1\"\r\n\"  Au \"teur\" \xE9\"\r\n\"\"\n") +
                            QByteArray("\"") + QByteArray(100000, 'x') + "\"\r\n\"-5\"\r" +
                            "\n\"\"\r\n\"last\"";
    for (bool counted : {true, false}) {
        for (qsizetype block : {1, 2, 3, 7, 4096, 70000}) {
            // The counter is fed the same blocks the reader will get, and must count as many lines
            // as the whole text holds.
            CalLineCounter lines;
            for (qsizetype at = 0; at < text.size(); at += block)
                lines.add(text.constData() + at, std::min(block, text.size() - at));
            // With kUncounted the reader learns the number of lines only by reading.
            CalTextReader blocks(blocksOf(text, block),
                                 counted ? lines.lines() : CalTextReader::kUncounted);
            CalTextReader whole(text);
            EXPECT_EQ(lines.lines(), whole.LinesLeft()) << block;
            // The whole reader sets the pace: the block reader must give the same value at each
            // line and then fail past the end the same way.
            while (whole.LinesLeft() > 0)
                EXPECT_EQ(blocks.Value().toString(), whole.Value().toString())
                    << block << " " << counted;
            EXPECT_EQ(errorOf([&] { blocks.Value(); }), rt::ErrInputPastEnd)
                << block << " " << counted;
        }
    }
}

// A count of records is checked against the lines left alike, the text's lines counted before
// or, uncounted, once the text has been read to its end.
TEST(CalFormat, ReaderChecksCountsOfUncountedTextsAsOfCountedOnes) {
    // Each expected error comes from a reader of the whole text, which knows its lines from the
    // start; the uncounted reader must report the same error, at Count or else at ReadToEnd, once
    // it knows how many lines there are.
    const struct {
        const char* text;
        int linesEach;
    } cases[] = {{"\"-1\"\r\n", 3},
                 {"\"2\"\r\n\"\"\r\n\"\"\r\n", 3},
                 {"\"1\"\r\n\"\"\r\n\"\"\r\n", 2},
                 {"\"2\"\r\n\"\"\r\n\"\"", 1},
                 {"\"3\"\r\n\"\"\r\n\"\"", 1},
                 {"\"0\"", 5},
                 {"\"1\"\n\n", 1}};
    for (const auto& c : cases) {
        const QByteArray text(c.text);
        const int expected = errorOf([&] { CalTextReader(text).Count(c.linesEach); });
        for (qsizetype block : {1, 4096})
            EXPECT_EQ(errorOf([&] {
                          CalTextReader in(blocksOf(text, block), CalTextReader::kUncounted);
                          in.Count(c.linesEach);
                          in.ReadToEnd();
                      }),
                      expected)
                << c.text << " " << block;
    }
}

TEST(CalFormat, ReaderRefusesValuesThatDoNotFit) {
    EXPECT_EQ(errorOf([] { CalTextReader(QByteArray("\"32768\"")).I(); }), rt::ErrOverflow);
    EXPECT_EQ(errorOf([] { CalTextReader(QByteArray("\"2147483648\"")).L(); }), rt::ErrOverflow);
    // Counts: negative, or more records than the rest of the file holds.
    EXPECT_EQ(errorOf([] { CalTextReader(QByteArray("\"-1\"\r\n")).Count(3); }), ErrBadFileFormat);
    // A count of 2 records of 3 lines needs 6 lines where only 2 follow; below, 1 record of 2
    // lines needs exactly the 2 that follow, which passes.
    EXPECT_EQ(errorOf([] { CalTextReader(QByteArray("\"2\"\r\n\"\"\r\n\"\"\r\n")).Count(3); }),
              rt::ErrInputPastEnd);
    EXPECT_EQ(errorOf([] { CalTextReader(QByteArray("\"1\"\r\n\"\"\r\n\"\"\r\n")).Count(2); }), 0);
}

TEST(CalFormat, ReaderNumbersAndDatesFollowTheRuntimeRulesWhateverTheirForm) {
    // The writer's own forms are read directly; every text must give what the runtime's rules
    // give it, errors included.
    const char* const values[] = {
        "0",          "-0",  "7",         "007",       "-32768",     "32767",
        "32768",      "-1",  "123456789", "999999999", "1234567890", "-2147483648",
        "2147483648", "+5",  " 5",        "5 ",        "1e3",        "-",
        "",           "2.5", "abc",       "&H7FFF",    "0x10"};
    // Each text, with signs, blanks, exponents, hexadecimal forms and empty among them, is read
    // against rt::Val then CInt or CLng: the errors must match, the values wherever the runtime
    // gives none, and B must follow whether Val is non-zero.
    for (const char* v : values) {
        const QByteArray line = QByteArray("\"") + v + "\"\r\n";
        const QString text = QString::fromLatin1(v);
        EXPECT_EQ(errorOf([&] { CalTextReader(line).I(); }),
                  errorOf([&] { rt::CInt(rt::Val(text)); }))
            << v;
        EXPECT_EQ(errorOf([&] { CalTextReader(line).L(); }),
                  errorOf([&] { rt::CLng(rt::Val(text)); }))
            << v;
        if (errorOf([&] { rt::CLng(rt::Val(text)); }) == 0) {
            EXPECT_EQ(CalTextReader(line).L(), rt::CLng(rt::Val(text))) << v;
        }
        if (errorOf([&] { rt::CInt(rt::Val(text)); }) == 0) {
            EXPECT_EQ(CalTextReader(line).I(), rt::CInt(rt::Val(text))) << v;
        }
        EXPECT_EQ(CalTextReader(line).B(), rt::Val(text) != 0 ? -1 : 0) << v;
    }
    // Dates short, padded, with trailing text, other separators or a negative year must read as
    // TextToDate reads them, compared field by field.
    for (const char* v : {"2004-02-09", "0999-12-31", "9999-01-01", "999-01-01", "2004-2-9",
                          "2004-02-09x", "2004/02/09", "-200-01-01", ""}) {
        const DateRec read = CalTextReader(QByteArray("\"") + v + "\"").D();
        const DateRec rule = TextToDate(QString::fromLatin1(v));
        EXPECT_TRUE(read.Year == rule.Year && read.Month == rule.Month && read.Day == rule.Day)
            << v;
    }
}

TEST(CalFormat, WriterNumbersAndDatesAreTheRuntimeTexts) {
    // L writes the decimal text QByteArray::number gives, the 32-bit extremes included.
    for (int32_t v : {0, 1, -1, 9, 10, -32768, 32767, INT32_MIN, INT32_MAX}) {
        CalTextWriter out;
        out.L(v);
        EXPECT_EQ(out.Bytes(), "\"" + QByteArray::number(v) + "\"\r\n");
    }
    // D writes DateToText's text in Windows-1252 even for dates no calendar has, day 0 or negative
    // fields among them.
    for (const DateRec& d : {MakeDate(9, 2, 2004), MakeDate(31, 12, 1), MakeDate(0, 0, 0),
                             MakeDate(-5, -1, -20), MakeDate(1, 1, 32767)}) {
        CalTextWriter out;
        out.D(d);
        EXPECT_EQ(out.Bytes(), "\"" + rt::toCp1252(DateToText(d)) + "\"\r\n");
    }
}

// The table of picture files finds a name by its text however it is held: the same characters,
// an equal text of its own, or a name whose earlier text has gone meanwhile; each file's value
// is made once.
TEST(CalFormat, PictureFileTableFindsEachNameByItsText) {
    PictureFileTable<int> table;
    int made = 0;
    // make counts its calls and returns the name's length: /p/vacances.jpg has 15 characters,
    // /p/jardin.jpg and /p/Jardin.jpg 13.
    const auto make = [&](const QString& name) {
        ++made;
        return int(name.size());
    };
    const QString a = QStringLiteral("/p/") + QStringLiteral("vacances.jpg");
    const QString shared = a; // the same characters
    const QString equal = QStringLiteral("/p/vac") + QStringLiteral("ances.jpg"); // its own
    EXPECT_EQ(table.get(a, make), 15);
    EXPECT_EQ(table.get(shared, make), 15);
    EXPECT_EQ(table.get(equal, make), 15);
    // The copy sharing a's characters and the equal text built apart both found a's value, so make
    // ran once.
    EXPECT_EQ(made, 1);
    // get hands back a reference to the stored value, so assigning through it changes what every
    // equal name finds.
    table.get(equal, make) = 7; // one value for the file, whichever text names it
    EXPECT_EQ(table.get(a, make), 7);
    {
        // A name changed in place: the table still knows the characters it met.
        QString changing = QStringLiteral("/p/") + QStringLiteral("jardin.jpg");
        EXPECT_EQ(table.get(changing, make), 13);
        changing[3] = u'J';
        // The table kept the text it was given, not the changed string, so the changed text is a
        // new name and make runs again, made reaching 3.
        EXPECT_EQ(table.get(changing, make), 13);
        EXPECT_EQ(made, 3);
    }
    // After changing has gone, an equal text still finds its entry with no new call.
    EXPECT_EQ(table.get(QStringLiteral("/p/Jardin.jpg"), make), 13);
    EXPECT_EQ(made, 3);
    // clear drops every entry, so a's value is made again and made reaches 4.
    table.clear();
    EXPECT_EQ(table.get(a, make), 15);
    EXPECT_EQ(made, 4);
}
