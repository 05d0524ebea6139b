/*
 * Implements the common course of the selection lists: requery, transaction handling, saving a new
 * record and the stored sort settings. A sort change enters through cbxSortierungChange, which
 * lets one Requery run at a time, and the derived frame supplies the steps that differ. Lists and
 * saves share the data module's default transaction, so a requery commits whatever is open in it.
 * EinfuegenBeenden and ErneutSpeichern work as a pair when the outcome of a commit is unknown.
 */
#include "dialogs/ListFrame.h"

#include <QAbstractButton>

#include "db/record/keys/UnsettledInsert.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/object/edcDBObject.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBCustomDataSet.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "db/record/saves/LostInsert.h"

TListFrame::TListFrame(QWidget* parent) : QWidget(parent) {}

void TListFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        OnResize();
}

IZuzOV* TListFrame::GetedbOwner()
{
    IZuzOV* facade = dmPat ? dmPat->Facade() : nullptr;
    if (!facade)
        MessageBox("TfrUAusw: ZuzOV-Komponente kann nicht ermittelt werden!", LoadStr(15101),
                   MB_OK | MB_ICONERROR | MB_TASKMODAL);
    return facade;
}

bool TListFrame::SortGewaehlt(const TComboBox& box)
{
    const int index = box.currentIndex();
    // In an editable box the index can still point to an item after the user has typed: with
    // "Name" selected and "Na" in the edit field the box does not count as chosen.
    return index >= 0 && (!box.isEditable() || box.currentText() == box.itemText(index));
}

void TListFrame::FehlerZeigen(const std::exception& e)
{
    MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// --- Requery ------------------------------------------------------------------

void TListFrame::cbxSortierungChange()
{
    // The message pump inside a requery may ask for another: it follows.
    if (requeryLaeuft_) {
        requeryWartet_ = true;
        return;
    }
    // The guard clears the flag even when Requery throws. Otherwise every later request would only
    // be noted as waiting and the list would never be refreshed again.
    struct Lauf {
        bool& flag;
        explicit Lauf(bool& f) : flag(f) { flag = true; }
        ~Lauf() { flag = false; }
    } lauf(requeryLaeuft_);
    do {
        // Cleared before the run, so a request that arrives during it survives to the loop
        // condition. Several requests during one run lead to a single further pass.
        requeryWartet_ = false;
        Requery();
    } while (requeryWartet_);
}

void TListFrame::Requery()
{
    if (!dmPat)
        throw Exception("Die Liste hat kein Datenmodul.");
    for (TComboBox* box : SortBoxen())
        if (!SortGewaehlt(*box)) {
            box->SetItemIndex(0);
            // The edit text is set as well as the index, because SortGewaehlt compares the two.
            box->setEditText(box->itemText(0));
        }
    SortierungVorbereiten();
    StartDefaultTransaction();
    SortierungSichern();
    // The key comes from the current row, so it must be fetched before the list is closed. The
    // commit follows the closing, and the statement is rebuilt before the list opens again in the
    // new transaction.
    const std::string key = RueckkehrSchluessel();
    Schliessen();
    CommitAndRestart();
    ListeAufbauen();
    Oeffnen(false, key);
}

void TListFrame::StartDefaultTransaction()
{
    if (dmPat && !dmPat->ibtaDefault->InTransaction())
        dmPat->ibtaDefault->StartTransaction();
}

void TListFrame::CommitAndRestart()
{
    if (dmPat && dmPat->ibtaDefault->InTransaction())
        dmPat->ibtaDefault->Commit();
    StartDefaultTransaction();
}

// Unlike the two methods above, this one needs dmPat to be set.
void TListFrame::DefaultBeenden(bool ok)
{
    TIBTransaction* tr = dmPat->ibtaDefault;
    if (!tr->InTransaction())
        return;
    if (ok)
        tr->Commit();
    else
        tr->Rollback();
}

// Each pass tries one commit. For example, the answer to the first is lost, the row cannot settle
// it, the user chooses to retry, ErneutSpeichern saves, and the second pass commits that save.
// Only EIBCommitUnknown is handled here; other commit errors go to the caller.
bool TListFrame::EinfuegenBeenden(TDBObject& record, const Variant& keyBefore)
{
    for (;;) {
        // Taken before the commit, because SettleLostInsert needs it after the commit has failed.
        const std::string database = InsertDatabase(*dmPat->ibdbQuillstore);
        try {
            DefaultBeenden(true);
            return true;
        } catch (const EIBCommitUnknown&) {
            try {
                SettleLostInsert(*dmPat->ibdbQuillstore, record, keyBefore, database);
                return true;
            } catch (const EInsertUnsettled& e) {
                // A record no longer marked as unsettled gets the plain error box and no offer to
                // save again.
                if (!InsertUnsettled(record)) {
                    FehlerZeigen(e);
                    return false;
                }
                if (!ErneutSpeichernFragen(e.what()))
                    return false;
            }
        }
        if (!ErneutSpeichern(record))
            return false;
    }
}

// On success the transaction stays open with the saved row in it. The caller has to commit, as the
// loop in EinfuegenBeenden does.
bool TListFrame::ErneutSpeichern(TDBObject& record)
{
    for (;;) {
        // Saved again, the record's row is looked for first.
        StartDefaultTransaction();
        // A new collector for each attempt keeps messages of an earlier one out of the text. It
        // gathers the boxes of the save so that they can appear as one question with the retry
        // offer.
        TErrorBoxCollector boxen;
        if (record.SaveToDB(dmPat->ibdbQuillstore, static_cast<TDataSetList*>(nullptr),
                            dmPat->ibtaDefault))
            return true;
        // Nothing of the failed save stays for the next.
        DefaultBeenden(false);
        // Refused while its insert is unsettled (its row found missing, say):
        // what it was told with, and the offer to save it once more.
        if (!InsertUnsettled(record)) {
            boxen.Show();
            return false;
        }
        std::string text;
        for (const std::string& t : boxen.Texts())
            text += (text.empty() ? "" : "\n") + t;
        if (!ErneutSpeichernFragen(text))
            return false;
    }
}

bool TListFrame::ErneutSpeichernFragen(const std::string& text)
{
    return MessageBox(text + "\n\nJetzt erneut speichern?", LoadStr(15101),
                      MB_RETRYCANCEL | MB_ICONWARNING | MB_TASKMODAL) == IDRETRY;
}

void TListFrame::AufSchluessel(TIBCustomDataSet& ds, const std::string& key)
{
    if (key.empty() || !ds.Active() || ds.FieldCount() == 0)
        return;
    // The key is looked up in the first field, the same one SchluesselVon reads, so a list's
    // statement must keep its key column first.
    if (!ds.Locate(ds.Fields(0)->FieldName(), Variant(key)))
        ds.Last();
}

std::string TListFrame::SchluesselVon(TIBCustomDataSet* ds)
{
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->FieldCount() == 0)
        return "";
    return ds->Fields(0)->AsString();
}

// --- Settings -----------------------------------------------------------------

std::string TListFrame::Arbeitsplatz()
{
    return ReadZuzOVString("SysPar", "");
}

void TListFrame::SortierungSpeichern(const TSortEinstellung& rows,
                                     const std::vector<TComboBox*>& boxes,
                                     const QAbstractButton* details)
{
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        // Boxes are numbered from 1 in the settings: boxes[0] is stored under "1". Loading uses
        // the same numbering, so both lists must name the boxes in the same order. An error ends
        // the loop, and the boxes after it are not stored.
        for (std::size_t n = 0; n < boxes.size(); ++n)
            facade->SetSysParInt("Dlg", rows.dialog, "Sortierung", std::to_string(n + 1),
                                 rows.platz, boxes[n]->ItemIndex());
        if (details)
            facade->SetSysParInt("Dlg", rows.dialog, "Erweitert", rows.platz, "",
                                 details->isChecked() ? 1 : 0);
    } catch (const std::exception& e) {
        FehlerZeigen(e);
    }
}

void TListFrame::SortierungLaden(const TSortEinstellung& rows,
                                 const std::vector<std::pair<TComboBox*, int>>& boxes,
                                 QAbstractButton* details, const std::function<void()>& then)
{
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        for (std::size_t n = 0; n < boxes.size(); ++n) {
            const auto& [box, standard] = boxes[n];
            const int index = facade->GetSysParInt("Dlg", rows.dialog, "Sortierung",
                                                   std::to_string(n + 1), rows.platz, standard);
            // Any negative stored value becomes -1, which means no selection; the next requery
            // then picks item 0.
            box->SetItemIndex(index >= 0 ? index : -1);
        }
        if (details)
            details->setChecked(
                facade->GetSysParInt("Dlg", rows.dialog, "Erweitert", rows.platz, "", 0) != 0);
        // Runs only after the boxes and the button are set, so it can rely on their loaded state.
        // It is skipped when loading fails or there is no facade.
        if (then)
            then();
    } catch (const std::exception& e) {
        FehlerZeigen(e);
    }
}
