#pragma once
// Steps of the data module's connect that other units supply: the
// multi-file extension and the schema update. An empty step does nothing.

#include <functional>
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
