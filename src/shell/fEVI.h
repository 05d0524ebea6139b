#pragma once
// Dialog showing the version report, with print, printer set-up and file
// buttons that produce the report afresh.

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QPlainTextEdit;
class TEVI;
class TStringList;
class TVEvive;

class TfmEVI : public TForm {
    Q_OBJECT

public:
    // The report component that shows the dialog; its printer serves it.
    explicit TfmEVI(TEVI* owner);

    void ShowLines(const TStringList& lines);
    void SetPrinter(TVEvive* printer) { printer_ = printer; }

    void bbtnDruckenClick();
    void bbtnFileClick();
    void bbtnDruckerEinrichtenClick();

    QPlainTextEdit* memInfo;
    TBitBtn* bbtnDrucken;
    TBitBtn* bbtnDruckerEinrichten;
    TBitBtn* bbtnFile;
    TBitBtn* bbtnClose;

private:
    TEVI* evi_;
    TVEvive* printer_;
};
