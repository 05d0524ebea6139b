#pragma once
// What the patient record and its anamnesis ask of their dialogs, which sit
// above the records: the patient dialog "TfmPatient" and the anamnesis
// dialog "TfmPatADat" come from the record-dialog registry; the patient
// frame "TfrPatient" from its own factory, registered by the dialog library.

#include <functional>

#include "db/record/object/ZuzOVIntf.h"

class QWidget;
class TPatADatFelder;
class TPatient;

// The patient dialog and frame.
class IPatientMaske {
public:
    // Layout per host kind.
    virtual void Init(TAnwendung kind) = 0;
    // Generate an external ID for an empty field (the dialog; the frame only
    // marks the label).
    virtual void SetbGenExtId(bool generate) = 0;
    // The patient being edited, not owned.
    virtual void SetPatient(TPatient* patient) = 0;
    virtual void FelderLoeschen() = 0;
    // Applies and stores the extended view.
    virtual void ErweitertAnzeigen() = 0;

protected:
    ~IPatientMaske() = default;
};

// The frame a host embeds; its buttons call the record back.
class IPatientFrame : public virtual IPatientMaske {
public:
    using TNotify = std::function<void(QWidget* sender)>;
    virtual QWidget& Widget() = 0;
    virtual void SetOnOK(TNotify handler) = 0;
    virtual void SetOnCancel(TNotify handler) = 0;
    virtual void SetOnHelp(TNotify handler) = 0;
    virtual void SetOnResize(std::function<void()> handler) = 0;

protected:
    ~IPatientFrame() = default;
};

// A new frame for the patient on parent (which owns it); its show step has run.
using TPatientFrameFactory = std::function<IPatientFrame*(QWidget* parent, TPatient* patient)>;
// A later registration replaces the earlier one.
void RegisterPatientFrame(TPatientFrameFactory factory);
// ERecordDialogError when no frame is registered.
IPatientFrame& CreatePatientFrame(QWidget* parent, TPatient* patient);

// The anamnesis dialog: the controls' state it shows.
class IPatADatDialog {
public:
    virtual TPatADatFelder& Felder() = 0;
    // Shows the state after the record changed it.
    virtual void FelderAnzeigen() = 0;

protected:
    ~IPatADatDialog() = default;
};
