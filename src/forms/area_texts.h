#pragma once
// The pure rules behind the locations form's pages: the time offset text, memo wrapping
// with its length limit, the insert menus' texts and the price-level choice lists.

#include "core/texts.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <type_traits>
#include <utility>

// Stores `v` into a field of a packed record; true when it changed.
#define BV_STORE(lhs, v)                                                                                               \
    ([&] {                                                                                                             \
        using T_ = std::remove_cvref_t<decltype(lhs)>;                                                                 \
        const T_ n_ = static_cast<T_>(v);                                                                              \
        if ((lhs) == n_)                                                                                               \
            return false;                                                                                              \
        (lhs) = n_;                                                                                                    \
        return true;                                                                                                   \
    }())

namespace bv {

class ListStruct;

// Memo text as the record keeps it (lines joined by CR LF) and as the editor shows it (LF).
QString MemoToRecord(const QString& editorText);
QString RecordToMemo(const QString& recordText);

// Wraps `text` (LF line ends) so that no line is longer than `width`: the rest of a long line
// goes in front of the next one. `caret` (an offset into the text) keeps its place in the
// characters; returns the new text.
QString WrapMemoText(const QString& text, int width, int* caret = nullptr);
// The length the record counts: line ends as CR LF.
int RecordLength(const QString& editorText);

// One entry of an insert menu: its caption and the text it inserts.
using TInsertItem = std::pair<QString, QString>;
QList<TInsertItem> HeaderMenuItems();  // receipt header
QList<TInsertItem> TrailerMenuItems(); // receipt and journal trailer: the header's and the marks
QList<TInsertItem> IdleMenuItems();
QList<TInsertItem> EpsonMenuItems();   // the sub-menu "EPSON printer options"

// A price-level choice: text and id.
struct TLevelChoice {
    QString Text;
    qint32 ID = 0;
};
// The text of level n: "n-name", "Price Level n" standing in for a missing name.
QString PriceLevelText(const ListStruct* names, int level);
// Level n and the discount types whose price level is n (500 + id, "n-name{DT}").
QList<TLevelChoice> LevelChoices(const ListStruct* names, const ListStruct* discounts, int level);
// The member price-level choices: open drawer, current level, zero, open, then `levels`.
QList<TLevelChoice> MemberLevelChoices(const ListStruct* names, const ListStruct* discounts,
                                       const QList<int>& levels);

} // namespace bv
