/*
 * Tests how a Holter record loads its settings from the registry under HKEY_LOCAL_MACHINE. A test
 * puts raw values into the store, constructs a record, and compares the resulting settings with
 * what it expects. It then reads the store again, because loading also writes: missing, empty or
 * out-of-range values are expected back in corrected form. The order matters, since each newly
 * constructed record sees what the one before it left in the store.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "holter/LZEKGSettings.h"
#include "holter/edcLZEKG.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/System.h"
#include "support/FileWrites.h"
#include "support/SettingsFixture.h"

namespace {

class LZEKGSettings : public SettingsFixture {
protected:
    // Loading happens while the record is constructed, so each call is one complete read of the
    // store. The settings come back as a copy because the record ends with the call.
    static TLZEKGEinstellungen Gelesen()
    {
        TLangzeitEKG l("", nullptr, nullptr, false);
        return l.Einstellungen;
    }
    // Opens the key for reading or writing and creates it if missing. A failed open is reported
    // with EXPECT, as gtest's ASSERT macros cannot be used in a function that returns a value.
    static TRegistry Key(const char* key)
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey(key, true));
        return reg;
    }
};

}  // namespace

TEST_F(LZEKGSettings, EmptyStoreGetsEveryDefaultAndKeepsThem)
{
    FileWrites writes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    const TLZEKGEinstellungen e = Gelesen();
    // The record's own defaults (two reads) and every Holter key and default
    // at once.
    EXPECT_LE(writes.Count(), 3);
    // A default-constructed settings object supplies the expected values. Only the log folder is
    // set by hand, because it depends on the program directory.
    TLZEKGEinstellungen d;
    d.asLogFileDir = ProgramDir() + "Log";
    EXPECT_TRUE(e == d);
    EXPECT_TRUE(DirectoryExists(e.asLogFileDir));

    // Written as their types: integers, flags as 0/1, the one byte as read.
    TRegistry basis = Key(kLZEKGBasisKey);
    EXPECT_EQ(basis.ReadInteger("nLZEKGReadBufferSize"), 100000);
    EXPECT_EQ(basis.ReadInteger("nDatrixUnten"), -388);
    EXPECT_EQ(basis.ReadInteger("bTemplateWarnung"), 1);
    EXPECT_EQ(basis.ReadInteger("bLZEKGDebug"), 0);
    TRegistry analyse = Key(kLZEKGAnalyseKey);
    EXPECT_EQ(analyse.ReadInteger("lsStartAnalyse"), 4);
    EXPECT_EQ(analyse.ReadInteger("nEPHFMaxUmg"), 3);
    EXPECT_EQ(Key(kLZEKGStreifenKey).ReadInteger("bPreselectPatEventsForPrinting"), 1);
    EXPECT_EQ(Key(kLindrelEinstellungenKey).ReadInteger("LZEKGFensterHRV"), 0);
    EXPECT_EQ(Key(kLZEKGDebugKey).ReadString("asLogFileDir"), ProgramDir() + "Log");

    // The second read finds every value present, so it must neither write to the file nor change a
    // byte of it.
    const std::string store = ReadFileBytes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(Gelesen() == e);
    EXPECT_EQ(writes.Count(), 0);
    EXPECT_EQ(ReadFileBytes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE)), store);
}

TEST_F(LZEKGSettings, StoredValuesAndTheirRules)
{
    const std::string log = SettingsDir() + "/Trace/Holter";
    {
        TRegistry debug = Key(kLZEKGDebugKey);
        // The trailing slash must be gone both from the loaded setting and from the value in the
        // store.
        debug.WriteString("asLogFileDir", log + "/");
        TRegistry basis = Key(kLZEKGBasisKey);
        basis.WriteInteger("nPatEventDauer", 7000);
        basis.WriteBool("bEreignisHFMeanRR", true);
        basis.WriteInteger("nEPHFMaxUmg", 9);
        basis.WriteInteger("nEPHFMaxSDMeanProz100", 55);
        TRegistry analyse = Key(kLZEKGAnalyseKey);
        analyse.WriteBool("bEKGEMinMaxHFAusTrend", true);
        // 260 is 256 + 4, so its low byte is 4, the same number as the default.
        analyse.WriteInteger("lsStartAnalyse", 260);
        // 7 is expected to come back as 0 and to be replaced in the store, whereas the 5 in the
        // next line simply counts as true.
        Key(kLindrelEinstellungenKey).WriteInteger("LZEKGFensterHRV", 7);
        Key(kLZEKGStreifenKey).WriteInteger("bPreselectPatEventsForPrinting", 5);
    }
    const TLZEKGEinstellungen e = Gelesen();
    EXPECT_EQ(e.asLogFileDir, log);
    EXPECT_TRUE(DirectoryExists(log));
    EXPECT_EQ(Key(kLZEKGDebugKey).ReadString("asLogFileDir"), log);
    EXPECT_EQ(e.nPatEventDauer, 7000);
    EXPECT_TRUE(e.bEreignisHFMeanRR);
    EXPECT_EQ(e.lsStartAnalyse, 4);
    EXPECT_TRUE(e.bPreselectPatEventsForPrinting);
    EXPECT_EQ(e.LZEKGFensterHRV, 0);
    EXPECT_EQ(Key(kLindrelEinstellungenKey).ReadInteger("LZEKGFensterHRV"), 0);

    // The overwrite rule: the "Basis" values are overruled and the
    // "Analyse" key gets the two integers.
    EXPECT_FALSE(e.bEKGEMinMaxHFAusTrend);
    // The 9 and 55 stored under "Basis" lose to 3 and 1000. The "Basis" key itself keeps its 9,
    // which the last part of this test relies on.
    EXPECT_EQ(e.nEPHFMaxUmg, 3);
    EXPECT_EQ(e.nEPHFMaxSDMeanProz100, 1000);
    TRegistry analyse = Key(kLZEKGAnalyseKey);
    EXPECT_EQ(analyse.ReadInteger("bEKGEMinMaxHFAusTrend"), 0);
    EXPECT_EQ(analyse.ReadInteger("nEPHFMaxUmg"), 3);
    EXPECT_EQ(analyse.ReadInteger("nEPHFMaxSDMeanProz100"), 1000);
    TRegistry basis = Key(kLZEKGBasisKey);
    EXPECT_EQ(basis.ReadInteger("nEPHFMaxUmg"), 9);

    // Without the rule the "Basis" values count.
    analyse.WriteBool("bOverwriteEKGMinMaxHFSettings", false);
    // Set again because the read above turned the stored flag to 0. "Analyse" still holds 3 and
    // 1000 here, so 9 and 55 can only come from "Basis".
    analyse.WriteBool("bEKGEMinMaxHFAusTrend", true);
    const TLZEKGEinstellungen ohne = Gelesen();
    EXPECT_TRUE(ohne.bEKGEMinMaxHFAusTrend);
    EXPECT_EQ(ohne.nEPHFMaxUmg, 9);
    EXPECT_EQ(ohne.nEPHFMaxSDMeanProz100, 55);
}

TEST_F(LZEKGSettings, EmptyLogFolderBecomesTheDefault)
{
    // A value that is present but empty is treated like a missing one, and the default is written
    // back.
    Key(kLZEKGDebugKey).WriteString("asLogFileDir", "");
    EXPECT_EQ(Gelesen().asLogFileDir, ProgramDir() + "Log");
    EXPECT_EQ(Key(kLZEKGDebugKey).ReadString("asLogFileDir"), ProgramDir() + "Log");
}

TEST_F(LZEKGSettings, AFailingValueKeepsItsDefaultAndTheRestIsRead)
{
    const std::string datei = SettingsDir() + "/datei";
    // The temporary stream closes at the end of the statement, leaving a regular file where the
    // log path needs a folder.
    std::ofstream(datei) << "x";
    {
        TRegistry debug = Key(kLZEKGDebugKey);
        debug.WriteString("asLogFileDir", datei + "/Log");  // cannot be created
        debug.WriteInteger("nLogLevel", 3);
        TRegistry basis = Key(kLZEKGBasisKey);
        basis.WriteString("nPatEventDauer", "lang");
        basis.WriteInteger("nMinPatEventTimeDiff", 1500);
    }
    const TLZEKGEinstellungen e = Gelesen();
    // The path is kept as stored even though its folder cannot be created. The log level from the
    // same key shows that this failure does not stop the reading.
    EXPECT_EQ(e.asLogFileDir, datei + "/Log");
    EXPECT_EQ(e.nLogLevel, 3);
    EXPECT_EQ(e.nPatEventDauer, 5000);
    // Stored beside the value of the wrong type and still read, so one bad value costs only its
    // own setting.
    EXPECT_EQ(e.nMinPatEventTimeDiff, 1500);
    // The value of the wrong type stays in the store as it is.
    EXPECT_EQ(Key(kLZEKGBasisKey).ReadString("nPatEventDauer"), "lang");
}

TEST_F(LZEKGSettings, ValuesTheAnalysisStepsOrDividesByAreRepaired)
{
    struct Fall {
        const char* key;
        const char* name;
        int gespeichert;
        int TLZEKGEinstellungen::*member;
        int erwartet;
    };
    // The limits differ by setting: 0 is replaced for a divisor or length such as nDSFaktor, but
    // is valid for nTPPhasenVerschiebung, where -5 becomes 100 and 0 stays 0.
    const Fall faelle[] = {
        {kLZEKGBasisKey, "nDSFaktor", 0, &TLZEKGEinstellungen::nDSFaktor, 1},
        {kLZEKGBasisKey, "nRauschBufferLen", 0, &TLZEKGEinstellungen::nRauschBufferLen, 200},
        {kLZEKGBasisKey, "nLZEKGReadBufferSize", -1, &TLZEKGEinstellungen::nLZEKGReadBufferSize,
         100000},
        {kLZEKGBasisKey, "nLZEKGAnzahlMittelung", 0, &TLZEKGEinstellungen::nLZEKGAnzahlMittelung,
         4},
        {kLZEKGBasisKey, "nPlsbMinHF", 0, &TLZEKGEinstellungen::nPlsbMinHF, 30},
        {kLZEKGBasisKey, "nPlsbMaxHF", 0, &TLZEKGEinstellungen::nPlsbMaxHF, 230},
        {kLZEKGBasisKey, "nTPPhasenVerschiebung", -5, &TLZEKGEinstellungen::nTPPhasenVerschiebung,
         100},
        {kLZEKGBasisKey, "nMaxEreignisse", -1, &TLZEKGEinstellungen::nMaxEreignisse, 20},
        {kLZEKGBasisKey, "nTPPhasenVerschiebung", 0, &TLZEKGEinstellungen::nTPPhasenVerschiebung,
         0},
        {kLZEKGAnalyseKey, "nLZEKGStatistikIntervallLaenge", 0,
         &TLZEKGEinstellungen::nLZEKGStatistikIntervallLaenge, 3600},
        {kLZEKGAnalyseKey, "nLZEKGStatistikTrendIntervallLaenge", -60,
         &TLZEKGEinstellungen::nLZEKGStatistikTrendIntervallLaenge, 60},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The store is not reset between cases, so earlier repairs stay in it. The second
        // nTPPhasenVerschiebung case therefore overwrites the 100 left by the first.
        Key(f.key).WriteInteger(f.name, f.gespeichert);
        EXPECT_EQ(Gelesen().*f.member, f.erwartet);
        // The repaired value must also replace the bad one in the store.
        EXPECT_EQ(Key(f.key).ReadInteger(f.name), f.erwartet);
    }
}
