/*
 * Holds the state of the anamnesis controls, applies the rules by which ticking one changes
 * others, and moves the values between the controls and the four records. A tick goes through
 * SetChecked, which runs the reaction bound to the box in the constructor; reactions may call
 * SetChecked again, and such a chain ends because an unchanged box does nothing. SetzeFelder fills
 * the controls by the same path, so a box must be set before the memo or number that depends on
 * it. LeseFelder reads the controls back and tidies the memo texts on the way.
 */
#include "records/PatADatFelder.h"

#include <algorithm>

#include "db/record/object/ZuzOVRegistry.h"
#include "platform/rtl/Strings.h"

namespace {

// Splits at CR LF, a lone CR or a lone LF. Empty lines inside the text are kept, but a break at
// the very end adds no further line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> MemoLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Rejoins the lines with CR LF, whatever break they had, and puts none at the end. A line of
// blanks counts as text and stays.
std::string WithoutEmptyLines(const std::string& text)
{
    std::string out;
    for (const std::string& line : MemoLines(text))
        if (!line.empty())
            out += (out.empty() ? "" : "\r\n") + line;
    return out;
}

void Enable(std::initializer_list<TFeldLabel*> labels, bool on)
{
    for (TFeldLabel* l : labels)
        l->bEnabled = on;
}

}  // namespace

TPatADatFelder::TPatADatFelder()
{
    for (TFeldCheck* c : {&jvcbGE, &jvcbAVB, &jvcbNYHA})
        c->reaktion = &TPatADatFelder::SpinBoxClick;
    for (auto [box, memo] : MemoPaare())
        box->reaktion = &TPatADatFelder::MemoBoxClick;
    jvcbZNHI.reaktion = &TPatADatFelder::ZNHIClick;
    jvcbVWI.reaktion = &TPatADatFelder::WIClick;
    jvcbHWI.reaktion = &TPatADatFelder::WIClick;
    jvcbDiabetesMellitus.reaktion = &TPatADatFelder::DiabetesClick;
    jvrbDMI.reaktion = &TPatADatFelder::DMTypClick;
    jvrbDMII.reaktion = &TPatADatFelder::DMTypClick;
    jvcbMSonstige.reaktion = &TPatADatFelder::MSonstigeClick;
    jvcbEchokardiographie.reaktion = &TPatADatFelder::EchoClick;
    jvcbBEKG.reaktion = &TPatADatFelder::BEKGClick;

    // FormCreate
    EchoClick(jvcbEchokardiographie);
    // Both reactions are called directly because SetChecked would not run them without a change,
    // and the dependent controls must match the boxes' starting state.
    BEKGClick(jvcbBEKG);
    bBEKGCRLF = ReadZuzOVSettings({{"DiagnostikBEKGCRLF", 0}})[0] != 0;
}

// Sets a box and runs its reaction. The new state is stored first, so a reaction that comes back
// to the same box finds nothing to change: ticking jvcbVWI ticks jvcbZNHI, whose reaction sees a
// ticked box and stops. In a group above 0, ticking one box unticks the others directly, without
// their reactions, and a grouped box itself reacts only when it is ticked.
void TPatADatFelder::SetChecked(TFeldCheck& c, bool checked)
{
    if (c.bChecked == checked)
        return;
    c.bChecked = checked;
    if (c.group > 0 && checked)
        for (TFeldCheck* other : Checks())
            if (other != &c && other->group == c.group)
                other->bChecked = false;
    if (c.reaktion && (c.group == 0 || checked))
        (this->*c.reaktion)(c);
}

void TPatADatFelder::SetWert(TFeldSpin& s, int value)
{
    // The lower limit is applied last and so wins if the two contradict; a limit that is not set
    // does not bind.
    if (s.max)
        value = std::min(value, *s.max);
    if (s.min)
        value = std::max(value, *s.min);
    s.nWert = value;
}

void TPatADatFelder::SetText(TFeldMemo& m, const std::string& text)
{
    // Leaves the box and the enabled state alone; a text put in while the box is unticked lasts
    // only until a reaction next switches this memo.
    m.asText = text;
}

// --- Reactions ---------------------------------------------------------------

void TPatADatFelder::EchoClick(TFeldCheck&)
{
    const bool on = jvcbEchokardiographie.bChecked;
    Enable({&jvlbEF, &jvlbEFEinh, &jvlbPE, &jvlbPEEinh, &jvlbPLE, &jvlbPLEEinh}, on);
    for (TFeldSpin* s : {&jvseEF, &jvsePE, &jvsePLE}) {
        s->bEnabled = on;
        s->bReadOnly = !on;
        if (!on)
            SetWert(*s, 0);
    }
    for (TFeldCheck* lv : {&jvrbLV0, &jvrbLV1, &jvrbLV2, &jvrbLV3}) {
        lv->bEnabled = on;
        // Written directly, so no group handling or reaction runs while the row is being cleared.
        if (!on)
            lv->bChecked = false;
    }
    // Turning the box on presets 0 unless a choice is already there, so that LeseFelder finds one
    // ticked.
    if (on && !jvrbLV0.bChecked && !jvrbLV1.bChecked && !jvrbLV2.bChecked && !jvrbLV3.bChecked)
        SetChecked(jvrbLV0, true);
}

void TPatADatFelder::BEKGClick(TFeldCheck&)
{
    const bool on = jvcbBEKG.bChecked;
    // These boxes are only enabled or disabled and keep their ticks, whereas the numbers below are
    // set back when the main box goes off.
    for (TFeldCheck* c : {&jvcbBEBetaBlocker, &jvcbBEMErsch, &jvcbBEDyspnoe, &jvcbBESTSenkung,
                          &jvcbBEAP, &jvcbBERhythmusStoerungen, &jvcbBEBegrenzung})
        c->bEnabled = on;
    Enable({&jvlbBEKGAbbruch, &jvlbBERuheHF, &jvlbBERuheHFEinh, &jvlbBEMaxHF, &jvlbBEMaxHFEinh,
            &jvlbBEMaxLast, &jvlbBEMaxLastEinh, &jvlbBESys, &jvlbBESysEinh, &jvlbBEDiaEinh},
           on);
    for (TFeldSpin* s : {&jvseBERuheHF, &jvseBEMaxHF, &jvseBEMaxLast, &jvseBESys, &jvseBEDia}) {
        s->bEnabled = on;
        s->bReadOnly = !on;
        if (!on)
            SetWert(*s, 0);
    }
}

TFeldSpin& TPatADatFelder::SpinOf(const TFeldCheck& box)
{
    // Compares addresses, so box must be the control itself, not a copy. Whatever is neither
    // jvcbGE nor jvcbAVB ends at jvseNYHA; a fourth box bound to SpinBoxClick would need its own
    // case here.
    return &box == &jvcbGE ? jvseGE : &box == &jvcbAVB ? jvseAVBlock : jvseNYHA;
}

void TPatADatFelder::SpinBoxClick(TFeldCheck& box)
{
    TFeldSpin& s = SpinOf(box);
    s.bEnabled = box.bChecked;
    s.bReadOnly = !box.bChecked;
    // The limit has to move before the value: on unticking, a lower limit still at 1 would turn
    // the 0 back into 1. A ticked box thus goes with at least 1, which lets LeseFelder store GE
    // and NYHA as a number alone.
    s.min = box.bChecked ? 1 : 0;
    SetWert(s, box.bChecked ? 1 : 0);
}

void TPatADatFelder::ZNHIClick(TFeldCheck&)
{
    // Neither of the two can stay ticked without this box; WIClick keeps the same rule from the
    // other side by ticking it.
    if (!jvcbZNHI.bChecked) {
        SetChecked(jvcbVWI, false);
        SetChecked(jvcbHWI, false);
    }
}

void TPatADatFelder::WIClick(TFeldCheck& box)
{
    if (box.bChecked)
        SetChecked(jvcbZNHI, true);
}

void TPatADatFelder::DiabetesClick(TFeldCheck&)
{
    if (!jvcbDiabetesMellitus.bChecked) {
        jvrbDMI.bChecked = false;
        jvrbDMII.bChecked = false;
    } else if (!jvrbDMI.bChecked && !jvrbDMII.bChecked) {
        // Presets type 2 only when no type is chosen. Ticking jvrbDMI first also leads here,
        // through DMTypClick, but then a type is already ticked and type 1 stays.
        SetChecked(jvrbDMII, true);
    }
}

void TPatADatFelder::DMTypClick(TFeldCheck&)
{
    SetChecked(jvcbDiabetesMellitus, jvrbDMI.bChecked || jvrbDMII.bChecked);
}

std::vector<std::pair<TFeldCheck*, TFeldMemo*>> TPatADatFelder::MemoPaare()
{
    // jvmemMSonstige is absent because its box has a reaction of its own; Memos adds it. A new
    // pair gets MemoBoxClick from the constructor, but SetzeFelder and LeseFelder name each memo
    // themselves and need it too.
    return {{&jvcbKHKSonstige, &jvmemKHKSonstige},
            {&jvcbRhStSonstige, &jvmemRhStSonstige},
            {&jvcbEingriffeSonstige, &jvmemEingriffeSonstige},
            {&jvcbSpezCM, &jvmemSpezCM},
            {&jvcbCMSonstige, &jvmemCMSonstige},
            {&jvcbVitien, &jvmemVitienText},
            {&jvcbSHKSonstige, &jvmemSHKSonstige},
            {&jvcbDSonstige, &jvmemDSonstige}};
}

void TPatADatFelder::MemoSchalten(TFeldMemo& m, bool on)
{
    m.bEnabled = on;
    m.bReadOnly = !on;
    // Emptied so that a text typed earlier is not stored for a box that has since been unticked.
    if (!on)
        m.asText.clear();
}

void TPatADatFelder::MemoBoxClick(TFeldCheck& box)
{
    TFeldMemo* fokus = nullptr;
    // All pairs are switched, not just the clicked one, so every memo whose box is unticked is
    // emptied here.
    for (auto [b, memo] : MemoPaare()) {
        MemoSchalten(*memo, b->bChecked);
        if (b == &box)
            fokus = memo;
    }
    // Only ticking asks for the focus. SetzeFelder ticks by the same path, so filling the controls
    // can call the handler too.
    if (box.bChecked && fokus && OnMemoFokus)
        OnMemoFokus(*fokus);
}

void TPatADatFelder::MSonstigeClick(TFeldCheck&)
{
    MemoSchalten(jvmemMSonstige, jvcbMSonstige.bChecked);
}

// --- Records ----------------------------------------------------------------

void TPatADatFelder::SetzeFelder(const TPatADatDiagStruct& d, const TPatADatMedikStruct& m,
                                 const TPatADatEchoStruct& e, const TPatADatBEKGStruct& b)
{
    using T = TPatADatDiagStruct;
    const auto box = [this](TFeldCheck& c, bool v) { SetChecked(c, v); };
    const auto memo = [this](TFeldMemo& mm, const std::string& text) { SetText(mm, text); };
    box(jvcbAP, d.bAP);
    // The record has no flag for this box, so a number above 0 stands for the tick. The number
    // must follow the box: with nGE 2, a newly ticked box first gets 1 from SpinBoxClick, and
    // SetWert then makes it 2.
    box(jvcbGE, d.nGE > 0);
    SetWert(jvseGE, d.nGE);
    box(jvcbZNHI, d.bZNHI);
    // If this or the next flag is set, WIClick ticks jvcbZNHI even when bZNHI is false.
    box(jvcbVWI, d.bVWI);
    box(jvcbHWI, d.bHWI);
    box(jvcbKHKSonstige, d.bKHKSonstige);
    // Set after the box, whose reaction empties memos with unticked boxes; a text filled in first
    // could be lost.
    memo(jvmemKHKSonstige, d.asTexte[T::txKHKSonstige]);
    box(jvcbRhythmusStoerungen, d.bRhythmusStoerungen);
    box(jvcbVArrhythmien, d.bVArrhythmien);
    box(jvcbSVArrhythmien, d.bSVArrhythmien);
    box(jvcbVorhofflimmern, d.bVorhofflimmern);
    box(jvcbAVB, d.bAVB);
    SetWert(jvseAVBlock, d.nAVBlock);
    box(jvcbAA, d.bAA);
    box(jvcbPM, d.bPM);
    box(jvcbICD, d.bICD);
    box(jvcbRhStSonstige, d.bRhStSonstige);
    memo(jvmemRhStSonstige, d.asTexte[T::txRhStSonstige]);
    box(jvcbPCI, d.bPCI);
    box(jvcbPCIStent, d.bPCIStent);
    box(jvcbACB, d.bACB);
    box(jvcbIMA, d.bIMA);
    box(jvcbMKE, d.bMKE);
    box(jvcbAKE, d.bAKE);
    box(jvcbTKE, d.bTKE);
    box(jvcbPKE, d.bPKE);
    box(jvcbEingriffeSonstige, d.bEingriffeSonstige);
    memo(jvmemEingriffeSonstige, d.asTexte[T::txEingriffeSonstige]);
    box(jvcbDCM, d.bDCM);
    box(jvcbHCM, d.bHCM);
    box(jvcbRCM, d.bRCM);
    box(jvcbARVC, d.bARVC);
    box(jvcbNKCM, d.bNKCM);
    box(jvcbSpezCM, d.bSpezCM);
    memo(jvmemSpezCM, d.asTexte[T::txSpezCM]);
    box(jvcbCMSonstige, d.bCMSonstige);
    memo(jvmemCMSonstige, d.asTexte[T::txCMSonstige]);
    box(jvcbVitien, d.bVitien);
    memo(jvmemVitienText, d.asTexte[T::txVitien]);
    box(jvcbSHKSonstige, d.bSHKSonstige);
    memo(jvmemSHKSonstige, d.asTexte[T::txSHKSonstige]);
    box(jvcbNYHA, d.nNYHA > 0);
    SetWert(jvseNYHA, d.nNYHA);
    box(jvcbPAVK, d.bPAVK);
    box(jvcbArtHypertonie, d.bArtHypertonie);
    box(jvcbDiabetesMellitus, d.bDiabetesMellitus);
    // Ticking the main box has preset type 2 if none was chosen. For nDiabetesTyp 1 this line
    // ticks jvrbDMI and the next one takes type 2 away.
    box(jvrbDMI, d.nDiabetesTyp == 1);
    box(jvrbDMII, d.nDiabetesTyp == 2);
    box(jvcbCOPD, d.bCOPD);
    box(jvcbNInsuff, d.bNInsuff);
    box(jvcbBAA, d.bBAA);
    box(jvcbAneurysma, d.bAneurysma);
    box(jvcbOrtho, d.bOrtho);
    box(jvcbDSonstige, d.bDSonstige);
    memo(jvmemDSonstige, d.asTexte[T::txDSonstige]);

    box(jvcbACEHemmer, m.bACEHemmer);
    box(jvcbDiuretika, m.bDiuretika);
    box(jvcbBetaBlocker, m.bBetaBlocker);
    box(jvcbKalziumantagonisten, m.bKalziumantagonisten);
    box(jvcbTAH, m.bTAH);
    box(jvcbAntikoagulantien, m.bAntikoagulantien);
    box(jvcbLipidsenker, m.bLipidsenker);
    box(jvcbAntiarrhythmika, m.bAntiarrhythmika);
    box(jvcbDigitalis, m.bDigitalis);
    box(jvcbNitrate, m.bNitrate);
    box(jvcbMSonstige, m.bMSonstige);
    memo(jvmemMSonstige, m.asMSonstige);

    box(jvcbEchokardiographie, e.bEchokardiographie);
    // The numbers follow their box, since EchoClick sets them to 0 when the box goes off.
    SetWert(jvseEF, e.nEF);
    SetWert(jvsePE, e.nPE);
    SetWert(jvsePLE, e.nPLE);
    box(jvrbLV0, e.nLV == 0);
    box(jvrbLV1, e.nLV == 1);
    box(jvrbLV2, e.nLV == 2);
    box(jvrbLV3, e.nLV == 3);

    box(jvcbBEKG, b.bBEKG);
    box(jvcbBEBetaBlocker, b.bBetaBlocker);
    box(jvcbBEMErsch, b.bMErsch);
    box(jvcbBEDyspnoe, b.bDyspnoe);
    box(jvcbBESTSenkung, b.bSTSenkung);
    box(jvcbBEAP, b.bAP);
    box(jvcbBERhythmusStoerungen, b.bRhythmusStoerungen);
    box(jvcbBEBegrenzung, b.bBegrenzung);
    SetWert(jvseBERuheHF, b.nRuheHF);
    SetWert(jvseBEMaxHF, b.nMaxHF);
    SetWert(jvseBEMaxLast, b.nMaxLast);
    SetWert(jvseBESys, b.nSys);
    SetWert(jvseBEDia, b.nDia);
}

// Makes one line of a memo text: "a\r\n\r\nb\r\n" becomes "a, b". Empty lines are dropped first,
// or they would leave commas with nothing between them.
std::string TPatADatFelder::Flach(const std::string& text)
{
    std::string lines;
    for (const std::string& line : MemoLines(WithoutEmptyLines(text)))
        lines += line + "\r\n";
    // Takes off the CR LF just added after the last line, which would otherwise become a closing
    // comma.
    std::string flat = Trim(lines);
    std::string out;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        if (flat.compare(i, 2, "\r\n") == 0) {
            out += ", ";
            ++i;
        } else {
            out += flat[i];
        }
    }
    return out;
}

std::string TPatADatFelder::LeseMemo(TFeldMemo& m)
{
    // The cleaned text goes back into the control with its line breaks, while the record gets the
    // flattened form. Reading therefore changes the control, and a text of several lines comes
    // back as one line when the record is filled in again.
    m.asText = WithoutEmptyLines(m.asText);
    return Flach(m.asText);
}

// Leaves nVersion alone, as WritePatADat sets it. Controls are read whether enabled or not, so
// what is stored for a part that is turned off depends on what its reaction has reset.
void TPatADatFelder::LeseFelder(TPatADatDiagStruct& d, TPatADatMedikStruct& m,
                                TPatADatEchoStruct& e, TPatADatBEKGStruct& b)
{
    using T = TPatADatDiagStruct;
    d.bAP = jvcbAP.bChecked;
    d.nGE = jvseGE.nWert;
    d.bZNHI = jvcbZNHI.bChecked;
    d.bVWI = jvcbVWI.bChecked;
    d.bHWI = jvcbHWI.bChecked;
    d.bKHKSonstige = jvcbKHKSonstige.bChecked;
    d.asTexte[T::txKHKSonstige] = LeseMemo(jvmemKHKSonstige);
    d.bRhythmusStoerungen = jvcbRhythmusStoerungen.bChecked;
    d.bVArrhythmien = jvcbVArrhythmien.bChecked;
    d.bSVArrhythmien = jvcbSVArrhythmien.bChecked;
    d.bVorhofflimmern = jvcbVorhofflimmern.bChecked;
    d.bAVB = jvcbAVB.bChecked;
    d.nAVBlock = jvseAVBlock.nWert;
    d.bAA = jvcbAA.bChecked;
    d.bPM = jvcbPM.bChecked;
    d.bICD = jvcbICD.bChecked;
    d.bRhStSonstige = jvcbRhStSonstige.bChecked;
    d.asTexte[T::txRhStSonstige] = LeseMemo(jvmemRhStSonstige);
    d.bPCI = jvcbPCI.bChecked;
    d.bPCIStent = jvcbPCIStent.bChecked;
    d.bACB = jvcbACB.bChecked;
    d.bIMA = jvcbIMA.bChecked;
    d.bMKE = jvcbMKE.bChecked;
    d.bAKE = jvcbAKE.bChecked;
    d.bTKE = jvcbTKE.bChecked;
    d.bPKE = jvcbPKE.bChecked;
    d.bEingriffeSonstige = jvcbEingriffeSonstige.bChecked;
    d.asTexte[T::txEingriffeSonstige] = LeseMemo(jvmemEingriffeSonstige);
    d.bDCM = jvcbDCM.bChecked;
    d.bHCM = jvcbHCM.bChecked;
    d.bRCM = jvcbRCM.bChecked;
    d.bARVC = jvcbARVC.bChecked;
    d.bNKCM = jvcbNKCM.bChecked;
    d.bSpezCM = jvcbSpezCM.bChecked;
    d.asTexte[T::txSpezCM] = LeseMemo(jvmemSpezCM);
    d.bCMSonstige = jvcbCMSonstige.bChecked;
    d.asTexte[T::txCMSonstige] = LeseMemo(jvmemCMSonstige);
    d.bVitien = jvcbVitien.bChecked;
    d.asTexte[T::txVitien] = LeseMemo(jvmemVitienText);
    d.bSHKSonstige = jvcbSHKSonstige.bChecked;
    d.asTexte[T::txSHKSonstige] = LeseMemo(jvmemSHKSonstige);
    d.nNYHA = jvseNYHA.nWert;
    d.bPAVK = jvcbPAVK.bChecked;
    d.bArtHypertonie = jvcbArtHypertonie.bChecked;
    d.bDiabetesMellitus = jvcbDiabetesMellitus.bChecked;
    // Without "Diabetes mellitus" no type is stored, so that the next
    // filling does not tick it again.
    d.nDiabetesTyp = !d.bDiabetesMellitus ? 0 : jvrbDMI.bChecked ? 1 : jvrbDMII.bChecked ? 2 : 0;
    d.bCOPD = jvcbCOPD.bChecked;
    d.bNInsuff = jvcbNInsuff.bChecked;
    d.bBAA = jvcbBAA.bChecked;
    d.bAneurysma = jvcbAneurysma.bChecked;
    d.bOrtho = jvcbOrtho.bChecked;
    d.bDSonstige = jvcbDSonstige.bChecked;
    d.asTexte[T::txDSonstige] = LeseMemo(jvmemDSonstige);

    m.bACEHemmer = jvcbACEHemmer.bChecked;
    m.bDiuretika = jvcbDiuretika.bChecked;
    m.bBetaBlocker = jvcbBetaBlocker.bChecked;
    m.bKalziumantagonisten = jvcbKalziumantagonisten.bChecked;
    m.bTAH = jvcbTAH.bChecked;
    m.bAntikoagulantien = jvcbAntikoagulantien.bChecked;
    m.bLipidsenker = jvcbLipidsenker.bChecked;
    m.bAntiarrhythmika = jvcbAntiarrhythmika.bChecked;
    m.bDigitalis = jvcbDigitalis.bChecked;
    m.bNitrate = jvcbNitrate.bChecked;
    m.bMSonstige = jvcbMSonstige.bChecked;
    m.asMSonstige = LeseMemo(jvmemMSonstige);

    e.bEchokardiographie = jvcbEchokardiographie.bChecked;
    e.nEF = jvseEF.nWert;
    e.nPE = jvsePE.nWert;
    e.nPLE = jvsePLE.nWert;
    const TFeldCheck* lv[] = {&jvrbLV0, &jvrbLV1, &jvrbLV2, &jvrbLV3};
    // If none is ticked, e.nLV keeps the value the caller passed in.
    for (int i = 0; i < 4; ++i)
        if (lv[i]->bChecked)
            e.nLV = i;

    b.bBEKG = jvcbBEKG.bChecked;
    b.bBetaBlocker = jvcbBEBetaBlocker.bChecked;
    b.bMErsch = jvcbBEMErsch.bChecked;
    b.bDyspnoe = jvcbBEDyspnoe.bChecked;
    b.bSTSenkung = jvcbBESTSenkung.bChecked;
    b.bAP = jvcbBEAP.bChecked;
    b.bRhythmusStoerungen = jvcbBERhythmusStoerungen.bChecked;
    b.bBegrenzung = jvcbBEBegrenzung.bChecked;
    b.nRuheHF = jvseBERuheHF.nWert;
    b.nMaxHF = jvseBEMaxHF.nWert;
    b.nMaxLast = jvseBEMaxLast.nWert;
    b.nSys = jvseBESys.nWert;
    b.nDia = jvseBEDia.nWert;
}

void TPatADatFelder::FelderLoeschen()
{
    // Unticking through SetChecked lets the reactions do their share, such as emptying the memos
    // and lowering the limit of the numbers tied to a box.
    for (TFeldCheck* c : Checks())
        SetChecked(*c, false);
    // Written past SetWert, so the result is 0 whatever limits a number has.
    for (TFeldSpin* s : Spins())
        s->nWert = 0;
}

// --- Control lists ----------------------------------------------------------

std::vector<TFeldCheck*> TPatADatFelder::Checks()
{
    // SetChecked looks here for the other members of a group, and FelderLoeschen for what to
    // untick; a box left out could keep its tick in both cases.
    return {&jvcbAP,
            &jvcbGE,
            &jvcbZNHI,
            &jvcbVWI,
            &jvcbHWI,
            &jvcbKHKSonstige,
            &jvcbRhythmusStoerungen,
            &jvcbVArrhythmien,
            &jvcbSVArrhythmien,
            &jvcbVorhofflimmern,
            &jvcbAVB,
            &jvcbAA,
            &jvcbPM,
            &jvcbICD,
            &jvcbRhStSonstige,
            &jvcbPCI,
            &jvcbPCIStent,
            &jvcbACB,
            &jvcbIMA,
            &jvcbMKE,
            &jvcbAKE,
            &jvcbTKE,
            &jvcbPKE,
            &jvcbEingriffeSonstige,
            &jvcbDCM,
            &jvcbHCM,
            &jvcbRCM,
            &jvcbARVC,
            &jvcbNKCM,
            &jvcbSpezCM,
            &jvcbCMSonstige,
            &jvcbVitien,
            &jvcbSHKSonstige,
            &jvcbPAVK,
            &jvcbArtHypertonie,
            &jvcbDiabetesMellitus,
            &jvrbDMI,
            &jvrbDMII,
            &jvcbCOPD,
            &jvcbNInsuff,
            &jvcbBAA,
            &jvcbAneurysma,
            &jvcbOrtho,
            &jvcbDSonstige,
            &jvcbNYHA,
            &jvcbACEHemmer,
            &jvcbDiuretika,
            &jvcbBetaBlocker,
            &jvcbKalziumantagonisten,
            &jvcbTAH,
            &jvcbAntikoagulantien,
            &jvcbMSonstige,
            &jvcbLipidsenker,
            &jvcbAntiarrhythmika,
            &jvcbDigitalis,
            &jvcbNitrate,
            &jvcbEchokardiographie,
            &jvrbLV0,
            &jvrbLV1,
            &jvrbLV2,
            &jvrbLV3,
            &jvcbBEKG,
            &jvcbBEBetaBlocker,
            &jvcbBEMErsch,
            &jvcbBEDyspnoe,
            &jvcbBESTSenkung,
            &jvcbBEAP,
            &jvcbBERhythmusStoerungen,
            &jvcbBEBegrenzung};
}

std::vector<TFeldSpin*> TPatADatFelder::Spins()
{
    // FelderLoeschen resets just these numbers, so a new one has to be entered here as well.
    return {&jvseGE,       &jvseAVBlock, &jvseNYHA,      &jvseEF,    &jvsePE,   &jvsePLE,
            &jvseBERuheHF, &jvseBEMaxHF, &jvseBEMaxLast, &jvseBESys, &jvseBEDia};
}

std::vector<TFeldMemo*> TPatADatFelder::Memos()
{
    std::vector<TFeldMemo*> memos;
    for (auto [box, memo] : MemoPaare())
        memos.push_back(memo);
    memos.push_back(&jvmemMSonstige);
    return memos;
}

std::vector<TFeldLabel*> TPatADatFelder::Labels()
{
    // These point to members of this object, so the list must not be used after the object is
    // gone.
    return {&jvlbKHK,     &jblbRhSt,        &jvlbAVBGrad,   &jvlbEingriffe,
            &jvlbCM,      &jvlbSHK,         &jvlbSonstigeK, &jvlbEF,
            &jvlbEFEinh,  &jvlbPE,          &jvlbPEEinh,    &jvlbPLE,
            &jvlbPLEEinh, &jvlbBEKGAbbruch, &jvlbBERuheHF,  &jvlbBERuheHFEinh,
            &jvlbBEMaxHF, &jvlbBEMaxHFEinh, &jvlbBEMaxLast, &jvlbBEMaxLastEinh,
            &jvlbBESys,   &jvlbBESysEinh,   &jvlbBEDiaEinh};
}
