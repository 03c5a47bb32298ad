// The locations form's controls and the pages "Setup", "Display", "Printer", "Member" and
// "Data": every control shown from the focused area and written back on a user's change,
// raising the update the change needs.

#include "forms/frm_area.h"

#include "core/bits.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "forms/area_texts.h"
#include "forms/form_parts.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/grid_director.h"
#include "ui/number_text.h"
#include "ui/translate.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QPalette>
#include <QTextCursor>
#include <cstring>
#include <type_traits>

namespace bv {

namespace {

using forms::Named;
using forms::Tr;

QSpinBox* NumberBox(QWidget* parent, const char* name, int max)
{
    auto* box = Named(new QSpinBox(parent), name);
    box->setRange(0, max);
    return box;
}

TRadioGroup* RadioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& buttons,
                        QButtonGroup*& group)
{
    auto* box = Named(new TRadioGroup(caption, parent), name);
    auto* layout = new QVBoxLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* b = new QRadioButton(buttons[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

// Combo boxes keep their items sorted by text; the leading blank of " <None>" puts it first.
void SortCombo(QComboBox* combo)
{
    combo->model()->sort(0);
}

qint32 SelectedId(const QComboBox* combo)
{
    const TAttachedData* d = ItemObject(combo, combo->currentIndex());
    return d ? d->ID : 0;
}

void SelectId(QComboBox* combo, qint32 id)
{
    combo->setCurrentIndex(FindCxComboItem(combo, id));
}

void SetMemo(QPlainTextEdit* memo, const QString& recordText)
{
    memo->setPlainText(RecordToMemo(recordText));
}

} // namespace

void TfrmArea::BuildForm()
{
    auto* main = new QHBoxLayout(tabGeneric);
    forms::AddListColumn(tabGeneric, main, 0, ggArea, "ggArea", 210,
                         {{JvXPButton3, "JvXPButton3", "Add"},
                          {JvXPButton4, "JvXPButton4", "Copy"},
                          {JvXPButton1, "JvXPButton1", "Delete"}});

    pgeAreas = Named(new TcxPageControl(tabGeneric), "pgeAreas");
    main->addWidget(pgeAreas, 1);
    auto page = [&](const char* name, const char* caption) { return forms::AddPage(pgeAreas, name, caption); };
    tabSetup = page("tabSetup", "&Setup");
    tabDisplay = page("tabDisplay", "&Display");
    tabPrinter = page("tabPrinter", "&Printer");
    tabMember = page("tabMember", "&Member");
    tabData = page("tabData", "Da&ta");
    tabPrices = page("tabPrices", "Pr&ices");
    tabKeypad = page("tabKeypad", "Ke&ypad");
    tabQOH = page("tabQOH", "QOH");
    tabTransfers = page("tabTransfers", "Stock Movements");
    BuildSetupPage();
    BuildDisplayPage();
    BuildPrinterPage();
    BuildMemberPage();
    BuildDataPage();
    BuildPricesPages();
    BuildStockPages();
    resize(1000, 600);

    connect(JvXPButton3, &QPushButton::clicked, this, [this] { AddArea(); });
    connect(JvXPButton4, &QPushButton::clicked, this, [this] { CopyArea(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { DeleteArea(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    cmbApply->hide();
}

void TfrmArea::BuildSetupPage()
{
    QWidget* p = tabSetup;
    auto* form = new QFormLayout;
    cbxMemLookUp = Named(new QComboBox(p), "cbxMemLookUp");
    cbxDataInMode = Named(new QComboBox(p), "cbxDataInMode");
    txtDataMask = Named(new QLineEdit(p), "txtDataMask");
    txtDataMask->setMaxLength(40);
    cbxMasterTill = Named(new QComboBox(p), "cbxMasterTill");
    cbxTips = Named(new QComboBox(p), "cbxTips");
    cbxFamily = Named(new QComboBox(p), "cbxFamily");
    cbxPP = Named(new QComboBox(p), "cbxPP");
    cbxSeatConfig = Named(new QComboBox(p), "cbxSeatConfig");
    txtTimeOffset = Named(new QLineEdit(p), "txtTimeOffset");
    form->addRow(QStringLiteral("Member look-up:"), cbxMemLookUp);
    form->addRow(QStringLiteral("Data input mode:"), cbxDataInMode);
    form->addRow(QStringLiteral("Data input mask:"), txtDataMask);
    form->addRow(QStringLiteral("Master terminal:"), cbxMasterTill);
    auto* tipsLabel = Named(new QLabel(QStringLiteral("Tips:"), p), "lblTips");
    lblTips = tipsLabel;
    form->addRow(tipsLabel, cbxTips);
    form->addRow(QStringLiteral("Family:"), cbxFamily);
    form->addRow(QStringLiteral("PLU Promo:"), cbxPP);
    form->addRow(QStringLiteral("Seat configuration:"), cbxSeatConfig);
    form->addRow(QStringLiteral("Time offset:"), txtTimeOffset);

    grpClerkMode = RadioGroup(p, "grpClerkMode", QStringLiteral("Clerk mode"),
                              {QStringLiteral("&Off"), QStringLiteral("Si&ngle"), QStringLiteral("M&ulti"), QStringLiteral("&Fast")},
                              clerkModes);
    gpbAlco = Named(new QGroupBox(QStringLiteral("Drinking age verification"), p), "gpbAlco");
    auto* alco = new QFormLayout(gpbAlco);
    cbxDrinkMode = Named(new QComboBox(gpbAlco), "cbxDrinkMode");
    numDrinkDefault = NumberBox(gpbAlco, "numDrinkDefault", 255);
    numDrinkRate = NumberBox(gpbAlco, "numDrinkRate", 255);
    numSaleLimit = NumberBox(gpbAlco, "numSaleLimit", 255);
    alco->addRow(QStringLiteral("Mode:"), cbxDrinkMode);
    alco->addRow(QStringLiteral("Default limit:"), numDrinkDefault);
    alco->addRow(QStringLiteral("Hourly limit:"), numDrinkRate);
    alco->addRow(QStringLiteral("Sale limit:"), numSaleLimit);

    auto* right = new QVBoxLayout;
    right->addWidget(grpClerkMode);
    right->addWidget(gpbAlco);
    right->addStretch(1);
    auto* row = new QHBoxLayout(p);
    row->addLayout(form, 1);
    row->addLayout(right);
}

void TfrmArea::BuildDisplayPage()
{
    QWidget* p = tabDisplay;
    auto* layout = new QHBoxLayout(p);
    auto* idle = Named(new QGroupBox(QStringLiteral("Idle string data"), p), "gpbIdle");
    auto* idleLayout = new QVBoxLayout(idle);
    memIdleString = Named(new QPlainTextEdit(idle), "memIdleString");
    memIdleString->setLineWrapMode(QPlainTextEdit::NoWrap);
    idle->installEventFilter(this);
    Menu = Named(new QPushButton(QStringLiteral("Menu"), idle), "Menu");
    Menu->setAutoDefault(false);
    chkScrollable = Named(new QCheckBox(QStringLiteral("Scrolla&ble"), idle), "chkScrollable");
    numScroll = NumberBox(idle, "numScroll", 1000);
    numDelay = NumberBox(idle, "numDelay", 100000);
    auto* numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("Scroll rate:"), numScroll);
    numbers->addRow(QStringLiteral("Delay:"), numDelay);
    idleLayout->addWidget(memIdleString, 1);
    idleLayout->addWidget(Menu);
    idleLayout->addWidget(chkScrollable);
    idleLayout->addLayout(numbers);
    layout->addWidget(idle, 1);

    auto* right = new QVBoxLayout;
    grpCustDisplay = RadioGroup(p, "grpCustDisplay", QStringLiteral("Customer display mode"),
                                {QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("Auto")}, displayModes);
    chkItemOverride = Named(new QCheckBox(QStringLiteral("Item override"), p), "chkItemOverride");
    chkRunningSub = Named(new QCheckBox(QStringLiteral("Running sub total"), p), "chkRunningSub");
    cbxCashWarn = Named(new QComboBox(p), "cbxCashWarn");
    cbxCashWarn->setEditable(true);
    cbxCashWarn->setInsertPolicy(QComboBox::NoInsert);
    right->addWidget(grpCustDisplay);
    right->addWidget(chkItemOverride);
    right->addWidget(chkRunningSub);
    auto* cash = new QFormLayout;
    cash->addRow(QStringLiteral("Cash &warning:"), cbxCashWarn);
    right->addLayout(cash);
    right->addStretch(1);
    layout->addLayout(right);
    pmuIdleString = MakeInsertMenu(IdleMenuItems(), false, [this](const QString& t) { InsertMemoText(memIdleString, t); });
    connect(Menu, &QPushButton::clicked, this, [this] { pmuIdleString->popup(memIdleString->mapToGlobal(QPoint(0, 0))); });
}

void TfrmArea::BuildPrinterPage()
{
    QWidget* p = tabPrinter;
    auto* layout = new QVBoxLayout(p);
    auto memo = [&](const char* name, const char* buttonName, const char* caption, QPlainTextEdit*& edit, QPushButton*& button) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), p);
        auto* l = new QHBoxLayout(box);
        edit = Named(new QPlainTextEdit(box), name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        button = Named(new QPushButton(QStringLiteral("Menu"), box), buttonName);
        button->setAutoDefault(false);
        l->addWidget(edit, 1);
        l->addWidget(button, 0, Qt::AlignTop);
        layout->addWidget(box, 1);
    };
    memo("memRHeader", "Button1", "Receipt header", memRHeader, Button1);
    memo("memRJTrailer", "Button2", "Receipt and journal trailer", memRJTrailer, Button2);
    auto* options = new QHBoxLayout;
    chkGrpHeaders = Named(new QCheckBox(QStringLiteral("Group &headers"), p), "chkGrpHeaders");
    chkPrintPLU = Named(new QCheckBox(QStringLiteral("PLU#"), p), "chkPrintPLU");
    options->addWidget(chkGrpHeaders);
    options->addWidget(chkPrintPLU);
    options->addStretch(1);
    layout->addLayout(options);
    auto* highlights = new QFormLayout;
    txtHiInstruc = Named(new QLineEdit(p), "txtHiInstruc");
    txtHiNorm = Named(new QLineEdit(p), "txtHiNorm");
    highlights->addRow(QStringLiteral("Instructions:"), txtHiInstruc);
    highlights->addRow(QStringLiteral("Normal:"), txtHiNorm);
    layout->addLayout(highlights);

    pmuPrinter = MakeInsertMenu(HeaderMenuItems(), true, [this](const QString& t) { InsertMemoText(memRHeader, t); });
    pmuJournal = MakeInsertMenu(TrailerMenuItems(), true, [this](const QString& t) { InsertMemoText(memRJTrailer, t); });
    pmuHighlights = MakeInsertMenu({}, true, [this](const QString& t) {
        InsertHighlightText(txtHiNorm->hasFocus() || pmuHighlights->property("target").toString() == QLatin1String("txtHiNorm")
                                ? txtHiNorm
                                : txtHiInstruc,
                            t);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { pmuPrinter->popup(memRHeader->mapToGlobal(QPoint(0, 0))); });
    connect(Button2, &QPushButton::clicked, this, [this] { pmuJournal->popup(memRJTrailer->mapToGlobal(QPoint(0, 0))); });
    for (QPlainTextEdit* m : {memRHeader, memRJTrailer, memIdleString}) {
        m->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m, &QWidget::customContextMenuRequested, this, [this, m](const QPoint& at) {
            QMenu* menu = m == memRHeader ? pmuPrinter : m == memRJTrailer ? pmuJournal : pmuIdleString;
            menu->popup(m->mapToGlobal(at));
        });
    }
    for (QLineEdit* e : {txtHiInstruc, txtHiNorm}) {
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e](const QPoint& at) {
            pmuHighlights->setProperty("target", e->objectName());
            pmuHighlights->popup(e->mapToGlobal(at));
        });
    }
}

QMenu* TfrmArea::MakeInsertMenu(const QList<std::pair<QString, QString>>& items, bool epson,
                                const std::function<void(const QString&)>& insert)
{
    auto* menu = new QMenu(this);
    for (const auto& [caption, text] : items)
        connect(menu->addAction(Tr(caption.toLatin1().constData())), &QAction::triggered, this,
                [insert, text] { insert(text); });
    if (epson) {
        QMenu* sub = menu->addMenu(Tr("EPSON printer options"));
        for (const auto& [caption, text] : EpsonMenuItems())
            connect(sub->addAction(caption), &QAction::triggered, this, [insert, text] { insert(text); });
    }
    return menu;
}

void TfrmArea::BuildMemberPage()
{
    QWidget* p = tabMember;
    auto* layout = new QHBoxLayout(p);
    auto* left = new QVBoxLayout;
    chkSystemOffline = Named(new QCheckBox(QStringLiteral("Use global setting (recommended)"), p), "chkSystemOffline");
    grpMemberOffline = RadioGroup(p, "grpMemberOffline", QStringLiteral("Member data"),
                                  {QStringLiteral("Stored at terminal"), QStringLiteral("Retrieved from host")}, memberModes);
    auto* loyalty = new QGroupBox(QStringLiteral("3rd party interface"), p);
    auto* loyaltyLayout = new QVBoxLayout(loyalty);
    clbExternalLoyalty = Named(new QListWidget(loyalty), "clbExternalLoyalty");
    loyaltyLayout->addWidget(clbExternalLoyalty);
    left->addWidget(chkSystemOffline);
    left->addWidget(grpMemberOffline);
    left->addWidget(loyalty, 1);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* def = new QFormLayout;
    cbxMemPlvDefault = Named(new QComboBox(p), "cbxMemPlvDefault");
    def->addRow(QStringLiteral("Members of no type:"), cbxMemPlvDefault);
    right->addLayout(def);
    ggMTList = Named(new TcxGrid(p), "ggMTList");
    right->addWidget(ggMTList, 1);
    layout->addLayout(right, 1);
}

void TfrmArea::BuildDataPage()
{
    QWidget* p = tabData;
    auto* layout = new QHBoxLayout(p);
    auto list = [&](const char* name, const char* caption, QWidget*& panel) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), p);
        auto* l = new QVBoxLayout(box);
        auto* w = Named(new QListWidget(box), name);
        l->addWidget(w);
        layout->addWidget(box, 1);
        panel = box;
        return w;
    };
    pnlCategories = nullptr;
    QWidget* unused = nullptr;
    clbCategories = list("clbCategories", "Categories", pnlCategories);
    pnlCategories->setObjectName(QStringLiteral("pnlCategories"));
    clbMT = list("clbMT", "Member types", unused);
    clbCT = list("clbCT", "Clerk types", unused);
    chkAccounts = Named(new QCheckBox(QStringLiteral("Accounts"), p), "chkAccounts");
    layout->addWidget(chkAccounts, 0, Qt::AlignTop);
}

void TfrmArea::FillChoiceLists()
{
    AddCxComboItem(cbxCashWarn, Tr(" <None>"), 200000000, 0, 0);
    AddCxComboItem(cbxTips, QStringLiteral("Tips at the terminal"), 1, 0, 0);
    AddCxComboItem(cbxTips, QStringLiteral("Tips at the host"), 2, 0, 0);
    AddCxComboItem(cbxTips, QStringLiteral(" <None>"), 0, 0, 0);
    AddCxComboItem(cbxMemLookUp, Tr("Must exist"), 1, 0, 0);
    AddCxComboItem(cbxMemLookUp, Tr("All are valid"), 2, 0, 0);
    AddCxComboItem(cbxDataInMode, Tr("Member"), 2, 0, 0);
    AddCxComboItem(cbxDataInMode, Tr("Account"), 1, 0, 0);
    AddCxComboItem(cbxDataInMode, Tr("Clerk"), 3, 0, 0);
    AddCxComboItem(cbxDataInMode, Tr(" <None>"), 4, 0, 0);
    AddCxComboItem(cbxDataInMode, Tr("Creditcard transaction"), 5, 0, 0);
    AddCxComboItem(cbxDrinkMode, Tr("Swipe first"), 2, 0, 0);
    AddCxComboItem(cbxDrinkMode, Tr("Swipe anytime"), 1, 0, 0);
    AddCxComboItem(cbxDrinkMode, Tr("Prompt state"), 3, 0, 0);
    AddCxComboItem(cbxDrinkMode, Tr(" <None>"), 0, 0, 0);

    // Families and seat configurations from the local store (bound reads, no row deleted).
    QSqlDatabase db = QSqlDatabase::database(store_, false);
    if (db.isOpen()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT ID, Name FROM tblStockFamily WHERE ID <> 0 ORDER BY ID")))
            while (q.next())
                AddCxComboItem(cbxFamily, q.value(1).toString(), q.value(0).toInt(), 0, 0);
        if (q.exec(QStringLiteral("SELECT ID, Description FROM tblSeat")))
            while (q.next())
                AddCxComboItem(cbxSeatConfig, q.value(1).toString(), q.value(0).toInt(), 0, 0);
    }
    AddCxComboItem(cbxFamily, Tr(" <None>"), 0, 0, 0);
    AddCxComboItem(cbxSeatConfig, Tr(" <None>"), 0, 0, 0);

    const MasterTables& t = Tables();
    for (quint32 cursor = 0; const char* r = t.PLUPromos ? NextRecordPtr(cursor, t.PLUPromos) : nullptr;) {
        const auto* promo = reinterpret_cast<const PLUPromoRecord*>(r);
        AddCxComboItem(cbxPP, ReadField(promo->Name), promo->ID, 0, 0);
    }
    AddCxComboItem(cbxPP, Tr(" <None>"), 0, 0, 0);
    for (QComboBox* c : {cbxMemLookUp, cbxDataInMode, cbxTips, cbxFamily, cbxPP, cbxSeatConfig})
        SortCombo(c);

    for (int n = 1; n <= 50; ++n)
        AddCxCheckListItem(clbActivePL, PriceLevelText(t.PriceLevelNames, n), n, 0, 0, 0);
    for (quint32 cursor = 0; const char* r = t.MemberRanges ? NextRecordPtr(cursor, t.MemberRanges) : nullptr;) {
        const auto* i = reinterpret_cast<const MemberRangeStruct*>(r);
        AddCxCheckListItem(clbExternalLoyalty, QString::number(i->ID) + QLatin1Char('-') + ReadField(i->Description), i->ID, 0, 0, 0);
    }
    AddCxCheckListItem(clbMT, Tr(" <None>"), 0, 0, 0, 0);
    for (quint32 cursor = 0; const char* r = t.MemberTypes ? NextRecordPtr(cursor, t.MemberTypes) : nullptr;) {
        const auto* m = reinterpret_cast<const MemberTypeStruct*>(r);
        AddCxCheckListItem(clbMT, ReadField(m->Name), m->ID, 0, 0, 0);
        memberTypeRows_.push_back({m->ID, ReadField(m->Name)});
    }
    AddCxCheckListItem(clbCT, Tr(" <None>"), 0, 0, 0, 0);
    for (quint32 cursor = 0; const char* r = t.ClerkTypes ? NextRecordPtr(cursor, t.ClerkTypes) : nullptr;) {
        const auto* c = reinterpret_cast<const ClerkTypeStruct*>(r);
        AddCxCheckListItem(clbCT, ReadField(c->Name), c->ID, 0, 0, 0);
    }
    for (quint32 cursor = 0; const char* r = t.Categories ? NextRecordPtr(cursor, t.Categories) : nullptr;) {
        const auto* c = reinterpret_cast<const CategoryStruct*>(r);
        AddCxCheckListItem(clbCategories, ReadField(c->Name), c->ID, 0, 0, 0);
    }
}

void TfrmArea::ConnectPages()
{
    for (QComboBox* c : {cbxMemLookUp, cbxDataInMode, cbxMasterTill, cbxTips, cbxFamily, cbxPP, cbxSeatConfig, cbxDrinkMode})
        connect(c, &QComboBox::currentIndexChanged, this, [this, c] { ComboChanged(c); });
    connect(cbxDefaultPL, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            cbxDefaultPLChange();
    });
    connect(cbxMemPlvDefault, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            cbxMemPlvDefaultChange();
    });
    connect(txtDataMask, &QLineEdit::textEdited, this, [this](const QString& text) {
        AreaStruct* area = FocusedArea();
        if (loading_ || !area || text.left(40) == ReadField(area->InputMask))
            return;
        WriteField(area->InputMask, text.left(40));
        MarkAreaChanged(area, 0);
    });
    auto byte = [this](QAbstractButton* box, quint8 AreaStruct::*field, auto kinds) {
        connect(box, &QAbstractButton::toggled, this, [this, field, kinds](bool on) {
            AreaStruct* area = FocusedArea();
            if (loading_ || !area || (area->*field != 0) == on)
                return;
            area->*field = on ? 1 : 0;
            MarkAreaChanged(area, on ? kinds.first : kinds.second);
        });
    };
    byte(chkScrollable, &AreaStruct::Scrollable, std::pair{0, 0});
    byte(chkItemOverride, &AreaStruct::ItemOverride, std::pair{0, 0});
    byte(chkRunningSub, &AreaStruct::RunningSubtotal, std::pair{0, 0});
    byte(chkGrpHeaders, &AreaStruct::GroupHeaders, std::pair{0, 0});
    byte(chkPrintPLU, &AreaStruct::PrintPLU, std::pair{0, 0});
    byte(chkLevelSelection, &AreaStruct::CompulsoryLevel, std::pair{0, 0});
    byte(chkAccounts, &AreaStruct::Accounts, std::pair{3, 1});
    auto number = [this](QSpinBox* box, auto set) {
        connect(box, &QSpinBox::valueChanged, this, [this, set](int value) {
            AreaStruct* area = FocusedArea();
            if (!loading_ && area && set(*area, value))
                MarkAreaChanged(area, 0);
        });
    };
    number(numDrinkDefault, [](AreaStruct& a, int v) { return BV_STORE(a.DrinkDailyLimit, v); });
    number(numDrinkRate, [](AreaStruct& a, int v) { return BV_STORE(a.DrinkHourlyLimit, v); });
    number(numSaleLimit, [](AreaStruct& a, int v) { return BV_STORE(a.SaleDrinkLimit, v); });
    number(numScroll, [](AreaStruct& a, int v) { return BV_STORE(a.ScrollRate, v); });
    number(numDelay, [](AreaStruct& a, int v) { return BV_STORE(a.IdleDelay, v); });
    connect(clerkModes, &QButtonGroup::idClicked, this, [this](int index) {
        AreaStruct* area = FocusedArea();
        if (!loading_ && area && area->ClerkMode != index) {
            area->ClerkMode = quint8(index);
            MarkAreaChanged(area, 0);
        }
    });
    connect(displayModes, &QButtonGroup::idClicked, this, [this](int index) {
        AreaStruct* area = FocusedArea();
        if (!loading_ && area && area->DisplayMode != index) {
            area->DisplayMode = quint8(index);
            MarkAreaChanged(area, 0);
        }
    });
    for (QPlainTextEdit* memo : {memIdleString, memRHeader, memRJTrailer})
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (!loading_)
                WrapMemo(memo);
        });
    auto highlight = [this](QLineEdit* edit, char (AreaStruct::*field)[41]) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            AreaStruct* area = FocusedArea();
            if (loading_ || !area || text.left(40) == ReadField(area->*field))
                return;
            WriteField(area->*field, text.left(40));
            MarkAreaChanged(area, 0);
        });
    };
    highlight(txtHiInstruc, &AreaStruct::InstructionHighlight);
    highlight(txtHiNorm, &AreaStruct::NormalHighlight);
    for (QListWidget* list : {clbCategories, clbMT, clbCT})
        connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* item) { CheckListClicked(list, item); });
    connect(clbExternalLoyalty, &QListWidget::itemChanged, this, [this] {
        AreaStruct* area = FocusedArea();
        if (loading_ || !area)
            return;
        quint8 bitmap[32] = {};
        for (int i = 0; i < clbExternalLoyalty->count(); ++i)
            if (clbExternalLoyalty->item(i)->checkState() == Qt::Checked)
                if (const TAttachedData* d = ItemObject(clbExternalLoyalty, i))
                    SetFlagBit(d->ID, bitmap);
        std::memcpy(area->Interfaces, bitmap, sizeof bitmap); // nothing marked, nobody flagged
    });
    connect(clbActivePL, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!loading_)
            clbActivePLClickCheck(clbActivePL, item);
    });
    connect(cbxCashWarn->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (loading_ || cbxCashWarn->findText(cbxCashWarn->currentText(), Qt::MatchExactly) >= 0)
            return;
        const qint32 cents = CurrencyTextToCents(cbxCashWarn->currentText(), 0);
        QSignalBlocker block(cbxCashWarn);
        cbxCashWarn->setEditText(CurrencyText(cents / 100.0));
    });
}

void TfrmArea::ComboChanged(QComboBox* combo)
{
    AreaStruct* area = FocusedArea();
    if (loading_ || !area || combo->currentIndex() < 0)
        return;
    const qint32 id = SelectedId(combo);
    bool changed = false;
    int kind = 0;
    if (combo == cbxMemLookUp) {
        const quint8 previous = area->MemberLookup;
        if (previous == quint8(id))
            return;
        area->MemberLookup = quint8(id);
        MarkAreaChanged(area, 0);
        if (previous == 3)
            MarkAreaChanged(area, 3);
        return;
    }
    if (combo == cbxDataInMode)
        changed = BV_STORE(area->DataInputMode, id);
    else if (combo == cbxMasterTill)
        changed = BV_STORE(area->MasterTerminal, id);
    else if (combo == cbxTips)
        changed = BV_STORE(area->TipMode, id);
    else if (combo == cbxFamily) {
        changed = BV_STORE(area->Family, id);
        kind = 1;
        pnlCategories->setVisible(area->Family == 0);
    } else if (combo == cbxPP)
        changed = BV_STORE(area->PLUPromoID, id);
    else if (combo == cbxSeatConfig)
        changed = BV_STORE(area->SeatID, qint32(quint16(id)));
    else if (combo == cbxDrinkMode)
        changed = BV_STORE(area->DrinkMode, id);
    if (changed)
        MarkAreaChanged(area, kind);
}

void TfrmArea::CheckListClicked(QListWidget* list, QListWidgetItem* item)
{
    AreaStruct* area = FocusedArea();
    if (loading_ || !area || !item)
        return;
    const TAttachedData* d = ItemObject(list, list->row(item));
    if (!d)
        return;
    quint8* map = list == clbCategories ? area->Categories : list == clbMT ? area->MemberTypes : area->ClerkTypes;
    const int ticked = list == clbCategories ? 2 : list == clbMT ? 3 : 4;
    const bool on = item->checkState() == Qt::Checked;
    if (on == TestFlagBit(d->ID, map))
        return;
    if (on)
        SetFlagBit(d->ID, map);
    else
        ClearFlagBit(d->ID, map);
    MarkAreaChanged(area, on ? ticked : 1);
}

void TfrmArea::FillMasterTillList()
{
    cbxMasterTill->clear();
    AddCxComboItem(cbxMasterTill, Tr(" <None>"), 0, 0, 0);
    for (int host = 1; host <= 10; ++host)
        AddCxComboItem(cbxMasterTill, QStringLiteral(" Host ") + QString::number(host), host + 2, 0, 0);
    for (quint32 cursor = 0; const char* r = NextRecordPtr(cursor, terminals_);) {
        const auto* till = reinterpret_cast<const TillStruct*>(r);
        if (till->Number == 0)
            break;
        switch (till->Type) {
        case 2: case 8: case 10: case 11: case 13: case 255: continue;
        default: break;
        }
        AddCxComboItem(cbxMasterTill, ReadField(till->Name), till->Number, 0, 0);
    }
}

void TfrmArea::ShowArea(AreaStruct* area)
{
    pgeAreas->setEnabled(area != nullptr);
    shownArea_ = area ? area->ID : 0;
    if (!area)
        return;
    levelWarningPending_ = true;
    ++loading_;
    FillMasterTillList();
    ShowAreaControls(*area);
    --loading_;
    // A stored value the look-up list does not hold (3) is replaced by the item shown.
    if (cbxMemLookUp->currentIndex() >= 0 && area->MemberLookup != quint8(SelectedId(cbxMemLookUp))) {
        const quint8 previous = area->MemberLookup;
        area->MemberLookup = quint8(SelectedId(cbxMemLookUp));
        MarkAreaChanged(area, 0);
        if (previous == 3)
            MarkAreaChanged(area, 3);
    }
    ShowPriceLevels(*area);
    ShowSchedules(*area);
    EmptyStockPages();
    pgeAreasChange();
}

void TfrmArea::ShowAreaControls(AreaStruct& area)
{
    SelectId(cbxMemLookUp, area.MemberLookup);
    SelectId(cbxDataInMode, area.DataInputMode);
    txtDataMask->setText(ReadField(area.InputMask));
    SelectId(cbxMasterTill, area.MasterTerminal);
    if (QAbstractButton* b = clerkModes->button(area.ClerkMode))
        b->setChecked(true);
    SelectId(cbxTips, area.TipMode);
    SelectId(cbxFamily, area.Family);
    pnlCategories->setVisible(area.Family == 0);
    SelectId(cbxPP, area.PLUPromoID);
    SelectId(cbxSeatConfig, area.SeatID);
    SelectId(cbxDrinkMode, area.DrinkMode);
    numDrinkDefault->setValue(area.DrinkDailyLimit);
    numDrinkRate->setValue(area.DrinkHourlyLimit);
    numSaleLimit->setValue(area.SaleDrinkLimit);
    txtTimeOffset->setText(FormatTimeOffset(area.TimeOffset));

    if (QAbstractButton* b = displayModes->button(area.DisplayMode))
        b->setChecked(true);
    SetMemo(memIdleString, ReadField(area.IdleText));
    chkScrollable->setChecked(area.Scrollable != 0);
    numScroll->setValue(area.ScrollRate);
    numDelay->setValue(area.IdleDelay);
    chkItemOverride->setChecked(area.ItemOverride != 0);
    chkRunningSub->setChecked(area.RunningSubtotal != 0);
    if (const int i = FindCxComboItemExact(cbxCashWarn, area.CashWarning); i >= 0)
        cbxCashWarn->setCurrentIndex(i);
    else {
        cbxCashWarn->setCurrentIndex(-1);
        cbxCashWarn->setEditText(CurrencyText(area.CashWarning / 100.0));
    }

    SetMemo(memRHeader, ReadField(area.ReceiptHeader));
    SetMemo(memRJTrailer, ReadField(area.ReceiptTrailer));
    for (QPlainTextEdit* m : {memIdleString, memRHeader, memRJTrailer})
        WrapMemo(m);
    chkGrpHeaders->setChecked(area.GroupHeaders != 0);
    chkPrintPLU->setChecked(area.PrintPLU != 0);
    txtHiInstruc->setText(ReadField(area.InstructionHighlight));
    txtHiNorm->setText(ReadField(area.NormalHighlight));

    // Database mode keeps member data at the host.
    const bool databaseMode = SystemSettings().DataMode != 0;
    grpMemberOffline->setVisible(!databaseMode);
    if (databaseMode)
        area.MemberDataMode = 1;
    chkSystemOffline->setChecked(area.GlobalMemberMode != 0);
    if (QAbstractButton* b = memberModes->button(area.MemberDataMode ? 1 : 0))
        b->setChecked(true);
    for (int i = 0; i < clbExternalLoyalty->count(); ++i)
        if (const TAttachedData* d = ItemObject(clbExternalLoyalty, i))
            clbExternalLoyalty->item(i)->setCheckState(TestFlagBit(d->ID, area.Interfaces) ? Qt::Checked : Qt::Unchecked);

    auto ticks = [](QListWidget* list, const quint8* map) {
        for (int i = 0; i < list->count(); ++i)
            if (const TAttachedData* d = ItemObject(list, i))
                list->item(i)->setCheckState(TestFlagBit(d->ID, map) ? Qt::Checked : Qt::Unchecked);
    };
    ticks(clbCategories, area.Categories);
    ticks(clbMT, area.MemberTypes);
    ticks(clbCT, area.ClerkTypes);
    chkAccounts->setChecked(area.Accounts != 0);
    chkLevelSelection->setChecked(area.CompulsoryLevel != 0);
}

void TfrmArea::StoreAreaTexts(AreaStruct* area)
{
    if (!area)
        return;
    auto storeText = [&](QPlainTextEdit* memo, char* field, std::size_t size) {
        const QString text = MemoToRecord(memo->toPlainText()).left(qsizetype(size - 1));
        if (text == ReadField(field, size))
            return;
        WriteField(field, size, text);
        MarkAreaChanged(area, 0);
    };
    storeText(memIdleString, area->IdleText, sizeof area->IdleText);
    const qint32 offset = ParseTimeOffset(txtTimeOffset->text());
    if (offset != area->TimeOffset) {
        area->TimeOffset = offset;
        MarkAreaChanged(area, 7);
    }
    storeText(memRHeader, area->ReceiptHeader, sizeof area->ReceiptHeader);
    storeText(memRJTrailer, area->ReceiptTrailer, sizeof area->ReceiptTrailer);
    qint32 cash = 0;
    if (const int i = cbxCashWarn->findText(cbxCashWarn->currentText(), Qt::MatchExactly); i >= 0)
        cash = ItemObject(cbxCashWarn, i)->ID;
    else
        cash = CurrencyTextToCents(cbxCashWarn->currentText(), 0);
    if (cash != area->CashWarning) {
        area->CashWarning = cash;
        MarkAreaChanged(area, 0);
    }
    const bool global = chkSystemOffline->isChecked();
    if (global != (area->GlobalMemberMode != 0)) {
        if (!global && SystemSettings().MemberDataMode == 0)
            MarkAreaChanged(area, 3);
        area->GlobalMemberMode = global ? 1 : 0;
        MarkAreaChanged(area, 0);
    }
    const int mode = memberModes->checkedId();
    if (grpMemberOffline->isVisibleTo(this) && mode >= 0 && quint8(mode ? 1 : 0) != area->MemberDataMode) {
        if (mode == 0)
            MarkAreaChanged(area, 3);
        area->MemberDataMode = mode ? 1 : 0;
        MarkAreaChanged(area, 0);
    }
}

void TfrmArea::WrapMemo(QPlainTextEdit* memo)
{
    const int width = memo == memIdleString ? 16 : 40;
    const int limit = memo == memIdleString ? 108 : memo == memRHeader ? 256 : 512;
    const QString text = memo->toPlainText();
    QTextCursor cursor = memo->textCursor();
    int caret = cursor.position();
    const QString wrapped = WrapMemoText(text, width, &caret);
    if (wrapped != text) {
        const QSignalBlocker block(memo);
        memo->setPlainText(wrapped);
        cursor = memo->textCursor();
        cursor.setPosition(std::min<int>(caret, int(wrapped.size())));
        memo->setTextCursor(cursor);
    }
    QPalette palette = memo->palette();
    palette.setColor(QPalette::Base, RecordLength(wrapped) > limit ? QColor(Qt::red) : this->palette().color(QPalette::Base));
    memo->setPalette(palette);
}

void TfrmArea::InsertMemoText(QPlainTextEdit* memo, const QString& text)
{
    memo->insertPlainText(text); // at the caret, which ends after it; the change event wraps
    WrapMemo(memo);
}

void TfrmArea::InsertHighlightText(QLineEdit* edit, const QString& text)
{
    const int at = edit->cursorPosition();
    edit->setText(edit->text().insert(at, text));
    edit->setCursorPosition(at);
}

} // namespace bv
