#pragma once
// "Table Restore": the table backups the terminals stored on the server (database mode in
// tblTillMessageQueue, file mode in the local store's tbltablebackup), listed per terminal and
// profile, and one sent back packet by packet, in order, to its own terminal or another on line.

#include "ui/frm_dialog.h"

#include <QDateTime>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace bv {

struct RestoreData {
    qint32 TillID = 0;
    qint32 ProfileID = 0;
    qint32 Items = 0;
    QDateTime DateTime;
};

// Table items in one stored packet: five header bytes, then eight bytes an item.
qint32 BackupItemCount(const QByteArray& message);

class TfrmTableRestore : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmTableRestore(QWidget* parent = nullptr);

    QComboBox* cbxTill = nullptr;
    QLineEdit* numProfile = nullptr;
    QPushButton* btnBootLoad = nullptr;
    QTableWidget* ggRestore = nullptr;
    QComboBox* cbxSendToTill = nullptr;
    QPushButton* btnRestore = nullptr;

    std::vector<RestoreData> Backups;

    void btnBootLoadClick();
    void btnRestoreClick();
    void LoadBackupList();
    // Sends the packets of one backup; false when nothing was sent.
    bool RestoreBackup(qint32 till, qint32 profile);

private:
    void FillGrid();
    // The packets of one backup in their order.
    std::vector<QByteArray> BackupPackets(qint32 till, qint32 profile) const;

    bool database_ = false;
};

} // namespace bv
