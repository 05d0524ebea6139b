#pragma once
// The referrer book of a fake facade, kept as the facade keeps it in its
// system parameter: one blob, read into a new book on each load and
// replaced on a save only when the book could be written.

#include <string>
#include <vector>

#include "db/FakeZuzOV.h"
#include "platform/rtl/Stream.h"
#include "records/edcZuweiserAdr.h"

class TdmPat;

struct ZuweiserBlob {
    std::string bytes;          // the stored blob; empty: none stored yet
    int loads = 0;
    std::vector<bool> saves;    // the flag of each save asked for

    void Attach(FakeZuzOV& facade, TdmPat* dm)
    {
        facade.ladeZuweiser = [this, dm] {
            ++loads;
            auto* book = new TZuweiserAdressen(dm);
            TMemoryStream blob(bytes);
            book->Read(&blob, false);
            return book;
        };
        facade.speichereZuweiser = [this](TZuweiserAdressen* book, bool flag) {
            if (!book)
                return;
            saves.push_back(flag);
            TMemoryStream blob;
            if (book->Write(&blob, flag))
                bytes = blob.Bytes();
        };
    }
};
