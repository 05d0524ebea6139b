// The printed listing of a record's declarations.

#include <cstdlib>
#include <memory>

#include "controls/VEviveer.h"
#include "db/print/PropertyListing.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/Strings.h"

namespace {

const char* JaNein(bool b)
{
    return b ? "Ja" : "Nein";
}

void AddProperty(std::vector<std::string>& lines, const TEigenschaft& e, int flags)
{
    // flags is a bit mask: 9, being 1 + 8, gives the number line and the column line. The dotted
    // line is added whatever the flags, so 0 leaves only that for each property.
    if (flags & 1)
        lines.push_back("Nummer: " + IntToStr(e.nNummer) + " Name: " + e.asName);
    if (flags & 2)
        lines.push_back(std::string("Blob: ") + JaNein(e.bBlob) +
                        " Mussfeld: " + JaNein(e.bMussfeld) + " Format: " + e.asFormat);
    if (flags & 4)
        lines.push_back("ResID: " + IntToStr(e.nResID) + " Bezeichner:" + e.asBezeichner);
    if (flags & 8)
        lines.push_back("Feldname: " + e.asFeldname + " Parametername: " + e.asParametername);
    lines.push_back(std::string(59, '.'));
}

void AddHeading(std::vector<std::string>& lines, const char* heading)
{
    lines.push_back(std::string(60, '-'));
    lines.push_back(heading);
    lines.push_back(std::string(60, '-'));
}

void AddList(std::vector<std::string>& lines, const TEigenschaftsListe& list, int flags)
{
    for (int i = 0; i < list.Count(); ++i)
        AddProperty(lines, *list.EigenschaftAt(i), flags);
}

// Aborts a job that an error leaves open; the error goes on to the caller.
class TPrintJob {
public:
    // If BeginDoc throws, the object was never constructed and its destructor does not run, so no
    // Abort follows a job that did not begin.
    explicit TPrintJob(TVEvive& printer) : printer_(printer) { printer_.BeginDoc(); }
    ~TPrintJob()
    {
        if (open_) {
            // The destructor may run while another exception is unwinding the stack; one escaping
            // from Abort would end the program.
            try {
                printer_.Abort();
            } catch (const std::exception&) {
                // the error that ended the job is the one to report
            }
        }
    }
    // A copy would abort the same job a second time.
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    void End()
    {
        // Cleared before EndDoc, so that an error from EndDoc is not followed by an Abort.
        open_ = false;
        printer_.EndDoc();
    }

private:
    TVEvive& printer_;
    bool open_ = true;
};

}  // namespace

// The key and both lists must exist, as they are dereferenced untested. An empty list still gets
// its heading.
std::vector<std::string> PropertyListing(TDBObject& record, int flags)
{
    std::vector<std::string> lines;
    lines.push_back(std::string(60, '+'));
    lines.push_back("Klasse: " + record.ClassName());
    lines.push_back("Tabellenname: " + record.asTabellenname);
    AddHeading(lines, "Primary Key: ");
    AddProperty(lines, *record.ePK, flags);
    AddHeading(lines, "Foreign Keys: ");
    AddList(lines, *record.elForeignKeys, flags);
    AddHeading(lines, "Eigenschaften: ");
    AddList(lines, *record.elEigenschaften, flags);
    return lines;
}

void TDBObject::PrintEigenschaften(int flags)
{
    // Built completely before the job starts, so an error in the listing leaves no job to abort.
    const std::vector<std::string> lines = PropertyListing(*this, flags);
    const auto printer = std::make_unique<TVEvive>(nullptr);
    TFont& font = printer->Canvas()->Font();
    font.Name = "Courier New";
    font.Pitch = fpFixed;  // the nearest fixed-pitch font where it is missing
    font.SetSize(12);
    printer->SetScaling(pscMetric100);
    printer->MarginLeft = printer->MarginRight = 2000;
    printer->MarginTop = printer->MarginBottom = 2000;
    // Declared after printer and therefore destroyed before it, which the reference held by the
    // job requires.
    TPrintJob job(*printer);
    TCanvas& canvas = *printer->Canvas();
    int y = 0;
    for (const std::string& line : lines) {
        // a line wider than the page goes on below, within the margins
        for (const std::string& part : canvas.WrappedLines(line, printer->PageWidth())) {
            canvas.TextOut(0, y, part);
            // A font height can be negative, depending on how the size is measured; without abs, y
            // would then move up and never reach the page end.
            y += std::abs(canvas.Font().Height());
            if (y >= printer->PageHeight()) {
                y = 0;
                printer->NewPage();
            }
        }
    }
    job.End();
}
