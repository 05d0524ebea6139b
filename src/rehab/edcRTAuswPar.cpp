/*
 * Creates the parameter record with its defaults and moves the period and the training kinds
 * between the record and the controls. Filling and reading both ask Maske for the controls: the
 * embedded frame while bFrameAktiv is set, otherwise the dialog. With neither there, the base
 * class does the work alone. Reading goes through dates, then kinds, then the base class, and its
 * three-way result lets the frame's OK handling tell a bad date, which keeps the editing open,
 * from a refusal, which ends it.
 */
#include "rehab/edcRTAuswPar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "db/edit/RecordDialogs.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/ChildColumns.h"
#include "records/edcUntersuchung.h"
#include "rehab/RTArten.h"
#include "rehab/RTAuswParVorgaben.h"
#include "rehab/RehaTexte.h"
#include "rehab/edfmRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"

namespace {

constexpr double kTagesEnde = 0.999988425925926;  // 23:59:59

TEigenschaft* Datum(const char* name, const char* column, TDateTime wert)
{
    TEigenschaft* e = NeueSpalte(name, column, true, Variant(wert));
    e->asFormat = "dd/mm/yyyy";
    return e;
}

TDateTime DatumAus(const Variant& v)
{
    return v.IsEmptyOrNull() ? TDateTime(0.0) : v.AsDateTime();
}

// The day of a date edit's text; EConvertError when it holds none.
TDateTime TagAus(const TDateEdit& edit)
{
    // Cutting to whole days drops a time that stands in the text, so that FelderLesen can add its
    // end of day without running into the next one: 05/03 23:59:59 becomes 05/03 00:00:00.
    return std::trunc(double(StrToDateTime(Trim(edit.Text()))));
}

}  // namespace

TRTAuswPar::TRTAuswPar(TDBObject* owner, const AnsiString& patAnzeigeName)
    : TDBObject(nullptr), DBOwner(owner), asPatAnzeigeName(patAnzeigeName)
{
    const TRTAuswParVorgaben vorgaben = RTAuswParVorgabenLesen(true);
    const TDateTime heute = Date();
    asTabellenname = "tbURTAPar_";
    DeclareChildKeys(*this);
    AddEigenschaft(NeueSpalte("Ereignis", "vcEreignis_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWName", "vcSoftwareName_", true, Variant("")));
    AddEigenschaft(NeueSpalte("SWVersion", "vcSoftwareVersion_", true, Variant("")));
    // The offsets count back from today: a begin offset of 30 starts the period 30 days ago. Both
    // defaults are whole days; FelderLesen adds the 23:59:59 to the end.
    AddEigenschaft(Datum("ABeginn", "dtAuswBeginn_", heute - vorgaben.nBeginnOffset));
    AddEigenschaft(Datum("AEnde", "dtAuswEnde_", heute - vorgaben.nEndeOffset));
    AddEigenschaft(NeueSpalte("RTArten", "vcRTArten_", true, Variant(vorgaben.asArten)));
    BuildQuerySQL();
}

TRTAuswPar::~TRTAuswPar()
{
    // A frame outliving the record no longer calls it.
    if (TfrRTAuswPar* frame = frRTAuswPar.data()) {
        frame->RTAuswPar = nullptr;
        frame->OnOK = frame->OnCancel = frame->OnUndo = frame->OnHelp = nullptr;
    }
}

int TRTAuswPar::Edit()
{
    // Off while the dialog runs, so that Maske picks the dialog even if a frame is in use, and put
    // back afterwards.
    const bool frameAktiv = std::exchange(bFrameAktiv, false);
    auto dialog = std::make_unique<TfmRTAuswPar>();
    dialog->RTAuswPar = this;
    const int result =
        EditInRecordDialog(*this, std::move(dialog), {"TfmRTAuswPar", {}}, fmRTAuswPar);
    bFrameAktiv = frameAktiv;
    return result;
}

TRTAuswParMaske* TRTAuswPar::Maske() const
{
    // A frame that is already gone gives null here; the dialog does not step in for it.
    if (bFrameAktiv)
        return frRTAuswPar.data();
    return dynamic_cast<TRTAuswParMaske*>(fmRTAuswPar);
}

void TRTAuswPar::EditFelderFuellen()
{
    if (TRTAuswParMaske* maske = Maske())
        FelderFuellen(*maske);
    else
        TDBObject::EditFelderFuellen();
}

void TRTAuswPar::FelderFuellen(TRTAuswParMaske& maske)
{
    TDBObject::EditFelderFuellen();
    const std::vector<std::string> codes = RTArtenCodes(VarToStr(EsName("RTArten")->vWert));
    // Sets each box either way, so that none keeps a tick from an earlier filling.
    for (const TRTArt& art : kRTArten)
        maske.CheckBox(art.code)->SetChecked(std::find(codes.begin(), codes.end(), art.code) !=
                                             codes.end());
    maske.lbPatName->SetCaption(asPatAnzeigeName);
    maske.dedBeginn->SetDate(DatumAus(EsName("ABeginn")->vWert));
    maske.dedEnde->SetDate(DatumAus(EsName("AEnde")->vWert));
}

bool TRTAuswPar::EditFelderLesen()
{
    return Lesen() == TLesen::Gelesen;
}

TRTAuswPar::TLesen TRTAuswPar::Lesen()
{
    if (TRTAuswParMaske* maske = Maske())
        return FelderLesen(*maske);
    return TDBObject::EditFelderLesen() ? TLesen::Gelesen : TLesen::Abgelehnt;
}

TRTAuswPar::TLesen TRTAuswPar::FelderLesen(TRTAuswParMaske& maske)
{
    TDateTime beginn = 0.0, ende = 0.0;
    // Both dates are parsed into locals first, so that a bad end date cannot leave a new begin
    // beside the old end.
    if (!ShownErrors([&] {
            beginn = TagAus(*maske.dedBeginn);
            ende = TagAus(*maske.dedEnde);
        }))
        return TLesen::DatumUngueltig;
    std::vector<std::string> codes;
    // The stored list takes its order from this array, whatever order the boxes were ticked in.
    for (const char* code : kRTArtenReihenfolge)
        if (maske.CheckBox(code)->Checked())
            codes.push_back(code);
    EsName("ABeginn")->vWert = Variant(beginn);
    // An end of 07/03 is stored as 07/03 23:59:59, so that the last day belongs to the period in
    // full.
    EsName("AEnde")->vWert = Variant(TDateTime(ende + kTagesEnde));
    EsName("RTArten")->vWert = Variant(RTArtenListe(codes));
    // Tested after the three assignments, so a refusal here leaves the values just read in the
    // record.
    if (codes.empty()) {
        MessageBox(RehaText(kTextKeineTrainingsart), LoadStr(15102), MB_OK | MB_TASKMODAL);
        return TLesen::Abgelehnt;
    }
    return TDBObject::EditFelderLesen() ? TLesen::Gelesen : TLesen::Abgelehnt;
}

TdmPat* TRTAuswPar::GetdmPatOwner() const
{
    // A null owner passes through the cast as null and ends in the same null result as an owner of
    // another kind.
    const auto* untersuchung = dynamic_cast<const TUntersuchung*>(DBOwner);
    return untersuchung ? untersuchung->dmUntersuchung : nullptr;
}

IZuzOV* TRTAuswPar::GetedbOwner() const
{
    const TdmPat* dm = GetdmPatOwner();
    return dm ? dm->Facade() : nullptr;
}
