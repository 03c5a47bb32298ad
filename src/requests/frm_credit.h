#pragma once
// "Credit setup" (`TfrmCredit`): the site's card processing. The settings record holds the card
// line product numbers, the outside approval program, local approval and its limit, the approval
// delay and the card mask; the "System Settings" registry key the card gateways' addresses. OK
// stores; Cancel stores nothing. A page shown only when Shift is held as the dialog opens
// re-submits the card transactions recorded on sales ("CC Sync Data" lines, database mode).

#include "ui/frm_dialog.h"

#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace bv {

struct SystemSettingsStruct;

// The card-processing fields kept in the reserved parts of the settings record.
quint32 ApprovalItemCodeOf(const SystemSettingsStruct& s);
QString CardMaskOf(const SystemSettingsStruct& s);

class TfrmCredit : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmCredit(QWidget* parent = nullptr);

    // Whether Shift is held as the dialog opens (Qt cannot tell left from right); tests set it.
    static std::function<bool()>& ShiftHeld();
    // The file the approval-program button chooses; the program asks with a file dialog.
    static std::function<QString(QWidget*)>& ChooseProgram();

    void btnFWUpdateClick();
    void cmbOKClick();
    void Button3Click();
    // The re-submission's references that were sent, in order.
    int Resubmitted() const { return resubmitted_; }

    QTabWidget* pgeCredit = nullptr;
    QWidget* ttsSettings = nullptr;
    QWidget* tabVLink = nullptr;
    QWidget* tabCCSync = nullptr;
    QComboBox* cbxCreditSW = nullptr;
    QStackedWidget* pgCreditType = nullptr;
    QLineEdit* txtCodeVers = nullptr;
    QPushButton* btnFWUpdate = nullptr;
    QLineEdit* txtBatch = nullptr;
    QPushButton* btnBatch = nullptr;
    QLineEdit* nedItemCode = nullptr;
    QLineEdit* txtItemText = nullptr;
    QLineEdit* numMerchant = nullptr;
    QLineEdit* txtTPInput = nullptr;
    QComboBox* cbxOfflineCC = nullptr;
    QLineEdit* numOfflineCC = nullptr;
    QLineEdit* txtADelay = nullptr;
    QLineEdit* smpMask = nullptr;
    QComboBox* cbxCard = nullptr;
    QComboBox* cbxAuth = nullptr;
    QComboBox* cbxExpiry = nullptr;
    QComboBox* cbxTips = nullptr;
    QLineEdit* txtVLinkIP = nullptr;
    QLineEdit* numVLinkPort = nullptr;
    QLineEdit* numGlobalPort = nullptr;
    QLineEdit* numGlobalTillPort = nullptr;
    QLineEdit* txtFreedomPayIP = nullptr;
    QLineEdit* numFreedomPayPort = nullptr;
    QLineEdit* txtFeedPayIP = nullptr;
    QLineEdit* numFeedPayPort = nullptr;
    QLineEdit* numFEEDMerchID = nullptr;
    QComboBox* cbxFeedSSL = nullptr;
    QDateEdit* dedFromDate = nullptr;
    QDateEdit* dedToDate = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void FormCreate();
    bool Save();

    int resubmitted_ = 0;
};

} // namespace bv
