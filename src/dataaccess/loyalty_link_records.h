#pragma once
// The records the loyalty link hands to the loyalty-access library (Tollivant.so), as plain C
// structs: wide texts NUL-terminated UTF-16 (null meaning empty), arrays counted arrays of
// pointers to records. Shared by the link and the test stand-in.

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Operation values of the loyalty service. */
enum { VLSReset = 0, VLSUpdate = 1, VLSDelete = 2 };
/* TaxType */
enum { PriceInclusive = 0, PriceExclusive = 1 };

typedef struct VLSStock {
    uint32_t ID;
    const char16_t* Description;
    const char16_t* Option1;
    const char16_t* Option2;
} VLSStock;

typedef struct VLSRevenueCenter {
    uint32_t ID;
    const char16_t* Description;
} VLSRevenueCenter;

typedef struct VLSStockFamily {
    uint32_t ID;
    const char16_t* Description;
} VLSStockFamily;

typedef struct VLSTax {
    uint32_t ID;
    const char16_t* Description;
    int32_t Type_;
} VLSTax;

typedef struct VLSMedia {
    uint32_t ID;
    const char16_t* Description;
} VLSMedia;

typedef struct ArrayOfVLSStock {
    int32_t Count;
    const VLSStock* const* Items;
} ArrayOfVLSStock;
typedef struct ArrayOfVLSRevenueCenter {
    int32_t Count;
    const VLSRevenueCenter* const* Items;
} ArrayOfVLSRevenueCenter;
typedef struct ArrayOfVLSTax {
    int32_t Count;
    const VLSTax* const* Items;
} ArrayOfVLSTax;
typedef struct ArrayOfVLSMedia {
    int32_t Count;
    const VLSMedia* const* Items;
} ArrayOfVLSMedia;

/* The library's entries this link calls (the two request entries are bound, never called). */
typedef void (*SubmitRevenueCentersFn)(int32_t operation, const ArrayOfVLSRevenueCenter* items);
typedef void (*SubmitStockFamilyFn)(int32_t operation, const VLSStockFamily* family, const ArrayOfVLSStock* members);
typedef void (*SubmitStockFn)(int32_t operation, const ArrayOfVLSStock* items);
typedef void (*SubmitTaxFn)(int32_t operation, const ArrayOfVLSTax* items);
typedef void (*SubmitMediaFn)(int32_t operation, const ArrayOfVLSMedia* items);
/* The two texts are zero-terminated 1024-byte buffers. */
typedef void (*InitializeConnectionFn)(int32_t number, const char* first, const char* second);
/* The host's output procedure: lines of text. */
typedef void (*LoyaltyOutputProcedure)(const char* const* lines, int32_t count);
typedef void (*SetLoyaltyOutputProcedureFn)(LoyaltyOutputProcedure procedure);

#ifdef __cplusplus
} /* extern "C" */
#endif
