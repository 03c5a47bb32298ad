#pragma once
// The stored-value card library "stiapi32.dll" (the file stiapi32.so in the program folder):
// balance, debit and credit of an account held by the outside stored-value system. Each
// export is bound on its first use, once per process; every call into the library holds one
// process-wide lock, so the library never sees two calls at a time.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace bv {

// The library's exports as this platform calls them (C calling convention); 0 is success.
extern "C" {
using STI_GetBalanceFn = int32_t (*)(char* account, int32_t* balance, uint16_t location);
using STI_DebitAccountFn = int32_t (*)(char* account, int32_t amount, int32_t zero, uint16_t location,
                                       int32_t* result);
using STI_CreditAccountFn = int32_t (*)(char* account, int32_t amount, int32_t zero, uint16_t location);
}

// The program's own result: the library or its export could not be bound.
constexpr int32_t kStoredValueNotLoaded = 65535;

// The organisation options of the requesting till that shape a call: 204 the location number
// passed to the library (its low 16 bits), 207 the account suffix. 0 when absent.
struct TStoredValueOptions {
    int Location = 0;
    int Suffix = 0;
};
TStoredValueOptions StoredValueOptions(quint16 till);

// Characters 2 to 10 of the card text, then by `suffix`: 1 the number in characters 12 and
// 13 without leading zeros ("0" when they are none), 2 those characters as they stand, else "0".
QByteArray StoredValueAccountNumber(const QByteArray& cardText, int suffix);

// The account masked for traces and journals: every character but the last four starred.
QString MaskAccount(const QByteArray& account);

// One library call each. An exception the library raises passes to the caller (the lock is
// released). 65535 when the export cannot be bound.
int32_t StoredValueGetBalance(const QByteArray& account, int32_t& balance, int location);
int32_t StoredValueDebit(const QByteArray& account, int32_t amount, int location);
int32_t StoredValueCredit(const QByteArray& account, int32_t amount, int location);
// Credit for a negative amount, debit otherwise (zero included).
int32_t StoredValuePost(const QByteArray& account, int32_t amount, int location);

// The text a till is shown for a result: the library's own codes, 65535 "Unable to load
// stiapi32.dll", any other "Uknown error".
QString StoredValueErrorText(int32_t code);

// Tests: forget the bindings, as a restart of the program would.
void ResetStoredValueBindingsForTests();

} // namespace bv
