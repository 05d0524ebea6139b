#pragma once
// The state of the anamnesis dialog without its widgets: every check box,
// radio button, spin edit, memo and label with its value, enabled and
// read-only state, and the reactions that a tick runs, also when the
// program sets it. The anamnesis record fills it from its four records and
// reads it back; the text summaries read it as filling leaves it; the Qt
// dialog shows it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "records/PatADatBlobs.h"

class TPatADatFelder;

// A check box, or a radio button of a group (group > 0): checking one
// unchecks the others of its group, without their reactions.
struct TFeldCheck {
    TFeldCheck(const char* n, const char* c, int g = 0, bool checked = false)
        : name(n), caption(c), group(g), bChecked(checked)
    {
    }
    const char* name;
    const char* caption;
    int group = 0;
    bool bChecked = false;
    bool bEnabled = true;
    // Runs after the state changed: for check boxes always, for radio
    // buttons only when they become checked.
    void (TPatADatFelder::*reaktion)(TFeldCheck&) = nullptr;
};

// An integer spin edit; a value set is kept within the bounds that are set.
struct TFeldSpin {
    TFeldSpin(const char* n, std::optional<int> upper, std::optional<int> lower, int value)
        : name(n), max(upper), min(lower), nWert(value)
    {
    }
    const char* name;
    std::optional<int> max;
    std::optional<int> min;
    int nWert = 0;
    bool bEnabled = true;
    bool bReadOnly = false;
};

struct TFeldMemo {
    explicit TFeldMemo(const char* n) : name(n) {}
    const char* name;
    std::string asText;  // lines separated by CR LF or LF
    bool bEnabled = true;
    bool bReadOnly = false;
};

struct TFeldLabel {
    TFeldLabel(const char* n, const char* c) : name(n), caption(c) {}
    const char* name;
    const char* caption;
    bool bEnabled = true;
};

class TPatADatFelder {
public:
    // The state after creation: "Echokardiographie" and "Belastungs-EKG"
    // unticked with their reactions run, "Typ 2" checked; the flag
    // "DiagnostikBEKGCRLF" read (written as false when missing).
    TPatADatFelder();
    TPatADatFelder(const TPatADatFelder&) = delete;
    TPatADatFelder& operator=(const TPatADatFelder&) = delete;

    // One exercise-ECG value per line in the summary.
    bool bBEKGCRLF = false;
    // Asked to move the focus to a memo whose box was just ticked.
    std::function<void(TFeldMemo&)> OnMemoFokus;

    // Changing state as a user or the program does; a change runs the
    // control's reaction.
    void SetChecked(TFeldCheck& c, bool checked);
    void SetWert(TFeldSpin& s, int value);
    void SetText(TFeldMemo& m, const std::string& text);

    // The records into the controls, in the dialog's order.
    void SetzeFelder(const TPatADatDiagStruct& diag, const TPatADatMedikStruct& medik,
                     const TPatADatEchoStruct& echo, const TPatADatBEKGStruct& bekg);
    // The controls into the records; the memos lose their empty lines and
    // their texts are stored flattened (see Flach).
    void LeseFelder(TPatADatDiagStruct& diag, TPatADatMedikStruct& medik, TPatADatEchoStruct& echo,
                    TPatADatBEKGStruct& bekg);
    // Unticks and unchecks everything (running the reactions) and sets every
    // spin edit to 0.
    void FelderLoeschen();

    // The summaries, from the controls only; lines end in CR LF.
    std::string GetasDiagnosen() const;
    std::string GetasMedikation() const;
    std::string GetasUntersuchungen() const;

    // A memo's text as it is stored: empty lines dropped, trimmed, line
    // breaks replaced by ", ".
    static std::string Flach(const std::string& text);

    // Every control of a kind, in the dialog's order.
    std::vector<TFeldCheck*> Checks();
    std::vector<TFeldSpin*> Spins();
    std::vector<TFeldMemo*> Memos();
    std::vector<TFeldLabel*> Labels();

    // --- Diagnoses: KHK
    TFeldLabel jvlbKHK{"jvlbKHK", "KHK"};
    TFeldCheck jvcbAP{"jvcbAP", "Angina pectoris"};
    TFeldCheck jvcbGE{"jvcbGE", "GE"};
    TFeldSpin jvseGE{"jvseGE", 3, std::nullopt, 1};
    TFeldCheck jvcbZNHI{"jvcbZNHI", "Z. n. Herzinfarkt"};
    TFeldCheck jvcbVWI{"jvcbVWI", "VWI"};
    TFeldCheck jvcbHWI{"jvcbHWI", "HWI"};
    TFeldCheck jvcbKHKSonstige{"jvcbKHKSonstige", "Sonstige"};
    TFeldMemo jvmemKHKSonstige{"jvmemKHKSonstige"};
    // --- Rhythmus
    TFeldLabel jblbRhSt{"jblbRhSt", "Rhythmus"};
    TFeldCheck jvcbRhythmusStoerungen{"jvcbRhythmusStoerungen", "Rhythmusstörungen"};
    TFeldCheck jvcbVArrhythmien{"jvcbVArrhythmien", "V-Arrhythmien"};
    TFeldCheck jvcbSVArrhythmien{"jvcbSVArrhythmien", "SV-Arrhythmien"};
    TFeldCheck jvcbVorhofflimmern{"jvcbVorhofflimmern", "Vorhofflimmern"};
    TFeldCheck jvcbAVB{"jvcbAVB", "AV-Block"};
    TFeldSpin jvseAVBlock{"jvseAVBlock", 3, std::nullopt, 1};
    TFeldLabel jvlbAVBGrad{"jvlbAVBGrad", ". Grades"};
    TFeldCheck jvcbAA{"jvcbAA", "Arrhythmia absoluta"};
    TFeldCheck jvcbPM{"jvcbPM", "Schrittmacher"};
    TFeldCheck jvcbICD{"jvcbICD", "ICD"};
    TFeldCheck jvcbRhStSonstige{"jvcbRhStSonstige", "Sonstige"};
    TFeldMemo jvmemRhStSonstige{"jvmemRhStSonstige"};
    // --- Eingriffe
    TFeldLabel jvlbEingriffe{"jvlbEingriffe", "Eingriffe"};
    TFeldCheck jvcbPCI{"jvcbPCI", "PCI"};
    TFeldCheck jvcbPCIStent{"jvcbPCIStent", "PCI + Stent"};
    TFeldCheck jvcbACB{"jvcbACB", "ACB"};
    TFeldCheck jvcbIMA{"jvcbIMA", "IMA"};
    TFeldCheck jvcbMKE{"jvcbMKE", "MK-Ersatz"};
    TFeldCheck jvcbAKE{"jvcbAKE", "AK-Ersatz"};
    TFeldCheck jvcbTKE{"jvcbTKE", "TK-Ersatz"};
    TFeldCheck jvcbPKE{"jvcbPKE", "PK-Ersatz"};
    TFeldCheck jvcbEingriffeSonstige{"jvcbEingriffeSonstige", "Sonstige"};
    TFeldMemo jvmemEingriffeSonstige{"jvmemEingriffeSonstige"};
    // --- Kardiomyopathie
    TFeldLabel jvlbCM{"jvlbCM", "Kardiomyopathie"};
    TFeldCheck jvcbDCM{"jvcbDCM", "DCM"};
    TFeldCheck jvcbHCM{"jvcbHCM", "HCM"};
    TFeldCheck jvcbRCM{"jvcbRCM", "RCM"};
    TFeldCheck jvcbARVC{"jvcbARVC", "ARVC"};
    TFeldCheck jvcbNKCM{"jvcbNKCM", "Nicht klassifizierte CM"};
    TFeldCheck jvcbSpezCM{"jvcbSpezCM", "Spezifische  CM"};
    TFeldMemo jvmemSpezCM{"jvmemSpezCM"};
    TFeldCheck jvcbCMSonstige{"jvcbCMSonstige", "Sonstige"};
    TFeldMemo jvmemCMSonstige{"jvmemCMSonstige"};
    // --- Sonstige Herzerkrankungen
    TFeldLabel jvlbSHK{"jvlbSHK", "Sonstige Herzerkrankungen"};
    TFeldCheck jvcbVitien{"jvcbVitien", "Vitien"};
    TFeldMemo jvmemVitienText{"jvmemVitienText"};
    TFeldCheck jvcbSHKSonstige{"jvcbSHKSonstige", "Sonstige"};
    TFeldMemo jvmemSHKSonstige{"jvmemSHKSonstige"};
    // --- Sonstige Erkrankungen
    TFeldLabel jvlbSonstigeK{"jvlbSonstigeK", "Sonstige Erkrankungen"};
    TFeldCheck jvcbPAVK{"jvcbPAVK", "pAVK"};
    TFeldCheck jvcbArtHypertonie{"jvcbArtHypertonie", "Arterielle Hypertonie"};
    TFeldCheck jvcbDiabetesMellitus{"jvcbDiabetesMellitus", "Diabetes mellitus"};
    TFeldCheck jvrbDMI{"jvrbDMI", "Typ 1", 1};
    TFeldCheck jvrbDMII{"jvrbDMII", "Typ 2", 1, true};
    TFeldCheck jvcbCOPD{"jvcbCOPD", "COPD"};
    TFeldCheck jvcbNInsuff{"jvcbNInsuff", "Niereninsuffizienz"};
    TFeldCheck jvcbBAA{"jvcbBAA", "BAA"};
    TFeldCheck jvcbAneurysma{"jvcbAneurysma", "Aneurysma"};
    TFeldCheck jvcbOrtho{"jvcbOrtho", "Orthopädische Erkr."};
    TFeldCheck jvcbDSonstige{"jvcbDSonstige", "Sonstige"};
    TFeldMemo jvmemDSonstige{"jvmemDSonstige"};
    // --- NYHA (below KHK)
    TFeldCheck jvcbNYHA{"jvcbNYHA", "NYHA"};
    TFeldSpin jvseNYHA{"jvseNYHA", 4, std::nullopt, 1};

    // --- Medication
    TFeldCheck jvcbACEHemmer{"jvcbACEHemmer", "ACE-Hemmer"};
    TFeldCheck jvcbDiuretika{"jvcbDiuretika", "Diuretika"};
    TFeldCheck jvcbBetaBlocker{"jvcbBetaBlocker", "Betablocker"};
    TFeldCheck jvcbKalziumantagonisten{"jvcbKalziumantagonisten", "Kalziumantagonisten"};
    TFeldCheck jvcbTAH{"jvcbTAH", "Thrombozytenaggregationshemmer"};
    TFeldCheck jvcbAntikoagulantien{"jvcbAntikoagulantien", "Antikoagulantien"};
    TFeldCheck jvcbMSonstige{"jvcbMSonstige", "Sonstige"};
    TFeldMemo jvmemMSonstige{"jvmemMSonstige"};
    TFeldCheck jvcbLipidsenker{"jvcbLipidsenker", "Lipidsenker"};
    TFeldCheck jvcbAntiarrhythmika{"jvcbAntiarrhythmika", "Antiarrhythmika"};
    TFeldCheck jvcbDigitalis{"jvcbDigitalis", "Digitalis"};
    TFeldCheck jvcbNitrate{"jvcbNitrate", "Nitrate"};

    // --- Examinations: echocardiography
    TFeldCheck jvcbEchokardiographie{"jvcbEchokardiographie", "Echokardiographie"};
    TFeldLabel jvlbEF{"jvlbEF", "EF"};
    TFeldSpin jvseEF{"jvseEF", 100, std::nullopt, 0};
    TFeldLabel jvlbEFEinh{"jvlbEFEinh", "%"};
    TFeldLabel jvlbPE{"jvlbPE", "PE"};
    TFeldSpin jvsePE{"jvsePE", std::nullopt, 0, 0};
    TFeldLabel jvlbPEEinh{"jvlbPEEinh", "mm"};
    TFeldLabel jvlbPLE{"jvlbPLE", "PLE"};
    TFeldSpin jvsePLE{"jvsePLE", std::nullopt, 0, 0};
    TFeldLabel jvlbPLEEinh{"jvlbPLEEinh", "mm"};
    TFeldCheck jvrbLV0{"jvrbLV0", "LV0", 2};
    TFeldCheck jvrbLV1{"jvrbLV1", "LV1", 2};
    TFeldCheck jvrbLV2{"jvrbLV2", "LV2", 2};
    TFeldCheck jvrbLV3{"jvrbLV3", "LV3", 2};
    // --- exercise ECG
    TFeldCheck jvcbBEKG{"jvcbBEKG", "Belastungs-EKG"};
    TFeldCheck jvcbBEBetaBlocker{"jvcbBEBetaBlocker", "unter Betablocker"};
    TFeldLabel jvlbBEKGAbbruch{"jvlbBEKGAbbruch", "Abbruch wegen"};
    TFeldCheck jvcbBEMErsch{"jvcbBEMErsch", "musk. Erschöpfung"};
    TFeldCheck jvcbBEDyspnoe{"jvcbBEDyspnoe", "Dyspnoe"};
    TFeldCheck jvcbBESTSenkung{"jvcbBESTSenkung", "ST-Senkung"};
    TFeldCheck jvcbBEAP{"jvcbBEAP", "AP"};
    TFeldCheck jvcbBERhythmusStoerungen{"jvcbBERhythmusStoerungen", "Rhythmusstörungen"};
    TFeldCheck jvcbBEBegrenzung{"jvcbBEBegrenzung", "Begrenzung"};
    TFeldLabel jvlbBERuheHF{"jvlbBERuheHF", "Ruhe-HF"};
    TFeldSpin jvseBERuheHF{"jvseBERuheHF", 250, std::nullopt, 1};
    TFeldLabel jvlbBERuheHFEinh{"jvlbBERuheHFEinh", "1/min"};
    TFeldLabel jvlbBEMaxHF{"jvlbBEMaxHF", "max. HF"};
    TFeldSpin jvseBEMaxHF{"jvseBEMaxHF", 250, std::nullopt, 1};
    TFeldLabel jvlbBEMaxHFEinh{"jvlbBEMaxHFEinh", "1/min"};
    TFeldLabel jvlbBEMaxLast{"jvlbBEMaxLast", "max. Last"};
    TFeldSpin jvseBEMaxLast{"jvseBEMaxLast", 1000, std::nullopt, 0};
    TFeldLabel jvlbBEMaxLastEinh{"jvlbBEMaxLastEinh", "W"};
    TFeldLabel jvlbBESys{"jvlbBESys", "Max. BD"};
    TFeldSpin jvseBESys{"jvseBESys", 250, std::nullopt, 1};
    TFeldLabel jvlbBESysEinh{"jvlbBESysEinh", "/"};
    TFeldSpin jvseBEDia{"jvseBEDia", 250, std::nullopt, 1};
    TFeldLabel jvlbBEDiaEinh{"jvlbBEDiaEinh", "mmHg"};

private:
    // The reactions.
    void EchoClick(TFeldCheck&);
    void BEKGClick(TFeldCheck&);
    void SpinBoxClick(TFeldCheck& box);
    void ZNHIClick(TFeldCheck&);
    void WIClick(TFeldCheck& box);
    void DiabetesClick(TFeldCheck&);
    void DMTypClick(TFeldCheck&);
    void MemoBoxClick(TFeldCheck& box);
    void MSonstigeClick(TFeldCheck&);

    // The spin edit a "GE", "AV-Block" or "NYHA" box switches.
    TFeldSpin& SpinOf(const TFeldCheck& box);
    // The eight boxes of the diagnoses that have a memo, with it.
    std::vector<std::pair<TFeldCheck*, TFeldMemo*>> MemoPaare();
    // Enabled and editable, or disabled, read-only and emptied.
    static void MemoSchalten(TFeldMemo& m, bool on);
    // Memo text as stored; the memo loses its empty lines.
    std::string LeseMemo(TFeldMemo& m);
    // A memo item: its flattened text when the box is ticked.
    static std::string MemoItem(const TFeldCheck& box, const TFeldMemo& m);
    std::string Belastungs() const;
    std::string Echo() const;
};
