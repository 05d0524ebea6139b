#pragma once
// The dated steps of the schema update: what each sub-step probes, when it
// runs its scripts and where it reconnects. The driver in the data layer and
// the run on a new database both follow this table.

#include <string>
#include <vector>

class TIBDatabase;
class TIBTransaction;

// When a sub-step's scripts run, judged by its probe's count.
enum class TRunCondition { Missing, Below, Present, Always };

struct TUpdateScriptRef {
    const char* name;
    bool oneTransaction;   // AutoDDL off: committed together by the sub-step
    bool reconnectBefore;  // close and reopen the connection before it
    // Runs whenever the sub-step runs, also when its probe finds the change
    // present: the script checks each object itself, so that it completes
    // an earlier run that stopped half-way.
    bool completes = false;
};

struct TUpdateSubStep {
    std::string name;
    std::string probe;  // "select count(*) ..." or empty
    TRunCondition condition;
    int threshold;  // for Below
    std::vector<TUpdateScriptRef> scripts;
};

// Progress shown after an item: bar position and, when > 0, label number.
struct TProgressMark {
    int bar = -1;
    int label = 0;
};

struct TBlockItem {
    std::string subStep;
    TProgressMark after;
};

// Sub-steps that share one privileged connection.
struct TConnectionBlock {
    int labelBefore = 0;
    std::vector<TBlockItem> items;
    TProgressMark afterDisconnect;
};

struct TUpdateStep {
    std::string label;  // Key2 of the done-mark
    std::string date;   // Key3 "dd.mm.yyyy"
    std::vector<TConnectionBlock> blocks;
};

// Key1 of the structural steps' and of the text step's marks.
inline constexpr const char* kStructureMark = "Strukturupdate";
inline constexpr const char* kTextMark = "Textupdate";
inline constexpr const char* kTextLabel = "Version 1.9 Nihon Kohden";
inline constexpr const char* kTextDate = "25.08.2009";
inline constexpr const char* kLogObjectsLabel = "Version 1.9 RehaHL7LogEvent";
inline constexpr const char* kLogObjectsDate = "14.12.2010";
// Sub-steps written in code rather than from scripts.
inline constexpr const char* kCleanUpLZEKG = "CleanUpLZEKG";
inline constexpr const char* kLastprofileErgaenzen = "LastprofileErgaenzen";
inline constexpr int kDefaultLoadProfiles = 20;

// The structural steps in the order they run.
const std::vector<TUpdateStep>& UpdateSteps();
// The sub-step of that name; throws std::out_of_range when there is none.
const TUpdateSubStep& UpdateSubStep(const std::string& name);

// Reads the probe's count in tr (started when not active) and says whether
// the sub-step's scripts must run. A sub-step without probe always runs.
bool SubStepNeeded(TIBDatabase& db, TIBTransaction& tr, const TUpdateSubStep& subStep);
// Whether the script runs: always for completing scripts, else when needed.
inline bool ScriptRuns(const TUpdateScriptRef& script, bool needed)
{
    return needed || script.completes;
}

// Number of rows of the selectable load profiles.
int LoadProfileCount(TIBDatabase& db, TIBTransaction& tr);
// Changes whenever the rows InsertDefaultLoadProfile writes change, so that
// copies of new databases made earlier (test templates) are made anew.
constexpr int kDefaultLoadProfileRevision = 2;
// Inserts load profile `number` with its default code and description and
// the empty values a load-profile record saved to the database holds.
void InsertDefaultLoadProfile(TIBDatabase& db, TIBTransaction& tr, int number,
                              const std::string& kuerzel, const std::string& beschreibung);
