#pragma once
// One load profile: ergometer, load form, start and end, recovery phases,
// treadmill protocol, alarm limits, blood-pressure and lactate plans. One row
// of tbLastprofil_; built without a data module.

#include <QPointer>

#include <array>
#include <map>
#include <string>
#include <tuple>

#include "db/record/object/edcDBObject.h"
#include "training/LBProtokolle.h"
#include "training/LastProfilStruct.h"

class TfrLastprofil;

class TLastProfil : public TDBObject {
public:
    using TLastProfilStruct = ::TLastProfilStruct;

    TLastProfil();
    // Unbinds the frame it is bound to.
    ~TLastProfil() override;

    QPointer<TfrLastprofil> frLastprofil;  // bound editor frame, not owned
    TLBProtokolle LBProtokolle;            // Bruce .. Balke
    bool bErgospirometrie = false;

    // Sets the flag and maps "BFRAMPE"/"BFSTUFE" to or from their "_SPIRO" form.
    void SetbErgospirometrie(bool on);

    // Ergospirometry from the load form, value normalisation, recovery stages
    // from Divers1. Always true.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    // Writes the five recovery stages in use into Divers1. Always true.
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;
    // The base copy, then ergospirometry and recovery stages from the copy.
    bool CopyFrom(TDBObject* src, bool bFK, bool bAnyClass) override;

    // Writes the profile into the image; normalises some of the profile's own
    // values on the way. Replaces the image's arrays.
    virtual void FillStruct(TLastProfilStruct* image);
    // Takes the values, the recovery stages and the free lists from the image.
    virtual void SetFromStruct(TLastProfilStruct* image);

    void BuildLBProfile();

    // The bound frame from the profile, and back: radio groups, load form,
    // blood-pressure and lactate plans and the three free tables besides the
    // linked properties. Nothing (false) without a frame; nothing read
    // (false) while a field of the frame holds what is no value of it, all
    // of them told in one box (LastProfilProbleme).
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;

private:
    // The properties behind the image's slots, in LastProfilSlots order,
    // resolved once: lookups by name are slow next to the copy itself.
    std::array<TEigenschaft*, std::tuple_size_v<decltype(LastProfilSlots)>> slotWerte_{};
    TEigenschaft* eBelastungsform_ = nullptr;
    TEigenschaft* eFRLastFrei_ = nullptr;
    TEigenschaft* eBDLFrei_ = nullptr;
    TEigenschaft* eBDEFrei_ = nullptr;
    TEigenschaft* eDivers1_ = nullptr;

    AnsiString Belastungsform() const;
    // Normalises the group's values when asked, then writes them.
    void GruppeSchreiben(TSlotGruppe gruppe, TLastProfilStruct& image, bool normalisieren);
    // Stage 10 of each protocol from pairs of doubles; missing pairs take stage 9.
    void ErholungLesen(TStream* divers1);

    // The stored values of the editor's choices, noted when it is filled:
    // choices left as shown give them back.
    std::map<std::string, Variant> wahlGespeichert_;
};
