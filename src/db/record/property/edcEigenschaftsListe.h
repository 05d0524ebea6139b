#pragma once
// The properties of one record group, by name (case-insensitive, first match)
// in declaration order. The list owns its properties.

#include <memory>
#include <vector>

#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

class TDBObject;
class TEigenschaft;

class TEigenschaftsListe : public TStringList {
public:
    TEigenschaftsListe();
    virtual ~TEigenschaftsListe();
    TEigenschaftsListe(const TEigenschaftsListe&) = delete;
    TEigenschaftsListe& operator=(const TEigenschaftsListe&) = delete;

    TDBObject* dbObjekt = nullptr;  // the record that owns the list

    // Appends e and takes ownership; keeps a preset nNummer, else numbers it
    // by position. Returns its index.
    int AddE(TEigenschaft* e);
    // EEigenschaftNichtGefunden when there is none.
    TEigenschaft* EigenschaftPerName(const AnsiString& name) const;
    TEigenschaft* EigenschaftPerNummer(int n) const;
    // The property at a position; EEigenschaftNichtGefunden when out of range.
    TEigenschaft* EigenschaftAt(int index) const;

    virtual bool WriteToStream(TStream* stream, bool bMitName);
    virtual bool LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck);

private:
    std::vector<std::unique_ptr<TEigenschaft>> owned_;
};
