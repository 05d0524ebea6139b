// The anamnesis dialog's state and the text summaries composed from it.
#include <gtest/gtest.h>

#include <string>

#include "db/record/object/ZuzOVRegistry.h"
#include "platform/sys/Registry.h"
#include "records/PatADatFelder.h"
#include "support/SettingsFixture.h"

namespace {

using D = TPatADatDiagStruct;

// SetzeFelder and LeseFelder take the four parts in this order. A default-built Records has to
// describe an empty anamnesis, because the tests set just the members they care about and
// EdgeCases expects no text from Records{}.
struct Records {
    TPatADatDiagStruct d;
    TPatADatMedikStruct m;
    TPatADatEchoStruct e;
    TPatADatBEKGStruct b;
};

// Call this before building a TPatADatFelder: the tests read bBEKGCRLF straight after
// construction, with no call in between that could load it. The second argument of OpenKey lets it
// create a key that does not exist yet.
void WriteFlag(bool value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteBool("DiagnostikBEKGCRLF", value);
}

class Anamnese : public SettingsFixture {
protected:
    // The summary of records as a freshly filled dialog state shows them.
    static std::string Summary(const Records& r)
    {
        // A new dialog state for each summary keeps ticks and texts of earlier records out of the
        // result. The three texts are joined without a separator, so the line breaks in the
        // expected strings come from the parts themselves.
        TPatADatFelder f;
        f.SetzeFelder(r.d, r.m, r.e, r.b);
        return f.GetasDiagnosen() + f.GetasMedikation() + f.GetasUntersuchungen();
    }
    static Records Filled(const Records& r, Records& out)
    {
        TPatADatFelder f;
        f.SetzeFelder(r.d, r.m, r.e, r.b);
        f.LeseFelder(out.d, out.m, out.e, out.b);
        return out;
    }
};

Records Example()
{
    Records r;
    r.d.bAP = true;
    r.d.nGE = 2;
    r.d.bZNHI = true;
    r.d.bVWI = true;
    r.d.nNYHA = 2;
    r.m.bBetaBlocker = true;
    r.m.bNitrate = true;
    // Positional: after the first member come the echo box, EF 55, PE 0, PLE 0 and LV 1, which the
    // summary prints as "EF 55 %, PE 0 mm, PLE 0 mm, LV1".
    r.e = {1, true, 55, 0, 0, 1};
    r.b.bBEKG = true;
    r.b.nMaxHF = 140;
    r.b.nMaxLast = 100;
    r.b.nSys = 190;
    r.b.nDia = 90;
    return r;
}

}  // namespace

TEST_F(Anamnese, ExampleLineByLine)
{
    // Without the flag the exercise values share one line and each is followed by a comma and a
    // blank, so the whole text ends in ", ". The resting rate is 0 in the example and therefore
    // missing, while the echo values of 0 are printed.
    EXPECT_EQ(Summary(Example()),
              "Diagnosen: \r\n"
              "KHK: Angina pectoris, GE2, Z. n. Herzinfarkt (VWI)\r\n"
              "NYHA: 2\r\n"
              "\r\n"
              "Medikamente: Betablocker, Nitrate\r\n"
              "Echokardiographie: EF 55 %, PE 0 mm, PLE 0 mm, LV1\r\n"
              "Belastungs-EKG: \r\n"
              "max. HF: 140 1/min, max. Last: 100 W, Max. BD: 190/90 mmHg, ");
}

TEST_F(Anamnese, MissingFlagIsWrittenAsFalse)
{
    // Construction alone has to create the value. OpenKey gets false below, so the check itself
    // does not create the key.
    TPatADatFelder f;
    EXPECT_FALSE(f.bBEKGCRLF);
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kZuzOVKey, false));
    ASSERT_TRUE(reg.ValueExists("DiagnostikBEKGCRLF"));
    EXPECT_FALSE(reg.ReadBool("DiagnostikBEKGCRLF"));
}

TEST_F(Anamnese, ExerciseValuesOnePerLineWithTheFlag)
{
    WriteFlag(true);
    Records r;
    // Positional: the last five numbers are resting rate 70, maximum rate 150, load 125 and blood
    // pressure 180 over 85. The flags before them select the box itself, the beta blocker and the
    // reasons for stopping.
    r.b = {1, true, true, true, false, false, true, false, false, 70, 150, 125, 180, 85};
    TPatADatFelder f;
    EXPECT_TRUE(f.bBEKGCRLF);
    f.SetzeFelder(r.d, r.m, r.e, r.b);
    // The flag separates the measured values only; the reasons for stopping stay on one line,
    // joined by commas. The last value ends in a line break here instead of a comma.
    EXPECT_EQ(f.GetasUntersuchungen(),
              "Belastungs-EKG: unter Betablocker; \r\n"
              "Abbruch wegen musk. Erschöpfung, AP\r\n"
              "Ruhe-HF: 70 1/min\r\n"
              "max. HF: 150 1/min\r\n"
              "max. Last: 125 W\r\n"
              "Max. BD: 180/85 mmHg\r\n");
}

TEST_F(Anamnese, EdgeCases)
{
    // With nothing ticked even the headings are left out, so callers can test the text for being
    // empty.
    EXPECT_EQ(Summary(Records{}), "");

    Records memoOnly;  // a ticked box with an empty memo adds nothing
    memoOnly.d.bKHKSonstige = true;
    memoOnly.d.bDSonstige = true;
    memoOnly.d.asTexte[D::txDSonstige] = "";
    memoOnly.m.bMSonstige = true;
    EXPECT_EQ(Summary(memoOnly), "");

    Records r;
    r.d.bSpezCM = true;
    r.d.asTexte[D::txSpezCM] = "Amyloidose";
    r.d.bVitien = true;
    r.d.asTexte[D::txVitien] = "MI II°";
    r.d.bSHKSonstige = true;
    r.d.asTexte[D::txSHKSonstige] = "Perikarditis";
    r.d.bDSonstige = true;
    r.d.asTexte[D::txDSonstige] = "Gicht";
    r.d.bAVB = true;
    r.d.nAVBlock = 3;
    r.d.bVorhofflimmern = true;
    r.d.bZNHI = true;
    r.d.bDiabetesMellitus = true;
    r.d.nDiabetesTyp = 1;
    // The groups come in a fixed order, whatever order the members were set in. AV block degree 3
    // is written as III°, and an infarction without VWI or HWI gets no brackets. The memo texts of
    // bVitien and bSHKSonstige share one line.
    EXPECT_EQ(Summary(r),
              "Diagnosen: \r\n"
              "KHK: Z. n. Herzinfarkt\r\n"
              "Rhythmus: AV-Block III°, Vorhofflimmern\r\n"
              "Kardiomyopathie: Amyloidose\r\n"
              "Sonstige Herzerkrankungen: MI II°, Perikarditis\r\n"
              "Sonstige Erkrankungen: Diabetes mellitus Typ 1, Gicht\r\n"
              "\r\n");

    Records belastung;  // resting rate 0 left out, the others written as 0
    belastung.b.bBEKG = true;
    belastung.b.bBegrenzung = true;
    EXPECT_EQ(Summary(belastung),
              "Belastungs-EKG: \r\nAbbruch wegen Begrenzung\r\n"
              "max. HF: 0 1/min, max. Last: 0 W, Max. BD: 0/0 mmHg, ");

    Records echo;  // no LV button checked: nothing after the last comma
    echo.e = {1, true, 40, 2, 3, 7};
    EXPECT_EQ(Summary(echo), "Echokardiographie: EF 40 %, PE 2 mm, PLE 3 mm, \r\n");
}

TEST_F(Anamnese, FillingRunsTheReactions)
{
    TPatADatFelder f;
    Records r;
    r.d.bVWI = true;  // ticks "Z. n. Herzinfarkt"
    // Filling acts like clicking the boxes: bZNHI is false in the record, yet its box ends up
    // ticked because bVWI pulls it along.
    f.SetzeFelder(r.d, r.m, r.e, r.b);
    EXPECT_TRUE(f.jvcbZNHI.bChecked);
    EXPECT_FALSE(f.jvcbGE.bChecked);  // GE 0: unticked, spin edit 0
    EXPECT_EQ(f.jvseGE.nWert, 0);
    EXPECT_FALSE(f.jvseEF.bEnabled);
    EXPECT_TRUE(f.jvseEF.bReadOnly);

    Records g;
    g.d.nGE = 2;
    g.d.nNYHA = 9;  // kept within the spin edit's bounds
    g.e.bEchokardiographie = true;
    g.e.nLV = 3;
    TPatADatFelder f2;
    f2.SetzeFelder(g.d, g.m, g.e, g.b);
    EXPECT_TRUE(f2.jvcbGE.bChecked);
    EXPECT_EQ(f2.jvseGE.nWert, 2);
    // The stored 9 is cut to the upper bound 4 instead of being refused.
    EXPECT_EQ(f2.jvseNYHA.nWert, 4);
    EXPECT_TRUE(f2.jvseEF.bEnabled);
    EXPECT_TRUE(f2.jvrbLV3.bChecked);
    // Ticking the echo box by hand preselects LV0, as Reactions shows, so a stored 3 has to win
    // over that default.
    EXPECT_FALSE(f2.jvrbLV0.bChecked);
}

TEST_F(Anamnese, DiabetesTypeFollowsTheBox)
{
    Records r;
    r.d.bDiabetesMellitus = true;
    r.d.nDiabetesTyp = 1;
    TPatADatFelder f;
    f.SetzeFelder(r.d, r.m, r.e, r.b);
    EXPECT_TRUE(f.jvrbDMI.bChecked);
    // Unticking the box must clear both type buttons as well. A type left behind would be read
    // back by LeseFelder and could tick the box again at the next filling.
    f.SetChecked(f.jvcbDiabetesMellitus, false);
    EXPECT_FALSE(f.jvrbDMI.bChecked);
    EXPECT_FALSE(f.jvrbDMII.bChecked);
    Records gelesen;
    f.LeseFelder(gelesen.d, gelesen.m, gelesen.e, gelesen.b);
    EXPECT_FALSE(gelesen.d.bDiabetesMellitus);
    EXPECT_EQ(gelesen.d.nDiabetesTyp, 0);
    EXPECT_EQ(Summary(gelesen), "");  // the next filling does not tick it again

    f.SetChecked(f.jvcbDiabetesMellitus, true);
    // Ticking the box without a choice of type selects type 2; picking type 1 afterwards moves the
    // choice and leaves the box ticked.
    EXPECT_TRUE(f.jvrbDMII.bChecked);
    f.SetChecked(f.jvrbDMI, true);
    EXPECT_FALSE(f.jvrbDMII.bChecked);
    EXPECT_TRUE(f.jvcbDiabetesMellitus.bChecked);
    f.LeseFelder(gelesen.d, gelesen.m, gelesen.e, gelesen.b);
    EXPECT_EQ(gelesen.d.nDiabetesTyp, 1);
}

TEST_F(Anamnese, Reactions)
{
    TPatADatFelder f;
    f.SetChecked(f.jvcbNYHA, true);
    EXPECT_TRUE(f.jvseNYHA.bEnabled);
    // Ticking raises the lower bound from 0 to 1, so the value 0 jumps to 1 without any input.
    // Unticking lowers the bound again and resets the value to 0.
    EXPECT_EQ(f.jvseNYHA.nWert, 1);
    f.SetWert(f.jvseNYHA, 0);
    EXPECT_EQ(f.jvseNYHA.nWert, 1);  // lower bound 1 while ticked
    f.SetChecked(f.jvcbNYHA, false);
    EXPECT_EQ(f.jvseNYHA.nWert, 0);
    EXPECT_TRUE(f.jvseNYHA.bReadOnly);

    f.SetChecked(f.jvcbHWI, true);
    EXPECT_TRUE(f.jvcbZNHI.bChecked);
    f.SetChecked(f.jvcbVWI, true);
    // The dependency runs both ways: VWI or HWI ticks the infarction box, and unticking that box
    // removes both locations.
    f.SetChecked(f.jvcbZNHI, false);
    EXPECT_FALSE(f.jvcbVWI.bChecked);
    EXPECT_FALSE(f.jvcbHWI.bChecked);

    TFeldMemo* fokus = nullptr;
    f.OnMemoFokus = [&](TFeldMemo& m) { fokus = &m; };
    f.SetChecked(f.jvcbVitien, true);
    // Comparing addresses proves that the focus goes to the memo belonging to the ticked box, not
    // merely to some memo.
    EXPECT_EQ(fokus, &f.jvmemVitienText);
    EXPECT_FALSE(f.jvmemKHKSonstige.bEnabled);  // all eight pairs follow their boxes
    f.SetText(f.jvmemVitienText, "AS");
    f.SetChecked(f.jvcbVitien, false);
    EXPECT_EQ(f.jvmemVitienText.asText, "");
    EXPECT_TRUE(f.jvmemVitienText.bReadOnly);

    f.SetChecked(f.jvcbEchokardiographie, true);
    EXPECT_TRUE(f.jvrbLV0.bChecked);
    EXPECT_TRUE(f.jvlbEF.bEnabled);
    f.SetWert(f.jvseEF, 150);
    EXPECT_EQ(f.jvseEF.nWert, 100);
    f.SetChecked(f.jvcbEchokardiographie, false);
    EXPECT_EQ(f.jvseEF.nWert, 0);
    EXPECT_FALSE(f.jvrbLV0.bChecked);

    f.SetChecked(f.jvcbBEKG, true);
    f.SetChecked(f.jvcbBEAP, true);
    f.SetWert(f.jvseBEMaxHF, 120);
    f.SetChecked(f.jvcbBEKG, false);
    // Switching the exercise test off treats its controls differently: ticks stay and are just
    // disabled, while the numbers go back to 0.
    EXPECT_TRUE(f.jvcbBEAP.bChecked);
    EXPECT_FALSE(f.jvcbBEAP.bEnabled);
    EXPECT_EQ(f.jvseBEMaxHF.nWert, 0);
}

TEST_F(Anamnese, MemosAreStoredFlattened)
{
    TPatADatFelder f;
    f.SetChecked(f.jvcbSHKSonstige, true);
    // Blank lines and the final break are dropped, leaving the lines x and y. The record stores
    // them joined as "x, y", while the memo keeps them as two lines.
    f.SetText(f.jvmemSHKSonstige, "x\r\n\r\ny\n");
    f.SetChecked(f.jvcbDSonstige, true);
    f.SetText(f.jvmemDSonstige, "\r\n\r\n");
    f.SetChecked(f.jvcbMSonstige, true);
    // Blanks at the outer ends go, those around the inner break stay: two after ASS, then the
    // comma and its blank, then the one before Marcumar.
    f.SetText(f.jvmemMSonstige, "  ASS  \r\n Marcumar ");
    Records r;
    f.LeseFelder(r.d, r.m, r.e, r.b);
    EXPECT_EQ(r.d.asTexte[D::txSHKSonstige], "x, y");
    EXPECT_EQ(f.jvmemSHKSonstige.asText, "x\r\ny");
    EXPECT_EQ(r.d.asTexte[D::txDSonstige], "");
    EXPECT_EQ(r.m.asMSonstige, "ASS  ,  Marcumar");
    EXPECT_EQ(r.d.asTexte[D::txVitien], "");
}

TEST_F(Anamnese, ClearingUnticksEverythingAndZeroesTheSpinEdits)
{
    Records r = Example();
    r.d.bKHKSonstige = true;
    r.d.asTexte[D::txKHKSonstige] = "instabil";
    r.d.bDiabetesMellitus = true;
    r.d.nDiabetesTyp = 2;
    TPatADatFelder f;
    f.SetzeFelder(r.d, r.m, r.e, r.b);
    f.FelderLoeschen();
    // Going through the lists of controls covers them without naming each one; the name in the
    // message tells which one failed.
    for (TFeldCheck* c : f.Checks())
        EXPECT_FALSE(c->bChecked) << c->name;
    for (TFeldSpin* s : f.Spins())
        EXPECT_EQ(s->nWert, 0) << s->name;
    EXPECT_EQ(f.jvmemKHKSonstige.asText, "");
    // The texts are asked of the same object, which shows that they follow its present state and
    // not the records it was filled with.
    EXPECT_EQ(f.GetasDiagnosen() + f.GetasMedikation() + f.GetasUntersuchungen(), "");
}
