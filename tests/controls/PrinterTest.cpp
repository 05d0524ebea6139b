/*
 * Checks the TVEvive printer: conversion between its units and device dots, page size and margins,
 * font heights, and the course of a job from BeginDoc to EndDoc or Abort. The fixture directs
 * printing into a PDF file in a temporary folder, so its tests have a device without a real
 * printer. Resolution, unit and margins are set before BeginDoc, since a change of unit during a
 * job is ignored. The listing test reads the finished PDF back, and the last test covers a machine
 * with no device at all.
 */
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/VEviveer.h"
#include "platform/sys/Registry.h"
#include "support/PdfPages.h"
#include "support/PdfPrinter.h"
#include "support/SettingsFixture.h"

namespace {

class PrinterTest : public SettingsFixture {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without its
    // PDF target.
    void SetUp() override { ASSERT_TRUE(PrintIntoPdf(pdf_)); }

    // A4 portrait without the device's own margins at the given resolution.
    static void UseA4(TVEvive& printer, int dpi)
    {
        // The handle is null when there is no device, so this is only for tests that run with the
        // PDF file set.
        QPrinter* device = printer.GetHandle();
        device->setResolution(dpi);
        device->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    }

    TempDir out_;
    // Initialised from out_, so it has to stay declared after it.
    std::string pdf_ = out_.File("druck.pdf");
};

}  // namespace

TEST(PrinterUnits, MapExtentsHalveBelowTheLimit)
{
    // Window and viewport are units per inch and dpi times one common factor, which keeps their
    // ratio exact in whole numbers: 12 at 300 dpi (2540 * 12 = 30480, 300 * 12 = 3600), 12 at 600,
    // 10 at 360 and 6 at 1200.
    const struct {
        int dpi;
        int window, viewport;
    } cases[] = {{300, 30480, 3600}, {600, 30480, 7200}, {360, 25400, 3600}, {1200, 15240, 7200}};
    for (const auto& c : cases) {
        const TMapExtents e = TVEvive::MapExtents(c.dpi, TVEvive::UnitsPerInch(pscMetric100));
        EXPECT_EQ(e.Window, c.window) << c.dpi;
        EXPECT_EQ(e.Viewport, c.viewport) << c.dpi;
    }
    EXPECT_THROW(TVEvive::MapExtents(0, 2540), EPrinter);
}

TEST_F(PrinterTest, ScalingKeepsThePhysicalMargins)
{
    auto printer = MakeComponent<TVEvive>();
    EXPECT_EQ(printer->Scaling(), pscDot);
    printer->SetScaling(pscMetric100);
    printer->MarginLeft = printer->MarginTop = printer->MarginRight = printer->MarginBottom = 2000;
    // The figures fit truncation at each step by way of whole dots at 300 dpi: 2000 * 300 / 2540
    // gives 236 dots, 236 * 1000 / 300 gives 786 mil, and 786 * 300 / 1000 gives 235 dots. A
    // change of unit may thus cost a little of the margin.
    printer->SetScaling(pscMil);
    EXPECT_EQ(printer->MarginLeft, 786);
    EXPECT_EQ(printer->MarginBottom, 786);
    printer->SetScaling(pscDot);
    EXPECT_EQ(printer->MarginTop, 235);
}

TEST_F(PrinterTest, PageSizeAndMappingOfA4At600Dpi)
{
    auto printer = MakeComponent<TVEvive>();
    ASSERT_TRUE(printer->GetPrinterAvailable());
    UseA4(*printer, 600);
    printer->SetScaling(pscMetric100);
    printer->MarginLeft = printer->MarginTop = printer->MarginRight = printer->MarginBottom = 2000;
    // Qt's A4 is 595 pt wide: 4958 dots at 600 dpi.
    ASSERT_EQ(printer->GetHandle()->pageLayout().fullRectPixels(600).width(), 4958);
    printer->BeginDoc();
    EXPECT_EQ(printer->DotValX(printer->MarginLeft), 472);
    // Both margins and one more dot come off before the conversion to units: 4013 dots give 16988.
    EXPECT_EQ(printer->PageWidth(), (4958 - 2 * 472 - 1) * 2540 / 600);
    // Logical (0, 0) is the margin corner; one unit is 1/100 mm.
    const QTransform t = printer->Canvas()->Painter()->transform();
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(472, 472));
    EXPECT_NEAR(t.map(QPointF(2540, 0)).x() - 472, 600, 1);
    // Changing the unit while printing is ignored.
    printer->SetScaling(pscMil);
    EXPECT_EQ(printer->Scaling(), pscMetric100);
    EXPECT_EQ(printer->MarginLeft, 2000);
    printer->EndDoc();
    EXPECT_FALSE(printer->GetPrinting());
}

TEST_F(PrinterTest, DotScalingShrinksThePageButKeepsTheOrigin)
{
    auto printer = MakeComponent<TVEvive>();
    UseA4(*printer, 300);
    printer->MarginLeft = 100;
    printer->MarginRight = 50;
    printer->MarginTop = 30;
    printer->BeginDoc();
    // A4 is 595 x 842 pt, so 2479 x 3508 dots at 300 dpi. MarginBottom was not set, so only the
    // top margin comes off the height.
    EXPECT_EQ(printer->PageWidth(), 2479 - 150 - 1);
    EXPECT_EQ(printer->PageHeight(), 3508 - 30 - 1);
    // In dots the origin stays at the page's corner despite the margins, while the 1/100 mm
    // mapping moves it to the margin corner.
    EXPECT_TRUE(printer->Canvas()->Painter()->transform().isIdentity());
    printer->EndDoc();
}

TEST_F(PrinterTest, FontSizesPrintAsPoints)
{
    auto printer = MakeComponent<TVEvive>();
    UseA4(*printer, 600);
    printer->SetScaling(pscMetric100);
    printer->Font().Name = "Courier New";
    printer->Font().SetSize(12);
    printer->BeginDoc();
    TFont& font = printer->Canvas()->Font();
    EXPECT_EQ(font.PixelsPerInch(), 600);
    // 12 pt = 4.23 mm: 50 "points" at 600 ppi give a height of 417 units.
    EXPECT_EQ(font.Height(), -417);
    // A size below zero is ignored and leaves the height as it was.
    printer->SetFontSize(-12);
    EXPECT_EQ(font.Height(), -417);
    printer->SetFontSize(24);
    // The size is first cut to whole units, 24 * 2540 / 600 = 101, and MulDiv then rounds 841.7 to
    // 842.
    EXPECT_EQ(font.Height(), -MulDiv(24 * 2540 / 600, 600, 72));
    printer->EndDoc();
    // The font of before the job comes back.
    EXPECT_EQ(font.Size(), 12);
}

TEST_F(PrinterTest, AbortEndsTheJob)
{
    auto printer = MakeComponent<TVEvive>();
    printer->BeginDoc();
    EXPECT_TRUE(printer->GetPrinting());
    printer->Canvas()->TextOut(0, 0, "verworfen");
    printer->Abort();
    EXPECT_TRUE(printer->GetAborted());
    EXPECT_FALSE(printer->GetPrinting());
    // An aborted job leaves no file behind, and EndDoc raises because no job is running any more.
    EXPECT_FALSE(std::filesystem::exists(pdf_));
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    // The next job runs as usual.
    printer->BeginDoc();
    EXPECT_FALSE(printer->GetAborted());
    printer->EndDoc();
    EXPECT_TRUE(std::filesystem::exists(pdf_));
}

TEST_F(PrinterTest, UnwritablePdfFileRaises)
{
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kVEviveKey, true));
    // The folder "fehlt" is not created, so the file cannot be opened; BeginDoc has to raise and
    // leave no job running.
    reg.WriteString(kVEvivePdfFile, out_.File("fehlt/druck.pdf"));
    auto printer = MakeComponent<TVEvive>();
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_FALSE(printer->GetPrinting());
}

#ifdef ORVANO_HAVE_POPPLER
TEST_F(PrinterTest, PrintedListingLandsOnPagesAtTheMargins)
{
    {
        auto printer = MakeComponent<TVEvive>();
        UseA4(*printer, 600);
        printer->SetTitle("Eigenschaften");
        printer->Font().Name = "Courier New";
        printer->Font().SetSize(12);
        printer->SetScaling(pscMetric100);
        printer->MarginLeft = printer->MarginTop = printer->MarginRight = printer->MarginBottom =
            2000;
        printer->BeginDoc();
        int y = 0;
        for (int line = 1; line <= 70; ++line) {
            printer->Canvas()->TextOut(0, y, "Zeile" + std::to_string(line));
            y += std::abs(printer->Canvas()->Font().Height());
            if (y >= printer->PageHeight()) {
                y = 0;
                printer->NewPage();
            }
        }
        EXPECT_EQ(printer->GetPageNumber(), 2);
        printer->EndDoc();
    }
    const auto pages = ReadPages(pdf_);
    ASSERT_EQ(pages.size(), 2u);
    // 257 mm of 4.17 mm lines: 62 lines on the first page.
    ASSERT_EQ(pages[0].size(), 62u);
    EXPECT_EQ(pages[0].front().text, "Zeile1");
    EXPECT_NEAR(pages[0].front().leftMm, 20, 0.5);
    EXPECT_NEAR(pages[0].front().topMm, 20, 1.5);
    EXPECT_EQ(pages[1].front().text, "Zeile63");
    EXPECT_EQ(pages[1].back().text, "Zeile70");
    EXPECT_NEAR(pages[1].front().topMm, 20, 1.5);
}
#endif

// A plain TEST rather than the fixture, whose SetUp would name a PDF file and so supply a device.
TEST(PrinterWithoutDevice, EveryOperationIsANoOp)
{
    ScopedSettingsFolder settings;  // no PDF file named
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    auto printer = MakeComponent<TVEvive>();
    EXPECT_FALSE(printer->GetPrinterAvailable());
    printer->BeginDoc();
    printer->NewPage();
    printer->EndDoc();
    printer->SetTitle("x");
    printer->SetCopies(3);
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_EQ(printer->GetCopies(), 1);
    EXPECT_EQ(printer->GetPageNumber(), 1);
    EXPECT_EQ(printer->GetTitle(), "");
    EXPECT_EQ(printer->GetHandle(), nullptr);
    EXPECT_EQ(printer->GetPrinters(), nullptr);
    // The canvas exists even without a device but has no painter, and TextOut has to cope with
    // that.
    ASSERT_NE(printer->Canvas(), nullptr);
    EXPECT_EQ(printer->Canvas()->Painter(), nullptr);
    printer->Canvas()->TextOut(0, 0, "ohne Drucker");
    // The font can still be set up for a later job.
    TFont font;
    font.SetSize(14);
    printer->SetFont(font);
    EXPECT_EQ(printer->Font().Size(), 14);
}
