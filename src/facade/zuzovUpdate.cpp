// Writing a changed examination back: the children that may have changed
// re-stamped with the host program, the record's update in one transaction.

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/saves/UpdateImage.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovUArten.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cursor.h"
#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcLBDM.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "holter/edcLZEKG.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRehaTraining.h"

// Shared body of the typed Update members: art says which children to re-stamp, u is the
// examination to write. The answer is true only when UpdateInDB succeeded and the transaction was
// finished after it.
bool TZuzOV::Aktualisiere(const TUArt& art, TUntersuchung* u)
{
    const bool ok = RunGuardedWrite(*this, false, [&] {
        // The guards live inside the lambda, so the cursor and the active bracket are released
        // before FacadeYield runs below.
        TCursorGuard wait(crSQLWait);
        ProcessMessages();
        TAktivBracket aktiv(*this);
        // Without an examination the host's default transaction stays as it is.
        if (!aktiv.Ok() || !u)
            return false;
        Verknuepfe(*u);
        const std::vector<TDBObject*> kinder = Kinder(art, *u);
        // Each index serves both lists, giving the child object and its code; Kinder has already
        // ensured that they are equally long. The children named here are dereferenced and so must
        // not be null.
        for (std::size_t i : art.neuGestempelt)
            Stempele(*kinder[i], art.kinder[i]);
        // Opened only after linking, counting and stamping, so an EZuzOVError from Kinder leaves
        // before a transaction bracket exists. The image works on this transaction and is declared
        // after the bracket, so it is destroyed first.
        TDefaultTransactionBracket ta(DefaultTransaction());
        TUpdateImage image(*ta.Transaction());
        TIBDatabase& db = *dmPat_->ibdbQuillstore;
        // The answer of UpdateInDB picks the way the transaction ends: FinishUpdate with the image
        // after true, Finish(false) after false.
        const bool done = WritesBeforeCommit(
            &db, false, [&] { return u->UpdateInDB(&db, nullptr, ta.Transaction()); });
        // A commit whose answer is lost is settled by the rows.
        if (done)
            ta.FinishUpdate(db, image);
        else
            ta.Finish(false);
        return done;
    });
    FacadeYield();
    return ok;
}

// Finds the typed Update member from the object's runtime class, for callers that hold only the
// base pointer.
bool TZuzOV::UpdateUntersuchung(TUntersuchung* usDaten)
{
    // The first cast that fits wins, so a class has to be tested before any class it derives from.
    // Keep TRuheEKGNK ahead of TRuheEKG, and place a new derived class above its base.
    if (auto* u = dynamic_cast<TRuheEKGNK*>(usDaten))
        return UpdateRuheEKGNK(u);
    if (auto* u = dynamic_cast<TRuheEKG*>(usDaten))
        return UpdateRuheEKG(u);
    if (auto* u = dynamic_cast<TBelastungsEKG*>(usDaten))
        return UpdateBelastungsEKG(u);
    if (auto* u = dynamic_cast<TRhythmusEKG*>(usDaten))
        return UpdateRhythmusEKG(u);
    if (auto* u = dynamic_cast<TRehaTraining*>(usDaten))
        return UpdateRehaTraining(u);
    if (auto* u = dynamic_cast<TRTAuswertung*>(usDaten))
        return UpdateRehaTrainingsAuswertung(u);
    if (auto* u = dynamic_cast<TLangzeitBlutdruckMessung*>(usDaten))
        return UpdateLangzeitBlutdruckMessung(u);
    if (auto* u = dynamic_cast<TLangzeitEKG*>(usDaten))
        return UpdateLangzeitEKG(u);
    if (auto* u = dynamic_cast<TSpirometrie*>(usDaten))
        return UpdateSpirometrie(u);
    if (auto* u = dynamic_cast<TIPNTest*>(usDaten))
        return UpdateIPNTest(u);
    if (auto* u = dynamic_cast<TLaktatTest*>(usDaten))
        return UpdateLaktatTest(u);
    if (auto* u = dynamic_cast<TArchivUntersuchung*>(usDaten))
        return UpdateArchivUntersuchung(u);
    // Reached for null, since every cast then gives null, and for a class not listed above;
    // nothing has been written.
    return false;
}

// The parameter type of each of these members fixes the matching entry, which the unchecked casts
// in the entries rely on. A null argument ends in false inside Aktualisiere.
bool TZuzOV::UpdateRehaTraining(TRehaTraining* u)
{
    return Aktualisiere(uart::RehaTraining, u);
}
bool TZuzOV::UpdateRuheEKG(TRuheEKG* u)
{
    return Aktualisiere(uart::RuheEKG, u);
}
bool TZuzOV::UpdateRuheEKGNK(TRuheEKGNK* u)
{
    return Aktualisiere(uart::RuheEKGNK, u);
}
bool TZuzOV::UpdateBelastungsEKG(TBelastungsEKG* u)
{
    return Aktualisiere(uart::BelastungsEKG, u);
}
bool TZuzOV::UpdateRhythmusEKG(TRhythmusEKG* u)
{
    return Aktualisiere(uart::RhythmusEKG, u);
}
// Index 1, URTAUSWBEF, is not in this entry's neuGestempelt, so the findings keep their stamp
// while the other two children get a new one.
bool TZuzOV::UpdateRehaTrainingsAuswertung(TRTAuswertung* u)
{
    return Aktualisiere(uart::RTAuswertung, u);
}
bool TZuzOV::UpdateLangzeitBlutdruckMessung(TLangzeitBlutdruckMessung* u)
{
    return Aktualisiere(uart::LangzeitBlutdruckMessung, u);
}
bool TZuzOV::UpdateLangzeitEKG(TLangzeitEKG* u)
{
    return Aktualisiere(uart::LangzeitEKG, u);
}
// The stamping loop has no turns for this kind; only the record's own update is made.
bool TZuzOV::UpdateSpirometrie(TSpirometrie* u)
{
    return Aktualisiere(uart::Spirometrie, u);
}
bool TZuzOV::UpdateIPNTest(TIPNTest* u)
{
    return Aktualisiere(uart::IPNTest, u);
}
bool TZuzOV::UpdateLaktatTest(TLaktatTest* u)
{
    return Aktualisiere(uart::LaktatTest, u);
}
bool TZuzOV::UpdateArchivUntersuchung(TArchivUntersuchung* u)
{
    return Aktualisiere(uart::ArchivUntersuchung, u);
}
