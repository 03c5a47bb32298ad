#pragma once
// "Printer Error": the print jobs a till could not deliver to another terminal's printer,
// collected piece by piece from the first failed job until the user closes the window,
// and sent again to their own printer or to another printer of the site.

#include "ui/frm_dialog.h"

#include <QByteArray>
#include <memory>
#include <vector>

class QComboBox;
class QMenu;
class QPushButton;

namespace bv {

class TcxGrid;
class TDevExQuantumGridDirector;

// One failed job.
struct PEData {
    qint32 Source = 0;
    qint32 Dest = 0; // 0 unknown
    qint32 Port = 0; // 0 unknown
    bool Complete = false;
    QByteArray Bytes; // as received
    // As listed: each NUL byte shown as backslash, "0", "0".
    QString Text() const;
};

// The identifier of an "Other printers" item: terminal, 9 and the port.
constexpr qint32 PrinterChoiceId(quint16 terminal, quint8 port)
{
    return qint32(quint32(terminal) | (9u << 16) | (quint32(port) << 24));
}

class TfrmPrinterError : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmPrinterError(QWidget* parent = nullptr);
    ~TfrmPrinterError() override;

    // Adds a piece of a job (at most 256 bytes); a piece below 250 bytes completes it.
    void AddPiece(qint32 source, qint32 dest, qint32 port, const QByteArray& bytes);
    void Refresh1Click(); // "Refresh printers"
    void btnUpgradeClick(); // "Send print job"

    const std::vector<std::unique_ptr<PEData>>& Entries() const { return entries_; }
    TDevExQuantumGridDirector* Grid() const { return grid_.get(); }

    TcxGrid* ggPrintErrors = nullptr;
    QComboBox* cbxOther = nullptr;
    QMenu* pmuTills = nullptr;
    QPushButton* btnUpgrade = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void StoreChoice();

    std::vector<std::unique_ptr<PEData>> entries_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

// The window of the run, made (and shown, not waited for) by the first failed job.
TfrmPrinterError* PrinterErrorWindow(bool create);
// A piece from a till's message: destination at offset 5, port at 8, data from 9 to its end.
void AppendPrinterError(TfrmPrinterError* window, qint32 source, const QByteArray& message);
// A piece from a message with its data in another buffer.
void AppendPrinterErrorFromBuffer(TfrmPrinterError* window, qint32 source, const QByteArray& buffer,
                                  const QByteArray& message);
// A piece of a till's port message 99: no destination or port; `data` the message after its
// type and port bytes.
void AppendPrinterErrorFromMain(TfrmPrinterError* window, qint32 source, const QByteArray& data);

} // namespace bv
