// Defaults of new Holter examinations through the facade: the analysis
// values and the strip selection in the settings store, the two-channel
// rule, and the analysis-settings dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/myspin.h"
#include "facade/zuzov.h"
#include "facade/zuzovLZEKG.h"
#include "holter/LZEKGSettings.h"
#include "holter/edfmLZEKGAnParNeu.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/FileWrites.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/SettingsFixture.h"

namespace {

// The sixteen values of the analysis reader and writer.
struct Analyse {
    // The initialisers are also the expected defaults: the empty-store test compares what it read
    // with Analyse{}. Fremd and the tests fill the fields by position, so inserting or reordering
    // one shifts those lists.
    int kanaele = 3, an = 1, ref = 2, tachyS = 10, bradyS = 10, tachyHF = 100, bradyHF = 50,
        vTach = 120, sTach = 120;
    // Kept in the store as whole tenths, so 2.5 here is 25 under nPause2Dauer10.
    double p1 = 2.0, p2 = 2.5, p3 = 3.0;
    bool keineS = false;
    double vVorz = 25, sVorz = 25;
    bool hes = false;
    bool operator==(const Analyse&) const = default;
};

// Values no default has.
Analyse Fremd()
{
    // Each field differs from its default, so one the reader leaves untouched fails the
    // comparison. Callers set kanaele back to 3 before reading, because the channel count is an
    // input of the reader and not a stored value.
    return {2, 9, 9, 99, 99, 99, 99, 99, 99, 9.9, 9.9, 9.9, true, 99, 99, true};
}

std::vector<int> Liste(const TEKGEreignisArten& a)
{
    // Probes each possible kind in turn, so the result is ascending whatever the order of
    // insertion: {eaVES, eaPause1} gives {7, 15}.
    std::vector<int> l;
    for (int art = 0; art <= 255; ++art)
        if (a.Contains(art))
            l.push_back(art);
    return l;
}

struct Grenzen {
    // Same order as the facade's reader, writer and dialog take them; the tests fill them by
    // position.
    int max = 0, maxST = 0, proInt = 0, glBezProInt = 0, glBez = 0, abst = 0;
    bool operator==(const Grenzen&) const = default;
};

class ZuzOVLZEKGSettings : public SettingsFixture {
protected:
    bool Schreiben(const Analyse& a)
    {
        // The argument is const, so channels changed by the two-channel rule do not show in it;
        // tests look them up in the store.
        return facade->LZEKGAnalyseParameterInRegistrySchreiben(
            a.kanaele, a.an, a.ref, a.tachyS, a.bradyS, a.tachyHF, a.bradyHF, a.vTach, a.sTach,
            a.p1, a.p2, a.p3, a.keineS, a.vVorz, a.sVorz, a.hes);
    }
    bool Lesen(Analyse& a)
    {
        // Fills the fields in place. kanaele must be set beforehand, since the two-channel rule is
        // applied with it.
        return facade->LZEKGAnalyseParameterAusRegistryLesen(
            a.kanaele, a.an, a.ref, a.tachyS, a.bradyS, a.tachyHF, a.bradyHF, a.vTach, a.sTach,
            a.p1, a.p2, a.p3, a.keineS, a.vVorz, a.sVorz, a.hes);
    }
    bool StreifenLesen(TEKGEreignisArten& arten, Grenzen& g)
    {
        return facade->LZEKGStreifenAuswahlAusRegistryLesen(arten, g.max, g.maxST, g.proInt,
                                                            g.glBezProInt, g.glBez, g.abst);
    }
    static TRegistry Key(const char* key)
    {
        // Opened read-only, so that looking does not itself create the key. A missing key is
        // reported by name but does not end the test, as ASSERT cannot be used in a function that
        // returns a value.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKeyReadOnly(key)) << key;
        return reg;
    }

    std::unique_ptr<TZuzOV> facade = MakeComponent<TZuzOV>();
};

TEST_F(ZuzOVLZEKGSettings, EmptyStoreGivesTheDefaultsAndKeepsThem)
{
    // Each Count() covers the writes since the one before: 1 for the analysis defaults, 1 for the
    // strip defaults, 0 for reading both again. An extra Count() in between would shift these
    // numbers.
    FileWrites writes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    Analyse a = Fremd();
    a.kanaele = 3;
    ASSERT_TRUE(Lesen(a));
    EXPECT_EQ(a, Analyse{});
    EXPECT_EQ(writes.Count(), 1);  // the key and its defaults at once

    TRegistry analyse = Key(kLZEKGAnalyseKey);
    const std::pair<const char*, int> werte[] = {
        {"nAnalyseKanal", 1},     {"nReferenzKanal", 2},        {"dVVorzeitProzent", 25},
        {"dSVorzeitProzent", 25}, {"nBradykardieSchlaege", 10}, {"nTachykardieSchlaege", 10},
        {"nBradykardieHF", 50},   {"nTachykardieHF", 100},      {"nSTachHF", 120},
        {"nVTachHF", 120},        {"nPause1Dauer10", 20},       {"nPause2Dauer10", 25},
        {"nPause3Dauer10", 30}};
    for (const auto& [name, wert] : werte)
        EXPECT_EQ(analyse.ReadInteger(name), wert) << name;
    EXPECT_FALSE(analyse.ReadBool("bHES"));
    // The one flag that gets no stored default. Its absence reads as false, as the comparison
    // above shows: a.keineS went in as true.
    EXPECT_FALSE(analyse.ValueExists("bKeineSAusw"));

    TEKGEreignisArten arten;
    // A kind outside the defaults: the reader has to replace the set, not add to it, or 99 would
    // turn up in the list below.
    arten << 99;
    Grenzen g;
    ASSERT_TRUE(StreifenLesen(arten, g));
    std::vector<int> alle;
    for (int art = 1; art <= 24; ++art)
        alle.push_back(art);
    alle.insert(alle.end(), {96, 97});
    EXPECT_EQ(Liste(arten), alle);
    EXPECT_EQ(g, (Grenzen{15, 15, 15, 15, 15, 15}));
    TRegistry streifen = Key(kLZEKGStreifenKey);
    for (const char* flag :
         {"bEMinRR", "bEPause", "bEVorhofFlimmernFlattern", "bEPatEvent", "bESchrittmacher"})
        EXPECT_TRUE(streifen.ReadBool(flag)) << flag;
    EXPECT_EQ(streifen.ReadInteger("nStrMinAbstGlBez"), 15);
    EXPECT_EQ(writes.Count(), 1);

    // Read again, nothing is written.
    ASSERT_TRUE(Lesen(a));
    ASSERT_TRUE(StreifenLesen(arten, g));
    EXPECT_EQ(writes.Count(), 0);
}

TEST_F(ZuzOVLZEKGSettings, WrittenValuesAreTruncatedAndReadBack)
{
    // Chosen to show the truncation: 2.55 becomes 25 tenths and 25.9 becomes 25, while 3.9 and
    // 30.0 come back unchanged. With three channels the pair 2/3 is left as it is.
    Analyse a{3, 2, 3, 8, 7, 110, 45, 130, 140, 2.55, 2.3, 3.9, true, 25.9, 30.0, true};
    FileWrites writes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(Schreiben(a));
    EXPECT_EQ(writes.Count(), 1);  // every value at once
    TRegistry analyse = Key(kLZEKGAnalyseKey);
    EXPECT_EQ(analyse.ReadInteger("nPause1Dauer10"), 25);
    // 2.3 * 10 is 22.999... in binary; one decimal is what the dialog gives.
    EXPECT_EQ(analyse.ReadInteger("nPause2Dauer10"), 23);
    EXPECT_EQ(analyse.ReadInteger("nPause3Dauer10"), 39);
    EXPECT_EQ(analyse.ReadInteger("dVVorzeitProzent"), 25);
    // The channel count belongs to the recording at hand, so the writer uses it for the rule but
    // does not store it.
    EXPECT_FALSE(analyse.ValueExists("nKanalAnzahl"));

    Analyse back = Fremd();
    back.kanaele = 3;
    ASSERT_TRUE(Lesen(back));
    Analyse erwartet = a;
    erwartet.p1 = 2.5;
    erwartet.p2 = 2.3;
    erwartet.vVorz = 25;
    // Doubles are compared exactly, so 23 tenths must come back as the very double written 2.3.
    EXPECT_EQ(back, erwartet);
}

TEST_F(ZuzOVLZEKGSettings, TwoChannelRule)
{
    // With two channels, a 3 is replaced by the channel the other one does not use: 3/1 gives 2/1
    // and 3/2 gives 1/2. If both are 3, the pair falls back to 1/2. With three channels or one,
    // nothing changes, even 3/3 on a single channel.
    const struct {
        int kanaele, an, ref, an2, ref2;
    } faelle[] = {
        {2, 3, 1, 2, 1}, {2, 3, 3, 1, 2}, {2, 2, 3, 2, 1}, {2, 3, 2, 1, 2},
        {2, 1, 3, 1, 2}, {2, 1, 2, 1, 2}, {3, 3, 3, 3, 3}, {1, 3, 3, 3, 3},
    };
    for (const auto& f : faelle) {
        // Copies, because the rule changes both channels in place.
        int an = f.an, ref = f.ref;
        LZEKGKanalRegel(f.kanaele, an, ref);
        EXPECT_EQ(an, f.an2) << f.kanaele << " " << f.an << "/" << f.ref;
        EXPECT_EQ(ref, f.ref2) << f.kanaele << " " << f.an << "/" << f.ref;
    }

    // The writer stores the channels after the rule; the reader applies it
    // with the caller's channel count.
    Analyse a;
    a.kanaele = 2;
    a.an = 3;
    a.ref = 1;
    ASSERT_TRUE(Schreiben(a));
    EXPECT_EQ(Key(kLZEKGAnalyseKey).ReadInteger("nAnalyseKanal"), 2);
    // Stored with three channels, 3/3 passes the writer unchanged, so the 1/2 read below for two
    // channels is the reader's work.
    a.kanaele = 3;
    a.an = a.ref = 3;
    ASSERT_TRUE(Schreiben(a));
    Analyse back;
    back.kanaele = 2;
    ASSERT_TRUE(Lesen(back));
    EXPECT_EQ(back.an, 1);
    EXPECT_EQ(back.ref, 2);
}

TEST_F(ZuzOVLZEKGSettings, PauseKindsShareOneFlag)
{
    // Only kind 8 goes in, but the store has a single bEPause for 7, 8 and 9, so the selection
    // comes back wider than it was written. The six different limits would reveal two that were
    // swapped.
    TEKGEreignisArten nurAcht;
    nurAcht << eaPause2;
    ASSERT_TRUE(facade->LZEKGStreifenAuswahlInRegistrySchreiben(nurAcht, 1, 2, 3, 4, 5, 6));
    TRegistry streifen = Key(kLZEKGStreifenKey);
    EXPECT_TRUE(streifen.ReadBool("bEPause"));
    EXPECT_FALSE(streifen.ReadBool("bEMinRR"));
    EXPECT_FALSE(streifen.ReadBool("bESchrittmacher"));

    TEKGEreignisArten arten;
    Grenzen g;
    ASSERT_TRUE(StreifenLesen(arten, g));
    EXPECT_EQ(Liste(arten), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(g, (Grenzen{1, 2, 3, 4, 5, 6}));
}

TEST_F(ZuzOVLZEKGSettings, SetIgnoresKindsOutsideItsRange)
{
    TEKGEreignisArten a;
    // Cut down to one byte, 256 would become 0 and -1 would become 255; the set must drop them
    // instead. 0 is no valid kind either.
    a << 0 << 256 << -1;
    EXPECT_TRUE(a.Empty());
    a << 255;
    EXPECT_FALSE(a.Contains(0));
    EXPECT_FALSE(a.Contains(256));
    EXPECT_TRUE(a.Contains(255));
    // Kind 255 is the top bit of the last byte: 255 / 8 = 31, remainder 7, and 1 << 7 is 0x80.
    EXPECT_EQ(a.Bytes()[31], 0x80);
}

// --- the dialog --------------------------------------------------------------------

class ZuzOVLZEKGDialog : public ZuzOVLZEKGSettings {
protected:
    // Runs the dialog on the values of this fixture.
    bool Bearbeiten(bool vorgabeAnzeigen)
    {
        // Values go in and come back through the fixture's members, which the tests then check. A
        // handler for the form has to be registered first, as it takes the user's part.
        return facade->EditLZEKGAnalyseParameter(
            a.kanaele, a.an, a.ref, a.tachyS, a.bradyS, a.tachyHF, a.bradyHF, a.vTach, a.sTach,
            a.p1, a.p2, a.p3, a.keineS, a.vVorz, a.sVorz, arten, g.max, g.maxST, g.proInt,
            g.glBezProInt, g.glBez, g.abst, vorgabe, vorgabeAnzeigen, beginn, a.hes, false, false);
    }
    // Changes the tachycardia beats and a strip limit, then presses OK.
    void AendernUndOK()
    {
        // Only registers the handler; the form is changed when Bearbeiten opens it, so this has to
        // be called before.
        dialoge.On<TfmLZEKGAnParNeu>([](TfmLZEKGAnParNeu& f) {
            f.cedTachySchlaege->SetFloatValue(12);
            f.cedMaxAnzahlStreifen->SetFloatValue(7);
            f.bbtnOK->click();
        });
    }
    static bool Geschrieben()
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        // The key is asked for the value only once it is open. One value stands for all, since the
        // writer stores them in one go.
        return reg.OpenKeyReadOnly(kLZEKGAnalyseKey) && reg.ValueExists("nTachykardieSchlaege");
    }

    Analyse a;
    TEKGEreignisArten arten{eaVES, eaPause1};
    Grenzen g{20, 20, 5, 5, 5, 5};
    bool vorgabe = true;
    TDateTime beginn = 45000.5;
    TModalRunner dialoge;
    TMessageBoxRecorder boxes;
};

TEST_F(ZuzOVLZEKGDialog, CancelChangesNothing)
{
    dialoge.On<TfmLZEKGAnParNeu>([](TfmLZEKGAnParNeu& f) {
        f.cedTachySchlaege->SetFloatValue(12);
        f.bbtnCancel->click();
    });
    // The handler does type 12 before it cancels, so unchanged values mean the form's entries were
    // dropped.
    const Analyse vorher = a;
    EXPECT_FALSE(Bearbeiten(true));
    EXPECT_EQ(a, vorher);
    EXPECT_EQ(Liste(arten), (std::vector<int>{7, 15}));
    EXPECT_EQ(g, (Grenzen{20, 20, 5, 5, 5, 5}));
    EXPECT_TRUE(vorgabe);
    EXPECT_FALSE(Geschrieben());
}

TEST_F(ZuzOVLZEKGDialog, OkReadsBackAndWritesOnlyWithTheDefaultBoxShownAndTicked)
{
    AendernUndOK();
    EXPECT_TRUE(Bearbeiten(false));
    EXPECT_EQ(a.tachyS, 12);
    EXPECT_EQ(g.max, 7);
    EXPECT_FALSE(vorgabe);  // the box was not shown
    EXPECT_FALSE(Geschrieben());

    // The run without the box cleared the flag, so it has to be set again for the box to start
    // ticked.
    vorgabe = true;
    AendernUndOK();
    EXPECT_TRUE(Bearbeiten(true));
    EXPECT_TRUE(vorgabe);
    ASSERT_TRUE(Geschrieben());
    EXPECT_EQ(Key(kLZEKGAnalyseKey).ReadInteger("nTachykardieSchlaege"), 12);
    EXPECT_EQ(Key(kLZEKGStreifenKey).ReadInteger("nStrMax"), 7);
    EXPECT_TRUE(Key(kLZEKGStreifenKey).ReadBool("bEVSingle"));
    EXPECT_EQ(boxes.Count(), 0u);
}

// A colleague ticks the default box where the practice's settings file may
// not be changed by them: the dialog hands the values back, and one box
// tells that the defaults were not stored and why; the file stays as it
// was.
TEST_F(ZuzOVLZEKGDialog, DefaultsTheStoreRefusesAreToldOnce)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    // Others may enter the folder but not create or replace files in it, and the file itself is
    // writable by its owner alone.
    const PracticeFolder einstellungen(0755);
    // The facade's own values are there: only the defaults are written.
    const std::string datei = einstellungen.Put(
        "HKEY_LOCAL_MACHINE.reg", ReadFileBytes(TRegistry::RootFileName(HKEY_LOCAL_MACHINE)), 0640);
    const std::string vorher = ReadFileBytes(datei);
    const std::string gesehen = AsOtherUser(praxis::kKollege, [&] {
        ::setenv("ORVANO_CONFIG_DIR", einstellungen.Path().c_str(), 1);
        TMessageBoxRecorder kollegenBoxen;
        facade = MakeComponent<TZuzOV>();
        AendernUndOK();
        std::string s = Bearbeiten(true) ? "OK" : "abgebrochen";
        s += " " + std::to_string(a.tachyS) + " " + std::to_string(g.max);
        // Every box is appended, so a second one would break the comparison below just as a
        // missing one would.
        for (const TMessageBoxRequest& box : kollegenBoxen.Boxes())
            s += "\n" + box.Caption + ": " + box.Text;
        return s;
    });
    EXPECT_EQ(gesehen, "OK 12 7\nFehler: Die Einstellungen wurden nicht gespeichert. Datei " +
                           datei +
                           " kann nicht geschrieben werden: Dieser Benutzer darf die Datei "
                           "nicht ändern.");
    EXPECT_EQ(ReadFileBytes(datei), vorher);
}

}  // namespace
