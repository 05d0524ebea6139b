// The Holter raw-data file of a copy into the destination database.

#include "facade/zuzovRohdaten.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/keys/DatabaseMark.h"
#include "db/record/rawfile/RawFolderSweep.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/record/property/edcEigenschaft.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Files.h"
#include "records/edcUntersuchung.h"

namespace fs = std::filesystem;

namespace {

const StringTable kTexts{
    {15339, "Das LZEKG-Rohdatenfile %s konnte nicht nach %s kopiert werden!"},
    {15400, "Kopiere Langzeit-EKG-Rohdaten ..."},
};

constexpr std::size_t kSignalKind = 2;  // "ULZEKGSIGNAL"

// Sizes are compared first, so files of different length are never read. A file that cannot be
// opened or read counts as different.
bool GleicherInhalt(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // The failing call returns the largest integer, so one missing file shows as unequal sizes.
    // Two missing files would compare equal, which the check of ec catches.
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec)
        return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb)
        return false;
    char ba[65536], bb[65536];
    while (fa && fb) {
        fa.read(ba, sizeof ba);
        fb.read(bb, sizeof bb);
        // The last block is usually short: a file of 100000 bytes gives 65536 and then 34464, and
        // only gcount bytes are compared because the rest of the buffer is stale.
        if (fa.gcount() != fb.gcount() || !std::equal(ba, ba + fa.gcount(), bb))
            return false;
    }
    // Both streams must have stopped at their end; a read error also leaves the loop but without
    // eof.
    return fa.eof() && fb.eof();
}

// An empty path stays empty, since a lone "/" would name the root and the caller's test for an
// unset folder would miss it.
std::string MitTrenner(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

}  // namespace

bool GleicherOrdner(const std::string& a, const std::string& b)
{
    std::error_code ec;
    // This needs both folders to exist; the comparison of resolved paths below serves where one
    // does not yet.
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

bool KopiereRohdatei(const std::string& source, const std::string& target,
                     std::shared_ptr<TUnfinishedRawFile>& copy, const std::string& database)
{
    // An unfinished copy the caller still holds is let go first, so copy is null on every way out
    // except success.
    copy.reset();
    std::error_code ec;
    if (!fs::is_regular_file(source, ec))
        return false;
    if (fs::exists(target, ec))
        return GleicherInhalt(source, target);
    // A copy that broke off goes; a file someone else made meanwhile stays.
    std::shared_ptr<TUnfinishedRawFile> made;
    try {
        made = std::make_shared<TUnfinishedRawFile>(target, database);
    } catch (const EFCreateError&) {
        throw;  // the target's folder refuses it: told with why
    } catch (const std::exception&) {
        return false;
    }
    // Overwriting concerns only the unfinished file's own path. When the copy fails, made goes out
    // of scope and the partial file with it.
    if (!fs::copy_file(source, made->Path(), fs::copy_options::overwrite_existing, ec))
        return false;
    copy = std::move(made);
    return true;
}

bool TZuzOV::RohdateiInZielZeile(const std::string& name)
{
    return RawFileNamedByRow(*dmPat_->ibdbDestQuillstore, name);
}

// True also covers the cases with nothing to copy: no raw file in the row, an unset folder, or
// source and destination being the same folder. The copy handed back in kopie is still
// unpublished.
bool TZuzOV::KopiereRohdaten(TUntersuchung& u, std::shared_ptr<TUnfinishedRawFile>& kopie)
{
    TEigenschaft* inhalt = u.lDBObjects.at(kSignalKind)->EsName("Inhalt");
    const std::string quelle = MitTrenner(bUseAltDB ? GetasAltRawFilePath() : asRawFilePath());
    asDestRawFilePath = MitTrenner(asDestRawFilePath);
    if (!inhalt || !inhalt->bRawFile || quelle.empty() || asDestRawFilePath.empty() ||
        GleicherOrdner(quelle, asDestRawFilePath))
        return true;
    // The folder stored with the name is dropped, so "/old/RAW/a.dat" is looked up as quelle +
    // "a.dat".
    const std::string name = fs::path(inhalt->asRawFileName).filename().string();
    const std::string von = quelle + name, nach = asDestRawFilePath + name;
    std::string fehler = LoadStr(15339);
    // Each pass fills the first "%s" left, hence the source before the target.
    for (const std::string* teil : {&von, &nach})
        if (const auto at = fehler.find("%s"); at != std::string::npos)
            fehler.replace(at, 2, *teil);
    try {
        DBProgress(LoadStr(15400), "", "", -1);
        // Unknown while the destination cannot be asked: the copy's name
        // records it once published, and the sweep removes nothing.
        std::string ziel;
        try {
            ziel = RawFileDatabaseMark(*dmPat_->ibdbDestQuillstore);
        } catch (const std::exception&) {
        }
        // What copies that ended while storing left there.
        SweepRawFolder(
            asDestRawFilePath, [&ziel] { return ziel; },
            [this](const std::string& rohdatei) { return RohdateiInZielZeile(rohdatei); });
        if (!KopiereRohdatei(von, nach, kopie, ziel)) {
            ShowFacadeError(fehler);
            return false;
        }
    } catch (const Exception& e) {
        ShowFacadeError(fehler + "\n" + e.Message());
        return false;
    }
    return true;
}
