#pragma once
// The installation's twenty load profiles (rows of tbLastprofil_ numbered 1
// to 20), read and saved together and edited side by side in the dialog
// "Lastprofile".

#include <cstddef>
#include <memory>
#include <vector>

#include "db/record/object/edcDBObject.h"

class TLastProfil;
class TdmPat;
class TfmLastProfile;

class TLastProfile : public TDBObject {
public:
    static constexpr int Anzahl = 20;

    // Reads the profiles through dm's database and default transaction.
    explicit TLastProfile(TdmPat* dm);
    ~TLastProfile() override;

    // Slot i holds the profile numbered i + 1; a slot without a row holds a
    // fresh profile given that number.
    std::vector<std::unique_ptr<TLastProfil>> lLastProfile;
    std::unique_ptr<TfmLastProfile> fmLastProfile;
    TdmPat* dmPatLP = nullptr;
    // Of the last edit-and-save call, for the dialog's apply button.
    TIBDatabase* ibdbEdit = nullptr;
    TDataSetList* lEditDataSets = nullptr;
    TIBTransaction* ibtaEdit = nullptr;
    int nAnzahl = Anzahl;  // profiles the dialog offers
    int nAktuell = 1;      // preselected

    using TDBObject::DeleteFromDB;
    using TDBObject::EditAndSaveToDB;
    using TDBObject::SaveToDB;

    // Every row numbered 1..20 replaces its slot's profile; rows with other
    // numbers are skipped. Errors are shown and give false; what was read
    // stays.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Saves all twenty, each even after a failure; true when all succeeded.
    bool SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // Profiles are never deleted.
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // The dialog until OK is read back by all twenty, or another result.
    int Edit() override;
    bool EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                         bool bReadFirst) override;
    // Offers count profiles with one preselected (the facade's form).
    virtual bool EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                 int count, int preselected);
    virtual bool EditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                                 int count, int preselected);
    bool EditAndSaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr, int count,
                         int preselected);
    // Binds the profiles to the dialog's frames.
    void EditFelderZuweisen();

    TLastProfil& Profil(int slot) const { return *lLastProfile.at(std::size_t(slot)); }

private:
    // Binds slot i and frame i to each other.
    void Binden(int i);
};
