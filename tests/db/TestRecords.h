#pragma once
// Small record classes declared the way the system's records are.

#include "db/record/object/edcDBObject.h"

inline TEigenschaft* Plain(const char* name, const char* column, const char* param = "")
{
    return new TEigenschaft(name, column, param, false, false, -1, 0, nullptr, nullptr, false);
}

// A blob record: three foreign keys, three strings and a blob.
class TBlobDaten : public TDBObject {
public:
    TBlobDaten() : TDBObject(nullptr)
    {
        asTabellenname = "tbBlobs_";
        AddForeignKey(Plain("FKUEreignis", "vcUEreignisSur_"));
        AddForeignKey(Plain("FKPatEreignis", "vcPatEreignisSur_"));
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        AddEigenschaft(Plain("Ereignis", "vcEreignis_"));
        AddEigenschaft(Plain("SWName", "vcSoftwareName_"));
        AddEigenschaft(Plain("SWVersion", "vcSoftwareVersion_"));
        AddEigenschaft(new TEigenschaft("Inhalt", "blInhalt_", "", false, true, -1, 0, nullptr,
                                        nullptr, false));
        BuildQuerySQL();
    }
};

// Same shape as TBlobDaten, another class.
class TOtherBlob : public TBlobDaten {};

// A record with one foreign key and two values.
class TSmallRecord : public TDBObject {
public:
    TSmallRecord() : TDBObject(nullptr)
    {
        asTabellenname = "tbSmall_";
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        AddEigenschaft(Plain("Name", "vcName_"));
        AddEigenschaft(Plain("Wert", "nWert_"));
        BuildQuerySQL();
    }
};
