// A file a save may write over where it is, judged from its bytes alone:
// whole; a content a save left its block after (begun, or done but for the
// last cut), which is the content the block names for an unmarked start;
// or cut off, which bears a mark at its start and keeps its last whole
// content where the block names it, checked by its fingerprint. A block
// that does not fit the file, or a kept content changed since, is not
// trusted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"
#include "platform/sys/Files.h"
#include "support/SaveSteps.h"
#include "support/TempDir.h"

namespace {

using TSave = TSaveSteps;

TEST(SaveTrailer, IsOneSectorReadBackWhole)
{
    const TSave save(std::string(3000, 'a'), std::string(70000, 'n'));
    const std::string block = SaveTrailerBytes(save.trailer);
    ASSERT_EQ(block.size(), kSaveTrailerSize);
    EXPECT_EQ(block.front(), '\n');
    EXPECT_EQ(block.find('\n', 1), block.size() - 1);
    const std::optional<TSaveTrailer> read = SaveTrailerOf(save.kept + block);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, save.mark.id);
    EXPECT_FALSE(read->newAtStart);
    EXPECT_EQ(read->atStart, save.trailer.atStart);
    EXPECT_EQ(read->newContent, save.trailer.newContent);
    EXPECT_EQ(read->kept, save.trailer.kept);
    // Not where the block names: not a block of this file.
    for (const std::string& bytes :
         {save.kept.substr(512) + block, save.kept + "x" + block, block, save.kept + block + block,
          save.kept + block.substr(0, 511) + "\r"}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(SaveTrailerOf(bytes));
    }
}

// Each step of a save and of the putting back it may need: the content a
// reader takes, or the content the file keeps where it is cut off.
TEST(FileState, EveryStepOfASaveIsJudgedRight)
{
    const std::string alt(3000, 'a');
    const TSave lang(alt, std::string(5000, 'n')), kurz(alt, "1,50\r\n");
    std::string beschaedigt = lang.Marked(false);
    beschaedigt[lang.trailer.kept.offset + 7] = 'x';
    std::string fremd = lang.With(alt, false);
    fremd[20] = 'x';
    const struct {
        const char* step;
        std::string bytes;
        TFileState::TKind kind;
        std::string content;  // taken, or kept where cut off; "-" where none
    } faelle[] = {
        {"whole", alt, TFileState::kWhole, alt},
        {"begun: the block, the old content kept", lang.With(alt, false), TFileState::kLeftOver,
         alt},
        {"marked", lang.Marked(false), TFileState::kCutOff, alt},
        {"marked, the block set to the new content", lang.Marked(true), TFileState::kCutOff, alt},
        {"start written", lang.With(lang.neu, true), TFileState::kLeftOver, lang.neu},
        {"short start written", kurz.With(kurz.neu, true), TFileState::kLeftOver, kurz.neu},
        {"short content marked", kurz.Marked(true), TFileState::kCutOff, alt},
        {"kept content damaged", beschaedigt, TFileState::kCutOff, "-"},
        // A start changed by another program: the block names none of it.
        {"start changed elsewhere", fremd, TFileState::kWhole, fremd},
        {"cut off by an earlier version", SaveMarkBytes(NewSaveMark()) + alt, TFileState::kCutOff,
         "-"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.step);
        const TFileState state = FileStateOf(fall.bytes);
        EXPECT_EQ(state.kind, fall.kind);
        const std::optional<std::string_view> content = WholeContentOf(fall.bytes, state);
        EXPECT_EQ(content ? std::string(*content) : "-", fall.content);
    }
}

// A save over a file an earlier version cut off keeps this workstation's
// copy from before that save, not the torn file: while the file's start
// bears the earlier mark, it is cut off and keeps the copy's content; once
// the start holds the new content, that is read.
TEST(FileState, ASaveOverAnEarlierCutOffKeepsTheLastWholeContent)
{
    const std::string kopie(2000, 'k');
    const std::string zerrissen = SaveMarkBytes(NewSaveMark()) + std::string(1500, 'z');
    TSave save(kopie, "neu");
    save.trailer.atStart = {0, zerrissen.size(), ContentHash(zerrissen)};
    const std::string begonnen = save.With(zerrissen, false);
    TFileState state = FileStateOf(begonnen);
    ASSERT_TRUE(state.CutOff());
    EXPECT_TRUE(state.keptWhole);
    EXPECT_EQ(*WholeContentOf(begonnen, state), kopie);
    const std::string fertig = save.With("neu", true);
    state = FileStateOf(fertig);
    EXPECT_EQ(state.kind, TFileState::kLeftOver);
    EXPECT_EQ(*WholeContentOf(fertig, state), "neu");
}

// A file begun anew names the save it replaced in one sector after its
// content: read back whole, the copy's path keeping its end where it is too
// long. To readers, earlier versions' included, the block is what a save
// left after the content; a save's steps over it keep it, and a content
// changed since, or a save's own block, names nothing.
TEST(ReplacedSave, NamesTheSaveAfterTheContentThatReadersTake)
{
    TSaveMark mark = NewSaveMark();
    mark.copy = "/home/kollege/" + std::string(400, 'p') + "/buch.dat.1." + mark.id;
    const std::string inhalt(700, 'b');
    const std::string benannt = WithReplacedSaves(inhalt, {{mark, 1765000000, 0}});
    ASSERT_EQ(benannt.size(), 1024u + kSaveTrailerSize);
    const TReplacedSaves genannt = ReplacedSavesOf(benannt);
    ASSERT_EQ(genannt.size(), 1u);
    const TReplacedSave* gelesen = &genannt.front();
    EXPECT_EQ(gelesen->mark.id, mark.id);
    EXPECT_EQ(gelesen->mark.time, mark.time);
    EXPECT_EQ(gelesen->mark.user, mark.user);
    EXPECT_EQ(gelesen->mark.workstation, mark.workstation);
    EXPECT_EQ(gelesen->mark.copy.substr(0, 3), "…");
    EXPECT_EQ(mark.copy.substr(mark.copy.size() - 60),
              gelesen->mark.copy.substr(gelesen->mark.copy.size() - 60));
    EXPECT_EQ(gelesen->begun, 1765000000);
    EXPECT_EQ(gelesen->length, inhalt.size());
    EXPECT_EQ(NamingLength(genannt), benannt.size());

    const TSave save(benannt, "neu");
    std::string geaendert = benannt;
    geaendert[5] = 'x';
    const struct {
        const char* step;
        std::string bytes;
        std::string content;  // taken, or kept where cut off
        bool named;
    } faelle[] = {
        {"begun anew", benannt, inhalt, true},
        {"a save begun over it", save.With(benannt, false), inhalt, true},
        {"that save cut off", save.Marked(true), inhalt, false},
        {"its start written", save.With("neu", true), "neu", false},
        {"the content changed since", geaendert, geaendert, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.step);
        const TFileState state = FileStateOf(fall.bytes);
        EXPECT_EQ(std::string(*WholeContentOf(fall.bytes, state)), fall.content);
        EXPECT_EQ(ReplacedSavesIn(fall.bytes, state).size(), fall.named ? 1u : 0u);
    }
    EXPECT_TRUE(*StoredContentOf(save.Marked(true), FileStateOf(save.Marked(true))) == benannt);
    EXPECT_TRUE(ReplacedSavesOf(save.kept + SaveTrailerBytes(save.trailer)).empty());
    EXPECT_FALSE(CarriedReplacedSaves(genannt, benannt));
    EXPECT_TRUE(*CarriedReplacedSaves(genannt, inhalt) == benannt);
}

// A file begun anew again while it names a save names both, a sector
// each, in the order they were replaced; readers take its content, and a
// file as the version before wrote it, naming one, is read so. A save over
// it cut off, what it kept damaged, still names them at that content's end.
// Blocks that name other contents name nothing.
TEST(ReplacedSave, ABeginningAnewAgainNamesEachSaveInItsOwnSector)
{
    TSaveMark erste = NewSaveMark(), zweite = NewSaveMark();
    erste.copy = "/home/kollege/kopie." + erste.id;
    zweite.user = "dritter";
    zweite.copy = "/home/dritter/kopie." + zweite.id;
    const std::string inhalt(700, 'b');
    const std::string einmal = WithReplacedSaves(inhalt, {{erste, 1765000000, 0}});
    const std::string benannt =
        WithReplacedSaves(einmal, {{erste, 1765000000, 0}, {zweite, 1765000100, 0}});
    ASSERT_EQ(benannt.size(), 1024u + 2 * kSaveTrailerSize);
    EXPECT_TRUE(benannt.substr(0, einmal.size()) == einmal);
    const TReplacedSaves gelesen = ReplacedSavesOf(benannt);
    ASSERT_EQ(gelesen.size(), 2u);
    EXPECT_EQ(gelesen[0].mark.id, erste.id);
    EXPECT_EQ(gelesen[0].mark.copy, erste.copy);
    EXPECT_EQ(gelesen[0].begun, 1765000000);
    EXPECT_EQ(gelesen[1].mark.id, zweite.id);
    EXPECT_EQ(gelesen[1].mark.copy, zweite.copy);
    EXPECT_EQ(gelesen[1].begun, 1765000100);
    EXPECT_EQ(gelesen[1].length, inhalt.size());
    EXPECT_EQ(NamingLength(gelesen), benannt.size());
    EXPECT_EQ(std::string(*WholeContentOf(benannt, FileStateOf(benannt))), inhalt);
    EXPECT_TRUE(WithReplacedSaves(benannt, {}) == inhalt);

    const std::string frueher = ReadFileBytes(std::string(std::getenv("ORVANO_SOURCE_DIR")) +
                                              "/tests/data/files/named-by-last-version.dat");
    const TReplacedSaves alt = ReplacedSavesOf(frueher);
    ASSERT_EQ(alt.size(), 1u);
    EXPECT_EQ(alt[0].mark.id, "5c0ffee5c0ffee5c0ffee5c0");
    EXPECT_EQ(alt[0].mark.user, "kollege");
    EXPECT_EQ(alt[0].mark.workstation, "empfang");
    EXPECT_EQ(alt[0].begun, 1765000600);
    EXPECT_EQ(std::string(*WholeContentOf(frueher, FileStateOf(frueher))),
              "Zuweiserliste seit dem Neubeginn\r\n");
    EXPECT_TRUE(WithReplacedSaves(frueher, alt) == frueher);

    const TSave save(benannt, "neu");
    std::string beschaedigt = save.Marked(true);
    beschaedigt[save.trailer.kept.offset + 7] ^= 1;
    const TFileState state = FileStateOf(beschaedigt);
    ASSERT_TRUE(state.CutOff() && !state.keptWhole);
    const TReplacedSaves behalten = ReplacedSavesKept(beschaedigt, state);
    ASSERT_EQ(behalten.size(), 2u);
    EXPECT_EQ(behalten[0].mark.id, erste.id);
    EXPECT_EQ(behalten[1].mark.id, zweite.id);

    // The second block over another content.
    const std::string anderer =
        WithReplacedSaves(std::string(700, 'c'), {{erste, 1765000000, 0}, {zweite, 1765000100, 0}});
    EXPECT_TRUE(ReplacedSavesOf(einmal + anderer.substr(einmal.size())).empty());
}

// What a save over a file names as replaced, by the file's state: what the
// file names; of a file cut off, what the content it keeps names, whole or
// damaged, and where that content is of no use (damaged, or an earlier
// version's mark kept none), the save cut off as well, where it kept a
// copy; of a file that keeps a file cut off, what a save over that one
// names. The same read from the file, under its lock.
TEST(ReplacedSave, ASaveOverACutOffFileThatKeepsNothingUsableNamesTheSaveCutOff)
{
    TSaveMark erste = NewSaveMark();
    erste.copy = "/home/verwalter/kopie." + erste.id;
    const std::string benannt = WithReplacedSaves(std::string(700, 'b'), {{erste, 1765000000, 0}});
    const auto abgebrochen = [&](bool kopie) {
        TSave save(benannt, "neu");
        if (kopie)
            save.mark.copy = "/home/kollege/kopie." + save.mark.id;
        return save;
    };
    const TSave save = abgebrochen(true), ohneKopie = abgebrochen(false);
    const auto beschaedigt = [](const TSave& s) {
        std::string bytes = s.Marked(true);
        bytes[s.trailer.kept.offset + 7] ^= 1;
        return bytes;
    };
    TSaveMark frueher = save.mark;
    frueher.kept.reset();
    const TSave darueber(beschaedigt(save), "neuer");

    const struct {
        const char* state;
        std::string bytes;
        std::vector<std::string> named;  // the ids, in order
    } faelle[] = {
        {"whole, naming none", "inhalt", {}},
        {"naming a save", benannt, {erste.id}},
        {"cut off, what it kept whole", save.Marked(true), {erste.id}},
        {"cut off, what it kept damaged", beschaedigt(save), {erste.id, save.mark.id}},
        {"cut off so, no copy kept", beschaedigt(ohneKopie), {erste.id}},
        {"cut off by an earlier version",
         SaveMarkBytes(frueher) + std::string(900, 'z'),
         {save.mark.id}},
        {"cut off, what it kept a file cut off", darueber.Marked(true), {erste.id, save.mark.id}},
    };
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.state);
        const std::time_t vorher = std::time(nullptr);
        const TReplacedSaves named = ReplacedSavesOver(fall.bytes, FileStateOf(fall.bytes));
        WriteFileAtomic(datei, fall.bytes);
        const TFd fd(::open(datei.c_str(), O_RDONLY | O_CLOEXEC));
        const TReplacedSaves at = ReplacedSavesOverAt(fd.Get());
        for (const TReplacedSaves& saves : {named, at}) {
            std::vector<std::string> ids;
            for (const TReplacedSave& s : saves)
                ids.push_back(s.mark.id);
            EXPECT_EQ(ids, fall.named);
            if (ids.size() == 2 || ids == std::vector<std::string>{save.mark.id}) {
                const TReplacedSave& cut = saves.back();
                EXPECT_EQ(cut.mark.copy, save.mark.copy);
                EXPECT_EQ(cut.mark.user, save.mark.user);
                EXPECT_EQ(cut.mark.time, save.mark.time);
                EXPECT_GE(cut.begun, vorher);
                EXPECT_LE(cut.begun, std::time(nullptr));
            }
        }
    }
}

}  // namespace
