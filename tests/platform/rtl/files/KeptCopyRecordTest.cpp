// What a kept copy tells of itself when a byte of it is damaged, or it is
// cut short: its block is never taken for content. A copy whose block is
// damaged but still tells the content's length and fingerprint keeps that
// content whole; one whose content differs from its block is damaged; one
// whose block tells no length is damaged whole. A copy without any block
// is an earlier version's: its bytes are its content.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "support/StretchOf.h"

namespace {

// A content of every byte value, not aligned to a sector.
std::string Inhalt()
{
    std::string bytes;
    for (int i = 0; i < 1500; ++i)
        bytes += char((i * 7 + i / 256) & 0xff);
    return bytes;
}

enum class TErwartet {
    kGanz,         // the content whole, not damaged
    kBeschaedigt,  // the content's length, damaged
    kUnbekannt,    // damaged, all the bytes
    kFrueher,      // no block: an earlier version's copy
};

// The copy as KeptCopyToldIn reads it, in the terms of TErwartet.
std::optional<TErwartet> Gelesen(const std::string& bytes, const std::string& inhalt)
{
    const std::optional<TKeptCopyTold> told = KeptCopyToldIn(bytes);
    if (!told)
        return TErwartet::kFrueher;
    if (told->content.data() != bytes.data())
        return std::nullopt;
    if (!told->damaged)
        return told->content == inhalt ? std::optional(TErwartet::kGanz) : std::nullopt;
    if (told->content.size() == inhalt.size())
        return TErwartet::kBeschaedigt;
    return told->content.size() == bytes.size() ? std::optional(TErwartet::kUnbekannt)
                                                : std::nullopt;
}

TEST(KeptCopyRecord, ADamagedCopyIsNeverTakenForWhatItSaysItKept)
{
    const std::string inhalt = Inhalt();
    const TSaveMark mark = NewSaveMark();
    const std::string kopie = KeptCopyBytes(inhalt, ContentHash(inhalt), mark, StretchOf("neu"));
    ASSERT_EQ(kopie.size(), 1536u + 512u);
    const std::size_t block = kopie.size() - kSaveTrailerSize;
    const std::size_t zeile = kopie.find('#', block);
    ASSERT_NE(zeile, std::string::npos);

    // Every place of the block, of its line's fields above all, and of the
    // padding before it: the content is still told whole.
    for (std::size_t stelle = inhalt.size(); stelle < kopie.size(); ++stelle) {
        if (stelle < zeile && stelle % 16 != 0 && stelle != block)
            continue;
        std::string beschaedigt = kopie;
        beschaedigt[stelle] ^= 0x21;
        EXPECT_EQ(Gelesen(beschaedigt, inhalt), TErwartet::kGanz)
            << "byte " << stelle - block
            << " of the block: " << kopie.substr(zeile, stelle - zeile + 1);
    }
    // A byte of the content, or two at once: the content is damaged.
    for (const std::size_t stelle :
         {std::size_t(0), std::size_t(4), std::size_t(777), inhalt.size() - 1}) {
        std::string beschaedigt = kopie;
        beschaedigt[stelle] ^= 0x01;
        EXPECT_EQ(Gelesen(beschaedigt, inhalt), TErwartet::kBeschaedigt) << "content " << stelle;
        beschaedigt[zeile + 40] ^= 0x01;
        EXPECT_EQ(Gelesen(beschaedigt, inhalt), TErwartet::kBeschaedigt)
            << "content " << stelle << " and the block";
    }

    const std::size_t feld = kopie.find(" neu=", zeile);
    const std::size_t ende = kopie.find(" kopie=", zeile);
    ASSERT_NE(feld, std::string::npos);
    ASSERT_NE(ende, std::string::npos);
    const struct {
        const char* was;
        std::string bytes;
        TErwartet erwartet;
    } faelle[] = {
        {"cut by its last byte", kopie.substr(0, kopie.size() - 1), TErwartet::kGanz},
        {"cut in the path of the copy", kopie.substr(0, ende + 10), TErwartet::kGanz},
        {"cut after the content's first stretch", kopie.substr(0, feld), TErwartet::kGanz},
        // Its word alone: the length is told by none of its fields.
        {"cut after the line's first word", kopie.substr(0, zeile + 20), TErwartet::kUnbekannt},
        // Nothing of the block is left: taken for an earlier version's copy,
        // which no reader of the content takes whole (padding after it).
        {"cut before the line", kopie.substr(0, zeile), TErwartet::kFrueher},
        {"cut in the content", kopie.substr(0, 1000), TErwartet::kFrueher},
        {"an earlier version's copy", inhalt, TErwartet::kFrueher},
        {"an earlier version's copy naming a replaced save",
         WithReplacedSaves(inhalt, {{mark, 1765000000, 0}}), TErwartet::kFrueher},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        EXPECT_EQ(Gelesen(fall.bytes, inhalt), fall.erwartet);
    }

    // A content naming a replaced save, its copy's block damaged: the
    // content whole, names and all.
    const std::string benannt = WithReplacedSaves(inhalt, {{mark, 1765000000, 0}});
    std::string ueberBenannt = KeptCopyBytes(benannt, ContentHash(benannt), mark, StretchOf("neu"));
    ueberBenannt[ueberBenannt.size() - 2] ^= 0x21;
    EXPECT_EQ(Gelesen(ueberBenannt, benannt), TErwartet::kGanz);
}

}  // namespace
