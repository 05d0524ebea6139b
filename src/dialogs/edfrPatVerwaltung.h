#pragma once
// The patient list frame: the data module's patient list in a grid, a
// search by name, patient ID or case number (debounced by one second while
// the filter is down), a sort by up to four keys kept per workstation, and
// the actions on the selected patient.

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/datamodule/ListStatements.h"
#include "dialogs/ListFrame.h"
#include "platform/ui/Button.h"
#include "platform/ui/Timer.h"

class QAction;
class QGroupBox;
class QToolButton;
class TComboBox;
class TDBGrid;
class TEdit;
class TIBCustomDataSet;
class TDBObject;
class TLabel;
class TPatient;

class TfrPatVerw : public TListFrame {
    Q_OBJECT

public:
    explicit TfrPatVerw(QWidget* parent = nullptr);
    ~TfrPatVerw() override;

    bool bSortierungLaden = false;  // a requery keeps to the first row
    bool bGenExtId = false;         // for the patients of F3 and F4
    // Where the dialogs of F3, F4 and F6 and the events of F7 and Shift+F7
    // place themselves (the occupancy form's corner); unset: centred.
    std::function<QPoint()> DialogOrt;

    TDBGrid* dbgPatList;
    QGroupBox* gbSortierung;
    TComboBox* cbxSortierung[13];  // [1] .. [12]; [0] unused
    TButton* bbtnSortDefault;
    QGroupBox *gbSuchName, *gbSuchPatID, *gbSuchFallNr;
    TLabel *lbSuchName, *lbSuchPatID, *lbSuchFallNr;
    TEdit *edSuchName, *edSuchPatID, *edSuchFallNr;
    QToolButton* sbtnFilter;
    TTimer timSuchen;
    TButton *bbtnEdit, *bbtnPatNeu, *bbtnPatDel, *bbtnParameter, *bbtnChipCard, *bbtnEKG,
        *bbtnParamExport, *bbtnHelp;
    QAction *acEditPat, *acNewPat, *acDelPat, *acParameter, *acChipCard, *acParamExport,
        *acVrennZuordnen;

    // Buttons, actions, columns and sort set of a host kind.
    virtual void Init(TAnwendung kind);
    void Schliessen() override;
    // Opens the list (with the standard sort when asked) and goes to the row
    // of key: an empty key stays on the first row, a key not listed ends on
    // the last; with "PatListSortMerker" off the first row stays.
    void Oeffnen(bool bSortDefault, const std::string& key) override;
    virtual void SpeichereSortierung();
    virtual void LadeSortierung();

    // Connects the list for a host form: the grid on the data module's list
    // in its default transaction (started when needed), opened in the stored
    // sort, the name search focused when enabled; nachScroll runs after every
    // move (errors shown) and once now.
    void Verbinden(std::function<void()> nachScroll);
    // Unhooks the host's handler and closes the list.
    void Trennen();

    // The list's dataset when the grid shows the data module's list.
    TIBCustomDataSet* ListDataSet() const;
    // Surname, ", " and first name of the current row; "" without one.
    std::string AktuellerName() const;
    // Text of field 0 of the current row (the patient key); "" without one.
    std::string AktuellerSchluessel() const override;

    // Handlers (the requery is cbxSortierungChange).
    void bbtnSortDefaultClick();
    void sbtnFilterClick() { cbxSortierungChange(); }
    void edSuchChange();
    void timSuchenTimer();
    // The actions on the selected patient (edfrPatVerwaltungActions.cpp).
    void acEditPatExecute();
    void bbtnEditClick();
    void dbgPatListDblClick();
    void acNewPatExecute();
    void bbtnPatNeuClick();
    void acDelPatExecute();
    void bbtnPatDelClick();
    // The selected patient's training prescription edited and saved; the
    // facade hears of it when it was saved.
    void acParameterExecute();
    // A new chip-card number into the prescription, saved; then the facade
    // writes the card. A generator failure stores nothing.
    void acChipCardExecute();
    void bbtnChipCardClick();
    void acParamExportExecute();
    void acVrennZuordnenExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The requery's steps: the four boxes of the host kind's set, the search
    // box shown, the sort stored, the list rebuilt with the search.
    std::vector<TComboBox*> SortBoxen() const override;
    void SortierungVorbereiten() override;
    void SortierungSichern() override { SpeichereSortierung(); }
    std::string RueckkehrSchluessel() const override;
    void ListeAufbauen() override;

private:
    void CreateGrid();
    void CreateSortierung();
    void CreateSuche();
    void CreateActions();
    // Places the controls for the frame's size as anchored at design: the
    // sort and search panel at the right edge, the shown action buttons at
    // the bottom (in further rows when one is too narrow), the grid in the
    // rest.
    void Anordnen();
    // The action buttons along the bottom, in their order.
    std::vector<TButton*> Knoepfe() const;
    // Titles, widths, visibility and order of the grid's columns.
    void SpaltenAnwenden();
    // What the emergency patient's identifiers read; asked of the facade once.
    const std::string& NotfallID();
    // The action's common frame: the selected patient record (gen: external
    // ID generation; facade: handed the facade), the operation, commit or
    // rollback, requery on the key the operation answers.
    void Bearbeiten(bool gen, bool facade, bool platzieren);
    void Neu(bool gen, bool platzieren);
    // DialogOrt, or -999999 for both.
    QPoint Position() const;
    void Platzieren(TDBObject& record) const;
    void Loeschen(bool facade);
    void ChipKarte(bool facade);
    std::unique_ptr<TPatient> Patient(bool gen, bool facade);
    // The selected patient read, the default transaction started before;
    // null when the read failed (its box shown).
    std::unique_ptr<TPatient> Gelesen(const std::string& key, bool facade);
    // Commit or rollback, close, nachSchliessen when given, start, reopen.
    void Beenden(bool ok, const std::string& key, const std::function<void()>& nachSchliessen = {});

    std::string titelIntID_, titelExtID_;
    bool hl7Reihenfolge_ = false;
    std::optional<std::string> notfallID_;
};
