// The clerk-types page of the system settings dialog: the clerk types, the key groups each
// may use and its access to the program's own dialogs.

#include "setup/frm_system.h"

#include "core/record_defaults.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/message_box.h"
#include "core/record_layouts.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "platform/text8.h"
#include "ui/grid_director.h"
#include "ui/grid_selection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

// The program's own dialogs a clerk type's access bytes stand for; the other indexes have none.
QString AccessModuleName(int index)
{
    switch (index) {
    case 2: return QStringLiteral("Keypads");
    case 3: return QStringLiteral("Terminals");
    case 4: return QStringLiteral("Locations");
    case 5: return QStringLiteral("Products");
    case 6: return QStringLiteral("Clerks");
    case 7: return QStringLiteral("Members");
    case 9: return QStringLiteral("System");
    case 10: return QStringLiteral("Exit");
    case 12: return QStringLiteral("Terminal manager");
    default: return {};
    }
}

} // namespace

QWidget* TfrmSystem::BuildClerkTypesPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    ggCT = new TcxGrid(page);
    ggCT->setObjectName(QStringLiteral("ggCT"));
    left->addWidget(ggCT, 1);
    auto* buttons = new QHBoxLayout;
    for (const auto& [name, text] : {std::pair{"JvXPButton18", "Add"}, std::pair{"JvXPButton21", "Delete"}}) {
        auto* b = new QPushButton(Tr(text), page);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(!viewOnly_);
        buttons->addWidget(b);
        const bool add = QLatin1String(name) == QLatin1String("JvXPButton18");
        connect(b, &QPushButton::clicked, this, [this, add] { add ? AddClerkType() : DeleteClerkType(); });
    }
    buttons->addStretch();
    left->addLayout(buttons);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    ggAccessList = new QTableWidget(7, 2, page);
    ggAccessList->setObjectName(QStringLiteral("ggAccessList"));
    ggAccessList->setHorizontalHeaderLabels({QString(), Tr("Access descriptions")});
    ggAccessList->setColumnWidth(0, 25);
    ggAccessList->horizontalHeader()->setStretchLastSection(true);
    right->addWidget(new QLabel(Tr("Key group access"), page));
    right->addWidget(ggAccessList);
    pnlPData = new QWidget(page);
    pnlPData->setObjectName(QStringLiteral("pnlPData"));
    auto* pdata = new QVBoxLayout(pnlPData);
    pdata->setContentsMargins(0, 0, 0, 0);
    ggPDataList = new QTableWidget(0, 2, pnlPData);
    ggPDataList->setObjectName(QStringLiteral("ggPDataList"));
    ggPDataList->setHorizontalHeaderLabels({Tr("Modules"), Tr("Access")});
    ggPDataList->horizontalHeader()->setStretchLastSection(true);
    pdata->addWidget(new QLabel(Tr("Application module access"), pnlPData));
    pdata->addWidget(ggPDataList);
    right->addWidget(pnlPData);
    connect(ggAccessList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { AccessItemChanged(item); });
    return page;
}

void TfrmSystem::LoadClerkTypesPage()
{
    ListStruct* types = Work(&MasterTables::ClerkTypes);
    if (!types || clerkTypeDirector_)
        return;
    for (quint32 cursor = 0; char* r = types->GetNextPtr(cursor);)
        clerkTypeRows_.push_back(reinterpret_cast<ClerkTypeStruct*>(r));
    // The clerks, to find those of a clerk type.
    clerks_.clear();
    QSqlDatabase store = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    QSqlQuery q(store);
    if (store.isOpen() && q.exec(QStringLiteral("SELECT ID, Type FROM Clerks WHERE ID <> 0"))) {
        while (q.next())
            clerks_.push_back({q.value(0).toInt(), q.value(1).toInt()});
    } else if (!IsDatabaseMode()) {
        LogActivity(QStringLiteral("System Setup: the clerks could not be read; no clerk is flagged for a key-group change"));
    }
    clerkTypeDirector_ = std::make_unique<TDevExQuantumGridDirector>(ggCT, true);
    TDevExQuantumGridDirector& d = *clerkTypeDirector_;
    d.AddFieldInteger(QStringLiteral("ggCT_ID"), Tr("ID"), 40);
    d.AddField(QStringLiteral("ggCT_Name"), Tr("Name"), 140, {}, 32);
    d.AssignDataSource(
        [this](int row, int col) -> QVariant {
            if (row < 0 || row >= int(clerkTypeRows_.size()))
                return {};
            const ClerkTypeStruct& t = *clerkTypeRows_[size_t(row)];
            return clerkTypeDirector_->FieldNameByIndex(col) == QLatin1String("ggCT_ID") ? QVariant(t.ID)
                                                                                          : QVariant(ReadField(t.Name));
        },
        [this] { return int(clerkTypeRows_.size()); });
    d.SetOptionFooter(false);
    d.SetOptionMultiSelect(false);
    d.SetOptionAutoWidth(true);
    d.RefreshGrid();
    if (!clerkTypeRows_.empty())
        FocusGridCell(d, 0, true);
    connect(d.GridView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowClerkType(); });
    // The module rights count only where the program asks clerks to log on, in file mode.
    pnlPData->setVisible(!IsDatabaseMode() && SystemSettings().ClerkLogon != 0);
    ShowClerkType();
}

ClerkTypeStruct* TfrmSystem::FocusedClerkType() const
{
    const int row = FocusedIndex(clerkTypeDirector_.get());
    return row >= 0 && row < int(clerkTypeRows_.size()) ? clerkTypeRows_[size_t(row)] : nullptr;
}

void TfrmSystem::ShowClerkType()
{
    const ClerkTypeStruct* type = FocusedClerkType();
    const bool was = loading_;
    loading_ = true;
    for (int n = 1; n <= 7; ++n) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(type && (type->KeyGroups >> (n - 1)) & 1 ? Qt::Checked : Qt::Unchecked);
        ggAccessList->setItem(n - 1, 0, check);
        ggAccessList->setItem(n - 1, 1, new QTableWidgetItem(ReadField(settings_.KeyGroupNames[n - 1])));
    }
    // The module rows of the type's access bytes.
    ggPDataList->setRowCount(0);
    for (int index = 0; type && index < 14; ++index) {
        const QString module = AccessModuleName(index);
        if (module.isEmpty())
            continue;
        const int row = ggPDataList->rowCount();
        ggPDataList->insertRow(row);
        ggPDataList->setItem(row, 0, new QTableWidgetItem(module));
        auto* combo = new QComboBox(ggPDataList);
        combo->addItems({Tr("Full"), Tr("Hide"), Tr("Read-Only")});
        combo->setCurrentIndex(std::min<int>(type->Access[index], 2));
        connect(combo, &QComboBox::currentIndexChanged, this, [this, index](int access) {
            if (ClerkTypeStruct* t = FocusedClerkType(); t && !loading_ && access >= 0) {
                t->Access[index] = quint8(access);
                t->Changed = 1;
            }
        });
        ggPDataList->setCellWidget(row, 1, combo);
    }
    loading_ = was;
}

void TfrmSystem::AccessItemChanged(QTableWidgetItem* item)
{
    if (loading_ || !item)
        return;
    const int n = item->row() + 1;
    if (item->column() == 1) {
        // The key group's name is the site's, in the settings record.
        WriteField(settings_.KeyGroupNames[n - 1], item->text().left(32));
        systemUpdate_ = true;
        return;
    }
    ClerkTypeStruct* type = FocusedClerkType();
    if (!type || type->ID == 0)
        return;
    const quint32 bit = 1u << (n - 1);
    const bool on = item->checkState() == Qt::Checked;
    if (((type->KeyGroups & bit) != 0) == on)
        return;
    type->KeyGroups = on ? (type->KeyGroups | bit) : (type->KeyGroups & ~bit);
    type->Changed = 1;
    FlagClerksOfClerkType(*type);
}

void TfrmSystem::AddClerkType()
{
    ListStruct* types = WorkCopy(&MasterTables::ClerkTypes);
    if (viewOnly_ || !types || !clerkTypeDirector_)
        return;
    ClerkTypeStruct fresh{};
    InitNewClerkTypeRecord(fresh, types);
    std::memset(fresh.Access, 0, sizeof fresh.Access);
    if (fresh.ID == 0 || !types->AddRecord(&fresh))
        return;
    auto* stored = reinterpret_cast<ClerkTypeStruct*>(types->FindRecord(fresh.ID));
    if (!stored)
        return;
    clerkTypeRows_.push_back(stored);
    clerkTypeDirector_->RefreshGrid();
    FocusGridCell(*clerkTypeDirector_, int(clerkTypeRows_.size()) - 1, true);
}

void TfrmSystem::DeleteClerkType()
{
    const int row = FocusedIndex(clerkTypeDirector_.get());
    if (viewOnly_ || row < 0 || row >= int(clerkTypeRows_.size()))
        return;
    ClerkTypeStruct* type = clerkTypeRows_[size_t(row)];
    // Its clerks hear of it while the type still has its id.
    FlagClerksOfClerkType(*type);
    clerkTypeRows_.erase(clerkTypeRows_.begin() + row);
    type->ID = 0;
    type->Changed = 1;
    clerkTypeDirector_->RefreshGrid();
    ShowClerkType();
}

void TfrmSystem::FlagClerksOfClerkType(const ClerkTypeStruct& type)
{
    for (const auto& [clerk, clerkType] : clerks_)
        if (clerk != 0 && clerkType == type.ID)
            FlagTillsForClerkUpdate(terminals_, clerk);
}

} // namespace bv
