/*
 * Builds the report window and hands its buttons' work back to the TEVI that shows it: printing
 * and file output go through evi_->Info, which produces a new report instead of reusing the text
 * on display. Printer set-up works directly on printer_. Both pointers are borrowed, so the
 * component and its printer must live as long as the window can use them.
 */
#include "shell/fEVI.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "controls/VEviveer.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/MessageBox.h"
#include "shell/EVIKomp.h"

namespace {

// The button starts without a parent; it becomes a child of the dialog when the row is added to
// the dialog's own layout.
TBitBtn* AddButton(QBoxLayout* row, const char* name, const char* caption)
{
    auto* button = new TBitBtn(QString::fromUtf8(caption));
    button->setObjectName(name);
    row->addWidget(button);
    return button;
}

}  // namespace

TfmEVI::TfmEVI(TEVI* owner) : evi_(owner), printer_(owner->Printer())
{
    setObjectName("fmEVI");
    SetCaption("Version Info");
    setFixedSize(607, 343);

    memInfo = new QPlainTextEdit(this);
    memInfo->setObjectName("memInfo");
    memInfo->setReadOnly(true);
    memInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(11);
    memInfo->setFont(font);

    auto* buttons = new QHBoxLayout;
    bbtnDrucken = AddButton(buttons, "bbtnDrucken", "&Drucken");
    bbtnDruckerEinrichten = AddButton(buttons, "bbtnDruckerEinrichten", "Drucker &einrichten");
    bbtnFile = AddButton(buttons, "bbtnFile", "Datei&ausgabe");
    buttons->addStretch();
    bbtnClose = AddButton(buttons, "bbtnClose", "&Schließen");
    bbtnClose->SetModalResult(mrClose);
    bbtnClose->SetCancel(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memInfo, 1);
    layout->addLayout(buttons);

    // Printing and file output run inside RunShowingErrors; printer set-up is called directly and
    // shows its own message.
    bbtnDrucken->OnClick = [this] { RunShowingErrors([this] { bbtnDruckenClick(); }); };
    bbtnFile->OnClick = [this] { RunShowingErrors([this] { bbtnFileClick(); }); };
    bbtnDruckerEinrichten->OnClick = [this] { bbtnDruckerEinrichtenClick(); };
}

void TfmEVI::ShowLines(const TStringList& lines)
{
    QStringList text;
    for (int i = 0; i < lines.Count(); ++i)
        text << QString::fromStdString(lines[i]);
    memInfo->setPlainText(text.join('\n'));
}

void TfmEVI::bbtnDruckenClick()
{
    evi_->Info(eviPrinter);
}

void TfmEVI::bbtnFileClick()
{
    evi_->Info(eviFile);
}

void TfmEVI::bbtnDruckerEinrichtenClick()
{
    // The order matters: the null test comes first because the other two tests call through
    // printer_.
    if (!printer_ || !printer_->GetPrinterAvailable() || !printer_->GetHandle()) {
        MessageBox("Keine Drucker installiert!", "Hinweis", MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return;
    }
    // The page set-up dialog works on the printer's own handle, so accepted settings apply to
    // later output through that printer.
    QPageSetupDialog PSDlg(printer_->GetHandle(), this);
    PSDlg.exec();
}
