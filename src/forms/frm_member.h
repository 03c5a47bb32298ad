#pragma once
// "Member Setup" (file mode): the site's members (the customer table ".cus") with their
// details, totals and wristbands, and "Member Wizard", which makes a range of members at
// once. Every edit goes to working copies of the customer and terminal tables; OK merges
// the members into the live table (points and balances the tills posted meanwhile are
// kept), mirrors them and the wristband changes in one local-store transaction, saves the
// files and rebuilds the member-number index; Cancel drops everything.

#include "core/record_layouts.h"
#include "ui/frm_dialog.h"
#include "updatefiles/side_tables.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSqlDatabase;

namespace bv {

class ListStruct;
class TcxGrid;
class TcxPageControl;
class TDevExQuantumGridDirector;

inline constexpr quint32 kMaxMemberNumber = 999999999;
// The most members one wizard run makes: a wider range makes none.
inline constexpr quint32 kMaxMemberRange = 20000;

// The worth of loyalty points at a redemption rate (points per 1000 that make one unit):
// points x rate / 1000; rate 0 counts as one point a thousandth.
double RedemptionValue(double points, quint16 rate);

// The member data mode that applies to a terminal: its location's own unless the location
// follows the site setting (or is missing), else the site's.
quint8 TerminalMemberDataMode(const TillStruct& terminal);

// Brings a working record into the live table at `slot`: points and balance come from the
// live record it stands for (its LinkID, else its slot), so what the tills posted while the
// form was open is kept. Answers the record as stored.
CustomerStruct MergeMemberRecord(ListStruct& live, quint16 slot, CustomerStruct record);

// The member wizard's range: first above last makes last first, a missing end takes the
// other one. False when nothing is to be made (an end still 0, or more than 20,001 numbers).
bool NormaliseMemberRange(quint32& first, quint32& last);

// Makes one record per number of the range that no member holds (any member, active or
// not), named `stem`, a blank and its id (cut to 16), from `model`, at the lowest free ids;
// stops when the table is full. Answers the ids made.
std::vector<quint16> CreateMemberRange(ListStruct& customers, quint32 first, quint32 last, const QString& stem,
                                       const CustomerStruct& model);

class TfrmMember : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmMember(QWidget* parent = nullptr, QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmMember() override;

    // ---- Members ----
    // A member number is refused (with its message) above 999999999 or when another member holds it.
    bool IDValid(qint64 number, const CustomerStruct* record);
    void MarkTerminalsForMember(CustomerStruct& record, bool full);
    void ShowMemberRecord(CustomerStruct* record);
    void JvXPButton3Click(); // Add
    void JvXPButton1Click(); // Delete
    void btnWizardClick();
    void txtLoyNoExit();
    void cmbOKClick();
    int MemberGridRowCount() const { return int(memberRows_.size()); }
    QVariant MemberGridValue(int row, const QString& column) const;
    void MemberGridEdit(int row, const QString& column, const QVariant& value);

    // ---- Wristbands ----
    void PageControl1Change();
    void dedWDDateChange();
    void LoadWristbands();
    void JvXPButton4Click(); // Delete
    TagBandItem_Struct* FindWristband(qint32 id);
    int WristbandGridRowCount() const { return int(shownWristbands_.size()); }
    QVariant WristbandGridValue(int row, const QString& column) const;

    // State seen by the tests.
    ListStruct* WorkingCustomers() const { return customers_; }
    ListStruct* WorkingTerminals() const { return terminals_; }
    const std::vector<quint16>& MemberRows() const { return memberRows_; }
    int MemberRow(quint16 id) const;
    CustomerStruct* Member(quint16 id) const;
    CustomerStruct* FocusedMember() const;
    void FocusMemberRow(int row);
    TDevExQuantumGridDirector* MemberGrid() const { return memberGrid_.get(); }
    TDevExQuantumGridDirector* WristbandGrid() const { return wristbandGrid_.get(); }
    const std::vector<TagBandItem_Struct*>& ShownWristbands() const { return shownWristbands_; }
    bool WristbandsLoaded() const { return wristbandsMade_; }

    // Controls, by their form names.
    TcxPageControl* PageControl1 = nullptr;
    QWidget* tabMember = nullptr;
    QWidget* tabWristband = nullptr;
    TcxGrid* ggCustomer = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QGroupBox* grpAccount = nullptr;
    QGroupBox* grpLoyalty = nullptr;
    QLineEdit* numAccountWorth = nullptr;
    QLineEdit* numLoyaltyPoints = nullptr;
    QLineEdit* numLoyaltyWorth = nullptr;
    TcxPageControl* pgeMemType = nullptr;
    QWidget* tabDetails = nullptr;
    QWidget* tabData = nullptr;
    QPlainTextEdit* memAddress = nullptr;
    QLineEdit* txtPhoneH = nullptr;
    QLineEdit* txtPhoneO = nullptr;
    QLineEdit* txtLoyNo = nullptr;
    QComboBox* cbxMemberType = nullptr;
    QCheckBox* chkMemLoy = nullptr;
    QLineEdit* txtLoyPoints = nullptr;
    QCheckBox* chkMemAcc = nullptr;
    QLineEdit* txtAccBal = nullptr;
    QDoubleSpinBox* txtAccLimit = nullptr;
    QPushButton* btnWizard = nullptr;
    // Wristbands
    TcxGrid* ggWristband = nullptr;
    QPushButton* JvXPButton4 = nullptr;
    QDateEdit* dedWDDate = nullptr;
    QDateEdit* dedWBToDate = nullptr;
    QCheckBox* chkWBBlacklist = nullptr;
    QCheckBox* chkWBHandled = nullptr;

private:
    void BuildForm();
    void BuildMemberPage();
    void BuildWristbandPage();
    void FillMemberTypeChoices(QComboBox* box) const;
    void BuildMemberRows(bool clearMarks);
    void ShowTotals();
    void CreateMemberGrid();
    void MemberFocusChanged();
    CustomerStruct* RowMember(int row) const;
    void RefreshMembers(int focusRow = -1);
    void ChangeMemberNumber(CustomerStruct& record, quint32 number);
    void ActivityClicked(QCheckBox* box, quint8 CustomerStruct::*field);
    void StoreAddress();
    bool WristbandShown(const TagBandItem_Struct& item) const;
    bool WriteStore(QSqlDatabase& db, const std::vector<std::pair<quint16, CustomerStruct>>& merged, QString& failure);

    QString store_;
    ListStruct* customers_ = nullptr; // CustomerWork
    ListStruct* terminals_ = nullptr; // TerminalWork
    std::vector<quint16> memberRows_;
    std::unique_ptr<TDevExQuantumGridDirector> memberGrid_;
    double totalPoints_ = 0;
    double totalBalance_ = 0;
    quint16 shown_ = 0;
    int loading_ = 0;

    std::vector<std::unique_ptr<TagBandItem_Struct>> allWristbands_;
    bool wristbandsMade_ = false;
    std::vector<TagBandItem_Struct*> shownWristbands_;
    std::unique_ptr<TDevExQuantumGridDirector> wristbandGrid_;
};

class TfrmMemberWizard : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmMemberWizard(QWidget* parent = nullptr);

    void SetCustomerTable(ListStruct* table) { customers_ = table; }
    bool CheckMemberID(qint64 number);
    void cmbOKClick();
    const std::vector<quint16>& Created() const { return created_; }

    QLineEdit* edtName = nullptr;
    QSpinBox* txtLoyNo = nullptr;
    QSpinBox* txtLoyNo2 = nullptr;
    QComboBox* cbxMemberType = nullptr;
    QSpinBox* txtAccLimit = nullptr;
    QCheckBox* chkMemLoy = nullptr;
    QCheckBox* chkMemAcc = nullptr;

private:
    ListStruct* customers_ = nullptr;
    std::vector<quint16> created_;
};

} // namespace bv
