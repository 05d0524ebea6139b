/*
 * Moves a load profile between its database properties, the image struct and the streams that hold
 * recovery stages and free lists. The constructor resolves the properties once, and the later
 * transfers rely on those pointers. After a read or a copy, the ergospirometry flag is derived
 * from the load form's text and the recovery stages are rebuilt from Divers1; before a write the
 * stages go back there. FillStruct and SetFromStruct are the two directions of the image transfer
 * and use the same slot table.
 */
#include "training/edcLastprofil.h"

#include <algorithm>

#include "platform/rtl/Stream.h"
#include "records/LastProfilSpalten.h"

namespace {

using S = TLastProfilStruct;

void Leeren(TStream& s)
{
    s.SetSize(0);
    s.SetPosition(0);
}

// A full double from the stream, or nothing.
void DoubleLesen(TStream& s, double& d)
{
    // With fewer than 8 bytes left, d keeps its value, so the caller has to set the default
    // beforehand.
    if (s.Remaining() >= 8)
        d = s.ReadDouble();
}

// Compares the first seven characters, so "BFRAMPE_SPIRO" is cut to "BFRAMPE" and gives the same
// code as the plain form. The difference travels in the image's separate ergospirometry flag.
int32_t BelastungsformCode(const AnsiString& form)
{
    const AnsiString kopf = form.substr(0, 7);
    if (kopf == BFSTUFE)
        return S::bfStufe;
    if (kopf == BFRAMPE)
        return S::bfRampe;
    if (kopf == BFFREI)
        return S::bfFrei;
    // SetFromStruct has no case for this code and keeps the form's text.
    return S::bfSonstige;
}

void SlotSchreiben(const TEigenschaft& e, const TImageSlot& slot, S& image)
{
    const Variant& v = e.vWert;
    switch (slot.Art) {
    case TSlotArt::Int32: image.SetInt32(slot.Offset, v.AsInteger()); break;
    case TSlotArt::Flag: image.SetFlag(slot.Offset, v.AsBool()); break;
    case TSlotArt::Double: image.SetDouble(slot.Offset, v.AsDouble()); break;
    }
}

// Replaces the whole Variant, so the property takes the slot's type whatever it held before.
void SlotLesen(TEigenschaft& e, const TImageSlot& slot, const S& image)
{
    Variant& v = e.vWert;
    switch (slot.Art) {
    case TSlotArt::Int32: v = Variant(image.GetInt32(slot.Offset)); break;
    case TSlotArt::Flag: v = Variant(image.GetFlag(slot.Offset)); break;
    case TSlotArt::Double: v = Variant(image.GetDouble(slot.Offset)); break;
    }
}

// The count from the blob's first four bytes and that many records; a count
// larger than the blob holds takes the records that are there in full.
template <class T>
void ListeFuellen(TStream& blob, S& image, std::size_t ofsAnzahl, std::size_t groesse,
                  std::optional<std::vector<T>>& liste)
{
    // Reset first, or a list from an earlier call would survive an empty blob.
    liste.reset();
    blob.SetPosition(0);
    int32_t n = blob.Remaining() >= 4 ? blob.ReadInt32() : 0;
    // A count of 10 with room for three full records and 5 spare bytes becomes 3. The division is
    // done in 64 bits and bounds the allocation below by what the blob really holds.
    if (n > 0)
        n = int32_t(std::min<int64_t>(n, blob.Remaining() / int64_t(groesse)));
    // Written before the early return, so an empty or negative count is stored as 0 and does not
    // leave an older one in the image.
    image.SetInt32(ofsAnzahl, std::max(n, 0));
    if (n < 1)
        return;
    liste.emplace(std::size_t(n));
    for (T& r : *liste)
        ReadFreiRecord(blob, r);
    blob.SetPosition(0);
}

// The counterpart of ListeFuellen. With no records the blob stays empty; it does not get a count
// of zero.
template <class T>
void ListeSchreiben(TStream& blob, const S& image, std::size_t ofsAnzahl,
                    const std::optional<std::vector<T>>& liste)
{
    Leeren(blob);
    const int32_t n = image.GetInt32(ofsAnzahl);
    if (n <= 0 || !liste)
        return;
    // Image count and list may differ: a count of 5 with three records writes 3 and three records,
    // so the blob agrees with itself.
    const std::size_t m = std::min(std::size_t(n), liste->size());
    if (m == 0)
        return;
    blob.WriteInt32(int32_t(m));
    for (std::size_t i = 0; i < m; ++i)
        WriteFreiRecord(blob, (*liste)[i]);
    blob.SetPosition(0);
}

}  // namespace

// The columns are declared before the EsName calls, which look the properties up by name.
TLastProfil::TLastProfil() : TDBObject(nullptr)
{
    asTabellenname = "tbLastprofil_";
    DeclareLastProfilSpalten(*this);
    BuildQuerySQL();
    // slotWerte_[i] belongs to LastProfilSlots[i]; the loops over slots depend on this pairing.
    for (std::size_t i = 0; i < LastProfilSlots.size(); ++i)
        slotWerte_[i] = EsName(LastProfilSlots[i].Eigenschaft);
    eBelastungsform_ = EsName("Belastungsform");
    eFRLastFrei_ = EsName("FRLastFrei");
    eBDLFrei_ = EsName("BDLFrei");
    eBDEFrei_ = EsName("BDEFrei");
    eDivers1_ = EsName("Divers1");
    BuildLBProfile();
}

AnsiString TLastProfil::Belastungsform() const
{
    return VarToStr(eBelastungsform_->vWert);
}

void TLastProfil::GruppeSchreiben(TSlotGruppe gruppe, TLastProfilStruct& image, bool normalisieren)
{
    for (std::size_t i = 0; i < LastProfilSlots.size(); ++i) {
        const TImageSlot& slot = LastProfilSlots[i];
        if (slot.Gruppe != gruppe)
            continue;
        if (normalisieren) {
            const bool istInt = slot.Art == TSlotArt::Int32;
            // The substitute has the slot's own type: 0.0, 0 or false.
            const Variant ersatz = slot.Art == TSlotArt::Double ? Variant(0.0)
                                   : istInt                     ? Variant(int32_t(0))
                                                                : Variant(false);
            ZahlNormalisieren(*slotWerte_[i], !istInt, ersatz);
        }
    }
    // A second pass, so that writing starts after the whole group has been normalised.
    for (std::size_t i = 0; i < LastProfilSlots.size(); ++i)
        if (LastProfilSlots[i].Gruppe == gruppe)
            SlotSchreiben(*slotWerte_[i], LastProfilSlots[i], image);
}

void TLastProfil::BuildLBProfile()
{
    BuildLBProtokolle(LBProtokolle);
}

// Four texts are mapped; a free or unknown form keeps its text while the flag still changes.
// Repeating a call with the same value changes nothing more.
void TLastProfil::SetbErgospirometrie(bool on)
{
    bErgospirometrie = on;
    Variant& form = eBelastungsform_->vWert;
    const AnsiString f = VarToStr(form);
    if (on && f == BFRAMPE)
        form = Variant(BFRAMPE_SPIRO);
    else if (on && f == BFSTUFE)
        form = Variant(BFSTUFE_SPIRO);
    else if (!on && f == BFRAMPE_SPIRO)
        form = Variant(BFRAMPE);
    else if (!on && f == BFSTUFE_SPIRO)
        form = Variant(BFSTUFE);
}

void TLastProfil::ErholungLesen(TStream* divers1)
{
    if (divers1)
        divers1->SetPosition(0);
    for (TLBProtokollStruct& p : LBProtokolle) {
        const TLBStufe& vorgabe = p.Stufen[TLBProtokollStruct::StufeErholungVorgabe];
        TLBStufe& stufe = p.Stufen[TLBProtokollStruct::StufeErholung];
        // Stage 9 is copied first because DoubleLesen leaves its target alone at the end of the
        // stream. With 24 bytes, the first protocol gets both values, the second gets its speed
        // and keeps the default incline, and the rest keep both defaults.
        stufe.Geschwindigkeit = vorgabe.Geschwindigkeit;
        stufe.Steigung = vorgabe.Steigung;
        if (divers1) {
            DoubleLesen(*divers1, stufe.Geschwindigkeit);
            DoubleLesen(*divers1, stufe.Steigung);
        }
        // The duration is not in the stream; it is set to -1 for each protocol.
        stufe.Dauer = -1.0;
    }
}

bool TLastProfil::AfterRead(TIBDatabase*, TIBTransaction*)
{
    bErgospirometrie = IstSpiroForm(Belastungsform());
    LastProfilNachLesen(*this);
    ErholungLesen(eDivers1_->stmAktuell);
    return true;
}

// Stores speed, then incline, protocol by protocol: the order in which ErholungLesen takes them.
// Each protocol needs 16 bytes.
bool TLastProfil::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    TStream& s = *eDivers1_->stmAktuell;
    Leeren(s);
    for (const TLBProtokollStruct& p : LBProtokolle) {
        const TLBStufe& stufe = p.Stufen[TLBProtokollStruct::StufeErholung];
        s.WriteDouble(stufe.Geschwindigkeit);
        s.WriteDouble(stufe.Steigung);
    }
    // Rewound so that the next reader starts at the first pair.
    s.SetPosition(0);
    return true;
}

// The flag and the protocols are members beside the properties, so they are derived again after
// the base copy.
bool TLastProfil::CopyFrom(TDBObject* src, bool bFK, bool bAnyClass)
{
    const bool r = TDBObject::CopyFrom(src, bFK, bAnyClass);
    bErgospirometrie = IstSpiroForm(Belastungsform());
    // Stays null without a source or without a Divers1 property in it; the recovery stages then
    // take the defaults of stage 9.
    TStream* quelle = nullptr;
    if (src)
        for (int i = 0; i < src->elEigenschaften->Count(); ++i)
            if (SameText(src->elEigenschaften->EigenschaftAt(i)->asName, "Divers1"))
                quelle = src->elEigenschaften->EigenschaftAt(i)->stmAktuell;
    ErholungLesen(quelle);
    return r;
}

void TLastProfil::FillStruct(TLastProfilStruct* image)
{
    if (!image)
        throw Exception("FillStruct: kein Lastprofil-Abbild");
    image->SetInt32(S::ofsBelastungsform, BelastungsformCode(Belastungsform()));
    // This group is written as it stands. The Laktat and Laufband groups are normalised first,
    // which also changes the profile's own properties.
    GruppeSchreiben(TSlotGruppe::Direkt, *image, false);
    image->SetFlag(S::ofsErgospirometrie, bErgospirometrie);
    GruppeSchreiben(TSlotGruppe::Laktat, *image, true);
    GruppeSchreiben(TSlotGruppe::Laufband, *image, true);
    for (int p = 0; p < LBProtokollAnzahl; ++p)
        image->SetProtokoll(p, LBProtokolle[p]);
    ListeFuellen(*eFRLastFrei_->stmAktuell, *image, S::ofsFRLastFreiAnzahl, FreiLastStufeGroesse,
                 image->FRLastFrei);
    ListeFuellen(*eBDLFrei_->stmAktuell, *image, S::ofsBDLFreiAnzahl, FreiBDZeitpunktGroesse,
                 image->BDLFrei);
    ListeFuellen(*eBDEFrei_->stmAktuell, *image, S::ofsBDEFreiAnzahl, FreiBDZeitpunktGroesse,
                 image->BDEFrei);
}

void TLastProfil::SetFromStruct(TLastProfilStruct* image)
{
    if (!image)
        throw Exception("SetFromStruct: kein Lastprofil-Abbild");
    const bool spiro = image->GetFlag(S::ofsErgospirometrie);
    // Comes before the switch because a code without a case keeps the old text, which then still
    // follows the flag: "BFSTUFE" becomes "BFSTUFE_SPIRO" when the flag is set.
    SetbErgospirometrie(spiro);
    Variant& form = eBelastungsform_->vWert;
    switch (image->GetInt32(S::ofsBelastungsform)) {
    case S::bfStufe: form = Variant(spiro ? BFSTUFE_SPIRO : BFSTUFE); break;
    case S::bfRampe: form = Variant(spiro ? BFRAMPE_SPIRO : BFRAMPE); break;
    case S::bfFrei: form = Variant(BFFREI); break;
    default: break;
    }
    for (std::size_t i = 0; i < LastProfilSlots.size(); ++i)
        SlotLesen(*slotWerte_[i], LastProfilSlots[i], *image);
    // Of each protocol just the recovery stage is taken over; the other stages stay as they are.
    for (int p = 0; p < LBProtokollAnzahl; ++p)
        LBProtokolle[p].Stufen[TLBProtokollStruct::StufeErholung] =
            image->GetStufe(p, TLBProtokollStruct::StufeErholung);
    ListeSchreiben(*eFRLastFrei_->stmAktuell, *image, S::ofsFRLastFreiAnzahl, image->FRLastFrei);
    ListeSchreiben(*eBDLFrei_->stmAktuell, *image, S::ofsBDLFreiAnzahl, image->BDLFrei);
    ListeSchreiben(*eBDEFrei_->stmAktuell, *image, S::ofsBDEFreiAnzahl, image->BDEFrei);
}
