#pragma once
// The frame of an evaluation's parameters that a host embeds in one of its
// windows: the shared controls, OK and Cancel calling the record back. The
// frame belongs to its parent control.

#include <QWidget>

#include <functional>

#include "rehab/RTAuswParMaske.h"

class TfrRTAuswPar : public QWidget, public TRTAuswParMaske {
    Q_OBJECT

public:
    using TNotify = std::function<void(QWidget* sender)>;

    explicit TfrRTAuswPar(QWidget* parent, TRTAuswPar* record = nullptr);
    ~TfrRTAuswPar() override;

    // Set by the record; OnUndo and OnHelp are kept, no button calls them.
    TNotify OnOK, OnCancel, OnUndo, OnHelp;

    void bbtnOKClick();
    void bbtnCancelClick();
};
