#pragma once
// A patient's anamnesis: one row of tbPatTrADat_ keeping the known
// diagnoses, the medication and the findings of an echocardiography and an
// exercise ECG in four blobs (PatADatBlobs.h), and their text summaries.

#include <string>

#include "db/record/object/edcDBObject.h"
#include "records/PatADatBlobs.h"

class IZuzOV;
class TForm;
class TPatADatFelder;
class TPatient;

class TPatADat : public TDBObject {
public:
    // Without data module: it reaches the patient's through the patient.
    explicit TPatADat(TPatient* patient);
    ~TPatADat() override;

    TPatADatDiagStruct padDiag;
    TPatADatMedikStruct padMedik;
    TPatADatEchoStruct padEcho;
    TPatADatBEKGStruct padBEKG;
    TPatient* patient = nullptr;  // the owner, not owned
    TForm* fmPatADat = nullptr;   // the anamnesis dialog while Edit runs

    // The anamnesis dialog "TfmPatADat", captioned with the patient's name,
    // at the record's dialog position (centred when unset), until cancelled
    // or read back. Errors are shown; the last modal result, 0 when none.
    int Edit() override;
    // The four records into the dialog's state, and back.
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;

    // Decode and encode the four blobs. An error is raised: it fails the
    // read or the save of the patient.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;

    // The summaries: diagnoses, medication and examinations, and the three
    // together. An error is shown in the error box and gives "".
    std::string GetasDiagnostik();
    std::string GetasDiagnosen();
    std::string GetasMedikation();
    std::string GetasUntersuchungen();

    // The facade owning the patient's data module, or null.
    IZuzOV* GetedbOwner() const;

    // The records into the anamnesis dialog's state.
    void FelderFuellen(TPatADatFelder& felder) const;

private:
    std::string Zusammenfassung(std::string (TPatADatFelder::*text)() const);
};
