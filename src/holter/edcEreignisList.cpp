/*
 * Keeps events in an optional order, cuts the list to a cap and decides whether a dropped event is
 * destroyed. AddEKGEreignis inserts by the order and then lets Shrink cut from the end, so the
 * events that sort first survive. Owning lists mark their events through Taken, Released and
 * SetbFreeItems, and Drop reads this mark so that a referring list does not destroy what another
 * list owns. Write and Read store a header of kind, name and cap, followed by the events.
 */
#include "holter/edcEreignisList.h"

#include <algorithm>
#include <memory>

#include "holter/EreignisText.h"
#include "holter/HolterStream.h"
#include "platform/rtl/Stream.h"

namespace {

// Kind, four flag bytes, text length, the text's zero byte and five numbers: 33 bytes. Read uses
// it to check the stored count against the bytes that remain.
constexpr int kMinEreignis = 4 + 4 + 4 + 1 + 5 * 4;  // an event with an empty description

}  // namespace

std::string TEKGEreignisList::GetasBeschreibung() const
{
    return asBeschreibung.empty() ? EreignisArtName(eArt) : asBeschreibung;
}

// The cap can drop the event just added, and destroy it if no other list owns it, so a caller must
// not rely on e afterwards. With cap 3, an event placed at index 3 goes at once.
void TEKGEreignisList::AddEKGEreignis(TEKGEreignis* e)
{
    if (!e)
        return;
    if (!SortCompare_) {
        Add(e);
    } else {
        TEreignisVergleich vergleich = SortCompare_;
        auto less = [vergleich](const TEKGEreignis* a, const TEKGEreignis* b) {
            return vergleich(a, b) < 0;
        };
        // The binary search needs a sorted list, but events may have been appended before the
        // order was set. In that case the event is appended and the whole list sorted.
        if (std::is_sorted(items_.begin(), items_.end(), less)) {
            // upper_bound places the event behind its equals, so among ties the earlier one stays
            // ahead and survives the cap.
            auto it = std::upper_bound(items_.begin(), items_.end(), e, less);
            Insert(int(it - items_.begin()), e);
        } else {
            Add(e);
            Sort();
        }
    }
    if (nMaxEreignisse_ > 0)
        Shrink();
}

void TEKGEreignisList::SetnMaxEreignisse(int n)
{
    nMaxEreignisse_ = n;
    Shrink();
}

void TEKGEreignisList::Shrink()
{
    if (nMaxEreignisse_ <= 0)
        return;
    // Going backwards keeps the remaining indices valid: with 5 events and cap 3, index 4 goes
    // first, then 3.
    for (int i = Count() - 1; i >= nMaxEreignisse_; --i)
        Drop(i);
}

void TEKGEreignisList::Sort()
{
    if (SortCompare_)
        THolterList::Sort(SortCompare_);
}

void TEKGEreignisList::FreeItems()
{
    for (int i = Count() - 1; i >= 0; --i)
        Drop(i);
}

void TEKGEreignisList::Drop(int i)
{
    TEKGEreignis* e = items_[std::size_t(i)];
    // Erasing from items_ directly leaves the event's mark unchanged for the test below. An owning
    // list destroys its event regardless; a referring list does so only if the mark is clear.
    items_.erase(items_.begin() + i);
    if (e && (GetbFreeItems() || !e->bInEigentuemerListe_))
        delete e;
}

void TEKGEreignisList::SetbFreeItems(bool value)
{
    // Acts only on a real change: a referring list set to false again would otherwise clear the
    // marks set by the owning list. The base is updated last because the test needs the old value.
    if (value != GetbFreeItems())
        for (TEKGEreignis* e : items_)
            if (e)
                e->bInEigentuemerListe_ = value;
    THolterList::SetbFreeItems(value);
}

void TEKGEreignisList::Taken(TEKGEreignis* e)
{
    if (e && GetbFreeItems())
        e->bInEigentuemerListe_ = true;
}

void TEKGEreignisList::Released(TEKGEreignis* e)
{
    if (e && GetbFreeItems())
        e->bInEigentuemerListe_ = false;
}

// Null entries count neither as automatic nor as manual, so the two counts can add up to less than
// Count().
int TEKGEreignisList::GetAutoEreignisseCount() const
{
    return int(std::count_if(items_.begin(), items_.end(),
                             [](const TEKGEreignis* e) { return e && e->bAuto; }));
}

int TEKGEreignisList::GetManEreignisseCount() const
{
    return int(std::count_if(items_.begin(), items_.end(),
                             [](const TEKGEreignis* e) { return e && !e->bAuto; }));
}

bool TEKGEreignisList::Write(TStream* stream)
{
    bool kopf = StreamTry(stream, [this](TStream& s) {
        s.WriteInt32(eArt);
        WriteEreignisText(s, asBeschreibung);
        s.WriteInt32(nMaxEreignisse_);
        return true;
    });
    return kopf &&
           WriteHolterList(stream, items_, [stream](TEKGEreignis& e) { return e.Write(stream); });
}

void TEKGEreignisList::CheckTexte() const
{
    CheckEreignisText(asBeschreibung);
    for (int i = 0; i < Count(); ++i)
        if (const TEKGEreignis* e = GetEKGEreignisse(i))
            CheckEreignisText(e->asBeschreibung);
}

bool TEKGEreignisList::Read(TStream* stream)
{
    // The stored events are appended as they come, so a former order would no longer hold. A null
    // stream leaves the order alone.
    if (stream)
        SortCompare_ = nullptr;
    bool kopf = StreamTry(stream, [this](TStream& s) {
        eArt = _TEKGEreignisArt(int16_t(s.ReadInt32()));
        asBeschreibung = ReadEreignisText(s);
        nMaxEreignisse_ = s.ReadInt32();
        return true;
    });
    return kopf &&
           ReadHolterList(stream, *this, kMinEreignis, [stream]() -> std::unique_ptr<TEKGEreignis> {
               // The unique_ptr destroys an event whose record could not be read completely.
               auto e = std::make_unique<TEKGEreignis>();
               return e->Read(stream) ? std::move(e) : nullptr;
           });
}
