#pragma once
// A findings text's box of the report's width in a detail band, printed
// into a PDF file at a given resolution and read back word by word.

#include <QPrinter>
#include <QRectF>

#include <memory>
#include <string>
#include <vector>

#include "controls/QuickRep.h"
#include "controls/VEviveer.h"
#include "support/PdfPages.h"
#include "support/PdfPrinter.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

#ifdef ORVANO_HAVE_POPPLER

constexpr double kMmPerTwip = 25.4 / 1440;
// The findings report's text box is 246.1 mm wide.
constexpr double kBoxWidthMm = 246.1;

class PaperTables : public SettingsFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrintIntoPdf(pdf_));
        band_ = report_.AddBand("Detail", TQRBandTyp::rbDetail, 160, {});
        text_ = band_->Add<TQRRichText>("qrrtBefund", 2.6, 5, kBoxWidthMm, 150);
        text_->Font.Size = 9;
    }

    // The text printed at `dpi`: the words of its pages.
    std::vector<std::vector<PrintedText>> Print(const std::string& rtf, int dpi)
    {
        text_->SetRtf(rtf);
        const std::unique_ptr<TVEvive> printer = MakeComponent<TVEvive>();
        printer->GetHandle()->setResolution(dpi);
        report_.Print(*printer);
        return ReadPages(pdf_);
    }

    // Where the text's box lies on the page (mm).
    QRectF Box() const
    {
        const QRectF band = report_.BandRect(*band_);
        return {band.left() + text_->Left, band.top() + text_->Top, text_->Width, text_->Height};
    }

    TempDir out_;
    std::string pdf_ = out_.File("tabellen.pdf");
    TQuickRep report_;
    TQRBand* band_ = nullptr;
    TQRRichText* text_ = nullptr;
};

#endif
