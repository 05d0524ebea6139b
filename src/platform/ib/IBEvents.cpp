/*
 * Registers event names with the server in blocks and passes their alerts to OnEventAlert. The
 * client library answers on its own thread, where Callback only stores the answer, marks the group
 * pending and wakes the receiver. Deliver then works out the counts, queues the group again and
 * calls the handler, either from the Qt event loop or from ProcessAlerts. The live-group lock
 * guards the pending flags and the set of groups a callback may touch; the list of groups itself
 * belongs to the receiving thread.
 */
#include "platform/ib/IBEvents.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QObject>

#include <array>
#include <chrono>
#include <cstring>
#include <set>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBStatus.h"

namespace {

constexpr int kNamesPerBlock = 15;  // the client library's limit for one block

// Answers may come for a group that is being dropped: the callback touches
// only groups in this set, under this lock.
std::mutex& LiveMutex()
{
    static std::mutex m;
    return m;
}

std::set<const void*>& LiveGroups()
{
    static std::set<const void*> live;
    return live;
}

}  // namespace

// One event block of up to 15 names and its state shared with the callback.
struct TIBEvents::Group {
    TIBEvents* owner = nullptr;
    std::vector<std::string> names;
    ISC_UCHAR* eventBuf = nullptr;
    ISC_UCHAR* resultBuf = nullptr;
    short length = 0;
    ISC_LONG id = 0;
    bool queued = false;
    bool pending = false;  // guarded by LiveMutex()
    bool first = true;     // the first answer only sets the counts

    Group()
    {
        std::lock_guard lock(LiveMutex());
        LiveGroups().insert(this);
    }
    // Leaving the set comes first: a callback already running holds the lock and finishes before
    // the buffers go, and a later one no longer finds the group.
    ~Group()
    {
        {
            std::lock_guard lock(LiveMutex());
            LiveGroups().erase(this);
        }
        if (eventBuf)
            isc_free(reinterpret_cast<ISC_SCHAR*>(eventBuf));
        if (resultBuf)
            isc_free(reinterpret_cast<ISC_SCHAR*>(resultBuf));
    }
};

TIBEvents::TIBEvents(TComponent* owner) : TComponent(owner), context_(std::make_unique<QObject>())
{
}

TIBEvents::~TIBEvents()
{
    // The groups must be gone before the members are destroyed, because context_ and arrived_ go
    // before groups_ and a callback for a live group uses both.
    try {
        UnRegisterEvents();
    } catch (...) {
    }
    SetDatabase(nullptr);
}

void TIBEvents::SetDatabase(TIBDatabase* db)
{
    if (db == Database())
        return;
    // Must come before the link changes, since cancelling needs the handle of the old database.
    UnRegisterEvents();
    database_.Set(db);
}

void TIBEvents::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && Database() == component) {
        DatabaseClosing();
        database_.Forget(component);
    }
}

void TIBEvents::DatabaseClosing()
{
    try {
        // A failed cancel must not stop the database from closing; the groups are dropped either
        // way.
        UnRegisterEvents();
    } catch (const EIBError&) {
        groups_.clear();
    }
}

void TIBEvents::RegisterEvents()
{
    if (Registered())
        return;
    if (!Database())
        throw EIBClientError("Ereignisse ohne Datenbank.");
    Database()->CheckActive();
    if (events_.Count() == 0)
        throw EIBClientError("Keine Ereignisse zum Anmelden.");
    try {
        // 32 names make three groups of 15, 15 and 2.
        for (int start = 0; start < events_.Count(); start += kNamesPerBlock) {
            auto g = std::make_unique<Group>();
            g->owner = this;
            for (int i = start; i < events_.Count() && i < start + kNamesPerBlock; ++i)
                g->names.push_back(events_[i]);
            // The library call takes a variable argument list, so all 15 slots are passed and the
            // name count says how many are valid.
            std::array<const char*, kNamesPerBlock> n{};
            for (std::size_t i = 0; i < g->names.size(); ++i)
                n[i] = g->names[i].c_str();
            g->length = static_cast<short>(isc_event_block(
                &g->eventBuf, &g->resultBuf, static_cast<ISC_USHORT>(g->names.size()), n[0], n[1],
                n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], n[13], n[14]));
            // Stored before it is queued, so that the clean-up below also covers this group. The
            // library keeps the group's address, which stays the same when the vector grows
            // because the group lives on the heap.
            groups_.push_back(std::move(g));
            Queue(*groups_.back());
        }
    } catch (...) {
        UnRegisterEvents();
        throw;
    }
}

void TIBEvents::Queue(Group& g)
{
    IBStatus st(Database());
    // One call brings one answer; Deliver has to queue the group again to hear of further events.
    isc_que_events(&st, Database()->Handle(), &g.id, g.length, g.eventBuf, &TIBEvents::Callback,
                   &g);
    st.Check();
    g.queued = true;
}

void TIBEvents::UnRegisterEvents()
{
    if (groups_.empty())
        return;
    // Taken out of the member first, so Registered() is already false and the groups are freed
    // even if Check throws at the end. A failed cancel does not keep the others from being
    // cancelled; the last failure is the one reported.
    std::vector<std::unique_ptr<Group>> groups;
    groups.swap(groups_);
    IBStatus st;
    for (auto& g : groups) {
        if (g->queued && Database() && Database()->Connected()) {
            IBStatus one;
            isc_cancel_events(&one, Database()->Handle(), &g->id);
            if (one.Failed())
                st = one;
        }
    }
    st.Check();
}

void TIBEvents::Callback(void* arg, unsigned short length, const unsigned char* updated)
{
    // Held to the end, so the group cannot be destroyed between the look-up and the last use. The
    // argument is compared as a bare address before it is used as a Group.
    std::lock_guard lock(LiveMutex());
    if (!LiveGroups().count(arg) || !updated || length == 0)
        return;
    auto* g = static_cast<Group*>(arg);
    TIBEvents* self = g->owner;
    std::memcpy(g->resultBuf, updated, std::min<std::size_t>(length, g->length));
    g->pending = true;
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(
            self->context_.get(), [self] { self->DeliverFromLoop(); }, Qt::QueuedConnection);
    self->arrived_.notify_all();
}

// The caller must hold LiveMutex(), as the wait in ProcessAlerts does when it tests this
// condition.
bool TIBEvents::AnyPending()
{
    for (auto& g : groups_)
        if (g->pending)
            return true;
    return false;
}

bool TIBEvents::ProcessAlerts(int timeoutMs)
{
    bool any = false;
    {
        std::unique_lock lock(LiveMutex());
        any = arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [this] { return AnyPending(); });
    }
    // Called after the lock is released, because Deliver takes the same non-recursive mutex.
    if (any)
        Deliver();
    return any;
}

// An error must not cross the Qt event loop: it is reported there instead.
void TIBEvents::DeliverFromLoop()
{
    try {
        Deliver();
    } catch (const std::exception& e) {
        qWarning("Database event handling failed: %s", e.what());
    }
}

void TIBEvents::Deliver()
{
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        Group& g = *groups_[gi];
        {
            std::lock_guard lock(LiveMutex());
            if (!g.pending)
                continue;
            g.pending = false;
        }
        ISC_ULONG counts[kNamesPerBlock] = {};
        // Gives the difference between the two buffers and takes the new counts over into
        // eventBuf: 5 before and 7 now yields 2. It must run before Queue, since the next answer
        // may overwrite resultBuf.
        isc_event_counts(counts, g.length, g.eventBuf, g.resultBuf);
        const bool first = g.first;
        g.first = false;
        // Queued before the handlers run, so events posted meanwhile are still answered.
        Queue(g);
        for (std::size_t i = 0; i < g.names.size() && !first; ++i) {
            if (counts[i] == 0 || !OnEventAlert)
                continue;
            bool cancel = false;
            // A copy, because the handler may unregister the component and so destroy the group
            // that owns the name.
            const std::string name = g.names[i];
            OnEventAlert(this, name, static_cast<int>(counts[i]), cancel);
            if (cancel || !Registered()) {
                UnRegisterEvents();
                return;
            }
        }
    }
}
