// The anamnesis as text, composed from the controls' state: captions of the
// ticked boxes, the memos' flattened texts and the spin edits' numbers.

#include "records/PatADatFelder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// The separator depends on the text so far: "PCI" and "ACB" give "PCI, ACB", and an empty list
// gives "".
std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

void AddBox(std::vector<std::string>& items, const TFeldCheck& box)
{
    if (box.bChecked)
        items.push_back(box.caption);
}

void AddBoxes(std::vector<std::string>& items, std::initializer_list<const TFeldCheck*> boxes)
{
    for (const TFeldCheck* box : boxes)
        AddBox(items, *box);
}

// A ticked memo box lists its memo's text, when there is one.
void AddMemo(std::vector<std::string>& items, const TFeldCheck& box, const TFeldMemo& memo)
{
    // Text left in the memo of an unticked box stays out of the summary.
    if (!box.bChecked)
        return;
    // The summary can be read while the memo still holds empty lines, so the text is flattened
    // here. A memo with nothing but empty lines adds no item, which keeps stray commas out of the
    // list.
    std::string text = TPatADatFelder::Flach(memo.asText);
    if (!text.empty())
        items.push_back(std::move(text));
}

// "Heading: items" and a line break; nothing without items.
std::string Part(const char* heading, const std::vector<std::string>& items)
{
    // The empty result matters to GetasDiagnosen, which recognises a summary without content by
    // all its parts being empty.
    return items.empty() ? "" : std::string(heading) + ": " + Join(items) + kCrLf;
}

std::string Zahl(const TFeldSpin& s)
{
    return IntToStr(s.nWert);
}

}  // namespace

// Collects one item list per group and turns each into a line through Part, so a group with
// nothing ticked leaves no heading behind. The order of the items is set here and partly differs
// from the dialog's.
std::string TPatADatFelder::GetasDiagnosen() const
{
    std::vector<std::string> khk;
    AddBox(khk, jvcbAP);
    if (jvcbGE.bChecked)
        khk.push_back(std::string(jvcbGE.caption) + Zahl(jvseGE));
    if (jvcbZNHI.bChecked) {
        // The wall boxes count only under a ticked infarct box and go in brackets: with both
        // ticked the item is "Z. n. Herzinfarkt (VWI, HWI)", with neither the brackets are
        // dropped.
        std::vector<std::string> wand;
        AddBoxes(wand, {&jvcbVWI, &jvcbHWI});
        khk.push_back(std::string(jvcbZNHI.caption) +
                      (wand.empty() ? "" : " (" + Join(wand) + ")"));
    }
    AddMemo(khk, jvcbKHKSonstige, jvmemKHKSonstige);

    std::vector<std::string> rhythmus;
    AddBoxes(rhythmus, {&jvcbRhythmusStoerungen, &jvcbVArrhythmien, &jvcbSVArrhythmien});
    // The degree is written as a row of "I", so 2 gives "AV-Block II°". The spin edit has no lower
    // bound; without the max a negative value would convert to a huge string length.
    if (jvcbAVB.bChecked)
        rhythmus.push_back(std::string(jvcbAVB.caption) + " " +
                           std::string(std::max(jvseAVBlock.nWert, 0), 'I') + "°");
    AddBoxes(rhythmus, {&jvcbVorhofflimmern, &jvcbAA, &jvcbPM, &jvcbICD});
    AddMemo(rhythmus, jvcbRhStSonstige, jvmemRhStSonstige);

    std::vector<std::string> eingriffe;
    AddBoxes(eingriffe,
             {&jvcbPCI, &jvcbPCIStent, &jvcbACB, &jvcbIMA, &jvcbMKE, &jvcbAKE, &jvcbTKE, &jvcbPKE});
    AddMemo(eingriffe, jvcbEingriffeSonstige, jvmemEingriffeSonstige);

    std::vector<std::string> cm;
    AddBoxes(cm, {&jvcbDCM, &jvcbHCM, &jvcbRCM, &jvcbARVC, &jvcbNKCM});
    // The box's own caption is not listed, only its memo's text, so a ticked box with an empty
    // memo adds nothing.
    AddMemo(cm, jvcbSpezCM, jvmemSpezCM);
    AddMemo(cm, jvcbCMSonstige, jvmemCMSonstige);

    std::vector<std::string> shk;
    AddMemo(shk, jvcbVitien, jvmemVitienText);
    AddMemo(shk, jvcbSHKSonstige, jvmemSHKSonstige);

    // The caption serves as the heading, so the list holds just the number: "NYHA: 2".
    std::vector<std::string> nyha;
    if (jvcbNYHA.bChecked)
        nyha.push_back(Zahl(jvseNYHA));

    std::vector<std::string> sonstige;
    AddBoxes(sonstige, {&jvcbPAVK, &jvcbArtHypertonie});
    if (jvcbDiabetesMellitus.bChecked) {
        // With neither type checked the item is the plain "Diabetes mellitus", otherwise for
        // example "Diabetes mellitus Typ 2".
        const TFeldCheck* typ = jvrbDMI.bChecked    ? &jvrbDMI
                                : jvrbDMII.bChecked ? &jvrbDMII
                                                    : nullptr;
        sonstige.push_back(std::string(jvcbDiabetesMellitus.caption) +
                           (typ ? std::string(" ") + typ->caption : ""));
    }
    AddBoxes(sonstige, {&jvcbCOPD, &jvcbNInsuff, &jvcbBAA, &jvcbAneurysma, &jvcbOrtho});
    AddMemo(sonstige, jvcbDSonstige, jvmemDSonstige);

    const std::string parts = Part(jvlbKHK.caption, khk) + Part(jblbRhSt.caption, rhythmus) +
                              Part(jvlbEingriffe.caption, eingriffe) + Part(jvlbCM.caption, cm) +
                              Part(jvlbSHK.caption, shk) + Part(jvcbNYHA.caption, nyha) +
                              Part(jvlbSonstigeK.caption, sonstige);
    // The closing line break leaves an empty line after the block, separating it from text
    // appended later.
    return parts.empty() ? "" : std::string("Diagnosen") + ": " + kCrLf + parts + kCrLf;
}

std::string TPatADatFelder::GetasMedikation() const
{
    std::vector<std::string> items;
    AddBoxes(items, {&jvcbACEHemmer, &jvcbDiuretika, &jvcbBetaBlocker, &jvcbKalziumantagonisten,
                     &jvcbTAH, &jvcbAntikoagulantien, &jvcbLipidsenker, &jvcbAntiarrhythmika,
                     &jvcbDigitalis, &jvcbNitrate});
    AddMemo(items, jvcbMSonstige, jvmemMSonstige);
    return Part("Medikamente", items);
}

std::string TPatADatFelder::Echo() const
{
    if (!jvcbEchokardiographie.bChecked)
        return "";
    const auto wert = [](const TFeldLabel& name, const TFeldSpin& s, const TFeldLabel& unit) {
        return std::string(name.caption) + " " + Zahl(s) + " " + unit.caption;
    };
    // The first checked button in the order LV0 to LV3 supplies the text.
    std::string lv;
    for (const TFeldCheck* b : {&jvrbLV0, &jvrbLV1, &jvrbLV2, &jvrbLV3})
        if (lv.empty() && b->bChecked)
            lv = b->caption;
    // Once the box is ticked all three measurements are printed, also when 0, for example
    // "Echokardiographie: EF 60 %, PE 0 mm, PLE 0 mm, LV1".
    return std::string(jvcbEchokardiographie.caption) + ": " + wert(jvlbEF, jvseEF, jvlbEFEinh) +
           ", " + wert(jvlbPE, jvsePE, jvlbPEEinh) + ", " + wert(jvlbPLE, jvsePLE, jvlbPLEEinh) +
           ", " + lv + kCrLf;
}

std::string TPatADatFelder::Belastungs() const
{
    if (!jvcbBEKG.bChecked)
        return "";
    // Follows each measured value, the last one included; the flag chooses between one value per
    // line and a single running line.
    const std::string sep = bBEKGCRLF ? kCrLf : ", ";
    std::string text = std::string(jvcbBEKG.caption) + ": ";
    if (jvcbBEBetaBlocker.bChecked)
        text += std::string(jvcbBEBetaBlocker.caption) + "; ";
    // The heading always ends its line, whatever the flag says, so the reasons or the values start
    // on a new one.
    text += kCrLf;
    std::vector<std::string> gruende;
    AddBoxes(gruende, {&jvcbBEMErsch, &jvcbBEDyspnoe, &jvcbBESTSenkung, &jvcbBEAP,
                       &jvcbBERhythmusStoerungen, &jvcbBEBegrenzung});
    if (!gruende.empty())
        text += std::string(jvlbBEKGAbbruch.caption) + " " + Join(gruende) + kCrLf;
    const auto wert = [&](const TFeldLabel& name, const std::string& zahl, const TFeldLabel& unit) {
        return std::string(name.caption) + ": " + zahl + " " + unit.caption + sep;
    };
    // A resting rate of 0 or less counts as not entered and is left out; the values below are
    // printed unconditionally.
    if (jvseBERuheHF.nWert > 0)
        text += wert(jvlbBERuheHF, Zahl(jvseBERuheHF), jvlbBERuheHFEinh);
    text += wert(jvlbBEMaxHF, Zahl(jvseBEMaxHF), jvlbBEMaxHFEinh);
    text += wert(jvlbBEMaxLast, Zahl(jvseBEMaxLast), jvlbBEMaxLastEinh);
    // Both pressures share one entry, with the caption "/" of the first unit label between them:
    // 180 and 90 give "Max. BD: 180/90 mmHg".
    text +=
        wert(jvlbBESys, Zahl(jvseBESys) + jvlbBESysEinh.caption + Zahl(jvseBEDia), jvlbBEDiaEinh);
    return text;
}

std::string TPatADatFelder::GetasUntersuchungen() const
{
    // A non-empty echo text ends in a line break, so the exercise ECG starts on its own line.
    return Echo() + Belastungs();
}
