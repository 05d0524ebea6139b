/*
 * Moves the free tables to and from comma-separated text files and lets the user pick those files.
 * DateiWaehlen reads the last folder from the registry, shows the dialog and stores the folder
 * again. Import loads the whole text, turns it into rows of numbers with ZahlenLesen and only then
 * empties and refills the table. Export builds the whole text in memory before the file is
 * replaced.
 */
#include "training/FreiDateien.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Files.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Registry.h"
#include "platform/sys/System.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBox.h"
#include "training/FreiTabellen.h"

namespace {

constexpr const char* kWert = "asDir";

// The folder stored under the key; on first use the default folder, which
// is then stored. Empty when the settings cannot be read.
std::string OrdnerLesen(const char* schluessel)
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(schluessel, true))
            return {};
        if (reg.ValueExists(kWert))
            return reg.ReadString(kWert);
        const std::string ordner = LPVerzeichnis();
        reg.WriteString(kWert, ordner);
        return ordner;
    } catch (const ERegistryException&) {
        return {};
    }
}

void OrdnerSchreiben(const char* schluessel, const std::string& ordner)
{
    // A settings error is swallowed, so DateiWaehlen still returns the chosen file and merely the
    // folder is not remembered.
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKey(schluessel, true))
            reg.WriteString(kWert, ordner);
    } catch (const ERegistryException&) {
    }
}

std::vector<std::string> Zeilen(const std::string& text)
{
    std::vector<std::string> zeilen;
    std::string zeile;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR, LF and CR LF each end one line. An empty line in the middle is kept, but a line end
        // at the close of the text adds no further line: "a", CR LF, CR LF, "b", CR LF gives "a",
        // "" and "b".
        if (c == '\r' || c == '\n') {
            zeilen.push_back(std::move(zeile));
            // A moved-from string has no guaranteed content, so it is cleared before the next line
            // is collected.
            zeile.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            zeile += c;
        }
    }
    if (!zeile.empty())
        zeilen.push_back(std::move(zeile));
    return zeilen;
}

}  // namespace

std::string LPVerzeichnis()
{
    std::string ordner = ProgramDir() + "LP";
    if (!ForceDirectories(ordner)) {
        ordner = SettingsFolder() + "/LP";
        ForceDirectories(ordner);
    }
    return ordner;
}

std::string DateiWaehlen(const TDateiArt& art)
{
    std::string ordner = OrdnerLesen(art.Schluessel);
    TFileDialogRequest frage;
    frage.Title = LoadStr(art.Titel);
    frage.Filter = art.Filter;
    frage.DefaultExt = art.Endung;
    frage.InitialDir = ordner;
    frage.Save = art.Speichern;
    const std::string datei = ExecuteFileDialog(frage);
    if (!datei.empty())
        ordner = ExtractFilePath(datei);
    // After a cancel this writes back the folder read above.
    OrdnerSchreiben(art.Schluessel, ordner);
    return datei;
}

std::vector<std::vector<int32_t>> ZahlenLesen(const std::string& text,
                                              const std::vector<int32_t>& vorgaben)
{
    std::vector<std::vector<int32_t>> ergebnis;
    for (const std::string& zeile : Zeilen(text)) {
        // Each row starts as a copy of the defaults, so a token that is missing or fails to parse
        // leaves its default standing. An empty line therefore yields a row of defaults.
        std::vector<int32_t> werte = vorgaben;
        std::size_t feld = 0, pos = 0;
        while (feld < werte.size() && pos < zeile.size()) {
            // Skipping a comma does not advance the field, so an empty place cannot stand for a
            // field. With defaults 1, 2, 3 the line "5,,7" gives 5, 7, 3, while "5,x,7" gives 5,
            // 2, 7.
            if (zeile[pos] == ',') {
                ++pos;
                continue;
            }
            const std::size_t ende = std::min(zeile.find(',', pos), zeile.size());
            int wert = 0;
            if (TryStrToInt(std::string_view(zeile).substr(pos, ende - pos), wert))
                werte[feld] = wert;
            ++feld;
            pos = ende;
        }
        ergebnis.push_back(std::move(werte));
    }
    return ergebnis;
}

void TabelleImportieren(TMemoryTable& table, const std::string& datei,
                        const std::vector<int32_t>& vorgaben)
{
    // A file begun anew holds no rows: the table keeps its own.
    bool begonnen = false;
    TFreshStart leer;
    leer.loss =
        "Alle Zeilen der Datei gehen dabei verloren; sie ist danach leer, und die Tabelle "
        "bleibt, wie sie ist.";
    leer.replace = [&begonnen](const std::string& file, const std::string& content,
                               const TReplaceOptions& how) {
        ReplaceFile(file, content, how);
        // Set after ReplaceFile has returned, so an exception from it leaves the flag false.
        begonnen = true;
    };
    const std::optional<std::string> text = LoadSavedFile(datei, &leer);
    if (!text || begonnen)
        return;
    const std::vector<std::vector<int32_t>> zeilen = ZahlenLesen(*text, vorgaben);
    // The pause must begin before the first Append. Otherwise the new-row rule would renumber and
    // post rows while they are being filled; the rules return when the function ends.
    TNeueZeilenPause pause(table);
    TabelleLeeren(table, int(zeilen.size()));
    for (const std::vector<int32_t>& werte : zeilen) {
        table.Append();
        // Every row has as many values as vorgaben, so the table needs at least that many fields,
        // in the same order.
        for (std::size_t i = 0; i < werte.size(); ++i)
            table.Fields(int(i)).SetAsInteger(werte[i]);
        table.Post();
    }
}

void TabelleExportieren(TMemoryTable& table, const std::string& datei)
{
    std::string inhalt;
    // The walk moves the table's cursor and does not put it back. A closed table contributes no
    // rows, which leaves the text empty.
    JedeZeile(table, [&] {
        for (int i = 0; i < table.FieldCount(); ++i)
            inhalt += (i ? "," : "") + std::to_string(table.Fields(i).AsInteger());
        inhalt += "\r\n";
    });
    // A file that cannot take the table stays as it was.
    try {
        ReplaceFile(datei, inhalt);
        ShowUncopiedSaves();
    } catch (const EWriteError& e) {
        MessageBox(e.what(), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}
