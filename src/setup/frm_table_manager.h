#pragma once
// "Table Manager": which table hosts hold open tables, and the master terminals of the
// locations a table may be sent to. It reads only; nothing it shows sends or changes anything.

#include "ui/frm_dialog.h"

#include <QSet>

class QComboBox;
class QTableWidget;

namespace bv {

class TcxComboBox;

class TfrmTableManager : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmTableManager(QWidget* parent = nullptr);

    QComboBox* cbxHost = nullptr;
    TcxComboBox* cbxMaster = nullptr;
    QTableWidget* ggTill = nullptr;

    // Database mode: whether the host holds at least one open table; false in file mode.
    bool HostHasActiveTables(int host);
    // Fills "Send table to:" once per opening.
    void cbxMasterClick();
    static bool IsComboIdListed(const QComboBox* box, int id);

private:
    bool database_ = false;
    bool hostsRead_ = false;
    QSet<int> activeHosts_;
};

} // namespace bv
