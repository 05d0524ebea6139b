#pragma once
// What units above the data module supply to it: the steps of its connect
// (the multi-file extension and the schema update; an empty step does
// nothing) and the examination selection of the xDT request.

#include <functional>
#include <optional>
#include <string>

class TdmPat;
class TfmConnect;
class TDBMultiFile;
class TIBDatabaseStart;

struct TConnectSteps {
    // Hands the main connection to the multi-file component and runs it.
    std::function<void(TDBMultiFile& multiFile, TIBDatabaseStart& db)> MultiFile;
    // Runs the schema update for dbName with the connect form showing its
    // progress, then switches the change-log objects. Its result is not used.
    std::function<void(TdmPat& dm, TfmConnect& form, const std::string& dbName, bool bStartLocalIB)>
        SchemaUpdate;
};

// The steps every data module's connect runs: by default the multi-file
// component's run and the schema update; a program or test may replace either.
TConnectSteps& ConnectSteps();

// The row a user chose in the examination selection dialog.
struct TUAuswahl {
    std::string USur;       // examination key
    std::string PatSur;     // patient key
    std::string UEreignis;  // event code
};

// Shows the examination selection dialog over dm.dsUList, captioned with
// patientText, and answers the row chosen with OK; nothing otherwise. An
// empty slot acts as a dialog closed without OK.
using TXDTAuswahl =
    std::function<std::optional<TUAuswahl>(TdmPat& dm, const std::string& patientText)>;
TXDTAuswahl& XDTUntersuchungsAuswahl();
