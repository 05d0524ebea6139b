#pragma once
// The training-zone editor "Trainings-Bereiche": the zones of one language
// (rows of TBSYSTEM_) in a grid whose colour column shows each zone's colour,
// chosen by a double click; the zone's text in a memo; a button that replaces
// the zones of the language by six default zones. Edits are committed when
// the form closes.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/GridSource.h"

class IZuzOV;
class QRect;
class TColorDialog;
class TDBMemo;
class TDataSource;
class TIBDataSet;
class TLabel;
class TZuzOVGrid;
class TZuzOVNavigator;
class TdmPat;
struct TGridCellStyle;

class TfmTrainingsBereiche : public TForm {
    Q_OBJECT

public:
    // owner: the facade that shows the form (not owned); dmPat: the data
    // module whose zone dataset the form edits (not owned; null raises).
    TfmTrainingsBereiche(IZuzOV* owner, std::string sprache, TdmPat* dmPat,
                         QWidget* parent = nullptr);
    ~TfmTrainingsBereiche() override;

    QWidget* Panel1;
    TZuzOVNavigator* dbnavTrBer;
    TBitBtn* BitBtn3;  // "Default-Werte eintragen"
    TLabel* Label1;
    TZuzOVGrid* dbgTrainingsBereiche;
    TLabel* Label2;
    TDBMemo* dbmTrBerBeschreibung;
    TBitBtn* BitBtn1;  // OK
    TBitBtn* BitBtn2;  // hidden cancel button
    TColorDialog* coldFarbe;

    std::string asSprache;
    TdmPat* dmPat;

    IZuzOV* Owner() const { return owner_; }

    // Reopen the zone dataset at its last row, and close it committing;
    // errors are shown and give false.
    virtual bool Oeffnen();
    virtual bool Schliessen();

    void FormShow() override;
    void FormClose();
    // The colour column is drawn in the row's colour.
    void dbgTrainingsBereicheDrawColumnCell(const QRect& rect, int column, int field, int row,
                                            TGridCellStyle& style);
    // Lets the user choose the current row's colour.
    void dbgTrainingsBereicheDblClick();
    // Replaces the zones of the language by the default zones, when the user agrees.
    void BitBtn3Click();
    void dbnavTrBerClick(TNavigateBtn button);
    // Insert is enabled while the language has fewer than ten zones.
    void ButtonsAktualisieren();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void CreatePanel();
    void BindControls();
    void ShowColumns();
    void AppendDefaults(TIBDataSet& ds);
    TIBDataSet& DataSet() const;
    TDataSource& Source() const;

    IZuzOV* owner_;
    bool shown_ = false;
    TGridSourceLink link_;  // the zone list: keeps the insert button's rule
};
