#pragma once
// The data of the terminal-update manager's five grids: one table model per grid over the
// manager's rows, each column named by its field name. Only the snoop cell of the update
// grid is edited; the edit marks the row changed for the manager to act on.

#include "core/record_layouts.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

namespace bv {

// One terminal row of the update manager.
struct UpdateData {
    qint32 TillNumber = 0;
    quint16 TerminalType = 0;
    qint32 Online = 0;
    quint32 UpdateKinds = 0; // bit n: check box n
    qint32 LastSaleId = 0, ResetType = 0, LastClerkId = 0; // boot-log rows
    QString PendingUpdate, FirmwareVersion, Name, Keypad, Location, ResetCode, UpgradeCode, File, RAMVersion,
        ClerkName, Organisation, Department;
    std::optional<TillStruct> BootTerminal; // boot-log rows: the terminal found, if any
    QDateTime BootTime;
    QString DefaultExtension;
    quint8 Snoop = 0;
    quint8 Changed = 0; // bit 0: snoop edited
};

// The captions of the update kinds' check boxes, bits 0 to 18; empty where the form has none.
QStringList DefaultUpdateKindCaptions();
// " <None>", the full-update captions, or the captions of bits 1 to 18, joined with ", ".
QString UpdateKindText(quint32 kinds, const QStringList& captions);

class TUpdateGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Grid { Till, Hypercomm, AllOstrelTills, FM, Boot };
    // `rows` belongs to the manager and may be null; `columns` are the grid's field names.
    TUpdateGridModel(Grid grid, std::vector<UpdateData>* rows, QStringList columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The value of a column by field name; an invalid value leaves the cell untouched.
    QVariant Value(int row, const QString& field) const;
    QStringList Captions = DefaultUpdateKindCaptions();

    // The manager's rows changed (rebuilt or refilled).
    void Reload();

private:
    Grid grid_;
    std::vector<UpdateData>* rows_;
    QStringList columns_;
};

} // namespace bv
