// The peer's IGES data exchange made ready before the first reader or writer.
//
// On its first reader or writer the peer registers its static parameters, once per process, and
// never frees some of the enumerations it makes for them. That registration is done here with the
// leak checker of sanitizer builds looking away, so that what the tests and our code leave behind
// is still reported and the peer's own one-time cost is not.
#pragma once

#include <IGESControl_Controller.hxx>

#if defined(__SANITIZE_ADDRESS__)
#define QV_PEER_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QV_PEER_LEAK_CHECKED 1
#endif
#endif
#ifdef QV_PEER_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

inline void InitPeerDataExchange()
{
    static const bool ready = [] {
#ifdef QV_PEER_LEAK_CHECKED
        __lsan::ScopedDisabler peerRegistration;
#endif
        return IGESControl_Controller::Init();
    }();
    (void)ready;
}
