/*
 * Holds the anamnesis twice, as four blobs for the database and as four structs for the program.
 * AfterRead decodes the blobs into the structs, and BeforeWrite encodes them back, so a changed
 * struct reaches its blob only there. The summaries are worked out from the structs through a
 * temporary TPatADatFelder and need no open dialog.
 */
#include "records/edcPatADat.h"

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/eddmPatient.h"
#include "records/ChildColumns.h"
#include "records/PatADatFelder.h"
#include "records/edcPatient.h"

TPatADat::TPatADat(TPatient* owner) : TDBObject(nullptr), patient(owner)
{
    asTabellenname = "tbPatTrADat_";
    AddForeignKey(NeueSpalte("FKPatient", "vcPatSur_", false, Variant("")));
    AddEigenschaft(NeueBlobSpalte("Diagnosen", "blDiagDivers_"));
    AddEigenschaft(NeueBlobSpalte("Medikamente", "blMedikDivers_"));
    AddEigenschaft(NeueBlobSpalte("Echo", "blEchoDivers_"));
    AddEigenschaft(NeueBlobSpalte("BEKG", "blBEKGDivers_"));
    // As the anamnesis dialog's check boxes name the examinations.
    const TFieldWords worte[] = {{"Echo", "Echokardiographie"}, {"BEKG", "Belastungs-EKG"}};
    SetFieldWords(*this, worte);
    BuildQuerySQL();
}

TPatADat::~TPatADat() = default;

bool TPatADat::AfterRead(TIBDatabase*, TIBTransaction*)
{
    ReadPatADat(*EsName("Diagnosen")->stmAktuell, padDiag);
    ReadPatADat(*EsName("Medikamente")->stmAktuell, padMedik);
    ReadPatADat(*EsName("Echo")->stmAktuell, padEcho);
    ReadPatADat(*EsName("BEKG")->stmAktuell, padBEKG);
    return true;
}

bool TPatADat::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    // The pairs of column and struct must match those in AfterRead, or a blob would be decoded as
    // a different struct.
    WritePatADat(*EsName("Diagnosen")->stmAktuell, padDiag);
    WritePatADat(*EsName("Medikamente")->stmAktuell, padMedik);
    WritePatADat(*EsName("Echo")->stmAktuell, padEcho);
    WritePatADat(*EsName("BEKG")->stmAktuell, padBEKG);
    return true;
}

void TPatADat::FelderFuellen(TPatADatFelder& felder) const
{
    felder.SetzeFelder(padDiag, padMedik, padEcho, padBEKG);
}

std::string TPatADat::Zusammenfassung(std::string (TPatADatFelder::*text)() const)
{
    std::string result;
    ShownErrors([&] {
        TPatADatFelder felder;
        FelderFuellen(felder);
        // Assigned in the last step, so an exception before it leaves the result empty.
        result = (felder.*text)();
    });
    return result;
}

std::string TPatADat::GetasDiagnosen()
{
    return Zusammenfassung(&TPatADatFelder::GetasDiagnosen);
}
std::string TPatADat::GetasMedikation()
{
    return Zusammenfassung(&TPatADatFelder::GetasMedikation);
}
std::string TPatADat::GetasUntersuchungen()
{
    return Zusammenfassung(&TPatADatFelder::GetasUntersuchungen);
}

std::string TPatADat::GetasDiagnostik()
{
    // Each part handles its own errors: one that fails adds "" and the other two still appear.
    return GetasDiagnosen() + GetasMedikation() + GetasUntersuchungen();
}

IZuzOV* TPatADat::GetedbOwner() const
{
    // Null as soon as the owner or its data module is missing.
    return patient && patient->dmPatient ? patient->dmPatient->Facade() : nullptr;
}
