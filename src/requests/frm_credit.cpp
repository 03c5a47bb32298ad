#include "requests/frm_credit.h"

#include "objects/stock/stock_stub.h"

#include "core/activity_log.h"
#include "core/list_struct.h"
#include "core/master_tables.h"
#include "core/message_box.h"
#include "core/module_libraries.h"
#include "core/numbers.h"
#include "core/registry_helpers.h"
#include "core/settings_record.h"
#include "core/terminal_records.h"
#include "framework/bo_sql.h"
#include "intake/sale_text.h"
#include "framework/query.h"
#include "links/link_services.h"
#include "objects/sales/sale.h"
#include "objects/stock/stock_stub.h"
#include "objects/venue/system_option.h"
#include "platform/service_registry.h"
#include "platform/text8.h"
#include "ui/attached_data.h"
#include "ui/logged_on_clerk.h"
#include "ui/translate.h"

#include <QComboBox>
#include <QSet>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstring>

namespace bv {

namespace {

constexpr int kItemCodeAt = 2988, kItemTextAt = 2944, kItemTextWidth = 44, kCardMaskAt = 2992, kCardMaskWidth = 41;
constexpr int kMaxLimitCents = 65535;

QString Tr(const char* text)
{
    return TranslateText(QString::fromLatin1(text));
}

QString Reg(const char* name)
{
    return RegReadString(QString::fromLatin1(name), SystemSettingsKey(), RegistryHive::Machine);
}
int RegInt(const char* name, int def)
{
    return RegReadInteger(QString::fromLatin1(name), SystemSettingsKey(), RegistryHive::Machine, def);
}
void Write(const char* name, const QString& value)
{
    RegWriteString(QString::fromLatin1(name), value, SystemSettingsKey(), RegistryHive::Machine);
}
void Write(const char* name, int value)
{
    RegWriteInteger(QString::fromLatin1(name), value, SystemSettingsKey(), RegistryHive::Machine);
}

char* At(SystemSettingsStruct& s, int offset)
{
    return reinterpret_cast<char*>(&s) + offset;
}
const char* At(const SystemSettingsStruct& s, int offset)
{
    return reinterpret_cast<const char*>(&s) + offset;
}

QString Text(const char* field, int width)
{
    return FromWin1252(QByteArray(field, qstrnlen(field, size_t(width))));
}

qint32 Value(const QComboBox* c)
{
    const TAttachedData* d = c->currentIndex() < 0 ? nullptr : ItemObject(c, c->currentIndex());
    return d ? d->ID : 0;
}

// A whole number typed into an edit; `ok` false when it is not one.
qint64 Number(const QLineEdit* e, bool* ok = nullptr)
{
    return e->text().trimmed().toLongLong(ok);
}

QLineEdit* NumberEdit(QWidget* parent, int maxLength = 10)
{
    auto* e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(maxLength)), e));
    return e;
}

QString LiabilityWarning(const QString& operatorName, const QString& siteName)
{
    return QStringLiteral(
               "WARNING:  The selection you have made will result in Credit Cards charges being accepted as payment "
               "without any authorization from the bank! \r\n\r\nThis feature should only be used in an emergency, "
               "with appropriate authorization and a full knowledge of the risk for lost revenue.\r\n"
               "Enabling this feature means all Credit Card transactions are accepted whether or not the credit card "
               "is valid.  When credit cards are settled at a later time, \r\nauthorization for some transactions may "
               "fail and this will result in lost revenue for the Food Service provider.  Until each credit card is "
               "settled there is no\r\nway to know the extent of the losses the Food Service provider will incur.\r\n"
               "\r\nThe provider of this software and this feature expressly refutes responsibility for any loss of "
               "revenue that may result from the use of this feature.\r\n"
               "Please acknowledge that you have read and understood this message and that you are authorized to "
               "accept this liability on behalf of the Food Service\r\nprovider \"") +
           operatorName + QLatin1Char('\\') + siteName + QStringLiteral("\"\r\n");
}

} // namespace

quint32 ApprovalItemCodeOf(const SystemSettingsStruct& s)
{
    quint32 v;
    std::memcpy(&v, At(s, kItemCodeAt), 4);
    return v;
}

QString CardMaskOf(const SystemSettingsStruct& s)
{
    return Text(At(s, kCardMaskAt), kCardMaskWidth);
}

std::function<bool()>& TfrmCredit::ShiftHeld()
{
    static std::function<bool()> held = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; };
    return held;
}

std::function<QString(QWidget*)>& TfrmCredit::ChooseProgram()
{
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, Tr("Select"), QString(),
                                            QStringLiteral("Credit Card Verification (*.exe *.EXE);;All Files (*)"));
    };
    return choose;
}

TfrmCredit::TfrmCredit(QWidget* parent) : TfrmDialog(parent)
{
    setWindowTitle(Tr("Credit setup"));
    auto* outer = new QVBoxLayout(tabGeneric);
    pgeCredit = new QTabWidget(tabGeneric);
    pgeCredit->setObjectName(QStringLiteral("pgeCredit"));
    outer->addWidget(pgeCredit);

    // Settings page.
    ttsSettings = new QWidget;
    auto* settings = new QVBoxLayout(ttsSettings);
    auto* software = new QGroupBox(Tr("Verification S/W"), ttsSettings);
    auto* sw = new QVBoxLayout(software);
    auto* swRow = new QHBoxLayout;
    swRow->addWidget(new QLabel(Tr("S/W"), software));
    cbxCreditSW = new QComboBox(software);
    swRow->addWidget(cbxCreditSW, 1);
    sw->addLayout(swRow);
    pgCreditType = new QStackedWidget(software);
    auto* sheet1 = new QWidget;
    auto* f1 = new QFormLayout(sheet1);
    auto pathRow = [](QWidget* owner, QFormLayout* form, const QString& caption, QLineEdit*& edit, QPushButton*& button) {
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(owner);
        edit->setMaxLength(259);
        button = new QPushButton(QStringLiteral("..."), owner);
        row->addWidget(edit, 1);
        row->addWidget(button);
        auto* label = new QLabel(caption, owner);
        label->setBuddy(edit);
        form->addRow(label, row);
    };
    pathRow(sheet1, f1, Tr("&Protobase"), txtCodeVers, btnFWUpdate);
    txtCodeVers->setReadOnly(true);
    btnFWUpdate->setToolTip(Tr("Select code file"));
    pathRow(sheet1, f1, Tr("Protobase &batch"), txtBatch, btnBatch);
    nedItemCode = NumberEdit(sheet1);
    f1->addRow(Tr("Item Code"), nedItemCode);
    txtItemText = new QLineEdit(sheet1);
    txtItemText->setMaxLength(kItemTextWidth - 1);
    f1->addRow(Tr("Item Text"), txtItemText);
    auto* sheet2 = new QWidget;
    auto* f2 = new QFormLayout(sheet2);
    numMerchant = NumberEdit(sheet2);
    f2->addRow(Tr("Merc&hant index"), numMerchant);
    QPushButton* inputButton = nullptr;
    pathRow(sheet2, f2, Tr("&Input directory"), txtTPInput, inputButton);
    txtTPInput->setReadOnly(true);
    pgCreditType->addWidget(sheet1);
    pgCreditType->addWidget(sheet2);
    sw->addWidget(pgCreditType);
    settings->addWidget(software);

    auto* local = new QGroupBox(Tr("Locally approved credit cards"), ttsSettings);
    auto* fl = new QFormLayout(local);
    cbxOfflineCC = new QComboBox(local);
    fl->addRow(Tr("Local approval"), cbxOfflineCC);
    numOfflineCC = new QLineEdit(local);
    numOfflineCC->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}([.,]\\d{0,2})?")), numOfflineCC));
    fl->addRow(Tr("Maximum local approval"), numOfflineCC);
    settings->addWidget(local);

    auto* lines = new QWidget(ttsSettings);
    auto* fp = new QFormLayout(lines);
    for (auto [combo, caption] : {std::pair{&cbxCard, "&Card #"}, {&cbxAuth, "A&uth #"}, {&cbxExpiry, "&Expiry #"}, {&cbxTips, "Tips #"}}) {
        *combo = new QComboBox(lines);
        fp->addRow(Tr(caption), *combo);
    }
    txtADelay = NumberEdit(lines, 6);
    fp->addRow(Tr("App&roval delay"), txtADelay);
    smpMask = new QLineEdit(lines);
    smpMask->setMaxLength(kCardMaskWidth - 1);
    fp->addRow(Tr("Card &mask"), smpMask);
    settings->addWidget(lines);
    pgeCredit->addTab(ttsSettings, Tr("&Settings"));

    // Servers page.
    tabVLink = new QWidget;
    auto* servers = new QVBoxLayout(tabVLink);
    auto group = [&](const char* caption) {
        auto* g = new QGroupBox(Tr(caption), tabVLink);
        servers->addWidget(g);
        return new QFormLayout(g);
    };
    auto* debit = group("Debit Cards");
    numGlobalPort = NumberEdit(tabVLink, 5);
    debit->addRow(Tr("Port"), numGlobalPort);
    numGlobalTillPort = NumberEdit(tabVLink, 5);
    debit->addRow(Tr("Till port"), numGlobalTillPort);
    auto* vlink = group("VLink");
    txtVLinkIP = new QLineEdit(tabVLink);
    vlink->addRow(Tr("Host"), txtVLinkIP);
    numVLinkPort = NumberEdit(tabVLink, 5);
    vlink->addRow(Tr("Port"), numVLinkPort);
    auto* freedom = group("Freedom Pay");
    txtFreedomPayIP = new QLineEdit(tabVLink);
    freedom->addRow(Tr("Host"), txtFreedomPayIP);
    numFreedomPayPort = NumberEdit(tabVLink, 5);
    freedom->addRow(Tr("Port"), numFreedomPayPort);
    auto* feed = group("Mocapay");
    txtFeedPayIP = new QLineEdit(tabVLink);
    feed->addRow(Tr("Host"), txtFeedPayIP);
    numFeedPayPort = NumberEdit(tabVLink, 5);
    feed->addRow(Tr("Port"), numFeedPayPort);
    numFEEDMerchID = new QLineEdit(tabVLink);
    numFEEDMerchID->setMaxLength(20);
    feed->addRow(Tr("Merchant ID"), numFEEDMerchID);
    cbxFeedSSL = new QComboBox(tabVLink);
    feed->addRow(Tr("SSL Mode"), cbxFeedSSL);
    for (QLineEdit* ip : {txtVLinkIP, txtFreedomPayIP, txtFeedPayIP}) {
        ip->setInputMask(QStringLiteral("000.000.000.000;_"));
    }
    pgeCredit->addTab(tabVLink, Tr("Servers"));

    // Re-submission page.
    tabCCSync = new QWidget;
    auto* fs = new QFormLayout(tabCCSync);
    dedFromDate = new QDateEdit(tabCCSync);
    dedFromDate->setCalendarPopup(true);
    fs->addRow(Tr("From date"), dedFromDate);
    dedToDate = new QDateEdit(tabCCSync);
    dedToDate->setCalendarPopup(true);
    fs->addRow(Tr("To date"), dedToDate);
    Button3 = new QPushButton(Tr("Reprocess Deleted Transactions"), tabCCSync);
    fs->addRow(Button3);
    pgeCredit->addTab(tabCCSync, Tr("Reprocess CCSyncData"));

    connect(btnFWUpdate, &QPushButton::clicked, this, [this] { btnFWUpdateClick(); });
    connect(btnBatch, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, Tr("Select"), txtBatch->text());
        if (!folder.isEmpty())
            txtBatch->setText(folder.left(259));
    });
    connect(inputButton, &QPushButton::clicked, this, [this] {
        // Chosen, not stored: OK stores it with the rest.
        const QString file = QFileDialog::getOpenFileName(this, Tr("Select"), txtTPInput->text());
        if (!file.isEmpty())
            txtTPInput->setText(file.left(259));
    });
    connect(cbxCreditSW, &QComboBox::currentIndexChanged, this,
            [this] { pgCreditType->setCurrentIndex(std::clamp(Value(cbxCreditSW), 0, pgCreditType->count() - 1)); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    disconnect(cmbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmbOK, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    cmbApply->hide();
    FormCreate();
    resize(620, 560);
    Loaded();
}

void TfrmCredit::FormCreate()
{
    pgeCredit->setTabVisible(pgeCredit->indexOf(tabCCSync), ShiftHeld()());
    dedFromDate->setDate(QDate::currentDate());
    dedToDate->setDate(QDate::currentDate());
    pgeCredit->setCurrentWidget(ttsSettings);
    SystemSettingsStruct& s = SystemSettings();
    const bool database = IsDatabaseMode();
    QString creditFile = Text(s.CreditFile, sizeof s.CreditFile);
    QString creditBatch = Text(s.CreditBatch, sizeof s.CreditBatch);
    QString mask = CardMaskOf(s);
    qint32 delay = s.ApprovalDelay;
    if (database) {
        for (QComboBox* c : {cbxCard, cbxAuth, cbxExpiry, cbxTips})
            c->setEnabled(false);
        s.CardNumberPLU = 19500;
        s.CardAuthPLU = 19502;
        s.CardExpiryPLU = 19501;
        s.TipPLU = 19503;
        bool ok = false;
        delay = SystemOptionValueByID(172).trimmed().toInt(&ok);
        if (!ok)
            delay = 30;
        mask = SystemOptionValueByID(118).left(kCardMaskWidth - 1);
        creditFile = Reg("CC_CreditFile").left(259);
        creditBatch = Reg("CC_CreditBatch").left(259);
        // The record holds the site's values from here on (in memory), as it does the fixed
        // numbers: OK then compares against them, so an unchanged delay adds no update.
        s.ApprovalDelay = delay;
        WriteField(At(s, kCardMaskAt), kCardMaskWidth, mask);
        WriteField(s.CreditFile, sizeof s.CreditFile, creditFile);
        WriteField(s.CreditBatch, sizeof s.CreditBatch, creditBatch);
    }
    // The product lists: the products of the table (file mode); the saleable supplied and other
    // items from PLU 19000 on (database mode, where the fixed numbers are selected).
    std::unique_ptr<TmgrStockStub> systemItems;
    if (database) {
        systemItems = std::make_unique<TmgrStockStub>();
        TfltStockStub& f = *systemItems->Flt();
        f.Saleable = bfFilterYes;
        f.TypeSupplied = bfFilterYes;
        f.TypeOther = bfFilterYes;
        f.EitherType = true;
        f.SystemPLU = bfFilterYes;
        systemItems->Load();
    }
    for (QComboBox* c : {cbxCard, cbxAuth, cbxExpiry, cbxTips}) {
        if (systemItems) {
            for (int i = 0; i < systemItems->GetCount(); ++i) {
                const TStockStub& item = *systemItems->GetItem(i);
                if (item.PLU != 0)
                    AddCxComboItem(c, item.Description, item.PLU, 0, 0);
            }
        } else if (const ListStruct* products = Tables().Products) {
            for (quint32 cursor = 0; const char* p = products->GetNextPtr(cursor);) {
                const auto* product = reinterpret_cast<const ProdStruct*>(p);
                if (product->ID != 0)
                    AddCxComboItem(c, Text(product->Name, sizeof product->Name).trimmed(), product->ID, 0, 0);
            }
        }
        AddCxComboItem(c, Tr(" <None>"), 0, 0, 0);
    }
    AddCxComboItem(cbxOfflineCC, Tr("Disabled"), 0, 0, 0);
    AddCxComboItem(cbxOfflineCC, Tr("Enabled"), 1, 0, 0);
    AddCxComboItem(cbxOfflineCC, Tr("Enable on failure"), 2, 0, 0);
    cbxOfflineCC->setCurrentIndex(FindCxComboItem(cbxOfflineCC, s.LocalApproval));
    numOfflineCC->setText(Hundredths(s.MaxLocalApproval));

    txtVLinkIP->setText(Reg("CC_VLINK_HOST"));
    numVLinkPort->setText(QString::number(RegInt("CC_VLINK_PORT", 0)));
    numGlobalPort->setText(QString::number(RegInt("CC_GLOBAL_PORT", 8883)));
    numGlobalTillPort->setText(QString::number(RegInt("CC_GLOBAL_TILLPORT", 2)));
    txtFreedomPayIP->setText(Reg("CC_FreedomPay_HOST"));
    numFreedomPayPort->setText(QString::number(RegInt("CC_FreedomPay_PORT", 0)));
    txtFeedPayIP->setText(Reg("CC_FEED_HOST"));
    numFeedPayPort->setText(QString::number(RegInt("CC_FEED_PORT", 0)));
    numFEEDMerchID->setText(Reg("CC_FEED_MerchID"));
    // The stored value names an SSL version; the card path speaks TLS 1.2 or newer whatever it says.
    AddCxComboItem(cbxFeedSSL, Tr(" <None>"), 0, 0, 0);
    AddCxComboItem(cbxFeedSSL, QStringLiteral("SSL v2.0"), 1, 0, 0);
    AddCxComboItem(cbxFeedSSL, QStringLiteral("SSL v2.3"), 2, 0, 0);
    AddCxComboItem(cbxFeedSSL, QStringLiteral("SSL v3.0"), 3, 0, 0);
    cbxFeedSSL->setCurrentIndex(FindCxComboItem(cbxFeedSSL, RegInt("CC_FEED_SSL", 0)));

    txtTPInput->setText(Text(s.InputDirectory, sizeof s.InputDirectory));
    txtCodeVers->setText(creditFile);
    txtBatch->setText(creditBatch);
    cbxCard->setCurrentIndex(FindCxComboItem(cbxCard, qint32(s.CardNumberPLU)));
    cbxAuth->setCurrentIndex(FindCxComboItem(cbxAuth, qint32(s.CardAuthPLU)));
    cbxExpiry->setCurrentIndex(FindCxComboItem(cbxExpiry, qint32(s.CardExpiryPLU)));
    cbxTips->setCurrentIndex(FindCxComboItem(cbxTips, s.TipPLU));
    AddCxComboItem(cbxCreditSW, QStringLiteral("Protobase"), 0, 0, 0);
    cbxCreditSW->setCurrentIndex(FindCxComboItem(cbxCreditSW, s.VerificationSoftware));
    pgCreditType->setCurrentIndex(0);
    numMerchant->setText(QString::number(s.MerchantIndex));
    txtADelay->setText(QString::number(delay));
    nedItemCode->setText(QString::number(ApprovalItemCodeOf(s)));
    txtItemText->setText(Text(At(s, kItemTextAt), kItemTextWidth));
    smpMask->setText(mask);
}

void TfrmCredit::btnFWUpdateClick()
{
    const QString chosen = ChooseProgram()(this);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).fileName().toUpper() == QLatin1String("PB.EXE")) {
        ShowMessageBox(Tr("Error: PB.EXE is not compatible with Vemra Manager. Please use PBFE.EXE instead!"), Tr("Warning"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    // Chosen, not stored: OK stores it with the rest, Cancel keeps the old path.
    txtCodeVers->setText(chosen.left(259));
}

bool TfrmCredit::Save()
{
    // Checked before anything is stored: a limit the record cannot hold is refused.
    const QString limitText = numOfflineCC->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool limitOk = false;
    const double limit = limitText.isEmpty() ? 0 : limitText.toDouble(&limitOk);
    const qint64 limitCents = RoundHalfUp(limit * 100);
    if ((!limitText.isEmpty() && !limitOk) || limitCents < 0 || limitCents > kMaxLimitCents) {
        ShowMessageBox(Tr("The maximum local approval must be between 0.00 and 655.35."), Tr("Error"), MB_OK | MB_ICONERROR);
        numOfflineCC->setFocus();
        return false;
    }
    cmbOKClick();
    return true;
}

void TfrmCredit::cmbOKClick()
{
    SystemSettingsStruct& s = SystemSettings();
    const bool database = IsDatabaseMode();
    bool productsChanged = false, settingsChanged = false;
    if (!database) {
        for (auto [combo, field] : {std::pair{cbxCard, &s.CardNumberPLU}, {cbxAuth, &s.CardAuthPLU}, {cbxExpiry, &s.CardExpiryPLU}}) {
            if (quint32(Value(combo)) != *field) {
                *field = quint32(Value(combo));
                productsChanged = true;
            }
        }
        if (Value(cbxTips) != s.TipPLU) {
            s.TipPLU = Value(cbxTips);
            productsChanged = true;
        }
    }
    const qint32 mode = Value(cbxOfflineCC);
    if (mode != s.LocalApproval) {
        bool confirmed = true;
        if (mode != 0) {
            const QString operatorName = LoggedOnClerk().Name.isEmpty() ? QStringLiteral("Administrator") : LoggedOnClerk().Name;
            const QString site = Reg("SiteName").isEmpty() ? QStringLiteral("Site") : Reg("SiteName");
            confirmed = ShowMessageBox(LiabilityWarning(operatorName, site), Tr("Warning"), MB_YESNO | MB_ICONWARNING) == IDYES;
            if (confirmed)
                LogActivity(QStringLiteral("Creditcard Local approval turned on, mode = %1, clerk %2")
                                .arg(mode)
                                .arg(LoggedOnClerk().ClerkID));
        }
        if (confirmed) {
            s.LocalApproval = quint8(mode);
            Write("OfflineCC", mode);
            if (mode == 0)
                LogActivity(QStringLiteral("Creditcard Local approval turned off, clerk %1").arg(LoggedOnClerk().ClerkID));
        }
    }
    const QString limitText = numOfflineCC->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    // Decimally rounded: 0.29 stores 29.
    s.MaxLocalApproval = quint16(std::clamp<qint64>(RoundHalfUp(limitText.toDouble() * 100), 0, kMaxLimitCents));
    Write("OfflineCCAmount", int(s.MaxLocalApproval));
    if (Value(cbxCreditSW) != s.VerificationSoftware) {
        s.VerificationSoftware = quint8(Value(cbxCreditSW));
        settingsChanged = true;
    }
    if (qint32 merchant = qint32(Number(numMerchant)); merchant != s.MerchantIndex)
        s.MerchantIndex = merchant;
    if (qint32 delay = qint32(Number(txtADelay)); delay != s.ApprovalDelay) {
        s.ApprovalDelay = delay;
        if (database)
            SetSystemOptionValueByID(172, QString::number(delay));
        settingsChanged = true;
    }
    if (const quint32 code = quint32(Number(nedItemCode)); code != ApprovalItemCodeOf(s))
        std::memcpy(At(s, kItemCodeAt), &code, 4);
    if (smpMask->text() != CardMaskOf(s)) {
        WriteField(At(s, kCardMaskAt), kCardMaskWidth, smpMask->text());
        if (database)
            SetSystemOptionValueByID(118, smpMask->text());
    }
    if (txtItemText->text() != Text(At(s, kItemTextAt), kItemTextWidth))
        WriteField(At(s, kItemTextAt), kItemTextWidth, txtItemText->text());
    WriteField(s.CreditFile, sizeof s.CreditFile, txtCodeVers->text().left(259));
    WriteField(s.CreditBatch, sizeof s.CreditBatch, txtBatch->text().left(259));
    WriteField(s.InputDirectory, sizeof s.InputDirectory, txtTPInput->text().left(259));
    if (database) {
        Write("CC_CreditFile", txtCodeVers->text().left(259));
        Write("CC_CreditBatch", txtBatch->text().left(259));
    }

    Write("CC_VLINK_HOST", txtVLinkIP->text() == QLatin1String("...") ? QString() : txtVLinkIP->text());
    Write("CC_VLINK_PORT", int(Number(numVLinkPort)));
    Write("CC_GLOBAL_PORT", int(Number(numGlobalPort)));
    Write("CC_GLOBAL_TILLPORT", int(Number(numGlobalTillPort)));
    Write("CC_FreedomPay_HOST", txtFreedomPayIP->text() == QLatin1String("...") ? QString() : txtFreedomPayIP->text());
    Write("CC_FreedomPay_PORT", int(Number(numFreedomPayPort)));
    Write("CC_FEED_HOST", txtFeedPayIP->text() == QLatin1String("...") ? QString() : txtFeedPayIP->text());
    Write("CC_FEED_PORT", int(Number(numFeedPayPort)));
    Write("CC_FEED_MerchID", numFEEDMerchID->text());
    // No selection keeps what is stored: never the oldest version, nor an unasked "none".
    if (cbxFeedSSL->currentIndex() >= 0)
        Write("CC_FEED_SSL", Value(cbxFeedSSL));

    SaveSettingsFile();

    if (database) {
        if (productsChanged || settingsChanged)
            CallSetTillUpdate2(1, 27, QString(), true);
        if (settingsChanged)
            CallSetTillUpdate(0, 7, QString());
    } else {
        if (settingsChanged)
            FlagTillsForSystemUpdate(Tables().Terminals);
        if (productsChanged)
            FlagTillsForLocationUpdate(0, Tables().Terminals);
    }
}

void TfrmCredit::Button3Click()
{
    resubmitted_ = 0;
    if (!IsDatabaseMode() || !BoDirector())
        return;
    constexpr int kCardSyncPLU = 19798;
    // The sales of the days chosen holding a card-sync line, and the references not sent before.
    BoSql sql{QStringLiteral("select I.StringData, S.TillID, T.LogicalID from tblSaleItem I join tblSale S on S.ID = I.SaleID "
                             "join tblStock K on K.ID = I.StockID left join tblTill T on T.ID = S.TillID "
                             "where K.PLU = ? and S.SaleDate >= ? and S.SaleDate <= ? order by S.ID, I.ID")};
    sql.Bind(kCardSyncPLU);
    sql.Bind(QDateTime(dedFromDate->date(), QTime(0, 0)));
    sql.Bind(QDateTime(dedToDate->date().addDays(1), QTime(0, 0)));
    BoQueryPtr q = BoRun(QStringLiteral("TfrmCredit.CardSyncLines"), sql);
    struct Line {
        QString Reference, Auth;
        int Terminal = 0, CardRef = 0, Till = 0;
    };
    std::vector<Line> lines;
    QSet<QString> seen;
    for (; q && q->IsSuccessful() && !q->Eof(); q->Next()) {
        const QString text = q->Field(0).AsString().leftJustified(16, QLatin1Char(' ')).left(16);
        Line l;
        l.Auth = text.left(6).trimmed();
        l.Terminal = text.mid(6, 5).trimmed().toInt();
        l.CardRef = text.mid(11, 5).trimmed().toInt();
        l.Till = q->Field(2).AsInteger();
        l.Reference = QStringLiteral("%1%2%3").arg(l.Auth, 6, QLatin1Char('0')).arg(l.Terminal, 5, 10, QLatin1Char('0')).arg(l.CardRef, 5, 10, QLatin1Char('0'));
        if (seen.contains(l.Reference))
            continue;
        seen.insert(l.Reference);
        const QVariant sent = BoScalar(QStringLiteral("TfrmCredit.Resubmitted"),
                                       BoSql{QStringLiteral("select count(*) as N from tblCCResubmission where Reference = ?")}
                                           .Bind(l.Reference),
                                       QStringLiteral("N"));
        if (sent.toInt() == 0)
            lines.push_back(l);
    }
    if (lines.empty()) {
        ShowMessageBox(Tr("No card transactions to re-submit."), Tr("Information"), MB_OK);
        return;
    }
    if (ShowMessageBox(Tr("Re-submit %1 card transactions?").arg(lines.size()), Tr("Confirm"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    ICardRequests* cards = Services().Get<ICardRequests>();
    for (const Line& l : lines) {
        QByteArray request(220, '\0');
        const quint16 mode = 0xF023, ref = quint16(l.CardRef);
        std::memcpy(request.data(), &mode, 2);
        std::memcpy(request.data() + 2, &ref, 2);
        request.replace(52, 17, ToWin1252(l.Auth).left(16).leftJustified(17, '\0'));
        const bool started = cards && cards->StartRequest({.Till = quint16(l.Till), .Route = KDMStruct{}, .Request = request});
        if (!cards)
            LogActivity(QStringLiteral("No handler for card re-submission, reference %1").arg(l.Reference));
        if (!started)
            continue;
        BoRun(QStringLiteral("TfrmCredit.Resubmission"),
              BoSql{QStringLiteral("insert into tblCCResubmission (Reference, DateTime, ClerkID) values (?, ?, ?)")}
                  .Bind(l.Reference)
                  .Bind(QDateTime::currentDateTime())
                  .Bind(LoggedOnClerk().ClerkID));
        LogActivity(QStringLiteral("Card transaction re-submitted: authorisation %1, terminal %2, reference %3, clerk %4")
                        .arg(l.Auth)
                        .arg(l.Terminal)
                        .arg(l.CardRef)
                        .arg(LoggedOnClerk().ClerkID));
        ++resubmitted_;
    }
}

} // namespace bv
