#pragma once
// A rehabilitation training evaluation ("URTRAINAUSW"): the trainings one
// patient did in a period, of chosen kinds, gathered into the data blob of
// a stored examination with its parameters and its findings. The host
// reviews the trainings in a choice dialog; one site condenses them into a
// fixed HL7 result record.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

#include "records/edcUntersuchung.h"
#include "rehab/RTAuswDaten.h"

class QWidget;
class TBlobDaten;
class TRTAuswBef;
class TRTAuswPar;
class TdmPat;
class TfrRTAuswPar;
struct _TVelmoraHL7Result;

class TRTAuswertung : public TUntersuchung {
public:
    // Sender, evaluation, whether the data was built.
    using TRTAErzeugtEvent = std::function<void(TObject* sender, TRTAuswertung* rta, bool ok)>;

    TRTAuswertung(const AnsiString& patAnzeigeName, const AnsiString& patientKey, TdmPat* dm);
    ~TRTAuswertung() override;

    bool bTemporaer = false;  // deleted again once its data is built (frame flow)
    TRTAErzeugtEvent FOnRTAErzeugt;
    TIBDatabase* ibdbErzeugen = nullptr;     // kept for the frame flow; not owned
    TIBTransaction* ibtaErzeugen = nullptr;  // may be null
    std::unique_ptr<TRTAuswPar> RTAuswPar;   // "URTAUSWPAR"
    std::unique_ptr<TBlobDaten> RTADaten;    // "URTAUSWDAT", blob "Inhalt"
    std::unique_ptr<TRTAuswBef> RTAuswBef;   // "URTAUSWBEF"
    TRTAuswDatenSatz Datensatz;              // the record Auswahl read last
    TRTAuswDatenKopf Kopf;                   // the header Auswahl read last

    // Any failing child fails the evaluation: a transaction of its own is
    // rolled back and the key is empty.
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // The row, the parameters, the data and the findings.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // The findings' dialog; 0 without findings.
    int Edit() override;

    // Parameters in their modal dialog (saved on OK), then the data built
    // and the evaluation updated; false when cancelled or when building or
    // updating failed.
    virtual bool ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr);
    // Parameters given: the first day at 00:00:00, the last at 23:59:59 and
    // the kinds; bAuto appends "<Modus>AUTO</Modus>" to "Archiv" and stores it.
    virtual bool ErzeugeAuswertung(TIBDatabase* db, TIBTransaction* tr, TDateTime beginn,
                                   TDateTime ende, const AnsiString& arten, bool bAuto);
    // Fills the data blob with the patient's trainings of the period and
    // kinds; false without a database or on an error (shown).
    virtual bool DatenZusammenstellen(TIBDatabase* db, TIBTransaction* tr);
    // The training-choice dialog's modal result; 2 without a dialog when the
    // blob's version is neither 5 nor 4.
    virtual int Auswahl();

    // Parameters in a frame on parent; the data is built when it ends.
    bool ErzeugeAuswertungFrame(TIBDatabase* db, TIBTransaction* tr, QPointer<TfrRTAuswPar>& frame,
                                QWidget* parent, int left, int top, TRTAErzeugtEvent onErzeugt);
    void RTAErzeugt(bool ok);
    // Code 1 parameters saved, 2 cancelled; other codes do nothing.
    void FrRTAEditFinished(TObject* sender, int code);

    // The HL7 result of the blob into *result, made when null (the caller
    // owns it); false when the blob could not be read.
    bool FillVelmoraHL7Result(_TVelmoraHL7Result*& result);

private:
    // The data built and the evaluation updated.
    bool DatenBauenUndSpeichern(TIBDatabase* db, TIBTransaction* tr);
    bool ArchivModusAuto(TIBDatabase* db, TIBTransaction* tr);
};
