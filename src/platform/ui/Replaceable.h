#pragma once
// A process-wide function that tests replace, such as the chooser behind a
// dialog: one slot per function type, a setter that swaps it, and a scope
// that installs a function for its lifetime.
//
//   TColorChooser SetColorChooser(TColorChooser c) { return ReplaceSlot(std::move(c)); }
//   using TColorChooserScope = TReplaceScope<TColorChooser, SetColorChooser>;

#include <utility>

// The installed function of the type; empty: the caller's default.
template <class Fn>
Fn& ReplaceableSlot()
{
    static Fn fn;
    return fn;
}

// Installs a function (empty: the default); returns the previous one.
template <class Fn>
Fn ReplaceSlot(Fn fn)
{
    return std::exchange(ReplaceableSlot<Fn>(), std::move(fn));
}

template <class Fn, Fn (*Set)(Fn)>
class TReplaceScope {
public:
    explicit TReplaceScope(Fn fn) : previous_(Set(std::move(fn))) {}
    ~TReplaceScope() { Set(std::move(previous_)); }
    TReplaceScope(const TReplaceScope&) = delete;
    TReplaceScope& operator=(const TReplaceScope&) = delete;

private:
    Fn previous_;
};
