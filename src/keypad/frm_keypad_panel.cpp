// The designer's form: its controls, the key panel (key-type list, caption, group, pages), the
// page editors, the key popup with the key sizes, and the recording of multi and next keys.

#include "keypad/frm_keypad.h"

#include "core/activity_log.h"
#include "core/message_box.h"
#include "keypad/form_helpers.h"
#include "core/record_defaults.h"
#include "core/terminal_records.h"
#include "keypad/key_painter.h"
#include "keypad/key_types.h"
#include "keypad/keypad_print.h"
#include "keypad/menu_design.h"
#include "platform/text8.h"
#include "keypad/list_items.h"
#include "ui/attached_data.h"
#include "ui/frm_color_font.h"
#include "ui/progress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QProgressBar>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace bv {

namespace {

using keypad_form::Tr;

using keypad_form::Named;

} // namespace

void TfrmKeypad::BuildForm()
{
    auto* main = new QHBoxLayout(tabGeneric);
    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* keypadLabel = new QLabel(QStringLiteral("&Keypad name"), tabGeneric);
    cbxKeyPad = Named(new QComboBox(tabGeneric), "cbxKeyPad");
    cbxKeyPad->setEditable(true);
    cbxKeyPad->setInsertPolicy(QComboBox::NoInsert);
    cbxKeyPad->setMinimumWidth(160);
    keypadLabel->setBuddy(cbxKeyPad);
    btnKeypadOptions = Named(new QPushButton(QStringLiteral("..."), tabGeneric), "btnKeypadOptions");
    btnKeypadOptions->setFixedWidth(28);
    chbSticky = Named(new QCheckBox(QStringLiteral("Sticky &Q"), tabGeneric), "chbSticky");
    chbLargeMenus = Named(new QCheckBox(QStringLiteral("Large Menus"), tabGeneric), "chbLargeMenus");
    chbBlankLocked = Named(new QCheckBox(QStringLiteral("Blank locked keys"), tabGeneric), "chbBlankLocked");
    chbMenuRecordVoids = Named(new QCheckBox(QStringLiteral("Record Voids"), tabGeneric), "chbMenuRecordVoids");
    chbMenuRecordVoids->hide();
    chbLargeMenus->hide();
    chbBlankLocked->hide();
    top->addWidget(keypadLabel);
    top->addWidget(cbxKeyPad);
    top->addWidget(btnKeypadOptions);
    top->addWidget(chbSticky);
    top->addWidget(chbLargeMenus);
    top->addWidget(chbBlankLocked);
    top->addWidget(chbMenuRecordVoids);
    top->addStretch(1);
    top->addWidget(new QLabel(QStringLiteral("Master keypad"), tabGeneric));
    cbxKeypadMaster = Named(new QComboBox(tabGeneric), "cbxKeypadMaster");
    cbxKeypadMaster->setMinimumWidth(140);
    top->addWidget(cbxKeypadMaster);
    left->addLayout(top);
    tbcKeypad = Named(new QTabBar(tabGeneric), "tbcKeypad");
    tbcKeypad->setExpanding(false);
    tbcKeypad->setStyleSheet(QStringLiteral("QTabBar::tab { width: 75px; height: 18px; padding: 0px 2px; }"));
    left->addWidget(tbcKeypad);
    pnlKeypad = Named(new QWidget(tabGeneric), "pnlKeypad");
    pnlKeypad->setFocusPolicy(Qt::StrongFocus);
    // The picture fills the panel and is laid out again whenever the panel is resized.
    imgKeypad = Named(new TKeypadImage(pnlKeypad), "imgKeypad");
    imgKeypad->setMouseTracking(false);
    imgKeypad->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgKeypad->move(0, 0);
    pnlKeypad->installEventFilter(this);
    left->addWidget(pnlKeypad, 1);
    pnlMenuDesign = new TMenuDesign(tabGeneric);
    pnlMenuDesign->setMinimumSize(610, 275);
    pnlMenuDesign->SetRecord(current_.get());
    pnlMenuDesign->OnKeySelected = [this](MenuDesignNode* node) { MenuKeySelected(node); };
    pnlMenuDesign->hide();
    left->addWidget(pnlMenuDesign, 1);
    main->addLayout(left, 1);
    BuildKeyPanel(tabGeneric);
    main->addWidget(pnlKeyDetails);

    ppmKeypad = Named(new QMenu(this), "ppmKeypad");
    QMenu* add = ppmKeypad->addMenu(QStringLiteral("Add"));
    pmiPKeypadAdd = add->menuAction();
    auto entry = [&](const char* name, const char* text, int kind) {
        QAction* a = add->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, kind] { AddKeypad(kind); });
        return a;
    };
    psmKPTill = entry("psmKPTill", "Terminal", 1);
    psmKPSanyo645 = entry("psmKPSanyo645", "Sanyo 645", 3);
    psmKPSanyo445 = entry("psmKPSanyo445", "Sanyo 445", 5);
    psmKPTouch = entry("psmKPTouch", "Touch", 7);
    psmKPLoyalty = entry("psmKPLoyalty", "Loyalty", 10);
    StrandelMenu1 = entry("StrandelMenu1", "Strandel Menu", 9);
    psmKPConcession = entry("psmKPConcession", "Concession Terminal", 21);
    pmiPKeyadDelete = ppmKeypad->addAction(QStringLiteral("Delete"), this, [this] { pmiPKeyadDeleteClick(); });
    pmiPKeypadCopy = ppmKeypad->addAction(QStringLiteral("Copy"), this, [this] { pmiPKeypadCopyClick(); });
    QMenu* print = ppmKeypad->addMenu(QStringLiteral("Print"));
    pmiPrint = print->menuAction();
    int printMode = 1;
    for (const char* level : {"Level 1", "Level 2", "Both"}) {
        const int mode = printMode++;
        print->addAction(QString::fromLatin1(level), this, [this, mode] { PrintKeypad(mode); });
    }

    ppmColor = Named(new QMenu(this), "ppmColor");
    Color1 = ppmColor->addAction(QStringLiteral("Key properties"), this, [this] { DisplayColorDialog(); });
    Size1 = ppmColor->addMenu(QStringLiteral("Key size"));
    N2xWidth1 = Size1->addAction(QStringLiteral("2x Width"), this, [this] { N2xWidth1Click(); });
    N2xHeight1 = Size1->addAction(QStringLiteral("2x Height"), this, [this] { N2xHeight1Click(); });
    N2xWidthheight1 = Size1->addAction(QStringLiteral("2x Width && Height"), this, [this] { N2xWidthheight1Click(); });
    Single1 = Size1->addAction(QStringLiteral("Single"), this, [this] { Single1Click(); });
    Defaultmenu1 = ppmColor->addMenu(QStringLiteral("Default page"));
    int pageIndex = 0;
    for (const char* page : {"Last active", "Page 1", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6", "No page"}) {
        QAction* a = Defaultmenu1->addAction(QString::fromLatin1(page));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, pageIndex] {
            current_->TouchOptions = (current_->TouchOptions & 0xFF) | (pageIndex << 8);
            MarkChanged();
        });
        ++pageIndex;
    }

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer1->start();
    resize(1000, 470);
}

void TfrmKeypad::BuildKeyPanel(QWidget* parent)
{
    pnlKeyDetails = Named(new QWidget(parent), "pnlKeyDetails");
    pnlKeyDetails->setFixedWidth(290);
    auto* v = new QVBoxLayout(pnlKeyDetails);
    v->setContentsMargins(0, 0, 0, 0);
    auto* typeLabel = new QLabel(QStringLiteral("Key &type"), pnlKeyDetails);
    ltbKeyType = Named(new QListWidget(pnlKeyDetails), "ltbKeyType");
    ltbKeyType->setMaximumHeight(120);
    typeLabel->setBuddy(ltbKeyType);
    v->addWidget(typeLabel);
    v->addWidget(ltbKeyType);
    auto* form = new QFormLayout;
    edtDescription = Named(new QLineEdit(pnlKeyDetails), "edtDescription");
    edtDescription->setMaxLength(40);
    form->addRow(new QLabel(QStringLiteral("&Description"), pnlKeyDetails), edtDescription);
    pnlPropKeyGroupBot = Named(new QWidget(pnlKeyDetails), "pnlPropKeyGroupBot");
    auto* g = new QHBoxLayout(pnlPropKeyGroupBot);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Key gro&up"), pnlPropKeyGroupBot));
    cbxKeyGroup = Named(new QComboBox(pnlPropKeyGroupBot), "cbxKeyGroup");
    g->addWidget(cbxKeyGroup, 1);
    pnlPropKeyGroupBot->hide();
    v->addLayout(form);
    v->addWidget(pnlPropKeyGroupBot);
    auto* pw = new QHBoxLayout;
    chbProtected = Named(new QCheckBox(QStringLiteral("&Password protection"), pnlKeyDetails), "chbProtected");
    edtPassword = Named(new QLineEdit(pnlKeyDetails), "edtPassword");
    edtPassword->setEnabled(false);
    pw->addWidget(chbProtected);
    pw->addWidget(edtPassword);
    v->addLayout(pw);
    pgcKeyType = Named(new QStackedWidget(pnlKeyDetails), "pgcKeyType");
    v->addWidget(pgcKeyType, 1);
    BuildPages();
}

void TfrmKeypad::BuildPages()
{
    static const char* const names[40] = {
        "tbsOOString", "tbsAccBCPBC", "tbsCanSale", "tbsCategory", "tbsChar", "tbsClear", "tbsCItem", "tbsCurrency",
        "tbsDelete", "tbsDiscount", "tbsFCash", "tbsFClerk", "tbsFMedia", "tbsFProduct", "tbsGrand", "tbsMedia",
        "tbsModBase", "tbsModKey", "tbsMultiKey", "tbsMultiPLU", "tbsPriceLevel", "tbsPMDis", "tbsPJournal",
        "tbsPriority", "tbsReport", "tbsRounding", "tbsStored", "tbsString", "tbsNone", "tbsRecall", "tbsNext",
        "tbsCustomKey", "tbsUpSize", "tbsClockOn", "tbsAreaAssign", "tbsTable", "tbsKeypadChange", "tbsLoyalty",
        "tbsMultiMedia", "tbsGroupPrint"};
    std::array<QFormLayout*, 40> forms{};
    for (int i = 0; i < 40; ++i) {
        pages[std::size_t(i)] = Named(new QWidget(pgcKeyType), names[i]);
        forms[std::size_t(i)] = new QFormLayout(pages[std::size_t(i)]);
        pgcKeyType->addWidget(pages[std::size_t(i)]);
    }
    auto page = [&](int p) { return pages[std::size_t(p)]; };
    auto edit = [&](int p, const char* name, const char* label) {
        auto* e = Named(new QLineEdit(page(p)), name);
        e->setMaxLength(40);
        forms[std::size_t(p)]->addRow(new QLabel(QString::fromLatin1(label), page(p)), e);
        return e;
    };
    auto check = [&](int p, const char* name, const char* text) {
        auto* c = Named(new QCheckBox(QString::fromLatin1(text), page(p)), name);
        forms[std::size_t(p)]->addRow(c);
        return c;
    };
    auto list = [&](int p, const char* name, const char* label) {
        auto* l = Named(new QListWidget(page(p)), name);
        l->setMaximumHeight(110);
        if (label)
            forms[std::size_t(p)]->addRow(new QLabel(QString::fromLatin1(label), page(p)));
        forms[std::size_t(p)]->addRow(l);
        return l;
    };
    auto combo = [&](int p, const char* name, const char* label) {
        auto* c = Named(new QComboBox(page(p)), name);
        forms[std::size_t(p)]->addRow(new QLabel(QString::fromLatin1(label), page(p)), c);
        return c;
    };
    auto record = [&](int p, const char* name, const char* text) {
        auto* b = Named(new QToolButton(page(p)), name);
        b->setText(QString::fromLatin1(text));
        b->setCheckable(true);
        forms[std::size_t(p)]->addRow(b);
        return b;
    };
    edt00String = edit(kpOOString, "edt00String", "D&isplay");
    edtABCPDis = edit(kpAccBCPBC, "edtABCPDis", "D&isplay prompt");
    chbABCPDKeypadEntry = check(kpAccBCPBC, "chbABCPDKeypadEntry", "Keypad entry");
    edtCanSale = edit(kpCanSale, "edtCanSale", "D&isplay");
    chbRecordCancel = check(kpCanSale, "chbRecordCancel", "&Record cancelled sales");
    edtChar = edit(kpChar, "edtChar", "C&haracter");
    chbCActive = check(kpClear, "chbCActive", "Acti&ve for tables");
    chbClearRecordVoids = check(kpClear, "chbClearRecordVoids", "&Record voids");
    ltbNextKey = list(kpClear, "ltbNextKey", "Next key");
    spbRecord4 = record(kpClear, "spbRecord4", "Record ne&xt key");
    chbDActive = check(kpDelete, "chbDActive", "Acti&ve for tables");
    chbDeleteRecordVoids = check(kpDelete, "chbDeleteRecordVoids", "&Record voids");
    ltbDelete = list(kpDelete, "ltbDelete", "Next key");
    spbRecord5 = record(kpDelete, "spbRecord5", "Record ne&xt key");
    edtCurrency = edit(kpCurrency, "edtCurrency", "D&isplay");
    cbxCurrExRate = combo(kpCurrency, "cbxCurrExRate", "Exchange rate");
    edtExchange = edit(kpCurrency, "edtExchange", "E&xchange rate");
    edtDiscount = edit(kpDiscount, "edtDiscount", "D&isplay");
    edtDAmount = edit(kpDiscount, "edtDAmount", "&Amount");
    chbDiscountKeypadEntry = check(kpDiscount, "chbDiscountKeypadEntry", "Keypad entry");
    edtFCash = edit(kpFCash, "edtFCash", "D&isplay");
    ltbFCashNextKey = list(kpFCash, "ltbFCashNextKey", "Next key");
    spbRecord1 = record(kpFCash, "spbRecord1", "Record ne&xt key");
    edtName = edit(kpFClerk, "edtName", "Na&me");
    cbxDrawer = combo(kpFClerk, "cbxDrawer", "Dra&wer");
    ltbClerkNextKey = list(kpFClerk, "ltbClerkNextKey", "Next key");
    spbRecord2 = record(kpFClerk, "spbRecord2", "Record ne&xt key");
    rdbFMediaNormal = Named(new QRadioButton(QStringLiteral("&Normal"), page(kpFMedia)), "rdbFMediaNormal");
    rdbFMediaStock = Named(new QRadioButton(QStringLiteral("&Stock"), page(kpFMedia)), "rdbFMediaStock");
    forms[kpFMedia]->addRow(rdbFMediaNormal, rdbFMediaStock);
    ltbFMediaNormal = list(kpFMedia, "ltbFMediaNormal", "&Media");
    ltbFMediaStock = list(kpFMedia, "ltbFMediaStock", nullptr);
    ltbFProdPLU = list(kpFProduct, "ltbFProdPLU", "&PLU");
    rdbMediaNumNormal = Named(new QRadioButton(QStringLiteral("&Normal"), page(kpMedia)), "rdbMediaNumNormal");
    rdbMediaNumStock = Named(new QRadioButton(QStringLiteral("&Stock"), page(kpMedia)), "rdbMediaNumStock");
    forms[kpMedia]->addRow(rdbMediaNumNormal, rdbMediaNumStock);
    ltbMediaNumNormal = list(kpMedia, "ltbMediaNumNormal", "&Media");
    ltbMediaNumStock = list(kpMedia, "ltbMediaNumStock", nullptr);
    chbMediaKeypadEntry = check(kpMedia, "chbMediaKeypadEntry", "Keypad entry");
    ltbBasePLU = list(kpModBase, "ltbBasePLU", "Base PLU");
    ltbModifier = list(kpModKey, "ltbModifier", "Modifier");
    ltbMultiKeyKeys = list(kpMultiKey, "ltbMultiKeyKeys", "Keys");
    ltbMultiKeyKeys->setContextMenuPolicy(Qt::CustomContextMenu);
    spbCreateMulti = record(kpMultiKey, "spbCreateMulti", "Record &multi key");
    edtPriceLevel = edit(kpPriceLevel, "edtPriceLevel", "D&isplay");
    cbxPLMode = combo(kpPriceLevel, "cbxPLMode", "&Mode");
    ltbNewLevel = list(kpPriceLevel, "ltbNewLevel", "New le&vel");
    edtPriceMode = edit(kpPMDis, "edtPriceMode", "D&isplay");
    ltbPMMode = list(kpPMDis, "ltbPMMode", "Mode");
    edtPJournal = edit(kpPJournal, "edtPJournal", "D&isplay");
    edtPriority = edit(kpPriority, "edtPriority", "D&isplay");
    rdbPriorityUser = Named(new QRadioButton(QStringLiteral("User Defined"), page(kpPriority)), "rdbPriorityUser");
    rdbPriorityTerminal = Named(new QRadioButton(QStringLiteral("Terminal Priority"), page(kpPriority)), "rdbPriorityTerminal");
    forms[kpPriority]->addRow(rdbPriorityUser, rdbPriorityTerminal);
    edtPriorityKeyID = edit(kpPriority, "edtPriorityKeyID", "Key ide&ntifier");
    ltbPriority = list(kpPriority, "ltbPriority", nullptr);
    chbPriorityKeypadEntry = check(kpPriority, "chbPriorityKeypadEntry", "Keypad entry");
    edtReport = edit(kpReport, "edtReport", "D&isplay");
    chbMedia = check(kpReport, "chbMedia", "&Media");
    chbGroup = check(kpReport, "chbGroup", "&Group");
    chbClerks = check(kpReport, "chbClerks", "&Clerks");
    chbAllTime = check(kpReport, "chbAllTime", "&All time");
    chbReset = check(kpReport, "chbReset", "&Reset");
    chbIndClerk = check(kpReport, "chbIndClerk", "Cl&erk(lndv)");
    edtRounding = edit(kpRounding, "edtRounding", "D&isplay");
    ltbRMode = list(kpRounding, "ltbRMode", "&Mode");
    edtRAmount = edit(kpRounding, "edtRAmount", "&Amount");
    edtStored = edit(kpStored, "edtStored", "D&isplay");
    edtSKeyID = edit(kpStored, "edtSKeyID", "Key ide&ntifier");
    chbStoredKeypadEntry = check(kpStored, "chbStoredKeypadEntry", "Keypad entry");
    edtString = edit(kpString, "edtString", "D&isplay");
    ltbSNextKey = list(kpString, "ltbSNextKey", "Next key");
    spbRecord3 = record(kpString, "spbRecord3", "Record ne&xt key");
    chbRecallFloat = check(kpRecall, "chbRecallFloat", "&Recall/hold float");
    rdbPage = Named(new QRadioButton(QStringLiteral("P&age"), page(kpNext)), "rdbPage");
    rdbItem = Named(new QRadioButton(QStringLiteral("&Item"), page(kpNext)), "rdbItem");
    forms[kpNext]->addRow(rdbPage, rdbItem);
    spbNext = record(kpNext, "spbNext", "&Next");
    spbPrev = record(kpNext, "spbPrev", "Pre&v");
    cbxKPChangeKeypad = combo(kpKeypadChange, "cbxKPChangeKeypad", "Keypad");
    BuildEditors();
    pgcKeyType->setCurrentIndex(kpNone);
}

KeypadKeyStruct* TfrmKeypad::Key()
{
    if (current_->Kind == 9) {
        MenuDesignNode* node = pnlMenuDesign->CurrentKeyNode();
        return node ? &node->Key : nullptr;
    }
    return currentKey_ >= 0 && currentKey_ < 300 && current_->Kind != 255 ? &current_->Keys[currentKey_] : nullptr;
}

void TfrmKeypad::MarkChanged()
{
    current_->Modified = 1;
    if (current_->Kind == 9)
        pnlMenuDesign->RefreshCurrentKeyText();
}

// A key item or the default finaliser of the menu tree is the key edited; other nodes none.
void TfrmKeypad::MenuKeySelected(MenuDesignNode* node)
{
    // While recording, a key node clicked in the tree is the key recorded.
    if (recording_ && recordNode_) {
        if (node && node != recordNode_)
            CaptureMenuRecording(node);
        return;
    }
    currentKey_ = -1;
    if (!node) {
        ++loading_;
        ltbKeyType->setCurrentRow(FindListBoxObject(ltbKeyType, 0));
        --loading_;
        ShowPage(kpNone);
        EnableKeyPanel(false);
        edtDescription->hide();
        return;
    }
    ShowKeyProperties();
    EnableKeyPanel(true);
    edtDescription->show();
}

void TfrmKeypad::ShowPage(int page)
{
    pgcKeyType->setCurrentIndex(page);
}

void TfrmKeypad::EnableKeyPanel(bool on)
{
    const bool editable = on && !(currentKey_ >= 0 && currentKey_ < 300 && inherited_[std::size_t(currentKey_)]);
    for (QWidget* w : std::initializer_list<QWidget*>{ltbKeyType, cbxKeyGroup, pgcKeyType, edtDescription, chbProtected})
        w->setEnabled(editable);
    edtPassword->setEnabled(editable && chbProtected->isChecked());
}

// ---- The key panel ----

void TfrmKeypad::FillKeyTypeList(int kind)
{
    ++loading_;
    ltbKeyType->clear();
    for (const auto& [name, type] : KeyTypeListFor(kind))
        AddCxListBoxItem(ltbKeyType, name, type, 0, 0, 0);
    --loading_;
}

void TfrmKeypad::ChooseKeyType(int type)
{
    const int row = FindListBoxObject(ltbKeyType, type);
    if (row < 0)
        return;
    ltbKeyType->setCurrentRow(row);
    ltbKeyTypeClick();
}

void TfrmKeypad::PickListDefault(int type)
{
    KeypadKeyStruct& key = *Key();
    auto pick = [&](QListWidget* list, bool captionFromText) {
        if (list->count() == 0)
            return;
        key.Data2 = quint16(ItemId(list, 0));
        if (captionFromText)
            SetKeyCaption(key, list->item(0)->text());
    };
    switch (type) {
    case 4: pick(ltbMediaNumNormal, true); break;
    case 25: pick(ltbFMediaNormal, true); break;
    case 62: pick(ltbModifier, true); break;
    case 63:
        if (ltbBasePLU->count() > 0) {
            const QString text = ltbBasePLU->item(0)->text();
            key.Data2 = quint16(ItemId(ltbBasePLU, 0));
            SetKeyCaption(key, text.left(text.lastIndexOf(QLatin1Char(' ')) + 1));
        }
        break;
    case 18:
        if (ltbNewLevel->count() > 0) {
            SetPriceLevel(key, ItemId(ltbNewLevel, 0));
            SetKeyCaption(key, ltbNewLevel->item(0)->text());
        }
        break;
    case 30:
        if (cbxCurrExRate->count() > 0) {
            const QString text = cbxCurrExRate->itemText(0);
            key.Data2 = quint16(ItemId(cbxCurrExRate, 0));
            SetKeyPrompt(key, text.left(text.indexOf(QLatin1Char('{'))).trimmed());
        }
        break;
    case 16:
    case 17:
        SetKeyCaption(key, Tr(type == 16 ? "Next item" : "Previous item"));
        SetKeyPrompt(key, QString());
        break;
    case 67:
        if (current_->NextKey == 0)
            current_->NextKey = kNoKey;
        break;
    default:
        break;
    }
}

void TfrmKeypad::ltbKeyTypeClick()
{
    KeypadKeyStruct* key = Key();
    const int row = ltbKeyType->currentRow();
    if (!key || row < 0)
        return;
    const int type = ItemId(ltbKeyType, row);
    if (type == 248 && !AskTableIndexing(0)) {
        ChooseKeyType(0);
        return;
    }
    const bool menu = current_->Kind == 9 || current_->Kind == 15;
    ApplyKeyTypeDefaults(*key, type, menu);
    PickListDefault(type);
    copySource_ = currentKey_;
    MarkChanged();
    if (selected_)
        RepaintCell(selected_);
    ShowKeyProperties();
}

// The caption of key `number`: a menu keypad's keys are its key nodes.
QString TfrmKeypad::KeyNumberCaption(int number) const
{
    if (current_->Kind == 9) {
        const QTreeWidgetItem* item = pnlMenuDesign->FindKeyItemNode(number);
        const MenuDesignNode* node = item ? pnlMenuDesign->Node(item) : nullptr;
        return node ? KeyCaption(node->Key) : QString();
    }
    return number >= 0 && number < 300 ? KeyCaption(current_->Keys[number]) : QString();
}

void TfrmKeypad::ShowNextKeyList(QListWidget* list)
{
    list->clear();
    const KeypadKeyStruct& key = *Key();
    if (const auto next = NextKeyOf(*current_, key); next && *next < 300) {
        const QString caption = KeyNumberCaption(*next);
        AddCxListBoxItem(list, caption, *next, 0, 0, 0);
    } else {
        AddCxListBoxItem(list, QStringLiteral(" <None>"), 0, 0, 0, 0);
    }
}

void TfrmKeypad::ShowMultiKeyList()
{
    ltbMultiKeyKeys->clear();
    for (quint16 n : MultiKeys(*Key())) {
        const QString caption = KeyNumberCaption(n);
        AddCxListBoxItem(ltbMultiKeyKeys, caption.isEmpty() ? Tr("<No Description>") : caption, n, 0, 0, 0);
    }
}

void TfrmKeypad::ShowKeyGroup(quint8 group)
{
    int item = 0;
    for (int bit = 6; bit >= 0; --bit)
        if (group & (1 << bit)) {
            item = bit + 1;
            break;
        }
    if (item < cbxKeyGroup->count())
        cbxKeyGroup->setCurrentIndex(item);
}

void TfrmKeypad::ShowKeyProperties()
{
    KeypadKeyStruct* key = Key();
    if (!key)
        return;
    ++loading_;
    const int type = key->Type;
    const QString prompt = KeyPrompt(*key);
    const bool entry = (key->Group & 0x80) == 0;
    ltbKeyType->setCurrentRow(FindListBoxObject(ltbKeyType, type));
    edtDescription->setVisible(type != 0);
    edtDescription->setText(KeyCaption(*key));
    ShowKeyGroup(key->Group);
    chbProtected->setChecked(key->PasswordFlag != 0);
    edtPassword->setText(ReadField(key->Password));
    ShowPage(KeyTypePage(type));
    const bool box = KeyTypeDefaultsOf(type).KeypadEntryBox;
    switch (KeyTypePage(type)) {
    case kpOOString:
        edt00String->setText(prompt);
        edt00String->setReadOnly(type == 253);
        break;
    case kpAccBCPBC:
        edtABCPDis->setText(prompt);
        chbABCPDKeypadEntry->setVisible(box);
        chbABCPDKeypadEntry->setChecked(entry);
        break;
    case kpCanSale:
        edtCanSale->setText(prompt);
        chbRecordCancel->setChecked(current_->CancelSale != 0);
        break;
    case kpChar:
        edtChar->setText(QString(QChar(key->Data2 & 0xFF)));
        break;
    case kpClear:
        chbClearRecordVoids->setChecked(current_->RecordVoids != 0);
        chbCActive->setChecked(key->Data2 & 1);
        ShowNextKeyList(ltbNextKey);
        break;
    case kpDelete:
        chbDeleteRecordVoids->setChecked(current_->RecordVoids != 0);
        chbDActive->setChecked(key->Data2 & 1);
        ShowNextKeyList(ltbDelete);
        break;
    case kpCurrency:
        edtCurrency->setText(prompt);
        cbxCurrExRate->setCurrentIndex(std::max(0, FindComboObject(cbxCurrExRate, key->Data2)));
        edtExchange->clear();
        break;
    case kpDiscount:
        edtDiscount->setText(prompt);
        edtDAmount->setText(QString::number(qint16(key->Amount & 0xFFFF) / 100.0));
        chbDiscountKeypadEntry->setChecked(entry);
        break;
    case kpFCash:
        edtFCash->setText(prompt);
        ShowNextKeyList(ltbFCashNextKey);
        break;
    case kpFClerk:
        if (current_->NextKey > 300)
            current_->NextKey = kNoKey;
        edtName->setText(prompt);
        cbxDrawer->setCurrentIndex(std::max(0, FindComboObject(cbxDrawer, key->Data2)));
        ShowNextKeyList(ltbClerkNextKey);
        break;
    case kpFMedia:
    case kpMedia: {
        QListWidget* normal = type == 25 ? ltbFMediaNormal : ltbMediaNumNormal;
        QListWidget* stock = type == 25 ? ltbFMediaStock : ltbMediaNumStock;
        const bool isStock = FindListBoxObject(normal, key->Data2) < 0 ||
                             (ItemId(normal, FindListBoxObject(normal, key->Data2)) != key->Data2 &&
                              FindListBoxObject(stock, key->Data2) >= 0 &&
                              ItemId(stock, FindListBoxObject(stock, key->Data2)) == key->Data2);
        (type == 25 ? rdbFMediaStock : rdbMediaNumStock)->setChecked(isStock);
        (type == 25 ? rdbFMediaNormal : rdbMediaNumNormal)->setChecked(!isStock);
        normal->setVisible(!isStock);
        stock->setVisible(isStock);
        QListWidget* shown = isStock ? stock : normal;
        shown->setCurrentRow(FindListBoxObject(shown, key->Data2));
        chbMediaKeypadEntry->setChecked(entry);
        break;
    }
    case kpFProduct:
        ltbFProdPLU->setCurrentRow(FindListBoxObject(ltbFProdPLU, key->Data2));
        break;
    case kpModBase:
        ltbBasePLU->setCurrentRow(FindListBoxObject(ltbBasePLU, key->Data2));
        break;
    case kpModKey:
        ltbModifier->setCurrentRow(FindListBoxObject(ltbModifier, key->Data2));
        break;
    case kpMultiKey:
        ShowMultiKeyList();
        break;
    case kpPriceLevel:
        edtPriceLevel->setText(prompt);
        ltbNewLevel->setCurrentRow(FindListBoxObject(ltbNewLevel, key->Data2 % 1000));
        cbxPLMode->setCurrentIndex(std::max(0, FindComboObject(cbxPLMode, key->Data2 / 1000 + 1)));
        break;
    case kpPMDis:
        edtPriceMode->setText(prompt);
        ltbPMMode->setCurrentRow(FindListBoxObject(ltbPMMode, key->Data2));
        break;
    case kpPJournal:
        edtPJournal->setText(prompt);
        break;
    case kpPriority:
        edtPriority->setText(prompt);
        chbPriorityKeypadEntry->setVisible(box);
        chbPriorityKeypadEntry->setChecked(entry);
        rdbPriorityTerminal->setChecked(key->Data == 2);
        rdbPriorityUser->setChecked(key->Data != 2);
        ltbPriority->setEnabled(key->Data == 2);
        edtPriorityKeyID->setEnabled(key->Data != 2);
        if (key->Data == 2)
            ltbPriority->setCurrentRow(FindListBoxObject(ltbPriority, key->Data2));
        else
            edtPriorityKeyID->setText(QString::number(key->Data2));
        break;
    case kpReport:
        edtReport->setText(prompt);
        chbMedia->setChecked(key->Data2 & 0x0001);
        chbGroup->setChecked(key->Data2 & 0x0002);
        chbClerks->setChecked(key->Data2 & 0x0004);
        chbAllTime->setChecked(key->Data2 & 0x0008);
        chbReset->setChecked(key->Data2 & 0x0010);
        chbIndClerk->setChecked(key->Data2 & 0x0100);
        chbClerks->setEnabled(!(key->Data2 & 0x0100));
        if (key->Data2 & 0x0100)
            chbClerks->setChecked(false);
        break;
    case kpRounding:
        edtRounding->setText(prompt);
        ltbRMode->setCurrentRow(RoundingModeOf(key->Data2));
        edtRAmount->setText(QString::number(key->Data2 % 100));
        break;
    case kpStored:
        edtStored->setText(prompt);
        edtSKeyID->setText(QString::number(key->Data2));
        chbStoredKeypadEntry->setVisible(box);
        chbStoredKeypadEntry->setChecked(entry);
        break;
    case kpString:
        edtString->setText(prompt);
        ShowNextKeyList(ltbSNextKey);
        break;
    case kpRecall:
        chbRecallFloat->setVisible(type == 15);
        chbRecallFloat->setChecked(key->Data2 == 1);
        break;
    case kpNext:
        rdbItem->setChecked(type == 16 || type == 17);
        rdbPage->setChecked(type == 251 || type == 252);
        spbNext->setChecked(type == 16 || type == 252);
        spbPrev->setChecked(type == 17 || type == 251);
        break;
    case kpKeypadChange:
        cbxKPChangeKeypad->setCurrentIndex(std::max(0, FindComboObject(cbxKPChangeKeypad, key->Data2 & 0xFF)));
        break;
    default:
        break;
    }
    ShowEditors(*key);
    --loading_;
    EnableKeyPanel(true);
}

void TfrmKeypad::SelectKey()
{
    if (selected_ && selected_->Selected && recording_) {
        CaptureRecording(selected_);
        return;
    }
    if (selected_ && selected_->Selected && selected_->IsKey()) {
        currentKey_ = selected_->Key;
        EnableKeyPanel(true);
        KeypadKeyStruct& key = current_->Keys[currentKey_];
        const bool tall245 = currentKey_ == 245 && (current_->Kind == 7 || current_->Kind == 12);
        if (copySource_ >= 0 && copySource_ < 300 && copySource_ != currentKey_ && key.Type == 0 && !dragged_ &&
            !tall245 && current_->Keys[copySource_].Type != 0) {
            const quint8 size = key.Size == 1 ? 0 : key.Size;
            key = current_->Keys[copySource_];
            key.Size = size;
            inherited_[std::size_t(currentKey_)] = 0;
            MarkChanged();
        }
        ShowKeyProperties();
    } else {
        ++loading_;
        ltbKeyType->setCurrentRow(FindListBoxObject(ltbKeyType, 0));
        --loading_;
        ShowPage(kpNone);
        EnableKeyPanel(false);
    }
    if (selected_)
        RepaintCell(selected_);
}

// ---- Page editors: each writes the selected key; a user's change marks the keypad changed ----

void TfrmKeypad::ConnectEditors()
{
    connect(cbxKeyPad, &QComboBox::activated, this, [this] { cbxKeyPadClick(); });
    // Only a user's choice (activated) changes the master.
    connect(cbxKeypadMaster, &QComboBox::activated, this, [this] {
        if (Loading())
            return;
        MarkChanged();
        ApplyMasterKeypad();
    });
    if (QLineEdit* e = cbxKeyPad->lineEdit())
        connect(e, &QLineEdit::textEdited, this, [this](const QString& t) { cbxKeyPadChange(t); });
    connect(tbcKeypad, &QTabBar::currentChanged, this, [this](int index) {
        if (Loading() || index < 0)
            return;
        ++loading_;
        cbxKeyPad->setCurrentIndex(index);
        --loading_;
        cbxKeyPadClick();
    });
    connect(btnKeypadOptions, &QPushButton::clicked, this,
            [this] { ppmKeypad->popup(btnKeypadOptions->mapToGlobal(QPoint(0, 0))); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    imgKeypad->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { imgKeypadMouseDown(b, x, y); };
    imgKeypad->OnMouseMove = [this](int x, int y, bool p) { imgKeypadMouseMove(x, y, p); };
    imgKeypad->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { imgKeypadMouseUp(b, x, y); };
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] { cmbOKClick(); });
    cmbApply->setEnabled(false);

    connect(ltbKeyType, &QListWidget::itemClicked, this, [this] { ltbKeyTypeClick(); });
    connect(ltbKeyType, &QListWidget::itemDoubleClicked, this, [this] { ltbKeyTypeClick(); });

    // Keypad-wide options.
    auto option = [this](QCheckBox* box, quint8 KeypadStruct::*field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            current_.get()->*field = on ? 1 : 0;
            MarkChanged();
        });
    };
    option(chbSticky, &KeypadStruct::StickyQ);
    option(chbLargeMenus, &KeypadStruct::StickyQ);
    option(chbRecordCancel, &KeypadStruct::CancelSale);
    option(chbClearRecordVoids, &KeypadStruct::RecordVoids);
    option(chbDeleteRecordVoids, &KeypadStruct::RecordVoids);
    option(chbMenuRecordVoids, &KeypadStruct::RecordVoids);
    connect(chbBlankLocked, &QCheckBox::clicked, this, [this](bool on) {
        current_->TouchOptions = (current_->TouchOptions & ~0xFF) | (on ? 1 : 0);
        MarkChanged();
    });

    // Text editors (textEdited: only the user's typing).
    auto onText = [this](QLineEdit* e, std::function<void(KeypadKeyStruct&, const QString&)> write) {
        connect(e, &QLineEdit::textEdited, this, [this, write](const QString& t) {
            if (KeypadKeyStruct* key = Key()) {
                write(*key, t);
                MarkChanged();
            }
        });
    };
    connect(edtDescription, &QLineEdit::textEdited, this, [this](const QString& t) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        SetKeyCaption(*key, t);
        MarkChanged();
        if (key->Type != 16 && key->Type != 17 && selected_)
            RepaintCell(selected_);
    });
    onText(edt00String, [](KeypadKeyStruct& k, const QString& t) { EditOOString(k, t); });
    onText(edtABCPDis, [](KeypadKeyStruct& k, const QString& t) { EditAccountPrompt(k, t); });
    onText(edtCanSale, [](KeypadKeyStruct& k, const QString& t) {
        SetKeyPrompt(k, t);
        k.Data2 = 0;
    });
    for (QLineEdit* e : {edtCurrency, edtDiscount, edtFCash, edtName, edtPriceLevel, edtPriceMode, edtPJournal,
                         edtPriority, edtReport, edtRounding, edtStored, edtString})
        onText(e, [](KeypadKeyStruct& k, const QString& t) { SetKeyPrompt(k, t); });
    onText(edtRAmount, [this](KeypadKeyStruct& k, const QString& t) {
        k.Data2 = LeadingUnsigned16(t).value_or(0);
        ApplyRoundingMode(k, ItemId(ltbRMode, std::max(0, ltbRMode->currentRow())), t);
    });
    onText(edtSKeyID, [](KeypadKeyStruct& k, const QString& t) { k.Data2 = LeadingUnsigned16(t).value_or(0); });
    connect(edtChar, &QLineEdit::textEdited, this, [this](const QString& t) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        SetKeyPrompt(*key, t);
        key->Data2 = t.isEmpty() ? 0 : quint16(t[0].unicode() & 0x7F);
        SetKeyCaption(*key, t);
        edtDescription->setText(KeyCaption(*key));
        MarkChanged();
        if (selected_)
            RepaintCell(selected_);
    });
    connect(edtExchange, &QLineEdit::textEdited, this, [this](const QString& t) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        if (!EditExchangeRate(*key, t)) {
            ShowMessageBox(QStringLiteral("'%1' is not a valid floating point value").arg(t), Tr("Error"), MB_OK | MB_ICONERROR);
            return;
        }
        MarkChanged();
    });
    onText(edtDAmount, [](KeypadKeyStruct& k, const QString& t) { EditDiscountAmount(k, t); });
    connect(edtPassword, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (KeypadKeyStruct* key = Key()) {
            WriteField(key->Password, QString::number(t.toLongLong()));
            MarkChanged();
        }
    });
    connect(chbProtected, &QCheckBox::clicked, this, [this](bool on) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        key->PasswordFlag = on ? 1 : 0;
        edtPassword->setEnabled(on);
        if (on)
            edtPassword->setFocus();
        MarkChanged();
    });

    // Report switches.
    const std::pair<QCheckBox*, quint16> bits[] = {{chbMedia, 0x0001}, {chbGroup, 0x0002}, {chbClerks, 0x0004},
                                                   {chbAllTime, 0x0008}, {chbReset, 0x0010}, {chbIndClerk, 0x0100}};
    for (const auto& [box, bit] : bits)
        connect(box, &QCheckBox::clicked, this, [this, bit](bool on) {
            KeypadKeyStruct* key = Key();
            if (!key)
                return;
            SetReportBit(*key, bit, on);
            if (bit == 0x0100) {
                if (on)
                    chbClerks->setChecked(false);
                chbClerks->setEnabled(!on);
            }
            MarkChanged();
        });
    for (QCheckBox* box : {chbCActive, chbDActive})
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            if (KeypadKeyStruct* key = Key()) {
                SetActiveForTables(*key, on);
                MarkChanged();
            }
        });
    connect(chbRecallFloat, &QCheckBox::clicked, this, [this](bool on) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data2 = on ? 1 : 0;
            MarkChanged();
        }
    });
    connect(cbxDrawer, &QComboBox::activated, this, [this](int i) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data2 = quint16(ItemId(cbxDrawer, i));
            MarkChanged();
        }
    });
    connect(cbxPLMode, &QComboBox::activated, this, [this](int i) {
        if (KeypadKeyStruct* key = Key()) {
            SetPriceLevelMode(*key, ItemId(cbxPLMode, i));
            MarkChanged();
        }
    });
    connect(cbxCurrExRate, &QComboBox::activated, this, [this](int i) {
        if (KeypadKeyStruct* key = Key()) {
            key->Data2 = quint16(ItemId(cbxCurrExRate, i));
            const QString text = cbxCurrExRate->itemText(i);
            SetKeyPrompt(*key, text.left(text.indexOf(QLatin1Char('{'))).trimmed());
            edtCurrency->setText(KeyPrompt(*key));
            MarkChanged();
        }
    });
    connect(cbxKeyGroup, &QComboBox::activated, this, [this](int i) {
        if (KeypadKeyStruct* key = Key()) {
            key->Group = quint8((key->Group & 0x80) | (i > 0 ? 1 << (i - 1) : 0));
            MarkChanged();
        }
    });
    for (QCheckBox* box : {chbABCPDKeypadEntry, chbDiscountKeypadEntry, chbMediaKeypadEntry, chbPriorityKeypadEntry,
                           chbStoredKeypadEntry})
        connect(box, &QCheckBox::clicked, this, [this](bool on) {
            if (KeypadKeyStruct* key = Key()) {
                key->Group = on ? quint8(key->Group & 0x7F) : quint8(key->Group | 0x80);
                MarkChanged();
            }
        });

    // List editors: the item's number into the data, its text into the caption.
    auto onItem = [this](QListWidget* list, std::function<void(KeypadKeyStruct&, int, const QString&)> write) {
        connect(list, &QListWidget::itemClicked, this, [this, list, write] {
            KeypadKeyStruct* key = Key();
            const int row = list->currentRow();
            if (!key || row < 0)
                return;
            write(*key, ItemId(list, row), list->item(row)->text());
            edtDescription->setText(KeyCaption(*key));
            MarkChanged();
            if (selected_)
                RepaintCell(selected_);
        });
    };
    auto dataAndCaption = [](KeypadKeyStruct& k, int id, const QString& text) {
        k.Data2 = quint16(id);
        SetKeyCaption(k, text);
    };
    for (QListWidget* l : {ltbFMediaNormal, ltbFMediaStock, ltbMediaNumNormal, ltbMediaNumStock, ltbModifier})
        onItem(l, dataAndCaption);
    onItem(ltbFProdPLU, [](KeypadKeyStruct& k, int id, const QString& text) {
        k.Data2 = quint16(id);
        const int brace = text.indexOf(QStringLiteral(" {"));
        SetKeyCaption(k, brace >= 0 ? text.left(brace) : text);
    });
    onItem(ltbBasePLU, [](KeypadKeyStruct& k, int id, const QString& text) {
        k.Data2 = quint16(id);
        SetKeyCaption(k, text.left(text.lastIndexOf(QLatin1Char(' ')) + 1));
    });
    onItem(ltbNewLevel, [](KeypadKeyStruct& k, int id, const QString& text) {
        SetPriceLevel(k, id);
        SetKeyCaption(k, text);
    });
    onItem(ltbPMMode, [this](KeypadKeyStruct& k, int id, const QString& text) {
        k.Data2 = quint16(id);
        SetKeyCaption(k, text);
        SetKeyPrompt(k, text);
        edtPriceMode->setText(text);
    });
    onItem(ltbRMode, [this](KeypadKeyStruct& k, int id, const QString& text) {
        ApplyRoundingMode(k, id, edtRAmount->text());
        SetKeyCaption(k, text);
    });
    connect(ltbPriority, &QListWidget::itemClicked, this, [this] {
        KeypadKeyStruct* key = Key();
        const int row = ltbPriority->currentRow();
        if (!key || row < 0)
            return;
        key->Data2 = quint16(ItemId(ltbPriority, row));
        key->Data = 2;
        SetKeyCaption(*key, ltbPriority->item(row)->text());
        edtDescription->setText(KeyCaption(*key));
        MarkChanged();
    });
    // Priority keys: a key identifier typed (option 1) or a terminal priority picked (option 2).
    onText(edtPriorityKeyID, [](KeypadKeyStruct& k, const QString& t) { k.Data2 = LeadingUnsigned16(t).value_or(0); });
    for (QRadioButton* r : {rdbPriorityUser, rdbPriorityTerminal})
        connect(r, &QRadioButton::clicked, this, [this] {
            KeypadKeyStruct* key = Key();
            if (!key)
                return;
            const bool terminal = rdbPriorityTerminal->isChecked();
            key->Data = terminal ? 2 : 1;
            key->Data2 = terminal ? quint16(ItemId(ltbPriority, std::max(0, ltbPriority->currentRow())))
                                  : LeadingUnsigned16(edtPriorityKeyID->text()).value_or(0);
            ltbPriority->setEnabled(terminal);
            edtPriorityKeyID->setEnabled(!terminal);
            MarkChanged();
        });
    auto mediaRadio = [this](QRadioButton* normal, QListWidget* normalList, QListWidget* stockList) {
        connect(normal, &QRadioButton::toggled, this, [normalList, stockList](bool on) {
            normalList->setVisible(on);
            stockList->setVisible(!on);
        });
    };
    mediaRadio(rdbFMediaNormal, ltbFMediaNormal, ltbFMediaStock);
    mediaRadio(rdbMediaNumNormal, ltbMediaNumNormal, ltbMediaNumStock);

    // Page and item keys.
    auto pageClick = [this](QAbstractButton* pressed) {
        KeypadKeyStruct* key = Key();
        if (!key)
            return;
        if (pressed == spbNext)
            spbPrev->setChecked(false);
        if (pressed == spbPrev)
            spbNext->setChecked(false);
        const bool next = spbNext->isChecked();
        if (rdbPage->isChecked()) {
            key->Type = next ? 252 : 251;
            SetKeyCaption(*key, Tr(next ? "Page down" : "Page up"));
        } else {
            key->Type = next ? 16 : 17;
            SetKeyCaption(*key, Tr(next ? "Next item" : "Previous item"));
        }
        ++loading_;
        ltbKeyType->setCurrentRow(FindListBoxObject(ltbKeyType, next ? 16 : 17));
        --loading_;
        SetKeyPrompt(*key, QString());
        edtDescription->setText(KeyCaption(*key));
        MarkChanged();
        if (selected_)
            RepaintCell(selected_);
    };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rdbPage, rdbItem, spbNext, spbPrev})
        connect(b, &QAbstractButton::clicked, this, [pageClick, b] { pageClick(b); });

    // Recording.
    connect(spbCreateMulti, &QToolButton::clicked, this, [this](bool down) { spbCreateMultiClick(down); });
    const std::pair<QToolButton*, int> nextButtons[] = {{spbRecord1, 1}, {spbRecord2, 2}, {spbRecord3, 3},
                                                        {spbRecord4, 4}, {spbRecord5, 5}};
    for (const auto& [button, mode] : nextButtons)
        connect(button, &QToolButton::clicked, this, [this, mode](bool down) { spbRecordNextClick(mode, down); });
    connect(ltbMultiKeyKeys, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (ltbMultiKeyKeys->currentRow() < 0)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Delete"), this, [this] { pmiDeleteClick(); });
        menu.exec(ltbMultiKeyKeys->viewport()->mapToGlobal(at));
    });
}

// ---- Multi keys and next keys ----

namespace {
QToolButton* ButtonOf(TfrmKeypad& f, int mode)
{
    switch (mode) {
    case 1: return f.spbRecord1;
    case 2: return f.spbRecord2;
    case 3: return f.spbRecord3;
    case 4: return f.spbRecord4;
    case 5: return f.spbRecord5;
    default: return f.spbCreateMulti;
    }
}
QListWidget* ListOf(TfrmKeypad& f, int mode)
{
    switch (mode) {
    case 1: return f.ltbFCashNextKey;
    case 2: return f.ltbClerkNextKey;
    case 3: return f.ltbSNextKey;
    case 4: return f.ltbNextKey;
    case 5: return f.ltbDelete;
    default: return f.ltbMultiKeyKeys;
    }
}
} // namespace

void TfrmKeypad::spbCreateMultiClick(bool down)
{
    KeypadKeyStruct* key = Key();
    if (!down || !key) {
        if (recording_ == 6)
            StopRecording();
        spbCreateMulti->setChecked(false);
        return;
    }
    recording_ = 6;
    recordNode_ = current_->Kind == 9 ? pnlMenuDesign->CurrentKeyNode() : nullptr;
    spbCreateMulti->setChecked(true);
    spbCreateMulti->setText(Tr("Stop recording"));
    ltbMultiKeyKeys->clear();
    ClearMultiSlots(*key);
    recordTarget_ = currentKey_;
    if (selected_ && selected_->Selected) {
        selected_->Selected = 0;
        RepaintCell(selected_);
    }
    MarkChanged();
}

void TfrmKeypad::spbRecordNextClick(int mode, bool down)
{
    KeypadKeyStruct* key = Key();
    QToolButton* button = ButtonOf(*this, mode);
    if (!down || !key) {
        if (recording_ == mode)
            StopRecording();
        button->setChecked(false);
        return;
    }
    recording_ = mode;
    recordNode_ = current_->Kind == 9 ? pnlMenuDesign->CurrentKeyNode() : nullptr;
    button->setChecked(true);
    button->setText(Tr("Stop recording"));
    ListOf(*this, mode)->clear();
    ClearNextKey(*current_, *key);
    recordTarget_ = currentKey_;
    if (selected_ && selected_->Selected) {
        selected_->Selected = 0;
        RepaintCell(selected_);
    }
    MarkChanged();
}

// The clicked key `number` recorded for `target`: into the multi key's first empty slot (a key
// of type 0 is not recorded) or as the next key. True when the recording is to stop.
bool TfrmKeypad::RecordKey(KeypadKeyStruct& target, const KeypadKeyStruct& clicked, int number)
{
    QListWidget* list = ListOf(*this, recording_);
    if (recording_ == 6) {
        if (list->count() < 9 && clicked.Type != 0) {
            AddMultiSlot(target, quint16(number));
            const QString caption = KeyCaption(clicked);
            AddCxListBoxItem(list, caption.isEmpty() ? Tr("<No Description>") : caption, number, 0, 0, 0);
        }
        return list->count() >= 9;
    }
    if (list->count() != 0)
        return false;
    AddCxListBoxItem(list, KeyCaption(clicked), number, 0, 0, 0);
    SetNextKey(*current_, target, quint16(number));
    return true;
}

void TfrmKeypad::CaptureRecording(KeyCell* cell)
{
    const bool stop = cell->IsKey() && recordTarget_ >= 0 &&
                      RecordKey(current_->Keys[recordTarget_], current_->Keys[cell->Key], cell->Key);
    cell->Selected = 0;
    RepaintCell(cell);
    if (stop)
        StopRecording();
}

// A key node of the menu tree clicked while recording: its key number is the key recorded.
void TfrmKeypad::CaptureMenuRecording(MenuDesignNode* node)
{
    if (node->Reference >= 0 && node->Reference <= 0xFFFF && RecordKey(recordNode_->Key, node->Key, node->Reference))
        StopRecording();
}

void TfrmKeypad::StopRecording()
{
    const int mode = recording_;
    if (mode == 0)
        return;
    recording_ = 0;
    QToolButton* button = ButtonOf(*this, mode);
    button->setChecked(false);
    button->setText(Tr(mode == 6 ? "Record &multi key" : "Record ne&xt key"));
    if (MenuDesignNode* node = std::exchange(recordNode_, nullptr)) {
        // The key recorded for is the one edited again.
        if (QTreeWidgetItem* item = pnlMenuDesign->ItemOf(node))
            pnlMenuDesign->trvMenus->setCurrentItem(item);
        ShowKeyProperties();
        MarkChanged();
        return;
    }
    if (selected_ && selected_->Selected) {
        selected_->Selected = 0;
        RepaintCell(selected_);
    }
    if (KeyCell* cell = grid_.FindKeyCell(recordTarget_)) {
        cell->Selected = 1;
        selected_ = currentCell_ = cell;
        currentKey_ = recordTarget_;
        RepaintCell(cell);
        SelectKey();
    } else if (recordTarget_ >= 0) {
        currentKey_ = recordTarget_;
        ShowKeyProperties();
    }
    MarkChanged();
}

void TfrmKeypad::pmiDeleteClick()
{
    const int row = ltbMultiKeyKeys->currentRow();
    KeypadKeyStruct* key = Key();
    if (row < 0 || !key) {
        ShowMessageBox(Tr("Please ensure item is highlighted!"), Tr("Warning"), MB_OK);
        return;
    }
    DeleteMultiSlot(*key, row);
    DeleteCxListBoxItem(ltbMultiKeyKeys, row);
    MarkChanged();
}

// ---- Key popup, sizes, look ----

void TfrmKeypad::PrintKeypad(int mode)
{
    if (current_->ID == 0 || current_->Kind == 9 || current_->Kind == 255)
        return;
    auto* progress = new TfrmProgress(nullptr);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowTitle(QStringLiteral("Keypad printing..."));
    progress->btnCancel->hide();
    progress->pgbProgress->setRange(0, 7);
    progress->pgbProgress->setValue(1);
    progress->show();
    auto* print = new TKeypadPrint(*current_, mode, progress, PrintFolder.isEmpty() ? QDir::tempPath() : PrintFolder);
    print->OnDone = OnPrinted;
    print->start();
}

void TfrmKeypad::PopupKeyMenu(int x, int y)
{
    pressed_ = false;
    Size1->menuAction()->setVisible(current_->Kind == 7);
    EnableKeySizeItems();
    ppmColor->popup(imgKeypad->mapToGlobal(QPoint(x, y)));
}

void TfrmKeypad::EnableKeySizeItems()
{
    const bool inherited = currentKey_ >= 0 && currentKey_ < 300 && inherited_[std::size_t(currentKey_)];
    Size1->setEnabled(!inherited);
    for (QAction* a : {N2xWidth1, N2xHeight1, N2xWidthheight1, Single1})
        a->setEnabled(true);
    Defaultmenu1->menuAction()->setVisible(false);
    KeyCell* cell = currentCell_;
    if (!cell)
        return;
    if (cell->IsPage() || (current_->Kind == 7 && cell->Key == 245)) {
        Size1->setEnabled(false);
        if (cell->IsPage())
            Defaultmenu1->menuAction()->setVisible(true);
        return;
    }
    if (!cell->IsKey())
        return;
    const quint8 size = current_->Keys[cell->Key].Size;
    if (size == 2 || size == 3 || size == 4) {
        N2xWidth1->setEnabled(false);
        N2xHeight1->setEnabled(false);
    }
    if (size == 4)
        N2xWidthheight1->setEnabled(false);
    if (cell->Top + grid_.CellHeight() + 10 > grid_.Height()) {
        N2xHeight1->setEnabled(false);
        N2xWidthheight1->setEnabled(false);
    } else if (cell->Left + grid_.CellWidth() + 10 > grid_.Width()) {
        N2xWidth1->setEnabled(false);
        N2xWidthheight1->setEnabled(false);
    }
    const KeyCell* right = grid_.RightOf(*cell);
    const KeyCell* below = grid_.Below(*cell);
    const KeyCell* corner = right ? grid_.Below(*right) : nullptr;
    if (!right || right->Key == 245 || !right->IsKey()) {
        N2xWidth1->setEnabled(false);
        N2xWidthheight1->setEnabled(false);
    }
    if (!below || below->Key == 245 || below->IsPage() || !below->IsKey()) {
        N2xHeight1->setEnabled(false);
        N2xWidthheight1->setEnabled(false);
    }
    if (!corner || corner->Key == 245)
        N2xWidthheight1->setEnabled(false);
}

void TfrmKeypad::MakeSingle(int number)
{
    KeyCell* cell = grid_.FindKeyCell(number);
    if (!cell)
        return;
    KeypadKeyStruct& key = current_->Keys[number];
    auto clear = [this](KeyCell* n) {
        if (n && n->IsKey())
            ClearKeypadKey(current_->Keys[n->Key]);
    };
    KeyCell* right = grid_.RightOf(*cell);
    KeyCell* below = grid_.Below(*cell);
    switch (key.Size) {
    case 2: clear(right); break;
    case 3: clear(below); break;
    case 4:
        clear(right);
        clear(below);
        clear(right ? grid_.Below(*right) : nullptr);
        break;
    default: return;
    }
    key.Size = 0;
}

void TfrmKeypad::Displace(KeyCell* n)
{
    KeypadKeyStruct moved = current_->Keys[n->Key];
    const quint8 size = moved.Size;
    MakeSingle(n->Key);
    KeyCell* target = size == 2 ? grid_.RightOf(*n) : grid_.Below(*n);
    if (!target || !target->IsKey())
        return;
    moved.Size = 0;
    current_->Keys[target->Key] = moved;
    ClearKeypadKey(current_->Keys[n->Key]);
    if (size == 4) {
        KeyCell* right = grid_.RightOf(*target);
        if (right && right->IsKey()) {
            ClearKeypadKey(current_->Keys[right->Key]);
            current_->Keys[right->Key].Size = 1;
            current_->Keys[right->Key].Data2 = quint16(target->Key);
            current_->Keys[target->Key].Size = 2;
        }
    }
}

void TfrmKeypad::DoubleKey(int state)
{
    KeyCell* cell = currentCell_;
    if (!cell || !cell->IsKey())
        return;
    const int k = cell->Key;
    auto take = [this, k](KeyCell* n, bool widthWise) {
        if (!n || !n->IsKey())
            return false;
        KeypadKeyStruct& nk = current_->Keys[n->Key];
        if (nk.Size == 1) {
            const int cover = nk.Data2;
            if (cover >= 0 && cover < 300 && cover != k) {
                const quint8 coverSize = current_->Keys[cover].Size;
                if (coverSize == 4) {
                    MakeSingle(cover);
                    if (KeyCell* c = grid_.FindKeyCell(cover)) {
                        KeyCell* keep = widthWise ? grid_.RightOf(*c) : grid_.Below(*c);
                        if (keep && keep->IsKey() && keep != n) {
                            ClearKeypadKey(current_->Keys[keep->Key]);
                            current_->Keys[keep->Key].Size = 1;
                            current_->Keys[keep->Key].Data2 = quint16(cover);
                            current_->Keys[cover].Size = widthWise ? 2 : 3;
                        }
                    }
                } else if ((widthWise && coverSize == 3) || (!widthWise && coverSize == 2)) {
                    MakeSingle(cover);
                }
            }
        } else if (nk.Size >= 2 && nk.Size <= 4) {
            Displace(n);
        }
        ClearKeypadKey(current_->Keys[n->Key]);
        current_->Keys[n->Key].Size = 1;
        current_->Keys[n->Key].Data2 = quint16(k);
        return true;
    };
    KeyCell* right = grid_.RightOf(*cell);
    KeyCell* below = grid_.Below(*cell);
    bool ok = true;
    if (state == 2)
        ok = take(right, true);
    else if (state == 3)
        ok = take(below, false);
    else {
        KeyCell* corner = right ? grid_.Below(*right) : nullptr;
        ok = take(right, true) && take(below, false) && take(corner, false);
    }
    if (!ok)
        return;
    current_->Keys[k].Size = quint8(state);
    if (const quint16 picture = current_->Keys[k].Graphic)
        RemoveTillListEntry(terminals_, quint8(picture), 0);
    MarkChanged();
    DrawKeypad();
}

void TfrmKeypad::N2xWidth1Click() { DoubleKey(2); }
void TfrmKeypad::N2xHeight1Click() { DoubleKey(3); }
void TfrmKeypad::N2xWidthheight1Click() { DoubleKey(4); }

void TfrmKeypad::Single1Click()
{
    if (currentKey_ < 0 || currentKey_ >= 300)
        return;
    int k = currentKey_;
    if (current_->Keys[k].Size == 1)
        k = current_->Keys[k].Data2;
    if (k < 0 || k >= 300)
        return;
    MakeSingle(k);
    if (const quint16 picture = current_->Keys[k].Graphic)
        RemoveTillListEntry(terminals_, quint8(picture), 0);
    MarkChanged();
    DrawKeypad();
}

void TfrmKeypad::DisplayColorDialog()
{
    pressed_ = false;
    KeypadKeyStruct* key = Key();
    if (!key)
        return;
    try {
        TfrmColorFont dialog(this);
        dialog.LoadKeyGraphicChoices(key, current_.get());
        dialog.exec();
    } catch (const std::exception& e) {
        ShowMessageBox(QString::fromLocal8Bit(e.what()), QStringLiteral("Error - DisplayColorDialog()."), MB_OK);
    }
    if (selected_)
        RepaintCell(selected_);
}

} // namespace bv
