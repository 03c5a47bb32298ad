#pragma once
// "Terminal Test": queues test messages of growing length (type 21) to the terminals on the
// ticked ports and connections and shows what the links report back: passed or not and the
// average response time per terminal. The results live in the program's `TTestData`, so they
// keep coming while the dialog is closed.

#include "core/till_map.h"
#include "ui/frm_dialog.h"

#include <QString>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace bv {

class TTestData;

class TfrmTillTest : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmTillTest(QWidget* parent = nullptr);
    ~TfrmTillTest() override;

    static TfrmTillTest* Instance();

    // Port list ids of the connections.
    static constexpr quint32 kSiteLinkId = 0xFFFF0000u;
    static constexpr quint32 kModuleId = 0xFFFE0000u;

    enum Column { colID, colName, colLocation, colPortID, colPassed, colART, colMessages, kColumns };

    QPushButton* cmbCancelTest = nullptr;
    QWidget* pnlConfig = nullptr;
    QListWidget* clbPorts = nullptr;
    QLineEdit* numSize = nullptr;
    QLineEdit* numIncrement = nullptr;
    QProgressBar* pbTest = nullptr;
    QTableWidget* ggTill = nullptr;

    // The handlers.
    void cmbCancelClick();     // "&Test"
    void cmbCancelTestClick(); // "&Cancel Test"
    void cmbApplyClick();      // "Con&figuration"
    void cmbOKClick();
    void clbPortsClickCheck(QListWidgetItem* item);
    // False (with a message) when the edits hold values the test cannot run with.
    bool ApplyTestConfig();

    // The terminals a test covers, with their map entries.
    std::vector<KDMStruct> CoveredTerminals() const;
    // The grid and the progress bar as the results are now.
    void RefreshNow();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillPorts();
    void ResultsChanged(bool grid);
    QString PortText(quint16 till) const;

    TTestData* data_ = nullptr;
    QTimer* refresh_ = nullptr;
    bool gridDue_ = false;
    bool database_ = false;
};

} // namespace bv
