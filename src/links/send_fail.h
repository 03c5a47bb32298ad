#pragma once
// Delivery-failure reasons and the update kinds, with the wording the log lines use.

#include <QString>

namespace bv {

enum TSendFail : qint32 {
    sfBufferFull = 0,
    sfUnknownID = 1,
    sfIllegalID = 2,
    sfNack = 3,
    sfTimeout = 4,
    sfStrange = 5,
    sfNoHighAck = 6,
    sfBadHighAck = 7,
    sfMessageStuck = 8,
};

// "#4-Message not received by terminal", ...; `text`, when given, replaces the wording.
QString TillErrorText(qint32 reason, quint32 typeTag, quint32 tag, const QString& text);
// "#0-Terminal prompts" ... "#16-Keypad change"; 18 is "#4-Levy"; other n "#n-Unknown".
QString UpdateTypeName(qint32 kind, bool databaseMode);
// The completion phrase of an update kind ("Keypad update to"); empty for kinds with none.
QString UpdateCompletionPhrase(qint32 kind, bool databaseMode);
// " 12", " OCD", " Open", " Zero", " DT3": the price level a kind-13 tag names.
QString PriceLevelText(quint32 tag);

} // namespace bv
