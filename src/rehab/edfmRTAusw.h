#pragma once
// The training-choice dialog of an evaluation: its trainings in a grid
// with number, date, times, phase length and duration, kind and whether
// the training is included.

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QTableWidget;
class TLabel;

class TfmRTAusw : public TForm {
    Q_OBJECT

public:
    explicit TfmRTAusw(QWidget* parent = nullptr);
    ~TfmRTAusw() override;

    TLabel* lbPatName;
    QTableWidget* JvDBGrid1;  // Nummer, Datum, Uhrzeit, Trainingsphasendauer, Trainingsart, Aktiv
    TBitBtn* bbtnUndo;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnHelp;

    // Column of each field in the grid.
    enum Spalte { spNummer, spDatum, spUhrzeit, spPhasendauer, spTrainingsart, spAktiv };

    // Empties the grid.
    void Leeren();
    // Appends a row; only "Aktiv" can be changed.
    void ZeileAnhaengen(long long nummer, const std::string& datum, const std::string& uhrzeit,
                        const std::string& dauer, const std::string& art, bool aktiv);
};
