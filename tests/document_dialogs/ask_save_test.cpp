// The ask-save step: the list of changed parts and the partial save.

#include "core/resources.h"
#include "roads_fixture.h"

#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>

// Each changed part gives one line in a fixed order: the header line comes first, then the
// per-month lines, each labelled with its month's name. Here only the header and March's day items
// are marked, so exactly two lines come back.
TEST_F(RoadsTest, ChangedPartsAreListedInTheFixedOrder) {
    startDocument();
    // The -1 marks the part as changed. The last argument picks the month: 3 gives "Mars", and 0
    // is used for parts that are not per month.
    SetModified(DocPart::Header, -1, 0);
    SetModified(DocPart::MonthDays, -1, 3);
    QStringList t;
    for (const AskSaveLine& l : ChangedPartLines(CurDoc))
        t << l.Text;
    EXPECT_EQ(t, (QStringList{QStringLiteral("En-tête (auteur, année, mois à l'ouverture ou "
                                             "options d'enregistrement)"),
                              QStringLiteral("Événements  ... Mars")}));

    // Marking every part gives 42 lines. Those are six lines for the whole document plus three
    // groups of twelve months. The asserted indices put the day items at 6–17, the background
    // settings at 18–29 and the colours at 30–41.
    SetModified(DocPart::All, -1, 0);
    t.clear();
    for (const AskSaveLine& l : ChangedPartLines(CurDoc))
        t << l.Text;
    ASSERT_EQ(t.size(), 42);
    EXPECT_EQ(t.mid(1, 5),
              (QStringList{rt::LoadResString(1309), rt::LoadResString(1310),
                           QStringLiteral("Auto-Évenements"), QStringLiteral("Anniversaires"),
                           QStringLiteral("Dettes/Épargne")}));
    EXPECT_EQ(t[17], QStringLiteral("Événements  ... Décembre"));
    EXPECT_EQ(t[18], QStringLiteral("Paramètres de l'image de fond  ... Janvier"));
    EXPECT_EQ(t[41], QStringLiteral("Paramètres des couleurs  ... Décembre"));
}

TEST_F(RoadsTest, YesWithOnlyTheAutoEventsSelectedWritesTheNewListWithTheOldDayItems) {
    const QString file = path("ae.cal");
    startDocument();
    // This item in February is saved before any change, so it is the only one the file keeps for
    // that day.
    ListAppend(CurDoc.Months(2).Cells(9), event(QStringLiteral("Ancien")));
    saveAsIs(file);
    AEItem ae;
    ae.Recurrence = AERecurrence::Yearly;
    ae.Key = QStringLiteral("AE0000000000000001");
    ae.Text = QStringLiteral("Fête");
    ListAppend(CurDoc.AutoEvents, ae);
    SetModified(DocPart::AutoEvents, -1, 0);
    // This item carries the new auto-event's key but is marked as a February day change. It is
    // therefore its own ask-save line and does not travel with the auto-events line.
    EVItem generated = event(QStringLiteral("Fête"));
    generated.SourceKey = ae.Key;
    ListAppend(CurDoc.Months(2).Cells(9), generated);
    SetModified(DocPart::MonthDays, -1, 2);
    changeAuthor(QStringLiteral("Abandonné"));
    CurDoc.Months(7).Colours.CellBack = 0x0000FF00;
    SetModified(DocPart::MonthColours, -1, 7);
    // Lines: header, auto-events, February's day items, July's colours.
    replyAskSave(Reply::Yes, {0, 2, 3});

    // The save counts as done even though three of the four changes are thrown away.
    EXPECT_TRUE(SaveDocument(false, false));

    EXPECT_EQ(askSaveSeen.at(0).Lines.at(1), QStringLiteral("Auto-Évenements"));
    const CalDocument written = readBack(file);
    EXPECT_EQ(written.AutoEvents.Count, 1);
    EXPECT_EQ(written.Months(2).Cells(9).Count, 1);
    EXPECT_EQ(written.Months(2).Cells(9).Items[0].Text, QStringLiteral("Ancien"));
    EXPECT_TRUE(written.Author.isEmpty());
    EXPECT_EQ(written.Months(7).Colours.CellBack, 0x00FFFFFF);
    // The live document becomes what was written: the other changes are dropped.
    EXPECT_EQ(stored(CurDoc), stored(written));
    EXPECT_EQ(stored(SavedDoc), stored(written));
    // The live and saved documents now match, so the caption drops its '*' marker. The month
    // windows are shown again exactly once for the replaced document.
    EXPECT_FALSE(views_->Caption.endsWith(u'*'));
    EXPECT_EQ(views_->CallsOf("ShowMonthWindows").size(), 1);
}

// With both lines deselected, the file is recreated from SavedDoc alone, and the live document
// falls back to it.
TEST_F(RoadsTest, YesWithNoLineSelectedWritesTheLastSavedDocumentAndDropsEveryChange) {
    const QString file = path("none.cal");
    startDocument(file, true);
    const QByteArray savedText = stored(SavedDoc);
    changeAuthor(QStringLiteral("Oublié"));
    ListAppend(CurDoc.Birthdays, BDItem{MakeDate(1, 5, 1980), QStringLiteral("BD1"), "Paul"});
    SetModified(DocPart::Birthdays, -1, 0);
    // Removing the file first proves that the Yes road really writes, rather than leaving the old
    // file in place.
    ASSERT_TRUE(QFile::remove(file));
    replyAskSave(Reply::Yes, {0, 1});

    EXPECT_TRUE(SaveDocument(false, false));

    EXPECT_EQ(stored(readBack(file)), savedText);
    EXPECT_EQ(stored(CurDoc), savedText);
    // After the rollback the document counts as saved again.
    EXPECT_EQ(CurDoc.IsSaved, -1);
}

// Mend: after a change of year the cells are laid out for the new year, so the header and the
// day items of all twelve months are written together or not at all.
struct YearGroupCase {
    // Used by PrintTo and by the instantiation to name each case.
    const char* name;
    std::set<int> deselect; // lines: 0 header, 1 auto-events, 2 March's day items
    // True when the 2005 header and the moved day items of both months are expected in the file.
    bool groupWritten;
};

inline void PrintTo(const YearGroupCase& c, std::ostream* os) {
    *os << c.name;
}

class YearGroupTest : public RoadsTest, public ::testing::WithParamInterface<YearGroupCase> {};

// The header, the auto-events and March's day items are marked changed, but September's move is
// not. Even so, September's item lands in cell 11 when the group is written. The header therefore
// brings every month's day items with it, not only the marked ones.
TEST_P(YearGroupTest, HeaderAndDayItemsTravelTogether) {
    const YearGroupCase& c = GetParam();
    const QString file = path("year.cal");
    startDocument();
    ListAppend(CurDoc.Months(3).Cells(8), event(QStringLiteral("lundi 1er mars 2004")));
    ListAppend(CurDoc.Months(9).Cells(10), event(QStringLiteral("mercredi 1er sept. 2004")));
    saveAsIs(file);
    // The year becomes 2005 and every item moves to its cell in the new year; September's
    // move is not marked.
    CurDoc.Year = QStringLiteral("2005");
    SetModified(DocPart::Header, -1, 0);
    ListAppend(CurDoc.AutoEvents, AEItem{});
    SetModified(DocPart::AutoEvents, -1, 0);
    // Swapping cells 8 and 9 moves the one item one cell along, standing in for its place in the
    // 2005 layout.
    std::swap(CurDoc.Months(3).Cells(8), CurDoc.Months(3).Cells(9));
    SetModified(DocPart::MonthDays, -1, 3);
    std::swap(CurDoc.Months(9).Cells(10), CurDoc.Months(9).Cells(11));
    replyAskSave(Reply::Yes, c.deselect);

    EXPECT_TRUE(SaveDocument(false, false));

    const CalDocument written = readBack(file);
    EXPECT_EQ(written.Year, c.groupWritten ? QStringLiteral("2005") : QStringLiteral("2004"));
    EXPECT_EQ(written.Months(3).Cells(c.groupWritten ? 9 : 8).Count, 1);
    EXPECT_EQ(written.Months(9).Cells(c.groupWritten ? 11 : 10).Count, 1);
    EXPECT_EQ(written.AutoEvents.Count, c.deselect.count(1) ? 0 : 1);
    EXPECT_EQ(stored(CurDoc), stored(written));
}

// Each case deselects one line. Dropping either the header or March's days keeps the whole group
// at 2004, while dropping the auto-events still writes the group.
INSTANTIATE_TEST_SUITE_P(Cases, YearGroupTest,
                         ::testing::Values(YearGroupCase{"HeaderWithoutDays", {2}, false},
                                           YearGroupCase{"DaysWithoutHeader", {0}, false},
                                           YearGroupCase{"GroupWithoutAutoEvents", {1}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadsTest, TheHeaderGoesWithoutTheDayItemsOnlyInTheSameYear) {
    startDocument();
    changeAuthor(QStringLiteral("Nouvel auteur"));
    ListAppend(CurDoc.Months(3).Cells(9), event(QStringLiteral("x")));
    SetModified(DocPart::MonthDays, -1, 3);
    const auto lines = ChangedPartLines(CurDoc);
    CalDocument doc = DocumentWithParts(SavedDoc, CurDoc, lines, {true, false});
    EXPECT_EQ(doc.Author, QStringLiteral("Nouvel auteur"));
    EXPECT_EQ(doc.Months(3).Cells(9).Count, 0);

    // The lines were listed before the year change, so the selection flags still address the
    // header and March's line.
    CurDoc.Year = QStringLiteral("2005");
    doc = DocumentWithParts(SavedDoc, CurDoc, lines, {true, false});
    EXPECT_TRUE(doc.Author.isEmpty());
    EXPECT_EQ(doc.Year, QStringLiteral("2004"));
    doc = DocumentWithParts(SavedDoc, CurDoc, lines, {true, true});
    EXPECT_EQ(doc.Year, QStringLiteral("2005"));
    EXPECT_EQ(doc.Months(3).Cells(9).Count, 1);
}

// What another program did to the year since it was last written is told by its bytes, on the
// ask-save road and on Save As through a linked folder: touched, the year is saved; rewritten
// with the same size and its time put back, it is refused.
TEST_F(RoadsTest, ASaveTellsTheYearChangedByItsBytesWhateverItsStampAndName) {
    // There are three rounds. The first only touches the file on ask-save. The second flips one
    // byte on ask-save. The third flips one byte and saves through Save As under a linked folder
    // name.
    for (const auto& [rewritten, saveAs] : {std::pair{false, false}, {true, false}, {true, true}}) {
        const QString file = path(QStringLiteral("an%1%2.cal").arg(rewritten).arg(saveAs));
        startDocument(file, true);
        const QByteArray name = QFile::encodeName(file);
        // The times from before the write are kept so that the rewrite can be hidden behind them.
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        QFile disk(file);
        // The byte at offset 100 is written back unchanged (touched) or XOR 0x55 (changed). Either
        // way the size stays the same.
        ASSERT_TRUE(disk.open(QIODevice::ReadWrite) && disk.seek(100));
        const char byte = disk.read(1).at(0);
        ASSERT_TRUE(disk.seek(100) && disk.putChar(char(rewritten ? byte ^ 0x55 : byte)));
        disk.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        // A null times argument sets both times to now. The saved pair puts back the old access
        // and modification times, so only the bytes tell of the change.
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), rewritten ? times : nullptr, 0), 0);
        ui_->msgBoxCalls.clear();
        // Cancel answers the one message box a refused save shows.
        ui_->msgBoxAnswers = {rt::vbCancel};
        if (saveAs) {
            // The symbolic link gives the same folder under another name, so the chosen path
            // differs from the stored one.
            ASSERT_TRUE(QFile::link(QFileInfo(file).absolutePath(), path(QStringLiteral("lien"))));
            dialogs_->answerFile(path(QStringLiteral("lien/")) + QFileInfo(file).fileName());
        } else {
            changeAuthor(QStringLiteral("Nouveau"));
            replyAskSave(Reply::Yes);
        }
        SCOPED_TRACE(testing::Message() << rewritten << saveAs);
        // The save succeeds only when the bytes are untouched; a rewritten file is refused with
        // one message box.
        EXPECT_EQ(SaveDocument(saveAs, saveAs), !rewritten);
        EXPECT_EQ(ui_->msgBoxCalls.size(), rewritten ? 1u : 0u);
        if (!rewritten) EXPECT_EQ(readBack(file).Author, QStringLiteral("Nouveau"));
    }
}
