// The places where the game waits for a frame that the layers above know
// by name (runtime/wait_place.h), and the form of JSR that names one.
//
//     JSR_PLACE(func_CA25, WAIT_PLAY);   // DB4D  JSR $CA25
//
// is a JSR in every respect (3 bytes, 6 cycles charged before the call, the
// same native call); for the length of the call the runtime holds the
// place. The store is the only addition.
#pragma once

#include "runtime/translate.h"
#include "runtime/wait_place.h"

enum : int {
    WAIT_NONE = 0,
    WAIT_TITLE = 1,           // the title loop's frame ($FC6E)
    WAIT_PLAY = 2,            // the main loop's pass head ($DB4D)
    WAIT_DEATH = 3,           // a frame of the death sequence's fade ($D941)
    WAIT_SCRIPTED_WALK = 4,   // a pass of the scripted loop ($DBF6)
    WAIT_MANTRA = 5,          // the mantra screen's input frame ($9140)
};

// The store on exit is a destructor's, so that a run ended by an exception
// thrown through the wait (a test's stop, say) leaves no place behind.
struct WaitPlaceCall {
    explicit WaitPlaceCall(int place) { g_wait_place = place; }
    ~WaitPlaceCall() { g_wait_place = WAIT_NONE; }
    WaitPlaceCall(const WaitPlaceCall&) = delete;
    WaitPlaceCall& operator=(const WaitPlaceCall&) = delete;
};

#define JSR_PLACE(fn, place)                  \
    do {                                      \
        maybe_trigger_vblank(6);              \
        g_bus_events += 1;                    \
        WaitPlaceCall tk_place_call_(place);  \
        fn();                                 \
    } while (0)
