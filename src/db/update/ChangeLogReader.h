#pragma once
// Reads the change log that the database's log triggers write for patients
// and training prescriptions, and tells the facade about every changed key
// that this host program has not yet seen. How far a host has read is kept
// in the settings, per host software name, table and operation.

#include <cstdint>
#include <string>

#include "platform/rtl/Component.h"

class TdmPat;
class TIBEvents;
class TIBSQL;

// Registry key of the read position of one host, table and operation.
std::string LogPositionKey(const std::string& softwareName, const std::string& table,
                           const std::string& operation);

class TChangeLogReader : public TComponent {
public:
    // Reads on the data module's main connection and its
    // ibtaLastLoggedPK transaction.
    TChangeLogReader(TComponent* owner, TdmPat& dm);

    // The event alerter on the main connection: no event names and not
    // registered; a host that wants notifications adds the event names and
    // registers it.
    TIBEvents* ibevReha;
    TIBSQL* ibquLastLoggedPK;

    void ibevRehaEventAlert(TIBEvents* sender, const std::string& eventName, int count,
                            bool& cancel);
    // Reads and hands on the new entries of the event's table and
    // operation; the key of the last entry read, "" after an error or for
    // an unknown event name (which reads nothing).
    std::string LogTabelleLesen(const std::string& eventName, const std::string& softwareName);

private:
    int64_t ReadPosition(const std::string& key);
    void WritePosition(const std::string& key, int64_t position);
    TdmPat& dm_;
};
