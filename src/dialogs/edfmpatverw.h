#pragma once
// The patient selection dialog "Patientenverwaltung": the patient list frame
// with the selection buttons, the protection of the emergency patient and
// the assignment of an emergency ECG to the selected patient.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class IZuzOV;
class QLabel;
class TfrPatVerw;

class TfmPatVer : public TForm {
    Q_OBJECT

public:
    explicit TfmPatVer(QWidget* parent = nullptr);
    ~TfmPatVer() override;

    QWidget* Panel1;
    TfrPatVerw* frPatVerw;
    TBitBtn* bbtnSelect;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnNotfall;
    QWidget* pnTrevik;
    QLabel* Image2;

    std::string asPKNotfall;  // the emergency patient's key; "" without facade

    // The emergency patient's key, the list opened in the saved sort at its
    // first row, the row-dependent buttons.
    void FormShow() override;
    void FormHide();
    void NotfallEKGZuordnen();
    void bbtnNotfallClick() { NotfallEKGZuordnen(); }
    void frPatVerwdbgPatListDblClick();
    // Edit, delete and the emergency ECG are off on the emergency patient's
    // row (the veterinary kind has no emergency ECG).
    void ibquPatListAfterScroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IZuzOV* Facade() const;
    // Wider than designed where the list's columns need it.
    void Verbreitern();
};
