#pragma once
// The examination selection dialog "Untersuchungsauswahl": the examination
// list frame with the buttons its creator chose to show, print and send an
// examination to the practice system, or, in emergency mode, to assign an
// emergency ECG to a patient.

#include <optional>
#include <string>

#include "db/datamodule/eddmPatientHooks.h"
#include "dialogs/UADlgButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QFrame;
class IZuzOV;
class TdmPat;
class TfrUAusw;

class TfmUAusw : public TForm {
    Q_OBJECT

public:
    explicit TfmUAusw(QWidget* parent = nullptr);
    TfmUAusw(QWidget* parent, TUADlgButtons buttons, std::string patient, std::string patSur,
             bool notfallEKG);
    // FormDestroy: closes the frame's list.
    ~TfmUAusw() override;

    TUADlgButtons btnSet;
    bool bNotfallEKG = false;  // assigns an emergency ECG to asPatSur
    std::string asPatient;     // shown in the caption
    std::string asPatSur;

    QFrame* Panel1;
    TfrUAusw* frUAusw;
    TBitBtn* bbtnScreen;
    TBitBtn* bbtnNotfallEKG;
    TBitBtn* bbtnDrucken;
    TBitBtn* bbtnXDTExport;
    TBitBtn* bbtnClose;

    // Buttons by the set and the mode, caption, the list in its stored sort
    // on its last row.
    void FormShow() override;
    void frUAuswdbgUListDblClick();
    void bbtnDruckenClick();
    void bbtnXDTExportClick();
    void bbtnNotfallEKGClick();
    // The dialog follows the frame's width and stays centred.
    void frUAuswResize();

private:
    // The facade of the frame's data module, or null.
    IZuzOV* Facade() const;
    // After a print or an export: on top, the list reopened on the row.
    void Zurueck(const std::string& key);
};

// The data module's examination choice for an xDT request with several
// matches: the dialog over what dm.dsUList shows, captioned with the
// request, offering show and close; the row chosen with OK.
std::optional<TUAuswahl> XDTUntersuchungsAuswahlZeigen(TdmPat& dm, const std::string& patientText);
