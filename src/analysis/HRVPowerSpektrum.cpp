/*
 * Keeps the spectrum as a vector of frequency and power pairs and moves it to and from a stream.
 * CreateArray sizes and zeroes the entries, which can then be filled through the index operator;
 * that operator does no range check.
 */
#include "analysis/HRVPowerSpektrum.h"

#include "analysis/HRVMessages.h"
#include "analysis/HRVStreamIO.h"
#include "platform/rtl/Stream.h"

TPowerSpektrum::TPowerSpektrum(int size, int version, bool silent)
    : bSilent(silent), nVersion(version)
{
    if (size > 0)
        CreateArray(size);
}

TPowerSpektrum::~TPowerSpektrum() = default;

bool TPowerSpektrum::CreateArray(int n)
{
    FreeArray();
    // Zero is accepted and gives an empty spectrum; only negative sizes are refused here.
    if (n < 0)
        return false;
    return hrv::HRVGuarded(bSilent, hrv::HRVBox::Plain, [&] {
        entries_.assign(static_cast<size_t>(n), TPowerSpektrumEintrag{});
        return true;
    });
}

void TPowerSpektrum::FreeArray()
{
    std::vector<TPowerSpektrumEintrag>().swap(entries_);
}

void TPowerSpektrum::WriteBlock(TStream& stream) const
{
    stream.WriteInt32(nVersion);
    stream.WriteInt32(Count());
    for (const auto& e : entries_) {
        stream.WriteDouble(e.dFrequenz);
        stream.WriteDouble(e.dPower);
    }
}

void TPowerSpektrum::ReadBlock(TStream& stream)
{
    hrv::ReadBlockVersion(stream, nVersion);
    // Two doubles make 16 bytes per entry, so a count the stream cannot hold is refused while the
    // old entries are still there.
    const int n = hrv::ReadCount(stream, 16);
    FreeArray();
    entries_.resize(static_cast<size_t>(n));
    for (auto& e : entries_) {
        e.dFrequenz = stream.ReadDouble();
        e.dPower = stream.ReadDouble();
    }
}

bool TPowerSpektrum::Write(TStream* stream)
{
    return hrv::WriteGuarded(*this, stream, bSilent);
}

bool TPowerSpektrum::Read(TStream* stream)
{
    return hrv::ReadGuarded(*this, stream, bSilent);
}
