#pragma once
// The communications dialog: the terminal ports and their modems, the Ethernet modules with
// their live commands, the modem dial list and the FTP schedule. It works on copies and OK
// writes back only what it changed, over the records as they are then; commands on modules
// and dial-ups act at once.

#include "core/settings_layout.h"
#include "ui/frm_dialog.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;

namespace bv {

class IShellLinks;
class ListStruct;
class TDevExQuantumGridDirector;
class TBVemraNet2;
class TEcmServer;
class TcxGrid;
class TcxPageControl;
struct ECMStruct;
struct FTPStruct;
struct ModemDialStruct;

// A row of the module grid: the record's values as the user edits them.
struct ECMData {
    quint32 ID = 0;
    QString Version, Name, Current, Host, Host2, Subnet, Gateway, RamFile, Password;
    int Allow = 0, DHCP = 0, Broadcast = 0;
    int State = 0; // bit 0 modified, bit 1 deleted
    int Online = 0, Reserved = 0, TimeOffset = 0, Port = 0;
    unsigned Edited = 0; // the fields the user changed (kEcm... bits)
    ECMStruct* Record = nullptr;
};

// The ports and modems the machine offers; the program's defaults look at the devices, tests
// give their own.
struct TCommsEnumerators {
    std::function<QList<int>()> SerialPorts;  // port numbers 1-12 present
    std::function<QStringList()> ModemDevices; // modem names, in order (1-based Tapi index)
};
TCommsEnumerators& CommsEnumerators();

class TfrmCommunications : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmCommunications(QWidget* parent = nullptr);
    ~TfrmCommunications() override;

    TcxPageControl* pgeComms = nullptr;
    QWidget *tabPorts = nullptr, *tabECMs = nullptr, *tabModem = nullptr, *tabFTP = nullptr;

    // Ethernet settings.
    QLabel* lblECM = nullptr;
    QLineEdit* edtECM = nullptr;
    QCheckBox* chkAllowECMs = nullptr;
    QComboBox* cbxSupportECMs = nullptr;
    QLineEdit* edtECMUDPPort = nullptr;
    QLineEdit* edtECMConnectPort = nullptr;
    QMenu* pmuViews = nullptr;
    QAction* ShowMain2 = nullptr;
    // Modules.
    TcxGrid* ggECM = nullptr;
    QPushButton *btnECMProgram = nullptr, *btnECMDisconnect = nullptr, *Button2 = nullptr, *btnECMUpgrade = nullptr,
                *Button3 = nullptr;
    QLabel* lblCodeName = nullptr;
    QComboBox* txtVCodeVers = nullptr;
    QToolButton* txtVCodeVersButton = nullptr;
    // Ports.
    TcxGrid* ggPorts = nullptr;
    QPushButton* Button1 = nullptr;
    // Modem dial list.
    TcxGrid* ggModemList = nullptr;
    QPushButton *JvXPButton3 = nullptr, *JvXPButton2 = nullptr, *btnModem = nullptr, *btnRedial = nullptr,
                *btnCancelRedial = nullptr;
    // FTP schedule.
    TcxGrid* ggFTP = nullptr;
    QPushButton *btnFTPAdd = nullptr, *btnFTPDelete = nullptr, *btnFTPConnect = nullptr, *Button6 = nullptr,
                *Button7 = nullptr, *btnFTPUpdates = nullptr, *btnFTPSales = nullptr;

    // The links hand over what they see of the modules while the dialog is open.
    void RefreshEthernetGrid();
    void UpdateEthernetModule(const ECMStruct& record);
    void ShowEthernetRowState(int row);

    // Grid callbacks (columns by name).
    int EthernetRowCount() const { return int(ecmRows_.size()); }
    QVariant GetEthernetCellValue(int row, const QString& column) const;
    void SetEthernetCellValue(int row, const QString& column, const QVariant& value);
    int PortRowCount() const { return int(portRows_.size()); }
    QVariant GetPortCellValue(int row, const QString& column) const;
    void SetPortCellValue(int row, const QString& column, const QVariant& value);
    int ModemRowCount() const { return int(modemRows_.size()); }
    QVariant GetModemCellValue(int row, const QString& column) const;
    void SetModemCellValue(int row, const QString& column, const QVariant& value);
    int FTPRowCount() const { return int(ftpRows_.size()); }
    QVariant GetFTPCellValue(int row, const QString& column) const;
    void SetFTPCellValue(int row, const QString& column, const QVariant& value);

    // Commands.
    void btnECMProgramClick();
    void btnECMDisconnectClick();
    void Button2Click(); // Delete
    void btnECMUpgradeClick();
    void Button3Click(); // Disconnect secondary connections
    void ggECM_IDPropertiesButtonClick();
    void txtVCodeVersChange(const QString& text);
    void Button1Click(); // port defaults
    void JvXPButton3Click(); // modem Add
    void JvXPButton2Click(); // modem Delete
    void btnModemClick();
    void btnRedialClick();
    void btnCancelRedialClick();
    void ggFTPAdd();
    void ggFTPDelete();
    void Button6Click(); // Connect All
    void Button7Click(); // Cancel Connections
    // OK: false (and the dialog stays open) when a file could not be written.
    bool cmbOKClick();

    TDevExQuantumGridDirector* ECMDirector() const { return ecmDirector_.get(); }
    TDevExQuantumGridDirector* PortDirector() const { return portDirector_.get(); }
    TDevExQuantumGridDirector* ModemDirector() const { return modemDirector_.get(); }
    TDevExQuantumGridDirector* FTPDirector() const { return ftpDirector_.get(); }
    const std::vector<std::unique_ptr<ECMData>>& EthernetRows() const { return ecmRows_; }
    const std::vector<std::unique_ptr<ECMData>>& DeletedRows() const { return ecmDeleted_; }
    const QStringList& TapiDevices() const { return tapiDevices_; }
    // Port numbers (1-12) of the port rows, in row order.
    QList<int> PortRows() const;
    bool LinksChanged() const { return linksChanged_; }
    bool PageBuilt(QWidget* page) const { return built_.contains(page); }
    const SystemSettingsStruct& WorkingSettings() const { return settings_; }
    void SelectRows(TDevExQuantumGridDirector* director, const std::vector<int>& rows);

    // The user-hive keys of the grids.
    static QString GridKey(const QString& grid);
    static QString FormKey(const QString& grid);

private:
    void BuildForm();
    QWidget* BuildECMPage();
    QWidget* BuildPortsPage();
    QWidget* BuildModemPage();
    QWidget* BuildFTPPage();
    void pgeCommsChange();
    void LoadECMPage();
    void LoadPortsPage();
    void LoadModemPage();
    void LoadFTPPage();
    void LoadECMData(ECMStruct* record, ECMData& row) const;
    void FormDestroy();
    void ConnectHooks();
    void DisconnectHooks();
    bool IsModuleOnline(quint32 id) const;
    std::vector<ECMData*> SelectedEthernetRows() const;
    bool Ask(const char* question);
    int FocusedRow(TDevExQuantumGridDirector* director) const;
    void ShowModemCaption();
    TBVemraNet2* DialledSlot(quint16 id) const;
    ModemDialStruct* ModemRow(int row) const;
    FTPStruct* FTPRow(int row) const;
    // OK's parts.
    bool CheckWritable(QString& file) const;
    void MergeModemTable(ListStruct& target) const;
    void MergeFTPTable(ListStruct& target) const;
    void MergeEthernetTable(ListStruct& target) const;
    void MergePorts(SystemSettingsStruct& target) const;
    void WriteTapiBindings() const;

    IShellLinks* links_ = nullptr;
    QPointer<TEcmServer> server_;
    SystemSettingsStruct settings_{};
    CommPortStruct portsAtBuild_[12]{};
    bool linksChanged_ = false;
    bool viewOnly_ = false;
    int udpPortAtOpen_ = 8890, connectPortAtOpen_ = 8884;
    QSet<QWidget*> built_;

    QStringList tapiDevices_;
    std::vector<int> portRows_; // port index 0-11
    std::unique_ptr<TDevExQuantumGridDirector> portDirector_;

    std::vector<std::unique_ptr<ECMData>> ecmRows_, ecmDeleted_;
    std::unique_ptr<TDevExQuantumGridDirector> ecmDirector_;
    QString currentRamFile_;
    int settingRamField_ = 0;

    std::unique_ptr<ListStruct> modemCopy_;
    std::vector<ModemDialStruct*> modemRows_;
    std::map<quint16, unsigned> modemEdited_; // id -> the fields changed
    QSet<quint16> modemDeleted_;
    std::unique_ptr<TDevExQuantumGridDirector> modemDirector_;

    std::unique_ptr<ListStruct> ftpCopy_;
    std::vector<FTPStruct*> ftpRows_;
    std::map<quint16, unsigned> ftpEdited_;
    QSet<quint16> ftpDeleted_;
    std::unique_ptr<TDevExQuantumGridDirector> ftpDirector_;
};

} // namespace bv
