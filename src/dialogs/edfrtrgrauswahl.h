#pragma once
// The training-group list frame: all training groups in a sort kept as
// system parameters, creating, editing and deleting groups, and the places
// of the selected group with their members and the hosts' device types.

#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/ListFrame.h"
#include "platform/ui/Button.h"

class QAction;
class QGroupBox;
class QTableWidget;
class QToolButton;
class TComboBox;
class TDBGrid;
class TDBObject;
class TdmPat;

// Makes a training-group record (table tbRTrainGruppe_) for the data
// module, the facade (may be null) and the host kind. The rehabilitation
// subsystem, which owns the group record and its dialog, fills the slot.
using TTrGruppeErzeugen =
    std::function<std::unique_ptr<TDBObject>(TdmPat* dm, IZuzOV* facade, TAnwendung kind)>;
TTrGruppeErzeugen& TrGruppeErzeugen();

class TfrTrGrAusw : public TListFrame {
    Q_OBJECT

public:
    static constexpr int kMaxPlaetze = 32;

    explicit TfrTrGrAusw(QWidget* parent = nullptr);
    ~TfrTrGrAusw() override;

    std::array<std::string, kMaxPlaetze> asPatientenNamen;  // members on places 1 .. 32
    std::array<uint8_t, kMaxPlaetze> nGeraeteTyp{};         // device types as the host reports them
    int nErgometerZahl = 0;                                 // training places, 0 .. 32
    // Where group dialogs open (the occupancy form's place); unset: centred.
    std::function<QPoint()> GruppenDialogOrt;

    TDBGrid* dbgTrGrList;
    QGroupBox* gbSortierung;
    TComboBox* cbxSortierung1;
    TComboBox* cbxSortierung2;
    TComboBox* cbxSortierung3;
    TButton* bbtnSortDefault;
    TButton* bbtnEdit;
    TButton* bbtnNeueGruppe;
    TButton* bbtnDelGruppe;
    TButton* bbtnHilfe;
    QToolButton* sbtnErweitert;
    QGroupBox* gbBelegung;
    QTableWidget* sgBelegung;
    QAction* acEditGrp;
    QAction* acNewGrp;
    QAction* acDelGrp;

    // Binds the grid to the group list and sets titles and sort items.
    void Init(TAnwendung kind);
    // n clamped to 0 .. 32; the place grid gets n + 1 rows; the hosts'
    // device types are asked and the places shown.
    void SetErgometerZahl(int n);
    void Oeffnen(bool bSortDefault, const std::string& key) override;
    void Schliessen() override;
    // With bErweitert the Details state too.
    virtual void SpeichereSortierung(bool bErweitert);
    virtual void LadeSortierung(bool bErweitert);
    // 900 wide with Details down, else 620; in a frame taller than
    // designed the occupancy box stands beneath the sort box, and the frame
    // is as wide as the sort box needs.
    virtual void SetzeBreite();
    void LeseGeraeteTypen();
    void ZeigeBelegung();
    std::string AktuellerSchluessel() const override;
    // The label of place p (1 .. 32) by its device type.
    std::string PlatzText(int p) const;

    // Handlers (the requery is cbxSortierungChange).
    void bbtnSortDefaultClick();
    void sbtnErweitertClick();
    void acEditGrpExecute() { Aendern(true); }
    void acNewGrpExecute() { Neu(true); }
    void acDelGrpExecute() { Loeschen(); }
    // The actions without placing the group dialog.
    void bbtnEditClick() { Aendern(false); }
    void bbtnNeueGruppeClick() { Neu(false); }
    void bbtnDelGruppeClick() { Loeschen(); }
    // The members and caption of the group of the current row.
    void ibquTrGrAfterScroll();

protected:
    std::vector<TComboBox*> SortBoxen() const override;
    void SortierungSichern() override { SpeichereSortierung(true); }
    void ListeAufbauen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateSortierung();
    void CreateActions();
    void CreateBelegung();
    TIBCustomDataSet* Liste() const;
    void SpaltenAnwenden();
    // The list's and the buttons' height, the occupancy box's place, shown
    // with Details only.
    void Anordnen();
    bool BelegungDarunter() const;
    // A group record from the slot, with the places and, when asked, the
    // dialog's place.
    std::unique_ptr<TDBObject> Gruppe(bool platzieren);
    void Neu(bool platzieren);
    void Aendern(bool platzieren);
    void Loeschen();
    // Ends the default transaction and reopens the list on key.
    void Beenden(bool ok, const std::string& key);
};
