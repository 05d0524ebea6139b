/*
 * Checks who deletes whom among components and who hears of it. Probes write their loading,
 * destruction and the removals they are told of into one shared log, so the order of entries is
 * what gets tested. Each test clears that log first, as it outlives them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/Exception.h"

namespace {
std::vector<std::string> gLog;

class Probe : public TComponent {
public:
    Probe(TComponent* owner, std::string name) : TComponent(owner) { SetName(std::move(name)); }
    ~Probe() override { gLog.push_back("~" + Name()); }
    void Loaded() override { gLog.push_back("Loaded " + Name()); }
    void Notification(TComponent* c, TOperation op) override
    {
        if (op == opRemove)
            gLog.push_back(Name() + " lost " + c->Name());
        TComponent::Notification(c, op);
    }
};
}  // namespace

TEST(Component, OwnerDestroysChildrenAndLoadedRuns)
{
    gLog.clear();
    {
        auto root = MakeComponent<Probe>("root");
        Probe* a = NewComponent<Probe>(root.get(), "a");
        NewComponent<Probe>(root.get(), "b");
        EXPECT_EQ(root->ComponentCount(), 2);
        // The lookup ignores case, and so does the clash below: "B" is refused because the sibling
        // "b" has the same owner.
        EXPECT_EQ(root->FindComponent("A"), a);
        EXPECT_THROW(a->SetName("B"), EComponentError);
        delete a;  // leaves the owner's list
        EXPECT_EQ(root->ComponentCount(), 1);
    }
    // The body of root's destructor logs before its base class part runs, so the child b, still
    // owned, goes after "~root".
    EXPECT_EQ(gLog, (std::vector<std::string>{"Loaded root", "Loaded a", "Loaded b", "~a", "~root",
                                              "~b"}));
}

TEST(Component, FreeNotificationTellsTheOtherSide)
{
    gLog.clear();
    auto user = MakeComponent<Probe>("user");
    {
        auto db = MakeComponent<Probe>("db");
        user->FreeNotification(db.get());
    }
    // Entries 0 and 1 are the two "Loaded" lines. The notice follows "~db", when only the
    // TComponent part of db is left, yet its name can still be read.
    EXPECT_EQ(gLog[2], "~db");
    EXPECT_EQ(gLog[3], "user lost db");
    // The other way round: no dangling registration once user is gone.
    auto db2 = MakeComponent<Probe>("db2");
    user->FreeNotification(db2.get());
    user.reset();
    gLog.clear();
    db2.reset();
    EXPECT_EQ(gLog, (std::vector<std::string>{"~db2"}));
}
