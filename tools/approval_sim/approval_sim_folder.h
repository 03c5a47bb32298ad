#pragma once
// The stand-in approval program's folder ($APPROVAL_SIM_DIR) as a test scripts and reads it:
// its answer scripts and the requests it was started with (see main.cpp).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace bv::test {

// Writes the answer script `name` ("default.out": every run's unless one of its own exists).
inline bool ScriptApprovalSim(const QString& folder, const QByteArray& answer,
                              const QString& name = QStringLiteral("default.out"))
{
    QFile f(folder + QStringLiteral("/script/") + name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(answer) == answer.size();
}

// The requests the stand-in was started with, in order: each its CR LF lines.
inline QList<QStringList> ApprovalSimRequests(const QString& folder)
{
    QList<QStringList> all;
    for (int n = 1;; ++n) {
        QFile f(folder + QStringLiteral("/requests/%1.in").arg(n));
        if (!f.open(QIODevice::ReadOnly))
            return all;
        all << QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
}

} // namespace bv::test
