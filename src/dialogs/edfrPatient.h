#pragma once
// The patient master-data frame a host embeds: the fields of the patient
// dialog, with OK, Cancel and Help calling the patient record back, its
// extended view kept per workstation under "Frame"; its show step runs when
// it is made.

#include <QWidget>

#include "dialogs/PatientMaske.h"
#include "platform/ui/Button.h"

class TfrPatient : public QWidget, public TPatientMaske, public IPatientFrame {
    Q_OBJECT

public:
    explicit TfrPatient(QWidget* parent, TPatient* patient = nullptr);
    ~TfrPatient() override;

    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnHelp;
    TLabel* lblDateFormat;  // the shared date-format label under its frame name

    TNotify OnOK, OnCancel, OnHelp;
    std::function<void()> OnResize;

    QWidget& Widget() override { return *this; }
    void SetOnOK(TNotify handler) override { OnOK = std::move(handler); }
    void SetOnCancel(TNotify handler) override { OnCancel = std::move(handler); }
    void SetOnHelp(TNotify handler) override { OnHelp = std::move(handler); }
    void SetOnResize(std::function<void()> handler) override { OnResize = std::move(handler); }
    void ErweitertAnzeigen() override;

    // Caption, settings, with a facade the stored view and the layout of its
    // host kind, the rhythm row.
    void FormShow();
    void bbtnOKClick();
    void bbtnCancelClick();
    void bbtnHelpClick();
    // The training prescription through the facade: the patient read back
    // and stored first, then the editor; OK stores the prescription, except
    // in the conditional storing mode. Stops when reading back or storing
    // the patient fails.
    void o();
    bool FormCloseQuery() { return true; }

protected:
    void DiagnostikSpeichern(TPatADat& anamnese) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Registers TfrPatient as the patient record's frame.
void RegisterPatientFrameDialog();
