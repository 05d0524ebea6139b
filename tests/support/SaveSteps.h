#pragma once
// The bytes a file holds at the steps of a save of neu over alt written
// over where it is, laid out as the save lays them out: the new content
// from the start, alt kept past the room of both, the block at the next
// sector. For tests and benchmarks that need a step without killing a
// save there.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"

struct TSaveSteps {
    std::string alt, neu;
    TSaveMark mark = NewSaveMark();
    TSaveTrailer trailer;
    std::string kept;  // the bytes from the start to the block

    TSaveSteps(std::string a, std::string n) : alt(std::move(a)), neu(std::move(n))
    {
        const uint64_t room = std::max({alt.size(), neu.size(), kSaveMarkMax});
        mark.kept = TFileStretch{room, alt.size(), ContentHash(alt)};
        trailer = {mark.id,
                   false,
                   {0, alt.size(), ContentHash(alt)},
                   {0, neu.size(), ContentHash(neu)},
                   *mark.kept};
        kept = alt + std::string(room - alt.size(), '\0') + alt;
        kept.resize(SaveTrailerOffset(kept.size()), '\0');
    }
    // The bytes with start over the file's start and the block telling
    // whether an unmarked start holds the new content.
    std::string With(const std::string& start, bool newAtStart) const
    {
        TSaveTrailer t = trailer;
        t.newAtStart = newAtStart;
        std::string bytes = kept;
        bytes.replace(0, start.size(), start);
        return bytes + SaveTrailerBytes(t);
    }
    // Cut off: the start bears the save's mark.
    std::string Marked(bool newAtStart) const { return With(SaveMarkBytes(mark), newAtStart); }
    // The save is the one of given (its id, who saved where and when, its
    // copy); where the file keeps the content before stays as laid out.
    void TakeMark(const TSaveMark& given)
    {
        const std::optional<TFileStretch> laidOut = mark.kept;
        mark = given;
        mark.kept = laidOut;
        trailer.id = given.id;
    }
};
