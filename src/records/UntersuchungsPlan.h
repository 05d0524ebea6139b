#pragma once
// What an examination kind tells the composite operations of its base: the
// children in their order and the progress percentages between the steps.
// A percentage of kKeinSchritt means that no report is made at that point.

#include <functional>
#include <vector>

#include "platform/rtl/Strings.h"

class TDBObject;
class TIBDatabase;
class TIBStoredProc;
class TIBTransaction;

inline constexpr int kKeinSchritt = -1;

// Insert: reports before the database check, after it, after the key call,
// after starting a transaction of its own, before the event row, after the
// event row and after each child (nNachZeile: one more than children), after
// committing a transaction of its own; then 100.
struct TUEinfuegePlan {
    int nErster = kKeinSchritt;
    int nMitDB = kKeinSchritt;
    // With a database, after the report nMitDB: prepares the blobs, then
    // reports nNachVorSchreiben.
    std::function<void()> vorSchreiben;
    int nNachVorSchreiben = kKeinSchritt;
    int nNachSchluesseln = kKeinSchritt;
    int nNachEigenemStart = kKeinSchritt;
    int nVorEreignis = kKeinSchritt;
    std::vector<int> nNachZeile;
    // After the last row, before the commit of tr (its own or the caller's);
    // an error rolls the insert back.
    std::function<void(TIBTransaction* tr)> nachZeilen;
    int nNachEigenemCommit = kKeinSchritt;
    int nLetzter = 100;  // the report at the end
};

// One child of a read: the output of the key-lookup procedure that holds its
// key, whether a findings-only read skips it, and the report after it (the
// second value when reading findings only).
struct TULeseSchritt {
    TDBObject* child = nullptr;
    AnsiString asAusgabe;
    bool bMasse = false;
    int nProzent = kKeinSchritt;
    int nProzentNurBefund = kKeinSchritt;
    bool bNachrichten = false;  // let the window messages run once more before the report
};

// Read: reports before the database check, after it, after the start, before
// and after the event row, then per child; then 100.
struct TULesePlan {
    TIBStoredProc* spSchluessel = nullptr;  // the kind's key-lookup procedure
    int nErster = kKeinSchritt;
    int nMitDB = kKeinSchritt;
    int nNachStart = kKeinSchritt;
    int nVorEreignis = kKeinSchritt;
    int nNachEreignis = kKeinSchritt;
    std::vector<TULeseSchritt> schritte;
    // Runs a child's read (the second argument) with what a kind does
    // around it; none: the child is read plainly.
    std::function<void(TDBObject& child, const std::function<void()>& read)> umLesen;
    // With a database: runs once the transaction is released, also after a
    // failed read, before the report of 100.
    std::function<void()> nachFreigabe;
    int nLetzter = 100;
    // Runs after a successful read, before nachFreigabe.
    std::function<void()> nachErfolg;
    // A child never stored ("*"): true when this created it inside the
    // read's transaction; none or false: it stays a new record.
    std::function<bool(TDBObject& child, TIBDatabase* db, TIBTransaction* tr)> anlegen;
};

// One step of an update: a record that rewrites its row, or (record null) a
// progress report.
struct TUAenderSchritt {
    TDBObject* record = nullptr;
    int nProzent = kKeinSchritt;
};

struct TUAenderPlan {
    int nErster = kKeinSchritt;
    // With a database, before the report nMitDB: prepares the blobs.
    std::function<void()> vorSchreiben;
    int nMitDB = kKeinSchritt;
    std::vector<TUAenderSchritt> schritte;
    int nLetzter = 100;
};
