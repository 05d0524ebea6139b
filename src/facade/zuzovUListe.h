#pragma once
// The examination list of a host kind, shared by the selection dialog and
// the embedded list.

#include <string>

#include "db/record/object/ZuzOVIntf.h"

class TdmPat;
class TIBQuery;

// The list and count query of a host kind.
struct TUListe {
    TIBQuery* liste;
    TIBQuery* zaehler;
};

// EAnwendungNichtDefiniert for a kind without a list.
TUListe UListe(TdmPat& dm, TAnwendung awTyp);
// The patient's rows; -2 when the count fails.
int UZaehlen(TdmPat& dm, TIBQuery& zaehler, const std::string& patientKey);
// The string of the notice shown when the patient has no rows.
int KeineZeilenText(TAnwendung awTyp, bool notfall);
