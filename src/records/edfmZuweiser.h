#pragma once
// The referrer dialog "Zuweiser-Verwaltung": the address book's table in a
// sortable grid and, one referrer at a time, on a form page; the user
// edits, adds and deletes referrers there and chooses one (result 1) or
// none (7). It never touches the database.

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Form.h"

class QPainter;
class QRect;
class QTabWidget;
class TDBCheckBox;
class TDBEdit;
class TRadioButton;
class TZuweiserAdressen;
class TZuzOVGrid;
class TZuzOVNavigator;

class TfmZuweiser : public TForm {
    Q_OBJECT

public:
    explicit TfmZuweiser(QWidget* parent = nullptr);
    ~TfmZuweiser() override;

    QTabWidget* pcZuweiser;
    QWidget* tsGitter;
    QWidget* tsFormular;
    TZuzOVGrid* dbgZuweiser;
    QWidget* Panel1;
    TDBEdit* DBEdit12;                    // ZID, first on the form page
    std::vector<TDBEdit*> FormularEdits;  // the form page's edits, top to bottom
    TDBCheckBox* DBCheckBox1;             // Aktiv
    TZuzOVNavigator* ZuzOVNavigator1;
    TBitBtn* BitBtn2;     // "&Zuweiser auswählen", 1
    TBitBtn* BitBtn1;     // "&Kein Zuweiser", 7
    TBitBtn* bbtnCancel;  // invisible, disabled, 2
    TBitBtn* bbtnUndo;
    TRadioButton* rbtnAlle;
    TRadioButton* rbtnNurAktive;
    TDataSource dsZwAdr;

    TZuweiserAdressen* zalAdressen = nullptr;  // not owned

    // The book whose table the dialog shows.
    void SetzalAdressen(TZuweiserAdressen* book);
    // The grid's sort column and direction.
    void SortierungZeigen(const std::string& feld, bool desc);

    void FormShow() override;
    // A row still being edited or added is posted before the dialog closes;
    // one the book cannot hold keeps it open, as typed, with the error shown.
    bool CloseQuery() override;
    void pcZuweiserChange(int index);
    // Tab texts maroon, bold on the active tab.
    void pcZuweiserDrawTab(QPainter& painter, int index, const QRect& rect, bool active);
    void dbgZuweiserColumnSort(TZuzOVGrid* sender, int column, bool desc);
    void dbgZuweiserDblClick();
    // The table again from the book's list, on the chosen referrer.
    void bbtnUndoClick();
    void rbtnFilterClick();
    // Posts an existing row being edited.
    void BitBtn2Click();
    void bbtnCancelClick();

private:
    void CreateGitter();
    void CreateFormular();
    QWidget* CreateButtons();
    void SchliessenNachPost();
    void ShowColumns();
};
