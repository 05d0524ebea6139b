#pragma once
// A commit reported as lost on the way back: the fault hits a chosen commit
// once armed; the database may be away from then on, or come back when a
// lookup waits to try again.

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Meldungen.h"

#include "db/TestUhr.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/StringList.h"

// The database after the lost commit.
enum class TDatenbank {
    Da,
    Weg,           // cannot be reached
    KommtWieder,   // cannot be reached until a lookup first waits to try again
    KommtSpaeter,  // cannot be reached until the lookups have given up
};

// The outcomes of a lost commit a store must tell apart.
struct TVerlorenerCommitFall {
    const char* was;
    TCommitFault fehler;
    TDatenbank datenbank;
    bool gespeichert;
    const char* grund;  // the failure's words, "" when the store succeeds
};

// unbekannt: the words of a store whose database cannot be asked.
inline std::array<TVerlorenerCommitFall, 4> VerlorenerCommitFaelle(const char* unbekannt)
{
    return {{{"committed, answer lost", TCommitFault::LostAfterCommit, TDatenbank::Da, true, ""},
             {"not committed, answer lost", TCommitFault::LostBeforeCommit, TDatenbank::Da, false,
              "nicht gespeichert"},
             {"committed, database away", TCommitFault::LostAfterCommit, TDatenbank::Weg, true,
              unbekannt},
             {"committed, server back a moment later", TCommitFault::LostAfterCommit,
              TDatenbank::KommtWieder, true, ""}}};
}

// The answer of an operation whose commit met the case: true without a box,
// or false with one box giving the case's reason.
inline void ErwarteAntwort(bool ok, const TVerlorenerCommitFall& f,
                           const TMessageBoxRecorder& boxes, TraceCapture& trace)
{
    EXPECT_EQ(ok, !*f.grund);
    if (*f.grund)
        ErwarteEineMeldung(boxes, trace, f.grund);
    else
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

class TVerlorenerCommit {
public:
    // Which commit the fault hits.
    using TZiel = std::function<bool(const TIBTransaction&)>;
    // The n-th commit of tr once armed.
    static TZiel Von(const TIBTransaction* tr, int n = 1)
    {
        return [tr, n, i = 0](const TIBTransaction& t) mutable { return &t == tr && ++i == n; };
    }
    // The n-th commit of any transaction; getroffen tells whether there was one.
    static TZiel NterCommit(int n, bool& getroffen)
    {
        return [&getroffen, n, i = 0](const TIBTransaction&) mutable {
            if (++i != n)
                return false;
            return getroffen = true;
        };
    }
    // The commit of a transaction no component owns: a record's own.
    static TZiel EigeneTransaktion()
    {
        return [](const TIBTransaction& t) { return t.Owner() == nullptr; };
    }

    // Armed at once or (nachRohdatei) once the raw file is published. A
    // database away cannot be reached through the connection parameters
    // verbindung from the fault on.
    TVerlorenerCommit(TZiel ziel, TCommitFault fault, TDatenbank datenbank, TStringList& verbindung,
                      bool nachRohdatei = false)
        : armed_(!nachRohdatei),
          verbindung_(&verbindung),
          uhr_(
              [this, datenbank](TTestUhr::Clock::duration) {
                  // Back at the first pause of a lookup.
                  if (datenbank == TDatenbank::KommtWieder && ++versuche_ == 1)
                      Erreichbar();
              },
              [this, datenbank](TTestUhr::Clock::duration gewartet) {
                  // Back once a lookup's time for tries is over.
                  if (datenbank == TDatenbank::KommtSpaeter && gewartet >= kLookupZeit)
                      Erreichbar();
              })
    {
        if (nachRohdatei)
            ArmWithRawFile();
        Seam(std::move(ziel), fault, [this, datenbank] {
            if (datenbank != TDatenbank::Da)
                verbindung_->Add("unerreichbar=1");
        });
    }
    TVerlorenerCommit(TZiel ziel, const TVerlorenerCommitFall& f, TStringList& verbindung,
                      bool nachRohdatei = false)
        : TVerlorenerCommit(std::move(ziel), f.fehler, f.datenbank, verbindung, nachRohdatei)
    {
    }
    ~TVerlorenerCommit()
    {
        CommitFaultSeam() = nullptr;
        RawFileStepObserver() = nullptr;
        if (verbindung_)
            Erreichbar();
    }
    TVerlorenerCommit(const TVerlorenerCommit&) = delete;
    TVerlorenerCommit& operator=(const TVerlorenerCommit&) = delete;

    // How often a lookup waited for a database that came back.
    int Versuche() const { return versuche_; }

private:
    void ArmWithRawFile()
    {
        RawFileStepObserver() = [this](TRawFileStep step) {
            armed_ = armed_ || step == TRawFileStep::Named;
        };
    }
    void Seam(TZiel ziel, TCommitFault fault, std::function<void()> prepare)
    {
        CommitFaultSeam() = [this, ziel, fault, prepare](const TIBTransaction& t) mutable {
            if (!armed_ || !ziel(t))
                return TCommitFault::None;
            armed_ = false;
            prepare();
            return fault;
        };
    }
    void Erreichbar()
    {
        if (const int i = verbindung_->IndexOfName("unerreichbar"); i >= 0)
            verbindung_->Delete(i);
    }

    // How long a lookup tries a database that cannot be reached.
    static constexpr std::chrono::seconds kLookupZeit{5};

    bool armed_;
    TStringList* verbindung_ = nullptr;
    int versuche_ = 0;
    TTestUhr uhr_;
};

// What another workstation does once a lost commit is over, before the
// first look at the rows: tat runs once, at the next lookup.
inline void VorDemNachsehen(std::function<void()> tat)
{
    TStoredRowsClock& uhr = StoredRowsClockSeam();
    uhr.now = [tat = std::move(tat), jetzt = uhr.now, getan = false]() mutable {
        if (!std::exchange(getan, true))
            tat();
        return jetzt();
    };
}

// A write of the facade (schreiben, its answer) whose commit of tr loses
// its answer as fehler and datenbank say, the connection parameters of
// its database being verbindung: it answers and shows what grund wants
// (its one box's words; "" for success without a box), no exception.
inline void SchreibenVerloren(TIBTransaction& tr, TStringList& verbindung, TCommitFault fehler,
                              TDatenbank datenbank, const char* grund, TMessageBoxRecorder& boxes,
                              const std::function<bool()>& schreiben)
{
    if (tr.Active())
        tr.Commit();
    boxes.Clear();
    bool ok = false;
    TraceCapture trace;
    {
        TVerlorenerCommit verloren(TVerlorenerCommit::Von(&tr), fehler, datenbank, verbindung);
        EXPECT_NO_THROW(ok = schreiben());
    }
    EXPECT_EQ(ok, !*grund);
    if (*grund)
        ErwarteEineMeldung(boxes, trace, grund);
    else
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
}

// Runs an operation once for each commit it makes, that commit's answer
// lost after or before the server committed, or after it committed with
// the database away from then on: body runs the operation under a
// TVerlorenerCommit of the fault and target it is given, the n-th commit
// from its start, until a run meets no n-th commit.
inline void JederCommitVerloren(
    const std::function<void(TCommitFault, TDatenbank, TVerlorenerCommit::TZiel)>& body)
{
    const std::pair<TCommitFault, TDatenbank> faelle[] = {
        {TCommitFault::LostAfterCommit, TDatenbank::Da},
        {TCommitFault::LostBeforeCommit, TDatenbank::Da},
        {TCommitFault::LostAfterCommit, TDatenbank::Weg},
    };
    for (const auto& [fehler, datenbank] : faelle) {
        bool getroffen = true;
        for (int n = 1; getroffen; ++n) {
            SCOPED_TRACE(std::string(fehler == TCommitFault::LostAfterCommit ? "committed"
                                                                             : "not committed") +
                         (datenbank == TDatenbank::Weg ? ", database away" : "") + ", commit " +
                         std::to_string(n));
            getroffen = false;
            body(fehler, datenbank, TVerlorenerCommit::NterCommit(n, getroffen));
        }
    }
}

// A stored file whose outcome could not be told keeps both names: a row
// names the final one, and the unfinished one lets a later sweep settle it.
inline void ErwarteBeideNamen(const std::vector<std::string>& namen, const std::string& finalName)
{
    ASSERT_EQ(namen.size(), 2u);
    const auto unfertig = ParseUnfinishedRawFileName(namen[1]);
    ASSERT_TRUE(unfertig) << namen[1];
    EXPECT_EQ(unfertig->finalName, finalName);
    EXPECT_EQ(namen[0], finalName);
}
