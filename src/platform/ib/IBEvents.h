#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ib/IBClient.h"
#include "platform/ib/IBLink.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class QObject;
class TIBDatabase;

// Waits for database events (POST_EVENT) by name. Alerts arrive on a thread
// of the client library and are handed to the thread that created the
// component: through the Qt event loop when a Qt application exists,
// otherwise when that thread calls ProcessAlerts.
class TIBEvents : public TComponent, private IBClient {
public:
    // cancel = true unregisters the component.
    using AlertHandler = std::function<void(TIBEvents* sender, const std::string& eventName,
                                            int count, bool& cancel)>;

    explicit TIBEvents(TComponent* owner);
    ~TIBEvents() override;

    TIBDatabase* Database() const { return database_.Get(); }
    void SetDatabase(TIBDatabase* db);
    // Names compared exactly; changes apply at the next RegisterEvents.
    TStringList& Events() { return events_; }
    bool Registered() const { return !groups_.empty(); }
    void SetRegistered(bool on) { on ? RegisterEvents() : UnRegisterEvents(); }
    void RegisterEvents();
    void UnRegisterEvents();

    AlertHandler OnEventAlert;

    // Delivers the alerts that have arrived; waits up to timeoutMs for the
    // first one. Returns whether any alert arrived.
    bool ProcessAlerts(int timeoutMs = 0);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct Group;
    static void Callback(void* arg, unsigned short length, const unsigned char* updated);
    void DatabaseClosing() override;
    void Queue(Group& g);
    void Deliver();
    void DeliverFromLoop();
    bool AnyPending();

    IBLink<TIBDatabase> database_{*this, this};
    TStringList events_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::condition_variable arrived_;   // used with the live-group lock
    std::unique_ptr<QObject> context_;  // lives on the creating thread
};
