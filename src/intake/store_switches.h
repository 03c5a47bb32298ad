#pragma once
// The settings a sale store acts on, copied in the main thread when the store's job is made.
// The settings record is the main thread's (the settings dialog and the start-up write it),
// so the store worker never reads it: the job carries this copy.

#include <QtGlobal>

namespace bv {

struct TStoreSwitches {
    bool DatabaseMode = false;   // the import stores the sale; the local store keeps no tag bands
    bool ActivityDetail = false; // the decode's lines are logged instead of the one-line summary
    bool AccountChanges = true;  // the account interface is on: "account.chg" is written
    bool OutsideStock = false;   // stock-node transactions go to the outside stock engine
    // The text PLUs whose texts are a card number and a card expiry (0: none).
    quint32 CardNumberPLU = 0;
    quint32 CardExpiryPLU = 0;

    // The switches as the settings record holds them now; main thread only.
    static TStoreSwitches Now();
};

// A broken thread rule: logged; a debug build stops at once, so the tests find it before a
// site hangs on it.
void ThreadFault(const char* what);
// A thread fault unless the caller is the main thread; `what` names the main-thread data
// that was about to be read.
void ExpectMainThread(const char* what);

} // namespace bv
