// The peer's IGES data exchange made ready before the first reader or writer.
//
// On its first reader or writer the peer registers its static parameters, once per process, and
// never frees some of the enumerations it makes for them. That registration is done here with the
// leak checker of sanitizer builds looking away, so that what the tests and our code leave behind
// is still reported and the peer's own one-time cost is not.
#pragma once

#include <IGESControl_Controller.hxx>

#ifdef QV_SANITIZE_ADDRESS
#include <sanitizer/lsan_interface.h>
#endif

inline void InitPeerDataExchange()
{
    static const bool ready = [] {
#ifdef QV_SANITIZE_ADDRESS
        __lsan::ScopedDisabler peerRegistration;
#endif
        return IGESControl_Controller::Init();
    }();
    (void)ready;
}
