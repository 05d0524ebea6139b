// What a shared file that a save may write over where it is holds, judged
// from its bytes alone (FileStateOf): any bytes are judged without harm,
// and what a reader takes lies inside them. Each step of a save of two
// contents of the input is judged as the content the save leaves there,
// and a content the file keeps that changed since is never taken, nor one
// that is itself a file cut off. A content named as begun anew over saves
// is read as that content, names them in order, and keeps its names at
// each step of a save over it; a save over it cut off, what it kept
// damaged, leaves them to be named by the next save, with the one cut off;
// each user's newest save at each workstation alone. A kept copy is read
// as what it keeps, and tells its save where its block reads whole, and
// nothing of it where the block is damaged; one without a block is taken
// for the content a mark names only where it holds exactly that; a copy
// whose start holds the content a mark names keeps it whole, whatever
// became of what follows it.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "support/SaveSteps.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The content a reader takes from bytes, "-" where none.
std::string Taken(const std::string& bytes)
{
    const std::optional<std::string_view> content = WholeContentOf(bytes, FileStateOf(bytes));
    return content ? std::string(*content) : "-";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = fuzz::Bytes(data, size);
    const TFileState state = FileStateOf(bytes);
    Require(state.CutOff() || state.length <= bytes.size());
    if (const std::optional<std::string_view> content = WholeContentOf(bytes, state))
        Require(content->data() >= bytes.data() &&
                content->data() + content->size() <= bytes.data() + bytes.size());

    if (const std::optional<TSaveMark> lost = UnfinishedPutBack(bytes, state))
        Require(state.kind == TFileState::kLeftOver && IsSaveId(lost->id));
    // Bytes that name a replaced save: read as the content before the name.
    if (const TReplacedSaves named = ReplacedSavesOf(bytes); !named.empty()) {
        Require(NamingLength(named) == bytes.size());
        for (const TReplacedSave& save : named)
            Require(IsSaveId(save.mark.id) && save.length == named.front().length);
        Require(Taken(std::string(bytes)) == bytes.substr(0, named.front().length));
    }

    // Bytes read as a kept copy: what it keeps is their start; of a
    // damaged one, what it tells of its length, or all of them. Its save
    // is named where its block reads whole; of a damaged block nothing is.
    if (const std::optional<TKeptCopyTold> told = KeptCopyToldIn(bytes))
        Require(told->content.data() == bytes.data() && told->content.size() <= bytes.size() &&
                (told->damaged || told->content.size() < bytes.size()) &&
                (told->blockWhole ? !told->damaged && IsSaveId(told->mark.id)
                                  : told->mark.id.empty() && !told->mark.time &&
                                        told->mark.workstation.empty() && told->mark.user.empty()));

    const std::vector<std::string_view> parts = fuzz::Parts(bytes, 2);
    const std::string alt(parts[0]), neu(parts[1]);
    // A content that starts as a mark does, or is cut off itself, is none
    // a save writes.
    for (const std::string& content : {alt, neu})
        if (StartsWithSaveMark(content) || FileStateOf(content).kind != TFileState::kWhole)
            return 0;
    const TSaveSteps save(alt, neu);
    Require(Taken(save.With(alt, false)) == alt);
    Require(Taken(save.Marked(false)) == alt);
    Require(Taken(save.Marked(true)) == alt);
    // A new content that is the start of a mark's first word leaves the
    // start marked: the save counts as cut off until its last cut.
    const std::string done = save.With(neu, true);
    Require(Taken(done) == (StartsWithSaveMark(done) ? alt : neu));
    // alt begun anew over a save whose copy's path is neu: named so, read as
    // alt, and so at each step of a save of neu over it.
    TSaveMark replaced;
    replaced.id = "0123456789abcdef01234567";
    replaced.copy = neu;
    const std::string named = WithReplacedSaves(alt, {{replaced, 0, 0}});
    Require(Taken(named) == alt && ReplacedSavesOf(named).at(0).mark.id == replaced.id);
    TSaveMark again = replaced, later = replaced;
    again.id = "76543210fedcba9876543210";
    again.workstation = "anderswo";
    later.id = "0123456789abcdef76543210";
    const std::string twice = WithReplacedSaves(named, {{replaced, 0, 0}, {again, 1, 0}});
    const TReplacedSaves both = ReplacedSavesOf(twice);
    Require(Taken(twice) == alt && both.size() == 2 && both[0].mark.id == replaced.id &&
            both[1].mark.id == again.id && both[1].begun == 1);
    // Of each user's saves at each workstation, the newest alone is named.
    const TReplacedSaves newest =
        ReplacedSavesOf(WithReplacedSaves(twice, {both[0], both[1], {later, 2, 0}}));
    Require(newest.size() == 2 && newest[0].mark.id == again.id && newest[1].mark.id == later.id);
    // A copy kept of a content tells its save and what that writes; a
    // reader takes it for that content, names aside, and the content cut
    // off for none.
    for (const std::string& kept : {named, alt}) {
        const std::string copy =
            KeptCopyBytes(kept, ContentHash(kept), replaced, {0, 1, ContentHash(neu)});
        const std::optional<TKeptCopyTold> told = KeptCopyToldIn(copy);
        Require(told && told->content == kept && !told->damaged && told->mark.id == replaced.id &&
                told->saved->hash == ContentHash(neu) && Taken(copy) == alt);
        // Cut anywhere past the content: the content a mark names is its start, whole.
        const TFileStretch mark{0, kept.size(), ContentHash(kept)};
        for (const std::size_t cut : {kept.size(), copy.size() - kSaveTrailerSize,
                                      copy.size() - kSaveTrailerSize / 2, copy.size() - 1})
            Require(NamedContentIn(std::string_view(copy).substr(0, cut), mark) == kept);
    }
    Require(NamedContentIn(neu, TFileStretch{0, alt.size(), ContentHash(alt)}).has_value() ==
            neu.starts_with(alt));
    // An earlier version's copy, without a block, is taken for the content
    // the file's mark names only where it holds exactly that.
    TKeptCopyRecord earlier;
    earlier.content = neu;
    Require((CopyCheckOf(earlier, TFileStretch{0, alt.size(), ContentHash(alt)}) ==
             TCopyCheck::kWhole) == (neu == alt));
    Require(CopyCheckOf(earlier) == TCopyCheck::kUnchecked);
    const TSaveSteps over(named, neu);
    Require(Taken(over.With(named, false)) == alt && Taken(over.Marked(true)) == alt);
    Require(
        !ReplacedSavesIn(over.With(named, false), FileStateOf(over.With(named, false))).empty());
    // A putting back of alt in place of the save of replaced, stopped
    // before its cut: read as alt, and that save told.
    TSaveTrailer back = save.trailer;
    back.atStart = {0, alt.size(), back.kept.hash};
    const std::string stopped =
        save.kept + SaveTrailerBytes(back, PutBackFields(replaced, SaveTrailerRoom(back)));
    const std::optional<TSaveMark> lost = UnfinishedPutBack(stopped, FileStateOf(stopped));
    Require(Taken(stopped) == alt && lost && lost->id == save.mark.id);
    if (!alt.empty()) {
        std::string damaged = save.Marked(false);
        damaged[save.trailer.kept.offset + alt.size() / 2] ^= 1;
        Require(Taken(damaged) == "-");
        // Begun anew over it, cut off once it kept the damaged file.
        const TSaveSteps over(damaged, neu);
        for (const std::string& step : {over.With(damaged, false), over.Marked(true)})
            Require(Taken(step) == "-" && KeptCutOffFile(step, FileStateOf(step)));
        const std::string copy =
            KeptCopyBytes(damaged, ContentHash(damaged), replaced, {0, 0, ContentHash({})});
        Require(Taken(copy) == "-" && KeptCopyToldIn(copy)->content == damaged);
        // A save of neu over the file naming replaced, cut off, what it kept
        // damaged: a save over that names replaced, then the save cut off.
        TSaveSteps cut(named, neu);
        cut.mark.copy = "/kopie";
        std::string torn = cut.Marked(false);
        torn[cut.trailer.kept.offset + alt.size() / 2] ^= 1;
        const TReplacedSaves names = ReplacedSavesOver(torn, FileStateOf(torn));
        Require(Taken(torn) == "-" && names.size() == 2 && names[0].mark.id == replaced.id &&
                names[1].mark.id == cut.mark.id && names[1].mark.copy == "/kopie");
    }
    return 0;
}
