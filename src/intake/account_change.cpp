#include "intake/account_change.h"

#include "core/file_helpers.h"
#include "intake/clock_records.h"
#include "intake/sale_text.h"
#include "intake/group_sync.h"
#include "platform/program_folder.h"
#include "platform/text8.h"

#include <fcntl.h>
#include <unistd.h>

namespace bv {

QString AccountChangeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\"\"");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QByteArray AccountChangeLine(const TAccountChange& c)
{
    const auto field = [](const QString& text) { return text.rightJustified(16, QLatin1Char(' ')); };
    QStringList fields;
    for (quint32 n : {quint32(c.Date.Day), quint32(c.Date.Month), quint32(c.Date.Year), quint32(c.Time.Hour),
                      quint32(c.Time.Minute), quint32(c.Time.Second), c.Location})
        fields << field(QString::number(n));
    fields << QLatin1Char('"') + AccountChangeText(field(AreaNameText(c.Location))) + QLatin1Char('"');
    fields << field(QString::number(c.Clerk));
    fields << QLatin1Char('"') + AccountChangeText(field(ClerkNameLookup(quint16(c.Clerk)))) + QLatin1Char('"');
    fields << field(QString::number(c.SaleID)) << field(QString::number(c.Account)) << field(Hundredths(c.Amount));
    return ToWin1252(fields.join(QLatin1Char(','))) + "\r\n";
}

bool AppendAccountChanges(const std::vector<TAccountChange>& changes)
{
    if (changes.empty())
        return true;
    const QString path = ProgramFile(QStringLiteral("account.chg"));
    int handle = OpenFile(path, O_WRONLY | O_CREAT, ShareMode::DenyWrite, 0644);
    if (handle < 0)
        return false;
    QByteArray lines;
    for (const TAccountChange& change : changes)
        lines += AccountChangeLine(change);
    // The heading goes first into an empty file; the stores' appends share one flush.
    const bool written = AppendAndFlush(handle, [&](qint64 start) {
        return start == 0 ? ";Day, Month, Year, Hour, Minute, Second, Location ID, \"Location Name\", ClerkID, "
                            "\"Clerk Name\", SaleID, AccountNumber, Amount\r\n" + lines
                          : lines;
    });
    CloseFile(handle);
    return written;
}

} // namespace bv
