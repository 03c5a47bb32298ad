#include "setup/frm_table_manager.h"

#include "core/activity_log.h"
#include "core/settings_record.h"
#include "framework/bo_sql.h"
#include "objects/venue/location.h"
#include "ui/combos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bv {

TfrmTableManager::TfrmTableManager(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("TfrmTableManager"));
    setWindowTitle(QStringLiteral("Table Manager"));
    Tag = 579;
    database_ = IsDatabaseMode();
    auto* layout = new QVBoxLayout(tabGeneric);
    auto* form = new QFormLayout;
    cbxHost = new QComboBox(tabGeneric);
    cbxHost->setObjectName(QStringLiteral("cbxHost"));
    cbxMaster = new TcxComboBox(tabGeneric);
    cbxMaster->setObjectName(QStringLiteral("cbxMaster"));
    form->addRow(QStringLiteral("Host"), cbxHost);
    form->addRow(QStringLiteral("Send table to:"), cbxMaster);
    layout->addLayout(form);
    ggTill = new QTableWidget(0, 5, tabGeneric);
    ggTill->setObjectName(QStringLiteral("ggTill"));
    ggTill->setHorizontalHeaderLabels({QStringLiteral("Online"), QStringLiteral("ID"), QStringLiteral("Name"),
                                       QStringLiteral("Location"), QStringLiteral("Updates")});
    ggTill->verticalHeader()->hide();
    ggTill->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ggTill, 1);
    cmbCancel->setEnabled(false);
    resize(520, 380);

    const int first = 3;
    const int count = database_ ? 50 : 10;
    for (int i = 0; i < count; ++i) {
        const int host = first + i;
        QString text = database_ ? QStringLiteral("SQL Host %1").arg(host) : QStringLiteral("Host %1").arg(i);
        if (HostHasActiveTables(host))
            text += QStringLiteral(" (Active tables)");
        cbxHost->addItem(text, host);
    }
    cbxMaster->OnInitPopup = [this] { cbxMasterClick(); };
    connect(cbxHost, &QComboBox::currentIndexChanged, this, [this] { cbxMasterClick(); });
    Loaded();
    // OK only closes: a viewer may use it.
    cmbOK->setEnabled(true);
}

bool TfrmTableManager::HostHasActiveTables(int host)
{
    if (!database_)
        return false;
    // One read for every host: the hosts with at least one open table.
    if (!hostsRead_) {
        hostsRead_ = true;
        BoQueryPtr q = BoRun(QStringLiteral("TfrmTableManager.Hosts"),
                             BoSql{QStringLiteral("select distinct TillLogicalID from tblTable"),
                                   QStringLiteral("where TillLogicalID >= ? and TillLogicalID <= ?")}
                                 .Bind(3)
                                 .Bind(52));
        if (!q || !q->IsSuccessful()) {
            LogActivity(QStringLiteral("Table manager: the open tables could not be read"), TLogFlags{.Show = true});
            return false;
        }
        for (q->First(); !q->Eof(); q->Next())
            activeHosts_.insert(q->Field(0).AsInteger());
    }
    return activeHosts_.contains(host);
}

bool TfrmTableManager::IsComboIdListed(const QComboBox* box, int id)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == id)
            return true;
    return false;
}

void TfrmTableManager::cbxMasterClick()
{
    if (cbxMaster->count() > 0 || !database_)
        return;
    TmgrLocation locations;
    try {
        locations.Load();
    } catch (const std::exception& e) {
        LogActivity(QStringLiteral("Table manager: the locations could not be read: ") + QString::fromUtf8(e.what()),
                    TLogFlags{.Show = true});
        return;
    }
    for (int i = 0; i < locations.GetCount(); ++i) {
        const TLocation* l = locations.GetItem(i);
        const int master = l->MasterTillLogicalID;
        if (master == 0 || IsComboIdListed(cbxMaster, master))
            continue;
        const QString name =
            BoScalar(QStringLiteral("TfrmTableManager.Master"),
                     BoSql{QStringLiteral("select Description from tblTill where LogicalID = ?")}.Bind(master),
                     QStringLiteral("Description"))
                .toString();
        cbxMaster->addItem(name, master);
    }
}

} // namespace bv
