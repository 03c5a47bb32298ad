#pragma once
// Card-number helpers used wherever a card number is checked, shown or stored: the check-digit
// test, the masked form (the only form written into a CardNumber column or shown), the card
// type by number range, and the partly enciphered form of the loyalty sale data. A number may
// be typed with spaces or dashes between its digits; they are not part of the number.

#include <QString>

namespace bv {

// The digits of a number typed with spaces or dashes; empty when any other character is in it.
QString CardNumberDigits(const QString& number);

// True when the number is a card number: 12 to 19 digits (spaces and dashes allowed between
// them) that pass the Luhn check. False for an empty, short, long or failing number.
bool ValidateCreditCard(const QString& number);

// The first 4 and last 4 digits with one "*" for each digit between; 5 to 8 digits keep only
// the first 4; 4 or fewer are returned as they are. Spaces and dashes are dropped first.
QString ReturnCreditCardMasked(const QString& number);
// The form a card number is stored and shown in clear: the first four characters, "*" for the
// middle and, from nine characters on, the last four; a masked number stays as it is.
QString MaskedCardNumber(const QString& number);

// The card scheme of a number by its leading digits ("Visa", "Mastercard", "American Express",
// "Diners Club", "Discover", "JCB"); empty when the number is not valid or no range holds it.
QString CreditCardTypeByNumber(const QString& number);

// The loyalty sale data's form: the first 4 and last 4 characters kept, the middle enciphered
// with the card cipher. 8 characters or fewer are returned as they are (there is no middle).
QString ReturnCreditCardEncrypted(const QString& number);
QString ReturnCreditCardDecrypted(const QString& text);

} // namespace bv
