#pragma once
// Binds a shared procedure component to one call's database and transaction
// and gives it its previous binding back when it goes, also on an error.

class TIBDatabase;
class TIBStoredProc;
class TIBTransaction;

class TProcBinding {
public:
    TProcBinding(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr);
    ~TProcBinding();
    TProcBinding(const TProcBinding&) = delete;
    TProcBinding& operator=(const TProcBinding&) = delete;

private:
    TIBStoredProc& proc_;
    TIBDatabase* db_;
    TIBTransaction* tr_;
};
