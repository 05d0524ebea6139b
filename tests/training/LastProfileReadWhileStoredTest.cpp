// The load-profile list read while another workstation stores one of its
// profiles: the profile's row is fetched, the other's change committed and
// the old row version collected before the row's blob is read. Each
// profile comes as one stored state, without a box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../records/PatientFixture.h"
#include "db/ChangeWhileRead.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "training/edcLastprofil.h"
#include "training/edcLastprofile.h"

namespace {

class LastProfileReadWhileStored : public PatientDBTest {
protected:
    // The n-th change of profile 5 at the other workstation.
    static std::string Change(int n)
    {
        const std::string number = std::to_string(n);
        return "update tbLastprofil_ set vcKuerzel_ = 'Kurz" + number + "', blDivers1_ = 'Divers" +
               number + "' where nNummer_ = 5";
    }
    static std::string Profil5(TLastProfile& liste)
    {
        TLastProfil& p = liste.Profil(4);
        return VarToStr(p.EsName("Kuerzel")->vWert) + "|" + Content(*p.EsName("Divers1"));
    }
};

TEST_F(LastProfileReadWhileStored, EachProfileComesAsOneStoredState)
{
    const struct {
        const char* label;
        bool callers;          // in the read-committed default transaction
        const char* expected;  // profile 5 as the list holds it
    } cases[] = {
        // Read again, the list holds what the other stored.
        {"caller's transaction", true, "Kurz1|Divers1"},
        {"own transaction", false, "Kurz0|Divers0"},
    };
    TIBDatabase& dort = OtherConnection();
    TIBTransaction& tr = *Db().DefaultTransaction();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Exec(Change(0));
        boxes_.Clear();
        auto liste = std::make_unique<TLastProfile>(nullptr);
        {
            TChangeWhileRead other(Db(), dort, "tbLastprofil_",
                                   "select blDivers1_ from tbLastprofil_ where nNummer_ = 5",
                                   Change);
            if (c.callers)
                tr.StartTransaction();
            EXPECT_TRUE(liste->ReadFromDB(&Db(), c.callers ? &tr : nullptr));
            EXPECT_EQ(other.Met(), 1u);
        }
        if (tr.InTransaction())
            tr.Commit();
        EXPECT_EQ(Profil5(*liste), c.expected);
        EXPECT_EQ(boxes_.Count(), 0u) << (boxes_.Count() ? boxes_.Last().Text : "");
    }
}

}  // namespace
