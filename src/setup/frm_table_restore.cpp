#include "setup/frm_table_restore.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/tills_online.h"
#include "framework/bo_sql.h"
#include "links/send_queue.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "ui/access_rights.h"
#include "ui/translate.h"
#include "updatefiles/store_rows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QSqlDatabase LocalStore()
{
    return QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
}

} // namespace

qint32 BackupItemCount(const QByteArray& message)
{
    // Truncated toward zero: a packet shorter than its header counts none.
    return (qint32(message.size()) - 5) / 8;
}

TfrmTableRestore::TfrmTableRestore(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("TfrmTableRestore"));
    setWindowTitle(QStringLiteral("Table Restore"));
    Tag = 579;
    database_ = IsDatabaseMode();
    auto* layout = new QVBoxLayout(tabGeneric);
    auto* top = new QHBoxLayout;
    cbxTill = new QComboBox(tabGeneric);
    cbxTill->setObjectName(QStringLiteral("cbxTill"));
    numProfile = new QLineEdit(tabGeneric);
    numProfile->setObjectName(QStringLiteral("numProfile"));
    numProfile->setValidator(new QIntValidator(0, 2147483647, numProfile));
    numProfile->setPlaceholderText(QStringLiteral("0"));
    numProfile->setMaximumWidth(90);
    btnBootLoad = new QPushButton(QStringLiteral("Load"), tabGeneric);
    btnBootLoad->setObjectName(QStringLiteral("btnBootLoad"));
    top->addWidget(new QLabel(QStringLiteral("Terminal"), tabGeneric));
    top->addWidget(cbxTill, 1);
    top->addWidget(new QLabel(QStringLiteral("Profile"), tabGeneric));
    top->addWidget(numProfile);
    top->addWidget(btnBootLoad);
    layout->addLayout(top);
    ggRestore = new QTableWidget(0, 3, tabGeneric);
    ggRestore->setObjectName(QStringLiteral("ggRestore"));
    ggRestore->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Profile"), QStringLiteral("Items")});
    ggRestore->setSelectionBehavior(QAbstractItemView::SelectRows);
    ggRestore->setSelectionMode(QAbstractItemView::SingleSelection);
    ggRestore->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ggRestore->verticalHeader()->hide();
    ggRestore->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(ggRestore, 1);
    auto* bottom = new QHBoxLayout;
    cbxSendToTill = new QComboBox(tabGeneric);
    cbxSendToTill->setObjectName(QStringLiteral("cbxSendToTill"));
    btnRestore = new QPushButton(QStringLiteral("Restore"), tabGeneric);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    bottom->addWidget(new QLabel(QStringLiteral("Send to"), tabGeneric));
    bottom->addWidget(cbxSendToTill, 1);
    bottom->addWidget(btnRestore);
    layout->addLayout(bottom);
    resize(560, 420);

    cbxSendToTill->addItem(QStringLiteral(" <Original Terminal>"), 0);
    if (database_) {
        // Every terminal but 3, 4 and 5.
        BoQueryPtr q = BoRun(QStringLiteral("TfrmTableRestore.Terminals"),
                             BoSql{QStringLiteral("select LogicalID, Description from tblTill"),
                                   QStringLiteral("where IsDeleted = ? and ID <> 0 and LogicalID not in (3, 4, 5)"),
                                   QStringLiteral("order by LogicalID")}
                                 .Bind(QStringLiteral("N")));
        if (q && q->IsSuccessful())
            for (q->First(); !q->Eof(); q->Next()) {
                const int id = q->Field(0).AsInteger();
                const QString text = q->Field(1).AsString() + QStringLiteral(" (") + QString::number(id) + QLatin1Char(')');
                cbxTill->addItem(text, id);
                cbxSendToTill->addItem(text, id);
            }
    } else if (Tables().Terminals) {
        for (quint32 cursor = 0; const char* r = Tables().Terminals->GetNextPtr(cursor);) {
            const auto* t = reinterpret_cast<const TillStruct*>(r);
            if (t->Number == 0)
                break;
            const QString text = ReadField(t->Name) + QStringLiteral(" (") + QString::number(t->Number) + QLatin1Char(')');
            cbxTill->addItem(text, t->Number);
            cbxSendToTill->addItem(text, t->Number);
        }
    }
    cbxSendToTill->setCurrentIndex(0);
    cbxTill->setCurrentIndex(cbxTill->count() > 0 ? 0 : -1);
    connect(btnBootLoad, &QPushButton::clicked, this, [this] { btnBootLoadClick(); });
    connect(btnRestore, &QPushButton::clicked, this, [this] { btnRestoreClick(); });
    Loaded();
    // Listing is open to a viewer; sending tables back is not.
    btnRestore->setEnabled(!IsControlTagRestricted(Tag));
    cmbOK->setEnabled(true);
}

void TfrmTableRestore::btnBootLoadClick()
{
    if (cbxTill->currentIndex() < 0)
        return;
    Backups.clear();
    LoadBackupList();
}

void TfrmTableRestore::LoadBackupList()
{
    const qint32 till = cbxTill->currentData().toInt();
    const qint32 profile = numProfile->text().trimmed().toInt();
    try {
        if (database_) {
            BoSql sql{QStringLiteral("select TillLogicalID, ProfileID, MessageDate from tblTillMessageQueue"),
                      QStringLiteral("where OrderID = ?")};
            sql.Bind(1);
            if (profile != 0)
                sql.Add(QStringLiteral("and ProfileID = ?"), profile);
            if (till != 0)
                sql.Add(QStringLiteral("and TillLogicalID = ?"), till);
            sql.Add(QStringLiteral("order by ID"));
            BoQueryPtr q = BoExecute(QStringLiteral("TfrmTableRestore.Backups"), sql);
            for (q->First(); !q->Eof(); q->Next())
                Backups.push_back({q->Field(0).AsInteger(), q->Field(1).AsInteger(), 0, q->Field(2).AsDateTime()});
        } else {
            QSqlQuery q(LocalStore());
            QString sql = QStringLiteral("select TillID, DateTime, ProfileID from tbltablebackup where OrderID = 1");
            if (profile != 0)
                sql += QStringLiteral(" and ProfileID = ?");
            if (till != 0)
                sql += QStringLiteral(" and TillID = ?");
            q.prepare(sql + QStringLiteral(" order by ID"));
            if (profile != 0)
                q.addBindValue(profile);
            if (till != 0)
                q.addBindValue(till);
            if (!q.exec())
                throw std::runtime_error(q.lastError().text().toStdString());
            while (q.next())
                Backups.push_back({q.value(0).toInt(), q.value(2).toInt(), 0, StoreDateTimeValue(q.value(1))});
        }
        for (RestoreData& b : Backups)
            for (const QByteArray& packet : BackupPackets(b.TillID, b.ProfileID))
                b.Items += BackupItemCount(packet);
    } catch (const std::exception& e) {
        // The grid shows what was listed before the error.
        LogActivity(QStringLiteral("Table restore: the backups could not be listed: ") + QString::fromUtf8(e.what()));
    }
    FillGrid();
}

std::vector<QByteArray> TfrmTableRestore::BackupPackets(qint32 till, qint32 profile) const
{
    std::vector<QByteArray> packets;
    if (database_) {
        BoQueryPtr q = BoExecute(QStringLiteral("TfrmTableRestore.Packets"),
                                 BoSql{QStringLiteral("select MessageString from tblTillMessageQueue"),
                                       QStringLiteral("where ProfileID = ? and TillLogicalID = ?"),
                                       QStringLiteral("order by OrderID, ID")}
                                     .Bind(profile)
                                     .Bind(till));
        for (q->First(); !q->Eof(); q->Next())
            packets.push_back(q->Field(0).AsBytes());
    } else {
        QSqlQuery q(LocalStore());
        q.prepare(QStringLiteral("select MessageString from tbltablebackup where ProfileID = ? and TillID = ? "
                                 "order by OrderID, ID"));
        q.addBindValue(profile);
        q.addBindValue(till);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            packets.push_back(q.value(0).toByteArray());
    }
    return packets;
}

void TfrmTableRestore::FillGrid()
{
    ggRestore->setRowCount(int(Backups.size()));
    for (int row = 0; row < int(Backups.size()); ++row) {
        const RestoreData& b = Backups[size_t(row)];
        ggRestore->setItem(row, 0, new QTableWidgetItem(b.DateTime.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        ggRestore->setItem(row, 1, new QTableWidgetItem(QString::number(b.ProfileID)));
        ggRestore->setItem(row, 2, new QTableWidgetItem(QString::number(b.Items)));
    }
}

void TfrmTableRestore::btnRestoreClick()
{
    if (IsControlTagRestricted(Tag))
        return;
    if (ShowMessageBox(Tr("WARNING: restoring table information to the selected terminals may cause unforseen problems. "
                          "If restoring table information to any terminal other than the original ensure that the "
                          "terminals have the same keypad. DO NOT select this option if you are not confident to use "
                          "this feature."),
                       Tr("Confirm"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QList<QTableWidgetItem*> selected = ggRestore->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.front()->row();
    if (row >= 0 && row < int(Backups.size()))
        RestoreBackup(Backups[size_t(row)].TillID, Backups[size_t(row)].ProfileID);
}

bool TfrmTableRestore::RestoreBackup(qint32 till, qint32 profile)
{
    if (till == 0 || profile == 0)
        return false;
    qint32 destination = cbxSendToTill->currentData().toInt();
    if (destination == 0)
        destination = till;
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (!online || !online->FindOnline(quint16(destination), entry)) {
        ShowMessageBox(Tr("Error: Destination terminal is offline"), Tr("Error"), MB_OK | MB_ICONQUESTION);
        return false;
    }
    std::vector<QByteArray> packets;
    try {
        packets = BackupPackets(till, profile);
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Table restore: the backup of terminal %1 could not be read: %2")
                        .arg(till)
                        .arg(QString::fromUtf8(e.what())));
        return false;
    }
    int sent = 0;
    for (const QByteArray& packet : packets)
        if (PushMsgToQueue(19, 0, 0, quint16(destination), int(packet.size()),
                           reinterpret_cast<const quint8*>(packet.constData()), &entry, 1, 1))
            ++sent;
    LogActivity(QStringLiteral("Table restore: %1 of %2 packets of terminal %3, profile %4, sent to terminal %5")
                    .arg(sent)
                    .arg(packets.size())
                    .arg(till)
                    .arg(profile)
                    .arg(destination));
    return sent > 0;
}

} // namespace bv
