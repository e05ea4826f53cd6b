#pragma once
// One process-wide set of handlers that a higher library installs for code below it (see
// core/UserMessages.h): empty until installed, emptied again by reset. GUI thread only.
template <class Handlers>
class InstalledHandlers {
public:
    static Handlers& current()
    {
        static Handlers handlers;
        return handlers;
    }
    static void install(const Handlers& handlers) { current() = handlers; }
    static void reset() { current() = Handlers(); }
};
