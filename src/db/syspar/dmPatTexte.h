#pragma once
// Text modules and training zones of the patient data module: rows of the
// system table tbSystem_, one editable dataset for each, filtered by
// language, with the rules that give a new row its fixed keys.

#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/ui/DataSource.h"

class TdmPat;
class TIBCustomDataSet;
class TIBDataSet;
class TIBQuery;
class TIBSQL;
class TIBStoredProc;
class TIBTransaction;

// Statements of one dataset: its select, the columns its insert and update
// write (the key is added to the insert), its refresh.
struct TDataSetStatements {
    std::vector<std::string> select, columns, refresh;
};

// Reopens a dataset at its last row, starting its transaction when none is
// active; an error is shown in the error box and gives false.
bool ReopenAtLastRow(TIBDataSet& ds);
// Posts a row still being edited or inserted, so that nothing typed is lost;
// a failing post is shown in the error box and the row cancelled.
void PostPendingRow(TIBDataSet& ds);

class TdmPatTexte : public TComponent {
public:
    // owner: the data module (a TdmPat) whose main connection and
    // transactions ibtaTextBausteine and ibtaTrainingsBereiche it uses.
    explicit TdmPatTexte(TComponent* owner);
    ~TdmPatTexte() override;

    TIBDataSet* ibdsTextBausteine;  // ibtaTextBausteine, param vcSprache
    TDataSource dsTextBausteine;
    TIBDataSet* ibdsTrainingsBereiche;  // ibtaTrainingsBereiche, param vcSprache
    TDataSource dsTrainingsBereiche;
    TIBSQL* ibsqlClearTrainingsBereiche;  // the zones of one language
    TIBQuery* ibquCountTrB;               // the zones of one language
    TIBStoredProc* ibspNeuerSchluessel;   // SPGETSUR_: keys of new rows

    // Opens the text modules of a language; errors reach the caller.
    virtual bool TextBausteineOeffnen(const std::string& sprache);
    // Closes them and commits; errors reach the caller.
    virtual bool TextBausteineSchliessen();
    void ibdsTextBausteineBeforePost(TIBCustomDataSet* DataSet);

    // Open and close show their errors in the error box and give false.
    bool TrainingsBereicheOeffnen(const std::string& sprache);
    bool TrainingsBereicheSchliessen();
    // Deletes the zones of the open language and reopens the empty list; an
    // error of the delete reaches the caller.
    bool TrainingsBereicheLoeschen();
    // Counts the zones of the open language into the data module's
    // nTrainingsBereicheAnzahl; errors are shown and leave it unchanged.
    void TrainingsBereicheZaehlen();
    void ibdsTrainingsBereicheBeforePost(TIBCustomDataSet* DataSet);
    void ibdsTrainingsBereicheAfterChange(TIBCustomDataSet* DataSet);

private:
    TIBDataSet* CreateDataSet(const char* name, TIBTransaction* tr, const TDataSetStatements& sql,
                              TDataSource& source);
    void CreateTextBausteine();
    void CreateTrainingsBereiche();
    // Steps common to both before-post handlers: key, language, first and
    // fourth key.
    void FillFixedKeys(TIBCustomDataSet& ds, const char* key1);
    std::string Sprache(TIBCustomDataSet& ds);

    TdmPat& dm_;
};
