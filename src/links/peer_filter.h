#pragma once
// Which peers a listener accepts: a list of address ranges from the settings.
// The default is loopback and the private ranges; anything else is refused.

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

namespace bv {

class TPeerFilter {
public:
    TPeerFilter(); // loopback and private ranges

    // A comma-separated list of ranges ("10.0.0.0/8", "192.168.1.20", "::1") and the words
    // "loopback", "private" and "any". An entry that cannot be read is skipped and logged.
    void SetAllowed(const QString& list);
    bool Allows(const QHostAddress& peer) const;

    // The text of the default setting.
    static QString DefaultList() { return QStringLiteral("loopback,private"); }

private:
    QList<QPair<QHostAddress, int>> ranges_;
    bool any_ = false;
};

} // namespace bv
