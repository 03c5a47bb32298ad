#ifndef BV_CORE_DATA_ACCESS_ABI_H
#define BV_CORE_DATA_ACCESS_ABI_H
/*
 * The C interface of the data-access module library ("Sarnveld.so" in the program folder):
 * the records its callers hand over and the type of every export, so that the module and
 * the program that binds it by name agree on one layout. Plain C, usable from both sides.
 *
 * Conventions:
 * - C calling convention, undecorated names (extern "C").
 * - Integers are as typed here; a date-time is a double (days since 30 Dec 1899, the
 *   fraction the time of day); bool is one byte.
 * - Texts of the records (the wide texts of a sale's lines included) are NUL-terminated
 *   UTF-8; a null pointer counts as an empty text. Texts of the other exports are
 *   NUL-terminated 8-bit (Windows-1252).
 * - Arrays are a pointer and a count; a count of 0 may come with a null pointer.
 * - The module only reads the sale records; it never keeps a pointer after the call.
 *   The tag-band history entries are the one thing it writes back (their ID and
 *   CapturedSaleNewID once the sale is stored).
 * - No exception crosses an export: a failure becomes the call's result code and text
 *   (ResultID, ResultMessage) or its return value.
 */

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sale records ---- */

/* One product or adjustment line. */
typedef struct VLSSaleItemFractional {
    uint32_t ID;            /* product number or adjustment id */
    double Qty;
    double LineTotal;       /* currency units */
    const char* StringData;
    uint32_t Misc1;
    uint32_t Misc2;         /* price level */
    double Misc3;
} VLSSaleItemFractional;

typedef struct VLSTaxLine {
    uint32_t ID;            /* tax code */
    double Amount;          /* currency units */
} VLSTaxLine;

typedef struct VLSTender2 {
    uint32_t ID;            /* media number */
    double Amount;          /* currency units */
    const char* CardNumber;
    uint32_t Misc1;
    double Misc2;
    const char* CardExpiry;
    const char* CardAuth;
    double TipAmount;       /* currency units */
    uint32_t DrawerIndex;
} VLSTender2;

/* The older tender line: no drawer index. */
typedef struct VLSTender1 {
    uint32_t ID;
    double Amount;
    const char* CardNumber;
    uint32_t Misc1;
    double Misc2;
    const char* CardExpiry;
    const char* CardAuth;
    double TipAmount;
} VLSTender1;

/* The credit-data tender line: no tip, no drawer index. */
typedef struct VLSTenderCreditData {
    uint32_t ID;
    double Amount;
    const char* CardNumber;
    uint32_t Misc1;
    double Misc2;
    const char* CardExpiry;
    const char* CardAuth;
} VLSTenderCreditData;

/* The loyalty-service sale header with its lines; the headers differ only in their tenders. */
#define BV_VLS_SALE_FIELDS(TenderType)                                                                                 \
    uint16_t Day, Month, Year; /* year in full */                                                                      \
    uint16_t Hour, Minute, Second;                                                                                     \
    const VLSSaleItemFractional* SaleItems; /* product lines, then adjustment lines */                                 \
    uint32_t SaleItemCount;                                                                                            \
    const VLSTaxLine* TaxItems;                                                                                        \
    uint32_t TaxItemCount;                                                                                             \
    const TenderType* Tenders;                                                                                         \
    uint32_t TenderCount;                                                                                              \
    uint32_t ID;              /* the till's sale number */                                                             \
    uint32_t LoyaltyID;       /* tag paying from its balance, 0 for none */                                            \
    uint32_t TerminalID;      /* till logical number */                                                                \
    uint32_t RevenueCenterID; /* location logical number as sent by the till, 0 for none */

typedef struct VLSSale2 { BV_VLS_SALE_FIELDS(VLSTender2) } VLSSale2;
typedef struct VLSSale1 { BV_VLS_SALE_FIELDS(VLSTender1) } VLSSale1;
typedef struct VLSSaleCreditData { BV_VLS_SALE_FIELDS(VLSTenderCreditData) } VLSSaleCreditData;

/* The sale handed to SubmitSale_3. */
typedef struct VemraSale3 {
    const VLSSale2* LoyaltySale;
    int32_t ClerkID;
    int32_t TableNumber;
    int32_t MemberID;         /* logical ID of the member's tag, 0 for none */
    const char* CreditCard;   /* card text left pending at the end of the sale */
    double Redemption;        /* points redemption in cents, 0 for none */
    int32_t ClerkClockOnID;
    int32_t ClerkClockOffID;
    bool LCSSaleSent;
} VemraSale3;

/* The older sale records: 16-bit numbers. */
#define BV_VEMRA_SALE_OLDER_FIELDS(SaleType)                                                                           \
    const SaleType* LoyaltySale;                                                                                       \
    uint16_t ClerkID;                                                                                                  \
    uint16_t TableNumber;                                                                                              \
    uint16_t MemberID;                                                                                                 \
    const char* CreditCard;                                                                                            \
    double Redemption;                                                                                                 \
    uint16_t ClerkClockOnID;                                                                                           \
    uint16_t ClerkClockOffID;                                                                                          \
    bool LCSSaleSent;

typedef struct VemraSale2 { BV_VEMRA_SALE_OLDER_FIELDS(VLSSale2) } VemraSale2;
typedef struct VemraSale1 { BV_VEMRA_SALE_OLDER_FIELDS(VLSSale1) } VemraSale1;
typedef struct VemraSaleCreditData { BV_VEMRA_SALE_OLDER_FIELDS(VLSSaleCreditData) } VemraSaleCreditData;

/* One tag-band history row of the sale (tblTagBandHistory). ID 0: a new row, which the
 * module inserts with the sale; otherwise the stored row whose CapturedSaleNewID is set.
 * On success the module writes back ID and CapturedSaleNewID. */
typedef struct TagBandHistoryItem {
    int32_t ID;
    int32_t TagBandListID;
    int32_t SaleID;
    double AmountAfter;
    double ChargeAmount;
    int32_t TagBandCount;
    char Code;                /* one character, 0 for none */
    uint8_t Handled;
    double DateAdded;         /* date-time */
    int32_t CapturedSaleNewID;
} TagBandHistoryItem;

/* The sale's tag-band history list; a null list pointer means none. */
typedef struct TagBandHistoryList {
    TagBandHistoryItem* Items;
    uint32_t Count;
} TagBandHistoryList;

/* ---- Host callbacks ---- */

/* Lines for the host's activity log; the module owns them for the length of the call. */
typedef void (*BvOutputProcedure)(const char* const* lines, int32_t count);
typedef void (*BvSaleOutputProcedure)(const char* const* lines, int32_t count, double value);
/* The host's charge of a tag's automatic top-up to the tag's card: the amount in currency
 * units, the card number and its expiry (alive only for the call; the host keeps neither).
 * Called on the thread submitting the sale, inside its transaction. True: approved. */
typedef bool (*BvCardChargeProcedure)(double amount, const char* cardNumber, const char* cardExpiry);

/* The host's till-update procedures: row ID, till logical number, till version, [terminal
 * type ID,] update type, [priority,] ID list, extra text 1, extra text 2. True: go on with
 * the batch. The host closes every row it was given with UpdateClose2. */
typedef bool (*BvUpdateProcedure)(int32_t rowId, int32_t till, int32_t version, int32_t updateType,
                                  const char* idList, const char* extra1, const char* extra2);
typedef bool (*BvUpdateProcedure2)(int32_t rowId, int32_t till, int32_t version, int32_t terminalType,
                                   int32_t updateType, const char* idList, const char* extra1, const char* extra2);
typedef bool (*BvUpdateProcedure3)(int32_t rowId, int32_t till, int32_t version, int32_t terminalType,
                                   int32_t updateType, int32_t priority, const char* idList, const char* extra1,
                                   const char* extra2);

/* ---- Export types, one per exported name ---- */

/* Frame. */
typedef int32_t (*LocalInitFn)(BvOutputProcedure callback); /* 1: initialised, 0: not */
typedef void (*PerformBeforeDLLDestroyFn)(void);
typedef int32_t (*ResultIDFn)(void);
/* Writes a length byte and at most 255 characters into the caller's 256-byte buffer. */
typedef void (*ResultMessageFn)(unsigned char* buffer);
typedef void (*SetLogFn)(int32_t value);
typedef void (*SetOutputProcedureFn)(BvOutputProcedure procedure);
typedef void (*SetSaleOutputProcedureFn)(BvSaleOutputProcedure procedure);
/* Null: top-ups are logged as not handled and nothing is charged. */
typedef void (*SetCardChargeProcedureFn)(BvCardChargeProcedure procedure);
typedef void (*SetReceiptDetailedFn)(bool detailed);
typedef void (*SarnveldModeFn)(int32_t mode);
typedef void (*InitializeVemraSQLExchangeFn)(void);
typedef void (*RequestVemraSQLExchangeTillUpdateFn)(int32_t terminal, int32_t kind);
typedef void (*RequestVemraSQLExchangeSalesProcessFn)(void);
typedef int32_t (*RequestLoyaltyCentralServerTillUpdateFn)(int32_t terminal, int32_t kind, const char* ids);
typedef void (*SendEmailFn)(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                            const char* t6, const char* t7);
typedef int32_t (*MovementXMLAddFn)(const char* packet);
typedef int32_t (*ConsolidatedTillReportFn)(int32_t clerk, double dateTime, int32_t clerkNumber, int32_t terminal,
                                            int32_t kind);

/* Sale submission: 0 stored (or already stored by an earlier call), 1 not stored. */
typedef int32_t (*SubmitSale_3Fn)(const VemraSale3* sale, TagBandHistoryList* history);
typedef int32_t (*SubmitSale_2Fn)(const VemraSale2* sale, TagBandHistoryList* history);
typedef int32_t (*SubmitSale_1Fn)(const VemraSale1* sale, TagBandHistoryList* history);
typedef int32_t (*SubmitVLSSaleCreditDataFn)(const VemraSaleCreditData* sale, TagBandHistoryList* history);

/* Cash counts. */
typedef void (*CashCountOpenFn)(int32_t till, double dropEnd, bool temporary);
typedef void (*CashCountAddMediaFn)(int32_t media, double quantity);
typedef void (*CashCountAddClerkFn)(int32_t clerk);
typedef int32_t (*CashCountCloseFn)(void);

/* Till-update rows and the till-update handler. */
typedef void (*SetTillUpdateFn)(int32_t till, int32_t kind, const char* text);
typedef void (*SetTillUpdate2Fn)(int32_t till, int32_t kind, const char* text, int32_t priority);
typedef void (*AddTillUpdateFn)(int32_t till, int32_t kind, int32_t priority, const char* text, bool wholeLocation);
typedef void (*SetKeypadUpdateFn)(int32_t keypad);
typedef void (*SetLocationUpdateFn)(int32_t location, int32_t kind);
typedef void (*RemoveTillUpdateFn)(int32_t till, int32_t kind);
typedef void (*TillUpdateFlagResetFn)(int32_t till);
typedef void (*SetUpdateProcedureFn)(BvUpdateProcedure procedure);
typedef void (*SetUpdateProcedure2Fn)(BvUpdateProcedure2 procedure);
typedef void (*SetUpdateProcedure3Fn)(BvUpdateProcedure3 procedure);
typedef void (*SetUpdateInformationFn)(int32_t value);
typedef void (*RequestUpdatesFn)(void); /* RequestTillUpdates(2), ProcessPriorityUpdates(2) */
typedef void (*UpdateCloseFn)(int32_t updateId, bool passed);
typedef void (*UpdateClose2Fn)(int32_t updateId, int32_t outcome); /* 0 pending again, 1 passed, 2 failed */
typedef void (*UpdateCloseTillFn)(int32_t till, bool done);
typedef void (*UpdateStateFn)(bool on, int32_t value);

/* Queries, receipts and reports. */
typedef void (*CalculateEventTaxesFn)(int32_t event);
typedef int32_t (*IsClerkAVendorFn)(int32_t clerk);
typedef double (*CreditCardTypeLimitFn)(const char* cardType);
/* Writes at most size - 1 characters and a NUL; returns the full length of the value. */
typedef int32_t (*TableGetValueFn)(const char* table, const char* field, const char* condition, char* buffer,
                                   int32_t size);
typedef int32_t (*ExternalExecSQLFn)(const char* sql);
typedef double (*CustomerEscrowBalanceByDateFn)(double date, int32_t customer);
typedef int32_t (*ReportCustomerPaymentFn)(int32_t customer, double from, double to);
typedef void (*ReportLocationGLCodeGenerateFn)(const char* event);
typedef void (*ReportEventLocationTillGenerateFn)(const char* eventFilter);
typedef int32_t (*RequestSaleReceiptFn)(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill);
typedef int32_t (*RequestSaleReceipt2Fn)(int32_t till, int32_t clerk, int32_t saleNumber, int32_t printingTill,
                                         const char* reference);
typedef int32_t (*PerformEODWastageFn)(int32_t till, int32_t clerk, double dateTime);

/* Till information and tills on line. */
typedef void (*TillInformationSetFn)(int32_t till, const char* commaText);
typedef int32_t (*XMLTillOnlineFn)(const char* xml);
/* Copies the comma list of tills on line, cut to size - 1 characters, and a NUL. */
typedef int32_t (*GetTillsOnlineFn)(char* buffer, int32_t size);

/* Banquet terminals. The reply callback sends one message to one terminal (the last two
   arguments are 0). BanquetMsgRcvEx takes the message's length in its first spare argument. */
typedef void (*BanquetReplyFn)(int32_t terminal, const uint8_t* data, int32_t length, int32_t, int32_t);
typedef void (*InitBanquetExFn)(BanquetReplyFn callback, int32_t value);
typedef void (*BanquetMsgRcvExFn)(int32_t terminal, const uint8_t* message, int32_t length, int32_t, int32_t);
typedef void (*BanquetTillNotifyExFn)(int32_t terminal, bool online);
typedef void (*SetTerminalUpdateFn)(int32_t terminal, int32_t updateType, int32_t id, int32_t extra);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(VLSSaleItemFractional) == 48, "item layout");
static_assert(sizeof(VLSTaxLine) == 16, "tax line layout");
static_assert(sizeof(VLSTender2) == 72, "tender layout");
static_assert(sizeof(VLSTender1) == 64, "older tender layout");
static_assert(sizeof(VLSTenderCreditData) == 56, "credit-data tender layout");
static_assert(sizeof(VLSSale2) == 80, "sale header layout");
static_assert(sizeof(VemraSale3) == 56, "sale record layout");
static_assert(sizeof(VemraSale2) == 40, "older sale record layout");
static_assert(sizeof(TagBandHistoryItem) == 56, "tag-band history layout");
#endif

#endif /* BV_CORE_DATA_ACCESS_ABI_H */
