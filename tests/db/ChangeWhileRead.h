#pragma once
// Another workstation storing a row while this one reads it, at the worst
// moment: the row is fetched, and before its blobs are read the other's
// change is committed and the engine collects the row version the fetch
// found, with its blobs (IBBlob.h's read seam).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordProbes.h"
#include "platform/ib/IBBlob.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

class TChangeWhileRead {
public:
    // change(n) is the statement of the n-th change (n from 1): it gives
    // the blob that blobSelect selects (first column, one row) a new value.
    // The first `times` openings of that blob on reader (as it is before
    // each change) each meet one change of other: a transaction begun
    // before the read runs the change and commits, and the rows of table
    // are looked at until the engine has collected the row version before
    // the change with its blob, where no reading transaction still needs
    // it. Made before the reading transaction begins.
    TChangeWhileRead(TIBDatabase& reader, TIBDatabase& other, std::string table,
                     std::string blobSelect, std::function<std::string(int)> change, int times = 1)
        : reader_(reader),
          other_(other),
          table_(std::move(table)),
          blobSelect_(std::move(blobSelect)),
          change_(std::move(change))
    {
        for (int i = 0; i < times; ++i) {
            auto tr = MakeComponent<TIBTransaction>();
            tr->SetDefaultDatabase(&other_);
            for (const char* p : {"read_committed", "rec_version", "nowait"})
                tr->Params().Add(p);
            tr->StartTransaction();
            begun_.push_back(std::move(tr));
        }
        blob_ = BlobId();
        BlobReadSeam() = [this](TIBDatabase& db, const ISC_QUAD& id) {
            if (&db == &reader_ && SameId(id, blob_) && met_ < begun_.size())
                Meet(*begun_[met_++]);
        };
    }
    ~TChangeWhileRead() { BlobReadSeam() = nullptr; }
    TChangeWhileRead(const TChangeWhileRead&) = delete;
    TChangeWhileRead& operator=(const TChangeWhileRead&) = delete;

    // How many blob openings met a change so far.
    std::size_t Met() const { return met_; }
    // How many of those found the version before the change collected.
    int Collected() const { return collected_; }

private:
    static bool SameId(const ISC_QUAD& a, const ISC_QUAD& b)
    {
        return a.gds_quad_high == b.gds_quad_high && a.gds_quad_low == b.gds_quad_low;
    }
    void Meet(TIBTransaction& begun)
    {
        const ISC_QUAD before = blob_;
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&other_);
        q->SetTransaction(&begun);
        q->SetParamCheck(false);
        q->SQL().SetText(change_(++changes_));
        q->ExecQuery();
        q.reset();
        begun.Commit();
        for (int look = 0; look < 5; ++look) {
            RunStatement(other_, "select * from " + table_, [](TIBSQL& rows) {
                while (!rows.Eof())
                    rows.Next();
            });
            if (Gone(before)) {
                ++collected_;
                break;
            }
        }
        blob_ = BlobId();
    }
    ISC_QUAD BlobId()
    {
        ISC_QUAD id{};
        RunStatement(other_, blobSelect_, [&](TIBSQL& q) {
            ASSERT_FALSE(q.Eof()) << blobSelect_;
            std::memcpy(&id, q.OutVar(0).sqldata, sizeof id);
        });
        return id;
    }
    bool Gone(ISC_QUAD id)
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&other_);
        tr->StartTransaction();
        bool gone = false;
        try {
            ReadBlobBytes(other_, tr->Handle(), id);
        } catch (const EIBBlobGone&) {
            gone = true;
        }
        tr->Commit();
        return gone;
    }

    TIBDatabase& reader_;
    TIBDatabase& other_;
    std::string table_;
    std::string blobSelect_;
    std::function<std::string(int)> change_;
    std::vector<std::unique_ptr<TIBTransaction>> begun_;
    ISC_QUAD blob_{};  // the blob as the next change finds it
    std::size_t met_ = 0;
    int changes_ = 0;
    int collected_ = 0;
};
