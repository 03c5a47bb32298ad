#include "requests/suite_prints.h"

#include "core/activity_log.h"
#include "core/texts.h"
#include "downloads/print_tokens.h"
#include "platform/service_registry.h"
#include "platform/text8.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <vector>

namespace bv {

namespace {

class TSystemSuitePrinters final : public ISuitePrinters {
public:
    void PrintPage(const QString& name, const QStringList& lines) override
    {
        QPrinter printer;
        // The last printer of that name; none: the current printer stays.
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        for (auto it = printers.rbegin(); it != printers.rend(); ++it)
            if (it->printerName() == name) {
                printer.setPrinterName(name);
                break;
            }
        DrawTextPage(printer, lines);
    }
    void PrintRaw(const QString& name, const QString& document, const QByteArray& bytes) override
    {
        // Arguments are passed as they stand: no shell reads the printer's name.
        QProcess lp;
        lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), name, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), document,
                                        QStringLiteral("--")});
        if (!lp.waitForStarted(5000))
            return;
        lp.write(bytes);
        lp.closeWriteChannel();
        if (!lp.waitForFinished(30000))
            lp.kill();
    }
};

} // namespace

ISuitePrinters& SystemSuitePrinters()
{
    static TSystemSuitePrinters printers;
    return printers;
}

void DrawTextPage(QPrinter& printer, const QStringList& lines)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    int y = 200;
    for (const QString& line : lines) {
        const int height = std::max(metrics.boundingRect(line).height(), metrics.height());
        painter.drawText(0, y, line);
        y += height;
    }
    painter.end();
}

void PrintTextReport(int mode, const QString& printer, const QString& text)
{
    if (text.isEmpty() || (mode != 1 && mode != 2))
        return;
    QByteArray bytes = ToWin1252(text);
    ExpandEscapes(bytes);
    std::vector<quint8> converted(std::size_t(bytes.size()) * 2 + 1);
    const int count = CopyTextCrLf(bytes, converted.data(), int(bytes.size()) * 2);
    const QByteArray out(reinterpret_cast<const char*>(converted.data()), count);
    ISuitePrinters* printers = Services().Get<ISuitePrinters>();
    if (!printers)
        printers = &SystemSuitePrinters();
    if (mode == 1) {
        QStringList lines = FromWin1252(out).split(QStringLiteral("\r\n"));
        printers->PrintPage(printer, lines);
    } else {
        printers->PrintRaw(printer, QStringLiteral("POS print from ZarodAvividod"), out);
    }
}

} // namespace bv
