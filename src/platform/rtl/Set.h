#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A set of small values Lo .. Hi of an enumeration, held as a bit set of
// Hi / 8 - Lo / 8 + 1 bytes: value n is bit n mod 8 of byte n / 8 - Lo / 8.
// This is also the byte image that stored layouts carry. Values outside
// Lo .. Hi are never members: Contains answers false, << and >> ignore them.
template <class T, int Lo, int Hi>
class Set {
    static_assert(0 <= Lo && Lo <= Hi && Hi <= 255, "set elements are 0 .. 255");

public:
    static constexpr std::size_t kSize = std::size_t(Hi / 8 - Lo / 8 + 1);

    Set() = default;
    Set(std::initializer_list<T> values)
    {
        for (T v : values)
            *this << v;
    }

    bool Contains(int n) const { return InRange(n) && (bytes_[Byte(n)] & Bit(n)) != 0; }
    Set& operator<<(int n)
    {
        if (InRange(n))
            bytes_[Byte(n)] = uint8_t(bytes_[Byte(n)] | Bit(n));
        return *this;
    }
    Set& operator>>(int n)
    {
        if (InRange(n))
            bytes_[Byte(n)] = uint8_t(bytes_[Byte(n)] & ~Bit(n));
        return *this;
    }
    Set& Clear()
    {
        bytes_.fill(0);
        return *this;
    }
    bool Empty() const
    {
        for (uint8_t b : bytes_)
            if (b != 0)
                return false;
        return true;
    }
    bool operator==(const Set&) const = default;

    // The stored byte image.
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
    void SetBytes(const std::array<uint8_t, kSize>& bytes) { bytes_ = bytes; }

private:
    static constexpr bool InRange(int n) { return n >= Lo && n <= Hi; }
    static constexpr std::size_t Byte(int n) { return std::size_t(n / 8 - Lo / 8); }
    static constexpr uint8_t Bit(int n) { return uint8_t(1u << (n % 8)); }

    std::array<uint8_t, kSize> bytes_{};
};
