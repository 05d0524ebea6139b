#pragma once
// Base record of every examination: one row of tbPatEreignis_ and the
// composite operations that store, read, update, delete and copy an
// examination together with its child records.

#include <type_traits>
#include <utility>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "records/UntersuchungsPlan.h"

class TdmPat;
class TPatient;

class TUntersuchung : public TDBObject {
public:
    TUntersuchung(const AnsiString& patientKey, TdmPat* dm);
    ~TUntersuchung() override;

    TdmPat* dmUntersuchung = nullptr;  // key procedures; not owned
    bool bNurBefund = false;           // a read skips the bulk children
    IZuzOV* edbProgress = nullptr;     // receives the progress; not owned
    int nSleepTime = 0;                // ms after each progress report
    TPatient* patAkt = nullptr;        // the patient a store files it under; not owned

    // Writes the status of the event row alone; retries lock conflicts.
    virtual bool UpdateStatus(TIBDatabase* db, TIBTransaction* tr);
    // One progress report to the facade, then the window messages run and
    // the record sleeps nSleepTime milliseconds.
    virtual void DBProgress(const AnsiString& action, const AnsiString& object,
                            const AnsiString& detail, int percent);
    // The event row and every child get the key "NEWSUR" and become new.
    virtual void MakeNew();

protected:
    // The composite operations a kind's overrides call with its own plan.
    // Any failing child fails the whole examination: a transaction made here
    // is rolled back, the insert answers "" and restores keys and flags.
    AnsiString CompositeInsert(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                               const AnsiString& name, const TUEinfuegePlan& plan);
    bool CompositeRead(TIBDatabase* db, TIBTransaction* tr, const AnsiString& name,
                       const TULesePlan& plan);
    bool CompositeUpdate(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                         const AnsiString& name, const TUAenderPlan& plan);
    // Deletes the event row; the database deletes the children.
    bool CompositeDelete(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                         const AnsiString& name);
    // The event row, then the records in order; stops at the first failure.
    bool CompositeChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr,
                                       const std::vector<TDBObject*>& order);
    // Appends a child to the child list and names it; sets FKPatient and
    // Ereignis. The kind keeps and deletes the child.
    void AddChild(TDBObject* child, const AnsiString& code);
    // The same for a child with a back reference, which is pointed here.
    template <class Child>
    requires std::is_assignable_v<decltype((std::declval<Child&>().usUntersuchung)), TUntersuchung*>
    void AddChild(Child* child, const AnsiString& code)
    {
        AddChild(static_cast<TDBObject*>(child), code);
        child->usUntersuchung = this;
    }

private:
    // The read of CompositeRead inside its transaction.
    bool ReadInTransaction(TIBDatabase* db, TIBTransaction* tr, const AnsiString& action,
                           const AnsiString& name, const TULesePlan& plan);
    void ReadChild(TDBObject& child, const AnsiString& key, const TULesePlan& plan, TIBDatabase* db,
                   TIBTransaction* tr);
    void Report(const AnsiString& action, const AnsiString& name, int percent);
    void InsertEventRow(TIBDatabase* db, TIBTransaction* tr, const AnsiString& key);
};
