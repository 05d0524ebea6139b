/*
 * Moves blobs between the server and memory or a stream through the Firebird client API. Both read
 * functions run through one segment loop that hands the pieces to a callback, while the length
 * query opens the blob but fetches no content. A guard object owns the raw handle: the normal path
 * closes it with an error check, and an exception leaves it to the destructor.
 */
#include "platform/ib/IBBlob.h"

#include <functional>
#include <memory>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBStatus.h"
#include "platform/rtl/Stream.h"

namespace {

constexpr unsigned short kSegment = 65000;

class BlobHandle {
public:
    BlobHandle() = default;
    ~BlobHandle()
    {
        // Still set only when Close was not reached or failed. The blob is then cancelled and the
        // status is not checked, because a throw during unwinding would end the program.
        if (h_) {
            IBStatus st;
            isc_cancel_blob(&st, &h_);
        }
    }
    BlobHandle(const BlobHandle&) = delete;
    BlobHandle& operator=(const BlobHandle&) = delete;
    isc_blob_handle* operator&() { return &h_; }
    void Close(TIBDatabase& db)
    {
        IBStatus st(&db);
        isc_close_blob(&st, &h_);
        st.Check();
        h_ = 0;
    }

private:
    isc_blob_handle h_ = 0;
};

void OpenForReading(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD& id, BlobHandle& blob)
{
    if (const auto& seam = BlobReadSeam())
        seam(db, id);
    IBStatus st(&db);
    isc_open_blob2(&st, db.Handle(), tr, &blob, &id, 0, nullptr);
    st.Check();
}

void ForEachSegment(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id,
                    const std::function<void(const char*, unsigned short)>& sink)
{
    BlobHandle blob;
    OpenForReading(db, tr, id, blob);
    IBStatus st(&db);
    // Shared by all reads on this thread, so a sink must use up the bytes before it returns and
    // must not start another blob read itself.
    thread_local std::unique_ptr<char[]> buffer(new char[kSegment]);  // no clearing per read
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(&st, &blob, &got, kSegment, buffer.get());
        if (rc == isc_segstr_eof)
            break;
        // isc_segment is no error: the segment was longer than the buffer and the next call
        // delivers the rest, e.g. 65535 bytes come as 65000 and 535.
        if (rc != 0 && rc != isc_segment)
            st.Check();
        sink(buffer.get(), got);
    }
    blob.Close(db);
}

}  // namespace

void ReadBlob(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id, TStream& dest)
{
    ForEachSegment(db, tr, id, [&](const char* p, unsigned short n) { dest.WriteBuffer(p, n); });
}

std::string ReadBlobBytes(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id)
{
    std::string bytes;
    ForEachSegment(db, tr, id, [&](const char* p, unsigned short n) { bytes.append(p, n); });
    return bytes;
}

int64_t BlobLength(TIBDatabase& db, isc_tr_handle* tr, ISC_QUAD id)
{
    BlobHandle blob;
    OpenForReading(db, tr, id, blob);
    IBStatus st(&db);
    const char items[] = {isc_info_blob_total_length};
    char result[32] = {};
    isc_blob_info(&st, &blob, sizeof items, items, sizeof result, result);
    st.Check();
    int64_t length = 0;
    // The reply holds the item code in byte 0, the value's length in bytes 1 and 2, and the value
    // from byte 3 on.
    if (result[0] == isc_info_blob_total_length) {
        const short len = static_cast<short>(isc_vax_integer(result + 1, 2));
        length = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(result + 3), len);
    }
    blob.Close(db);
    return length;
}

std::function<void(TIBDatabase&, const ISC_QUAD&)>& BlobReadSeam()
{
    static std::function<void(TIBDatabase&, const ISC_QUAD&)> seam;
    return seam;
}

ISC_QUAD WriteBlob(TIBDatabase& db, isc_tr_handle* tr, std::string_view bytes)
{
    BlobHandle blob;
    ISC_QUAD id{};
    IBStatus st(&db);
    isc_create_blob2(&st, db.Handle(), tr, &blob, &id, 0, nullptr);
    st.Check();
    // 150000 bytes go out as 65000, 65000 and 20000. Empty input skips the loop but still creates
    // a blob and returns its id.
    for (std::size_t pos = 0; pos < bytes.size(); pos += kSegment) {
        const std::size_t n = std::min<std::size_t>(kSegment, bytes.size() - pos);
        isc_put_segment(&st, &blob, static_cast<unsigned short>(n), bytes.data() + pos);
        st.Check();
    }
    blob.Close(db);
    return id;
}
