/*
 * Finds the event lists of an examination by name, index or kind and removes events from several
 * lists at once. Lookups by name go through IndexOf to the index access, where -1 for an unknown
 * name fails the range check and gives null. One event can stand in a kind list, the all-events
 * list and the strip list, so the deleting methods take it out of these before they destroy it.
 * Read builds lists that own their events, while Write stores the lists in entry order.
 */
#include "holter/edcEreignisListList.h"

#include <algorithm>
#include <memory>

#include "holter/HolterStream.h"
#include "platform/rtl/Strings.h"

namespace {

// A list with an empty name and no events.
constexpr int kMinListe = 4 + 4 + 1 + 4 + 4;

}  // namespace

// Without bFreeItems the lists stay alive and remain the caller's to free.
TEKGEreignisListList::~TEKGEreignisListList()
{
    if (bFreeItems_)
        FreeItems();
}

void TEKGEreignisListList::SetCapacity(int n)
{
    // A negative n would turn into a huge size_t, so it counts as 0.
    items_.reserve(std::size_t(std::max(n, 0)));
}

std::string TEKGEreignisListList::Strings(int i) const
{
    return i >= 0 && i < Count() ? items_[std::size_t(i)].name : std::string();
}

void TEKGEreignisListList::AddEKGEreignisList(TEKGEreignisList* list)
{
    if (list)
        items_.push_back({list->GetasBeschreibung(), list});
}

int TEKGEreignisListList::IndexOf(std::string_view name) const
{
    // The first match wins, so a second list with the same name can be reached only by index or
    // kind.
    for (int i = 0; i < Count(); ++i)
        if (SameText(items_[std::size_t(i)].name, name))
            return i;
    return -1;
}

TEKGEreignisList* TEKGEreignisListList::GetEKGEreignisListen(std::string_view name) const
{
    return GetEKGEreignisListenByIndex(IndexOf(name));
}

void TEKGEreignisListList::SetEKGEreignisListen(std::string_view name, TEKGEreignisList* list)
{
    SetEKGEreignisListenByIndex(IndexOf(name), list);
}

TEKGEreignisList* TEKGEreignisListList::GetEKGEreignisListenByIndex(int i) const
{
    return i >= 0 && i < Count() ? items_[std::size_t(i)].list : nullptr;
}

void TEKGEreignisListList::SetEKGEreignisListenByIndex(int i, TEKGEreignisList* list)
{
    if (i >= 0 && i < Count())
        items_[std::size_t(i)].list = list;
}

TEKGEreignisList* TEKGEreignisListList::GetEKGEreignisListenByType(int eArt) const
{
    for (const Eintrag& e : items_)
        if (e.list && e.list->eArt == eArt)
            return e.list;
    return nullptr;
}

TEKGEreignis* TEKGEreignisListList::GetEKGEreignisse(std::string_view name, int i) const
{
    TEKGEreignisList* list = GetEKGEreignisListen(name);
    return list ? list->GetEKGEreignisse(i) : nullptr;
}

// Frees the lists whatever bFreeItems says; only the destructor asks for that flag.
void TEKGEreignisListList::FreeItems()
{
    while (!items_.empty()) {
        delete items_.back().list;
        items_.pop_back();
    }
}

bool TEKGEreignisListList::Write(TStream* stream)
{
    std::vector<TEKGEreignisList*> lists;
    for (const Eintrag& e : items_)
        lists.push_back(e.list);
    return WriteHolterList(stream, lists,
                           [stream](TEKGEreignisList& l) { return l.Write(stream); });
}

bool TEKGEreignisListList::Read(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        int32_t n = s.ReadInt32();
        // A list takes at least 17 bytes, so a count of 10 needs 170 remaining bytes. The check
        // comes before SetCapacity so that a damaged count cannot reserve memory.
        s.CheckCount(n, kMinListe);
        SetCapacity(Count() + n);
        for (int32_t i = 0; i < n; ++i) {
            auto list = std::make_unique<TEKGEreignisList>();
            // Set before reading, so that the events belong to this list as they are appended.
            list->SetbFreeItems(true);
            if (!list->Read(&s))
                return false;
            // The unique_ptr lets go only after the entry exists; if adding throws, the list is
            // still freed.
            AddEKGEreignisList(list.get());
            list.release();
        }
        return true;
    });
}

void TEKGEreignisListList::VEreignisLoeschen(int nKomplex)
{
    EreignisseLoeschen({eaVESPaar, eaVESSalve, eaVESTachSchnellste, eaVESTachLaengste, eaBigeminus,
                        eaTrigeminus, eaQuadrigeminus},
                       nKomplex);
}

void TEKGEreignisListList::SEreignisLoeschen(int nKomplex)
{
    EreignisseLoeschen({eaSVESPaar, eaSVESSalve, eaSVESTachSchnellste, eaSVESTachLaengste},
                       nKomplex);
}

void TEKGEreignisListList::EreignisseLoeschen(const std::vector<int>& arten, int nKomplex)
{
    for (int art : arten) {
        TEKGEreignisList* list = GetEKGEreignisListenByType(art);
        if (!list)
            continue;
        // Backwards, so that deleting entry i does not shift those still to be visited.
        for (int i = list->Count() - 1; i >= 0; --i) {
            TEKGEreignis* e = list->GetEKGEreignisse(i);
            // An event from beat 10 to 14 is hit by beats 10, 12 and 14. Events known only by time
            // hold negative positions and so never match a beat index of 0 or more.
            if (e && e->nBeginn <= nKomplex && nKomplex <= e->nEnde) {
                // The event leaves its kind list before EreignisEntfernen may destroy it;
                // otherwise the list would keep a dangling pointer.
                list->Delete(i);
                EreignisEntfernen(e);
            }
        }
    }
}

// The kind lists are emptied first, so none of them still points to an event when the second loop
// destroys it.
void TEKGEreignisListList::ArtenLoeschen(const std::vector<int>& arten)
{
    for (int art : arten)
        if (TEKGEreignisList* list = GetEKGEreignisListenByType(art))
            list->Clear();
    TEKGEreignisList* alle = GetEKGEreignisListenByType(eaAlle);
    TEKGEreignisList* streifen = GetEKGEreignisListenByType(eaStreifen);
    // Without an all-events list the start value -1 skips the loop.
    for (int i = alle ? alle->Count() - 1 : -1; i >= 0; --i) {
        TEKGEreignis* e = alle->GetEKGEreignisse(i);
        // The event's own kind decides, not the list it stood in.
        if (!e || std::find(arten.begin(), arten.end(), int(e->eArt)) == arten.end())
            continue;
        alle->Delete(i);
        if (streifen)
            while (streifen->Remove(e) >= 0) {}
        // Asked only after the removals, since a list that owned the event clears the mark when it
        // releases it.
        if (!e->GetbInEigentuemerListe())
            delete e;
    }
}

// Takes the event out of the all-events and the strip list and destroys it
// unless an owning list still holds it.
void TEKGEreignisListList::EreignisEntfernen(TEKGEreignis* e)
{
    // Both lists are searched until no entry for the event is left, so a duplicate cannot outlive
    // it.
    for (int art : {int(eaAlle), int(eaStreifen)})
        if (TEKGEreignisList* list = GetEKGEreignisListenByType(art))
            while (list->Remove(e) >= 0) {}
    if (!e->GetbInEigentuemerListe())
        delete e;
}
