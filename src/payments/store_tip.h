#pragma once
// The tips list: each approved card payment is a tblTips row that later receives its tip.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace bv {

// The cash-up window (the forms' module provides it); main thread.
class ICashUpWindow {
public:
    virtual ~ICashUpWindow() = default;
    virtual bool IsOpen() = 0;
    // Takes the tip's row off the open window's grid.
    virtual void RemoveTip(qint32 tipID) = 0;
};

// File mode: the local store's key, made on first use; empty when the store cannot give one.
QByteArray LocalCardKey(const QString& connection);
// The cipher text of a value of a tips row, bound to the row's ID.
QByteArray SealCardValue(const QByteArray& key, const QByteArray& plain, qint64 rowID);
std::optional<QByteArray> OpenCardValue(const QByteArray& key, const QByteArray& value, qint64 rowID);

} // namespace bv
