#pragma once
// Work done as another user: numeric ids, no entry in the user database
// needed. Only root may take another user's ids; where the tests do not
// run as root, a test that needs them skips (kNeedsRoot tells why).

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

struct TestUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;  // the supplementary groups
};

inline constexpr const char* kNeedsRoot =
    "needs root: the test acts as other users of a shared folder";

// Whether this process may act as another user.
bool CanActAsOtherUser();

// Takes the user's ids for good, with a data folder of the user's own
// ($XDG_DATA_HOME, inside this process's; the same for every child acting
// as that user); false where that fails.
bool BecomeUser(const TestUser& user);

// Runs work in a child process as user and hands back what it answered:
// its text, "Ausnahme: <message>" for an exception it raised, or
// "beendet: <how>" where the child ended another way.
std::string AsOtherUser(const TestUser& user, const std::function<std::string()>& work);
