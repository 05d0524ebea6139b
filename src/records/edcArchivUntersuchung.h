#pragma once
// An examination kept as a PDF document together with its findings: the
// recording data, the findings and the document's blob. After a read the
// document is copied to a temporary file that the host can show; the
// examination deletes that copy when it reads again or goes.

#include <memory>

#include "records/edcArchivParAufn.h"
#include "records/edcArchivParAusw.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"

class TdmPat;

class TArchivUntersuchung : public TUntersuchung {
public:
    // An empty event code stands for "UARCHIV".
    TArchivUntersuchung(const AnsiString& patientKey, TdmPat* dm, const AnsiString& eventCode);
    ~TArchivUntersuchung() override;

    std::unique_ptr<TArchivParAufn> aparAufn;  // "UARCHIVPARAUFN"
    std::unique_ptr<TArchivParAusw> aparAusw;  // "UARCHIVPARAUSW"
    std::unique_ptr<TBlobDaten> bdPDF;         // "UARCHIVPDF", the document in "Inhalt"
    // The copy of the document made after the last read; "" when none.
    AnsiString asPDFDatei;

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // With a database the document is copied afterwards, also after a failure.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Recording data and findings only: the event row and the document stay.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // Copies the document the last read brought to a new temporary file
    // "AUP....PDF", readable by its owner only, and names it in asPDFDatei.
    // The copy of an earlier read is deleted first. False, with asPDFDatei
    // empty, when the read brought no document or the copy fails.
    virtual bool AfterRead2();

private:
    void DeleteCopy();

    bool bPDFGelesen_ = false;  // the last read brought the document
};
