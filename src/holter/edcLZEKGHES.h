#pragma once
// One row of tbLZEKGHES_: the interpretation library's files of a Holter
// examination, one blob per file kind. Decoupling writes the blobs out as
// the files the library reads and writes, in a working folder of its own;
// coupling takes the files back into the blobs.

#include <memory>

#include "db/record/object/edcDBObject.h"

class TPrivateTempFolder;
class TUntersuchung;
class THESInterpretation;

class TLZEKGHES : public TDBObject {
public:
    TLZEKGHES();
    ~TLZEKGHES() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning Holter examination; not owned

    // The archive's working folder with trailing slash: a folder of its own
    // under the temporary folder (mode 0700), made at the first call and
    // removed with the archive once its files are released.
    AnsiString GetasWorkingDir();

    // Every file kind in turn; false when any of them failed.
    bool EntkoppeleFiles();
    bool KoppeleFiles();
    // One blob out into working folder + FileName + extension, and one file
    // back in. Errors are shown in the error box and give false.
    bool EntkoppeleSingleFile(const AnsiString& property, const AnsiString& extension);
    bool KoppeleSingleFile(const AnsiString& property, const AnsiString& extension);

    // Writes the pacemaker file (the external patient id, then one line per
    // spike in ms) into the working folder and points "PaceMaker" at it.
    // Its name is returned; errors are raised.
    AnsiString ErzeugePacerSpikesFile(const int* spikes, int count, int samplingRate,
                                      const AnsiString& extId);

    // The owner's interpretation driver, or null.
    THESInterpretation* GethlsAnalyse();

    // Working folder + FileName + extension: the file of that kind. Raises
    // unless FileName is a bare file name.
    AnsiString DateiName(const AnsiString& extension);

private:
    void FilesFreigeben();

    std::unique_ptr<TPrivateTempFolder> folder_;
};

// The file kinds in the order decoupling and coupling handle them.
struct TLZEKGHESDatei {
    const char* property;
    const char* extension;
};
inline constexpr TLZEKGHESDatei kLZEKGHESDateien[] = {
    {"BeatTable", ".btf"}, {"EventTable", ".etf"},    {"QTInt", ".qtf"},
    {"ST", ".stf"},        {"UpdateBeats", ".ubf"},   {"UpdateEvents", ".uef"},
    {"SigEvents", ".sef"}, {"EventsPerHour", ".eph"}, {"NN", ".raf"},
    {"HRV", ".hrv"},       {"Summary", ".smy"},       {"FFT", ".fft"},
    {"LOMB", ".lmb"},      {"ARM", ".arm"},           {"PaceMaker", ".pmf"},
};
