// A copy written back over a file whose bytes do not land, though every
// write reports success: the file does not read back as the copy's
// content, so the copy stays, byte for byte, and the error names it. With
// writes that land, the same copy is written back and only then goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UnlandedWrites.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/FileDescriptor.h"
#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"

namespace {

TEST(WriteBack, ACopyStaysWhereItsBytesDoNotLand)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string alt = "der Stand davor, " + std::string(3000, 'a');
    for (const bool angeboten : {false, true})
        for (const auto modus : {UnlandedWrites::kNothing, UnlandedWrites::kOtherBytes}) {
            SCOPED_TRACE(std::string(angeboten ? "offered, the file begun anew"
                                               : "at its own question, the file cut off") +
                         (modus == UnlandedWrites::kNothing ? ", nothing written"
                                                            : ", other bytes written"));
            // Made anew in each round, so each of the four combinations starts with a copy of its
            // own.
            const TKeptCopy kopie(datei, alt, ContentHash(alt), StretchOf("neu"));
            ASSERT_FALSE(kopie.Path().empty());
            // The copy's file as it is on the disk, not just the content it keeps, so the
            // comparison after the failure covers every byte of it.
            const std::optional<std::string> gesichert = ContentOf(kopie.Path());
            const std::string vorher =
                angeboten ? WithReplacedSaves("0|", {{kopie.Mark(), 1765000000, 0}})
                          : SaveMarkBytes(kopie.Mark()) + "halb geschrieben";
            // Called twice per round, and looks the copy up afresh each time: the second call
            // finds it only if the failed first one left it in place.
            const auto zurueck = [&] {
                if (!angeboten)
                    return RestoreKeptCopy(CutOffSaveOf(datei, FileStateOf(vorher)));
                const TPendingCopies offen = PendingCopiesOf(datei);
                EXPECT_EQ(offen.copies.size(), 1u);
                // EXPECT_EQ does not end the lambda, so the empty check must come before front(),
                // which is undefined on an empty vector.
                return !offen.copies.empty() && TakeBackKeptCopy(datei, offen.copies.front(),
                                                                 offen.seen, TTakeBack::kRestore);
            };
            // The file has to exist before UnlandedWrites is made: its constructor takes device
            // and inode from stat and stays unarmed if that fails.
            WriteFileAtomic(datei, vorher);
            try {
                // Lives only inside the try block: when the exception leaves it, the destructor
                // disarms the layer before the handler runs, so the later writes land.
                const UnlandedWrites verloren(datei, modus);
                // The result does not matter here: returning at all, even with false, reaches
                // ADD_FAILURE, as only EWriteError is accepted.
                zurueck();
                ADD_FAILURE() << "told as written back";
            } catch (const EWriteError& e) {
                EXPECT_NE(e.Message().find(kopie.Path() + "; die Sicherungskopie bleibt erhalten"),
                          std::string::npos)
                    << e.Message();
            }
            EXPECT_EQ(ContentOf(kopie.Path()), gesichert);

            // The failed attempt may have left other bytes in the file, so the second one starts
            // again from the same state as the first.
            WriteFileAtomic(datei, vorher);
            EXPECT_TRUE(zurueck());
            const std::string jetzt = *ContentOf(datei);
            EXPECT_TRUE(WholeContentOf(jetzt, FileStateOf(jetzt)) == alt);
            EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
        }
}

}  // namespace
