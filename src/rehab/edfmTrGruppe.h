#pragma once
// The training-group editor "Trainings-Gruppe": the group's data, its place
// grid and the embedded patient list. Patients go onto places with F8 or by
// dragging them from the list (a double click starts the drag); a place
// dragged onto another swaps the two, dragged off the grid it is emptied.
// The place rules live in TTrPlatzBelegung; the grid shows it.

#include <QPoint>
#include <QPointF>

#include <memory>
#include <string>

#include "db/record/object/ZuzOVIntf.h"
#include "platform/ui/Button.h"
#include "rehab/PlatzForm.h"
#include "rehab/TrPlatzBelegung.h"

class QAction;
class QDropEvent;
class QGroupBox;
class QMimeData;
class QTableWidget;
class TComboBox;
class TEdit;
class TIBCustomDataSet;
class TMaskEdit;
class TMemo;
class TTrGruppe;
class TfrPatVerw;

class TfmTrainingsGruppe : public TPlatzForm {
    Q_OBJECT

public:
    // Without owner: the group's Edit holds the editor for one call.
    explicit TfmTrainingsGruppe(QWidget* parent = nullptr);
    ~TfmTrainingsGruppe() override;

    TTrGruppe* trGruppe = nullptr;  // the group being edited, not owned
    bool bPatListeAktiv = false;

    TEdit* edKuerzel;
    TEdit* edName;
    TEdit* edGruppenLaufzeit;
    TComboBox* cbxWochentag;
    TMaskEdit* medStartZeit;
    TMaskEdit* medEndeZeit;
    TMaskEdit* medTherapieBeginn;
    TMaskEdit* medTherapieEnde;
    TMemo* memBeschreibung;
    QGroupBox* gbBelegung;
    QTableWidget* sgBelegung;
    TButton* bbtnGBelegung;
    TButton* bbtnGDelSingle;
    TButton* bbtnGDelAll;
    QGroupBox* gbPatienten;
    TfrPatVerw* frPatVerw;
    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnHelp;
    QAction* acGBelegung;
    QAction* acGDelSingle;
    QAction* acGDelAll;

    // The places: names, keys, device types, count, drag state, emergency key.
    TTrPlatzBelegung& Plaetze() { return plaetze_; }
    int nErgometerZahl() const { return plaetze_.Anzahl(); }

    // Count clamped to 0 .. 32; the grid gets count + 1 rows.
    void SetErgometerZahl(int n);
    // The edited group's facade; null without a group.
    IZuzOV* GetedbAkt() const;
    void SetbPatListeAktiv(bool aktiv);
    void PatListAfterScroll(TIBCustomDataSet* ds);

    // Empties the group's edits and memo and the week day's selection; the
    // masked edits and the places keep theirs.
    virtual void EditFelderLeeren();
    // The host's device type of places 1 .. count; an error is shown and ends the loop.
    virtual void LeseGeraeteTypen();
    // Titles, labels and names into the grid.
    virtual void ZeigeBelegung();
    virtual int PlatzVonPatKey(const std::string& key) const;

    // The drag's content: which of the two sources it comes from. Tests
    // build drag events with it.
    static std::unique_ptr<QMimeData> ZiehDaten(TTrPlatzBelegung::TQuelle quelle);

    // Handlers.
    void FormShow() override;
    void FormClose();
    bool CloseQuery() override;
    void acGBelegungExecute();
    void acGDelSingleExecute();
    void acGDelAllExecute();
    void bbtnUndoClick();
    void sgBelegungClick(int zeile);
    void sgBelegungDblClick();
    void frPatVerwdbgPatListDblClick();
    // A drag over or a drop on the grid at a point of its viewport; whether
    // the drag is accepted there.
    bool sgBelegungDragOver(const QPoint& punkt, const QMimeData& daten) override;
    void sgBelegungDragDrop(const QPoint& punkt, const QMimeData& daten) override;
    bool FormDragOver(const QMimeData& daten) const override;
    void FormDragDrop(const QMimeData& daten) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void CreateFelder();
    void CreateBelegung();
    void CreateActions();
    // The patient list's current patient, "" without one.
    TTrPlatzBelegung::TPatient AktuellerPatient() const;
    // The current row, -1 when no place row is selected.
    int AuswahlZeile() const;
    void Auswaehlen(int zeile);
    void DelSingleAnpassen();
    void Ziehen(QWidget& quelle, TTrPlatzBelegung::TQuelle art);

    TTrPlatzBelegung plaetze_;
    QWidget* pnGruppe_ = nullptr;  // the group's own edits and memo
};
