#pragma once
// The schema update module: brings an older Quillstore database current
// while the patient data module connects, step by dated step, each step
// remembered as a done-mark in the system parameters; then switches the
// change-log objects. It works on a privileged connection of its own.

#include <functional>
#include <string>

#include "platform/rtl/Component.h"

class IZuzOV;
class TfmConnect;
class TIBDatabaseInfo;
class TIBDatabaseStart;
class TIBScript;
class TIBSQL;
class TIBTransaction;
struct TConnectionBlock;
struct TUpdateStep;
struct TUpdateSubStep;

// How a run ended. Abbruch: the user chose to end the program in the
// notice (exit code 0), or the attachment check failed (non-zero code);
// the host ends in order.
enum class TUpdateErgebnis { Fertig, OhneUpdate, Fehler, Abbruch };

class TdmUpdate : public TComponent {
public:
    // owner: the facade (an IZuzOV).
    explicit TdmUpdate(TComponent* owner);
    ~TdmUpdate() override;

    TIBDatabaseStart* ibdbMDUpdate;  // database name and bStartLocalIB set by the creator
    TIBTransaction* ibtaMDUpdate;
    TIBDatabaseInfo* ibdbiUpdate;
    // Single text rows of the language table, on the privileged connection.
    TIBSQL* ibquCheckText;
    TIBSQL* ibsqlInsertText;
    TIBSQL* ibsqlUpdateText;
    TIBTransaction* ibtaCheckText;
    TIBTransaction* ibtaInsertText;
    TIBTransaction* ibtaUpdateText;

    // Runs every unmarked step; form may be null (no progress display).
    // True when the run reached its end; see Ergebnis() for why not.
    bool UpdateDurchfuehren(TfmConnect* form);
    TUpdateErgebnis Ergebnis() const { return ergebnis_; }
    int ExitCode() const { return exitCode_; }

    // True when this connection is the only attachment to the database.
    bool BenutzerPruefen();
    bool UpdateConnect();
    void UpdateDisconnect();

    // Sub-steps written in code.
    bool TexteAktualisieren();
    bool LastprofileErgaenzen();
    bool CleanUpLZEKG();
    // A sub-step of the step table by name (probe, scripts, reconnects).
    bool SubStepAusfuehren(const std::string& name);

    // Change-log objects and triggers as the settings say.
    bool LogEventsSchalten();
    bool LogObjekteAnlegen();
    bool LogTriggerAktivieren();
    bool LogTriggerDeaktivieren();

    // Single text rows: the key of a code's row in a language ("" when
    // none), its update, its insertion, and insert-or-complete.
    virtual std::string TextSuchen(const std::string& kuerzel, const std::string& sprache,
                                   bool& bUnvollstaendig);
    virtual bool TextAendern(const std::string& kuerzel, const std::string& sprache,
                             const std::string& textLang, const std::string& textKurz,
                             const std::string& surrogat);
    virtual bool TextSicherstellen(const std::string& kuerzel, const std::string& sprache,
                                   const std::string& textLang, const std::string& textKurz,
                                   bool bErzwingen);
    bool TextEinfuegen(const std::string& kuerzel, const std::string& sprache,
                       const std::string& textLang, const std::string& textKurz);

    IZuzOV* GetZuzOV() const;

private:
    bool StepDone(const char* key1, const std::string& label, const std::string& date);
    void MarkStep(const char* key1, const std::string& label, const std::string& date);
    bool RunStep(const TUpdateStep& step);
    bool RunBlock(const TConnectionBlock& block);
    bool RunItem(const std::string& subStep);
    bool RunTextStep();
    // Checks and runs one script in tr; false when a statement or the check failed.
    bool RunScript(const std::string& name, TIBTransaction& tr, bool autoDDL);
    // Runs the script in a transaction of its own on a fresh connection.
    bool RunSwitchScript(const std::string& name);
    bool Reconnect();
    void Bar(int position);
    void Label(int number);
    void Label(const std::string& text);
    void Show(const struct TProgressMark& mark);

    TfmConnect* form_ = nullptr;
    TUpdateErgebnis ergebnis_ = TUpdateErgebnis::Fertig;
    int exitCode_ = 0;
};

// The privileged account of the update (its password is a setting whose
// default is the built-in value; never shown or logged).
inline constexpr const char* kUpdateUser = "SYSDBA";
std::string UpdatePassword();

// Raised out of the data module's connect hook when the user chose to end
// the program in the update notice, or the attachment check failed; carries
// the exit code the host ends with.
class EUpdateAbbruch : public std::exception {
public:
    explicit EUpdateAbbruch(int exitCode) : exitCode_(exitCode) {}
    const char* what() const noexcept override { return "Die Software wird beendet."; }
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

class TdmPat;

// The connect step that runs the schema update; every data module's connect
// runs it unless a program or test replaces it.
std::function<void(TdmPat& dm, TfmConnect& form, const std::string& dbName, bool bStartLocalIB)>
SchemaUpdateStep();

// Puts the schema update back into every data module's connect.
void InstallSchemaUpdate();
