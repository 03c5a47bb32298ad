#include "setup/frm_tills.h"

#include "core/active_tills.h"
#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/program_context.h"
#include "core/terminal_records.h"
#include "core/tills_online.h"
#include "links/send_queue.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "setup/settings_file.h"
#include "setup/till_links.h"
#include "ui/access_rights.h"
#include "ui/frm_firmware_mismatch.h"
#include "ui/grid_selection.h"
#include "ui/translate.h"
#include "ui/view_layout.h"
#include "updatefiles/master_mirror.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <QPrinterInfo>
#include <cstring>

namespace bv {

namespace {

TfrmTills* g_frmTills = nullptr;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

const TChoiceList& ParityList()
{
    static const TChoiceList list{{QStringLiteral("None/8/1"), 0}, {QStringLiteral("Even/7/1"), 1},
                                  {QStringLiteral("Even/8/2"), 3}};
    return list;
}

bool IsInputDevice(qint32 code)
{
    for (qint32 c : {2, 5, 15, 31, 258, 261, 1541})
        if (code == c)
            return true;
    return false;
}

// Bit n of a port's category bitmap, most significant bit first.
bool CategoryBit(const TillPortEntry& e, int n)
{
    return (e.Categories[n / 8] & (0x80 >> (n % 8))) != 0;
}
void SetCategoryBit(TillPortEntry& e, int n, bool on)
{
    if (on)
        e.Categories[n / 8] |= quint8(0x80 >> (n % 8));
    else
        e.Categories[n / 8] &= quint8(~(0x80 >> (n % 8)));
}

// The walk of a working copy: records up to the first numbered 0.
template <class F>
void EachTill(const ListStruct* table, F&& f)
{
    if (!table)
        return;
    for (quint32 cursor = 0; char* r = table->GetNextPtr(cursor);) {
        auto* t = reinterpret_cast<TillStruct*>(r);
        if (t->Number == 0)
            break;
        f(*t);
    }
}

TillStruct* CopyRecord(const ListStruct* table, quint16 number)
{
    TillStruct* found = nullptr;
    EachTill(table, [&](TillStruct& t) {
        if (!found && t.Number == number)
            found = &t;
    });
    return found;
}

} // namespace

const TChoiceList& LocalDeviceKinds()
{
    static const TChoiceList list{
        {QStringLiteral(" <None>"), 0}, {QStringLiteral("Receipt(Printer)"), 1}, {QStringLiteral("Scanner"), 2},
        {QStringLiteral("Display"), 3}, {QStringLiteral("Direct"), 4}, {QStringLiteral("Scale (GEC Avery A702)"), 5},
        {QStringLiteral("Data input device"), 6}, {QStringLiteral("Sanyo(Printer)"), 7},
        {QStringLiteral("Journal(Printer)"), 9}, {QStringLiteral("RF clerk"), 15}, {QStringLiteral("EFTPOS - PT21"), 16},
        {QStringLiteral("EFTPOS - World Smart"), 17}, {QStringLiteral("Smartcard reader"), 18},
        {QStringLiteral("Unicard reader"), 19}, {QStringLiteral("EFTPOS(Global Payment)"), 21},
        {QStringLiteral("HyperComm L4100"), 22}, {QStringLiteral("Monitor"), 30}, {QStringLiteral("HID reader"), 31},
        {QStringLiteral("VIVOpay 5000"), 32}, {QStringLiteral("EFTPOS - PT11"), 100},
        {QStringLiteral("RF CC reader"), 258}, {QStringLiteral("Scale (Magellan 8-0028)"), 261},
        {QStringLiteral("Scale (TEC 4700)"), 1285}, {QStringLiteral("Scale (Wedderburn DS-770)"), 1541},
        {QStringLiteral("Portable citizen receipt"), 19713}, {QStringLiteral("Portable citizen journal"), 19721},
        {QStringLiteral("Portable zebra receipt"), 19969}, {QStringLiteral("Portable zebra journal"), 19977},
        {QStringLiteral("Bluetooth receipt"), 20481}, {QStringLiteral("Bluetooth journal"), 20489},
        {QStringLiteral("IR Citizen receipt"), 52481}, {QStringLiteral("IR Citizen journal"), 52489},
        {QStringLiteral("IR Zebra receipt"), 52737}, {QStringLiteral("IR Zebra journal"), 52745}};
    return list;
}

// ---- Free helpers ----

QString TillUpdateLetter(const TillStruct& r, const TillStruct* l)
{
    if (!l || l->Type == 255)
        return QStringLiteral("0");
    auto any = [&](auto&& test) { return test(r) || test(*l); };
    if (r.Type == 2 || r.Type == 13) {
        if (l->Flags[kFlagTerminal] > 1)
            return QStringLiteral("w");
        if (any([](const TillStruct& t) {
                return t.Flags[kFlagTerminal] != 0 || t.Flags[kWordForceUpdate] != 0 || t.Flags[kFlagCodeReset] != 0;
            }))
            return QStringLiteral("u");
        return QString();
    }
    if (l->Type == 253) {
        if (any([](const TillStruct& t) { return t.Flags[kFlagProducts] > 1; }))
            return QStringLiteral("w");
        if (any([](const TillStruct& t) { return t.Flags[kFlagProducts] != 0; }))
            return QStringLiteral("u");
        return QString();
    }
    auto over = [&](qint32 limit) {
        return any([limit](const TillStruct& t) {
            for (int f = 0; f <= 12; ++f)
                if (t.Flags[f] > limit)
                    return true;
            return t.Flags[kWordForceUpdate] > limit || t.Flags[kFlagCodeReset] > limit;
        });
    };
    if (over(1))
        return QStringLiteral("w");
    if (over(0))
        return QStringLiteral("u");
    if (l->Flags[kWordProductReset] != 0)
        return QStringLiteral("p");
    if (TillNeedsCodeUpgrade(*l))
        return QStringLiteral("x");
    return QString();
}

QString TillTypeText(int type)
{
    static const std::array<std::pair<int, const char*>, 27> names{{
        {2, "Controller"}, {3, "QRX318-9"}, {4, "Multiline"}, {5, "QRX218-9"}, {6, "HRX218-9"}, {7, "Touch screen"},
        {8, "KMC"}, {9, "Gateway"}, {10, "Loyalty Node"}, {11, "Door Opener"}, {12, "Corlund"}, {13, "Tessock"},
        {14, "Wendholt"}, {15, "Strandel"}, {16, "Dozurido"}, {17, "Touch screen"}, {18, "Diduro"},
        {21, "Dual Concession"}, {24, "Multi Concession"}, {25, "Timeclock"}, {26, "Dual Gorvik"},
        {27, "Multi Gorvik"}, {28, "MenuBoard"}, {253, "KM System"}, {254, "Web exchange node"},
        {255, "Exchange node"}, {0, nullptr}}};
    for (const auto& [id, name] : names)
        if (name && id == type)
            return QString::fromLatin1(name);
    return QStringLiteral("Terminal");
}

int UsablePortEntries(int type)
{
    if (type == 8 || type == 11)
        return 1;
    if (type == 10 || type == 253)
        return 0;
    return 10;
}

QString ChoiceText(const TChoiceList& list, qint32 id)
{
    const std::pair<QString, qint32>* none = nullptr;
    for (const auto& item : list) {
        if (item.second == id)
            return item.first;
        if (item.second == 0)
            none = &item;
    }
    if (none)
        return none->first;
    return list.empty() ? QString() : list.front().first;
}

qint32 ChoiceId(const TChoiceList& list, const QString& text)
{
    for (const auto& item : list)
        if (item.first == text)
            return item.second;
    return list.empty() ? 0 : list.front().second;
}

// ---- The dialog ----

TfrmTills* TfrmTills::Instance()
{
    return g_frmTills;
}

namespace {

// Where the two grids keep their layouts and the terminal grid its selected row, per user.
const QString kTillLayout = QStringLiteral("\\Software\\Vemra POS\\Morvessa\\Grids\\frmTill\\ggTillList\\");
const QString kPortLayout = QStringLiteral("\\Software\\Vemra POS\\Orbisane\\Grids\\frmBrackwen\\ggPorts\\");
const QString kTillSelection = QStringLiteral("\\Forms\\frmTill\\ggTillList\\");

QStringList TillColumnNames()
{
    return {QStringLiteral("ggTill_Active"),   QStringLiteral("ggTill_ID"),        QStringLiteral("ggTill_Update"),
            QStringLiteral("ggTill_Name"),     QStringLiteral("ggTill_Location"),  QStringLiteral("ggTill_Keypad"),
            QStringLiteral("ggTill_Journal"),  QStringLiteral("ggTill_Receipt"),   QStringLiteral("ggTill_Magstripe"),
            QStringLiteral("ggTill_Exclusive")};
}

QStringList PortColumnNames()
{
    return {QStringLiteral("ggPorts_Port"),    QStringLiteral("ggPorts_Type"),     QStringLiteral("ggPorts_Printers"),
            QStringLiteral("ggPorts_Description"), QStringLiteral("ggPorts_Baud"), QStringLiteral("ggPorts_PDS"),
            QStringLiteral("ggPorts_CTS"),     QStringLiteral("ggPorts_RTS"),      QStringLiteral("ggPorts_Delay"),
            QStringLiteral("ggPorts_TimeOut"), QStringLiteral("ggPorts_SecondaryPrinter"),
            QStringLiteral("ggPorts_ErrorDetection"), QStringLiteral("ggPorts_EFTPOS")};
}

} // namespace

TfrmTills::TfrmTills(QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmTill"));
    setWindowTitle(QStringLiteral("Terminal Setup"));
    Tag = 62;
    viewOnly_ = IsControlTagRestricted(Tag);
    // Working copies; the copy's flags hold only what this dialog marks.
    if (Tables().Terminals) {
        terminals_ = new ListStruct(*Tables().Terminals);
        ClearListFlags(terminals_);
    }
    if (Tables().Areas)
        areas_ = new ListStruct(*Tables().Areas);
    BuildForm();
    FillLists();
    FillTillRows();
    resize(900, 620);
    cmbApply->setVisible(false);
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (cmbOKClick())
            accept();
    });
    g_frmTills = this;
    ConnectTillLinks(this, [this] { RefreshTillGrid(); },
                     [this](quint16 number) { AddTerminal(ExistingTerminalRecord(number)); });
    Loaded();
    if (viewOnly_)
        for (QWidget* w : std::initializer_list<QWidget*>{cmbOK, JvXPButton1, JvXPButton2, JvXPButton3})
            w->setEnabled(false);
    if (viewOnly_) {
        mitSnoop->setEnabled(false);
        Snapshot1->setEnabled(false);
    }
    LoadViewLayout(ggTill, TillColumnNames(), kTillLayout);
    LoadViewLayout(ggPorts, PortColumnNames(), kPortLayout);
    LoadGridListSelection(ggTill, int(rows_.size()), kTillSelection, RegistryHive::User);
    if (ggTill->currentRow() >= 0)
        ggTill->setCurrentCell(ggTill->currentRow(), colName);
    else
        ShowTillDetails(nullptr);
}

TfrmTills::~TfrmTills()
{
    DisconnectTillLinks(this);
    SaveViewLayout(ggTill, TillColumnNames(), kTillLayout);
    SaveGridListSelection(ggTill, kTillSelection, RegistryHive::User);
    SaveViewLayout(ggPorts, PortColumnNames(), kPortLayout);
    if (g_frmTills == this)
        g_frmTills = nullptr;
    delete mismatch_.data();
    delete terminals_;
    delete areas_;
}

void TfrmTills::BuildForm()
{
    auto* layout = new QVBoxLayout(tabGeneric);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* split = new QSplitter(Qt::Vertical, tabGeneric);
    layout->addWidget(split);

    auto* top = new QWidget(split);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* gridSide = new QVBoxLayout;
    ggTill = new QTableWidget(0, kTillColumns, top);
    ggTill->setObjectName(QStringLiteral("ggTill"));
    ggTill->setHorizontalHeaderLabels({QString(), QStringLiteral("ID"), QStringLiteral("Update"), QStringLiteral("Name"),
                                       QStringLiteral("Location"), QStringLiteral("Keypad"), QStringLiteral("Journal"),
                                       QStringLiteral("Receipt"), QStringLiteral("Magstripe"),
                                       QStringLiteral("Exclusive")});
    ggTill->setSelectionBehavior(QAbstractItemView::SelectRows);
    ggTill->setSelectionMode(QAbstractItemView::SingleSelection);
    ggTill->verticalHeader()->hide();
    ggTill->setColumnHidden(colExclusive, !ExclusiveUpdatesOn());
    ggTill->setContextMenuPolicy(Qt::CustomContextMenu);
    gridSide->addWidget(ggTill);
    auto* legend = new QLabel(Tr("Update legend") + QStringLiteral(":  u ") + Tr("= Update pending") +
                                  QStringLiteral("   w ") + Tr("= Terminal is currently updating") +
                                  QStringLiteral("   x ") + Tr("= Code mismatch") + QStringLiteral("   p ") +
                                  Tr("Active price levels pending. Ensure PLU Resets is enabled in the terminal manager dialog."),
                              top);
    legend->setWordWrap(true);
    gridSide->addWidget(legend);
    auto* tillButtons = new QHBoxLayout;
    JvXPButton1 = new QPushButton(QStringLiteral("Delete"), top);
    JvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
    btnFlags = new QPushButton(QStringLiteral("&Flags"), top);
    btnFlags->setObjectName(QStringLiteral("btnFlags"));
    btnFlags->setVisible(false);
    tillButtons->addWidget(JvXPButton1);
    tillButtons->addWidget(btnFlags);
    tillButtons->addStretch();
    gridSide->addLayout(tillButtons);
    topLayout->addLayout(gridSide, 3);

    auto* details = new QGroupBox(QStringLiteral("Details"), top);
    auto* form = new QFormLayout(details);
    lblType = new QLabel(details);
    lblVersion = new QLabel(details);
    lblTotalMemory = new QLabel(details);
    lblAvailableMemory = new QLabel(details);
    lblPortID = new QLabel(details);
    form->addRow(QStringLiteral("Type"), lblType);
    form->addRow(QStringLiteral("Version"), lblVersion);
    form->addRow(QStringLiteral("Total memory units"), lblTotalMemory);
    form->addRow(QStringLiteral("Available memory units"), lblAvailableMemory);
    form->addRow(QStringLiteral("Port ID"), lblPortID);
    numOpenDelay = new QSpinBox(details);
    numOpenDelay->setRange(0, 99999);
    lblOpenDelay = new QLabel(QStringLiteral("&Open delay (>150)"), details);
    lblOpenDelay->setBuddy(numOpenDelay);
    form->addRow(lblOpenDelay, numOpenDelay);
    chkLoadBarcodes = new QCheckBox(QStringLiteral("Load barcodes"), details);
    form->addRow(chkLoadBarcodes);
    topLayout->addWidget(details, 1);

    auto* bottom = new QWidget(split);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* portSide = new QVBoxLayout;
    ggPorts = new QTableWidget(0, kPortColumns, bottom);
    ggPorts->setObjectName(QStringLiteral("ggPorts"));
    ggPorts->setHorizontalHeaderLabels({QStringLiteral("Port#"), QStringLiteral("Type"), QStringLiteral("Printers"),
                                        QStringLiteral("Description"), QStringLiteral("Baud"), QStringLiteral("P/D/S"),
                                        QStringLiteral("CTS"), QStringLiteral("RTS"), QStringLiteral("Delay"),
                                        QStringLiteral("Time out"), QStringLiteral("Secondary printer"),
                                        QStringLiteral("Error detection"), QStringLiteral("EFTPOS - PT21")});
    ggPorts->setSelectionBehavior(QAbstractItemView::SelectRows);
    ggPorts->setSelectionMode(QAbstractItemView::SingleSelection);
    ggPorts->verticalHeader()->hide();
    portSide->addWidget(ggPorts);
    auto* portButtons = new QHBoxLayout;
    JvXPButton2 = new QPushButton(QStringLiteral("Add"), bottom);
    JvXPButton2->setObjectName(QStringLiteral("JvXPButton2"));
    JvXPButton3 = new QPushButton(QStringLiteral("Delete"), bottom);
    JvXPButton3->setObjectName(QStringLiteral("JvXPButton3"));
    portButtons->addWidget(JvXPButton2);
    portButtons->addWidget(JvXPButton3);
    portButtons->addStretch();
    portSide->addLayout(portButtons);
    bottomLayout->addLayout(portSide, 3);
    pnlCategory = new QWidget(bottom);
    auto* catLayout = new QVBoxLayout(pnlCategory);
    catLayout->setContentsMargins(0, 0, 0, 0);
    catLayout->addWidget(new QLabel(QStringLiteral(" &Category Print"), pnlCategory));
    clbCategory = new QListWidget(pnlCategory);
    clbCategory->setObjectName(QStringLiteral("clbCategory"));
    catLayout->addWidget(clbCategory);
    btnSelectAll = new QPushButton(QStringLiteral("&Select all"), pnlCategory);
    catLayout->addWidget(btnSelectAll);
    bottomLayout->addWidget(pnlCategory, 1);

    pmuTill = new QMenu(this);
    mitSnoop = pmuTill->addAction(QStringLiteral("&Snoop"));
    mitSnoop->setCheckable(true);
    Snapshot1 = pmuTill->addAction(QStringLiteral("Snapshot"));
    connect(mitSnoop, &QAction::triggered, this, [this] { mitSnoopClick(); });
    connect(Snapshot1, &QAction::triggered, this, [this] { Snapshot1Click(); });
    connect(ggTill, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmuTill->popup(ggTill->viewport()->mapToGlobal(at)); });

    connect(ggTill, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) {
                if (!filling_ && row != previous)
                    FocusedTillChanged(previous);
            });
    connect(ggTill, &QTableWidget::cellChanged, this, [this](int row, int column) { TillItemChanged(row, column); });
    connect(ggPorts, &QTableWidget::cellChanged, this, [this](int row, int column) { PortItemChanged(row, column); });
    connect(ggPorts, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!filling_ && row != previous)
            ApplyPortType(PortAt(row), false);
    });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { DeleteTill(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { AddPort(); });
    connect(JvXPButton3, &QPushButton::clicked, this, [this] { DeletePort(); });
    connect(btnFlags, &QPushButton::clicked, this, [this] {
        TillStruct* t = FocusedTill();
        TfrmTillFlags flags(t ? t->Number : 0, this);
        flags.exec();
        RefreshTillGrid();
    });
    connect(clbCategory, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        SetCategory(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        TillStruct* t = FocusedTill();
        TillPortEntry* e = PortAt(ggPorts->currentRow());
        if (!t || !e)
            return;
        filling_ = true;
        for (int i = 0; i < clbCategory->count(); ++i) {
            clbCategory->item(i)->setCheckState(selectToggle_ ? Qt::Checked : Qt::Unchecked);
            SetCategoryBit(*e, clbCategory->item(i)->data(Qt::UserRole).toInt(), selectToggle_);
        }
        filling_ = false;
        btnSelectAll->setText(selectToggle_ ? Tr("Un&select all") : Tr("&Select all"));
        selectToggle_ = !selectToggle_;
        categoriesChanged_ = true;
        MarkTillChanged(t, false);
    });
    auto storeDoor = [this] {
        if (!filling_)
            CommitTillRow(FocusedTill());
    };
    connect(numOpenDelay, &QSpinBox::valueChanged, this, storeDoor);
    connect(chkLoadBarcodes, &QCheckBox::toggled, this, storeDoor);
}

void TfrmTills::FillLists()
{
    locations_.clear();
    if (Tables().Areas)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Areas);) {
            const auto* a = reinterpret_cast<const AreaStruct*>(r);
            locations_.push_back({ReadField(a->Name), a->ID});
        }
    locations_.push_back({Tr(" <None>"), 0});
    keypads_.clear();
    if (Tables().Keypads)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Keypads);) {
            const auto* k = reinterpret_cast<const KeypadStruct*>(r);
            keypads_.push_back({ReadField(k->Name), k->ID});
        }
    keypads_.push_back({Tr(" <None>"), 0});
    modes_ = {{Tr("On"), 1}, {Tr("Off"), 0}, {Tr("Auto"), 2}};

    filling_ = true;
    clbCategory->clear();
    auto add = [this](const QString& text, int id) {
        auto* item = new QListWidgetItem(text, clbCategory);
        item->setData(Qt::UserRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    };
    add(QStringLiteral("  <All>"), 0);
    add(QStringLiteral("<Totals>"), 255);
    add(QStringLiteral("<Voided Items>"), 254);
    if (Tables().Categories)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Categories);) {
            const auto* c = reinterpret_cast<const CategoryStruct*>(r);
            if (c->ID != 0)
                add(ReadField(c->Name), c->ID);
        }
    clbCategory->sortItems();
    filling_ = false;
}

TChoiceList TfrmTills::KeypadListFor(const TillStruct& till) const
{
    TChoiceList list;
    const int kind = TillTypeClass(till.Type);
    if (Tables().Keypads)
        for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, Tables().Keypads);) {
            const auto* k = reinterpret_cast<const KeypadStruct*>(r);
            if (k->Kind == kind)
                list.push_back({ReadField(k->Name), k->ID});
        }
    list.push_back({Tr(" <None>"), 0});
    return list;
}

void TfrmTills::FillTillRows()
{
    rows_.clear();
    EachTill(terminals_, [this](TillStruct& t) { rows_.push_back(&t); });
    std::stable_sort(rows_.begin(), rows_.end(), [](const TillStruct* a, const TillStruct* b) { return a->Number < b->Number; });
    RefreshTillGrid();
}

TillStruct* TfrmTills::TillAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : nullptr;
}

TillStruct* TfrmTills::FocusedTill() const
{
    TillStruct* t = TillAt(ggTill->currentRow());
    return t && t->Number != 0 ? t : nullptr;
}

bool TfrmTills::FocusTill(quint16 number)
{
    for (int row = 0; row < int(rows_.size()); ++row)
        if (rows_[size_t(row)]->Number == number) {
            ggTill->setCurrentCell(row, colName);
            return true;
        }
    return false;
}

bool TfrmTills::OnLine(quint16 number) const
{
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    return online && online->FindOnline(number, entry);
}

QVariant TfrmTills::GetTillCellValue(int row, int column) const
{
    const TillStruct* t = TillAt(row);
    if (!t)
        return {};
    switch (column) {
    case colActive:
        return OnLine(t->Number) ? QStringLiteral("Online") : QStringLiteral("Offline");
    case colID:
        return t->Number;
    case colUpdate:
        return TillUpdateLetter(*t, ExistingTerminalRecord(t->Number)).left(120);
    case colName:
        return ReadField(t->Name);
    case colLocation:
        return ChoiceText(locations_, t->LocationID);
    case colKeypad:
        return ChoiceText(keypads_, t->KeypadID);
    case colJournal:
        return ChoiceText(modes_, t->JournalMode);
    case colReceipt:
        return ChoiceText(modes_, t->ReceiptMode);
    case colMagstripe:
        return t->MagStripe != 0;
    case colExclusive:
        return t->Flags[kWordExclusiveUpdate] != 0;
    default:
        return {};
    }
}

void TfrmTills::SetTillCellValue(int row, int column, const QVariant& value)
{
    TillStruct* t = TillAt(row);
    if (!t || t->Number == 0 || viewOnly_)
        return;
    switch (column) {
    case colName: {
        const QString name = value.toString().left(16);
        if (name == ReadField(t->Name))
            return;
        std::memset(t->Name, 0, sizeof t->Name);
        WriteField(t->Name, name);
        t->Flags[kFlagTerminal] = 1;
        break;
    }
    case colLocation: {
        const qint32 id = ChoiceId(locations_, value.toString());
        if (id == t->LocationID)
            return;
        t->LocationID = id;
        t->Flags[kFlagLocation] = 1;
        MarkTillChanged(t, true);
        break;
    }
    case colKeypad: {
        const TChoiceList list = KeypadListFor(*t);
        bool known = false;
        qint32 id = 0;
        for (const auto& item : list)
            if (item.first == value.toString()) {
                known = true;
                id = item.second;
            }
        if (!known || id == t->KeypadID)
            return;
        t->KeypadID = id;
        t->Flags[kFlagKeypad] = 1;
        MarkTillChanged(t, true);
        break;
    }
    case colJournal:
    case colReceipt: {
        const qint32 mode = ChoiceId(modes_, value.toString());
        qint32& field = column == colJournal ? t->JournalMode : t->ReceiptMode;
        if (mode == field)
            return;
        field = mode;
        t->Flags[kFlagTerminal] = 1;
        break;
    }
    case colMagstripe: {
        const quint8 on = value.toBool() ? 1 : 0;
        if (on == t->MagStripe)
            return;
        t->MagStripe = on;
        t->Flags[kFlagTerminal] = 1;
        break;
    }
    default:
        return;
    }
    RefreshTillGrid();
}

void TfrmTills::RefreshTillGrid()
{
    const bool was = filling_;
    filling_ = true;
    const int current = ggTill->currentRow();
    ggTill->setRowCount(int(rows_.size()));
    for (int row = 0; row < int(rows_.size()); ++row) {
        TillStruct* t = rows_[size_t(row)];
        // Items are changed in place: a refresh may run inside an item's own change.
        for (int c : {colActive, colID, colUpdate, colName}) {
            QTableWidgetItem* item = ggTill->item(row, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c != colName || viewOnly_)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                ggTill->setItem(row, c, item);
            }
            const QString text = GetTillCellValue(row, c).toString();
            if (item->text() != text)
                item->setText(text);
        }
        for (int c : {colMagstripe, colExclusive}) {
            QTableWidgetItem* item = ggTill->item(row, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                ggTill->setItem(row, c, item);
            }
            item->setCheckState(GetTillCellValue(row, c).toBool() ? Qt::Checked : Qt::Unchecked);
        }
        for (int c : {colLocation, colKeypad, colJournal, colReceipt}) {
            auto* box = qobject_cast<QComboBox*>(ggTill->cellWidget(row, c));
            if (!box) {
                box = new QComboBox(ggTill);
                ggTill->setCellWidget(row, c, box);
                connect(box, &QComboBox::activated, this, [this, box, c] {
                    for (int r = 0; r < ggTill->rowCount(); ++r)
                        if (ggTill->cellWidget(r, c) == box) {
                            ggTill->setCurrentCell(r, c);
                            SetTillCellValue(r, c, box->currentText());
                        }
                });
            }
            const QSignalBlocker block(box);
            box->clear();
            const TChoiceList& list = c == colLocation ? locations_
                                      : c == colKeypad ? keypads_
                                                       : modes_;
            const TChoiceList keypadList = c == colKeypad ? KeypadListFor(*t) : TChoiceList{};
            for (const auto& item : c == colKeypad ? keypadList : list)
                box->addItem(item.first, item.second);
            const QString text = GetTillCellValue(row, c).toString();
            if (box->findText(text) < 0)
                box->addItem(text);
            box->setCurrentText(text);
            box->setEnabled(!viewOnly_);
        }
    }
    if (current >= 0 && current < int(rows_.size()))
        ggTill->setCurrentCell(current, ggTill->currentColumn() < 0 ? colName : ggTill->currentColumn());
    filling_ = was;
}

void TfrmTills::TillItemChanged(int row, int column)
{
    if (filling_)
        return;
    QTableWidgetItem* item = ggTill->item(row, column);
    if (!item)
        return;
    if (column == colName)
        SetTillCellValue(row, column, item->text());
    else if (column == colMagstripe)
        SetTillCellValue(row, column, item->checkState() == Qt::Checked);
}

bool TfrmTills::MarkTillChanged(TillStruct* record, bool full)
{
    if (!record)
        record = FocusedTill();
    if (!record)
        return false;
    TillStruct* collective = CopyRecord(terminals_, 65535);
    for (TillStruct* t : {record, collective}) {
        if (!t)
            continue;
        t->Flags[kFlagTerminal] = 1;
    }
    if (full) {
        for (int f : {kFlagButton, kFlagLevy, kFlagKeypad, kFlagSystem, kFlagProducts, kFlagCategories, kFlagMembers,
                      kFlagClerks})
            record->Flags[f] = 1;
        record->Flags[kWordAllProducts] = 1;
        for (qint32* list : {record->PendingPLUs, record->PendingMembers, record->PendingClerks}) {
            qint32 values[100];
            values[0] = -1;
            std::fill(values + 1, values + 100, 0);
            std::memcpy(list, values, sizeof values);
        }
    }
    RefreshTillGrid();
    return true;
}

bool TfrmTills::MarkPortsChanged()
{
    TillStruct* t = FocusedTill();
    if (!t)
        return false;
    t->Flags[kFlagTerminal] = 1;
    t->Flags[kFlagLocation] = 1;
    RefreshTillGrid();
    return true;
}

void TfrmTills::FocusedTillChanged(int previousRow)
{
    if (TillStruct* left = TillAt(previousRow))
        CommitTillRow(left);
    categoriesChanged_ = false;
    ShowTillDetails(FocusedTill());
}

void TfrmTills::ShowTillDetails(TillStruct* record)
{
    TillStruct defaults{};
    if (!record)
        ResetTillRecord(defaults);
    const TillStruct& r = record ? *record : defaults;
    portCount_ = PrinterKindOfTillType(r.Type);
    Snapshot1->setVisible(r.Type >= 12 && r.Type <= 14);
    mitSnoop->setChecked(r.Snoop != 0);
    lblVersion->setText(r.Version != 0 ? GetTillFirmwareText(r) : QString());
    lblType->setText(r.Number != 0 ? TillTypeText(r.Type) : QString());
    const QLocale locale;
    lblTotalMemory->setText(r.MemoryTotal ? locale.toString(r.MemoryTotal) : QString());
    lblAvailableMemory->setText(r.MemoryTotal ? locale.toString(r.MemoryFree) : QString());
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (record && online && online->FindOnline(r.Number, entry))
        lblPortID->setText(!entry.Ethernet.Host.isEmpty()
                               ? QStringLiteral("%1:%2").arg(entry.Ethernet.Host).arg(entry.Ethernet.Port)
                               : QStringLiteral("COM%1").arg(entry.PortNum));
    else
        lblPortID->setText(QString());
    const bool was = filling_;
    filling_ = true;
    numOpenDelay->setValue(r.DoorDelay);
    numOpenDelay->setVisible(r.Type == 11);
    lblOpenDelay->setVisible(r.Type == 11);
    chkLoadBarcodes->setChecked(r.DoorDelay != 0);
    chkLoadBarcodes->setVisible(r.Type == 9 || r.Type == 15);
    filling_ = was;
    FillPortGrid();
}

void TfrmTills::CommitTillRow(TillStruct* record)
{
    if (!record || record->Number == 0 || viewOnly_)
        return;
    qint32 value = record->DoorDelay;
    if (record->Type == 11)
        value = numOpenDelay->value();
    else if (record->Type == 9 || record->Type == 15)
        value = chkLoadBarcodes->isChecked() ? 1 : 0;
    if (value != record->DoorDelay) {
        record->DoorDelay = value;
        record->Flags[kFlagLocation] = 1;
    }
    if (categoriesChanged_) {
        // Terminals printing categories "from remote" hear of the change.
        EachTill(terminals_, [&](TillStruct& other) {
            if (other.Number == record->Number)
                return;
            for (const TillPortEntry& e : other.Ports)
                if (e.Slot != 0 && e.PortNumber > portCount_ && CategoryBit(e, 253) && (e.Kind & 0xFFFF) == record->Number)
                    other.Flags[kFlagTerminal] = 1;
        });
        categoriesChanged_ = false;
    }
}

// ---- Ports ----

TillPortEntry* TfrmTills::PortAt(int row) const
{
    return row >= 0 && row < int(ports_.size()) ? ports_[size_t(row)] : nullptr;
}

TChoiceList TfrmTills::PortNumberList(const TillStruct& t, qint32 current, int mode) const
{
    TChoiceList list;
    const int n = mode == 1 ? 4 : portCount_;
    if (!(mode == 0 && t.Type == 255))
        for (int p = 1; p <= n; ++p) {
            bool taken = false;
            if (mode == 0)
                for (const TillPortEntry& e : t.Ports)
                    if (e.Slot != 0 && e.PortNumber == p && p != current)
                        taken = true;
            if (taken)
                continue;
            if ((t.Type == 15 || t.Type == 16 || t.Type == 18) && p == 1) {
                list.push_back({QStringLiteral("Local Port"), 1});
                if (mode == 2)
                    list.push_back({QStringLiteral("Port 1"), 1});
            } else if (t.Type == 9 && p == 3) {
                list.push_back({QStringLiteral("Strandel"), 3});
            } else {
                list.push_back({QStringLiteral("Port %1").arg(p), p});
            }
        }
    const bool noRoutes = mode == 0 && (t.Type == 2 || t.Type == 8 || t.Type == 11 || t.Type == 13 || t.Type == 253);
    if (!noRoutes) {
        list.push_back({QStringLiteral("Remote"), n + 1});
        list.push_back({QStringLiteral("Windows printer"), n + 2});
        list.push_back({QStringLiteral("Windows printer (Text)"), n + 3});
    }
    if (mode != 0 || t.Type == 13)
        list.push_back({QStringLiteral("Display"), 10});
    return list;
}

QString TfrmTills::RemoteItemText(const TillStruct& till, const TillPortEntry& e, int kind) const
{
    const char* word = kind == 1 ? "Receipt" : kind == 9 ? "Journal" : "Monitor";
    const QString description = ReadField(e.Description);
    if (!description.isEmpty())
        return description + QStringLiteral(", (") + Tr(word) + QLatin1Char(')');
    const QString port = kind == 9 && e.PortNumber == 10 ? QStringLiteral("Display") : QString::number(e.PortNumber);
    return ReadField(till.Name) + QLatin1Char('(') + port + QStringLiteral(", ") + QString::fromLatin1(word) +
           QLatin1Char(')');
}

TChoiceList TfrmTills::PortTypeList(const TillPortEntry* e, bool all) const
{
    TChoiceList list{{QStringLiteral(" <None>"), 0}};
    const int n = portCount_;
    const TillStruct* focused = FocusedTill();
    if (all || (e && e->PortNumber == n + 1)) {
        EachTill(terminals_, [&](const TillStruct& t) {
            for (const TillPortEntry& r : t.Ports) {
                const qint32 p = r.PortNumber;
                if (p == 0 || !(p < 4 || p > 9))
                    continue;
                const qint32 base = t.Number + p * 16777216;
                if ((r.Kind & 0xFF) == 1 || (r.Kind & 0xFF) == 9) {
                    if (p != 10)
                        list.push_back({RemoteItemText(t, r, 1), base + 1 * 65536});
                    list.push_back({RemoteItemText(t, r, 9), base + 9 * 65536});
                }
                if (r.Kind == 30)
                    list.push_back({RemoteItemText(t, r, 30), base + 30 * 65536});
            }
        });
        if (!all)
            return list;
    }
    const int portNumber = e ? e->PortNumber : 0;
    if (all || (portNumber == 4 && focused && (focused->Type == 26 || focused->Type == 27)) || portNumber >= n + 2) {
        for (qint32 code : {1, 9, 19721, 19713, 19977, 19969})
            list.push_back({ChoiceText(LocalDeviceKinds(), code), code});
        if (!all)
            return list;
    }
    const int type = focused ? focused->Type : 1;
    auto add = [&](std::initializer_list<qint32> codes) {
        for (qint32 code : codes)
            list.push_back({ChoiceText(LocalDeviceKinds(), code), code});
    };
    bool stop = false;
    if (!all && type != 15 && type != 16 && type != 18) {
        add({19721, 19713, 19977, 19969});
    } else if (all || portNumber == 1) {
        add({20489, 20481, 52489, 52481, 52745, 52737, 19721, 19713, 19977, 19969});
        stop = !all;
    }
    if (!stop) {
        if (all || portNumber != 10) {
            add({2, 5, 1541, 258, 31, 261, 15, 22, 32});
            if (all || IsPrinterTillType(type))
                add({1285});
            if (all || portNumber == 2)
                add({18, 19, 21, 17, 16, 100});
            add({4, 6, 3, 1, 7, 30});
        }
        add({9});
    }
    return list;
}

void TfrmTills::FillPortGrid()
{
    const bool was = filling_;
    filling_ = true;
    ports_.clear();
    TillStruct* t = FocusedTill();
    if (t)
        for (TillPortEntry& e : t->Ports)
            if (e.Slot != 0)
                ports_.push_back(&e);
    ggPorts->setRowCount(int(ports_.size()));
    for (int row = 0; row < int(ports_.size()); ++row) {
        for (int c = 0; c < kPortColumns; ++c) {
            if (c == pcPort || c == pcType || c == pcBaud || c == pcParity || c == pcSecondary || c == pcEftpos ||
                c == pcPrinters) {
                auto* box = new QComboBox(ggPorts);
                TChoiceList list = c == pcPort        ? PortNumberList(*t, ports_[size_t(row)]->PortNumber, 0)
                                   : c == pcType      ? PortTypeList(ports_[size_t(row)], false)
                                   : c == pcSecondary ? SecondaryPrinterList(ports_[size_t(row)], false)
                                   : c == pcEftpos    ? EftposMasterList()
                                   : c == pcPrinters  ? WindowsPrinterList()
                                   : c == pcParity
                                       ? ParityList()
                                       : TChoiceList{{QStringLiteral("1200"), 1200}, {QStringLiteral("2400"), 2400},
                                                     {QStringLiteral("4800"), 4800}, {QStringLiteral("9600"), 9600},
                                                     {QStringLiteral("19200"), 19200}, {QStringLiteral("57600"), 57600},
                                                     {QStringLiteral("115200"), 115200}};
                for (const auto& item : list)
                    box->addItem(item.first, item.second);
                const QString text = GetPortCellValue(row, c).toString();
                if (box->findText(text) < 0)
                    box->addItem(text);
                box->setCurrentText(text);
                box->setEnabled(!viewOnly_);
                ggPorts->setCellWidget(row, c, box);
                connect(box, &QComboBox::activated, this, [this, box, row, c] {
                    ggPorts->setCurrentCell(row, c);
                    SetPortCellValue(row, c, box->currentText());
                });
                continue;
            }
            auto* item = new QTableWidgetItem;
            if (c == pcCTS || c == pcRTS || c == pcErrorDetection) {
                item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
                item->setCheckState(GetPortCellValue(row, c).toBool() ? Qt::Checked : Qt::Unchecked);
                if (c == pcRTS)
                    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            } else {
                item->setText(GetPortCellValue(row, c).toString());
            }
            ggPorts->setItem(row, c, item);
        }
    }
    const TillPortEntry* first = PortAt(ggPorts->currentRow() >= 0 ? ggPorts->currentRow() : 0);
    ggPorts->setColumnHidden(pcPrinters, !(first && first->PortNumber >= portCount_ + 2));
    if (ports_.empty())
        CategoryEnable(false);
    else if (ggPorts->currentRow() < 0)
        ggPorts->setCurrentCell(0, pcPort);
    filling_ = was;
    if (!ports_.empty())
        ApplyPortType(PortAt(ggPorts->currentRow()), false);
}

QVariant TfrmTills::GetPortCellValue(int row, int column) const
{
    const TillPortEntry* e = PortAt(row);
    const TillStruct* t = FocusedTill();
    if (!e || !t)
        return {};
    switch (column) {
    case pcPort:
        return ChoiceText(PortNumberList(*t, e->PortNumber, 2), e->PortNumber);
    case pcType:
        return ChoiceText(PortTypeList(e, true), e->Kind);
    case pcPrinters:
        return ReadField(e->PrinterName);
    case pcDescription:
        return ReadField(e->Description);
    case pcBaud:
        return QString::number(e->Baud);
    case pcParity:
        return ChoiceText(ParityList(), e->Parity);
    case pcCTS:
        return e->CTS != 0;
    case pcRTS:
        return e->RTS != 0;
    case pcDelay:
        return e->Delay;
    case pcTimeout:
        return e->Timeout;
    case pcSecondary:
        return ChoiceText(SecondaryPrinterList(e, true), e->SecondKind);
    case pcErrorDetection:
        return e->ErrorDetection != 0;
    case pcEftpos: {
        // The items carry whole remote codes; the entry keeps the master's number only.
        const TChoiceList list = EftposMasterList();
        for (const auto& [text, id] : list)
            if (id == e->MasterTerminal || (id > 1 && (quint32(id) & 0xFFFF) == e->MasterTerminal))
                return text;
        return ChoiceText(list, 0);
    }
    default:
        return {};
    }
}

void TfrmTills::SetPortCellValue(int row, int column, const QVariant& value)
{
    TillPortEntry* e = PortAt(row);
    TillStruct* t = FocusedTill();
    if (!e || !t || viewOnly_)
        return;
    bool changed = false;
    bool typeEdit = false;
    switch (column) {
    case pcPort: {
        const qint32 id = ChoiceId(PortNumberList(*t, e->PortNumber, 0), value.toString());
        if (id != e->PortNumber) {
            e->PortNumber = id;
            e->RTS = (id == 1 || id > portCount_) ? 0 : 1;
            changed = true;
        }
        break;
    }
    case pcType: {
        const qint32 id = ChoiceId(PortTypeList(e, false), value.toString());
        if (id != e->Kind) {
            e->Kind = id;
            changed = typeEdit = true;
        }
        break;
    }
    case pcPrinters:
    case pcDescription: {
        const QString text = value.toString();
        char* field = column == pcPrinters ? e->PrinterName : e->Description;
        const std::size_t size = column == pcPrinters ? sizeof e->PrinterName : sizeof e->Description;
        if (text.left(int(size) - 1) != ReadField(field, size)) {
            std::memset(field, 0, size);
            WriteField(field, size, text.left(int(size) - 1));
            changed = true;
        }
        break;
    }
    case pcBaud: {
        const qint32 baud = value.toString().toInt();
        if (baud > 0 && baud != e->Baud) {
            e->Baud = baud;
            changed = true;
        }
        break;
    }
    case pcParity: {
        const qint32 id = ChoiceId(ParityList(), value.toString());
        if (id != e->Parity) {
            e->Parity = quint16(id);
            changed = true;
        }
        break;
    }
    case pcCTS: {
        const quint8 on = value.toBool() ? 1 : 0;
        if (on != e->CTS) {
            e->CTS = on;
            changed = true;
        }
        break;
    }
    case pcErrorDetection: {
        const qint16 on = value.toBool() ? 1 : 0;
        if (on != e->ErrorDetection) {
            e->ErrorDetection = on;
            changed = true;
        }
        break;
    }
    case pcSecondary: {
        const qint32 id = ChoiceId(SecondaryPrinterList(e, false), value.toString());
        if (id != e->SecondKind) {
            e->SecondKind = id;
            changed = true;
        }
        break;
    }
    case pcEftpos: {
        const quint16 master = quint16(quint32(ChoiceId(EftposMasterList(), value.toString())) & 0xFFFF);
        if (master != e->MasterTerminal) {
            e->MasterTerminal = master;
            changed = true;
        }
        break;
    }
    case pcDelay:
    case pcTimeout: {
        bool ok = false;
        const int v = value.toInt(&ok);
        qint16& field = column == pcDelay ? e->Delay : e->Timeout;
        if (ok && v >= -32768 && v <= 32767 && v != field) {
            field = qint16(v);
            changed = true;
        }
        break;
    }
    default:
        break;
    }
    if (!changed)
        return;
    MarkPortsChanged();
    if (typeEdit)
        ApplyPortType(e, true);
    FillPortGrid();
    ggPorts->setCurrentCell(row, column);
}

void TfrmTills::PortItemChanged(int row, int column)
{
    if (filling_)
        return;
    QTableWidgetItem* item = ggPorts->item(row, column);
    if (!item)
        return;
    if (column == pcCTS || column == pcErrorDetection)
        SetPortCellValue(row, column, item->checkState() == Qt::Checked);
    else
        SetPortCellValue(row, column, item->text());
}

void TfrmTills::CategoryEnable(bool on)
{
    pnlCategory->setVisible(on);
}

void TfrmTills::EnsureCategoryItem(int id, const QString& text, bool present)
{
    for (int i = 0; i < clbCategory->count(); ++i)
        if (clbCategory->item(i)->data(Qt::UserRole).toInt() == id) {
            if (!present)
                delete clbCategory->takeItem(i);
            return;
        }
    if (!present)
        return;
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    clbCategory->addItem(item);
    clbCategory->sortItems();
}

void TfrmTills::ApplyPortType(TillPortEntry* entry, bool userChose)
{
    TillStruct* t = FocusedTill();
    if (entry && entry->Kind == 30 && t)
        t->Flags[kFlagLocation] = 1;
    TillPortEntry none{};
    TillPortEntry& e = entry ? *entry : none;
    if (userChose && t) {
        if (e.Kind == 1)
            t->ReceiptMode = 2;
        else if (e.Kind == 9)
            t->JournalMode = 2;
        if (e.PortNumber == 1 && IsInputDevice(e.Kind) &&
            ShowMessageBox(Tr("WARNING: Input devices can only be used with port 1 for firmware\r\nversions 5.83N or later.\r\n"
                              "If an input device is assigned, port 1 can still be used as a host port\r\nproviding connection "
                              "is made within 10 seconds of power up.\r\nPort 1 contains no power on pin-9 and no hardware "
                              "handshaking, as a\r\nresult networks using an ICM32 or ICM32+ should use large inter-\n\r"
                              "character delay for self powered scanners and a large port time-out.\r\n\r\n"
                              "Are you sure you wish to continue?"),
                           Tr("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
            e.Kind = 0;
        RefreshTillGrid();
    }
    const int n = portCount_;
    const int top = (quint32(e.Kind) >> 24) & 0xFF;
    const int low = e.Kind & 0xFF;
    const bool printer = e.PortNumber == 10 || e.PortNumber >= n + 1 || top == 10 || low == 1 || low == 9 || low == 30;
    const bool was = filling_;
    filling_ = true;
    if (printer) {
        CategoryEnable(true);
        if (e.PortNumber == 10 || top == 10) {
            for (int id : {0, 255, 254})
                EnsureCategoryItem(id, {}, false);
            EnsureCategoryItem(253, QStringLiteral("<Category from remote>"), e.PortNumber != 10);
        } else if (e.PortNumber == n + 1) {
            EnsureCategoryItem(253, QStringLiteral("<Category from remote>"), true);
            EnsureCategoryItem(0, QStringLiteral("  <All>"), true);
            EnsureCategoryItem(255, QStringLiteral("<Totals>"), true);
            EnsureCategoryItem(254, QStringLiteral("<Voided Items>"), true);
            if (userChose && ((e.Kind >> 16) & 0xFF) == 30) {
                MarkPortsChanged();
                std::memset(e.Categories, 0, sizeof e.Categories);
                SetCategoryBit(e, 253, true);
            }
        } else {
            if (userChose && e.Kind == 30)
                MarkPortsChanged();
            EnsureCategoryItem(253, {}, false);
            EnsureCategoryItem(0, QStringLiteral("  <All>"), true);
            EnsureCategoryItem(255, QStringLiteral("<Totals>"), true);
            EnsureCategoryItem(254, QStringLiteral("<Voided Items>"), true);
        }
    } else {
        CategoryEnable(false);
        EnsureCategoryItem(253, {}, false);
    }
    filling_ = was;
    ShowPortCategories(entry);
    ggPorts->setColumnHidden(pcPrinters, e.PortNumber < n + 2);
    ggPorts->setColumnHidden(pcSecondary, e.Kind != 1 && e.Kind != 9);
    ggPorts->setColumnHidden(pcErrorDetection, !(t && t->Number != 0 && t->Type == 2 && t->Version > 585));
    ggPorts->setColumnHidden(pcEftpos, t && e.Kind != 100);
}

TChoiceList TfrmTills::SecondaryPrinterList(const TillPortEntry* entry, bool all) const
{
    TChoiceList list{{QStringLiteral(" <None>"), 0}};
    if (!FocusedTill() || !entry)
        return list;
    const int low = entry->Kind & 0xFF;
    if (!all && (entry->PortNumber == portCount_ + 1 || (low != 1 && low != 9)))
        return list;
    EachTill(terminals_, [&](const TillStruct& t) {
        for (const TillPortEntry& r : t.Ports) {
            const qint32 p = r.PortNumber;
            if (p < 1 || p > 3)
                continue;
            const qint32 base = t.Number + p * 16777216;
            if (r.Kind == 1 || r.Kind == 9) {
                list.push_back({RemoteItemText(t, r, 1), base + 1 * 65536});
                list.push_back({RemoteItemText(t, r, 9), base + 9 * 65536});
            } else if (r.Kind == 30) {
                list.push_back({RemoteItemText(t, r, 30), base + 30 * 65536});
            }
        }
    });
    return list;
}

TChoiceList TfrmTills::EftposMasterList() const
{
    TChoiceList list;
    EachTill(terminals_, [&](const TillStruct& t) {
        for (const TillPortEntry& r : t.Ports)
            if (r.PortNumber >= 1 && r.PortNumber <= 3 && r.Kind == 16)
                list.push_back({ReadField(t.Name) + QStringLiteral("(%1, EFTPOS - PT21)").arg(r.PortNumber),
                                t.Number + 16 * 65536 + r.PortNumber * 16777216});
    });
    list.push_back({QStringLiteral(" <None>"), 0});
    list.push_back({QStringLiteral(" <VLink Host>"), 1});
    return list;
}

TChoiceList TfrmTills::WindowsPrinterList()
{
    TChoiceList list{{QString(), 0}};
    qint32 id = 1;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        list.push_back({name, id++});
    return list;
}

void TfrmTills::ShowPortCategories(const TillPortEntry* entry)
{
    const bool was = filling_;
    filling_ = true;
    for (int i = 0; i < clbCategory->count(); ++i) {
        const int id = clbCategory->item(i)->data(Qt::UserRole).toInt();
        clbCategory->item(i)->setCheckState(entry && CategoryBit(*entry, id) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = was;
}

bool TfrmTills::CategoryTicked(int id) const
{
    const TillPortEntry* e = PortAt(ggPorts->currentRow());
    return e && CategoryBit(*e, id);
}

void TfrmTills::SetCategory(int id, bool on)
{
    TillStruct* t = FocusedTill();
    TillPortEntry* e = PortAt(ggPorts->currentRow());
    if (!t || !e || id < 0 || id > 255 || viewOnly_ || CategoryBit(*e, id) == on)
        return;
    categoriesChanged_ = true;
    SetCategoryBit(*e, id, on);
    MarkTillChanged(t, false);
    ShowPortCategories(e);
}

void TfrmTills::AddPort()
{
    TillStruct* t = FocusedTill();
    if (!t || viewOnly_)
        return;
    const int m = UsablePortEntries(t->Type);
    TillPortEntry* free = nullptr;
    int k = 0;
    for (; k < m; ++k)
        if (t->Ports[k].Slot == 0) {
            free = &t->Ports[k];
            break;
        }
    if (!free)
        return;
    int number = portCount_ + 1;
    for (int n = 1; n <= portCount_; ++n) {
        bool used = false;
        for (int i = 0; i < m; ++i)
            if (t->Ports[i].Slot != 0 && t->Ports[i].PortNumber == n)
                used = true;
        if (!used) {
            number = n;
            break;
        }
    }
    ResetPortSettings(*free);
    free->Slot = quint16(k + 1);
    free->PortNumber = number;
    FillPortGrid();
    for (int row = 0; row < int(ports_.size()); ++row)
        if (ports_[size_t(row)] == free)
            ggPorts->setCurrentCell(row, pcPort);
}

void TfrmTills::DeletePort()
{
    TillStruct* t = FocusedTill();
    const int row = ggPorts->currentRow();
    TillPortEntry* e = PortAt(row);
    if (!t || !e || viewOnly_)
        return;
    ResetPortSettings(*e);
    e->Slot = 0;
    FillPortGrid();
    if (row >= int(ports_.size()) && !ports_.empty())
        ggPorts->setCurrentCell(int(ports_.size()) - 1, pcPort);
    MarkTillChanged(t, false);
}

// ---- Terminal actions ----

void TfrmTills::DeleteTill()
{
    TillStruct* t = FocusedTill();
    if (!t || viewOnly_)
        return;
    const quint16 number = t->Number;
    if (ShowMessageBox(Tr("Are you sure you wish to delete terminal") + QStringLiteral(" %1 (%2)?").arg(ReadField(t->Name)).arg(number),
                       Tr("Confirm"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int row = ggTill->currentRow();
    filling_ = true;
    terminals_->DeleteRecord(t);
    filling_ = false;
    // Other terminals' routes to it go, and they hear of it.
    EachTill(terminals_, [&](TillStruct& other) {
        for (TillPortEntry& e : other.Ports) {
            const int kind = (e.Kind >> 16) & 0xFF;
            if (e.Slot != 0 && (e.Kind & 0xFFFF) == number && (kind == 1 || kind == 9 || kind == 16 || kind == 30)) {
                e.Kind = 0;
                other.Flags[kFlagTerminal] = 1;
            }
            if (e.Slot != 0 && e.MasterTerminal == number) {
                e.MasterTerminal = 0;
                other.Flags[kFlagTerminal] = 1;
            }
        }
    });
    if (areas_)
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, areas_);) {
            auto* a = reinterpret_cast<AreaStruct*>(r);
            if (a->MasterTerminal == number) {
                a->MasterTerminal = 0;
                FlagTillsForLocationUpdate(a->ID, terminals_);
            }
        }
    filling_ = true;
    rows_.clear();
    EachTill(terminals_, [this](TillStruct& x) { rows_.push_back(&x); });
    std::stable_sort(rows_.begin(), rows_.end(), [](const TillStruct* a, const TillStruct* b) { return a->Number < b->Number; });
    ggTill->setRowCount(0);
    filling_ = false;
    RefreshTillGrid();
    if (!rows_.empty())
        ggTill->setCurrentCell(std::min(row, int(rows_.size()) - 1), colName);
    ShowTillDetails(FocusedTill());
}

void TfrmTills::AddTerminal(const TillStruct* record)
{
    if (!record || !terminals_ || record->Number == 0 || CopyRecord(terminals_, record->Number))
        return;
    terminals_->AddRecord(record);
    TillStruct* stored = CopyRecord(terminals_, record->Number);
    if (!stored)
        return;
    for (int f = 0; f < kUpdateFlagCount; ++f)
        stored->Flags[f] = 0;
    rows_.push_back(stored);
    RefreshTillGrid();
}

bool TfrmTills::SendToTill(quint16 number, const quint8* bytes, int length, qint32 priority)
{
    KDMStruct entry;
    ITillsOnline* online = Services().Get<ITillsOnline>();
    if (!online || !online->FindOnline(number, entry))
        return false;
    const TillStruct* live = ExistingTerminalRecord(number);
    return PushMsgToQueue(19, 0, 0, number, length, bytes, &entry, priority, live ? live->Type : 0);
}

void TfrmTills::mitSnoopClick()
{
    TillStruct* t = FocusedTill();
    if (!t || viewOnly_)
        return;
    // The action toggled its own tick; the decision is on the state before.
    const bool wasOn = !mitSnoop->isChecked();
    TillStruct* live = ExistingTerminalRecord(t->Number);
    if (!OnLine(t->Number)) {
        mitSnoop->setChecked(wasOn);
        return;
    }
    const quint8 request[] = {'p', 'V', quint8(wasOn ? 'c' : 0x0A)};
    if (live)
        live->Snoop = wasOn ? 0 : 1;
    if (SendToTill(t->Number, request, 3, 1) && wasOn)
        TovalexRemove(t->Number);
}

void TfrmTills::Snapshot1Click()
{
    if (ShowMessageBox(Tr("Requesting a snapshot will generate heavy network traffic & may adversly affect Vemranet "
                          "performance. It is recommended that this functionality only be utilised when the site is not "
                          "trading. \r\n\r\nDo you wish to continue?"),
                       Tr("Warning"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    TillStruct* t = FocusedTill();
    if (!t || !OnLine(t->Number))
        return;
    static const quint8 request[] = {0x01, 0x08, 0xFF};
    SendToTill(t->Number, request, 3, 1);
}

void TfrmTills::showEvent(QShowEvent* event)
{
    TfrmDialog::showEvent(event);
    if (!firmwareChecked_) {
        firmwareChecked_ = true;
        QMetaObject::invokeMethod(this, [this] { FirmwareCheck(); }, Qt::QueuedConnection);
    }
}

void TfrmTills::FirmwareCheck()
{
    struct Ref {
        quint16 Till = 0, Version = 0, Build = 0, Type = 1;
    };
    std::vector<Ref> refs(1001);
    if (areas_)
        for (quint32 cursor = 0; char* r = NextRecordPtr(cursor, areas_);) {
            const auto* a = reinterpret_cast<const AreaStruct*>(r);
            if (a->ID == 0 || a->ID > 1000)
                continue;
            Ref& ref = refs[a->ID];
            const quint16 m = a->MasterTerminal;
            if (m == 0) {
                ref = Ref{};
            } else if (const TillStruct* master = CopyRecord(terminals_, m)) {
                ref.Till = m;
                if (master->Type != 7 && master->Type != 17) {
                    ref.Version = master->Version;
                    ref.Build = master->Revision;
                    ref.Type = master->Type;
                }
            } else if (m == 1) {
                ref.Till = 1;
            }
        }
    EachTill(terminals_, [&](TillStruct& t) {
        if (!HasKeypadType(t.Type) || t.LocationID <= 0 || t.LocationID > 1000)
            return;
        Ref& ref = refs[size_t(t.LocationID)];
        if (ref.Till == 0 || ref.Till == t.Number || !OnLine(t.Number))
            return;
        if (ref.Version == 0) {
            ref.Version = t.Version;
            ref.Build = t.Revision;
            ref.Type = t.Type;
        }
        const bool mismatch =
            t.Version != ref.Version || (t.Type == ref.Type && t.Revision != 0 && t.Revision != ref.Build);
        if (!mismatch)
            return;
        if (!mismatch_)
            mismatch_ = new TfrmFirmwareMismatch(this);
        mismatch_->AddTerminal(t);
    });
    if (mismatch_)
        mismatch_->exec();
}

bool TfrmTills::cmbOKClick()
{
    if (viewOnly_ || !terminals_ || !Tables().Terminals)
        return false;
    CommitTillRow(FocusedTill());
    const QString saveError = Tr("Error has occurred in saving a system file, check disk space");
    QStringList files{Tables().Terminals->DataFile()};
    if (Tables().Areas && areas_)
        files << Tables().Areas->DataFile();
    files.removeAll(QString());
    if (!FirstUnwritableFile(files).isEmpty()) {
        ShowMessageBox(saveError, Tr("Error"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!MergeListStruct(terminals_, Tables().Terminals)) {
        ShowMessageBox(saveError, Tr("Error"), MB_OK | MB_ICONWARNING);
        return false;
    }
    SwapListStructs(terminals_, Tables().Terminals);
    if (!Tables().Terminals->SaveToFile()) {
        SwapListStructs(terminals_, Tables().Terminals);
        ShowMessageBox(saveError, Tr("Error"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (areas_ && Tables().Areas) {
        SwapListStructs(areas_, Tables().Areas);
        if (!Tables().Areas->SaveToFile()) {
            SwapListStructs(areas_, Tables().Areas);
            ShowMessageBox(saveError, Tr("Error"), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("Kestrum32DB"), false);
    if (db.isOpen()) {
        const bool mirrored = SQLRemirrorTable(db, SQLDeleteAllTills, [&] {
            bool ok = true;
            EachTill(Tables().Terminals, [&](TillStruct& t) {
                if (ok && t.Number != 0 && t.Number != 65535)
                    ok = SQLMirrorTill(db, t, t.Number);
            });
            return ok;
        });
        if (!mirrored)
            LogActivity(QStringLiteral("Terminal Setup: tblTill could not be rebuilt; the old rows stay"),
                        TLogFlags{.Show = true});
    }
    return true;
}

// ---- Flags dialog ----

namespace {

struct FlagRow {
    int Id;
    int Offset;
    const char* Label;
};
constexpr FlagRow kFlagRows[] = {
    {1, 20, "Terminal prompt"}, {2, 24, "Ram code"},  {3, 28, "Tax"},       {4, 32, "Button"},
    {5, 36, "Levy"},            {6, 40, "Area"},      {7, 44, "Keypad"},    {8, 48, "System"},
    {9, 52, "Terminal"},        {10, 56, "PLU"},      {11, 60, "Category"}, {12, 64, "Members"},
    {13, 68, "Clerk"},          {14, 72, "Price level change"}, {15, 76, "Reset RAM"},
    {22, 104, "Reset PLU's"},   {24, 112, "Suspended Ram code"}};

} // namespace

TfrmTillFlags::TfrmTillFlags(quint16 number, QWidget* parent) : TfrmDialog(parent)
{
    setObjectName(QStringLiteral("frmTillFlags"));
    setWindowTitle(QStringLiteral("Terminal flags"));
    Tag = 62;
    auto* layout = new QVBoxLayout(tabGeneric);
    ggFlagsList = new QTableWidget(0, 2, tabGeneric);
    ggFlagsList->setObjectName(QStringLiteral("ggFlagsList"));
    ggFlagsList->setHorizontalHeaderLabels({QStringLiteral("Values"), QStringLiteral("Flags")});
    ggFlagsList->verticalHeader()->hide();
    ggFlagsList->setColumnWidth(1, 150);
    layout->addWidget(ggFlagsList);
    auto* ram = new QGroupBox(QStringLiteral("RAM state"), tabGeneric);
    auto* ramLayout = new QFormLayout(ram);
    ramLayout->addRow(QStringLiteral("Terminal ID:"), new QLabel(ram));
    ramLayout->addRow(QStringLiteral("Stage:"), new QLabel(ram));
    ramLayout->addRow(new QCheckBox(QStringLiteral("Enabled"), ram));
    ram->setEnabled(false);
    grpRamState = ram;
    layout->addWidget(ram);
    cmbApply->setVisible(false);
    live_ = number ? ExistingTerminalRecord(number) : nullptr;
    if (live_) {
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + ReadField(live_->Name));
        for (const FlagRow& f : kFlagRows) {
            const int row = ggFlagsList->rowCount();
            ggFlagsList->insertRow(row);
            qint32 value;
            std::memcpy(&value, reinterpret_cast<const char*>(live_) + f.Offset, 4);
            ggFlagsList->setItem(row, 0, new QTableWidgetItem(QString::number(value)));
            auto* label = new QTableWidgetItem(QString::fromLatin1(f.Label));
            label->setFlags(label->flags() & ~Qt::ItemIsEditable);
            ggFlagsList->setItem(row, 1, label);
        }
    }
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        cmbOKClick();
        accept();
    });
    Loaded();
}

int TfrmTillFlags::RowCount() const
{
    return ggFlagsList->rowCount();
}

void TfrmTillFlags::cmbOKClick()
{
    if (!live_)
        return;
    for (int row = 0; row < ggFlagsList->rowCount() && row < int(std::size(kFlagRows)); ++row) {
        bool ok = false;
        const qint64 v = ggFlagsList->item(row, 0)->text().trimmed().toLongLong(&ok);
        if (!ok || v < -2147483648LL || v > 2147483647LL) {
            LogActivity(QStringLiteral("Terminal flags: \"%1\" is not a flag value, %2 kept")
                            .arg(ggFlagsList->item(row, 0)->text(), QString::fromLatin1(kFlagRows[row].Label)));
            continue;
        }
        const qint32 value = qint32(v);
        std::memcpy(reinterpret_cast<char*>(live_) + kFlagRows[row].Offset, &value, 4);
    }
}

} // namespace bv
