// The printer error window: pieces of failed jobs, the printer list, sending again.

#include "forms/frm_printer_error.h"

#include "core/activity_log.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/registry_helpers.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "forms/frm_plu_common.h"
#include "links/terminal_texts.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "ui/grid_director.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace bv {

using namespace plu;

namespace {

QPointer<TfrmPrinterError> g_window;
const QString kSection = QStringLiteral("PrinterError");

quint16 Word(const QByteArray& m, int at)
{
    return at + 1 < m.size() ? quint16(quint8(m[at]) | (quint8(m[at + 1]) << 8)) : 0;
}

} // namespace

QString PEData::Text() const
{
    QString text;
    text.reserve(Bytes.size());
    for (char c : Bytes)
        text += c == 0 ? QStringLiteral("\\00") : QString(QChar(quint8(c)));
    return text;
}

TfrmPrinterError::TfrmPrinterError(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinterError"));
    setWindowTitle(QStringLiteral("Printer Error"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    auto* main = new QVBoxLayout(tabGeneric);
    ggPrintErrors = Named(new TcxGrid(tabGeneric), "ggPrintErrors");
    main->addWidget(ggPrintErrors, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(Named(new QLabel(QStringLiteral("Other printers"), tabGeneric), "Label1"));
    cbxOther = Named(new QComboBox(tabGeneric), "cbxOther");
    cbxOther->setMinimumWidth(240);
    bar->addWidget(cbxOther, 1);
    btnUpgrade = Named(new QPushButton(QStringLiteral("Send print job"), tabGeneric), "btnUpgrade");
    btnUpgrade->setAutoDefault(false);
    bar->addWidget(btnUpgrade);
    main->addLayout(bar);
    pmuTills = Named(new QMenu(this), "pmuTills");
    QAction* refresh = pmuTills->addAction(QStringLiteral("Refresh printers"));
    refresh->setObjectName(QStringLiteral("Refresh1"));
    cbxOther->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cbxOther, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmuTills->popup(cbxOther->mapToGlobal(at)); });
    connect(refresh, &QAction::triggered, this, [this] { Refresh1Click(); });
    connect(btnUpgrade, &QPushButton::clicked, this, [this] { btnUpgradeClick(); });
    cmbOK->hide();
    cmbApply->hide();
    cmbCancel->setText(QStringLiteral("Close"));
    resize(716 + 20, 360);

    cbxOther->addItem(Tr(" <Original destination>"), 0);
    cbxOther->setCurrentIndex(0);
    grid_ = std::make_unique<TDevExQuantumGridDirector>(ggPrintErrors, true);
    grid_->AddField(QStringLiteral("ggPrintErrors_TillID"), QStringLiteral("Terminal id(Source)"), 123);
    grid_->AddField(QStringLiteral("ggPrintErrors_DestTillID"), QStringLiteral("Terminal id(Destination)"), 143);
    grid_->AddField(QStringLiteral("ggPrintErrors_PortNum"), QStringLiteral("printer port"), 84);
    grid_->AddFieldMemo(QStringLiteral("ggPrintErrors_Data"), QStringLiteral("Data"), 321);
    grid_->SetOptionFooter(false);
    grid_->SetOptionFilterRow(true);
    grid_->SetOptionMultiSelect(true);
    grid_->AssignDataSource(
        [this](int row, int column) -> QVariant {
            if (row < 0 || row >= int(entries_.size()))
                return {};
            const PEData& e = *entries_[std::size_t(row)];
            switch (column) {
            case 0: return QString::number(e.Source);
            case 1: return QString::number(e.Dest);
            case 2: return QString::number(e.Port);
            case 3: return e.Text();
            default: return {};
            }
        },
        [this] { return int(entries_.size()); });
    grid_->RefreshGrid();
    Loaded();
}

TfrmPrinterError::~TfrmPrinterError()
{
    grid_.reset();
    if (g_window == this)
        g_window = nullptr;
}

void TfrmPrinterError::AddPiece(qint32 source, qint32 dest, qint32 port, const QByteArray& bytes)
{
    PEData* last = entries_.empty() ? nullptr : entries_.back().get();
    if (last && !last->Complete && last->Source == source && last->Dest == dest && last->Port == port) {
        last->Bytes += bytes;
    } else {
        auto e = std::make_unique<PEData>();
        e->Source = source;
        e->Dest = dest;
        e->Port = port;
        e->Bytes = bytes;
        entries_.push_back(std::move(e));
        last = entries_.back().get();
    }
    last->Complete = bytes.size() < 250;
    grid_->RefreshGrid();
}

void TfrmPrinterError::Refresh1Click()
{
    const qint32 remembered = cbxOther->currentIndex() >= 0
                                  ? cbxOther->currentData().toInt()
                                  : RegReadInteger(QStringLiteral("OtherPrinter"), kSection, RegistryHive::Machine, 0);
    cbxOther->clear();
    auto add = [&](const TillStruct& till) {
        if (till.Number == 0)
            return;
        const int ports = PrinterKindOfTillType(till.Type);
        for (const TillPortEntry& entry : till.Ports) {
            if (entry.PortNumber > ports)
                continue;
            const char* kind = entry.Kind == 9 ? "Journal" : entry.Kind == 1 ? "Receipt" : nullptr;
            if (!kind)
                continue;
            cbxOther->addItem(ReadField(till.Name) + QStringLiteral("(") + QString::number(entry.PortNumber) +
                                  QStringLiteral(", ") + Tr(kind) + QStringLiteral(")"),
                              PrinterChoiceId(till.Number, quint8(entry.PortNumber)));
        }
    };
    ForEachTerminal(Tables().Terminals, [&](TillStruct& till) { add(till); });
    cbxOther->addItem(Tr(" <Original destination>"), 0);
    const int at = cbxOther->findData(remembered);
    cbxOther->setCurrentIndex(at >= 0 ? at : cbxOther->count() - 1);
}

void TfrmPrinterError::btnUpgradeClick()
{
    if (cbxOther->currentIndex() < 0)
        return;
    const quint32 id = quint32(cbxOther->currentData().toInt());
    const quint16 terminal = quint16(id & 0xFFFF);
    const qint32 port = qint32(id >> 24);
    const std::vector<int> rows = grid_->SelectedRows();
    ITillsOnline* online = Services().Get<ITillsOnline>();
    for (int row : rows) {
        if (row < 0 || row >= int(entries_.size()))
            continue;
        const PEData& e = *entries_[std::size_t(row)];
        const quint16 target = terminal ? terminal : quint16(e.Dest);
        const qint32 targetPort = terminal ? port : e.Port;
        KDMStruct entry;
        if (target == 0 || !online || !online->FindOnline(target, entry))
            continue;
        // The job's bytes as they came: NUL bytes and backslashes alike.
        SendTillPrintJob(entry, targetPort, e.Bytes);
    }
    if (rows.empty())
        return;
    if (ShowMessageBox(Tr("Do you wish to delete the selected items"), Tr("Warning"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    std::vector<int> sorted = rows;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int row : sorted)
        if (row >= 0 && row < int(entries_.size()))
            entries_.erase(entries_.begin() + row);
    grid_->RefreshGrid();
}

void TfrmPrinterError::StoreChoice()
{
    if (cbxOther->currentIndex() >= 0)
        RegWriteInteger(QStringLiteral("OtherPrinter"), cbxOther->currentData().toInt(), kSection, RegistryHive::Machine);
}

void TfrmPrinterError::closeEvent(QCloseEvent* event)
{
    TfrmDialog::closeEvent(event);
}

void TfrmPrinterError::done(int result)
{
    // Closed: the choice is kept, the window goes; the next failed job opens a new one.
    StoreChoice();
    TfrmDialog::done(result);
    if (g_window == this)
        g_window = nullptr;
    deleteLater();
}

TfrmPrinterError* PrinterErrorWindow(bool create)
{
    if (!g_window && create) {
        g_window = new TfrmPrinterError(QApplication::activeWindow());
        g_window->show();
    }
    if (g_window && create) {
        g_window->raise();
        g_window->activateWindow();
    }
    return g_window;
}

void AppendPrinterError(TfrmPrinterError* window, qint32 source, const QByteArray& message)
{
    // The piece is what the message holds from offset 9 on, never more.
    if (!window || message.size() < 9)
        return;
    window->AddPiece(source, Word(message, 5), quint8(message[8]), message.mid(9, 256));
}

void AppendPrinterErrorFromBuffer(TfrmPrinterError* window, qint32 source, const QByteArray& buffer,
                                  const QByteArray& message)
{
    if (!window || message.size() < 9)
        return;
    window->AddPiece(source, Word(message, 5), quint8(message[8]), buffer.mid(9, std::min<int>(message.size() - 9, 256)));
}

void AppendPrinterErrorFromMain(TfrmPrinterError* window, qint32 source, const QByteArray& data)
{
    if (!window)
        return;
    window->AddPiece(source, 0, 0, data.left(256));
}

} // namespace bv
