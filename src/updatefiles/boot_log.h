#pragma once
// File mode: the links' boot log writes a row into the local store for each boot a till
// reports, from the till's terminal record.

#include "links/link_services.h"

#include <QString>

namespace bv {

class TBootLogMirror final : public IBootLog {
public:
    explicit TBootLogMirror(QString connection = QStringLiteral("Kestrum32DB")) : connection_(std::move(connection)) {}
    void InsertBootLog(quint16 till, int resetType) override;

private:
    QString connection_;
};

} // namespace bv
