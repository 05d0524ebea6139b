#pragma once
// The training-place occupancy form "Trainingsplatzbelegung": one grid row
// per place with its label, state and patient, refreshed from the host every
// 2000 ms; beside it the patient list or the training-group list, from which
// patients and whole groups are put on places by key or by dragging. The
// place rules live in TBelegungsPlaetze; the form is its notifier and runs
// the exchanges with the host through the facade.

#include <QColor>
#include <QPoint>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

#include "db/record/object/ZuzOVIntf.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Button.h"
#include "rehab/PlatzForm.h"
#include "rehab/BelegungsPlaetze.h"

class QAction;
class QEvent;
class QGroupBox;
class QMenu;
class QMimeData;
class QTableWidget;
class QToolButton;
class TEdit;
class TIBCustomDataSet;
class TLabel;
class TdmPat;
class TfrPatVerw;
class TfrTrGrAusw;

// The facade cannot be found from the form.
class EVerschachtelungsTiefeZuGross : public Exception {
public:
    using Exception::Exception;
};

class TfmBelegung : public TPlatzForm, public IBelegungsMelder {
    Q_OBJECT

public:
    static constexpr int kGeraeteTypen = 7;

    // The facade (may be null: then every exchange shows why it cannot run)
    // and the data module of both lists (may be set later).
    explicit TfmBelegung(IZuzOV* facade, TdmPat* dm = nullptr, QWidget* parent = nullptr);
    ~TfmBelegung() override;

    bool bGruppen = false;
    bool bPatListeAktiv = false;
    bool bGrListeAktiv = false;
    bool bButtonUpdate = false;
    bool bGruppenAktiv = false;                    // groups are offered
    bool bBelegungKomplettLoeschenAktiv = false;   // Shift+F9 is offered
    std::array<QColor, kGeraeteTypen> colSchrift;  // label and state colour per device type

    QGroupBox* gbBelegung;
    QTableWidget* sgBelegung;
    TButton* bbtnEinzelBelegung;
    TButton* bbtnGruppenBelegung;
    TButton* bbtnEinzelLoeschen;
    TButton* bbtnBelegungLoeschen;
    QToolButton* sbtnPatienten;
    QToolButton* sbtnGruppen;
    TEdit* edGruppenName;
    TEdit* edGruppenLaufZeit;
    TLabel* lbMin;
    QGroupBox* gbPatVerw;
    TfrPatVerw* frPatVerw;
    QGroupBox* gbGrpVerw;
    TfrTrGrAusw* frTrGrAusw;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnHelp;
    QTimer timStatus;
    QMenu* pmPatGrp;
    QAction* miPatienten;
    QAction* miGruppen;
    QAction* acEinzelBelegung;
    QAction* acGruppenBelegung;
    QAction* acDelSingle;
    QAction* acDelAll;
    QAction* acPatAusw;
    QAction* acGrpAusw;

    // Names, keys, states, device types, count, drag state, emergency key
    // and the two reservation options.
    TBelegungsPlaetze& Plaetze() { return plaetze_; }
    int nAnzahlPlaetze() const { return plaetze_.Anzahl(); }

    virtual void SetbGruppen(bool gruppen);
    // The facade; without one the error box, and null.
    virtual IZuzOV* GetedbOwner();
    void StatusChangedAlle() override;
    void StatusRequestAlle() override;
    void GridFuellen() override;
    // Clamped to 0 .. 32; the grid gets count + 1 rows, the group list the count.
    virtual void SetnAnzahlPlaetze(int n);
    virtual int PlatzVonPatKey(const std::string& key) const;

    void SetbPatListeAktiv(bool aktiv);
    void SetbGrListeAktiv(bool aktiv);
    // The patient actions and F8 by the current patient.
    void PatAktionenAnpassen();

    // Handlers.
    void FormShow() override;
    void FormClose();
    void timStatusTimer();
    void acEinzelBelegungExecute();
    void acGruppenBelegungExecute();
    void acDelSingleExecute();
    void acDelAllExecute();
    void acPatAuswExecute();
    void acGrpAuswExecute();
    void sgBelegungMouseDown(int zeile, int spalte);
    void sgBelegungClick(int zeile);
    void sgBelegungDblClick();
    void frPatVerwdbgPatListDblClick();
    void frTrGrAuswdbgTrGrListDblClick();
    void edGruppenLaufZeitChange();
    // A drag over or a drop on the grid at a point of its viewport; whether
    // the drag is accepted there.
    bool sgBelegungDragOver(const QPoint& punkt, const QMimeData& daten) override;
    void sgBelegungDragDrop(const QPoint& punkt, const QMimeData& daten) override;
    bool FormDragOver(const QMimeData& daten) const override;
    void FormDragDrop(const QMimeData& daten) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    using TAustausch = void (IZuzOV::*)(int, uint8_t&, uint8_t&, std::string&, std::string&);
    // One exchange with the host for every place; an error ends it (shown).
    void Austauschen(TAustausch austausch);
    void CreateBelegung();
    void CreateListen();
    void CreateActions();
    void LeseFarben();
    void LeseOptionen();
    // Patient or group mode of the lists, the actions and the buttons.
    void ListeZeigen(bool gruppen);
    TTrPlatzBelegung::TPatient AktuellerPatient() const;
    // The top row of the selection, -1 without one.
    int AuswahlZeile() const;
    void Auswaehlen(int zeile);
    void DelSingleAnpassen(int zeile);
    void Ziehen(QWidget& quelle, TTrPlatzBelegung::TQuelle art);
    // The group list's current group onto the places (drop or Shift+F8).
    void GruppeBelegen(bool ablegen);
    // Where the lists' dialogs and events place themselves: the form's corner.
    QPoint Ort() const;
    // The group box as large as the group list; the form, from its designed
    // size, as large as the list box shown needs.
    void GroesseAnpassen();

    IZuzOV* facade_;
    TBelegungsPlaetze plaetze_{*this};
};
