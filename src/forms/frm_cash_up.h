#pragma once
// "Credit card maintanance" (file mode): the day's tips (card tips still open and the day's cash
// tips) with their amounts and clerks, the commit of the card tips to the provider, the tills'
// takings, and the sales of a day with the reprint of a receipt. Everything lives in the local
// store; card numbers there are masked, the full number and expiry only enciphered.

#include "forms/cash_up_rows.h"
#include "ui/attached_data.h"
#include "ui/frm_dialog.h"

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSqlQuery;

namespace bv {

class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;

// The five payment-thread slots of the commit. They belong to the program, not to one dialog:
// a thread that ends after its dialog closed still clears its own slot.
std::atomic<qint32>* CashUpCommitSlots();
constexpr int kCommitSlots = 5;

class TfrmCashUp : public TfrmDialog {
    Q_OBJECT
public:
    // `allowDelete`: the clerk of the card logon may delete rows (System area).
    explicit TfrmCashUp(QWidget* parent = nullptr, bool allowDelete = false, qint32 clerk = 0,
                        QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmCashUp() override;

    // ---- Tips ----
    void LoadTips();
    bool SaveTips();
    void dedLoadedDateChange();
    void AddCashTip();    // JvXPButton2
    void btnDeleteClick();
    void RemoveTip(qint32 id);
    void CommitCardTips(); // Button3
    QVariant GetTipValue(int row, const QString& column) const;
    void SetTipValue(int row, const QString& column, const QVariant& value);

    // ---- Takings ----
    void LoadTakings();
    bool SaveTakings();
    void dedTakingsDateChange();
    void AddTakings();    // JvXPButton3
    void btnTakingsDelClick();
    QVariant GetTakingsValue(int row, const QString& column) const;
    void SetTakingsValue(int row, const QString& column, const QVariant& value);

    // ---- Sales lookup and reprint ----
    void FillSaleChoices();
    void LoadSaleHeaders();
    void LoadSaleItems();
    void btnPrintClick();
    QVariant GetSaleHeaderValue(int row, const QString& column) const;
    QVariant GetSaleItemValue(int row, const QString& column) const;
    static void FillPriceLevelChoices(TStrings& list);

    void pgeCashUpChange();
    void cmbOKClick();

    // State seen by the tests.
    const std::vector<TipsStruct*>& ShownTips() const { return shownTips_; }
    const std::vector<TakingsStruct*>& ShownTakings() const { return shownTakings_; }
    const std::vector<SaleHeaderData>& SaleHeaders() const { return saleHeaders_; }
    const std::vector<SaleItemData>& SaleItems() const { return saleItems_; }
    int PendingCommits() const { return int(pending_.size()); }
    TDevExQuantumGridDirector* TipsGrid() const { return tipsDirector_.get(); }
    TDevExQuantumGridDirector* TakingsGrid() const { return takingsDirector_.get(); }
    TDevExQuantumGridDirector* SaleHeaderGrid() const { return saleHeaderDirector_.get(); }
    TDevExQuantumGridDirector* SaleItemGrid() const { return saleItemDirector_.get(); }

    TcxPageControl* pgeCashUp = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* tabSales = nullptr;
    // Tips
    QDateEdit* dedLoadedDate = nullptr;
    TcxGrid* ggTips = nullptr;
    QPushButton* JvXPButton2 = nullptr; // Add
    QPushButton* JvXPButton1 = nullptr; // Default
    QPushButton* btnDelete = nullptr;
    QPushButton* Button3 = nullptr;     // Commit CC Tips
    // Takings
    QDateEdit* dedTakingsDate = nullptr;
    TcxGrid* ggTakings = nullptr;
    QPushButton* JvXPButton3 = nullptr; // Add
    QPushButton* JvXPButton5 = nullptr; // Default
    QPushButton* btnTakingsDel = nullptr;
    // Sales lookup
    QDateEdit* dedSaleDate = nullptr;
    QComboBox* cbxSaleTill = nullptr;
    QComboBox* cbxSaleClerk = nullptr;
    QComboBox* cbxSaleLocation = nullptr;
    QSpinBox* numSaleID = nullptr;
    QLineEdit* edtSeat = nullptr;
    QPushButton* Button1 = nullptr; // Load
    QComboBox* cbxSaleSeatPLU = nullptr;
    TcxGrid* ggSaleHeader = nullptr;
    TcxGrid* ggSaleItem = nullptr;
    QPushButton* btnPrint = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void BuildTipsPage();
    void BuildTakingsPage();
    void BuildSalesPage();
    void FormClose();
    void FillClerkChoices(TStrings& list) const;
    void FillLocationChoices(TStrings& list) const;
    static QStringList Texts(const TStrings& list);
    static QString ItemText(const TStrings& list, qint32 id);
    static qint32 ItemId(const TStrings& list, const QVariant& text);
    QDate PageDate(QDateEdit* box) const;
    void SetPageDate(QDateEdit* box, const QDate& day);
    bool RunWrites(const QString& what, const std::vector<std::pair<QString, QVariantList>>& statements);
    void Journal(const QString& line) const;
    void StartNextCommits();
    void StartCommit(TipsStruct* tip, int slot);
    void SetCommitRunning(bool running);
    void SaleHeaderFocusChanged();
    void SalePrinters(quint16 till);

    QString store_;
    bool allowDelete_ = false;
    qint32 clerk_ = 0;
    std::vector<std::unique_ptr<TipsStruct>> allTips_;
    std::vector<TipsStruct*> shownTips_;
    std::vector<std::unique_ptr<TakingsStruct>> allTakings_;
    std::vector<TakingsStruct*> shownTakings_;
    std::vector<SaleHeaderData> saleHeaders_;
    std::vector<SaleItemData> saleItems_;
    TStrings tipClerks_, takingsClerks_, takingsLocations_, headerClerks_, headerLocations_, priceLevels_;
    std::unique_ptr<TDevExQuantumGridDirector> tipsDirector_, takingsDirector_, saleHeaderDirector_, saleItemDirector_;
    std::deque<TipsStruct*> pending_; // card tips waiting for a free slot
    QTimer commitTimer_;
    bool closed_ = false;
    int loading_ = 0;
};

// The payments' ICashUpWindow (the forms' module provides it): the cash-up window while one is open.
class ICashUpWindow;
ICashUpWindow& OpenCashUpWindow();

} // namespace bv
