// Writes the fuzz harnesses' seed corpus (corpus/NAME) and the inputs that
// once failed (regressions/NAME) with the project's own writers:
//   fuzz_make_seeds tests/fuzz
// Not a test; run it again when a format changes, and commit what it writes.
#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "AnalyseHeaderDefaults.h"
#include "FuzzSupport.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edcLBDM.h"
#include "analysis/HESInterpretation.h"
#include "analysis/HRVCalculator.h"
#include "db/record/blob/BlobZip.h"
#include "db/record/rawfile/RawFileRef.h"
#include "db/setup/ServicesFile.h"
#include "db/record/property/edcEigenschaft.h"
#include "holter/EKGEreignisArt.h"
#include "holter/HolterBytes.h"
#include "holter/edcKomplex.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopyRecord.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/rtf/Rtf.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcZuweiserAdr.h"
#include "records/edcblob.h"
#include "rehab/RTAuswDaten.h"
#include "rehab/edcTrGruppe.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "support/JpegPictures.h"
#include "support/RtfPictures.h"
#include "support/SaveSteps.h"
#include "training/FreiesProfil.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace fs = std::filesystem;

namespace {

// Root of both output trees. main sets it once from its argument before the first seed function
// runs, and Put is its only reader. A relative path is resolved against the current folder.
fs::path gTop;

// Builds root/kind/name, creates the folders that are missing and replaces a file of the same
// name, so a second run overwrites the first. Nothing is deleted: after a seed is renamed here,
// the file under its old name stays in the folder. Binary mode keeps CR LF pairs and zero bytes as
// they are given.
void Put(const char* kind, const char* name, const std::string& file, const std::string& bytes)
{
    const fs::path dir = gTop / kind / name;
    fs::create_directories(dir);
    std::ofstream(dir / file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void Seed(const char* name, const std::string& file, const std::string& bytes)
{
    Put("corpus", name, file, bytes);
}
void Regression(const char* name, const std::string& file, const std::string& bytes)
{
    Put("regressions", name, file, bytes);
}

// Overwrites four bytes in place, in the machine's own byte order, and leaves the length alone, so
// offsets behind the patch still hold. The caller must see to it that offset + 4 lies within the
// string. memcpy also allows offsets that are no multiple of four, such as the 15 in BlobSeeds.
void PatchInt(std::string& bytes, std::size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// --- HRV stream ------------------------------------------------------------

// NN and RR intervals of 800 to 860 ms in sections of the given seconds.
void HrvFuellen(THRVCalculator& calc, int seconds, int sectionSeconds)
{
    std::vector<int> pos, nn, ends;
    // t counts milliseconds and each step is one beat, so 120 seconds give 150 beats at 800, 1600
    // and so on up to 120000.
    for (int t = 800; t <= seconds * 1000; t += 800) {
        // An end is stored when a beat falls into another section than the one before it. With
        // sections of 30 s, 30400 / 30000 is 1 while the previous 29600 / 30000 is 0, so index 36,
        // the beat at 29600, becomes the first end. A beat exactly on a boundary, such as 60000,
        // already belongs to the new section.
        if (!pos.empty() && pos.back() / (sectionSeconds * 1000) != t / (sectionSeconds * 1000))
            ends.push_back(static_cast<int>(pos.size()) - 1);
        pos.push_back(t);
        // The remainder runs through 0 to 6 and gives seven different lengths: the first beat gets
        // 810, the seventh, at 5600, gets 800. The stored positions stay 800 apart whatever the
        // length says.
        nn.push_back(800 + (t / 800) % 7 * 10);
    }
    // The loop stores an end only once a later beat has opened the next section, so the last
    // section has to be closed here.
    ends.push_back(static_cast<int>(pos.size()) - 1);
    int* rows[3] = {pos.data(), nn.data(), ends.data()};
    // Times are in days, so seconds / 86400.0 turns the length into a fraction of a day. Both
    // calls get the same three rows in the order positions, lengths, section ends; only the second
    // is also given the section length and the number of ends.
    calc.AssignNNArray(rows, static_cast<int>(pos.size()), 46000.5, 46000.5 + seconds / 86400.0);
    calc.AssignRRArray(rows, static_cast<int>(pos.size()), sectionSeconds,
                       static_cast<int>(ends.size()), 46000.5, 46000.5 + seconds / 86400.0);
}

// Writes a freshly filled calculator. HrvSeeds works out its patch offsets from the front and from
// the end of these bytes, so a change to what Write puts out has to be followed there.
std::string HrvStream(int seconds, int sectionSeconds)
{
    THRVCalculator calc(nullptr);
    HrvFuellen(calc, seconds, sectionSeconds);
    TMemoryStream out;
    calc.Write(&out);
    return out.Bytes();
}

void HrvSeeds()
{
    // Never filled, so its stream shows the reader what Write makes of a calculator without
    // intervals.
    THRVCalculator empty(nullptr);
    TMemoryStream out;
    empty.Write(&out);
    Seed("hrv_stream", "empty", out.Bytes());
    const std::string sectioned = HrvStream(120, 30);  // four sections
    Seed("hrv_stream", "sectioned", sectioned);

    // Offsets into the stream as Write lays it out. This one, 187, counts from the front and holds
    // only while the result list is empty; the next two count back from the end. If the layout
    // changes, the patches below land on other bytes without any error, so these numbers must be
    // checked again.
    const std::size_t poincare = 14 + 8 + 165;         // after an empty result list
    const std::size_t lastEnd = sectioned.size() - 4;  // the last section end index
    const std::size_t sectionCount = sectioned.size() - 4 * 5;
    for (const auto& [file, offset, value] : {
             std::tuple{"section-end-0x1fffffff", lastEnd - 8, 0x1fffffff},
             std::tuple{"section-end-int-min", lastEnd - 8, INT_MIN},
             std::tuple{"poincare-size-int-max", poincare + 4, INT_MAX},
             std::tuple{"poincare-classes-int-max", poincare + 8, INT_MAX},
         }) {
        // A new copy for each case, so each file differs from the sectioned seed in one integer
        // only.
        std::string bytes = sectioned;
        PatchInt(bytes, offset, value);
        Regression("hrv_stream", file, bytes);
    }
    // One section whose class step is INT_MAX / 10: ten steps overflow.
    std::string oneSection = sectioned.substr(0, sectionCount - 8);
    // The stream is cut 28 bytes before its end and four integers take the place of what was
    // there. 149 is the last index of the 150 beats that 120 seconds give.
    TMemoryStream list;
    list.WriteInt32(10);
    list.WriteInt32(3600);
    list.WriteInt32(1);
    list.WriteInt32(149);
    oneSection += list.Bytes();
    // Index 9 is the tenth integer of the run that starts at poincare + 12, which makes byte 187 +
    // 12 + 36 = 235.
    PatchInt(oneSection, poincare + 12 + 9 * 4, INT_MAX);
    Regression("hrv_stream", "class-limit-int-max", oneSection);
    // Far more sections than a recording has.
    std::string many = sectioned.substr(0, sectionCount - 8);
    // The count of 5000 is followed by as many values, 20000 bytes of zeros, so the list is
    // complete and the reader meets the large count itself, not an early end of the stream.
    TMemoryStream lots;
    lots.WriteInt32(10);
    lots.WriteInt32(3600);
    lots.WriteInt32(5000);
    for (int i = 0; i < 5000; ++i)
        lots.WriteInt32(0);
    Regression("hrv_stream", "5000-sections", many + lots.Bytes());
}

// --- record and property streams, load-profile image -------------------------

void RecordSeeds()
{
    TLastProfil profile;
    profile.EsName("Belastungsform")->vWert = Variant("BFSTUFE");
    // The flags go in front of the record as one byte, and bit 0 is also handed to the writer. For
    // 1 and 3 the writer gets the same arguments, so what sets these two apart is the leading
    // byte.
    for (const int flags : {0, 1, 3}) {
        TMemoryStream out;
        profile.WriteToStream(&out, flags & 1, true, true, true, true);
        Seed("record_stream", "load-profile-" + std::to_string(flags),
             std::string(1, char(flags)) + out.Bytes());
    }
    TEigenschaft value("Wert", "Wert_", "", false, false, -1, 2, nullptr, nullptr, false);
    value.vWert = Variant(3.25);
    TMemoryStream v;
    value.WriteToStream(&v, true);
    Seed("record_stream", "property-double", std::string(1, char(5)) + v.Bytes());
    // Unlike the property above this one has its second bool set, and its value goes into
    // stmAktuell instead of vWert. The leading byte 13 is the 5 used above plus 8.
    TEigenschaft blob("Wert", "Wert_", "", false, true, -1, 2, nullptr, nullptr, false);
    blob.stmAktuell->WriteBuffer("Inhalt", 6);
    TMemoryStream b;
    blob.WriteToStream(&b, true);
    Seed("record_stream", "property-blob", std::string(1, char(13)) + b.Bytes());

    TLastProfil::TLastProfilStruct image;
    profile.FillStruct(&image);
    TMemoryStream img;
    image.WriteToStream(img);
    Seed("load_profile_image", "image", img.Bytes());
    // Divers1 is read only after BeforeWrite has run, the same order as in ErgometrieBlob. The
    // image above comes from FillStruct instead, so the two seeds cover the two ways the
    // load-profile harness takes its bytes.
    profile.BeforeWrite(nullptr, nullptr);
    TStream& divers1 = *profile.EsName("Divers1")->stmAktuell;
    Seed("load_profile_image", "divers1", divers1.ReadBytes(divers1.Size()));
}

// --- training-parameter blobs -----------------------------------------------

std::string ErgometrieBlob(TPatTrKDat& r, const char* art)
{
    // The training kind is set before BeforeWrite and the blob is read after it. The record is the
    // caller's and keeps what earlier calls set, so a second call with another kind starts from
    // the fields of the first.
    r.EsName("Trainingsart")->vWert = Variant(art);
    r.BeforeWrite(nullptr, nullptr);
    TStream& s = *r.EsName("Ergometrie")->stmAktuell;
    return s.ReadBytes(s.Size());
}

void TrainingParameterSeeds()
{
    const char* name = "training_parameter_blobs";
    TPatTrKDat r(nullptr);
    // Filled by position, so the values must follow the member order of the struct, with its magic
    // number first.
    r.OeBHLTDaten = {TOeBHLTDaten::Magic, 50, 25, 2, 400, 1, {}, 160};
    Seed(name, "oebh", ErgometrieBlob(r, Trainingsart::OeBH));
    TStream& frei = *r.lpErgometrie->EsName("FRLastFrei")->stmAktuell;
    // A count followed by rows of four integers that begin with the row number: 2, then 1, 30, 50,
    // 120, then 2, 30, 75, 120. The list below has the same build with rows of two: 1, then 1, 3.
    for (int32_t v : {2, 1, 30, 50, 120, 2, 30, 75, 120})
        frei.WriteInt32(v);
    TStream& bdl = *r.lpErgometrie->EsName("BDLFrei")->stmAktuell;
    for (int32_t v : {1, 1, 3})
        bdl.WriteInt32(v);
    std::string image = ErgometrieBlob(r, Trainingsart::Konstantlast);
    Seed(name, "image", image);
    // The offset comes from the struct's own constant and so follows its layout. The second patch
    // overwrites the first in the same string, so each of the two files differs from the image
    // seed in the count alone.
    PatchInt(image, TLastProfilStruct::ofsFRLastFreiAnzahl, INT_MAX);
    Regression(name, "image-count-int-max", image);
    PatchInt(image, TLastProfilStruct::ofsFRLastFreiAnzahl, INT_MIN);
    Regression(name, "image-count-int-min", image);

    TMemoryStream profil;
    // Rows of five values, written by the project's writer. The older form below is put together
    // by hand: a count of 1 and one row of four, 1, 30, 50, 120.
    WriteFreiesProfil(profil, {{1, 0, 0, 60, 0}, {2, 30, 75, 300, 1}, {3, 30, 25, 120, 2}}, 20);
    Seed(name, "free-profile", profil.Bytes());
    TMemoryStream alt;
    for (int32_t v : {1, 1, 30, 50, 120})
        alt.WriteInt32(v);
    Seed(name, "free-profile-older-form", alt.Bytes());
}

// --- text files ----------------------------------------------------------------

void TextSeeds()
{
    // Covers a string with escaped quotes, a dword (0000002a is 42), a list of three hex bytes, a
    // subkey and an empty string. The doubled backslash before u00fc puts the six characters of
    // that escape into the file, not the letter itself.
    Seed(
        "settings_file", "settings.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orvano]\r\n"
        "\"Name\"=\"Text mit \\\"Anf\\u00fchrung\\\"\"\r\n\"Zahl\"=dword:0000002a\r\n\"Daten\"=hex:01,02,ff\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Orvano\\Unter]\r\n\"Leer\"=\"\"\r\n");
    // The key Wert is the one IniFileFuzz.cpp asks for in each section, so 42 goes through both
    // the integer and the float reading, while the empty section falls back to the default.
    Seed(
        "ini_file", "win.ini",
        "; Kommentar\r\n[Orvano]\r\nServer=localhost\r\nWert=42\r\nText=\"in Anführung\"\r\n\r\n[Leer]\r\n");
    // 0xE4 and 0xFC are single-byte umlauts, each followed by a plain letter, which is not valid
    // UTF-8. The lines end in LF alone, unlike those of the seed above.
    Seed("ini_file", "cp1252.ini", "[Ger\xe4te]\nName=M\xfcller\n");

    Seed(
        "rtf", "richedit.rtf",
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 Sinusrhythmus, "
        "\\b Frequenz\\b0  72/min\\par\r\n\\cf1\\i Ged\\'e4chtnis\\i0\\par\r\n}");
    // Polish, Greek, Chinese and an emoji cannot share one single-byte code page. The emoji also
    // lies above U+FFFF, so in UTF-16 it takes two code units.
    Seed("rtf", "findings-unicode.rtf", FindingsTextBytes("Wynik: łagodny, Κολπική, 窦性心律 😀"));
    // Without the {\rtf opening, so the reader gets a text that is not RTF at all.
    Seed("rtf", "plain.txt", "Nur Text\r\nZweite Zeile");
    // A medication table with left, right, centred, decimal and bar stops,
    // one out of order and one past the page; the last paragraph without \par.
    Seed("rtf", "tab-stops.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\r\n"
         "\\pard\\tx2835\\tqr\\tx4536\\tqc\\tx5953\\tqdec\\tx1134\\tb7000\\tx99999 "
         "Pr\\'e4parat\\tab Dosis\\tab Schema\\tab Bemerkung\\par\r\n"
         "Metoprololsuccinat\\tab 47,5 mg\\tab 1-0-1\\tab zum Essen\\par\r\n"
         "\\pard\\qc\\tx-200\\tab zentriert}");
    // Struck-out, raised, lowered and highlighted text; lists as a rich-text
    // control and a word processor write them; indents, spacing and line
    // spacing.
    Seed("rtf", "character-formats.rtf",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
         "{\\colortbl ;\\red255\\green255\\blue0;}\r\n\\pard\\f0\\fs20 {\\strike Marcumar} "
         "{\\striked1 alt} 10{\\super 9}/l m\\super 2\\nosupersub  CO{\\sub 2} {\\up6 a}{\\dn b}"
         "{\\highlight1 markiert}\\plain  Ende\\par\r\n}");
    // In \leveltext the first byte is the length, 2, and \'00 is the place of the number, followed
    // by a full stop. \fi-360 with \li720 puts the number at 360 twips and the text at 720. Each
    // of the three paragraphs also carries its mark as ready-made text, in \pntext or \listtext,
    // which must not appear a second time beside the list's own number.
    Seed(
        "rtf", "lists.rtf",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
        "Symbol;}}\r\n{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0"
        "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}\r\n"
        "{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 KHK\\par\r\n"
        "\\pard{\\pntext\\f1\\'B7\\tab}{\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}\\fi-720\\li720 ASS\\par\r\n"
        "{\\listtext\\pard\\plain\\f0 2.\\tab}\\pard\\fi-360\\li720\\ls1\\tx720 Hypertonie\\par}");
    // \sl360 with \slmult1 means 360 / 240 = 1.5 lines, the negative \sl-480 means exactly 24
    // points and \sl300 without \slmult means at least 15 points. The huge indent and the negative
    // spacing test values no page has room for.
    Seed("rtf", "paragraph-formats.rtf",
         "{\\rtf1\\ansi\\deftab708\\pard\\li1134\\ri567\\fi-284\\sb120\\sa240\\sl360\\slmult1"
         "\\tx2835 Zitat\\tab Wert\\par\\pard\\sl-480 genau\\par\\pard\\sl300\\li99999\\sb-5 "
         "mindestens\\par}");
    // Code pages of the document and of fonts, the Symbol font, double-byte
    // code pages with a damaged pair.
    Seed("rtf", "code-pages.rtf",
         "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}"
         "{\\f1\\fnil\\fcharset204 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fnil\\cpg1253 "
         "Arial;}}\\f0 \\'a3\\'f3d\\'9f {\\f1 \\'c4\\'e0} {\\f2 m\\'b7} {\\f3 \\'e1}\\par}");
    Seed("rtf", "double-byte.rtf",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS Gothic;}"
         "{\\f1\\fnil\\fcharset134 SimSun;}}\\f0 \\'93\\'fa\\'96\\'7b\\'83A\\'83\\\\ "
         "{\\f1 \\'d6\\'d0}\\uc2\\u26085\\'93\\'fa x\\'93}");
    // What the editor keeps unshown: a header and a footer with a field,
    // a link's field with its result, a field inside a result and one
    // without, a footnote and an annotation with their marks, bookmarks,
    // capitals; a field cut off by the text's end.
    Seed("rtf", "unshown-parts.rtf",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\header \\pard Kopf\\par}"
         "{\\footer \\pard Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\\pard Siehe "
         "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul Verweis}}} "
         "{\\field\\uc2{\\*\\fldinst IF \\u8364??}{\\fldrslt a{\\field{\\*\\fldinst REF m}"
         "{\\fldrslt b\\par c}}}}{\\field{\\*\\fldinst NUMPAGES}} {\\caps gross}"
         "{\\super\\chftn}{\\footnote \\pard{\\super\\chftn} Fu\\'dfnote}{\\*\\atnid AB}\\chatn"
         "{\\*\\annotation \\pard Anmerkung}{\\*\\bkmkstart m}Ende{\\*\\bkmkend m}\\par "
         "{\\field{\\*\\fldinst X}{\\fldrslt y");
    // This seed comes from the project's own writer, so the reader also meets the form it writes
    // itself. Tab, braces, umlaut and backslash in the second paragraph are there because RTF text
    // needs an escape or a control word for each.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("Befund: ");
    c.insertText("Herzrhythmusstörung", bold);
    c.insertBlock();
    c.insertText("Zeile\t2 {ä}\\");
    Seed("rtf", "written.rtf", DocumentToRtf(doc));
}

// --- tables of findings texts ----------------------------------------------------

void RtfTableSeeds()
{
    // A word processor's table: row and cell lines, room, cells merged
    // across and down, a table inside a cell with its definition after its
    // cells and the text for readers of no tables in tables, formats and
    // paragraphs in cells; a row without \row, a cell without \cell.
    Seed(
        "rtf", "tables.rtf",
        "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue128;}\\pard Labor\\par\r\n"
        "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10\\trbrdrh\\brdrs\\brdrw10"
        "\\trpaddl60\\trpaddfl3\\clmgf\\clvmgf\\clbrdrl\\brdrdb\\brdrw30\\brdrcf1\\cellx2000"
        "\\clmrg\\clvmgf\\cellx4000\\clvertalc\\clpadt40\\clpadft3\\clbrdrb\\brdrdot"
        "\\cellx6000\\pard\\intbl\\qc{\\b Kopf}\\par zwei\\cell\\cell 10{\\super 9}/l\\cell\\row\r\n"
        "\\trowd\\clmgf\\clvmrg\\cellx2000\\clmrg\\clvmrg\\cellx4000\\cellx6000\\pard\\intbl"
        "\\cell\\cell aussen\\par\\pard\\intbl\\itap2 in1\\nestcell in2\\nestcell{\\*"
        "\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables in1\\tab in2\\par}"
        "\\pard\\intbl\\itap1 danach\\cell\\row\r\n"
        "\\trowd\\cellx3000\\cellx9000\\intbl offen\\cell ohne Zeilenende\\cell\\pard nach\\par"
        "\\trowd\\cellx1500\\intbl a\\cell b");
    // The table is built by Qt's HTML import and then written: cells joined across and down, a
    // table inside a cell, a dashed border on one cell. The second table follows the first with no
    // paragraph between them in the HTML, so the writer has to keep the two apart.
    QTextDocument doc;
    doc.setHtml(
        "<p>vor</p><table border=1 width=100%><tr><td colspan=2>Kopf</td>"
        "<td rowspan=2>C</td></tr><tr><td>a<table><tr><td>in1</td><td>in2</td></tr>"
        "</table></td><td style=\"border: 1px dashed #ff0000\">b</td></tr></table>"
        "<table><tr><td>zweite</td></tr></table><p>nach</p>");
    Seed("rtf", "written-tables.rtf", DocumentToRtf(doc));
}

// --- pictures and hidden text of findings texts ----------------------------------

void RtfPictureSeeds()
{
    using testrtf::Pict;
    // The picture is 12 by 6 pixels, which \picw12\pich6 below repeats, and the wanted 1134 by 567
    // twips keep the same proportion of 2 to 1.
    const std::string png = testrtf::Png(QColor(200, 30, 30), 12, 6);
    const std::string jpeg = testrtf::Jpeg(QColor(30, 30, 200), 16, 8);
    const std::string wmf = testrtf::Metafile();
    // \bin is followed by the exact byte count, one space and then the raw picture. Those bytes
    // may contain braces and backslashes, so a reader must skip them by count and not by looking
    // for the end of the group.
    Seed("rtf", "pictures.rtf",
         "{\\rtf1\\ansi Vor " + Pict("\\pngblip\\picw12\\pich6\\picwgoal1134\\pichgoal567", png) +
             " und " +
             Pict("\\jpegblip\\picscalex50\\picscaley150\\piccropl100\\piccropb50"
                  "\\picwgoal1440\\pichgoal720",
                  jpeg) +
             "\\par{\\pict\\pngblip\\picwgoal600\\pichgoal300\\bin" + std::to_string(png.size()) +
             " " + png + "} " + Pict("\\emfblip\\picwgoal567\\pichgoal567", wmf) + " Nach\\par}");
    // The picture is stored twice, as PNG under \shppict and as a metafile under \nonshppict for
    // readers that don't know the first form. A reader that took both would show it two times.
    Seed("rtf", "word-processor-picture.rtf",
         "{\\rtf1\\ansi Bild: {\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv Bild 1}}}"
         "\\pngblip\\picwgoal1134\\pichgoal567{\\*\\blipuid 00112233}" +
             testrtf::Hex(png) + "}}\r\n{\\nonshppict" +
             Pict("\\wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567", wmf) +
             "}{\\nonshppict" + Pict("\\dibitmap0\\picw4\\pich4", "\x28\x00") + "}\\par}");
    // Here pictures are values of shape properties: pib of a single shape, then pib and fillBlip
    // of a group with another shape inside, the group itself standing in a field's result. One of
    // them is a PNG group with no data and a size of 0 by 0.
    Seed("rtf", "shapes.rtf",
         "{\\rtf1\\ansi Bild: {\\shp{\\*\\shpinst\\shpleft0\\shpright1134\\shptop0\\shpbottom567"
         "{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv " +
             Pict("\\picscalex189\\picscaley189\\pngblip\\picwgoal600\\pichgoal300", png) +
             "}}{\\shptxt Text\\par}}{\\shprslt " + Pict("\\wmetafile8", wmf) +
             "}} Ende {\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shpgrp{\\*\\shpinst\\shpleft-5"
             "\\shpright900{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw0\\pich0}}}{\\sp{\\sn "
             "fillBlip}{\\sv " +
             Pict("\\pngblip", png) + "}}{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " +
             Pict("\\emfblip", wmf) + "}}}}}}}}\\par}");
    // The object's own data is only a stub; what can be shown is the metafile in \result. With
    // \objscalex80 the 2268 twips of width come to about 1814.
    Seed("rtf", "object.rtf",
         "{\\rtf1\\ansi Objekt {\\object\\objemb\\objw2268\\objh1134\\objscalex80\\objscaley80"
         "{\\*\\objclass Paint.Picture}{\\*\\objdata 01050000020000000e000000}{\\result " +
             Pict("\\wmetafile8\\picwgoal2268\\pichgoal1134", wmf) + "}} Ende\\par}");
    Seed("rtf", "hidden.rtf",
         "{\\rtf1\\ansi A{\\v versteckt}B \\v Notiz\\par zweite\\v0  C\\v x{\\b y\\v0 z}D\\v0  "
         "{\\v {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}\\uc0{\\v \\u8364 e}\\uc1 E\\v F\\plain G"
         "{\\v " +
             Pict("\\pngblip\\picwgoal600\\pichgoal300", png) + "}\\par\\v Ende offen");
    // The header names 100000 by 100000 pixels, ten thousand million, while the data behind it is
    // still that of the small picture.
    const std::string huge = testrtf::PngClaiming(png, 100000, 100000);
    std::string damaged = png;
    // XOR with a value other than zero is certain to change the byte, whatever it was.
    damaged[damaged.size() / 2] ^= 0x55;
    // Besides the two broken PNGs: hex digits mixed with other characters, a \bin that promises
    // 999999 bytes where 20 picture bytes follow, and groups left open at the end.
    Seed("rtf", "damaged-pictures.rtf",
         "{\\rtf1\\ansi " + Pict("\\pngblip\\picwgoal1134\\pichgoal567", huge) +
             Pict("\\pngblip\\picwgoal-5\\pichgoal99999999\\picscalex0", damaged) +
             "{\\pict\\jpegblip 0fz9 x\\'41 1}{\\pict\\pngblip\\bin999999 " + png.substr(0, 20) +
             "}{\\object{\\result{\\pict\\pngblip " + testrtf::Hex(png.substr(0, 30)));
}

// --- JPEG ----------------------------------------------------------------------

// A picture of a simple pattern.
std::string Jpeg(int width, int height, int components, J_COLOR_SPACE space, bool progressive)
{
    // Bytes per row, with the components of a pixel side by side. The pattern below uses the
    // byte's place in the row times 7 plus the row times 13, cut to 8 bits: for 24 RGB pixels a
    // row has 72 bytes, so byte 75 is place 3 of row 1 and gets 21 + 13 = 34.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * components;
    std::vector<unsigned char> pixels(rowBytes * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i % rowBytes * 7 + i / rowBytes * 13) & 0xFF);
    return testjpeg::Encode(pixels, width, height, components, space, progressive, 80);
}

using testjpeg::ClaimingSize;

void JpegSeeds()
{
    // One file for each colour space, with 3, 1 and 4 components, and a progressive one, which
    // libjpeg decodes in several scans.
    Seed("jpeg", "rgb.jpg", Jpeg(24, 16, 3, JCS_RGB, false));
    Seed("jpeg", "grey.jpg", Jpeg(16, 16, 1, JCS_GRAYSCALE, false));
    Seed("jpeg", "cmyk.jpg", Jpeg(16, 8, 4, JCS_CMYK, false));
    Seed("jpeg", "progressive.jpg", Jpeg(32, 32, 3, JCS_RGB, true));
    // JPEG stores width and height in 16 bits each, so 65000 is a size the header can really hold.
    // The product, 4225 million pixels, no longer fits a signed 32-bit integer, although the data
    // encodes only 16 by 16.
    Regression("jpeg", "claims-65000x65000.jpg",
               ClaimingSize(Jpeg(16, 16, 3, JCS_RGB, false), 65000, 65000));
    // 64 million pixels with 4 components make 256 million bytes once decoded, from a file of a
    // few blocks. It is also progressive, where libjpeg has to keep the coefficients of the whole
    // picture.
    Regression("jpeg", "cmyk-claims-8000x8000.jpg",
               ClaimingSize(Jpeg(8, 8, 4, JCS_CMYK, true), 8000, 8000));
}

// --- blobs -----------------------------------------------------------------------

void BlobSeeds()
{
    // ZipFile works on files, so the content takes the way over two temporary files, the second
    // created empty to have a path. The 2000 equal bytes pack well, and the different ending shows
    // whether the tail comes through.
    const std::string plain = fuzz::TempFile("signal.dat", std::string(2000, '\x11') + "Ende");
    const std::string archive = fuzz::TempFile("signal.zip", "");
    blobzip::ZipFile(archive, plain, 6);
    std::ifstream in(archive, std::ios::binary);
    Seed("blob_archive", "signal.zip", std::string(std::istreambuf_iterator<char>(in), {}));

    TMemoryStream ref;
    WriteRawFileRef(ref, "0000000000000042.raw");
    Seed("raw_file_ref", "reference", ref.Bytes());
    std::string damaged = ref.Bytes();
    // Bytes 15 to 18 are overwritten in a copy, so the intact reference stays as its own seed.
    PatchInt(damaged, 15, INT_MAX);
    Seed("raw_file_ref", "damaged-length", damaged);
}

// --- referrer book -------------------------------------------------------------

void ReferrerSeeds()
{
    TZuweiserAdressen book(nullptr);
    TMemoryStream empty;
    book.Write(&empty, true);
    Seed("referrer_stream", "empty", empty.Bytes());
    for (const char* code : {"Müller", "Bauer"}) {
        // The entry is built complete and then moved into the book; a is empty afterwards and must
        // not be used again.
        auto a = std::make_unique<TZuweiserAdresse>();
        a->Surrogat = std::string("K") + code;
        a->MatchCode = code;
        a->Aktiv = true;
        a->Praxis1 = "Praxis Dr. Ärztin";
        // 300 characters are more than a length of one byte, at most 255, can express.
        a->Frei4 = std::string(300, 'f');
        book.AddZuweiserAdresse(std::move(a));
    }
    // Set only after both entries are in, so this stream also carries sort settings that the empty
    // book's did not.
    book.asSortField = "Ort";
    book.bSortDesc = true;
    TMemoryStream two;
    book.Write(&two, true);
    Seed("referrer_stream", "two", two.Bytes());
    // The count at byte 4 claims INT_MAX entries while two follow. The seed after it keeps the
    // true count but stops at half the bytes, so there the data runs out before the entries do.
    std::string huge = two.Bytes();
    PatchInt(huge, 4, INT_MAX);
    Seed("referrer_stream", "count-int-max", huge);
    Seed("referrer_stream", "truncated", two.Bytes().substr(0, two.Bytes().size() / 2));
    // Reads, but the code Windows-1252 leaves undefined cannot be written back.
    std::string undefined = two.Bytes();
    // Replaces the P of the first match and leaves the length as it was, so no length in the
    // stream becomes wrong. The text must occur in the stream: without a match find returns npos,
    // which is no valid index.
    undefined[undefined.find("Praxis")] = '\x9D';
    Regression("referrer_stream", "undefined-cp1252-code", undefined);
}

// --- Holter analysis blob ------------------------------------------------------

// The analysis of `beats` beats of about a second in a one-hour recording,
// with events and the four statistics, in the header version of the two
// flags. The heart-rate variability holds intervals only: the Poincare
// block of a calculated one is 49 MB.
std::string HolterAnalyse(bool statOrgSave, bool eStatOrgSave, int beats)
{
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    TLangzeitEKG l("", nullptr, nullptr, false);
    l.SetzeAufnahmeParameter("Rekorder", beginn, beginn + 1.0 / 24, 1, 2, 200, 0.0);
    // Channel count, bytes per point and rate repeat what SetzeAufnahmeParameter was given: 1, 2
    // and 200. The sample and byte numbers below are worked out from these, so they must be
    // changed together.
    l.lzrhHeader.dBeginn = beginn;
    l.lzrhHeader.nBytesProPunkt = 2;
    l.lzrhHeader.nKanalAnzahl = 1;
    l.lzrhHeader.nAbtastRate = 200;
    l.SetnAnalyseKanal(1);
    l.bStatOrgSave = statOrgSave;
    l.bEStatOrgSave = eStatOrgSave;
    _TLZEKGAnalyseHeader& h = l.lzahHeader;
    h.nMagic = kMRVN;
    // 180 seconds at 200 samples are 36000 samples, and at 2 bytes each 72000 bytes. The analysis
    // end set below is the same 180 seconds after the start.
    h.nLetzterSample = 200 * 180;
    h.nAnalyseBytes = h.nLetzterSample * 2;
    fuzz::SetAnalyseDefaults(h);
    l.dtAnalyseBeginn = beginn;
    l.dtAnalyseEnde = beginn + 180 / 86400.0;
    int r = 100;
    for (int i = 0; i < beats; ++i) {
        // Distances of 190 to 214 samples, at 200 per second 0.95 to 1.07 seconds. 120 beats end
        // before sample 26000 and so stay inside the 36000 analysed ones.
        const int rr = 190 + (i * 7) % 25;
        // Beats 30, 70 and 110 get the letter V, the others N. A run of 40 beats therefore
        // contains a single V.
        l.ekgklKomplexe->Add(
            new TEKGKomplex(r, 1, i % 40 == 30 ? 'V' : 'N', 0, 0, rr, 20, 40, 8, 8, {}, false));
        r += rr;
    }
    // The order counts: first the beats, then the event lists and the statistics made from the
    // filled analysis, then the variability, and last the blob. Whatever is set after
    // AnalyseDatenVonListeInBlob would be missing from the returned bytes.
    l.SonderKomplexEreignisListenErzeugen(false);
    l.StatistikNeu(60, false, 10, 100);
    l.StatistikEditNeu();
    l.StatistikTrendNeu(60, false, 10, 100);
    l.StatistikOrgSaveNeu();
    l.EStatistikOrgSaveNeu();
    HrvFuellen(*l.hrvcBerechnung, 180, 60);
    l.AnalyseDatenVonListeInBlob();
    TStream& s = *l.bdAnalyse->EsName("Inhalt")->stmAktuell;
    return s.ReadBytes(s.Size());
}

void HolterSeeds()
{
    const char* name = "holter_analysis";
    Seed(name, "version-4", HolterAnalyse(false, false, 120));
    const std::string v6 = HolterAnalyse(true, true, 120);
    Seed(name, "version-6", v6);
    // Cut to 200 bytes of header, a count of 4 bytes and 40 beats of 32 bytes, 1484 in all, so the
    // stream ends right behind the beats.
    Seed(name, "version-5-beats-only", HolterAnalyse(true, false, 40).substr(0, 200 + 4 + 40 * 32));
    Seed(name, "header-only", v6.substr(0, 200));
    // A time-course section of a foreign layout read into an examination
    // that held rows kept their count over none.
    std::string fremd = v6;
    // The last four bytes of the 200-byte header tell where the time-course section begins. They
    // are copied out with memcpy because a position in a string need not be aligned for an
    // int32_t.
    int32_t verlauf;
    std::memcpy(&verlauf, v6.data() + 196, 4);
    // Four bytes replace four, so the sections behind this one stay where the header says they
    // are.
    fremd.replace(std::size_t(verlauf), 4, "XXXX");
    Regression(name, "time-course-foreign", fremd);
    // Analysed bytes of 124 days in a one-hour recording: statistics of at
    // most 31 days are built.
    std::string lang = v6;
    PatchInt(lang, 40, INT_MAX);
    Regression(name, "analysed-bytes-int-max", lang);
}

// --- training group place lists ------------------------------------------------------

void TrainingGroupSeeds()
{
    const char* name = "training_group_places";
    // Keys, a 0xFF byte, names.
    Seed(name, "three-places",
         "P00000001\r\n\r\nP00000003\r\n\xFF" +
             Cp1252FromUtf8Exact("Muster, Max\r\n\r\nMüller, Anna\r\n"));
    std::string keys, namen;
    // Keys P1001 to P1034 and as many names, collected apart because the format wants all keys
    // first and the names behind the one 0xFF byte.
    for (int i = 1; i <= 34; ++i) {
        keys += "P" + std::to_string(1000 + i) + "\r\n";
        namen += "Name" + std::to_string(i) + ", Vorname\r\n";
    }
    Seed(name, "34-places", keys + "\xFF" + namen);
    // The keys are divided by a lone CR, a lone LF and the pair in reverse order, and only one
    // name follows them, so the two halves don't match in number.
    Seed(name, "lone-cr-and-lf", std::string("A\rB\nC\n\rD") + "\xFF" + "x\r\n");
}

// --- training evaluation data --------------------------------------------------------

void TrainingEvaluationSeeds()
{
    const char* name = "training_evaluation_data";
    using S = TRTAuswDatenSatz;
    // The count in the header and the number of records written are separate arguments, so a blob
    // can promise more than it holds.
    const auto blob = [](int32_t version, int32_t anzahl, int saetze) {
        TMemoryStream out;
        TRTAuswDatenKopf k;
        k.nVersion = version;
        k.nAnzahl = anzahl;
        k.nBorgMaske = 3;
        k.Write(out);
        for (int i = 0; i < saetze; ++i) {
            S s;
            const double beginn = EncodeDate(2024, 3, 2 + i) + EncodeTime(9, 5, 0, 0);
            s.SetDouble(S::ofsBeginn, beginn);
            // The same half hour in two units: 30 / 1440 of a day for the end and the phase
            // length, plain 30.0 minutes for the length.
            s.SetDouble(S::ofsEnde, beginn + 30 / 1440.0);
            s.SetDouble(S::ofsDauer, 30.0);
            s.SetDouble(S::ofsPhasenDauer, 30 / 1440.0);
            // The first record has a text with an umlaut, which takes two bytes in UTF-8 but one
            // in Windows-1252; the second has plain ASCII.
            s.SetText(S::ofsTrainingsart, S::lenTrainingsart, i ? "TRBFKL" : "Übung");
            s.SetInt32(S::ofsMaxLast, 75 + i);
            s.SetInt32(S::ofsBelastungsPuls, 110);
            s.SetInt32(S::ofsLastDurchschnitt, 60);
            s.SetInt32(S::ofsRampe, 2);
            s.SetByte(S::ofsAktiv, 1);
            s.Write(out);
        }
        return out.Bytes();
    };
    Seed(name, "two-trainings", blob(5, 2, 2));
    Seed(name, "empty", blob(5, 0, 0));
    // The header promises 3 trainings and 2 follow, so the reader comes to the end of the data
    // within its count.
    Seed(name, "version-4-count-beyond", blob(4, 3, 2));
}

// --- free-table text files -------------------------------------------------------------

void LoadProfileFileSeeds()
{
    const char* name = "load_profile_files";
    // The ending only tells which table the rows are meant for. LoadProfileFilesFuzz.cpp takes
    // each input through its four tables, so rows of two, four and five columns also reach tables
    // of another width.
    Seed(name, "steps.FRF", "1,20,50,120\r\n2,0,0,0\r\n3,10,100,60\r\n");
    Seed(name, "times.LBD", "1,10\r\n2,5\r\n3,10\r\n4\r\n");
    Seed(name, "profile.TRF", "1,10,50,60,0\r\n2,20,80,120,2\r\n");
    std::string viele;
    // Counts down so that the row numbers arrive in reverse. The first line, for 60, is
    // 60,0,180,60,0.
    for (int i = 60; i >= 1; --i)
        viele += std::to_string(i) + "," + std::to_string(i * 7 % 30) + "," +
                 std::to_string(i * 13 % 200) + "," + std::to_string(i * 11 % 300) + "," +
                 std::to_string(i % 3) + "\r\n";
    Seed(name, "60-rows-backwards.TRF", viele);
    // Rows 1 and 2 are missing, numbers are left out, one value is a letter, a row number is
    // negative, and 2147483648 is one more than an int32_t holds. Line ends are mixed, and the
    // last line has none.
    Seed(name, "gaps.TRF", "3,30,100,120\r\n,,5\r\n\r\n5,30\n,,7,8,9\n-4,x,2147483648");
}

// --- Holter recording --------------------------------------------------------------

// The stored signal of a recording of 1 channel, 2 bytes per point, 200 per
// second: raw header (or the library's header), patient-event and pacemaker
// blocks, then the recorder's bytes.
std::string HolterSignal(int marker, int spikes, const std::string& rekorder, bool hes)
{
    // The two parameters say how many of these entries are used, so marker may be at most 2 and
    // spikes at most 3.
    static const int kMarker[] = {200, 20000};
    static const int kSpikes[] = {10, 20, 3000};
    const TDateTime beginn = EncodeDate(2021, 2, 3) + EncodeTime(8, 15, 0, 0);
    TLangzeitEKG l("", nullptr, nullptr, hes);
    // Both position lists and their counts are given here and again below. The two places must
    // agree, because the first call sets up the header data for the blocks that SetzePatEventData
    // and SetzePacerData write after the signal is loaded.
    l.SetzeHeaderSonderDatenAufnPar("Rekorder", 2, 0, beginn, beginn + 1.0 / 24, 1, 2, 200, 0.0025,
                                    kMarker, marker, kSpikes, spikes, hes);
    if (hes)
        MakeComponent<THESInterpretation>()->FillHeader(l.abHESHeader.data(), "PAT-1", 'M', 20000,
                                                        50, 80, 180, beginn, false, 0, 3, 5000,
                                                        4900, 12, 5000, 50, 4, 74, 0);
    l.LoadFromFile(fuzz::TempFile("rekorder.dat", rekorder), 0, false);
    l.SetzePatEventData(kMarker, marker, nullptr);
    l.SetzePacerData(kSpikes, spikes);
    TStream& s = *l.bdSignal->EsName("Inhalt")->stmAktuell;
    // Back to the start before reading, as the calls above have worked on the same stream.
    s.SetPosition(0);
    return s.ReadBytes(s.Size());
}

// Samples of 2 bytes rising from the zero line 2048.
std::string Samples(int frames, int kanaele)
{
    std::string b;
    for (int t = 0; t < frames; ++t)
        for (int c = 0; c < kanaele; ++c) {
            // Values run from 2048 to 2347 and are stored low byte first: frame 1 of channel 0 is
            // 2055, or 0x0807, and becomes 07 08. The channels of a frame lie side by side, each
            // 100 above the one before it until the remainder wraps.
            const int v = 2048 + (t * 7 + c * 100) % 300;
            b += char(v & 0xFF);
            b += char(v >> 8);
        }
    return b;
}

// The two bytes before the file: channels 1 + q % 3, bytes per point
// 2 - q / 3 % 2, stretches of 1 + q / 6 frames; imported in raw-file mode
// with the top bit.
std::string Werte(int q, bool rawFile = false)
{
    // q has to stay below 0x8000, because the top bit is taken by the mode and two bytes are all
    // there is. For 6 * 49 = 294: 294 % 3 is 0, so 1 channel; 98 % 2 is 0, so 2 bytes; 294 / 6 is
    // 49, so 50 frames.
    const int p = q | (rawFile ? 0x8000 : 0);
    return std::string{char(p & 0xFF), char(p >> 8)};
}

void HolterRawFileSeeds()
{
    const char* name = "holter_raw_file";
    const std::string einKanal = Werte(6 * 49);  // 1 channel, 2 bytes, stretches of 50
    const std::string signal = HolterSignal(2, 3, Samples(400, 1), false);
    Seed(name, "stored-signal", einKanal + signal);
    Seed(name, "header-only", einKanal + HolterSignal(0, 0, "", false));
    Seed(name, "library-recording", einKanal + HolterSignal(0, 0, Samples(300, 1), true));
    // A recorder's file with its own raw header, 2 channels of 1 byte.
    std::string eigen =
        std::string("MRVN") + std::string("\x48\0\0\0\x01\0\0\0", 8) + std::string(60, '\x11');
    // The header in front is 4 + 8 + 60 = 72 bytes long, the 0x48 of its second field. That middle
    // piece is built with its length given, as it contains zero bytes that would otherwise end it.
    // The first channel swings above 128 and the second below, so mixed-up channels would show.
    for (int t = 0; t < 500; ++t)
        eigen += std::string{char(128 + t % 50), char(128 - t % 30)};
    // 6 * 16 + 4 is 100: 100 % 3 is 1, so 2 channels; 33 % 2 is 1, so 1 byte per point; 100 / 6 is
    // 16, so stretches of 17 frames.
    Seed(name, "recorder-file-own-header", Werte(6 * 16 + 4, true) + eigen);
    Seed(name, "raw-file-import", Werte(6 * 49, true) + Samples(400, 1));

    std::string jenseits = signal;  // data offset beyond the signal's end
    // The offset is counted in the signal alone, without the two bytes of einKanal, which are put
    // in front only afterwards.
    PatchInt(jenseits, 64, int32_t(signal.size()) + 4);
    Regression(name, "data-offset-beyond-end", einKanal + jenseits);
    std::string spikes = signal;  // more spikes than the block has room for
    PatchInt(spikes, 56, INT_MAX);
    Regression(name, "pacer-count-int-max", einKanal + spikes);
}

// --- interpretation-library result files ----------------------------------------

void HolterResultFileSeeds()
{
    const char* name = "holter_result_files";
    const std::string st =
        "HES STF 1\r\nZeit Ableitungen\r\nms uV\r\n"
        "1000 2 1000 4 5 6 7 29999 9 10 11 12 -500 14 15 16\r\n"
        "2600 2 50 4 5 6 7 29999 9 10 11 12 0 14 15 16\r\n";
    const std::string beats = "HES BTF 1\r\n1 1000 1\r\n2 1800 10\r\n3 2600 5\r\n4 3400 0\r\n";
    const std::string events =
        "HES ETF 1 0\r\n1 9999 50 1000\r\n2 10000 50 2000\r\n3 12000 50 1000\r\n"
        "4 13000 51 500\r\n5 13500 50 500\r\n6 20000 30 800\r\n7 20000 51 1000\r\n";
    const std::string qt =
        "HES QTF 1 0\r\n10000 0 0 70\r\n12000 0 0 80\r\n13000 0 0 90\r\n13500 0 0 80\r\n"
        "20000 0 0 29999\r\n";
    // The four files are joined in a fixed order, beats, ST, events, QT. The seed below keeps that
    // order with files reduced to a header, blank lines, or a last row without a line end.
    Seed(name, "beats-and-events", fuzz::Joined({beats, st, events, qt}));
    Seed(name, "no-line-ends",
         fuzz::Joined(
             {"HES BTF 1\n1 1000 1\n2 1800 10", "HES STF 1\n\n\n", "HES ETF 1 0", "HES QTF 1 0"}));
}

// --- blood-pressure measurements ---------------------------------------------------

std::string BlutdruckBlob(const std::vector<TLBDMMesswert>& messwerte)
{
    TLangzeitBlutdruckMessung u("QSPATIENT1", nullptr);
    for (std::size_t i = 0; i < messwerte.size(); ++i)
        u.Messwerte[i] = messwerte[i];
    // The array doesn't tell how much of it is filled, so the count must be set before the blob is
    // made from it.
    u.AnzahlRoh = int32_t(messwerte.size());
    u.MessDatenVomArrayInBlob();
    TStream& s = *u.bdMessdaten->EsName("Inhalt")->stmAktuell;
    s.SetPosition(0);
    // Two raw doubles, 16 bytes, go in front of the blob: 6:30 and 22:00 as parts of a day, about
    // 0.271 and 0.917.
    const double phasen[2] = {EncodeTime(6, 30, 0, 0), EncodeTime(22, 0, 0, 0)};
    return std::string(reinterpret_cast<const char*>(phasen), sizeof phasen) +
           s.ReadBytes(s.Size());
}

TLBDMMesswert Messwert(TDateTime wann, int sys, int dias, int puls, bool aus = false)
{
    // The braces set each member to zero first, so members not named below have a fixed value and
    // the seeds come out the same on each run.
    TLBDMMesswert m{};
    m.dtZeitpunkt = wann;
    m.nSys = sys;
    m.nDias = dias;
    m.nPuls = puls;
    m.bAusgeschlossen = aus;
    return m;
}

void BloodPressureSeeds()
{
    const char* name = "blood_pressure_blob";
    std::vector<TLBDMMesswert> tag;
    // i / 96.0 of a day is 15 minutes. Entry 30 is 7:30 with 140, 80 and 60, and the excluded ones
    // are 3, 20, 37, 54, 71 and 88, so none of the three reused below is among them.
    for (int i = 0; i < 96; ++i)  // a day, every quarter of an hour
        tag.push_back(Messwert(EncodeDate(2016, 3, 12) + i / 96.0, 110 + i % 40, 70 + i % 20,
                               60 + i % 30, i % 17 == 3));
    Seed(name, "one-day", BlutdruckBlob(tag));
    Seed(name, "three", BlutdruckBlob({tag[30], tag[31], tag[32]}));
    Seed(name, "empty", BlutdruckBlob({}));
    std::vector<TLBDMMesswert> unendlich = {tag[30], tag[31], tag[32]};
    // Only the middle time is infinite; with ordinary times on both sides, the differences to both
    // neighbours become infinite too.
    unendlich[1].dtZeitpunkt = HUGE_VAL;
    Regression(name, "infinite-time", BlutdruckBlob(unendlich));
}

// --- fitness-test blobs --------------------------------------------------------------

std::string FitnessBlobs(TIPNAuswStruct& s)
{
    TIPNParAusw r;
    r.FillFields(&s);
    std::vector<std::string> blobs;
    // FillFields has to run first, as it turns the struct into these fields. The order of the
    // names is the order in which the parts are joined, and the version 2 seed below relies on it
    // with its two empty parts.
    for (const char* blob : {"HFMerker", "HFMerkerEd", "Frei"}) {
        TStream& b = *r.EsName(blob)->stmAktuell;
        b.SetPosition(0);
        blobs.push_back(b.ReadBytes(b.Size()));
    }
    return fuzz::Joined(blobs);
}

void FitnessTestSeeds()
{
    const char* name = "fitness_test_blobs";
    TIPNAuswStruct s{};
    s.Org.nHFMerkerAnzahl = 12;
    for (int i = 0; i < 12; ++i)
        s.Org.HFMerker[i] = 80 + i * 7;
    // Copied while the list is set but the ratings and extension values are not, so those stay
    // zero in Ed unless set below. Its count is then cut to 3, although the array still holds all
    // 12 values, 80 to 157.
    s.Ed = s.Org;
    s.Ed.nHFMerkerAnzahl = 3;
    s.Org.Beurteilung = 'B';
    s.Ed.Beurteilung = 'C';
    s.Org.nFrei1 = 4;
    s.Org.fFrei1 = 1.5f;
    s.Ed.nFrei2 = 7;
    Seed(name, "lists-and-extension", FitnessBlobs(s));
    TIPNAuswStruct leer{};
    // A count of -1 stands for no list, which is another case than a list with no entries.
    leer.Org.nHFMerkerAnzahl = leer.Ed.nHFMerkerAnzahl = -1;
    Seed(name, "no-lists", FitnessBlobs(leer));
    // Extension values of the older version 2.
    TMemoryStream frei;
    // Five integers and two singles, 28 bytes, with the version number first. Both heart-rate
    // lists before them are empty.
    for (int32_t v : {2, int('A'), int('B'), 1, 2})
        frei.WriteInt32(v);
    frei.WriteSingle(0.5f);
    frei.WriteSingle(0.25f);
    Seed(name, "extension-version-2", fuzz::Joined({"", "", frei.Bytes()}));
}

// --- anamnesis and diagnosis --------------------------------------------------------

void AnamnesisSeeds()
{
    const char* name = "anamnesis_blobs";
    // The anamnesis record is given a pointer to the patient, so the patient is declared first and
    // is destroyed last.
    TPatient p(awKeine, nullptr, false);
    TPatADat a(&p);
    a.padDiag.bAP = true;
    a.padDiag.nGE = 2;
    a.padDiag.nNYHA = 3;
    a.padDiag.asTexte[TPatADatDiagStruct::txVitien] = "Aortenstenose";
    a.padDiag.asTexte[TPatADatDiagStruct::txDSonstige] = "Zustand nach Bypass-OP, Größe";
    a.padMedik.bBetaBlocker = true;
    a.padMedik.asMSonstige = "ASS 100";
    a.padEcho = {0, true, 55, 1, 2, 3};
    a.padBEKG.bBEKG = true;
    a.padBEKG.nMaxHF = 140;
    p.asDiagnose = "KHK, Zustand nach Bypass-OP";
    p.SetnRhythmus(2);
    // The blobs are read only after both records have had their BeforeWrite, because the values
    // above were set in plain members and not in the streams.
    a.BeforeWrite(nullptr, nullptr);
    p.BeforeWrite(nullptr, nullptr);
    std::vector<std::string> blobs;
    for (const char* blob : {"Diagnosen", "Medikamente", "Echo", "BEKG"}) {
        TStream& b = *a.EsName(blob)->stmAktuell;
        b.SetPosition(0);
        blobs.push_back(b.ReadBytes(b.Size()));
    }
    // The fifth part comes from the patient and not from the anamnesis record. The empty seed has
    // five parts for the same reason.
    TStream& d = *p.EsName("Diagnose")->stmAktuell;
    d.SetPosition(0);
    blobs.push_back(d.ReadBytes(d.Size()));
    Seed(name, "filled", fuzz::Joined(blobs));
    Seed(name, "empty", fuzz::Joined({"", "", "", "", ""}));
}

// --- services file ---------------------------------------------------------------------

void ServicesSeeds()
{
    const char* name = "services_file";
    Seed(name, "services",
         "# Network services\ntcpmux\t\t1/tcp\nftp\t\t21/tcp\ngds_db\t\t3050/tcp\n" +
             FbServicesLine(30500) + "\n");
    // The same service twice with different ports, the second line indented and with a comment
    // behind it, then a name that merely begins with the one looked for. The last line has no line
    // end.
    Seed(name, "crlf-two-lines",
         "kr_fb 3051/tcp\r\n\r\n  kr_fb\t30500/tcp # zweite\r\nkr_fbx 1/tcp");
}

// --- the mark of a save cut off, lists of pasted HTML ---------------------------

void SaveMarkSeeds()
{
    const char* name = "save_mark";
    TSaveMark mark = NewSaveMark();
    mark.workstation = "empfang-2";
    mark.user = "mueller";
    mark.copy = "/home/mueller/.local/share/orvano/Sicherungskopien/zuweiser.dat.0123";
    const std::string line = SaveMarkBytes(mark);
    // The mark stands in front of ordinary content. The next two seeds damage it: one stops
    // halfway through, the other has two foreign bytes written over its beginning, with the length
    // unchanged.
    Seed(name, "marked", line + "kr_fb 30500/tcp\n");
    Seed(name, "cut-in-the-mark", line.substr(0, line.size() / 2));
    Seed(name, "short-over-the-mark", "ab" + line.substr(2));
    // The fields contain what could upset a line of named fields: a space, text that looks like
    // two more fields, a letter outside ASCII, and a rest that is no mark.
    Seed(name, "fields",
         fuzz::Joined(
             {"arbeits platz", "benutzer=x kopie=y", "/tmp/k\u00f6pie", "# kein Zeichen\n"}));
}

void FileStateSeeds()
{
    const char* name = "file_state";
    const std::string buch = "\x01\0\0\0\x02\0\0\0" + std::string(600, 'z');
    const std::string dienste = "# Network services\nkr_fb 3050/tcp\n";
    Seed(name, "two-contents", fuzz::Joined({buch, dienste}));
    // 3000 bytes against 6, so what the short content leaves of the long one is by far the larger
    // part.
    Seed(name, "short-over-long", fuzz::Joined({std::string(3000, 'a'), "1,50\r\n"}));
    const TSaveSteps save(buch, dienste);
    // This seed and the next two are moments of one save from buch to dienste: the old content as
    // the save begins, the marked file, and the new content with only the cut still to come.
    Seed(name, "begun", save.With(buch, false));
    Seed(name, "marked", save.Marked(true));
    Seed(name, "done-but-for-the-cut", save.With(dienste, true));
    Seed(name, "cut-off-by-an-earlier-version", SaveMarkBytes(NewSaveMark()) + dienste);
    // Start, length and hash of the saved content; here the stretch covers all of dienste.
    const TFileStretch saved{0, dienste.size(), ContentHash(dienste)};
    const std::string copy = KeptCopyBytes(buch, ContentHash(buch), NewSaveMark(), saved);
    Seed(name, "kept-copy", copy);
    // Kept copies damaged: a byte of their content, of the length their
    // block names, or their block cut short.
    const auto changed = [](std::string bytes, std::size_t at) {
        // bytes is a copy, so the intact kept copy can be used for each case. XOR with 0x5a always
        // gives another byte.
        bytes[at] = char(bytes[at] ^ 0x5a);
        return bytes;
    };
    Seed(name, "kept-copy-content-damaged", changed(copy, 10));
    // Five is the length of the searched text, so the first character of its value is hit. rfind
    // looks from the end, where the block stands, in case the content has the same text. If the
    // writer renames the field, npos + 5 wraps round to 4 and a content byte is changed instead.
    Seed(name, "kept-copy-block-damaged", changed(copy, copy.rfind(" neu=") + 5));
    // Cuts in front of this field. If the text were not found, substr with npos would return the
    // whole copy and the seed would no longer be cut.
    Seed(name, "kept-copy-cut-in-its-block", copy.substr(0, copy.rfind(" vorher=")));
    // The content that is kept is itself a file with a mark in it, so two marks from different
    // saves meet in one copy.
    const std::string cut = save.Marked(true);
    Seed(name, "kept-copy-of-a-file-cut-off",
         KeptCopyBytes(cut, ContentHash(cut), NewSaveMark(), saved));
}

void HtmlListSeeds()
{
    const char* name = "html_list_starts";
    Seed(name, "start-3.html", "<ol start=3><li>drei</li><li>vier</li></ol>");
    // The attribute appears in capitals, with single quotes and beside an unquoted style, inside a
    // list that has its own start. The last list has none, so a reader that pairs numbers with
    // lists by order must count it too.
    Seed(name, "nested-styles.html",
         "<ol start=\"2\" style=\"color:red\"><li>a<ol START='7' style=margin:0><li>b</li></ol>"
         "</li></ol><ol><li>eins</li></ol>");
    Seed(name, "in-a-table.html",
         "<table><tr><td><ol start=-4 type=a><li>x</li></ol></td></tr></table>");
    // Three keywords that name no colour of their own, beside one real colour, #ff0, which has to
    // be kept.
    Seed(name, "backgrounds-of-no-colour.html",
         "<p style=\"background:inherit\"><span style=\"background-color:currentcolor\">a"
         "</span></p><table bgcolor=unset><tr><td style=\"background:initial\">b</td>"
         "<td bgcolor=#ff0>c</td></tr></table>");
    // Alpha is written as 0, 0.5 and 50%, and the angle with and without deg. The fully
    // transparent ones must be told from rgb(255 255 0), which has no alpha and is opaque.
    Seed(name, "colours-space-notation.html",
         "<p><span style=\"background-color: rgb(0 0 0 / 0)\">a</span><span "
         "style=\"background: hsl(60 100% 50% / 0)\">b</span><span style=\"color: rgb(255 255 0 "
         "/ 0.5)\">c</span></p><table><tr><td style=\"background-color: rgb(255 255 255 / "
         "0)\">d</td><td style=\"background-color:rgb(255 255 0)\">e</td><td "
         "style='background: hsl(60deg 100 50 / 50%) !important'>f</td></tr></table>");
    Seed(name, "colours-comma-notation.html",
         "<table style=\"background-color: rgba(255, 255, 0, 0.5)\"><tr style=\"color: "
         "rgb(100%, 0%, 0%)\"><td style=background:rgba(0,0,0,0)>a</td><td style=\"color: "
         "hsla(240, 100%, 50%, .25)\">b</td></tr></table>");
    // Hex with alpha in both lengths: #ffff0080 has alpha 0x80, about half, and #ff08 is short for
    // #ffff0088. #0000 is wholly transparent and stands between other parts of a background.
    Seed(
        name, "colours-hex-and-names.html",
        "<table bgcolor=\"#ffff0080\"><tr><td bgcolor=#ff08>a</td><td BGCOLOR='rgb(255 255 "
        "0)'>b</td><td style=\"background: url(a.png) #0000 no-repeat\">c</td></tr></table><p><font "
        "color=\"#0000ff80\">d</font><span style=\"color: Yellow; background: "
        "rebeccapurple\">e</span></p>");
    // Colour functions of newer CSS, a variable, and an rgb with two of its three numbers.
    Seed(name, "colours-unread.html",
         "<p style=\"background: lab(50% 40 59)\"><span style=\"color: oklch(70% 0.1 60); "
         "background-color: var(--x)\">a</span><font color=\"color-mix(in srgb, red, "
         "blue)\">b</font></p><table><tr><td bgcolor=\"rgb(1 2)\">c</td></tr></table>");
    // Colours in a style sheet, in a print rule and in a CSS comment, which is no rule at all. In
    // the cell's style the semicolons of &quot; belong to the entity; one taken for the end of a
    // declaration would split the font name.
    Seed(name, "colours-style-rules.html",
         "<html><head><style>td { background-color: rgb(0 0 0 / 0) } @media print { p { color: "
         "#f00a } } /* { color: rgb(0 0 0 / 0) } */</style></head><body><p>a</p><table><tr><td "
         "style=\"font-family: &quot;Arial&quot;; background: hsl(0 100% 50% / 0)\">b</td></tr>"
         "</table></body></html>");
}

}  // namespace

// Ends with 2 when the folder is not given, before anything is written. An exception from a seed
// function is not caught here, so the closing message appears only if all of them returned.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds TESTS_FUZZ_FOLDER\n";
        return 2;
    }
    // Must come before the first seed function, since Put builds each path from it.
    gTop = argv[1];
    fuzz::QuietEnvironment();
    HrvSeeds();
    RecordSeeds();
    // This call and the two for pictures and tables fill the same corpus/rtf folder. Their file
    // names must stay different, or the later call would replace the earlier seed.
    TextSeeds();
    JpegSeeds();
    RtfPictureSeeds();
    RtfTableSeeds();
    BlobSeeds();
    ReferrerSeeds();
    TrainingParameterSeeds();
    HolterSeeds();
    TrainingGroupSeeds();
    TrainingEvaluationSeeds();
    LoadProfileFileSeeds();
    HolterRawFileSeeds();
    HolterResultFileSeeds();
    BloodPressureSeeds();
    FitnessTestSeeds();
    AnamnesisSeeds();
    ServicesSeeds();
    SaveMarkSeeds();
    FileStateSeeds();
    HtmlListSeeds();
    std::cout << "seeds written under " << gTop << "\n";
    return 0;
}
