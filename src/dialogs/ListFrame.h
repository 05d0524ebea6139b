#pragma once
// What the selection list frames (patients, examinations, training groups)
// share: the data module and host kind, the facade, the requery that keeps
// the sort (store it, close, commit and restart the default transaction,
// rebuild the statement, reopen on the selected key) and the sort settings
// kept as system parameters.

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/record/object/ZuzOVIntf.h"

class QAbstractButton;
class TComboBox;
class TDBObject;
class TIBCustomDataSet;
class TdmPat;
class Variant;

class TListFrame : public QWidget {
    Q_OBJECT

public:
    TdmPat* dmPat = nullptr;  // set by the host, not owned
    TAnwendung awTyp = awKeine;

    virtual void Schliessen() = 0;
    virtual void Oeffnen(bool bSortDefault, const std::string& key) = 0;
    // The data module's facade; without one an error box, and null.
    virtual IZuzOV* GetedbOwner();
    // Text of the key field of the current row; "" without one.
    virtual std::string AktuellerSchluessel() const = 0;

    // The requery in the chosen sort; one asked for while another runs
    // follows it.
    void cbxSortierungChange();

    // A sort box counts as chosen when an item is selected and its text was
    // not typed over.
    static bool SortGewaehlt(const TComboBox& box);

    // The frame's size changed (its host follows it).
    std::function<void()> OnResize;

protected:
    explicit TListFrame(QWidget* parent);

    void resizeEvent(QResizeEvent* event) override;

    // Steps of the requery that differ per list.
    // The sort boxes in use: each without a chosen item gets item 0 first.
    virtual std::vector<TComboBox*> SortBoxen() const = 0;
    // Runs after the sort boxes are settled, before anything is stored.
    virtual void SortierungVorbereiten() {}
    // Stores the sort as the requery does.
    virtual void SortierungSichern() = 0;
    // The key to return to; "" stays on the first row.
    virtual std::string RueckkehrSchluessel() const { return AktuellerSchluessel(); }
    // Rebuilds the list's statement from the sort boxes.
    virtual void ListeAufbauen() = 0;

    void StartDefaultTransaction();
    // Commits the default transaction when active; starts it again.
    void CommitAndRestart();
    // Ends the default transaction when active: commit when ok, else rollback.
    void DefaultBeenden(bool ok);
    // Commits record's insert in the default transaction; a commit whose
    // answer is lost is settled by the record's row (keyBefore: its key
    // before the insert). False, with the error box, when it was not stored;
    // when that cannot be told the box offers to save the record again,
    // which looks for its row first (ErneutSpeichern).
    bool EinfuegenBeenden(TDBObject& record, const Variant& keyBefore);
    // Saves the record again in the default transaction. Refused while its
    // insert is unsettled (its row missing, not stored or deleted since at
    // another workstation), the box with what it was told offers to save
    // it once more. False when not saved.
    bool ErneutSpeichern(TDBObject& record);
    // The box of text that offers to save again; whether the user took it.
    static bool ErneutSpeichernFragen(const std::string& text);

    // The sort settings: "Dlg", dialog, "Sortierung", n, workstation for box
    // n (from 1), and "Dlg", dialog, "Erweitert", workstation, "" for the
    // Details button (none: not stored). Nothing without a facade; errors
    // are shown in the error box.
    struct TSortEinstellung {
        const char* dialog;
        std::string platz;
    };
    void SortierungSpeichern(const TSortEinstellung& rows, const std::vector<TComboBox*>& boxes,
                             const QAbstractButton* details);
    // Sets each box from its row (default when missing) and the Details
    // button, then runs `then`; its errors are shown the same way.
    void SortierungLaden(const TSortEinstellung& rows,
                         const std::vector<std::pair<TComboBox*, int>>& boxes,
                         QAbstractButton* details, const std::function<void()>& then);
    // The workstation text: "SysPar" of the facade's settings, "" without.
    static std::string Arbeitsplatz();

    // Goes to the row whose first field is key; a key not listed ends on the
    // last row, "" stays where it is.
    static void AufSchluessel(TIBCustomDataSet& ds, const std::string& key);
    // The first field of the current row; "" without a row.
    static std::string SchluesselVon(TIBCustomDataSet* ds);
    // Shows the error in the task-modal error box "Fehler".
    static void FehlerZeigen(const std::exception& e);

private:
    void Requery();

    bool requeryLaeuft_ = false;
    bool requeryWartet_ = false;
};
