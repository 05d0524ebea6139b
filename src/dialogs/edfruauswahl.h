#pragma once
// The examination list frame: a patient's examinations (or, for the
// training host, trainings) from the data module's list, sorted by up to
// four keys kept per workstation, their findings texts beside the list,
// deleting an examination and commenting its findings through the facade.

#include <functional>
#include <string>
#include <vector>

#include "dialogs/ListFrame.h"
#include "platform/ui/Button.h"

class QGroupBox;
class QToolButton;
class TComboBox;
class TDBGrid;
class TDBRichEdit;
class TGridSource;
class TIBQuery;

class TfrUAusw : public TListFrame {
    Q_OBJECT

public:
    explicit TfrUAusw(QWidget* parent = nullptr);
    ~TfrUAusw() override;

    TIBQuery* quListe = nullptr;  // ibquUList or ibquTrList by Init; not owned

    TDBGrid* dbgUList;
    QGroupBox* gbSortierung;
    TComboBox* cbxSortierung1;
    TComboBox* cbxSortierung2;
    TComboBox* cbxSortierung3;
    TComboBox* cbxSortierung4;
    TButton* bbtnSortDefault;
    QGroupBox* GroupBox3;
    TDBRichEdit* dbreKommentar;
    QGroupBox* GroupBox1;
    TDBRichEdit* dbreDiagnose;
    QGroupBox* GroupBox2;
    TDBRichEdit* dbreMedikation;
    QGroupBox* gbBefund;
    TDBRichEdit* dbreBefund;
    TButton* bbtnEdit;
    TButton* bbtnTestDel;
    TButton* bbtnHilfe;
    QToolButton* sbtnErweitert;

    // Binds the frame to the examination list (ECG kinds) or the training
    // list (awReha); other kinds bind no list. The data module is set first.
    void Init(TAnwendung kind);
    // Opens the list (with the standard sort when asked) and goes to the row
    // of key; errors are shown.
    void Oeffnen(bool bSortDefault, const std::string& key) override;
    void Schliessen() override;
    virtual void SpeichereSortierung();
    // Sets the sort boxes and Details from the settings, requeries, sizes.
    virtual void LadeSortierung();
    // 927 wide with Details down, else 702.
    virtual void SetzeBreite();
    std::string AktuellerSchluessel() const override { return FeldText(0); }

    // Text of the grid's field n of the current row (0 key, 2 event code,
    // 5 date); "" without a row.
    std::string FeldText(int n) const;
    // The dataset the grid shows, null when none.
    TIBCustomDataSet* ListDataSet() const;

    // Handlers (the requery is cbxSortierungChange).
    void bbtnSortDefaultClick();
    void bbtnTestDelClick();
    void bbtnEditClick();
    void sbtnErweitertClick();
    // "&Editieren" is enabled for an event code that is set and not "UA...".
    void UListAfterScroll();

protected:
    std::vector<TComboBox*> SortBoxen() const override;
    void SortierungSichern() override { SpeichereSortierung(); }
    void ListeAufbauen() override;

private:
    void CreateFindings();
    void CreateButtons();
    // The list the frame's kind shows and its source; null for other kinds.
    TGridSource* Quelle() const;
    void Binden();
    void SpaltenAnwenden();

    std::string titel_[10];
};
