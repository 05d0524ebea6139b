#pragma once
// The referrer book of a fake facade, kept as the facade keeps it in its
// system parameter: one blob, read into a new book on each load and
// replaced by a save only as the facade's store does it.

#include <optional>
#include <string>
#include <vector>

#include "db/FakeZuzOV.h"
#include "platform/ui/MessageBox.h"
#include "records/ZuweiserAblage.h"
#include "records/edcZuweiserAdr.h"

class TdmPat;

struct ZuweiserBlob : IZuweiserAblage {
    std::string bytes;  // the stored blob; empty: none stored yet
    int loads = 0;
    std::vector<bool> saves;  // the flag of each save asked for
    int writes = 0;           // blobs replaced
    bool fails = false;       // every replacement fails (an error is shown)

    std::optional<std::string> Lesen() override { return bytes; }
    TBlobErsetzung Ersetzen(const std::optional<std::string>& gelesen,
                            const std::string& neu) override
    {
        if (fails) {
            MessageBox("Speichern fehlgeschlagen", "Fehler", MB_OK | MB_ICONERROR);
            return TBlobErsetzung::Fehler;
        }
        if (gelesen && *gelesen != bytes)
            return TBlobErsetzung::Veraendert;
        bytes = neu;
        ++writes;
        return TBlobErsetzung::Ersetzt;
    }

    void Attach(FakeZuzOV& facade, TdmPat* dm)
    {
        facade.ladeZuweiser = [this, dm] {
            ++loads;
            return ZuweiserLaden(*this, dm).release();
        };
        facade.speichereZuweiser = [this](TZuweiserAdressen* book, bool flag) {
            if (!book)
                return false;
            saves.push_back(flag);
            return ZuweiserSpeichern(*this, *book, flag);
        };
    }
};
