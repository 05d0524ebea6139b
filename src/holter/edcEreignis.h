#pragma once

#include <cstdint>
#include <string>

#include "holter/EKGEreignisArt.h"
#include "platform/rtl/Object.h"

class TStream;

// One Holter event. Events that belong to beats hold the main-list indices
// of their first and last beat; events known only by their time hold
// -(sample position) in nBeginn and nEnde.
class TEKGEreignis : public TObject {
public:
    // Kind -1, empty description, nBeginn, nEnde, nAnzahl, nHF -1, nDauer 0.
    TEKGEreignis() = default;
    TEKGEreignis(_TEKGEreignisArt eArt, std::string asBeschreibung, int nBeginn, int nEnde,
                 int nAnzahl, int nHF, int nDauer, bool bAuto, bool bStreifen, uint8_t nReserve);
    // Copies the values (Assign); the copy belongs to no list.
    TEKGEreignis(const TEKGEreignis& other);
    TEKGEreignis& operator=(const TEKGEreignis&) = delete;

    // Copies description, the five numbers, the four flag bytes and the
    // kind; null changes nothing.
    virtual void Assign(const TEKGEreignis* other);

    // The description, or the kind's name when it is empty.
    std::string GetasBeschreibung() const;

    // The event record; the description as CP1252, at most 255 bytes.
    // False on a null stream or a stream error.
    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);

    // Event code of the interpretation library: 50 for kind 23, 51 for 24,
    // -1 otherwise.
    static int GetHESEreignisCode(int eArt);

    std::string asBeschreibung;
    int32_t nBeginn = -1;
    int32_t nEnde = -1;
    int32_t nAnzahl = -1;
    int32_t nHF = -1;    // beats per minute; -1 none
    int32_t nDauer = 0;  // samples; -1 none
    bool bAuto = false;  // found by the analysis
    bool bStreifen = false;
    uint8_t nReserve = 0;
    bool bDrucken = false;
    _TEKGEreignisArt eArt = _TEKGEreignisArt(-1);

    // Held by a list that owns it (see TEKGEreignisList); not copied.
    bool GetbInEigentuemerListe() const { return bInEigentuemerListe_; }

private:
    friend class TEKGEreignisList;
    bool bInEigentuemerListe_ = false;
};

// Name of an event kind (string 15200 + kind).
std::string EreignisArtName(int eArt);

// Sort orders; negative when a goes first. Nulls sort last or first as noted.
using TEreignisVergleich = int (*)(const TEKGEreignis* a, const TEKGEreignis* b);
int EreignisVergleichBeginn(const TEKGEreignis* a,
                            const TEKGEreignis* b);  // nBeginn, eArt; nulls last
int EreignisVergleichBeginnAbs(const TEKGEreignis* a,
                               const TEKGEreignis* b);  // |nBeginn|, eArt; nulls last
int EreignisVergleichManAuto(const TEKGEreignis* a,
                             const TEKGEreignis* b);  // manual first, |nBeginn|, eArt; nulls last
int EreignisVergleichHFAb(const TEKGEreignis* a,
                          const TEKGEreignis* b);  // nHF descending; nulls first
int EreignisVergleichHFAuf(const TEKGEreignis* a,
                           const TEKGEreignis* b);  // nHF, |nBeginn|; nulls last
int EreignisVergleichHFAbBeginn(const TEKGEreignis* a,
                                const TEKGEreignis* b);  // nHF descending, |nBeginn|; nulls first
int EreignisVergleichDauerAuf(const TEKGEreignis* a, const TEKGEreignis* b);  // nDauer; nulls first
int EreignisVergleichDauerAb(const TEKGEreignis* a,
                             const TEKGEreignis* b);  // nDauer descending; nulls last
