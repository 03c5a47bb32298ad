#pragma once
// "Report Period Setup" (Edit > Report periods): the named parts of the trading day the
// reports group sales by, the local store's "tblReportPeriods". Edits stay in the dialog
// until OK writes every period in one transaction.

#include "ui/frm_dialog.h"
#include "updatefiles/side_tables.h"

#include <memory>
#include <vector>

class QPushButton;

namespace bv {

class TcxGrid;
class TDevExQuantumGridDirector;

// The smallest positive id none of `periods` has.
qint32 FreeReportPeriodId(const std::vector<ReportPeriodsStruct>& periods);
// "hh:mm:ss" of seconds since midnight, and back (-1 when the text is no time).
QString PeriodTimeText(qint32 seconds);
qint32 PeriodTimeSeconds(const QString& text);

class TfrmReportPeriods : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmReportPeriods(QWidget* parent = nullptr, QString localStore = QStringLiteral("Kestrum32DB"));
    ~TfrmReportPeriods() override;

    void ggReportPeriodsListLoadData();
    void ggReportPeriodsListAdd();
    void ggReportPeriodsListDelete();
    // False (the dialog stays open) when the periods could not be written.
    bool cmbOKClick();

    const std::vector<ReportPeriodsStruct>& Periods() const { return periods_; }
    // The rows shown: indexes into Periods().
    const std::vector<int>& Rows() const { return rows_; }
    TDevExQuantumGridDirector* Grid() const { return grid_.get(); }

    TcxGrid* ggReportPeriodsList = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnDelete = nullptr;

private:
    void SetCell(int row, int column, const QVariant& value);

    QString store_;
    std::vector<ReportPeriodsStruct> periods_;
    std::vector<int> rows_;
    std::unique_ptr<TDevExQuantumGridDirector> grid_;
};

} // namespace bv
